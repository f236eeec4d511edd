// The print front end: which row of M_Printer a report prints with, the dialog its print mode
// gives, printing, previewing and cancelling, and its failures.
#include "printing/cPrinter.h"
#include "printing/fDlgPrint.h"
#include "tests/printing/PrintingTestSupport.h"

#include <QFileInfo>
#include <QLabel>

namespace {

// One detail section holding a 40 by 20 blue image stretched to fill it, so a printed page has
// content and the output file is not empty.
class PictureReport : public ActiveReport {
public:
    PictureReport() : ActiveReport(QStringLiteral("PictureReport")) {}

protected:
    void design() override
    {
        ReportImage& image = addSection(QStringLiteral("Detail"), ddDetail).add<ReportImage>(QStringLiteral("Image1"));
        // The section is found again by name to set its height, which matches the image height of
        // 2000.
        section(QStringLiteral("Detail")).height = 2000;
        image.width = 4000;
        image.height = 2000;
        image.sizeMode = ddSMStretch;
        image.picture = QImage(40, 20, QImage::Format_RGB32);
        image.picture.fill(Qt::blue);
    }
};

struct Outcome {
    int32_t result = 0;
    // The captions are listed in dialog order, which the tests compare as a whole list.
    QStringList buttons;   // the dialog's captions
    QString prompt, title;
};

class CPrinterTest : public PrintingTest {
protected:
    PictureReport report;

    // Prints under a report name; the dialog is answered by clicking the button of that
    // caption (an empty caption: the dialog's close box).
    Outcome print(const QString& answer, int32_t orientation = 2, bool usePrintTable = true, bool noDialog = false)
    {
        Outcome out;
        ModalScript modal;
        // Captions, prompt and title are read before any click, because clicking a button closes
        // the dialog.
        modal.on(QStringLiteral("fDlgPrint"), [&](Form& f) {
            auto& d = static_cast<fDlgPrint&>(f);
            for (int i = 0; i < d.buttonCount(); ++i)
                out.buttons << d.cmdButton[size_t(i)]->caption();
            out.prompt = d.lblPrompt->text();
            out.title = d.loadedWindow()->windowTitle();
            for (int i = 0; i < d.buttonCount(); ++i)
                if (d.cmdButton[size_t(i)]->caption() == answer) {
                    Click(d.cmdButton[size_t(i)]);
                    return;
                }
            // No button matched the answer, as happens for an empty caption, so the window is
            // closed as the close box would close it.
            d.loadedWindow()->close();
        });
        cPrinter p;
        p.setReportName(QStringLiteral("画面印刷"));
        p.setActiveReport(&report);
        // The default of 2 lets the tests show when a stored orientation overrides the caller's.
        p.PrintOrientation = orientation;
        p.setKind(1);
        p.setDatabase(gDao().CurrentDB());
        p.setUsePrintTable(usePrintTable);
        out.result = p.PrintDialog(noDialog);
        // This check runs after every print, including cancelled and failed ones.
        EXPECT_FALSE(report.isLoaded());   // unloaded in every case
        return out;
    }
    // Only the default row is changed. It is given both a 9x printer and a different NT name, so a
    // job shows which pair was read.
    void setDefaultRow(const QString& printer, int size, int bin, int direct, int mode)
    {
        Sql(QStringLiteral(
                "UPDATE M_Printer SET PrinterName9x='%1', PrinterPort9x='USB001', PaperSize=%2, PaperBin=%3, "
                "PaperDirect=%4, PrintMode=%5, PrinterNameNT='NT only' WHERE ReportName='(標準プリンタ設定)'")
                .arg(printer)
                .arg(size)
                .arg(bin)
                .arg(direct)
                .arg(mode));
    }
    // A row with ID 2 under the report's own name, carrying Label Printer, size 8 and bin 14.
    void addOwnRow(int direct, int mode)
    {
        Sql(QStringLiteral(
                "INSERT INTO M_Printer (ID, Kind, ReportName, PrinterName9x, PaperSize, PaperDirect, PaperBin, "
                "PrintMode) VALUES (2, 1, '画面印刷', 'Label Printer', 8, %1, 14, %2)")
                .arg(direct)
                .arg(mode));
    }
    const PrintSettings& lastJob() const { return printers->printersMade.back(); }
};

// The print caption has an ideographic space (U+3000) between its two characters, and the captions
// must match it exactly.
const QString kPreview = QStringLiteral("プレビュー"), kPrint = QStringLiteral("印\u3000刷"),
              kCancel = QStringLiteral("キャンセル");

}   // namespace

