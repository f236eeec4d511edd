// The checks of the database files for damage (DatabaseCheck.h), and the guards of the shared
// connection that keep the program's writes out of a damaged file and ahead of a check.
#include "platform/core/DatabaseCheck.h"

#include "platform/core/Connection.h"
#include "platform/core/SqlText.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

using namespace dbcore;

namespace {

constexpr auto kCheckAgainAfter = std::chrono::seconds(1);   // after a check gave way to a write
constexpr int kBusyMilliseconds = 2000;                      // a commit waits this long for a lock

enum class State { Unchecked, Checking, Sound, Damaged };

struct FileCheck {
    QString path;   // as the caller named it
    State state = State::Unchecked;
    QString problem;
    bool running = false;         // its thread runs (a check, or the wait before the next try)
    bool again = false;           // checked again when the check under way ends
    sqlite3* reading = nullptr;   // the check's connection while it reads
    std::thread thread;
};

struct Checks {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<QString, FileCheck> files;   // by canonical path
    std::function<void(const QString&, const QString&)> listener;
    bool stopping = false;
    int generation = 0;   // counts the stops: a waiter outlives its file's record
    QString refused;      // the file the last write was refused for
};

Checks& checks()
{
    static Checks* c = new Checks;   // never destroyed: a check's thread may outlive the statics
    return *c;
}

QString canonical(const QString& path)
{
    const QFileInfo info(path);
    const QString c = info.canonicalFilePath();
    return c.isEmpty() ? info.absoluteFilePath() : c;
}

// quick_check on an open connection: empty when sound, else the first problem (also a page that
// cannot be read as one, or a file that is no database). Other failures throw.
QString quickCheck(sqlite3* h)
{
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(h, "PRAGMA quick_check(1)", -1, &st, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(st);
    const QString result =
        rc == SQLITE_ROW ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) : errText(h);
    const int code = sqlite3_extended_errcode(h);
    sqlite3_finalize(st);
    if (rc == SQLITE_ROW) {
        if (result == QLatin1String("ok"))
            return QString();
        // One line, without the name the check's own connection gives the file.
        static const QRegularExpression schemaLine(QStringLiteral("^\\*\\*\\* in database \\S+ \\*\\*\\*\\s*"));
        return QString(result).remove(schemaLine).replace(QLatin1Char('\n'), QStringLiteral("; "));
    }
    if (IsDamageError(code))
        return result;
    throw DbError(code ? code : rc, result);
}

// A connection of its own that only reads the file, closed with the object.
struct ReadingConnection {
    explicit ReadingConnection(const QString& path)
    {
        const int rc = sqlite3_open_v2(uriFor(path, true).toUtf8().constData(), &h,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            const QString text = h ? errText(h) : QString::fromUtf8(sqlite3_errstr(rc));
            sqlite3_close(h);
            throw DbError(rc, text);
        }
    }
    ~ReadingConnection() { sqlite3_close(h); }
    ReadingConnection(const ReadingConnection&) = delete;
    ReadingConnection& operator=(const ReadingConnection&) = delete;
    sqlite3* h = nullptr;
};

// One try of a file's check: the verdict, or nothing when the check must try again later (it
// gave way to a write, or the file is locked) or cannot tell (the file cannot be opened).
enum class Outcome { Sound, Damaged, TryAgain, Unknown };

Outcome checkOnce(FileCheck& f, std::unique_lock<std::mutex>& lock)
{
    const QString path = f.path;
    lock.unlock();
    std::optional<ReadingConnection> file;
    Outcome outcome = Outcome::Unknown;
    QString problem;
    try {
        file.emplace(path);
        lock.lock();
        if (checks().stopping)
            return Outcome::TryAgain;
        f.reading = file->h;   // from here a write that needs the file may stop the check
        lock.unlock();
        problem = quickCheck(file->h);
        outcome = problem.isEmpty() ? Outcome::Sound : Outcome::Damaged;
    } catch (const DbError& e) {
        const int code = e.number() & 0xFF;
        if (code == SQLITE_INTERRUPT || code == SQLITE_BUSY || code == SQLITE_LOCKED || code == SQLITE_READONLY)
            outcome = Outcome::TryAgain;
    }
    lock.lock();
    f.reading = nullptr;
    if (outcome == Outcome::Damaged)
        f.problem = problem;
    return outcome;
}

// The check takes what the program leaves: this thread runs at the lowest processor priority and
// reads at the lowest disk priority of the ordinary class.
void yieldToTheProgram()
{
    const auto thread = pid_t(::syscall(SYS_gettid));
    ::setpriority(PRIO_PROCESS, id_t(thread), 19);
    constexpr int kIoPrioWhoProcess = 1, kIoPrioClassBestEffort = 2, kIoPrioClassShift = 13, kIoPrioLowest = 7;
    ::syscall(SYS_ioprio_set, kIoPrioWhoProcess, thread, (kIoPrioClassBestEffort << kIoPrioClassShift) | kIoPrioLowest);
}

// The thread of a file's check: tries until there is a verdict, the file cannot be read, or the
// checks stop. The listener hears of a damaged file once.
void runCheck(FileCheck& f)
{
    yieldToTheProgram();
    Checks& c = checks();
    std::unique_lock lock(c.mutex);
    for (;;) {
        f.state = State::Checking;
        f.again = false;
        const Outcome outcome = checkOnce(f, lock);
        if (c.stopping)
            break;
        if (outcome == Outcome::TryAgain) {
            // Writes waiting for the verdict go on meanwhile.
            f.state = State::Unchecked;
            c.changed.notify_all();
            c.changed.wait_for(lock, kCheckAgainAfter, [&] { return c.stopping || f.again; });
            if (c.stopping)
                break;
            continue;
        }
        if (outcome == Outcome::Sound && f.again)
            continue;   // a statement met damage while this check read
        f.state = outcome == Outcome::Sound     ? State::Sound
                  : outcome == Outcome::Damaged ? State::Damaged
                                                : State::Unchecked;
        c.changed.notify_all();   // writes waiting for the verdict go on
        if (f.state == State::Damaged && c.listener) {
            // The check counts as running until the listener has heard of it, so that whoever
            // waits for the checks finds the damage told.
            const auto listener = c.listener;
            const QString path = f.path, problem = f.problem;
            lock.unlock();
            listener(path, problem);
            lock.lock();
        }
        f.running = false;
        c.changed.notify_all();
        return;
    }
    f.state = State::Unchecked;
    f.running = false;
    c.changed.notify_all();
}

// Whether the program may write into the file: false when it was found damaged. Waits while its
// check reads.
bool mayWrite(const QString& path)
{
    Checks& c = checks();
    const QString key = canonical(path);
    std::unique_lock lock(c.mutex);
    const auto it = c.files.find(key);
    if (it == c.files.end())
        return true;
    const int generation = c.generation;
    c.changed.wait(lock, [&] { return c.generation != generation || it->second.state != State::Checking; });
    if (c.generation != generation || it->second.state != State::Damaged)
        return true;
    c.refused = path;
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
    {
        Checks& c = checks();
        std::lock_guard lock(c.mutex);
        for (auto& [key, f] : c.files)
            if (f.reading)
                sqlite3_interrupt(f.reading);
    }
    if (calls >= kBusyMilliseconds)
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
        CheckDatabaseFiles(paths);
}

QString refusalText(int code)
{
    if (code != SQLITE_AUTH && code != SQLITE_CONSTRAINT_COMMITHOOK)
        return QString();
    Checks& c = checks();
    std::lock_guard lock(c.mutex);
    if (c.refused.isEmpty())
        return QString();
    return QStringLiteral("The database file '%1' is damaged: nothing more is written into it.").arg(c.refused);
}

}   // namespace dbcore

