// Transactions of the shared connection (dbtrans in Database.h): BEGIN at the first level, a
// savepoint at every level inside it, the statements of each level prepared once.
#include "platform/core/Connection.h"
#include "platform/core/SqlText.h"

using namespace dbcore;

namespace {

// A transaction that failed on an I/O error (a full disk) leaves the engine's rollback to the next
// reader of each file it wrote: until then its hot journal and the file grown by the transaction
// keep their space on the disk. A read of every file now plays the journal back, so each file
// has its size from before the transaction and the disk its free space, before anyone is told.
void settleFiles(Connection& c)
{
    for (const Database* d : c.open) {
        try {
            execRaw(c.db, QStringLiteral("SELECT 1 FROM %1.sqlite_master LIMIT 1").arg(quoteIdent(d->schema())));
        } catch (const DbError&) {}
    }
}

// The disk watch off while it lives (Connection.h).
struct DiskWatchOff {
    DiskWatchOff() { ++tDiskWatchOff; }
    ~DiskWatchOff() { --tDiskWatchOff; }
    DiskWatchOff(const DiskWatchOff&) = delete;
    DiskWatchOff& operator=(const DiskWatchOff&) = delete;
};

// The engine rolled the transaction back itself (after an I/O failure).
bool rolledBackByEngine(Connection& c)
{
    if (!sqlite3_get_autocommit(c.db))
        return false;
    c.depth = 0;
    settleFiles(c);
    return true;
}

}   // namespace

namespace dbtrans {

// Runs the cached statement of a transaction level: `first` at level 0, else `nested` with the
// level for %1.
void runLevelStatement(Connection& c, std::vector<sqlite3_stmt*>& cache, int level, const char* first,
                       const char* nested)
{
    if (cache.size() <= size_t(level))
        cache.resize(size_t(level) + 1, nullptr);
    sqlite3_stmt*& st = cache[size_t(level)];
    if (!st)
        st = prepareRaw(c.db, level == 0 ? QString::fromLatin1(first) : QString::fromLatin1(nested).arg(level));
    const int rc = dbcore::step(st);
    if (rc != SQLITE_DONE) {
        const DbError e = engineError(c.db, rc);
        sqlite3_reset(st);
        throw e;
    }
    sqlite3_reset(st);
}

void begin()
{
    Connection& c = conn();
    if (!c.db)
        throw DbError(3420, QStringLiteral("The database is not open."));
    requireEngineFree();
    requireOwnerThread(c.db);
    if (c.depth > 0)
        rolledBackByEngine(c);
    runLevelStatement(c, c.opening, c.depth, "BEGIN", "SAVEPOINT sp%1");
    ++c.depth;
}

// The open transaction; throws when there is none.
Connection& current()
{
    Connection& c = conn();
    if (!c.db || c.depth == 0)
        throw DbError(3034, QStringLiteral("You tried to commit or rollback a transaction without first "
                                           "beginning a transaction."));
    return c;
}

void commit()
{
    Connection& c = current();
    requireEngineFree();
    requireOwnerThread(c.db);
    if (rolledBackByEngine(c))
        throw DbError(3034, QStringLiteral("The transaction was rolled back by the database engine."));
    runLevelStatement(c, c.closing, c.depth - 1, "COMMIT", "RELEASE sp%1");
    --c.depth;
}

void rollback()
{
    Connection& c = current();
    requireEngineFree();
    requireOwnerThread(c.db);
    const DiskWatchOff unwatched;
    if (rolledBackByEngine(c))
        return;
    if (c.depth > 1) {
        execRaw(c.db, QStringLiteral("ROLLBACK TO sp%1; RELEASE sp%1").arg(c.depth - 1));
        --c.depth;
        return;
    }
    try {
        execRaw(c.db, QStringLiteral("ROLLBACK"));
    } catch (const DbError&) {
        if (!rolledBackByEngine(c))
            throw;
        return;
    }
    --c.depth;
    settleFiles(c);
}

int depth() { return conn().depth; }

}   // namespace dbtrans
