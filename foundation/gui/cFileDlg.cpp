/*
 * Shows open and save file dialogs driven by an OpenFileName record in the form of the Windows
 * common dialog. Filters are NUL-separated description and pattern pairs, the chosen name comes
 * back in a NUL-terminated buffer, and the filter index counts from 1. cFileDlg fills its record
 * ofn_, and RunDialog hands it to the runner set with SetFileDialogRunner or, without one, to a Qt
 * dialog built by CreateFileDialog. The result is then read back from the record. The runner is
 * shared by the whole program, while each cFileDlg owns its own record.
 */
#include "foundation/gui/cFileDlg.h"

#include "foundation/Globals.h"
#include "foundation/cFile.h"
#include "foundation/gui/NulBuffer.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

// Empty until SetFileDialogRunner sets one; while it is empty, the Qt dialog is used.
FileDialogRunner& fileDialogRunner()
{
    static FileDialogRunner runner;
    return runner;
}

struct FilterPair {
    QString description, pattern;
};

// "Text\0*.txt\0\0" splits into Text, *.txt and two empty items, giving one pair. The scan stops
// at the first fully empty pair, and a lone item at the end is ignored.
QList<FilterPair> FilterPairs(const QString& filter)
{
    const QStringList items = filter.split(QChar(0));
    QList<FilterPair> pairs;
    for (qsizetype i = 0; i + 1 < items.size(); i += 2) {
        if (items[i].isEmpty() && items[i + 1].isEmpty())
            break;   // the extra NULs that end the list
        pairs.append({items[i], items[i + 1]});
    }
    return pairs;
}

// Qt's form of one pair: Qt reads the patterns from the parentheses that end the text, so a
// description that ends with its own patterns ("テキスト(*.txt)") serves as it is.
QString QtNameFilter(const FilterPair& pair)
{
    // Patterns separated by ";" become space-separated: description Text with *.txt;*.csv gives
    // "Text (*.txt *.csv)".
    const QString patterns = QString(pair.pattern).replace(QLatin1Char(';'), QLatin1Char(' '));
    const QString tail = QLatin1Char('(') + patterns + QLatin1Char(')');
    return pair.description.endsWith(tail) ? pair.description : pair.description + QLatin1Char(' ') + tail;
}

// The extension a pattern names ("*.csv" gives csv); "" for a pattern with wildcards in it.
QString PatternExtension(const QString& pattern)
{
    // The pattern is taken to start with "*.". "*.*" leaves "*" and "*.txt;*.csv" contains ";", so
    // both give "".
    const QString ext = pattern.mid(2);
    return ext.contains(QLatin1Char('*')) || ext.contains(QLatin1Char('?')) || ext.contains(QLatin1Char(';'))
               ? QString()
               : ext;
}

bool RunQtFileDialog(OpenFileName& record, bool save)
{
    std::unique_ptr<QFileDialog> dialog = CreateFileDialog(record, save);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return false;
    const QString path = dialog->selectedFiles().constFirst();
    // The chosen path and its file name are stored with a NUL end, because readers of the record
    // cut at the first NUL.
    record.file = NulBuffer(path + QChar(0), record.maxFile);
    record.fileTitle = NulBuffer(QFileInfo(path).fileName() + QChar(0), record.maxFileTitle);
    // This is Qt's position in its filter list, made 1-based. The index stays as it was when the
    // selected filter is not in the list.
    const qsizetype picked = dialog->nameFilters().indexOf(dialog->selectedNameFilter());
    if (picked >= 0)
        record.filterIndex = int32_t(picked + 1);
    return true;
}

bool RunDialog(OpenFileName& record, bool save)
{
    return fileDialogRunner() ? fileDialogRunner()(record, save) : RunQtFileDialog(record, save);
}

}   // namespace

FileDialogRunner SetFileDialogRunner(FileDialogRunner runner)
{
    FileDialogRunner previous = fileDialogRunner();
    fileDialogRunner() = std::move(runner);
    return previous;
}

