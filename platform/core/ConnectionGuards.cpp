// The guards of the shared connection (Connection.h): a statement that would change a damaged file
// is refused when it is prepared, a transaction that changed one is refused at its commit, and the
// check of a file (DatabaseCheck.cpp) gives way to the program's writing.
#include "platform/core/Connection.h"
#include "platform/core/DatabaseCheck.h"

#include <mutex>
#include <thread>

using namespace dbcore;

namespace {

constexpr int kBusyMilliseconds = 2000;   // a commit waits this long for a lock
// ... and this long for the lock of a check, which lets it go as soon as its thread, at the lowest
// priority, gets the processor and the disk again.
constexpr int kCheckLetGoMilliseconds = 60000;

// The file the last write was refused for.
struct Refusal {
    std::mutex mutex;
    QString path;
};

Refusal& refusal()
{
    static Refusal* r = new Refusal;   // never destroyed, as the connection
    return *r;
}

bool mayWrite(const QString& path)
{
    if (mayWriteInto(path))
        return true;
    std::lock_guard lock(refusal().mutex);
    refusal().path = path;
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

// Refuses the commit of a transaction that changed a damaged file (a statement prepared before
// the damage was known): the engine rolls it back.
int refuseCommit(void* handle)
{
    auto* db = static_cast<sqlite3*>(handle);
    for (const Database* d : conn().open)
        if (sqlite3_txn_state(db, d->schema().toUtf8().constData()) == SQLITE_TXN_WRITE && !mayWrite(d->path()))
            return 1;
    return 0;
}

// A lock the program's own writing needs: a check that reads gives way; else wait as long as a
// busy timeout would.
int busy(void*, int calls)
{
    const bool checkHolds = giveWayEverywhere();
    if (calls >= (checkHolds ? kCheckLetGoMilliseconds : kBusyMilliseconds))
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
    sqlite3_busy_handler(db, busy, nullptr);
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
    if (refusal().path.isEmpty())
        return QString();
    return QStringLiteral("The database file '%1' is damaged: nothing more is written into it.").arg(refusal().path);
}

}   // namespace dbcore
