/*
 * Builds the program's two database files from the schema scripts in a fresh temporary folder,
 * makes that folder the program's path and, when asked, connects gDao and gDaoSave to the files;
 * the destructor disconnects them and resets the engine and path in turn. The free helpers work on
 * files the program has not opened: they run SQL on them, hash single files or a whole folder, and
 * digest a database table by table, so a test can compare files before and after a step.
 */
#include "tests/support/DbFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include "foundation/Globals.h"
#include "foundation/cDao.h"
#include "platform/core/AnsiText.h"
#include "platform/core/AppInfo.h"
#include "platform/core/Database.h"

#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdexcept>

QString SchemaScript(const QString& script) { return QStringLiteral(PANELO2_SCHEMA_DIR) + QLatin1Char('/') + script; }

void BuildDatabaseFromScript(const QString& script, const QString& path)
{
    // The script is looked up under PANELO2_SCHEMA_DIR, so the build decides where the schema
    // lives.
    QFile f(SchemaScript(script));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read schema script " + script.toStdString());
    const QByteArray sql = f.readAll();
    // Removing the old file first makes sqlite3_open create an empty database, so the script never
    // runs over tables left from before.
    QFile::remove(path);
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot create " + path.toStdString());
    char* err = nullptr;
    // sqlite3_exec runs the script's statements one after another and stops at the first that
    // fails.
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &err);
    // The message is copied before sqlite3_free, and the handle is closed before the throw, so a
    // failing script leaves no connection open.
    const std::string message = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        throw std::runtime_error("schema " + script.toStdString() + ": " + message);
}

// QTemporaryDir turns the XXXXXX into a unique name and removes the folder with everything in it
// when the fixture ends.
DbFixture::DbFixture(bool connect, const QString& parent)
    : dir_((parent.isEmpty() ? QDir::tempPath() : parent) + QStringLiteral("/DbFixture-XXXXXX"))
{
    ResetDatabaseEngine();
    // With the program path in the temporary folder, the error log the program writes lands beside
    // the test's files.
    SetAppPath(dir_.path());
    SetAppExeName(QStringLiteral("Panelo2"));
    BuildDatabaseFromScript(QStringLiteral("working.sql"), workingPath());
    BuildDatabaseFromScript(QStringLiteral("save.sql"), savePath());
    if (connect) {
        // These are EXPECTs, not ASSERTs: an ASSERT cannot be used in a constructor, and a failed
        // connect is recorded while the fixture is still built.
        EXPECT_TRUE(gDao().Connect(workingPath(), false));
        EXPECT_TRUE(gDaoSave().Connect(savePath(), false));
    }
}

DbFixture::~DbFixture()
{
    // Runs before dir_ is destroyed, after this body, so the files are closed when their folder is
    // removed.
    gDao().Disconnect();
    gDaoSave().Disconnect();
    ResetDatabaseEngine();
    SetAppPath(QString());
}

QString DbFixture::workingPath() const { return path(QStringLiteral("Panelo2.mdb")); }
QString DbFixture::savePath() const { return path(QStringLiteral("Panelo2保存.mdb")); }

QString DbFixture::errLog() const
{
    QFile f(path(QStringLiteral("ErrLog.txt")));
    return f.open(QIODevice::ReadOnly) ? FromAnsi(f.readAll()) : QString();
}

void ExecOnFile(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    // There is no SQLITE_OPEN_CREATE, so a wrong path fails here instead of making an empty
    // database.
    ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr));
    char* err = nullptr;
    // The SQL is passed as UTF-8, which sqlite3_exec expects and the Japanese table names need.
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    const std::string message = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(SQLITE_OK, rc) << message;
}

QByteArray FileHash(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

std::map<QString, QByteArray> FolderState(const QString& dir)
{
    std::map<QString, QByteArray> state;
    // Only the folder's own files are listed, not subfolders, keyed by file name and not by full
    // path.
    QDirIterator it(dir, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        const QString path = it.next();
        state[QFileInfo(path).fileName()] = FileHash(path);
    }
    return state;
}

QByteArray FileDigest(const QString& path, const char* entries)
{
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    sqlite3_stmt* names = nullptr;
    sqlite3_prepare_v2(db, entries, -1, &names, nullptr);
    while (sqlite3_step(names) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(names); ++i)
            hash.addData(QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(names, i))));
        // The name is put in double quotes, so names with spaces or non-ASCII characters still
        // make a valid statement.
        const QByteArray name = reinterpret_cast<const char*>(sqlite3_column_text(names, 0));
        sqlite3_stmt* rows = nullptr;
        if (sqlite3_prepare_v2(db, ("SELECT * FROM \"" + name + "\" ORDER BY rowid").constData(), -1, &rows, nullptr) !=
            SQLITE_OK)
            continue;   // an index
        while (sqlite3_step(rows) == SQLITE_ROW)
            for (int i = 0; i < sqlite3_column_count(rows); ++i) {
                // The type goes in with the bytes: for an integer column_blob gives its text form,
                // so integer 1 and text '1' would otherwise hash alike.
                hash.addData(QByteArray::number(sqlite3_column_type(rows, i)));
                hash.addData(QByteArrayView(static_cast<const char*>(sqlite3_column_blob(rows, i)),
                                            sqlite3_column_bytes(rows, i)));
            }
        sqlite3_finalize(rows);
    }
    sqlite3_finalize(names);
    sqlite3_close(db);
    return hash.result();
}
