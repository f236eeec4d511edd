// The main window with the keyboard alone: Tab and Shift+Tab leave the input grids for the
// controls around them, keys on a grid's locked number cell change nothing, a typed value the
// window cannot take is refused where it is typed, and a whole job is entered, computed, opened,
// saved and closed by keys.
#include "engine/Engine.h"
#include "platform/gui/ImNumber.h"
#include "platform/gui/ImText.h"
#include "platform/gui/InputNote.h"
#include "results/frmDetail.h"
#include "results/frmSave.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/support/ScriptedMsgBox.h"

#include <QClipboard>
#include <QLabel>

namespace {

class KeyboardTest : public MainWindowTest {
protected:
    // The control that has the focus (a line button, not its inner push button).
    QWidget* focused() { return tavo().activeControl(); }
    std::string focusedName()
    {
        QWidget* f = focused();
        return f ? f->objectName().toStdString() : std::string("(none)");
    }
    // Presses keys one after the other on whatever has the focus.
    static void keys(std::initializer_list<Qt::Key> ks)
    {
        for (Qt::Key k : ks)
            key(k);
    }
};

// A stock row and a part row, so that the delete buttons and 回転禁止 take the focus too.
class GridTabTest : public KeyboardTest {
protected:
    void prepare() override
    {
        sql(QStringLiteral("INSERT INTO 母材 (母材番号,幅,長さ,数,色値) VALUES (1,900,1800,2,128);"
                           "INSERT INTO 部材 (部材番号,幅,長さ,数,色値,回転) VALUES (1,300,450,4,255,-1);"));
    }
};

TEST_F(GridTabTest, TabAndShiftTabLeaveBothGridsForTheNeighboursInTheTabOrder)
{
    struct Case {
        const char* grid;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* expected;
    };
    // Qt hands an item view Shift+Tab as Backtab, with or without the Shift modifier.
    const Case cases[] = {
        {"TDBBozai", Qt::Key_Tab, Qt::NoModifier, "numKirisiroWidth"},
        {"TDBBozai", Qt::Key_Tab, Qt::ShiftModifier, "TDBList"},
        {"TDBBozai", Qt::Key_Backtab, Qt::NoModifier, "TDBList"},
        {"TDBBozai", Qt::Key_Backtab, Qt::ShiftModifier, "TDBList"},
        {"TDBBuzai", Qt::Key_Tab, Qt::NoModifier, "butProhibition"},
        {"TDBBuzai", Qt::Key_Tab, Qt::ShiftModifier, "lbutBozaiDelete"},
        {"TDBBuzai", Qt::Key_Backtab, Qt::NoModifier, "lbutBozaiDelete"},
        {"TDBBuzai", Qt::Key_Backtab, Qt::ShiftModifier, "lbutBozaiDelete"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.grid) + " key " + std::to_string(c.key) + " modifiers " +
                     std::to_string(int(c.modifiers)));
        auto* g = w->findChild<TDBGrid*>(QString::fromLatin1(c.grid));
        clickCell(g, 0, 2);
        ASSERT_EQ(g, focused());
        key(c.key, c.modifiers);
        EXPECT_EQ(c.expected, focusedName());
    }
}

TEST_F(GridTabTest, TabInACellBeingTypedStoresTheValueAndLeavesTheGrid)
{
    clickCell(tavo().TDBBuzai, 0, 1);
    type(QStringLiteral("250"));   // the cell editor is open
    key(Qt::Key_Tab);
    EXPECT_EQ("butProhibition", focusedName());
    EXPECT_EQ(250, lookup(QStringLiteral("部材"), QStringLiteral("幅"), QStringLiteral("部材番号=1")).intValue());

    clickCell(tavo().TDBBozai, 0, 3);
    type(QStringLiteral("7"));
    key(Qt::Key_Backtab);
    EXPECT_EQ("TDBList", focusedName());
    EXPECT_EQ(7, lookup(QStringLiteral("母材"), QStringLiteral("数"), QStringLiteral("母材番号=1")).intValue());
}

