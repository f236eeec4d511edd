// Work on a database file that is not open on the shared connection (Database.h): its pages,
// its compacted copy, the length of its path as the engine sees it.
#include "platform/core/Connection.h"
#include "platform/core/SqlText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace dbcore;

namespace {

// A closed database file on a connection of its own, closed with the object.
class ClosedFile {
public:
    explicit ClosedFile(const QString& path) : path_(path)
    {
        if (!QFileInfo(path).isFile())
            throw DbError(3024, QStringLiteral("Could not find file '%1'.").arg(path));
        const int rc =
            sqlite3_open_v2(uriFor(path).toUtf8().constData(), &h_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr);
        if (rc != SQLITE_OK) {
            const QString text = h_ ? errText(h_) : QString::fromUtf8(sqlite3_errstr(rc));
            throw DbError(rc, text);
        }
    }
    ~ClosedFile() { sqlite3_close(h_); }
    ClosedFile(const ClosedFile&) = delete;
    ClosedFile& operator=(const ClosedFile&) = delete;

    void exec(const QString& sql)
    {
        const QByteArray utf8 = sql.toUtf8();
        runOnEngine(h_, [&] {
            char* err = nullptr;
            if (sqlite3_exec(h_, utf8.constData(), nullptr, nullptr, &err) != SQLITE_OK)
                fail(err);
        });
    }
    QStringList tables()
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h_, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &st, nullptr) !=
            SQLITE_OK)
            fail(nullptr);
        StmtGuard g{st};
        QStringList names;
        int rc;
        while ((rc = dbcore::step(st)) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        if (rc != SQLITE_DONE)
            fail(nullptr);
        return names;
    }
    int64_t pragma(const char* name)
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h_, (QByteArray("PRAGMA ") + name).constData(), -1, &st, nullptr) != SQLITE_OK)
            fail(nullptr);
        StmtGuard g{st};
        if (dbcore::step(st) != SQLITE_ROW)
            fail(nullptr);
        return sqlite3_column_int64(st, 0);
    }

private:
    [[noreturn]] void fail(char* err)
    {
        const int number = sqlite3_extended_errcode(h_);
        // A damaged file is reported under its own name (the engine may name a copy).
        const bool damaged = (number & 0xFF) == SQLITE_CORRUPT || (number & 0xFF) == SQLITE_NOTADB;
        const QString text = damaged ? QString::fromUtf8(sqlite3_errstr(number)) + QStringLiteral(": ") + path_
                             : err   ? QString::fromUtf8(err)
                                     : errText(h_);
        sqlite3_free(err);
        damageMet(number, {path_});
        throw DbError(number, text);
    }
    QString path_;
    sqlite3* h_ = nullptr;
};

}   // namespace

DatabaseFileSpace ReadDatabaseFileSpace(const QString& path)
{
    ClosedFile file(path);
    DatabaseFileSpace space;
    space.pageSize = int(file.pragma("page_size"));
    space.pages = file.pragma("page_count");
    space.freePages = file.pragma("freelist_count");
    return space;
}

QStringList ReadDatabaseFileTables(const QString& path) { return ClosedFile(path).tables(); }

bool RemoveIdleJournal(const QString& path)
{
    const QString journal = path + QStringLiteral("-journal");
    if (!QFileInfo::exists(journal))
        return false;
    try {
        // The write lock: no other connection writes the file, so a journal that holds nothing to
        // roll back (a zero first byte: SQLite's own test) is nobody's. One that does was rolled
        // back, and removed, as the lock was taken.
        ClosedFile file(path);
        file.exec(QStringLiteral("BEGIN IMMEDIATE"));
        QFile f(journal);
        char first = 1;
        const bool idle = f.open(QIODevice::ReadOnly) && (f.read(&first, 1) == 0 || first == 0);
        f.close();
        const bool removed = idle && QFile::remove(journal);
        file.exec(QStringLiteral("ROLLBACK"));
        return removed;
    } catch (const DbError&) {
        return false;   // in use, or no database: the journal stays as it is
    }
}

void CompactDatabaseFile(const QString& source, const QString& destination, int pageSize)
{
    ClosedFile file(source);
    if (pageSize > 0)
        file.exec(QStringLiteral("PRAGMA page_size = %1").arg(pageSize));   // the copy's pages
    file.exec(QStringLiteral("VACUUM INTO ") + quoteText(destination));
}

int DatabasePathBytes(const QString& path)
{
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return int((folder.isEmpty() ? info.absoluteFilePath() : QDir(folder).filePath(info.fileName())).toUtf8().size());
}

int MaxDatabasePathBytes() { return sqlite3_vfs_find(nullptr)->mxPathname - int(sizeof "-journal" - 1); }
