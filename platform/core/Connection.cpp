// The shared connection: its state, its error texts, preparing and running on it, and the reset
// the tests start from.
#include "platform/core/Connection.h"

#include "platform/core/DatabaseCheck.h"

#include <cstdio>
#include <cstdlib>

namespace {

// SQLite's allocation statistics take a global lock on every allocation and nobody reads them.
// They can be switched off only before SQLite's first use, hence at the program's start.
const int kNoAllocationStatistics = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
// What a savepoint must be able to undo (the pages it changes, a few per step of the pattern
// store) is kept in memory up to this size instead of a temporary file from the first 64 KiB on:
// with large pages every savepoint would write a file of its own.
constexpr int kStatementJournalInMemory = 4 << 20;
const int kStatementJournalsInMemory = sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, kStatementJournalInMemory);

}   // namespace

namespace dbcore {

void closeConnection(Connection& c)
{
    for (auto* cache : {&c.opening, &c.closing}) {
        for (sqlite3_stmt* st : *cache)
            sqlite3_finalize(st);
        cache->clear();
    }
    if (c.db)
        sqlite3_close_v2(c.db);
    c.db = nullptr;
    c.owner = {};
}

Connection& conn()
{
    // Never destroyed: database objects may close after other statics are gone.
    static Connection* c = new Connection;
    return *c;
}

QString errText(sqlite3* db) { return QString::fromUtf8(sqlite3_errmsg(db)); }

DbError engineError(sqlite3* db, int rc, const QString& text)
{
    const int code = db ? sqlite3_extended_errcode(db) : rc;
    QString description = !text.isEmpty() ? text : db ? errText(db) : QString::fromUtf8(sqlite3_errstr(rc));
    if (db && db == conn().db) {
        QStringList files;
        for (const Database* d : conn().open)
            files << d->path();
        damageMet(code, files);
        if (const QString refused = refusalText(code); !refused.isEmpty())
            description = refused;
    }
    return DbError(code, description);
}

[[noreturn]] void raise(sqlite3* db, int rc) { throw engineError(db, rc); }

#ifndef NDEBUG
void requireOwnerThread(sqlite3* db)
{
    const Connection& c = conn();
    if (!db || db != c.db)
        return;
    const std::thread::id self = std::this_thread::get_id();
    // The owner while it does not wait for its worker (it then only calls `during`), or the
    // worker of the owner's scope inside a job.
    if (self == c.owner ? !StatementRunsAside() : tJobFor == c.owner)
        return;
    std::fputs("The shared database connection was used on a thread that may not use it now: only its owner, "
               "the thread that opened it, outside a WhileStatementsRun's `during`, or the worker of the "
               "owner's WhileStatementsRun while it runs a job (Database.h, Threads).\n",
               stderr);
    std::abort();
}
#endif

sqlite3_stmt* prepareRaw(sqlite3* db, const QString& sql, const char** tail)
{
    requireEngineFree();
    requireOwnerThread(db);
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    const char* t = nullptr;
    const int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &st, &t);
    if (rc != SQLITE_OK)
        raise(db, rc);
    if (tail)
        *tail = t;
    return st;
}

void execRaw(sqlite3* db, const QString& sql)
{
    const QByteArray utf8 = sql.toUtf8();
    runOnEngine(db, [&] {
        char* err = nullptr;
        const int rc = sqlite3_exec(db, utf8.constData(), nullptr, nullptr, &err);
        if (rc != SQLITE_OK) {
            const QString text = err ? QString::fromUtf8(err) : QString();
            sqlite3_free(err);
            throw engineError(db, rc, text);
        }
    });
}

}   // namespace dbcore

using namespace dbcore;

sqlite3* SharedConnection() { return conn().db; }

void ResetDatabaseEngine()
{
    StopDatabaseChecks();
    Connection& c = conn();
    for (Database* d : std::vector<Database*>(c.open))
        d->close();
    closeConnection(c);
    c = Connection();
}
