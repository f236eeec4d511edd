// The printer settings editor: new rows and their IDs, the checks, the printer box, the set-up
// dialog and the printer browser, detail mode, closing with changes, failed saves, the report
// names of the INI file.
#include "foundation/cIni.h"
#include "foundation/gui/cFoldDlg.h"
#include "platform/gui/ImText.h"
#include "printing/PrinterTable.h"
#include "printing/frmSysPrintDtl.h"
#include "tests/printing/PrintingTestSupport.h"
#include "tests/support/input_method/TestInputMethod.h"
#include "ui/ComboLock.h"
#include "ui/cFrmCtrl.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

class SysPrintDtlTest : public PrintingTest {
protected:
    // The editor is one shared instance, so each test leaves it unloaded in TearDown.
    frmSysPrintDtl& ed = gSysPrintDtl();

    // Opens the editor modeless and active (the list shows it modally; the steps are the same).
    void open(int32_t id, bool detail, int16_t flag = 2)
    {
        // The editor loads row id, in detail or new mode, with the given flag.
        ed.SetData(id, detail, flag);
        ed.show();
        // Making the window active before continuing matters because the focus checks need an
        // active window.
        QApplication::setActiveWindow(ed.loadedWindow());
        ASSERT_TRUE(QTest::qWaitForWindowActive(ed.loadedWindow()));
    }
    void TearDown() override
    {
        if (ed.isLoaded()) {
            // The edit flags are cleared first so that unloading does not ask the discard question
            // shown when closing with changes.
            ed.m_Edited = false;
            if (ed.controller())
                ed.controller()->FlagClear();
            ed.unload();
        }
        // This removes any folder browser a test installed, so later tests do not reach a stale
        // lambda.
        SetFolderBrowser({});
        PrintingTest::TearDown();
    }
    // A choice from a list box, as a click on an entry makes it.
    static void choose(QComboBox* box, const QString& text)
    {
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
        // In Qt, setCurrentIndex does not emit activated, so the signal a user's click would send
        // is emitted by hand.
        emit box->activated(i);
    }
    // Types a printer into the printer box and leaves it for the next control.
    void enterPrinter(const QString& name)
    {
        ed.cmbPrint->setFocus();
        ed.cmbPrint->setEditText(name);
        // Leaving with TabFocusReason is what makes the printer box check what was typed.
        ed.cmbPort->setFocus(Qt::TabFocusReason);
    }
    static QStringList texts(QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    // SQLite's count of rows changed on the shared connection. Comparing it before and after shows
    // whether anything was written.
    static int totalChanges() { return sqlite3_total_changes(SharedConnection()); }
};

}   // namespace

