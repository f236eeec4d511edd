// Keys typed into the main window at a user's pace all land where they were meant: a digit past
// a cell's range is refused beside the cell, without a box that would take the keys after it;
// and what is being typed or composed with an input method when the window system closes the
// window is stored, as a click elsewhere stores it.
#include "platform/gui/ImNumber.h"
#include "platform/gui/InputNote.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ScriptedMsgBox.h"
#include "tests/support/input_method/TestInputMethod.h"

#include <QLabel>

namespace {

// Composes the text with an input method where the focus is, without committing it.
void compose(const QString& text)
{
    for (qsizetype n = 1; n <= text.size(); ++n) {
        QInputMethodEvent composing(text.left(n), {});
        QCoreApplication::sendEvent(QGuiApplication::focusObject(), &composing);
    }
}

class TypedKeysTest : public MainWindowTest {
protected:
    Variant stored(const QString& table, const QString& field, int number)
    {
        const QString key = table == QStringLiteral("母材") ? QStringLiteral("母材番号") : QStringLiteral("部材番号");
        return lookup(table, field, key + QLatin1Char('=') + QString::number(number));
    }
};

TEST_F(TypedKeysTest, ADigitPastTheRangeMidRowLeavesTheRestOfTheRowWhereItWasTyped)
{
    const auto shown = SetInputNoteTime(std::chrono::hours(1));   // up while the test looks
    for (auto [grid, table] : {std::pair{tavo().TDBBozai.data(), QStringLiteral("母材")},
                               std::pair{tavo().TDBBuzai.data(), QStringLiteral("部材")}}) {
        SCOPED_TRACE(table.toStdString());
        ScriptedMsgBox none;
        BeepCount refused;
        clickCell(grid, grid->rowCount(), 1);
        TypeAtPace(QStringLiteral("12345\n1820\n10\n"));
        EXPECT_EQ(nullptr, QApplication::activeModalWidget());
        EXPECT_EQ(1, refused.beeps);
        EXPECT_EQ(1234, stored(table, QStringLiteral("幅"), 1).intValue());
        EXPECT_EQ(1820, stored(table, QStringLiteral("長さ"), 1).intValue());
        EXPECT_EQ(10, stored(table, QStringLiteral("数"), 1).intValue());
        EXPECT_EQ(4, grid->col());   // on to the colour cell
        EXPECT_EQ(grid, QApplication::focusWidget());

        // The range message's text stays beside the row while it is typed, whole, within the
        // window, over neither the row nor the row typed next; it goes when the next row is.
        QLabel* note = InputNoteOf(w);
        ASSERT_TRUE(note && note->isVisible());
        EXPECT_EQ(QStringLiteral("[0]～[9999]の範囲で値を入力して下さい。"), note->text());
        EXPECT_TRUE(w->rect().contains(note->geometry()));
        EXPECT_GE(note->contentsRect().width(), note->fontMetrics().horizontalAdvance(note->text()));
        for (int row : {0, 1})
            for (int col = 0; col < grid->columnCount(); ++col) {
                const QRect cell = grid->visualRect(grid->model()->index(row, col));
                const QRect cellInWindow(grid->viewport()->mapTo(w, cell.topLeft()), cell.size());
                EXPECT_FALSE(note->geometry().intersects(cellInWindow)) << row << ", " << col;
            }
        SaveScreenshot(w, QStringLiteral("main_window_range_note_") + (grid == tavo().TDBBozai ? "stock" : "parts"));
        TypeAtPace(QStringLiteral("\n\n"));   // 色, the last column: on to the next row's 幅
        EXPECT_EQ(1, grid->row());
        EXPECT_FALSE(note->isVisible());
    }
    SetInputNoteTime(shown);
}

// The kerf width left with Enter past its range, in the rhythm of a row: no box comes to take the
// keys typed after it; the digit past the range is refused beside the box, once, and the box keeps
// what it showed.
TEST_F(TypedKeysTest, ANumberBoxLeftWithEnterPastItsRangeLeavesNoBoxForTheKeysAfterIt)
{
    const auto shown = SetInputNoteTime(std::chrono::hours(1));   // up while the test looks
    ScriptedMsgBox none;
    BeepCount refused;
    ImNumber* kerf = tavo().numKirisiroWidth;
    kerf->setFocus(Qt::TabFocusReason);
    key(Qt::Key_A, Qt::ControlModifier);
    TypeAtPace(QStringLiteral("12345\n"));
    EXPECT_EQ(nullptr, QApplication::activeModalWidget());
    EXPECT_EQ(1, refused.beeps);
    EXPECT_EQ(1234, kerf->value());
    EXPECT_EQ(tavo().txtKirisiroColor, QApplication::focusWidget());
    QLabel* note = InputNoteOf(w);
    ASSERT_TRUE(note && note->isVisible());
    EXPECT_EQ(QStringLiteral("[0]～[9999]の範囲で値を入力して下さい。"), note->text());
    SaveScreenshot(w, QStringLiteral("main_window_kerf_range_note"));
    SetInputNoteTime(shown);
}

// Part row 2's 長さ (900) or the kerf width (3) being typed or composed when the window
// system closes the window (its close box, Alt+F4): the row and 設定 hold what was typed, once,
// whether the composition comes as bare events or through the desktop's input method (fcitx5's
// frontend commits it at a reset and at the focus leaving, ibus's at a commit).
class ClosedWhileTypingTest : public TypedKeysTest, public ::testing::WithParamInterface<int> {
protected:
    void prepare() override
    {
        sql(QStringLiteral("INSERT INTO 部材 (部材番号,幅,長さ,数,色値,回転) VALUES "
                           "(1,300,450,4,255,0),(2,600,900,2,65280,0);"));
    }
    void TearDown() override
    {
        SetInputMethodFrontend(InputMethodFrontend::Fcitx5);
        TypedKeysTest::TearDown();
    }
};

enum class Typing { Keys, Composition, Fcitx5, IBus };

const struct {
    const char* name;
    bool kerf;
    Typing how;
    QString text;
    int stored;
} kClosedWhile[] = {
    {"ACellComposed", false, Typing::Composition, QStringLiteral("９５０"), 950},
    {"ACellComposedWithFcitx5", false, Typing::Fcitx5, QStringLiteral("９５０"), 950},
    {"ACellComposedWithIBus", false, Typing::IBus, QStringLiteral("９５０"), 950},
    {"ACellTyped", false, Typing::Keys, QStringLiteral("950"), 950},
    {"TheKerfComposed", true, Typing::Composition, QStringLiteral("１２"), 12},
    {"TheKerfComposedWithFcitx5", true, Typing::Fcitx5, QStringLiteral("１２"), 12},
    {"TheKerfComposedWithIBus", true, Typing::IBus, QStringLiteral("１２"), 12},
    {"TheKerfTyped", true, Typing::Keys, QStringLiteral("12"), 12},
};

TEST_P(ClosedWhileTypingTest, WhatIsBeingTypedIsStoredOnce)
{
    const auto& c = kClosedWhile[GetParam()];
    ScriptedMsgBox none;
    if (c.kerf) {
        tavo().numKirisiroWidth->setFocus(Qt::TabFocusReason);
        tavo().numKirisiroWidth->selectAll();
    } else {
        clickCell(tavo().TDBBuzai, 1, 2);
        key(Qt::Key_F2);   // the cell's editor, its text selected
    }
    switch (c.how) {
    case Typing::Keys:
        type(c.text);
        break;
    case Typing::Composition:
        compose(c.text);
        break;
    case Typing::Fcitx5:
    case Typing::IBus:
        SetInputMethodFrontend(c.how == Typing::Fcitx5 ? InputMethodFrontend::Fcitx5 : InputMethodFrontend::IBus);
        ComposeThroughInputMethod(c.text);
        break;
    }
    w->close();
    ASSERT_FALSE(tavo().isLoaded());
    QCoreApplication::processEvents();   // what an input method commits over its bus
    if (c.kerf) {
        EXPECT_EQ(c.stored, lookup(QStringLiteral("設定"), QStringLiteral("ライン幅")).intValue());
    } else {
        EXPECT_EQ(c.stored, stored(QStringLiteral("部材"), QStringLiteral("長さ"), 2).intValue());
        EXPECT_EQ(2, count(QStringLiteral("部材")));
    }
}

INSTANTIATE_TEST_SUITE_P(Closes, ClosedWhileTypingTest, ::testing::Range(0, int(std::size(kClosedWhile))),
                         [](const auto& info) { return kClosedWhile[info.param].name; });

}   // namespace
