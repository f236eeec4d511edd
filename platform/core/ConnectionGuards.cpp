// The guards of the shared connection (Connection.h): a statement that would change a file the
// checks refuse (a damaged file, a file whose verdict comes first and has none yet) is refused
// when it is prepared, a transaction that changed one is refused at its commit, and the check of a
// file the program writes first into (DatabaseCheck.h) gives way to the program's writing.
#include "platform/core/CheckCalls.h"
#include "platform/core/Connection.h"
#include "platform/core/DatabaseCheck.h"

#include <mutex>
#include <thread>

using namespace dbcore;

namespace {

using Clock = std::chrono::steady_clock;

// A commit waits kLockWait for a lock, and this long for the lock of a check, which lets it go as
// soon as its thread, at the lowest priority, gets the processor and the disk again.
constexpr std::chrono::milliseconds kCheckLetGoTime{60000};

// Why the last write was refused.
struct Refusal {
    std::mutex mutex;
    QString why;
};

Refusal& refusal()
{
    static Refusal* r = new Refusal;   // never destroyed, as the connection
    return *r;
}

bool mayWrite(const QString& path)
{
    QString why;
    if (mayWriteInto(path, &why))
        return true;
    std::lock_guard lock(refusal().mutex);
    refusal().why = why;
    return false;
}

const Database* fileOfSchema(const char* schema)
{
    for (const Database* d : conn().open)
        if (d->schema() == QLatin1String(schema))
            return d;
    return nullptr;
}

// Refuses, when they are prepared, the statements that would change a damaged file.
int authorize(void*, int action, const char* first, const char*, const char* database, const char*)
{
    const char* schema = database;
    switch (action) {
    case SQLITE_ALTER_TABLE:
        schema = first;   // the database's name comes first here
        break;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
    case SQLITE_CREATE_INDEX:
    case SQLITE_DROP_INDEX:
    case SQLITE_CREATE_TABLE:
    case SQLITE_DROP_TABLE:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_DROP_VIEW:
    case SQLITE_REINDEX:
    case SQLITE_ANALYZE:
        break;
    default:
        return SQLITE_OK;
    }
    const Database* d = schema ? fileOfSchema(schema) : nullptr;
    return !d || mayWrite(d->path()) ? SQLITE_OK : SQLITE_DENY;
}

// Refuses the commit of a transaction that changed a file the checks refuse (through a statement
// prepared before they did): the engine rolls it back.
int refuseCommit(void* handle)
{
    auto* db = static_cast<sqlite3*>(handle);
    for (const Database* d : conn().open)
        if (sqlite3_txn_state(db, d->schema().toUtf8().constData()) == SQLITE_TXN_WRITE && !mayWrite(d->path()))
            return 1;
    return 0;
}

// A lock the program's own writing needs: a check that reads gives way; else wait as long as a
// busy timeout would, by the clock (the calls come further apart on a loaded machine). A
// transaction whose commit would be refused waits for no lock.
int busy(void* handle, int calls)
{
    if (refuseCommit(handle))
        return 0;
    thread_local Clock::time_point since;
    if (calls == 0)
        since = Clock::now();   // the first call for this lock
    const bool checkHolds = giveWayEverywhere();
    if (Clock::now() - since >= (checkHolds ? kCheckLetGoTime : kLockWait))
        return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}

}   // namespace

namespace dbcore {

void guardConnection(sqlite3* db)
{
    sqlite3_set_authorizer(db, authorize, nullptr);
    sqlite3_commit_hook(db, refuseCommit, db);
    sqlite3_busy_handler(db, busy, db);
}

void damageMet(int code, const QStringList& paths)
{
    if (IsDamageError(code))
        checkAgain(paths);
}

QString refusalText(int code)
{
    if (code != SQLITE_AUTH && code != SQLITE_CONSTRAINT_COMMITHOOK)
        return QString();
    std::lock_guard lock(refusal().mutex);
    return refusal().why;
}

}   // namespace dbcore