TEST_F(SysPrintDtlTest, NewRowsGetTheNextIdAndOnlyTheColumnsOfTheOsFlag)
{
    ASSERT_EQ(2, PrinterOsFlag());   // no NT-family Windows here: the 9x pair
    // The new ID is the largest stored ID plus one, or 1 on an empty table. With 32767 it becomes
    // 32768, so the ID does not stop at the 16-bit limit.
    const std::pair<QString, int32_t> cases[] = {
        {QStringLiteral("DELETE FROM M_Printer"), 1},
        {QStringLiteral("UPDATE M_Printer SET ID=7"), 8},
        {QStringLiteral("UPDATE M_Printer SET ID=32767"), 32768},
    };
    for (const auto& [setup, id] : cases) {
        // Every round starts with only the default row at ID 1, and the setup statement then moves
        // or deletes it.
        Sql(QStringLiteral(
            "DELETE FROM M_Printer; INSERT INTO M_Printer (ID, Kind, ReportName) VALUES (1, 1, '(標準プリンタ設定)')"));
        Sql(setup);
        open(0, false);
        EXPECT_EQ(QStringLiteral("プリンタ設定 [新規] - Panelo2"), ed.caption());
        EXPECT_EQ(QStringLiteral("追\u3000加"), ed.lbutEntry->caption());
        // The captions and the mode list are checked only on the first round.
        if (id == 1) {
            const std::pair<QString, QString> captions[] = {
                {ed.labReport->text(), QStringLiteral("帳票名")},
                {ed.labPrint->text(), QStringLiteral("プリンタ名")},
                {ed.labPort->text(), QStringLiteral("使用ポート")},
                {ed.labSize->text(), QStringLiteral("用紙サイズ")},
                {ed.labDirect->text(), QStringLiteral("印刷方向")},
                {ed.labBin->text(), QStringLiteral("給紙方法")},
                {ed.labMode->text(), QStringLiteral("印刷設定")},
                {ed.labKind->text(), QStringLiteral("印刷区分")},
                {ed.labBikou->text(), QStringLiteral("備考")},
                {ed.optDirect[0]->text(), QStringLiteral("縦")},
                {ed.optDirect[1]->text(), QStringLiteral("横")},
                {ed.butPrint->text(), QStringLiteral("...")},
                {ed.butPort->text(), QStringLiteral("...")},
                {ed.lbutDel->caption(), QStringLiteral("削\u3000除")},
                {ed.lbutClose->caption(), QStringLiteral("閉じる")},
            };
            for (const auto& [shown, expected] : captions)
                EXPECT_EQ(expected, shown);
            QStringList modes;
            for (int i = 0; i < ed.cmbMode->count(); ++i)
                modes << ed.cmbMode->itemText(i);
            EXPECT_EQ((QStringList{QStringLiteral("選択(印刷/プレビュー)"), QStringLiteral("印刷"),
                                   QStringLiteral("プレビュー"), QStringLiteral("確認なし")}),
                      modes);
        }
        // A row not yet saved cannot be deleted.
        EXPECT_FALSE(ed.lbutDel->isEnabled());
        ed.cmbReport->setFocus();
        ed.cmbReport->lineEdit()->insert(QStringLiteral("画面印刷"));   // as typed
        enterPrinter(QStringLiteral("Office Laser"));
        choose(ed.cmbPort, QStringLiteral("USB001"));
        // The choices map to stored codes: A3 to size 8, the second orientation button to
        // direction 2, the cassette to bin 14 and the Print mode to 1.
        choose(ed.cmbSize, QStringLiteral("A3"));
        QTest::mouseClick(ed.optDirect[1], Qt::LeftButton);
        choose(ed.cmbBin, QStringLiteral("カセット"));
        choose(ed.cmbMode, QStringLiteral("印刷"));
        ed.txtBikou->setText(QStringLiteral("事務所"));
        if (id == 1)
            SaveScreenshot(ed.loadedWindow(), QStringLiteral("frmSysPrintDtl_new"));
        Click(ed.lbutEntry);

        const QString where = QStringLiteral("ReportName='画面印刷'");
        EXPECT_EQ(id, Lookup(QStringLiteral("ID"), where).intValue());
        EXPECT_EQ(QStringLiteral("Office Laser"), Lookup(QStringLiteral("PrinterName9x"), where).stringValue());
        EXPECT_EQ(QStringLiteral("USB001"), Lookup(QStringLiteral("PrinterPort9x"), where).stringValue());
        // Only the 9x name and port are written under this OS flag, so the NT columns stay null.
        EXPECT_TRUE(Lookup(QStringLiteral("PrinterNameNT"), where).isNull());
        EXPECT_TRUE(Lookup(QStringLiteral("PrinterPortNT"), where).isNull());
        EXPECT_EQ(8, Lookup(QStringLiteral("PaperSize"), where).intValue());
        EXPECT_EQ(2, Lookup(QStringLiteral("PaperDirect"), where).intValue());
        EXPECT_EQ(14, Lookup(QStringLiteral("PaperBin"), where).intValue());
        EXPECT_EQ(1, Lookup(QStringLiteral("PrintMode"), where).intValue());
        EXPECT_EQ(QStringLiteral("事務所"), Lookup(QStringLiteral("Memo"), where).stringValue());
        // Kind is 1 even though no kind was chosen.
        EXPECT_EQ(1, Lookup(QStringLiteral("Kind"), where).intValue());

        // The editor stays open, reset for the next row.
        ASSERT_TRUE(ed.isVisible());
        EXPECT_EQ(QString(), ed.cmbReport->currentText());
        EXPECT_EQ(QString(), ed.cmbPrint->currentText());
        EXPECT_EQ(QString(), ed.cmbSize->currentText());
        EXPECT_EQ(0, ed.cmbMode->currentIndex());
        EXPECT_TRUE(ed.optDirect[0]->isChecked());
        // The size code is also reset to 0, not only the box text.
        EXPECT_EQ(0, ed.m_PaperSize);
        EXPECT_FALSE(ed.controller()->DataChanged());
        EXPECT_FALSE(ed.m_Edited);
        // After the reset the focus goes back to the report box, ready for the next row.
        EXPECT_EQ(ed.cmbReport.data(), QApplication::focusWidget());
        ed.unload();
    }
}

