/*
 * File and path helpers for a cFile class on Linux: joining and splitting paths through
 * gBase().CvtStr, existence tests built on open and fstat, copies written under a temporary name
 * and renamed over the target, deletion with an optional move to the trash, unique temp files, and
 * starting programs or finding the program a file opens with. Starting programs and finding
 * associations go through two replaceable function objects kept in function-local statics.
 * SetProgramStarter and SetAssociationFinder swap them, and an empty one falls back to
 * QProcess::startDetached or an xdg-mime query. DriveName, PathName, FileName, FileBaseName and
 * ExtName all derive from SplitPathEx, so its splitting rules decide theirs.
 */
#include "foundation/cFile.h"

#include "foundation/Globals.h"
#include "foundation/cBase.h"
#include "platform/core/AnsiText.h"
#include "platform/core/MsgBox.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Both parts pass through CvtStr first, and an empty part yields the other unchanged. A '/' is
// added only when the folder lacks one, so "a/" with "b" and "a" with "b" both give "a/b".
QString cFile::MakeFullPath(const QString& folder, const QString& file) const
{
    const QString a = gBase().CvtStr(folder);
    const QString b = gBase().CvtStr(file);
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a.endsWith(QLatin1Char('/')) ? a + b : a + QLatin1Char('/') + b;
}

namespace {

// An empty (default-constructed) starter means none is set; the static is built on first use.
ProgramStarter& programStarter()
{
    static ProgramStarter starter;
    return starter;
}

AssociationFinder& associationFinder()
{
    static AssociationFinder finder;
    return finder;
}

// A set starter's result is returned and nothing is launched here; otherwise the program starts
// detached with folder as its working folder.
bool StartProgram(const QString& program, const QStringList& arguments, const QString& folder)
{
    if (programStarter())
        return programStarter()(program, arguments, folder);
    return QProcess::startDetached(program, arguments, folder);
}

// The executable named by the Exec line of a desktop entry.
QString DesktopEntryProgram(const QString& desktopFile)
{
    QFile f(desktopFile);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    // The flag is reset at every '[' header, so only an Exec line inside the [Desktop Entry]
    // section counts, not one from any other section.
    bool inEntry = false;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.startsWith(QLatin1String("Exec="))) {
            // Only the first word after splitCommand's quote handling is the program, and any
            // arguments or field codes after it are dropped. A relative name is looked up on PATH
            // and gives empty when not found.
            const QString program = QProcess::splitCommand(line.mid(5)).value(0);
            if (program.isEmpty())
                return QString();
            return QFileInfo(program).isAbsolute() ? program : QStandardPaths::findExecutable(program);
        }
    }
    return QString();
}

QString DefaultAssociation(const QString& file)
{
    const QString mime = QMimeDatabase().mimeTypeForFile(file).name();
    QProcess query;
    // Waits at most five seconds; a timeout or a nonzero exit yields empty.
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mime});
    if (!query.waitForFinished(5000) || query.exitCode() != 0)
        return QString();
    // The reply may name several desktop ids separated by ';', and only the first is used.
    const QString id = QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed().section(QLatin1Char(';'), 0, 0);
    if (id.isEmpty())
        return QString();
    const QString entry = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id);
    return entry.isEmpty() ? QString() : DesktopEntryProgram(entry);
}

// Copies one file over any existing target: into a temporary name beside the target first,
// then renamed over it, so a failed copy leaves the target as it was.
bool CopyOneFile(const QString& source, const QString& target)
{
    // The temporary name is the target plus ".~cp" and eight hex digits, for example
    // "x.dat.~cp0a1b2c3d". QFile::copy refuses an existing destination, so a name clash fails the
    // copy.
    const QString temp =
        target + QStringLiteral(".~cp%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    if (!QFile::copy(source, temp))
        return false;
    // rename replaces the target in one step; when it fails, the temporary copy is removed and the
    // target is untouched.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(temp);
        return false;
    }
    return true;
}

bool CopyTree(const QString& source, const QString& target)
{
    const QFileInfo src(source);
    // A symlink, even one to a folder, is not descended into and is handed to CopyOneFile.
    if (!src.isDir() || src.isSymLink())
        return CopyOneFile(source, target);
    if (!QDir().mkpath(target))
        return false;
    const QDir dir(source);
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // Hidden and system entries are copied too. The first failure stops the walk, and whatever was
    // already copied stays.
    for (const QString& name : entries) {
        if (!CopyTree(dir.filePath(name), QDir(target).filePath(name)))
            return false;
    }
    return true;
}

}   // namespace

ProgramStarter SetProgramStarter(ProgramStarter starter)
{
    // The previous hook is returned so the caller can put it back.
    ProgramStarter previous = programStarter();
    programStarter() = std::move(starter);
    return previous;
}

AssociationFinder SetAssociationFinder(AssociationFinder finder)
{
    AssociationFinder previous = associationFinder();
    associationFinder() = std::move(finder);
    return previous;
}

