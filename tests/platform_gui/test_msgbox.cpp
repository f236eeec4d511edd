// Message boxes on screen: buttons, icon and default button by style; line breaks; the result.
#include "platform/core/AppInfo.h"
#include "platform/core/MsgBox.h"
#include "platform/gui/MsgBoxScreen.h"
#include "tests/platform_gui/GuiTestUtil.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <xcb/xcb.h>

namespace {

QStringList captions(const QMessageBox& box)
{
    QStringList out;
    for (QAbstractButton* b : box.buttons())
        out << b->text();
    return out;
}

TEST(MsgBoxScreenTest, ButtonsIconAndDefaultByStyle)
{
    const struct {
        int style;
        QStringList buttons;
        QMessageBox::Icon icon;
        const char16_t* defaultButton;
    } cases[] = {
        {0, {QStringLiteral("OK")}, QMessageBox::NoIcon, u"OK"},
        {16, {QStringLiteral("OK")}, QMessageBox::Critical, u"OK"},
        {48, {QStringLiteral("OK")}, QMessageBox::Warning, u"OK"},
        {64, {QStringLiteral("OK")}, QMessageBox::Information, u"OK"},
        {1, {QStringLiteral("OK"), QStringLiteral("キャンセル")}, QMessageBox::NoIcon, u"OK"},
        {35,
         {QStringLiteral("はい(&Y)"), QStringLiteral("いいえ(&N)"), QStringLiteral("キャンセル")},
         QMessageBox::Question,
         u"はい(&Y)"},
        {292, {QStringLiteral("はい(&Y)"), QStringLiteral("いいえ(&N)")}, QMessageBox::Question, u"いいえ(&N)"},
        {324, {QStringLiteral("はい(&Y)"), QStringLiteral("いいえ(&N)")}, QMessageBox::Information, u"いいえ(&N)"},
        {3 + 512,
         {QStringLiteral("はい(&Y)"), QStringLiteral("いいえ(&N)"), QStringLiteral("キャンセル")},
         QMessageBox::NoIcon,
         u"キャンセル"},
        {5 + 512, {QStringLiteral("再試行(&R)"), QStringLiteral("キャンセル")}, QMessageBox::NoIcon, u"キャンセル"},
    };
    for (const auto& c : cases) {
        auto box = BuildMsgBox(QStringLiteral("本文"), c.style, QStringLiteral("題"));
        QStringList shown = captions(*box);
        std::sort(shown.begin(), shown.end());
        QStringList wanted = c.buttons;
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(wanted, shown) << c.style;
        EXPECT_EQ(c.icon, box->icon()) << c.style;
        ASSERT_TRUE(box->defaultButton()) << c.style;
        EXPECT_EQ(QString::fromUtf16(c.defaultButton), box->defaultButton()->text()) << c.style;
    }
}

TEST(MsgBoxScreenTest, LineBreaksTitleAndResults)
{
    EXPECT_EQ(QStringLiteral("a\nb\nc\nd"), MsgBoxLines(QStringLiteral("a\r\nb\rc\nd")));
    auto box = BuildMsgBox(QStringLiteral("計算量が多すぎます。\r以下の条件を変更してください。"), 48, QString());
    EXPECT_EQ(QStringLiteral("計算量が多すぎます。\n以下の条件を変更してください。"), box->text());
    EXPECT_EQ(AppExeName(), box->windowTitle());   // no title: the program's name
    auto yesNoCancel = BuildMsgBox(QStringLiteral("x"), 3, QStringLiteral("t"));
    for (QAbstractButton* b : yesNoCancel->buttons()) {
        const int code = MsgBoxResultOf(*yesNoCancel, b);
        EXPECT_EQ(b->text().startsWith(QStringLiteral("はい"))     ? vbYes
                  : b->text().startsWith(QStringLiteral("いいえ")) ? vbNo
                                                                   : vbCancel,
                  code);
    }
    EXPECT_EQ(vbCancel, MsgBoxResultOf(*yesNoCancel, nullptr));   // closed: Cancel

    box->resize(box->sizeHint());
    SaveScreenshot(box.get(), QStringLiteral("msgbox"));
}

// The title bar shows the whole title: besides the title, openbox's bar takes 104 pixels for the
// window icon and three buttons. A long text keeps the width it needs.
TEST(MsgBoxScreenTest, TheBoxIsAtLeastAsWideAsItsWholeTitle)
{
    QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    titleFont.setBold(true);
    const struct {
        const char16_t *text, *title;
    } cases[] = {
        {u"切取順をチェックして下さい。", u"システム設定 - Panelo2"},
        {u"プリンタが見つかりません。", u"プリンタ設定 [新規] - Panelo2"},
        {u"帳票名が入力されていません。", u"入力エラー"},
        {u"リスト情報の取得中にエラーが発生しました。\r\n再計算してください。", u"lbutDetail_Click"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text), title = QString::fromUtf16(c.title);
        auto box = BuildMsgBox(text, 48, title);
        box->show();
        EXPECT_GE(box->width(), QFontMetrics(titleFont).horizontalAdvance(title) + 104) << title.toStdString();
        for (const QString& line : MsgBoxLines(text).split(QLatin1Char('\n')))
            EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(line)) << line.toStdString();
        if (title.startsWith(QStringLiteral("システム")))
            SaveScreenshot(box.get(), QStringLiteral("msgbox_long_title"));
        box->hide();
    }
}