TEST_F(SysPrintDtlTest, SavingUnchangedFormsWritesNothing)
{
    ScriptedMsgBox boxes;   // and shows nothing
    open(0, false);
    const int before = totalChanges();
    // Saving an unchanged new form keeps it open. The detail save below closes the editor, and
    // neither one writes.
    Click(ed.lbutEntry);
    EXPECT_TRUE(ed.isVisible());
    EXPECT_EQ(before, totalChanges());
    ed.unload();

    open(1, true);
    Click(ed.lbutEntry);
    EXPECT_FALSE(ed.isLoaded());
    EXPECT_EQ(before, totalChanges());
}

TEST_F(SysPrintDtlTest, ReportNamesMustBeGivenAndNew)
{
    // Report A lets the last case show that names are compared with case intact.
    Sql(QStringLiteral("INSERT INTO M_Printer (ID, Kind, ReportName) VALUES (2, 1, '画面印刷'), (3, 1, 'Report A')"));
    const QString missing = QStringLiteral("帳票名が入力されていません。"),
                  taken = QStringLiteral("入力した帳票名は登録済みです。");
    // Names that are blank or only spaces, even the ideographic space, count as missing. A
    // trailing space is ignored when checking for a duplicate, and the default entry's name is
    // taken too.
    const std::pair<QString, QString> cases[] = {
        {QString(), missing},
        {QStringLiteral("　 "), missing},
        {QStringLiteral("画面印刷"), taken},
        {QStringLiteral("画面印刷 "), taken},
        {QStringLiteral("(標準プリンタ設定)"), taken},
        {QStringLiteral("report a"), QString()},
    };
    for (const auto& [name, message] : cases) {
        open(0, false);
        ed.cmbReport->setEditText(name);
        // The memo makes the form changed, since a save on an unchanged form writes nothing and
        // would check nothing.
        ed.txtBikou->setText(QStringLiteral("x"));
        const int rows = RowCount();
        ScriptedMsgBox boxes;
        if (!message.isEmpty())
            boxes.expect(QStringLiteral("入力エラー"), vbOK, message);
        Click(ed.lbutEntry);
        EXPECT_EQ(rows + (message.isEmpty() ? 1 : 0), RowCount()) << name.toStdString();
        if (!message.isEmpty()) {
            EXPECT_EQ(vbCritical, boxes.shown().at(0).style);
            // After a rejected name the focus goes back to the report box.
            EXPECT_EQ(ed.cmbReport.data(), QApplication::focusWidget());
        }
        ed.m_Edited = false;
        ed.controller()->FlagClear();
        ed.unload();
    }
}