// Enter presses the focused command button: from 幅 Enter twice reaches the colour "…", whose
// Enter opens the palette; it shows the focus frame; 回転禁止 too.
TEST_F(GridTabTest, EnterPressesTheFocusedCommandButton)
{
    const QImage unfocused = Render(tavo().butTavoPallete);
    PaletteAnswer palette;
    palette.swatch = 7;
    tavo().numKirisiroWidth->setFocus(Qt::OtherFocusReason);
    keys({Qt::Key_Return, Qt::Key_Return});
    ASSERT_EQ(tavo().butTavoPallete, focused());
    EXPECT_NE(unfocused, Render(tavo().butTavoPallete));   // the focus frame shows
    key(Qt::Key_Return);
    EXPECT_EQ(1, palette.openings);
    EXPECT_EQ(frmPallete::kSwatchColors[7], BackColor(tavo().txtKirisiroColor));

    QApplication::setActiveWindow(w);
    tavo().butProhibition->setFocus(Qt::OtherFocusReason);
    key(Qt::Key_Return);
    EXPECT_EQ(QStringLiteral("全て回転"), tavo().butProhibition->text());
    EXPECT_EQ(0, lookup(QStringLiteral("部材"), QStringLiteral("回転"), QStringLiteral("部材番号=1")).intValue());
}