bool IsDamageError(int number) { return (number & 0xFF) == SQLITE_CORRUPT || (number & 0xFF) == SQLITE_NOTADB; }

void CheckDatabaseFiles(const QStringList& paths)
{
    Checks& c = checks();
    std::lock_guard lock(c.mutex);
    if (c.stopping)
        return;
    for (const QString& path : paths) {
        FileCheck& f = c.files[canonical(path)];
        if (f.state == State::Damaged)
            continue;
        if (f.running) {
            f.again = true;   // read again once the check under way ends, or now if it waits
            c.changed.notify_all();
            continue;
        }
        if (f.thread.joinable())
            f.thread.join();   // its check has ended
        f.path = path;
        f.state = State::Checking;
        f.running = true;
        f.thread = std::thread([&f] { runCheck(f); });
    }
}

void SetDamagedFileListener(std::function<void(const QString& path, const QString& problem)> listener)
{
    Checks& c = checks();
    std::lock_guard lock(c.mutex);
    c.listener = std::move(listener);
}

bool DatabaseFileDamaged(const QString& path)
{
    Checks& c = checks();
    std::lock_guard lock(c.mutex);
    const auto it = c.files.find(canonical(path));
    return it != c.files.end() && it->second.state == State::Damaged;
}

void WaitForDatabaseChecks()
{
    Checks& c = checks();
    std::unique_lock lock(c.mutex);
    c.changed.wait(lock, [&] {
        for (const auto& [key, f] : c.files)
            if (f.running)
                return false;
        return true;
    });
}

void StopDatabaseChecks()
{
    Checks& c = checks();
    std::unique_lock lock(c.mutex);
    c.stopping = true;
    ++c.generation;
    c.listener = nullptr;
    for (auto& [key, f] : c.files)
        if (f.reading)
            sqlite3_interrupt(f.reading);
    c.changed.notify_all();
    std::map<QString, FileCheck> files;
    files.swap(c.files);
    lock.unlock();
    for (auto& [key, f] : files)
        if (f.thread.joinable())
            f.thread.join();
    lock.lock();
    c.refused.clear();
    c.stopping = false;
}