bool cFile::IsFileExists(const QString& path) const
{
    if (path.isEmpty())
        return false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    // Any other open failure, such as a missing file, gives false.
    if (fd < 0)
        return errno == EACCES;   // refused for lack of permission: it exists
    struct stat st {};
    const bool isFolder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    ::close(fd);
    return !isFolder;   // a folder does not open as a file
}

bool cFile::IsFolder(const QString& path) const { return !path.isEmpty() && QFileInfo(path).isDir(); }

// Returns 0 on success and 1 on any failure. A destination that is a folder receives the source
// under its own name.
int32_t cFile::CopyFiles(QObject*, const QString& source, const QString& destination) const
{
    const QFileInfo src(source);
    if (source.isEmpty() || destination.isEmpty() || !src.exists())
        return 1;
    const QString target = IsFolder(destination) ? QDir(destination).filePath(src.fileName()) : destination;
    const QString from = src.absoluteFilePath(), to = QFileInfo(target).absoluteFilePath();
    // Refuses copying onto itself or into its own subtree: "/a/b" to "/a/b/c/b" starts with
    // "/a/b/" and gives 1.
    if (from == to || to.startsWith(from + QLatin1Char('/')))
        return 1;
    if (!QDir().mkpath(QFileInfo(to).absolutePath()))
        return 1;
    return CopyTree(from, to) ? 0 : 1;
}

bool cFile::WilCopyFile(const QString& source, const QString& destination) const
{
    // IsFileExists rejects folders, so only files are copied here. An existing target is deleted
    // before CopyFiles runs.
    if (!IsFileExists(source))
        return false;
    const QString target = IsFolder(destination) ? MakeFullPath(destination, FileName(source)) : destination;
    if (!IsFolder(FolderName(target)))
        MakeDir(FolderName(target));
    if (IsFileExists(target) && !WilDeleteFile(target))
        return false;
    return CopyFiles(nullptr, source, target) == 0;
}

int32_t cFile::DeleteFiles(QObject*, const QString& files, bool, bool allowUndo) const
{
    const QFileInfo fi(files);
    // A dangling symlink still counts as present and can be removed.
    if (files.isEmpty() || (!fi.exists() && !fi.isSymLink()))
        return 1;
    if (allowUndo)
        return QFile::moveToTrash(files) ? 0 : 1;
    // A real folder is removed with its contents, while a link to a folder is removed as a link.
    if (fi.isDir() && !fi.isSymLink())
        return QDir(files).removeRecursively() ? 0 : 1;
    return QFile::remove(files) ? 0 : 1;
}

bool cFile::WilDeleteFile(const QString& path) const { return IsFileExists(path) && QFile::remove(path); }

int32_t cFile::FileSize(const QString& path) const
{
    if (!IsFileExists(path))
        return 0;
    // Missing files and folders give 0, and sizes above INT32_MAX are clamped to it.
    return int32_t(std::min<qint64>(QFileInfo(path).size(), INT32_MAX));
}

bool cFile::SplitPath(const QString& path, QString& folder, QString& baseName, QString& extension) const
{
    QString s = path;
    // The extension is set only when a dot exists. Without any '/' the result is false and folder
    // and baseName are left as they were. For example, "/x/y.txt" gives "/x", "y" and "txt".
    const qsizetype dot = s.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        extension = s.mid(dot + 1);
        s.truncate(dot);
    }
    const qsizetype slash = s.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return false;
    baseName = s.mid(slash + 1);
    folder = s.left(slash);
    return true;
}

void cFile::SplitPathEx(const QString& path, QString& drive, QString& folder, QString& baseName,
                        QString& extension) const
{
    const cBase& base = gBase();
    QString rest = base.CvtStr(path);
    drive.clear();   // Linux paths have no drive or share part
    folder.clear();
    baseName.clear();
    extension.clear();
    // Outputs are cleared first, then the path splits at its last '/' and the remaining name at
    // its last '.'. For example, "/d/f.tar.gz" gives folder "/d", base "f.tar" and extension "gz".
    const qsizetype slash = rest.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0) {
        folder = rest.left(slash);
        rest = rest.mid(slash + 1);
    }
    const qsizetype dot = rest.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        baseName = rest.left(dot);
        extension = rest.mid(dot + 1);
    } else {
        baseName = rest;
    }
    folder = base.CvtStr(folder);
    baseName = base.CvtStr(baseName);
    extension = base.CvtStr(extension);
}

namespace {

struct PathParts {
    QString drive, folder, base, ext;
};

PathParts SplitParts(const cFile& file, const QString& path)
{
    PathParts p;
    file.SplitPathEx(path, p.drive, p.folder, p.base, p.ext);
    return p;
}

}   // namespace

QString cFile::DriveName(const QString& path) const { return SplitParts(*this, path).drive; }

QString cFile::PathName(const QString& path) const { return SplitParts(*this, path).folder; }

QString cFile::FileName(const QString& path) const
{
    const PathParts p = SplitParts(*this, path);
    // The dot is put back only when there is an extension, so "/d/name." comes back as "name".
    return p.ext.isEmpty() ? p.base : p.base + QLatin1Char('.') + p.ext;
}

