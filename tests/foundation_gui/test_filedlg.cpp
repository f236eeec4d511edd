// File open and save dialogs: the record's defaults, filter texts, the extension rule after a
// save, and Qt's dialog as the default runner builds it.
#include "foundation/gui/cFileDlg.h"
#include "platform/gui/GuiSetup.h"
#include "tests/support/FileDialogAnswer.h"
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The dialog record uses NUL characters as separators and padding, so the tests build them with
// this helper.
QString Nul(qsizetype n = 1) { return QString(n, QChar(0)); }

// The filter of the detail window's export: a text pair, a CSV pair, extra NULs at the end.
QString ExportFilter()
{
    return QStringLiteral("テキストファイル(*.txt)") + Nul() + QStringLiteral("*.txt") + Nul() +
           QStringLiteral("CSVファイル(*.csv)") + Nul() + QStringLiteral("*.csv") + Nul() + Nul(2);
}

TEST(FileDlgTest, RecordDefaultsAndFilters)
{
    cFileDlg dlg;
    // A new record has no owner and filter index 1. Both name buffers are 256 characters long, and
    // options are 0.
    EXPECT_EQ(nullptr, dlg.hWndOwner());
    EXPECT_EQ(1, dlg.FilterIndex());
    EXPECT_EQ(256, dlg.MaxFileLen());
    EXPECT_EQ(256, dlg.MaxFileTitleLen());
    EXPECT_EQ(QString(), dlg.FileName());
    // FileTitle is the raw buffer of 256 NULs, while FileName returns the name without its
    // padding.
    EXPECT_EQ(Nul(256), dlg.FileTitle());
    EXPECT_EQ(0, dlg.Options());
    EXPECT_EQ(QString(), dlg.Filter());

    // CreateFilters turns description and extension pairs into "description(*.ext)", NUL, "*.ext",
    // NUL for each pair.
    EXPECT_EQ(QStringLiteral("テキスト(*.txt)") + Nul() + QStringLiteral("*.txt") + Nul() +
                  QStringLiteral("CSV(*.csv)") + Nul() + QStringLiteral("*.csv") + Nul(),
              dlg.CreateFilters(
                  {QStringLiteral("テキスト"), QStringLiteral("txt"), QStringLiteral("CSV"), QStringLiteral("csv")}));
    EXPECT_EQ(QString(), dlg.CreateFilters({}));
    // An odd count of items gives an empty filter, as does an empty list.
    EXPECT_EQ(QString(), dlg.CreateFilters({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));

    // setFileName keeps only the text before the first NUL.
    dlg.setFileName(QStringLiteral("abc") + Nul(3));
    EXPECT_EQ(QStringLiteral("abc"), dlg.FileName());
    dlg.setFileName(QStringLiteral("whole"));
    EXPECT_EQ(QStringLiteral("whole"), dlg.FileName());
}

// After a save, the picked filter's extension is appended unless the name already ends in it,
// compared without regard to case. So "report.txt" saved as CSV becomes "report.txt.csv".
TEST(FileDlgTest, SaveAddsThePickedFiltersExtension)
{
    struct Case {
        int32_t pick;
        const char *entered, *expected;
    };
    const Case cases[] = {
        {2, "/d/report.txt", "/d/report.txt.csv"},
        {2, "/d/Report.CSV", "/d/Report.CSV"},
        {1, "/d/data.txt", "/d/data.txt"},               // the dialog added the default extension
        {1, "/old.files/data", "/old.files/data.txt"},   // the folder's "." is no extension
        {1, "/d/noext", "/d/noext.txt"},
        {3, "/d/any.bin", "/d/any.bin"},   // "*.*" names no extension to add
        {9, "/d/x.dat", "/d/x.dat."},      // no such filter: the empty extension
        {9, "/d/plain", "/d/plain"},
    };
    const QString filter =
        ExportFilter().chopped(2) + QStringLiteral("すべて(*.*)") + Nul() + QStringLiteral("*.*") + Nul();
    for (const Case& c : cases) {
        // The FileDialogAnswer object gives the dialog's answer, the entered name and the picked
        // filter, so no window appears.
        FileDialogAnswer fake;
        fake.name = QString::fromUtf8(c.entered);
        fake.filter = c.pick;
        cFileDlg dlg;
        EXPECT_EQ(QString::fromUtf8(c.expected),
                  dlg.SaveFileDialog(nullptr, QStringLiteral("/d"), filter, QStringLiteral("ファイルを保存"), 6,
                                     QStringLiteral("report"), QStringLiteral("txt")))
            << c.entered;
        // The filter picked in the dialog is stored back into the record.
        EXPECT_EQ(c.pick, dlg.FilterIndex());
    }
}

TEST(FileDlgTest, SaveSetsUpTheRecordAndCancelKeepsTheName)
{
    FileDialogAnswer fake;
    cFileDlg dlg;
    QWidget owner;
    // With no name in the answer the dialog counts as cancelled and returns an empty text.
    EXPECT_EQ(QString(), dlg.SaveFileDialog(&owner, QStringLiteral("/home/u"), ExportFilter(),
                                            QStringLiteral("ファイルを保存"), kOfnOverwritePrompt | kOfnHideReadOnly,
                                            QStringLiteral("パターン1"), QStringLiteral("txt")));
    ASSERT_EQ(1, fake.count);
    EXPECT_TRUE(fake.saveDialog);
    EXPECT_EQ(&owner, fake.shown.owner);
    EXPECT_EQ(ExportFilter(), fake.shown.filter);
    EXPECT_EQ(1, fake.shown.filterIndex);
    // The default name is padded with NULs to the full 256-character buffer, 5 characters plus 251
    // NULs.
    EXPECT_EQ(QStringLiteral("パターン1") + Nul(256 - 5), fake.shown.file);
    // One less than the buffer's 256 is passed as the maximum length.
    EXPECT_EQ(255, fake.shown.maxFile);
    EXPECT_EQ(255, fake.shown.maxFileTitle);
    EXPECT_EQ(QStringLiteral("/home/u"), fake.shown.initialDir);
    EXPECT_EQ(QStringLiteral("ファイルを保存"), fake.shown.title);
    // The two flags passed in come to 6 in the record.
    EXPECT_EQ(6, fake.shown.flags);
    EXPECT_EQ(QStringLiteral("txt"), fake.shown.defExt);
    EXPECT_EQ(QStringLiteral("パターン1"), dlg.FileName());   // the cancelled buffer keeps the name

    // A second dialog on the same instance works with buffers one character shorter.
    dlg.SaveFileDialog(nullptr, QString(), ExportFilter(), QString(), 6, QStringLiteral("a"), QStringLiteral("txt"));
    // Shown as found: the second dialog on the same instance gives 254, one less than the first.
    EXPECT_EQ(254, fake.shown.maxFile);
}

TEST(FileDlgTest, OpenReturnsThePathOrNothing)
{
    FileDialogAnswer fake;
    cFileDlg dlg;
    dlg.setFilterIndex(2);
    // A cancelled open returns an empty text and keeps the filter index set beforehand.
    EXPECT_EQ(QString(), dlg.OpenFileDialog(nullptr, QStringLiteral("/d"), ExportFilter(), QStringLiteral("開く"), 0));
    EXPECT_FALSE(fake.saveDialog);
    EXPECT_EQ(2, fake.shown.filterIndex);   // kept as it was
    // With no name given, the file buffer is all NULs.
    EXPECT_EQ(Nul(256), fake.shown.file);
    EXPECT_EQ(QString(), dlg.FileName());

    fake.name = QStringLiteral("/d/input.csv");
    fake.filter = 2;
    EXPECT_EQ(QStringLiteral("/d/input.csv"),
              dlg.OpenFileDialog(nullptr, QStringLiteral("/d"), ExportFilter(), QString(), 0));
}

TEST(FileDlgTest, QtDialogFollowsTheRecord)
{
    // This is called before any widget is created.
    SetupGuiPlatform();
    QTemporaryDir dir;
    OpenFileName record;
    record.filter = ExportFilter();
    record.filterIndex = 2;
    record.file = QStringLiteral("パターン1") + Nul(250);
    record.initialDir = dir.path();
    record.title = QStringLiteral("ファイルを保存");
    record.flags = kOfnOverwritePrompt | kOfnHideReadOnly;
    record.defExt = QStringLiteral("txt");
    // The second argument, true, builds the dialog as a save dialog.
    std::unique_ptr<QFileDialog> dialog = CreateFileDialog(record, true);

    EXPECT_EQ(QFileDialog::AcceptSave, dialog->acceptMode());
    EXPECT_EQ(QStringLiteral("ファイルを保存"), dialog->windowTitle());
    EXPECT_EQ(QDir(dir.path()).absolutePath(), dialog->directory().absolutePath());
    // The four NUL-separated parts make two name filters. The trailing NULs make no third one.
    ASSERT_EQ(2, dialog->nameFilters().size());
    // Filter index 2 is 1-based, so it selects nameFilters()[1].
    EXPECT_EQ(dialog->nameFilters()[1], dialog->selectedNameFilter());
    EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    // The default suffix is taken from the selected filter's pattern, not from defExt.
    EXPECT_EQ(QStringLiteral("csv"), dialog->defaultSuffix());   // the picked filter's extension
    // Emitting the signal acts as a user picking the first filter, and the suffix follows the
    // pick.
    emit dialog->filterSelected(dialog->nameFilters()[0]);
    EXPECT_EQ(QStringLiteral("txt"), dialog->defaultSuffix());

    dialog->resize(640, 420);
    dialog->show();
    // Pending events are handled first, so the shown dialog fills its child widgets before they
    // are read.
    QCoreApplication::processEvents();
    // The line edit is found by the object name used in Qt's widget-based dialog. The ASSERT stops
    // the test if no such child exists.
    const QLineEdit* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(nullptr, name);
    // The name appears without the NUL padding of the record's buffer.
    EXPECT_EQ(QStringLiteral("パターン1"), name->text());
    const QComboBox* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(nullptr, types);
    EXPECT_EQ(QStringLiteral("テキストファイル(*.txt)"), types->itemText(0));   // the description as it is
    SaveScreenshot(dialog.get(), QStringLiteral("foundation_file_save_dialog"));

    record.flags = 0;
    // Without the overwrite flag the dialog does not confirm overwriting.
    EXPECT_TRUE(CreateFileDialog(record, true)->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(QFileDialog::AnyFile, CreateFileDialog(record, false)->fileMode());
    record.flags = kOfnFileMustExist;
    // The must-exist flag turns an open dialog from any file into existing files only.
    EXPECT_EQ(QFileDialog::ExistingFile, CreateFileDialog(record, false)->fileMode());
}

TEST(FileDlgTest, QtDialogWritesTheAnswerIntoTheRecord)
{
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("出力.csv"));
    // The timer fires once the modal dialog's event loop is running. An ASSERT failing inside the
    // lambda only leaves the lambda.
    QTimer::singleShot(0, [chosen] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, dialog);
        // value(1) gives an empty filter instead of failing if the list is shorter.
        dialog->selectNameFilter(dialog->nameFilters().value(1));
        dialog->selectFile(chosen);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    QTimer guard;   // never left waiting
    guard.setSingleShot(true);
    // If the dialog is still open after 10 seconds, the guard closes whatever modal widget is
    // active, so SaveFileDialog returns.
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    guard.start(10000);
    cFileDlg dlg;
    EXPECT_EQ(chosen, dlg.SaveFileDialog(nullptr, dir.path(), ExportFilter(), QStringLiteral("ファイルを保存"), 6,
                                         QStringLiteral("出力"), QStringLiteral("txt")));
    // The second filter picked in the dialog is written back as index 2.
    EXPECT_EQ(2, dlg.FilterIndex());
    // The title buffer starts with the chosen file's name, ended by a NUL, and the rest of the
    // buffer follows.
    EXPECT_TRUE(dlg.FileTitle().startsWith(QStringLiteral("出力.csv") + Nul()));
}

}   // namespace