TEST_F(CPrinterTest, AReportsOwnRowKeepsItsOrientationAndNamesTheJob)
{
    addOwnRow(1, 1);
    const Outcome out = print(kPrint);
    // Print returns 2. Print mode 1 gives only the Print and Cancel buttons.
    EXPECT_EQ(2, out.result);
    EXPECT_EQ((QStringList{kPrint, kCancel}), out.buttons);
    EXPECT_EQ(QStringLiteral("「画面印刷」を印刷します。"), out.prompt);
    EXPECT_EQ(QStringLiteral("画面印刷 印刷確認"), out.title);
    ASSERT_EQ(1u, printers->printersMade.size());
    EXPECT_EQ(QStringLiteral("Label Printer"), lastJob().deviceName);
    EXPECT_EQ(8, lastJob().paperSize);
    EXPECT_EQ(14, lastJob().paperBin);
    // The report's own row has orientation 1, and the job uses it even though the caller passed 2.
    EXPECT_EQ(1, lastJob().orientation);   // the row's own, not the caller's landscape
    EXPECT_EQ(QStringLiteral("画面印刷"), lastJob().documentName);
    EXPECT_GT(QFileInfo(printers->files.back()).size(), 0);
}

TEST_F(CPrinterTest, TheDefaultRowTakesTheCallersOrientationWhenItGivesOne)
{
    setDefaultRow(QStringLiteral("Label Printer"), 11, 4, 1, 0);
    // A caller orientation of 2 is used as given. With -1 the job falls back to the row's
    // PaperDirect of 1.
    for (const auto& [orientation, expected] : {std::pair{2, 2}, std::pair{-1, 1}}) {
        EXPECT_EQ(2, print(kPrint, orientation).result);
        EXPECT_EQ(QStringLiteral("Label Printer"), lastJob().deviceName);   // the 9x pair
        EXPECT_EQ(QStringLiteral("USB001"), lastJob().port);
        EXPECT_EQ(11, lastJob().paperSize);
        EXPECT_EQ(4, lastJob().paperBin);
        EXPECT_EQ(expected, lastJob().orientation) << orientation;
    }
}

TEST_F(CPrinterTest, WithoutAnyRowItBeepsWarnsAndPrintsOnTheDefaultPrinter)
{
    Sql(QStringLiteral("DELETE FROM M_Printer"));
    int beeps = 0;
    // The previous beep handler is saved and put back straight after printing, so later tests get
    // the normal beep.
    auto previous = cBase::SetBeepHandler([&] { ++beeps; });
    ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("印刷確認"), vbOK);
    const Outcome out = print(kPrint);
    cBase::SetBeepHandler(previous);
    EXPECT_EQ(1, beeps);
    ASSERT_EQ(1u, boxes.shown().size());
    EXPECT_EQ(QStringLiteral("画面印刷のプリンタ設定データが見つかりません。\r\n標準のプリンタを使用します。"),
              boxes.shown()[0].text);
    EXPECT_EQ(vbCritical, boxes.shown()[0].style);
    // With no row to read a mode from, all three buttons are offered.
    EXPECT_EQ((QStringList{kPreview, kPrint, kCancel}), out.buttons);
    EXPECT_EQ(QStringLiteral("Office Laser"), lastJob().deviceName);
    // The caller's 2 was not applied, so the job keeps the device's own orientation of 1.
    EXPECT_EQ(1, lastJob().orientation);   // nothing was pushed: the printer's own
}

TEST_F(CPrinterTest, ThePrintModeChoosesTheButtons)
{
    // Mode 1 gives Print only and mode 2 Preview only. Modes 0, 3, 4 and 9 all give three buttons.
    const std::pair<int, QStringList> cases[] = {
        {1, {kPrint, kCancel}},           {2, {kPreview, kCancel}},         {0, {kPreview, kPrint, kCancel}},
        {3, {kPreview, kPrint, kCancel}}, {4, {kPreview, kPrint, kCancel}}, {9, {kPreview, kPrint, kCancel}},
    };
    for (const auto& [mode, buttons] : cases) {
        setDefaultRow(QStringLiteral("Office Laser"), 9, 7, 2, mode);
        // Each round answers Cancel, so no printer is ever made (checked after the loop).
        EXPECT_EQ(buttons, print(kCancel).buttons) << mode;
    }
    EXPECT_TRUE(printers->printersMade.empty());
}

TEST_F(CPrinterTest, CancelEscAndTheCloseBoxPrintNothing)
{
    // Cancel, the close box and Esc all return 1.
    EXPECT_EQ(1, print(kCancel).result);
    EXPECT_EQ(1, print(QString()).result);
    // Esc needs its own modal handler, so the printer is set up here directly instead of through
    // print().
    ModalScript modal;
    modal.on(QStringLiteral("fDlgPrint"),
             [](Form& f) { QTest::keyClick(f.loadedWindow()->focusWidget(), Qt::Key_Escape); });
    cPrinter p;
    p.setReportName(QStringLiteral("画面印刷"));
    p.setActiveReport(&report);
    p.setDatabase(gDao().CurrentDB());
    bool noDialog = false;
    EXPECT_EQ(1, p.PrintDialog(noDialog));
    EXPECT_TRUE(printers->printersMade.empty());
    EXPECT_FALSE(report.isLoaded());
}