QString cFile::FileBaseName(const QString& path) const { return SplitParts(*this, path).base; }

QString cFile::ExtName(const QString& path) const { return SplitParts(*this, path).ext; }

// WindowsDir and SystemDir always return empty here.
QString cFile::WindowsDir() const { return QString(); }

QString cFile::SystemDir() const { return QString(); }

QString cFile::TempDir() const
{
    QString dir = QDir::tempPath();
    // Trailing slashes are dropped, but a bare "/" is kept.
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir;
}

QString cFile::GetTempFile(const QString& folder, const QString& prefix) const
{
    if (!IsFolder(folder))
        return QString();
    const QDir dir(folder);
    // Names are three prefix characters, four uppercase hex digits and ".tmp", for example prefix
    // "abcd" with 0x1f giving "abc001F.tmp".
    const QString pre = prefix.left(3);
    uint32_t unique = QRandomGenerator::global()->bounded(1u, 0x10000u);
    // Starts at a random value from 1 to 0xFFFF and steps by one, wrapping 0xFFFF to 1, for at
    // most 0xFFFF tries. NewOnly creates the file, so it already exists, empty, when its path is
    // returned.
    for (int tries = 0; tries < 0xFFFF; ++tries, unique = unique % 0xFFFF + 1) {
        const QString path = dir.filePath(pre + QStringLiteral("%1").arg(unique, 4, 16, QLatin1Char('0')).toUpper() +
                                          QStringLiteral(".tmp"));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path;
        if (!QFileInfo::exists(path))
            return QString();   // the folder refuses new files
    }
    return QString();
}

bool cFile::MakeDir(const QString& path) const
{
    if (path.isEmpty())
        return false;
    // The result comes from IsFolder afterwards, so a folder that already existed gives true.
    QDir().mkpath(path);
    return IsFolder(path);
}

QString cFile::GetExePath(const QString& file) const
{
    static const struct {
        int code;
        const char* text;
    } kMessages[] = {
        {0, "システムメモリが不足しています。"},    {2, "ファイルが見つかりません。"},
        {3, "ファイルのパスが無効です。"},          {8, "メモリが不足しています。"},
        {31, "関連付けされていないファイルです。"},
    };
    const QFileInfo fi(file);
    int code = 0;
    // Code 2 means the parent folder exists and 3 means it does not. Code 31 below means no
    // program is associated with the file.
    if (file.isEmpty() || !fi.exists()) {
        code = QFileInfo(fi.absolutePath()).isDir() ? 2 : 3;
    } else if (fi.isFile() && fi.isExecutable()) {
        return fi.absoluteFilePath();
    } else {
        // A set finder replaces the xdg-mime lookup entirely.
        const QString program = associationFinder() ? associationFinder()(fi.absoluteFilePath())
                                                    : DefaultAssociation(fi.absoluteFilePath());
        if (!program.isEmpty())
            return program;
        code = 31;
    }
    // Generic text, replaced by the table's message when the code is listed. A failure shows a
    // message box and returns empty.
    QString text = QString::number(code) + QStringLiteral(":エラー ファイルのパスを確認してください。 ");
    for (const auto& m : kMessages) {
        if (m.code == code)
            text = QString::fromUtf8(m.text);
    }
    MsgBox(text, vbCritical, QStringLiteral("GetExePath"));
    return QString();
}

bool cFile::AppendFile(const QString& path, const QString& text) const
{
    const QString folder = FolderName(path);
    if (!IsFolderExist(folder))
        MakeDir(folder);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // Text goes through ToAnsi with CRLF appended. Success needs every byte written and no error
    // after close, which flushes the file.
    const QByteArray line = ToAnsi(text) + QByteArrayLiteral("\r\n");
    const bool written = f.write(line) == line.size();
    f.close();
    return written && f.error() == QFileDevice::NoError;
}

bool cFile::IsFolderExist(const QString& path) const { return IsFolder(path); }

void cFile::FileExecute(QObject*, const QString& operation, const QString& file, const QString& parameters,
                        const QString& folder, int16_t) const
{
    // The verb is trimmed and compared case-insensitively. Verbs other than "explore", "open" or
    // empty do nothing.
    const QString verb = operation.trimmed().toLower();
    if (file.isEmpty())
        return;
    const QString opener = QStringLiteral("xdg-open");
    if (verb == QLatin1String("explore")) {
        StartProgram(opener, {file}, folder);
    } else if (verb.isEmpty() || verb == QLatin1String("open")) {
        // The file is resolved against folder. An executable runs directly with the parameters
        // split shell-style, and anything else goes to xdg-open without them.
        const QFileInfo target(QDir(folder).absoluteFilePath(file));
        if (target.isFile() && target.isExecutable())
            StartProgram(target.absoluteFilePath(), QProcess::splitCommand(parameters), folder);
        else
            StartProgram(opener, {file}, folder);
    }
}