TEST_F(SysPrintDtlTest, DetailModeLoadsTheRowAndKeepsCodesTheBoxesDoNotOffer)
{
    // The values are, in order: ID, Kind, report name, NT name and port, 9x name and port, size
    // 11, direction 2, bin 14, mode 3, and the memo.
    Sql(QStringLiteral("INSERT INTO M_Printer VALUES (5, 1, '画面印刷', 'NT only', 'NTPORT', 'Office Laser', 'USB001', "
                       "11, 2, 14, 3, 'メモ')"));
    open(1, true);
    // Row 1 is the default row, which cannot be deleted, and its report box shows the default
    // entry's name.
    EXPECT_FALSE(ed.lbutDel->isEnabled());   // the default row
    EXPECT_EQ(QStringLiteral("(標準プリンタ設定)"), ed.cmbReport->currentText());
    ed.unload();

    open(5, true);
    EXPECT_EQ(QStringLiteral("プリンタ設定 [詳細] - Panelo2"), ed.caption());
    EXPECT_EQ(QStringLiteral("更\u3000新"), ed.lbutEntry->caption());
    EXPECT_TRUE(ed.lbutDel->isEnabled());
    // In detail mode the report name of a stored row cannot be changed.
    EXPECT_TRUE(ComboLocked(ed.cmbReport));
    EXPECT_EQ(QStringLiteral("Office Laser"), ed.cmbPrint->currentText());
    EXPECT_EQ(QStringLiteral("USB001"), ed.cmbPort->currentText());
    EXPECT_EQ(QStringLiteral("A5"), ed.cmbSize->currentText());
    EXPECT_TRUE(ed.optDirect[1]->isChecked());
    EXPECT_EQ(QStringLiteral("カセット"), ed.cmbBin->currentText());
    // The box shows nothing for mode 3, yet the save below still writes 3 back, together with the
    // NT pair the form never edits.
    EXPECT_EQ(QString(), ed.cmbMode->currentText());   // mode 3 is not offered
    EXPECT_EQ(QStringLiteral("メモ"), ed.txtBikou->text());
    EXPECT_FALSE(ed.controller()->DataChanged());
    SaveScreenshot(ed.loadedWindow(), QStringLiteral("frmSysPrintDtl_detail"));

    ed.txtBikou->setText(QStringLiteral("別のメモ"));
    Click(ed.lbutEntry);
    // A save in detail mode closes the editor.
    EXPECT_FALSE(ed.isLoaded());
    const QString where = QStringLiteral("ID=5");
    EXPECT_EQ(3, Lookup(QStringLiteral("PrintMode"), where).intValue());
    EXPECT_EQ(QStringLiteral("別のメモ"), Lookup(QStringLiteral("Memo"), where).stringValue());
    EXPECT_EQ(QStringLiteral("NT only"), Lookup(QStringLiteral("PrinterNameNT"), where).stringValue());
    EXPECT_EQ(QStringLiteral("NTPORT"), Lookup(QStringLiteral("PrinterPortNT"), where).stringValue());
    EXPECT_EQ(2, Lookup(QStringLiteral("PaperDirect"), where).intValue());
    EXPECT_EQ(11, Lookup(QStringLiteral("PaperSize"), where).intValue());
    EXPECT_EQ(14, Lookup(QStringLiteral("PaperBin"), where).intValue());
}

TEST_F(SysPrintDtlTest, ThePrinterBoxAcceptsListedPrintersOnly)
{
    Sql(QStringLiteral("UPDATE M_Printer SET PrinterName9x='Office Laser', PaperSize=9, PaperBin=14"));
    open(1, true);
    ASSERT_EQ(QStringList({QStringLiteral("LPT1:"), QStringLiteral("USB001")}), texts(ed.cmbPort));

    // The same printer in other case: unchanged, the lists stay.
    ed.cmbPort->clear();
    enterPrinter(QStringLiteral("office laser"));
    // A name that differs only in case from the current printer counts as the same printer. The
    // stored name keeps its original case and the lists are not refilled.
    EXPECT_EQ(QStringLiteral("Office Laser"), ed.m_PrinterName);
    EXPECT_EQ(0, ed.cmbPort->count());

    // A printer not listed (the comparison is exact): the message, and the focus stays.
    {
        ScriptedMsgBox boxes;
        boxes.expect(ed.caption(), vbOK, QStringLiteral("プリンタが見つかりません。"));
        // The name is checked against the printer list exactly, so Label printer with a lower-case
        // p is not found.
        enterPrinter(QStringLiteral("Label printer"));
        // The warning uses the exclamation style, the focus returns to the printer box and the
        // previous printer is kept.
        EXPECT_EQ(vbExclamation, boxes.shown().at(0).style);
        EXPECT_EQ(ed.cmbPrint.data(), QApplication::focusWidget());
        EXPECT_EQ(QStringLiteral("Office Laser"), ed.m_PrinterName);
    }

    // Another listed printer: its lists, no entry chosen, the codes kept until a choice.
    enterPrinter(QStringLiteral("Label Printer"));
    EXPECT_EQ(QStringLiteral("Label Printer"), ed.m_PrinterName);
    EXPECT_EQ(QStringList{QStringLiteral("COM1:")}, texts(ed.cmbPort));
    EXPECT_EQ(13, ed.cmbSize->count());
    EXPECT_EQ(QStringList{QStringLiteral("手差し")}, texts(ed.cmbBin));
    EXPECT_EQ(QString(), ed.cmbSize->currentText());
    EXPECT_EQ(QString(), ed.cmbBin->currentText());
    // The stored size and bin codes of 9 and 14 stay until the user picks from the new lists.
    EXPECT_EQ(9, ed.m_PaperSize);
    EXPECT_EQ(14, ed.m_PaperBin);
}

