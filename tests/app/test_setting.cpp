// The settings dialog: what it shows and stores, cancel, the order and rotation interplay, the
// moves of the ranking criteria, the check message and the Enter chain.
#include "app/SystemSettings.h"
#include "app/frmSetting.h"
#include "engine/Engine.h"
#include "foundation/Globals.h"
#include "foundation/cApl.h"
#include "foundation/cBase.h"
#include "foundation/cDao.h"
#include "platform/core/Registry.h"
#include "platform/gui/GuiSetup.h"
#include "platform/gui/ImNumber.h"
#include "platform/gui/InputNote.h"
#include "tests/app/test_patternlist_fixture.h"
#include "tests/platform_gui/GuiTestUtil.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Press.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ScriptedMsgBox.h"
#include "ui/LineButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// The eleven settings as the row and the globals hold them.
struct Settings {
    // guide through rows mirror the integer columns of the row; detail is a bit mask in which bit
    // i is check box i of the given order. keys is the comma-led list of chosen criteria, and
    // empty stands for NULL in the row.
    int16_t guide, position, order, detail, rotation, slit, slitLine, size, sheets, rows;
    QString keys;
    // The defaulted comparison covers all eleven members, so one EXPECT_EQ on row() or globals()
    // checks every setting at once.
    bool operator==(const Settings&) const = default;
};

// Lets gtest print a failing Settings as its values in member order, with the criteria text in
// brackets.
std::ostream& operator<<(std::ostream& o, const Settings& s)
{
    return o << s.guide << ',' << s.position << ',' << s.order << ',' << s.detail << ',' << s.rotation << ',' << s.slit
             << ',' << s.slitLine << ',' << s.size << ',' << s.sheets << ',' << s.rows << ",[" << s.keys.toStdString()
             << ']';
}

// The four ranking criteria as the lists show them. F, U, K, O is also the order of the unchosen
// list when nothing is chosen, and the flag bits are F=1, U=2, K=4, O=8 (kA's O,F gives 9; O,U
// gives 10).
const QString F = QStringLiteral("欠片（穴）の少ない順"), U = QStringLiteral("使用材の少ない順"),
              K = QStringLiteral("切代の少ない順"), O = QStringLiteral("端材の少ない順");
// Every value differs from kB. detail 10 sets bits 1 and 3, so check boxes 1 and 3 are on. The
// criteria are O then F, which gives flags 9.
const Settings kA{1, 1, 1, 10, 2, 2, 1, 2, 7, 250, QLatin1Char(',') + O + QLatin1Char(',') + F};
// Here detail 1 means only check box 0 is on. The empty criteria are stored as NULL and give flags
// 0.
const Settings kB{0, 0, 0, 1, 0, 1, 0, 0, 0, 1000, QString()};

}   // namespace

class SettingDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetupLookOnce();
        // Points the local-machine registry root at a file in the test's database folder.
        reg::SetRootFile(reg::Root::LocalMachine, db_.path(QStringLiteral("hklm.reg")));
        ReleaseApl();
        // The globals start from kB. The row starts from kB only in tests that call writeRow(kB).
        setGlobals(kB);
    }
    void TearDown() override
    {
        dialog_.reset();
        ReleaseApl();
        reg::SetRootFile(reg::Root::LocalMachine, QString());
        // Runs the deletions queued with deleteLater now, so widgets of this test are gone before
        // the next one starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static void setGlobals(const Settings& s)
    {
        SystemSettings& e = gEngine().Settings;
        DisplaySettings& d = gDisplay();
        d.GuideLine = s.guide;
        e.CutPosition = s.position;
        e.CutOrder = s.order;
        e.CutOrderDetail = s.detail;
        e.RotationMode = s.rotation;
        e.SlitMode = s.slit;
        d.SlitLine = s.slitLine;
        d.DisplaySize = s.size;
        e.DisplaySheets = s.sheets;
        d.DisplayListCount = s.rows;
        e.SortKeyList = s.keys;
        // The flags are derived from the text as well, so the globals match what the dialog itself
        // would leave.
        e.SortKeyFlags = SortKeyFlagsOf(s.keys);
    }
    static Settings globals()
    {
        const SystemSettings& e = gEngine().Settings;
        const DisplaySettings& d = gDisplay();
        return {d.GuideLine, e.CutPosition, e.CutOrder,      e.CutOrderDetail,   e.RotationMode, e.SlitMode,
                d.SlitLine,  d.DisplaySize, e.DisplaySheets, d.DisplayListCount, e.SortKeyList};
    }
    // Reads the table's current record column by column under the column names the dialog writes.
    static Settings row()
    {
        Recordset rs = gDao().OpenRecordset(QStringLiteral("SELECT * FROM システム設定"));
        const cBase& b = gBase();
        // Converts a named field through the application's CvtInt.
        auto n = [&](const char* c) { return b.CvtInt(rs.field(QString::fromUtf8(c))); };
        // A NULL criteria column reads as an empty string, the same form writeRow turns back into
        // NULL.
        return {n("切取補助線"),
                n("切取位置"),
                n("部材切取順序"),
                n("部材切取順序詳細"),
                n("回転方式"),
                n("スリット"),
                n("スリット線"),
                n("表示サイズ"),
                n("表示母材"),
                n("表示リスト"),
                rs.field(QStringLiteral("並び替え項目")).isNull()
                    ? QString()
                    : rs.field(QStringLiteral("並び替え項目")).stringValue()};
    }
    // The UPDATE has no WHERE, so it sets every record of the table. Empty criteria are written as
    // NULL, and any other text is quoted.
    static void writeRow(const Settings& s)
    {
        gDao().Execute(
            QStringLiteral(
                "UPDATE システム設定 SET 切取補助線=%1,切取位置=%2,部材切取順序=%3,部材切取順序詳細=%4,"
                "回転方式=%5,スリット=%6,スリット線=%7,表示サイズ=%8,表示母材=%9,表示リスト=%10,並び替え項目=%11")
                .arg(s.guide)
                .arg(s.position)
                .arg(s.order)
                .arg(s.detail)
                .arg(s.rotation)
                .arg(s.slit)
                .arg(s.slitLine)
                .arg(s.size)
                .arg(s.sheets)
                .arg(s.rows)
                .arg(s.keys.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + s.keys + QLatin1Char('\'')),
            dbFailOnError);
    }

    // Replaces any earlier dialog. Making its window active lets key and focus checks land in it.
    frmSetting& open()
    {
        dialog_ = std::make_unique<frmSetting>();
        dialog_->show();
        QApplication::setActiveWindow(dialog_->loadedWindow());
        return *dialog_;
    }
    // Passes the caller's location on to Press, so a failure names the test line.
    static void click(QWidget* b, std::source_location where = std::source_location::current()) { Press(b, where); }
    static QStringList items(QListWidget* l)
    {
        QStringList out;
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }
    // Returns the indices of the selected items in ascending order.
    static std::vector<int> selected(QListWidget* l)
    {
        std::vector<int> out;
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->isSelected())
                out.push_back(i);
        return out;
    }

    DbFixture db_;
    ScriptedMsgBox boxes_;
    std::unique_ptr<frmSetting> dialog_;
};

TEST_F(SettingDialogTest, ShowsTheSettingsAndStoresThemUnchangedOnConfirmation)
{
    // The row is reset to kB on each pass. For kA, the row can therefore match s only if
    // confirming wrote the dialog's values.
    for (const Settings& s : {kA, kB}) {
        writeRow(kB);
        setGlobals(s);
        frmSetting& d = open();
        EXPECT_EQ(d.caption(), QStringLiteral("システム設定 - Panelo2"));
        EXPECT_TRUE(d.optHojoLine[size_t(s.guide)]->isChecked());
        EXPECT_TRUE(d.optPosision[size_t(s.position)]->isChecked());
        EXPECT_TRUE(d.optBuzaiOrder[size_t(s.order)]->isChecked());
        // Bit i of detail decides check box i: kA's 10 checks boxes 1 and 3.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(d.chkBuzaiOrder[size_t(i)]->isChecked(), bool(s.detail & (1 << i)));
        EXPECT_TRUE(d.optRevolution[size_t(s.rotation)]->isChecked());
        EXPECT_TRUE(d.optSlit[size_t(s.slit)]->isChecked());
        EXPECT_TRUE(d.optSlitLine[size_t(s.slitLine)]->isChecked());
        EXPECT_EQ(d.cmbSize->currentIndex(), s.size);
        EXPECT_EQ(d.numBozmax->value(), s.sheets);
        EXPECT_EQ(d.numList->value(), s.rows);
        click(d.lbutAdd);
        EXPECT_FALSE(d.isLoaded());
        EXPECT_EQ(row(), s);
        EXPECT_EQ(globals(), s);
    }
    // After the last pass (kB), the empty criteria are stored as NULL and the flags are 0.
    EXPECT_TRUE(gDao().Lookup(QStringLiteral("システム設定"), QStringLiteral("並び替え項目"), QString()).isNull());
    EXPECT_EQ(gEngine().Settings.SortKeyFlags, 0);
}