TEST_F(CPrinterTest, NoDialogPrintsAtOnceAndNoTableLeavesThePrinterAlone)
{
    setDefaultRow(QStringLiteral("Label Printer"), 11, 4, 1, 1);
    ModalScript none;   // any dialog fails the test
    {
        bool noDialog = true;
        cPrinter p;
        p.setReportName(QStringLiteral("画面印刷"));
        p.setActiveReport(&report);
        p.setDatabase(gDao().CurrentDB());
        EXPECT_EQ(2, p.PrintDialog(noDialog));
        // The flag is still true after the call, and no dialog was shown.
        EXPECT_TRUE(noDialog);
        EXPECT_EQ(QStringLiteral("Label Printer"), lastJob().deviceName);
    }
    // No table: no query (no database given), the report's printer as it is, three buttons.
    EXPECT_EQ(0, none.shown(QStringLiteral("fDlgPrint")));
    // The button count is stored in result here, since nothing else of the outcome is needed.
    const Outcome out = [&] {
        Outcome o;
        ModalScript modal;
        modal.on(QStringLiteral("fDlgPrint"), [&](Form& f) {
            auto& d = static_cast<fDlgPrint&>(f);
            o.result = d.buttonCount();
            // The second of three buttons is Print, so PrintDialog returns 2.
            Click(d.cmdButton[1]);
        });
        cPrinter p;
        p.setReportName(QStringLiteral("画面印刷"));
        p.setActiveReport(&report);
        p.setUsePrintTable(false);
        bool noDialog = false;
        EXPECT_EQ(2, p.PrintDialog(noDialog));
        return o;
    }();
    EXPECT_EQ(3, out.result);
    EXPECT_EQ(QStringLiteral("Office Laser"), lastJob().deviceName);
    // Office Laser and size 9 are the report printer's own values. None of the default row's Label
    // Printer settings reached it.
    EXPECT_EQ(9, lastJob().paperSize);
}

TEST_F(CPrinterTest, PreviewShowsTheReportModallyUnderItsCaption)
{
    QString title;
    int pages = 0;
    ScopedPreviewDriver preview([&](ActiveReport& r, QDialog& dialog) {
        title = dialog.windowTitle();
        pages = r.pageCount();
        SaveScreenshot(&dialog, QStringLiteral("cPrinter_preview"));
        dialog.close();
    });
    // Preview returns 4, and the preview dialog carries the report name as its title.
    EXPECT_EQ(4, print(kPreview).result);
    EXPECT_EQ(QStringLiteral("画面印刷"), title);
    EXPECT_EQ(1, pages);
    ASSERT_EQ(1u, printers->printersMade.size());              // the preview's page layout
    // A printer is still made to lay out the preview's pages, but its output file never exists.
    EXPECT_FALSE(QFileInfo::exists(printers->files.back()));   // nothing was printed
}

TEST_F(CPrinterTest, AnErrorIsShownUnderPrintDialogAndTheReportIsUnloadedAllTheSame)
{
    // With the table dropped the row query fails. The error appears under the title PrintDialog
    // and names the table, and print() still checks that the report was unloaded.
    Sql(QStringLiteral("DROP TABLE M_Printer"));
    ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("PrintDialog"), vbOK, QStringLiteral("M_Printer"));
    ModalScript none;
    EXPECT_EQ(1, print(kPrint).result);
    EXPECT_EQ(vbCritical, boxes.shown()[0].style);
}

TEST_F(CPrinterTest, WithNoPrinterInstalledThePreviewOpensAndPrintingSaysWhy)
{
    printers->devices.clear();
    printers->defaultName.clear();
    int previews = 0;
    ScopedPreviewDriver preview([&](ActiveReport&, QDialog&) { ++previews; });
    // The preview needs no installed printer and still returns 4.
    EXPECT_EQ(4, print(kPreview).result);
    EXPECT_EQ(1, previews);
    {
        ScriptedMsgBox boxes;
        // Printing reports the missing printer under the report name and still returns 2, but no
        // job file is written.
        boxes.expect(QStringLiteral("画面印刷"), vbOK, QStringLiteral("使用できるプリンタがありません。"));
        EXPECT_EQ(2, print(kPrint).result);
    }
    EXPECT_TRUE(printers->files.empty());   // no job was made
}