TEST_F(SysPrintDtlTest, TheSetUpDialogFillsEveryBoxAndTheModeBecomesZero)
{
    Sql(QStringLiteral("UPDATE M_Printer SET PrinterName9x='Office Laser', PrintMode=2"));
    open(1, true);
    ASSERT_EQ(2, ed.m_PrintMode);
    // The set-up dialog returns no settings unless setupAnswer is given, so this first click
    // changes nothing.
    Click(ed.butPrint);   // cancelled: nothing changes
    EXPECT_EQ(1, printers->setupShown);
    EXPECT_FALSE(ed.m_Edited);
    EXPECT_EQ(QStringLiteral("Office Laser"), ed.cmbPrint->currentText());

    printers->setupAnswer = [](PrintSettings& s) {
        s.deviceName = QStringLiteral("Label Printer");
        s.port = QStringLiteral("COM1:");
        s.paperSize = 5;
        s.orientation = 2;
        s.paperBin = 4;
        return true;
    };
    Click(ed.butPrint);
    EXPECT_EQ(QStringLiteral("Label Printer"), ed.cmbPrint->currentText());
    EXPECT_EQ(QStringLiteral("Label Printer"), ed.m_PrinterName);
    EXPECT_EQ(QStringLiteral("COM1:"), ed.cmbPort->currentText());
    // The set-up's size 5 is shown under the driver's own name for it.
    EXPECT_EQ(QStringLiteral("Size 5"), ed.cmbSize->currentText());
    EXPECT_EQ(5, ed.m_PaperSize);
    EXPECT_TRUE(ed.optDirect[1]->isChecked());
    EXPECT_EQ(2, ed.m_PaperDirect);
    EXPECT_EQ(QStringLiteral("手差し"), ed.cmbBin->currentText());
    EXPECT_EQ(4, ed.m_PaperBin);
    EXPECT_EQ(QStringLiteral("選択(印刷/プレビュー)"), ed.cmbMode->currentText());
    // Applying the set-up puts the print mode at 0, the first entry, even though the row had 2.
    EXPECT_EQ(0, ed.m_PrintMode);
    EXPECT_TRUE(ed.m_Edited);
}

TEST_F(SysPrintDtlTest, ThePrinterBrowserWritesThePort)
{
    QString title;
    int32_t options = 0;
    std::optional<FolderItem> answer =
        FolderItem{QStringLiteral("事務所のプリンタ"), QStringLiteral("ipp://srv/printers/office")};
    // The browser receives the title and options, and its answer stands in for the user's pick.
    SetFolderBrowser([&](QWidget*, const QString&, const QString& t, int32_t o) {
        title = t;
        options = o;
        return answer;
    });
    open(0, false);
    Click(ed.butPort);
    EXPECT_EQ(QStringLiteral("プリンタを選択して下さい。"), title);
    EXPECT_EQ(kBrowseForPrinter, options);
    EXPECT_EQ(QStringLiteral("ipp://srv/printers/office"), ed.cmbPort->currentText());
    // After a pick the item's path goes into the port box and the focus moves on to the size box.
    EXPECT_EQ(ed.cmbSize.data(), QApplication::focusWidget());
    answer.reset();
    Click(ed.butPort);
    // When the browser is dismissed with no answer, the focus stays on the port box.
    EXPECT_EQ(ed.cmbPort.data(), QApplication::focusWidget());
}