std::unique_ptr<QFileDialog> CreateFileDialog(const OpenFileName& record, bool save)
{
    auto dialog = std::make_unique<QFileDialog>(record.owner, record.title, record.initialDir);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Opening requires an existing file only with kOfnFileMustExist. Saving accepts any name, and
    // asks before overwriting only with kOfnOverwritePrompt.
    dialog->setFileMode(save || !(record.flags & kOfnFileMustExist) ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (save && !(record.flags & kOfnOverwritePrompt))
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
    const QList<FilterPair> pairs = FilterPairs(record.filter);
    QStringList nameFilters;
    for (const FilterPair& pair : pairs)
        nameFilters.append(QtNameFilter(pair));
    if (!nameFilters.isEmpty()) {
        dialog->setNameFilters(nameFilters);
        // The 1-based index is clamped to the filters present: 0 picks the first, and 9 with three
        // filters picks the third.
        dialog->selectNameFilter(
            nameFilters.value(std::clamp<int32_t>(record.filterIndex, 1, int32_t(nameFilters.size())) - 1));
    }
    // The default extension follows the picked filter, as the platform's save dialog does.
    const QString defExt = record.defExt;
    // The lambda holds copies of the pairs and names, because it runs from the dialog's signal
    // after this function has returned.
    auto suffixFor = [pairs, nameFilters, defExt](const QString& nameFilter) {
        const qsizetype i = nameFilters.indexOf(nameFilter);
        const QString ext = i >= 0 ? PatternExtension(pairs[i].pattern) : QString();
        return ext.isEmpty() ? defExt : ext;
    };
    if (!defExt.isEmpty()) {
        dialog->setDefaultSuffix(suffixFor(dialog->selectedNameFilter()));
        QFileDialog* d = dialog.get();
        // The dialog is the connection's context, so the connection ends with the dialog.
        QObject::connect(d, &QFileDialog::filterSelected, d,
                         [d, suffixFor](const QString& nameFilter) { d->setDefaultSuffix(suffixFor(nameFilter)); });
    }
    const QString name = UpToNul(record.file);
    if (!name.isEmpty())
        dialog->selectFile(name);
    return dialog;
}

cFileDlg::cFileDlg() { InitOpenFileName(); }

void cFileDlg::InitOpenFileName()
{
    ofn_ = OpenFileName();
    // Both buffers start at 256 characters.
    ofn_.file = NulBuffer(QString(), 256);
    ofn_.fileTitle = NulBuffer(QString(), 256);
}

QString cFileDlg::FileName() const { return UpToNul(ofn_.file); }

void cFileDlg::ClearFileName()
{
    // The buffers are rebuilt empty, at the sizes the record already holds.
    ofn_.file = NulBuffer(QString(), ofn_.maxFile);
    ofn_.fileTitle = NulBuffer(QString(), ofn_.maxFileTitle);
}

QString cFileDlg::OpenFileDialog(QWidget* owner, const QString& initialFolder, const QString& filter,
                                 const QString& title, int32_t options)
{
    ClearFileName();
    ofn_.owner = owner;
    ofn_.filter = filter;
    ofn_.initialDir = initialFolder;
    ofn_.title = title;
    ofn_.flags = options;
    // ofn_.filterIndex is kept from the previous run, so the filter picked last is selected again.
    return RunDialog(ofn_, false) ? UpToNul(ofn_.file) : QString();
}

QString cFileDlg::SaveFileDialog(QWidget* owner, const QString& initialFolder, const QString& filter,
                                 const QString& title, int32_t options, const QString& defaultName,
                                 const QString& defaultExt)
{
    ClearFileName();
    ofn_.owner = owner;
    ofn_.filter = filter;
    ofn_.filterIndex = 1;
    // These sizes come from the buffer cleared just above, before the file buffer is replaced by
    // the default name, so the order of these steps decides maxFile and the title buffer.
    ofn_.maxFile = int32_t(ofn_.file.size()) - 1;
    ofn_.fileTitle = ofn_.file;
    ofn_.maxFileTitle = ofn_.maxFile;
    ofn_.initialDir = initialFolder;
    ofn_.title = title;
    ofn_.flags = options;
    ofn_.defExt = defaultExt;
    ofn_.file = NulBuffer(defaultName, 256);
    if (!RunDialog(ofn_, true))
        return QString();
    const QString path = UpToNul(ofn_.file);
    // With filter "CSV(*.csv)\0*.csv\0", "/tmp/a" becomes "/tmp/a.csv", while "/tmp/a.CSV" is
    // returned unchanged because the comparison ignores case.
    const QString fe = GetFilterExt(ofn_.filter, ofn_.filterIndex);
    // A filter of wildcards ("*.*") adds nothing; a filter index past the pairs names the empty
    // extension, so a name with an extension gets "." added.
    const bool wildcards = !fe.isEmpty() && PatternExtension(QStringLiteral("*.") + fe).isEmpty();
    if (wildcards || GetFileExt(path).toLower() == fe.toLower())
        return path;
    return path + QLatin1Char('.') + fe;
}

QString cFileDlg::CreateFilters(const QStringList& list) const
{
    // An empty or odd-length list gives "" rather than a partial filter.
    if (list.isEmpty() || list.size() % 2 != 0)
        return QString();
    QString filter;
    for (qsizetype i = 0; i < list.size(); i += 2) {
        // A pair such as Text and txt gives "Text(*.txt)", NUL, "*.txt", NUL. No extra NUL closes
        // the list, and FilterPairs still reads it correctly.
        filter += list[i] + QStringLiteral("(*.") + list[i + 1] + QLatin1Char(')') + QChar(0) + QStringLiteral("*.") +
                  list[i + 1] + QChar(0);
    }
    return filter;
}

QString cFileDlg::GetFilterExt(const QString& filter, int32_t index) const
{
    const QStringList items = filter.split(QChar(0));
    // CreateFilters' output for one pair splits into three items. Index 1 reads "*.txt" and gives
    // txt; index 2 would need four items and gives "".
    if (index < 1 || qsizetype(index) * 2 > items.size())
        return QString();
    return items[qsizetype(index) * 2 - 1].mid(2);
}

// The text after the last "." anywhere in the path.
QString cFileDlg::GetFileExt(const QString& path) const
{
    QString folder, baseName, extension;
    // extension stays empty when SplitPath finds none, because SplitPath keeps the value passed
    // in.
    gFile().SplitPath(path, folder, baseName, extension);
    return extension;
}