TEST_F(SettingDialogTest, EveryControlReachesTheRowAndTheGlobals)
{
    writeRow(kB);
    frmSetting& d = open();
    click(d.optHojoLine[1]);
    click(d.optPosision[1]);
    click(d.optSlit[2]);
    click(d.optSlitLine[1]);
    click(d.optBuzaiOrder[1]);
    // kB's detail 1 has box 0 on, so this click clears it. Boxes 1 and 3 then give kA's 10.
    click(d.chkBuzaiOrder[0]);   // off
    click(d.chkBuzaiOrder[1]);
    click(d.chkBuzaiOrder[3]);
    click(d.optRevolution[2]);
    d.cmbSize->setCurrentIndex(2);
    d.numBozmax->setValue(7);
    d.numList->setValue(250);
    // The criteria in the user's order: 端材 first, then 欠片.
    d.lstOrderBySelect->item(3)->setSelected(true);
    click(d.butRight);
    d.lstOrderBySelect->item(0)->setSelected(true);
    click(d.butRight);
    EXPECT_EQ(items(d.lstOrderBy), (QStringList{O, F}));
    click(d.lbutAdd);
    EXPECT_EQ(row(), kA);
    EXPECT_EQ(globals(), kA);
    // F (1) plus O (8).
    EXPECT_EQ(gEngine().Settings.SortKeyFlags, 9);
}

TEST_F(SettingDialogTest, CancelAndTheCloseBoxWriteNothing)
{
    writeRow(kB);
    // Both the close button and the window's close box are checked for discarding the edits.
    for (bool closeBox : {false, true}) {
        frmSetting& d = open();
        click(d.optHojoLine[1]);
        d.numList->setValue(5);
        d.lstOrderBySelect->item(1)->setSelected(true);
        click(d.butRight);
        if (closeBox)
            d.loadedWindow()->close();
        else
            click(d.lbutClose);
        EXPECT_FALSE(d.isLoaded());
        EXPECT_EQ(row(), kB);
        EXPECT_EQ(globals(), kB);
    }
}

TEST_F(SettingDialogTest, AllRoundOrderWithdrawsTheFullRotationMethod)
{
    Settings s = kB;
    s.rotation = 1;
    setGlobals(s);
    frmSetting& d = open();
    // Choosing order 2 moves the rotation choice from 1 to 0 and disables option 1.
    click(d.optBuzaiOrder[2]);
    EXPECT_TRUE(d.optRevolution[0]->isChecked());
    EXPECT_FALSE(d.optRevolution[1]->isEnabled());
    // Going back re-enables option 1 but leaves option 0 chosen.
    click(d.optBuzaiOrder[1]);
    EXPECT_TRUE(d.optRevolution[1]->isEnabled());
    EXPECT_TRUE(d.optRevolution[0]->isChecked());
    click(d.lbutClose);

    // Stored together: shown chosen but unavailable, and stored unchanged.
    s.order = 2;
    // Loaded together, the dialog shows the pair as stored and confirms them unchanged.
    setGlobals(s);
    writeRow(s);
    frmSetting& again = open();
    EXPECT_TRUE(again.optRevolution[1]->isChecked());
    EXPECT_FALSE(again.optRevolution[1]->isEnabled());
    click(again.lbutAdd);
    EXPECT_EQ(row(), s);
}