TEST_F(SysPrintDtlTest, ClosingWithChangesAsksAndNoKeepsThem)
{
    open(1, true);
    // Clicking the second orientation button marks the form edited and sets the direction to 2.
    QTest::mouseClick(ed.optDirect[1], Qt::LeftButton);
    EXPECT_TRUE(ed.m_Edited);
    EXPECT_EQ(2, ed.m_PaperDirect);
    {
        ScriptedMsgBox boxes;
        boxes.expect(QStringLiteral("破棄確認"), vbNo, QStringLiteral("破棄して終了しますか。"));
        Click(ed.lbutClose);
        EXPECT_EQ(292, boxes.shown().at(0).style);
        // Answering No keeps the editor open with the change in place.
        EXPECT_TRUE(ed.isVisible());
        EXPECT_TRUE(ed.optDirect[1]->isChecked());
    }
    ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("破棄確認"), vbYes);
    ed.loadedWindow()->close();   // the close box
    EXPECT_FALSE(ed.isLoaded());
    // Answering Yes through the close box unloads without saving, so row 1 still has direction 0.
    EXPECT_EQ(0, Lookup(QStringLiteral("PaperDirect"), QStringLiteral("ID=1")).intValue());
}

// A report name being composed with the desktop's input method when the window system closes the
// editor: the question comes for it, and after いいえ the box holds it once, also once the user
// goes on to the next box (fcitx5's frontend commits at a reset and at the focus leaving, ibus's
// at a commit).
TEST_F(SysPrintDtlTest, ANameBeingComposedAtTheCloseBoxIsKeptOnce)
{
    for (auto frontend : {InputMethodFrontend::Fcitx5, InputMethodFrontend::IBus}) {
        SCOPED_TRACE(frontend == InputMethodFrontend::Fcitx5 ? "fcitx5" : "ibus");
        // The same steps run under each input method frontend.
        SetInputMethodFrontend(frontend);
        open(0, false);
        ed.cmbReport->setFocus();
        ComposeThroughInputMethod(QStringLiteral("てすと"));
        {
            ScriptedMsgBox boxes;
            boxes.expect(QStringLiteral("破棄確認"), vbNo, QStringLiteral("破棄して終了しますか。"));
            ed.loadedWindow()->close();
        }
        // An uncommitted composition counts as a change, so the close asks the question, and after
        // No the editor stays open.
        ASSERT_TRUE(ed.isVisible());
        EXPECT_EQ(QStringLiteral("てすと"), ed.cmbReport->currentText());
        ed.cmbPrint->setFocus(Qt::TabFocusReason);
        // Events are processed so that a commit the frontend sends when focus leaves arrives
        // before the check, and the text must still appear only once.
        QCoreApplication::processEvents();   // what an input method commits over its bus
        EXPECT_EQ(QStringLiteral("てすと"), ed.cmbReport->currentText());
        ed.m_Edited = false;
        ed.controller()->FlagClear();
        ed.unload();
    }
    // Fcitx5 is set again so later tests start with it.
    SetInputMethodFrontend(InputMethodFrontend::Fcitx5);
}

