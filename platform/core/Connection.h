#pragma once
// The one SQLite connection that every database file shares (the first file opened is its schema
// "main", every further file is attached to it), and the calls the database layer's files make on
// it: preparing and running SQL, and raising the engine's error as a DbError. For the files of the
// database layer only; everybody else uses Database.h.
#include "platform/core/Database.h"

#include <QString>
#include <functional>
#include <sqlite3.h>
#include <thread>
#include <vector>

namespace dbcore {

struct Connection {
    sqlite3* db = nullptr;
    std::vector<Database*> open;   // files on the connection, in attach order (main first)
    int nextSchema = 1;
    int depth = 0;   // transaction depth (1 = BEGIN, more = savepoints)
    // The statements that open and close a transaction level, per depth, prepared on first use:
    // a caller may open and close savepoints thousands of times a second.
    std::vector<sqlite3_stmt*> opening, closing;
    std::thread::id owner;   // the thread that opened it (Database.h, Threads: fact 1)
};

// Closes the connection, its cached statements first.
void closeConnection(Connection& c);
Connection& conn();             // the one connection, never destroyed
QString errText(sqlite3* db);   // the connection's last error message
// The engine's error as a DbError: the connection's last error (or rc's), with `text` for its
// description when given. Every error of the engine is made here: damage met on the shared
// connection has its files checked again, and a write the checks refused says why.
DbError engineError(sqlite3* db, int rc, const QString& text = QString());
[[noreturn]] void raise(sqlite3* db, int rc);

// The guards of the shared connection (ConnectionGuards.cpp): statements that would write into a
// file the checks refuse (DatabaseCheck.h: damaged, or without the verdict it waits for) refused,
// the check of a file giving way to every statement that writes it and to every lock the
// program's writing needs.
void guardConnection(sqlite3* db);
// An error of this code met in these files: damage has them checked again.
void damageMet(int code, const QStringList& paths);
// What a write refused by the checks failed for (empty for any other error).
QString refusalText(int code);

// Prepares one statement; `tail` receives where the next statement of `sql` begins.
sqlite3_stmt* prepareRaw(sqlite3* db, const QString& sql, const char** tail = nullptr);
void execRaw(sqlite3* db, const QString& sql);   // runs statements that return no rows; throws DbError

// Throws DbError while this thread's WhileStatementsRun calls its `during`: the engine is busy.
void requireEngineFree();
// In debug builds, at every entry of this layer into SQLite on `db`: when it is the shared
// connection, a thread that may not use it now (Database.h, Threads: facts 1 to 3) ends the
// program with a message naming the rule. The entries that `during` may try call
// requireEngineFree first, so that it gets its DbError. Release builds check nothing.
#ifdef NDEBUG
inline void requireOwnerThread(sqlite3*) {}
#else
void requireOwnerThread(sqlite3* db);
#endif
// On a WhileStatementsRun's worker while it runs a job: the thread it runs it for; else none.
extern thread_local std::thread::id tJobFor;
// Runs `work`, which uses the engine through `db`: on the worker of this thread's
// WhileStatementsRun when one lives, else here. Throws DbError when called from that scope's
// `during` (the engine is busy), and what `work` throws.
void runOnEngine(sqlite3* db, const std::function<void()>& work);
// sqlite3_step through runOnEngine: a row-by-row reader pays the hand-over only inside a scope.
// A step the disk watch interrupted throws its DbError; any other failure is the code returned.
int stepAside(sqlite3_stmt* st);
// While it is above zero on a thread, the disk watch of its WhileStatementsRun interrupts nothing
// (a rollback: it only gives space back, and an interrupted ROLLBACK leaves its transaction open).
extern thread_local int tDiskWatchOff;
extern thread_local WhileStatementsRun::Aside* tAside;
inline int step(sqlite3_stmt* st)
{
    if (tAside)
        return stepAside(st);
    requireOwnerThread(sqlite3_db_handle(st));
    return sqlite3_step(st);
}

// Finalizes a statement at the end of its scope.
struct StmtGuard {
    sqlite3_stmt* st;
    ~StmtGuard() { sqlite3_finalize(st); }
};

}   // namespace dbcore