TEST(MsgBoxScreenTest, TheInstalledHandlerShowsTheBoxAndReturnsTheChosenButton)
{
    InstallScreenMsgBox();
    QString seenText;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        seenText = box->text();
        for (QAbstractButton* b : box->buttons())
            if (b->text().startsWith(QStringLiteral("いいえ"))) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return b->isEnabled(); }));
                b->click();
            }
    });
    const int answer = MsgBox(QStringLiteral("ここまでの計算結果を表示しますか?"), 35, QStringLiteral("確認"));
    SetMsgBoxHandler(nullptr);
    EXPECT_EQ(vbNo, answer);
    EXPECT_EQ(QStringLiteral("ここまでの計算結果を表示しますか?"), seenText);
}

// Keys typed for the window below reach the box as it opens: none of them is its answer (nor a
// click on its buttons, greyed meanwhile), each is refused with a beep; once it has been up a
// moment it takes keys.
TEST(MsgBoxScreenTest, ABoxTakesNoKeyTypedAsItOpens)
{
    InstallScreenMsgBox();
    BeepCount refused;
    bool greyed = false, openAfterKeys = false;
    int beepsAfterKeys = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : box;
        for (const int key : {int(Qt::Key_Return), int(Qt::Key_Space), int(Qt::Key_Escape), int(Qt::Key_N)})
            QTest::keyClick(target, Qt::Key(key));
        for (QAbstractButton* b : box->buttons()) {
            greyed = greyed || !b->isEnabled();
            QTest::mouseClick(b, Qt::LeftButton);
        }
        QCoreApplication::processEvents();
        openAfterKeys = box->isVisible();
        beepsAfterKeys = refused.beeps;
        QTest::keyClick(target, Qt::Key_Shift);   // a modifier alone is part of a key to come
        ASSERT_TRUE(QTest::qWaitFor([&] { return box->defaultButton()->isEnabled(); }));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    const int answer = MsgBox(QStringLiteral("削除しますか?"), vbYesNo + vbQuestion, QStringLiteral("削除確認"));
    SetMsgBoxHandler(nullptr);
    EXPECT_TRUE(greyed);
    EXPECT_TRUE(openAfterKeys);
    EXPECT_EQ(4, beepsAfterKeys);
    EXPECT_EQ(4, refused.beeps);
    EXPECT_EQ(vbYes, answer);   // Enter once it takes keys: the default button
}