TEST_F(SysPrintDtlTest, AFailedUpdateIsRolledBackAndTheEditorStaysOpen)
{
    // The trigger aborts every update on the table, so saving row 1 fails.
    Sql(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON M_Printer BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    ScriptedMsgBox boxes;   // the failure shows nothing
    open(1, true);
    ed.txtBikou->setText(QStringLiteral("変更"));
    Click(ed.lbutEntry);
    EXPECT_TRUE(ed.isVisible());
    // A transaction depth of 0 and a memo still null show that the failed update was rolled back.
    EXPECT_EQ(0, dbtrans::depth());
    EXPECT_TRUE(Lookup(QStringLiteral("Memo"), QStringLiteral("ID=1")).isNull());
}

TEST_F(SysPrintDtlTest, TheReportBoxOffersTheDefaultEntryAndTheIniNames)
{
    const QString ini = ReportIniPath();
    cIni file;
    file.setPro_IniPath(ini);
    const QString longName = QString(QStringLiteral("帳")).repeated(30);   // 60 bytes in CP932
    // The INI value carries a remark after the semicolon, which is dropped along with the space
    // before it.
    file.SetIni(QStringLiteral("ReportNames"), QStringLiteral("ReportName02"),
                Variant(longName + QStringLiteral(" ;remark")));
    open(0, false);
    ASSERT_EQ(3, ed.cmbReport->count());
    EXPECT_EQ(QStringLiteral("(標準プリンタ設定)"), ed.cmbReport->itemText(0));
    // The item data is the entry's number: 0 for the default entry, and the key's number for names
    // from the INI file.
    EXPECT_EQ(0, ed.cmbReport->itemData(0).toInt());
    EXPECT_EQ(QStringLiteral("画面印刷"), ed.cmbReport->itemText(1));
    EXPECT_EQ(1, ed.cmbReport->itemData(1).toInt());
    // The name is cut to 25 characters, which is 50 bytes in CP932 at two bytes for each
    // character.
    EXPECT_EQ(longName.left(25), ed.cmbReport->itemText(2));
    EXPECT_EQ(2, ed.cmbReport->itemData(2).toInt());
    EXPECT_EQ(QString(), ed.cmbReport->currentText());
    // The first free number is written back as an empty key.
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The editor writes the next unused key, ReportName03, with an empty value into the file.
    EXPECT_TRUE(f.readAll().contains("ReportName03=\"\""));
}

// Enter moves from box to box and on past the "..." buttons and the orientation buttons without
// pressing them, down to the line buttons, where Enter presses 追　加.
TEST_F(SysPrintDtlTest, EnterMovesDownTheWholeFormToTheLineButtons)
{
    for (const bool detail : {false, true}) {
        SCOPED_TRACE(detail ? "detail" : "new");
        // The new-mode round also loads row 1, so the field order is checked for the same data in
        // both modes.
        open(1, detail);
        std::vector<QWidget*> expected{ed.cmbReport, ed.cmbPrint, ed.butPrint,     ed.cmbPort,
                                       ed.butPort,   ed.cmbSize,  ed.optDirect[0], ed.cmbBin,
                                       ed.cmbMode,   ed.cmbKind,  ed.txtBikou,     ed.lbutEntry};
        if (detail)
            expected.erase(expected.begin());   // the report box of a stored row is read-only
        expected.front()->setFocus();
        // The button is rendered before the focus reaches it, so the focus frame can be detected
        // later as a change in the image.
        const QImage unfocused = Render(ed.butPrint);
        QCoreApplication::processEvents();
        // The starting control counts as the first control reached.
        std::vector<QWidget*> reached{ed.activeControl()};
        while (reached.size() < expected.size()) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCoreApplication::processEvents();   // the controller's Tab runs once the key is handled
            reached.push_back(ed.activeControl());
            if (reached.back() == ed.butPrint) {
                EXPECT_NE(unfocused, Render(ed.butPrint));   // reached by Enter: the focus frame shows
            }
        }
        auto names = [](const std::vector<QWidget*>& controls) {
            std::vector<std::string> out;
            for (QWidget* c : controls)
                out.push_back(c ? c->objectName().toStdString() + c->property("Index").toString().toStdString() : "-");
            return out;
        };
        EXPECT_EQ(names(expected), names(reached));
        EXPECT_EQ(0, printers->setupShown);   // "..." was passed, not pressed
        if (!detail) {
            // Pressing Enter on the add button of an unchanged new form saves nothing and resets
            // the form, which puts the focus back on the top control.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);   // 追　加 on an unchanged form
            EXPECT_EQ(ed.cmbReport, ed.activeControl());                    // resets it, the top control focused
        }
        ed.unload();
    }
}