TEST_F(SettingDialogTest, CriteriaMoveBetweenAndWithinTheLists)
{
    struct Case {
        bool up;
        std::vector<int> select;
        QStringList order;
        std::vector<int> selectedAfter;
    };
    // select and selectedAfter are indices in lstOrderBy. Each selected item moves one place
    // unless the end blocks it, and an item that is passed loses its mark, as in {0,1}: U swaps
    // with F and only index 0 stays selected.
    const std::vector<Case> cases = {
        {true, {0}, {F, U, K, O}, {0}},         // the first never moves
        {true, {0, 1}, {U, F, K, O}, {0}},      // the second swaps with it; the first loses its mark
        {true, {1, 2}, {U, K, F, O}, {0, 1}},   // a block moves together
        {true, {3}, {F, U, O, K}, {2}},       {false, {3}, {F, U, K, O}, {3}},   // the last never moves
        {false, {2, 3}, {F, U, O, K}, {3}},   {false, {1, 2}, {F, O, U, K}, {2, 3}}, {false, {0}, {U, F, K, O}, {1}},
    };
    for (const Case& c : cases) {
        Settings s = kB;
        // All four criteria are chosen, so the unchosen list starts empty.
        s.keys = QStringLiteral(",%1,%2,%3,%4").arg(F, U, K, O);
        setGlobals(s);
        frmSetting& d = open();
        ASSERT_EQ(items(d.lstOrderBy), (QStringList{F, U, K, O}));
        ASSERT_EQ(d.lstOrderBySelect->count(), 0);
        for (int i : c.select)
            d.lstOrderBy->item(i)->setSelected(true);
        click(c.up ? d.butUp : d.butDown);
        // The trace names the direction and the first selected index.
        EXPECT_EQ(items(d.lstOrderBy), c.order) << c.up << " " << c.select.front();
        EXPECT_EQ(selected(d.lstOrderBy), c.selectedAfter) << c.up << " " << c.select.front();
        click(d.lbutClose);
    }

    // Right and left move every selected item to the end of the other list; unknown pieces of
    // the stored text are dropped.
    Settings s = kB;
    // The unknown piece is dropped. The chosen list keeps K and U in stored order, and the rest, F
    // and O, keep the base order.
    s.keys = QStringLiteral(",%1,unknown,%2").arg(K, U);
    setGlobals(s);
    frmSetting& d = open();
    EXPECT_EQ(items(d.lstOrderBy), (QStringList{K, U}));
    EXPECT_EQ(items(d.lstOrderBySelect), (QStringList{F, O}));
    d.lstOrderBy->item(0)->setSelected(true);
    d.lstOrderBy->item(1)->setSelected(true);
    // Both go to the end of the unchosen list: F, O, K, U.
    click(d.butLeft);
    EXPECT_EQ(items(d.lstOrderBySelect), (QStringList{F, O, K, U}));
    d.lstOrderBySelect->item(1)->setSelected(true);
    d.lstOrderBySelect->item(3)->setSelected(true);
    // Indices 1 and 3 are O and U. Moved to the empty chosen list they give O, U.
    click(d.butRight);
    EXPECT_EQ(items(d.lstOrderBy), (QStringList{O, U}));
    click(d.lbutAdd);
    EXPECT_EQ(row().keys, QStringLiteral(",%1,%2").arg(O, U));
    // U (2) plus O (8).
    EXPECT_EQ(gEngine().Settings.SortKeyFlags, 10);
}

TEST_F(SettingDialogTest, TheGivenOrderNeedsACheckedBox)
{
    writeRow(kB);
    frmSetting& d = open();
    // From kB, only box 0 is checked with order 0, so this click leaves none checked.
    click(d.chkBuzaiOrder[0]);   // the only one checked
    boxes_.expect(QStringLiteral("システム設定 - Panelo2"), vbOK, QStringLiteral("切取順をチェックして下さい。"));
    click(d.lbutAdd);
    ASSERT_EQ(boxes_.shown().size(), 1u);
    EXPECT_EQ(boxes_.shown()[0].text, QStringLiteral("切取順をチェックして下さい。"));
    EXPECT_EQ(boxes_.shown()[0].style, vbExclamation);
    EXPECT_TRUE(d.isLoaded());
    // After the message the focus is on the first check box, and nothing has been written.
    EXPECT_EQ(QApplication::focusWidget(), d.chkBuzaiOrder[0].data());
    EXPECT_EQ(row(), kB);

    // With order 1 confirming succeeds with no box checked, and detail is stored as 0.
    click(d.optBuzaiOrder[1]);   // the other orders need none
    click(d.lbutAdd);
    EXPECT_FALSE(d.isLoaded());
    EXPECT_EQ(row().detail, 0);
    EXPECT_EQ(row().order, 1);
}