// Keys that go on coming at a box in the rhythm of typing were all meant for the window below: the
// box takes none of them however long they come (here for twice its delay), and takes keys once
// they have stopped for its delay.
TEST(MsgBoxScreenTest, KeysTypedOnAndOnAnswerNoBox)
{
    InstallScreenMsgBox();
    // Room for the keys of a loaded machine: each comes well within the delay of the one before.
    constexpr std::chrono::milliseconds kDelay{2000}, kKeyEvery{100};
    const auto delay = SetMsgBoxAnswerDelay(kDelay);
    BeepCount refused;
    bool greyedAfterKeys = false;
    QTimer::singleShot(0, [&] {
        QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        // A row's digits and Enters, a key every 0.1 s, as many as take twice the delay: counted,
        // not timed, so a slow machine types them all (only longer).
        QElapsedTimer typing;
        typing.start();
        for (int n = 0; n < 2 * kDelay / kKeyEvery; ++n) {
            ASSERT_TRUE(box && box->isVisible()) << "answered after " << typing.elapsed() << " ms";
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box,
                            n % 4 == 3 ? Qt::Key_Return : Qt::Key_1);
            QTest::qWait(int(kKeyEvery.count()));
        }
        greyedAfterKeys = !box->defaultButton()->isEnabled();
        ASSERT_TRUE(QTest::qWaitFor([&] { return box->defaultButton()->isEnabled(); }));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    const int answer = MsgBox(QStringLiteral("データベースファイルが壊れています。"), vbOKOnly + vbCritical,
                              QStringLiteral("データベース破損"));
    SetMsgBoxHandler(nullptr);
    SetMsgBoxAnswerDelay(delay);
    EXPECT_TRUE(greyedAfterKeys);
    EXPECT_GE(refused.beeps, 10);
    EXPECT_EQ(vbOK, answer);
}

// A box's close (its title bar's, Alt+F4) waits as its buttons do, refused with a beep.
TEST(MsgBoxScreenTest, ItsCloseWaitsAsItsButtonsDo)
{
    InstallScreenMsgBox();
    BeepCount refused;
    bool openAfterClose = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        box->windowHandle()->close();   // as the window system closes it
        openAfterClose = box->isVisible();
        ASSERT_TRUE(QTest::qWaitFor([&] { return box->defaultButton()->isEnabled(); }));
        box->windowHandle()->close();
    });
    const int answer = MsgBox(QStringLiteral("保存しますか?"), vbOKCancel + vbQuestion, QStringLiteral("確認"));
    SetMsgBoxHandler(nullptr);
    EXPECT_TRUE(openAfterClose);
    EXPECT_EQ(1, refused.beeps);
    EXPECT_EQ(vbCancel, answer);   // closed once it takes answers: Cancel
}

// A key the X server gives a window a box blocks (before the window manager has moved the focus
// to the box), which Qt drops, beeps; one for the box itself, or for any window while no box is
// up, is left to Qt. A modifier alone: BlockedKeys.cpp reads the server's modifier keys, which
// this platform has none of.
TEST(MsgBoxScreenTest, AKeyForAWindowTheBoxBlocksBeeps)
{
    QWidget below;
    below.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&below));
    auto keyFor = [](QWidget* window) {
        xcb_key_press_event_t e{};
        e.response_type = XCB_KEY_PRESS;
        e.detail = 14;   // "5"
        e.event = xcb_window_t(window->winId());
        qintptr result = 0;
        QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", &e, &result);
    };
    BeepCount refused;
    keyFor(&below);
    EXPECT_EQ(0, refused.beeps);
    InstallScreenMsgBox();
    int beepsForBelow = 0, beepsForBox = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        keyFor(&below);
        beepsForBelow = refused.beeps;
        keyFor(box);
        beepsForBox = refused.beeps - beepsForBelow;
        box->done(vbOK);
    });
    MsgBox(QStringLiteral("本文"), vbOKOnly, QStringLiteral("題"));
    SetMsgBoxHandler(nullptr);
    EXPECT_EQ(1, beepsForBelow);
    EXPECT_EQ(0, beepsForBox);
}

}   // namespace