// Rows typed one after another are stored as typed: Enter after a row's last column goes on to
// the next row's 幅, Shift+Enter walks back the same way, and a digit typed on the read-only
// number cell (where Home or a click leaves the cursor) starts 幅 with it.
TEST_F(KeyboardTest, RowsTypedOneAfterAnotherAreStoredAsTyped)
{
    ScriptedMsgBox none;
    const struct {
        TDBGrid* grid;
        const char* table;
        bool fromNumberCell;   // each row typed from its number cell, else from where Enter left it
    } cases[] = {{tavo().TDBBozai, "母材", false}, {tavo().TDBBuzai, "部材", true}};
    const std::vector<std::vector<QString>> rows = {
        {QStringLiteral("９１０"), QStringLiteral("01820"), QStringLiteral("10")},
        {QStringLiteral("600"), QStringLiteral("1200"), QStringLiteral("5")},
        {QStringLiteral("0000450"), QStringLiteral("900"), QStringLiteral("2")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        TDBGrid* g = c.grid;
        clickCell(g, 0, 0);   // the add-new row's number
        if (!c.fromNumberCell)
            key(Qt::Key_Return);   // on to 幅
        BeepCount refused;
        for (const auto& row : rows) {
            if (c.fromNumberCell) {
                key(Qt::Key_Home);
                ASSERT_EQ(0, g->col());
            }
            for (const QString& text : row) {
                type(text);
                key(Qt::Key_Return);
            }
            key(Qt::Key_Return);   // 色
            key(Qt::Key_Return);   // the last column: on to the next row's 幅
            EXPECT_TRUE(g->isAddNewRow());
            EXPECT_EQ(1, g->col());
        }
        EXPECT_EQ(0, refused.beeps);
        const QString no = QString::fromUtf8(c.table) + QStringLiteral("番号");
        const QString ordered = QStringLiteral("(SELECT * FROM %1 ORDER BY %2)").arg(QString::fromUtf8(c.table), no);
        EXPECT_EQ("1:910x1820x10 2:600x1200x5 3:450x900x2",
                  lookup(ordered, QStringLiteral("group_concat(%1||':'||幅||'x'||長さ||'x'||数, ' ')").arg(no))
                      .stringValue()
                      .toStdString());

        key(Qt::Key_Return, Qt::ShiftModifier);   // back to the last row's last column
        EXPECT_EQ(2, g->row());
        EXPECT_EQ(6, g->col());
        key(Qt::Key_Return);
        EXPECT_TRUE(g->isAddNewRow());
        EXPECT_EQ(1, g->col());
    }
}

// The kerf width answers its range as the grids' cells do, without a box: a digit that would
// take it past 9999 is refused with a beep and the range message beside the box; a value out of
// the range at the commit (pasted, or negative) becomes the value in it (the sign turned for -7)
// with the same beep and message; a letter is refused where it is typed, with a beep. Tab moves
// on each time.
TEST_F(KeyboardTest, TheKerfWidthRefusesWhatItCannotTakeVisibly)
{
    const auto shown = SetInputNoteTime(std::chrono::hours(1));   // up while the test looks
    const struct {
        const char* typed;
        bool pasted;
        double value;
        int beeps;
        bool note;
    } cases[] = {{"99999", false, 9999, 1, true},
                 {"12345", true, 9999, 1, true},
                 {"-7", false, 7, 1, true},
                 {"abc", false, 3, 3, false},
                 {"12", false, 12, 0, false}};
    ImNumber* box = tavo().numKirisiroWidth;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        if (QLabel* note = InputNoteOf(w))
            note->hide();
        box->setValue(3);
        box->setFocus(Qt::TabFocusReason);
        box->selectAll();
        ScriptedMsgBox none;
        BeepCount refused;
        if (c.pasted) {
            QGuiApplication::clipboard()->setText(QString::fromLatin1(c.typed));
            key(Qt::Key_V, Qt::ControlModifier);
        } else {
            type(QString::fromLatin1(c.typed));
        }
        key(Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_EQ(c.value, box->value());
        EXPECT_EQ(c.beeps, refused.beeps);
        EXPECT_EQ("txtKirisiroColor", focusedName());
        QLabel* note = InputNoteOf(w);
        ASSERT_EQ(c.note, note && note->isVisible());
        if (c.note) {
            EXPECT_EQ(QStringLiteral("[0]～[9999]の範囲で値を入力して下さい。"), note->text());
            EXPECT_TRUE(w->rect().contains(note->geometry()));
        }
    }
    SetInputNoteTime(shown);
}

TEST_F(KeyboardTest, AJobIsEnteredComputedOpenedSavedAndClosedWithTheKeyboardAlone)
{
    ScriptedMsgBox none;
    // The stock grid has the focus from the start; Enter moves from cell to cell and on to the
    // next row.
    ASSERT_EQ(tavo().TDBBozai, focused());
    key(Qt::Key_Return);   // from the number to 幅
    for (const char* cell : {"900", "1800", "2"}) {
        type(QString::fromLatin1(cell));
        key(Qt::Key_Return);
    }
    key(Qt::Key_Tab);   // the kerf width
    ASSERT_EQ(tavo().numKirisiroWidth, focused());
    type(QStringLiteral("5"));
    keys({Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab});   // colour, "…", 行削除, the part grid
    ASSERT_EQ(tavo().TDBBuzai, focused());
    key(Qt::Key_Return);
    for (const char* cell : {"300", "450", "4"}) {
        type(QString::fromLatin1(cell));
        key(Qt::Key_Return);
    }
    keys({Qt::Key_Return, Qt::Key_Return});   // 回転, the next row's 幅
    for (const char* cell : {"200", "600", "3"}) {
        type(QString::fromLatin1(cell));
        key(Qt::Key_Return);
    }
    // 回転禁止, 行削除, then the button row from the left: プリンタ設定, システム設定, 読　込, 画面印刷,
    // 計　算 (保　存 and 詳　細 are disabled)
    keys({Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab});
    ASSERT_EQ(tavo().lbutCompute, focused());
    key(Qt::Key_Return);

    EXPECT_EQ(1, count(QStringLiteral("母材")));
    EXPECT_EQ(2, count(QStringLiteral("部材")));
    EXPECT_EQ(5, gEngine().KerfWidth * gEngine().Unit);
    EXPECT_GT(count(QStringLiteral("パターンリスト")), 0);
    ASSERT_TRUE(tavo().lbutDetail->isEnabled());

    keys({Qt::Key_Backtab, Qt::Key_Backtab});   // 画面印刷, 詳　細
    ASSERT_EQ(tavo().lbutDetail, focused());
    key(Qt::Key_Return);
    EXPECT_TRUE(gDetail().isVisible());
    gDetail().unload();
    QApplication::setActiveWindow(w);   // the window system gives the focus back

    keys({Qt::Key_Backtab, Qt::Key_Backtab});   // 読　込, 保　存
    ASSERT_EQ(tavo().lbutSave, focused());
    {
        ScopedModalDriver driver([&](Form& f) {
            auto& save = static_cast<frmSave&>(f);
            ASSERT_EQ(save.txtHozonName, save.activeControl());
            type(QStringLiteral("Keys"));
            keys({Qt::Key_Return, Qt::Key_Return});   // on to 保存, which Enter presses
        });
        key(Qt::Key_Return);
    }
    EXPECT_EQ(QStringLiteral("Keys"),
              gDaoSave().Lookup(QStringLiteral("保存"), QStringLiteral("保存名"), QString()).stringValue());

    QApplication::setActiveWindow(w);
    keys({Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab,
          Qt::Key_Tab});   // 読　込, 詳　細, 画面印刷, 計　算, 終　了
    ASSERT_EQ(tavo().lbutClose, focused());
    key(Qt::Key_Return);
    EXPECT_FALSE(gTavo().isLoaded());
}

}   // namespace