// A number past a box's range gets no box: a digit that would pass the range is refused with a
// beep and the range message beside the box, a value short of it at the commit (a minus sign where
// 0 is the lower bound) becomes the nearest value in it (the sign turned) with the same; Enter
// moves on (Tab alike), and confirming stores what the box shows.
TEST_F(SettingDialogTest, ANumberPastABoxsRangeGetsTheMessageBesideItAndTheNearestValue)
{
    // Keeps the note up long enough to be checked. The earlier time is restored after the cases.
    const auto shown = SetInputNoteTime(std::chrono::hours(1));   // up while the test looks
    writeRow(kB);
    const struct {
        const char* typed;
        bool list;   // numList, else numBozmax
        double value;
        const char16_t* message;   // none: in the range
    } cases[] = {
        {"1500", true, 150, u"[0]～[1000]の範囲で値を入力して下さい。"},
        {"12", false, 1, u"[0]～[10]の範囲で値を入力して下さい。"},
        {"-3", false, 3, u"[0]～[10]の範囲で値を入力して下さい。"},
        {"250", true, 250, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        frmSetting& d = open();
        ImNumber* box = c.list ? d.numList : d.numBozmax;
        box->setFocus(Qt::TabFocusReason);
        // Selecting all first makes the typed text replace the shown value.
        box->selectAll();
        // Counts the beeps made while this object lives.
        BeepCount beeps;
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        QTest::keyClick(box, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(c.message ? 1 : 0, beeps.beeps);
        EXPECT_EQ(c.value, box->value());
        // Enter moved the focus on to another control.
        EXPECT_NE(box, QApplication::focusWidget());
        QLabel* note = InputNoteOf(d.loadedWindow());
        ASSERT_EQ(c.message != nullptr, note && note->isVisible());
        if (c.message) {
            EXPECT_EQ(QString::fromUtf16(c.message), note->text());
            // The note lies wholly inside the dialog's window.
            EXPECT_TRUE(d.loadedWindow()->rect().contains(note->geometry()));
            SaveScreenshot(d.loadedWindow(), QStringLiteral("setting_range_note"));
        }
        click(d.lbutAdd);
        EXPECT_EQ(c.value, c.list ? row().rows : row().sheets);
    }
    SetInputNoteTime(shown);
    // Left with Esc or the close box while a number past the range is typed: no message, also
    // when the window system takes the focus from the closed window afterwards, and nothing
    // written.
    writeRow(kB);
    for (bool closeBox : {false, true}) {
        frmSetting& d = open();
        // QPointer detects the box's deletion, which happens once the event loop runs after the
        // close.
        QPointer<ImNumber> box = d.numList;
        box->setFocus(Qt::TabFocusReason);
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("1500"));
        if (closeBox)
            d.loadedWindow()->close();
        else
            QTest::keyClick(box, Qt::Key_Escape);
        EXPECT_FALSE(d.isLoaded());
        ASSERT_TRUE(box);   // deleted once the event loop runs
        // Imitates the window system taking the focus from the closed window.
        QFocusEvent focusGone(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QCoreApplication::sendEvent(box, &focusGone);
        QCoreApplication::processEvents();
        EXPECT_EQ(row(), kB);
    }
}

TEST_F(SettingDialogTest, EnterMovesBetweenTheGroupsAndShiftEnterBack)
{
    // Chosen: guide 1, position 0, slit 1, slit line 0, order 1, rotation 2; size 2.
    Settings s = kA;
    s.guide = 1;
    s.position = 0;
    s.slit = 1;
    s.slitLine = 0;
    s.order = 1;
    s.rotation = 2;
    setGlobals(s);
    frmSetting& d = open();
    struct Step {
        QWidget* from;
        Qt::KeyboardModifiers mods;
        QWidget* to;
    };
    // Enter from any option of a group goes to the chosen option of the next group, and
    // Shift+Enter goes to the previous group's. Shift+Enter from the first group reaches the close
    // button.
    const std::vector<Step> steps = {
        {d.optHojoLine[0], Qt::NoModifier, d.optPosision[0]},
        {d.optPosision[1], Qt::NoModifier, d.optSlit[1]},
        {d.optSlit[0], Qt::NoModifier, d.optSlitLine[0]},
        {d.optSlitLine[1], Qt::NoModifier, d.optBuzaiOrder[1]},
        {d.optBuzaiOrder[0], Qt::NoModifier, d.optRevolution[2]},
        {d.optRevolution[0], Qt::NoModifier, d.cmbSize},
        {d.cmbSize, Qt::NoModifier, d.numBozmax},
        {d.optHojoLine[1], Qt::ControlModifier, d.optPosision[0]},   // Ctrl+Enter goes on like Enter
        {d.cmbSize, Qt::ShiftModifier, d.optRevolution[2]},
        {d.optRevolution[1], Qt::ShiftModifier, d.optBuzaiOrder[1]},
        {d.optBuzaiOrder[2], Qt::ShiftModifier, d.optSlitLine[0]},
        {d.optSlitLine[0], Qt::ShiftModifier, d.optSlit[1]},
        {d.optSlit[2], Qt::ShiftModifier, d.optPosision[0]},
        {d.optPosision[0], Qt::ShiftModifier, d.optHojoLine[1]},
        {d.optHojoLine[0], Qt::ShiftModifier, d.lbutClose},
    };
    for (const Step& st : steps) {
        st.from->setFocus();
        QTest::keyClick(st.from, Qt::Key_Return, st.mods);
        QWidget* f = QApplication::focusWidget();
        // The focus may land on the target itself, on a widget whose focus proxy is the target, or
        // on a child of the target such as a combo box's editor.
        EXPECT_TRUE(f == st.to || (f && f->focusProxy() == st.to) || (f && st.to->isAncestorOf(f)))
            << st.from->objectName().toStdString() << " -> " << (f ? f->objectName().toStdString() : "none");
    }
    // A group with no option chosen gives the focus to its last option.
    d.optSlit[1]->setAutoExclusive(false);
    d.optSlit[1]->setChecked(false);
    d.optPosision[0]->setFocus();
    QTest::keyClick(d.optPosision[0], Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), d.optSlit[2].data());
    // Other keys leave the focus where it is.
    d.optSlitLine[0]->setFocus();
    QTest::keyClick(d.optSlitLine[0], Qt::Key_A);
    EXPECT_EQ(QApplication::focusWidget(), d.optSlitLine[0].data());
}

TEST_F(SettingDialogTest, ARowThatCannotBeWrittenIsLoggedAndTheSessionKeepsTheChoice)
{
    frmSetting& d = open();
    click(d.optHojoLine[1]);
    // With the table renamed, the update fails. The dialog still closes, the global keeps the
    // choice, and the error log names lbutAdd_Click.
    gDao().Execute(QStringLiteral("ALTER TABLE システム設定 RENAME TO 退避"), dbFailOnError);
    click(d.lbutAdd);
    EXPECT_FALSE(d.isLoaded());
    EXPECT_EQ(gDisplay().GuideLine, 1);
    EXPECT_TRUE(db_.errLog().contains(QStringLiteral("lbutAdd_Click"))) << db_.errLog().toStdString();
}

TEST_F(SettingDialogTest, EveryCaptionIsShownWhole)
{
    setGlobals(kA);
    frmSetting& d = open();
    // An empty result means no caption in the window is cut off.
    EXPECT_EQ("", CutCaptions(d.loadedWindow()));
    SaveScreenshot(d.loadedWindow(), QStringLiteral("frmSetting"));
    click(d.lbutClose);
}

// A control that Enter reaches shows the focus frame as one that Tab reaches does, and so does
// one focused by code (Qt by itself draws the frame only once the keyboard has moved the focus).
TEST_F(SettingDialogTest, EnterShowsTheFocusFrameAsATabDoes)
{
    enum How { Unfocused, ByCode, AfterTab, ByEnter };
    // Each call opens a new dialog, renders the position option chosen in the settings, and
    // unloads the dialog.
    auto look = [&](How how) {
        frmSetting& d = open();
        // One Tab press makes the focus keyboard-driven, which is when Qt draws focus frames.
        if (how == AfterTab)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* target = d.optPosision[size_t(gEngine().Settings.CutPosition)];
        if (how == ByEnter) {
            // Enter from the guide group lands on the chosen position option, which is the target.
            d.optHojoLine[0]->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(d.optHojoLine[0], Qt::Key_Return);
        } else if (how != Unfocused) {
            target->setFocus(Qt::OtherFocusReason);
        }
        EXPECT_EQ(how != Unfocused, target->hasFocus());
        const QImage image = Render(target);
        dialog_->unload();
        dialog_.reset();
        return image;
    };
    const QImage unfocused = look(Unfocused), afterTab = look(AfterTab);
    // The rendering differs only when the frame is drawn, so equal images below mean that Enter
    // and code focus draw it too.
    EXPECT_NE(unfocused, afterTab);   // the frame shows
    EXPECT_EQ(afterTab, look(ByEnter));
    EXPECT_EQ(afterTab, look(ByCode));
}
