// The checks of the database files for damage (DatabaseCheck.h): one thread per file that needs
// reading, its states, and the verdicts it reaches. The rest of the database layer calls in here
// (CheckCalls.h); nothing here reaches the shared connection.
#include "platform/core/DatabaseCheck.h"

#include "platform/core/CheckCalls.h"
#include "platform/core/Database.h"
#include "platform/core/DatabaseVerdicts.h"
#include "platform/core/SqlText.h"
#include "platform/core/WatchedFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cassert>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

using Clock = std::chrono::steady_clock;
using State = DatabaseCheckState;

namespace {

// How long the program must have left a file alone before its check, having given way, reads it
// again: a user typing rows or saving now and then is not read against at every pause.
constexpr std::chrono::milliseconds kQuietTime{2000};
constexpr std::chrono::milliseconds kLockedRetry{100};   // after the file was found locked

struct FileCheck {
    QString path;   // as the caller named it
    QString key;    // canonical
    DatabaseWrites writes = DatabaseWrites::First;
    State state = State::Unchecked;
    QString problem;                                   // state 6: the first problem found
    QString namedDamaged;                              // the program named the file damaged while its check ran
    bool whole = false;                                // damage met while it held the file: read it again, whole
    sqlite3* reading = nullptr;                        // the check's connection, named in state 3 only
    const std::atomic<int64_t>* bytesRead = nullptr;   // state 3: what that connection has read
    int64_t bytesToRead = 0;                           // state 3: the bytes of the file's pages in use
    Clock::time_point holdingSince;                    // state 3: when it began
    std::optional<Clock::time_point> lastWrite;        // the program's last statement writing into it
    std::optional<Clock::time_point> retryAt;          // not before: the file was found locked
    std::optional<Clock::time_point> lockedSince;      // found locked at every try since
    std::optional<DatabaseFileState> seen;             // the state the program last saw of it
    int waiters = 0;                                   // AwaitDatabaseVerdict calls waiting for it
    bool low = false;                                  // its thread runs at the lowest priority
    bool handOver = false;                             // its thread is to end, for one at a waiter's priority
    bool handedOver = false;                           // ... and has ended, the file in state 2
    std::thread thread;
};

bool threadRuns(State s) { return s == State::Checking || s == State::Holding || s == State::GaveWay; }

struct Checks {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<QString, FileCheck> files;     // by canonical path
    std::map<QString, QString> canonical;   // the canonical path of each path named
    std::function<void(const QString&, const QString&)> listener;
    std::multimap<QString, std::function<void(DatabaseCheckState)>> afterVerdict;   // by canonical path
    std::function<void(sqlite3*)> hold;
    std::chrono::milliseconds quiet = kQuietTime;
    int telling = 0;   // verdicts being kept and told now: whoever waits for the checks waits for them
    int run = 0;       // counted up as the checks stop: a file check of an earlier run is gone
    bool stopping = false;
};

Checks& checks()
{
    static Checks* c = new Checks;   // never destroyed: a check's thread may outlive the statics
    return *c;
}

// The facts of DatabaseCheck.h's states that a FileCheck shows, at every change of state.
void assertCheckState([[maybe_unused]] const FileCheck& f)
{
    assert(f.state == State::Holding || !f.reading);                          // 3: only it names its connection
    assert(f.state != State::GaveWay || f.writes == DatabaseWrites::First);   // 4
    assert(f.state != State::Sound || f.problem.isEmpty());                   // 5
    assert(f.state != State::Damaged || !f.problem.isEmpty());                // 6
    assert(!f.handedOver || f.state == State::Checking);                      // 2: its next thread, the waiter's
}

void setState(FileCheck& f, State s)
{
    f.state = s;
    assertCheckState(f);
    checks().changed.notify_all();
}

// The file's canonical path, under which its check and verdict are kept.
const QString& keyOf(Checks& c, const QString& path)
{
    auto it = c.canonical.find(path);
    if (it == c.canonical.end()) {
        const QFileInfo info(path);
        const QString canonical = info.canonicalFilePath();
        it = c.canonical.emplace(path, canonical.isEmpty() ? info.absoluteFilePath() : canonical).first;
    }
    return it->second;
}

FileCheck* find(Checks& c, const QString& key)
{
    const auto it = c.files.find(key);
    return it == c.files.end() ? nullptr : &it->second;
}

QString errorText(sqlite3* h) { return QString::fromUtf8(sqlite3_errmsg(h)); }

// quick_check on an open connection: empty when sound, else the first problem (also a page that
// cannot be read as one, or a file that is no database). Other failures throw.
QString quickCheck(sqlite3* h)
{
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(h, "PRAGMA quick_check(1)", -1, &st, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(st);
    const QString result =
        rc == SQLITE_ROW ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) : errorText(h);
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

// A connection of the check's own that only reads the file, with a statement left open on it
// from the first read of the file to the end: it keeps the file's read lock, so that nobody
// commits into the file meanwhile and the state read at its start is the state checked; and it
// keeps the connection busy, so that an interrupt that comes before the check's own statement
// starts is not forgotten when it starts. Closed with the object.
struct HeldFile {
    explicit HeldFile(const QString& path)
    {
        int rc = sqlite3_open_v2(dbcore::uriFor(path, true).toUtf8().constData(), &h,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_prepare_v2(h, "SELECT 1 FROM sqlite_master", -1, &st, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(st);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            const DbError e(h ? sqlite3_extended_errcode(h) : rc,
                            h ? errorText(h) : QString::fromUtf8(sqlite3_errstr(rc)));
            close();
            throw e;
        }
        state = ReadDatabaseFileState(h, path);
    }
    ~HeldFile() { close(); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    void close()
    {
        sqlite3_finalize(st);
        sqlite3_close(h);
        st = nullptr;
        h = nullptr;
    }
    sqlite3* h = nullptr;
    sqlite3_stmt* st = nullptr;
    std::optional<DatabaseFileState> state;
};

// One read of a file: the verdict, or none: it gave way to a write (or the checks stop), the file
// was locked, or it cannot tell (the file cannot be opened). Called and returning with the lock
// held, the file in state 3; `read` receives the state the verdict holds for.
enum class Outcome { Sound, Damaged, GaveWay, Locked, Unknown };

// The bytes of the pages of the file in use, which its check reads: what a percentage counts.
int64_t bytesInUse(sqlite3* h)
{
    sqlite3_stmt* st = nullptr;
    int64_t bytes = 0;
    if (sqlite3_prepare_v2(h,
                           "SELECT (page_count - freelist_count) * page_size "
                           "FROM pragma_page_count(), pragma_freelist_count(), pragma_page_size()",
                           -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        bytes = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return bytes;
}

Outcome checkOnce(FileCheck& f, std::unique_lock<std::mutex>& lock, std::optional<DatabaseFileState>& read)
{
    Checks& c = checks();
    const QString path = f.path;
    lock.unlock();
    Outcome outcome = Outcome::Unknown;
    QString problem;
    // Closed only once the check no longer names its connection (a write may interrupt it).
    std::optional<HeldFile> file;
    try {
        file.emplace(path);
        read = file->state;
        const int64_t toRead = bytesInUse(file->h);
        lock.lock();
        f.lockedSince.reset();
        // A write since the check began to hold the file, or a waiter it hands the file to: it gives
        // way before it reads.
        if (c.stopping || f.handOver || (f.lastWrite && *f.lastWrite >= f.holdingSince))
            return Outcome::GaveWay;
        f.reading = file->h;   // from here a write into the file stops the check
        f.bytesRead = dbcore::bytesReadCounter(file->h);
        f.bytesToRead = toRead;
        assertCheckState(f);
        const auto hold = c.hold;
        lock.unlock();
        if (hold)
            hold(file->h);
        problem = quickCheck(file->h);
        outcome = problem.isEmpty() ? Outcome::Sound : Outcome::Damaged;
    } catch (const DbError& e) {
        const int code = e.number() & 0xFF;
        if (IsDamageError(e.number())) {
            outcome = Outcome::Damaged;
            problem = e.description();
        } else if (code == SQLITE_INTERRUPT) {
            outcome = Outcome::GaveWay;
        } else if (code == SQLITE_BUSY || code == SQLITE_LOCKED || code == SQLITE_READONLY) {
            outcome = Outcome::Locked;   // also a journal left to roll back, which only a writer may
        }
    }
    if (!lock.owns_lock())
        lock.lock();
    f.reading = nullptr;
    f.bytesRead = nullptr;
    if (outcome == Outcome::Damaged)
        f.problem = problem;
    return outcome;
}

// A check that nobody waits for takes what the program leaves: its thread runs at the lowest
// processor priority and reads at the lowest disk priority of the ordinary class. (Only a
// privileged user could raise them again: a waiter hands the file to a thread of its own.)
void lowerPriority()
{
    const auto thread = pid_t(::syscall(SYS_gettid));
    ::setpriority(PRIO_PROCESS, id_t(thread), 19);
    constexpr int kIoPrioWhoProcess = 1, kIoPrioClassBestEffort = 2, kIoPrioClassShift = 13, kIoPrioLowest = 7;
    ::syscall(SYS_ioprio_set, kIoPrioWhoProcess, thread, (kIoPrioClassBestEffort << kIoPrioClassShift) | kIoPrioLowest);
}

// Settles a file on its verdict (5 or 6), keeps it and tells the listener of damage; with the lock
// held, which it lets go meanwhile. Whoever waits for the checks waits until the listener has heard.
void settle(Checks& c, FileCheck& f, std::unique_lock<std::mutex>& lock, const std::optional<DatabaseFileState>& state)
{
    const State verdict = f.problem.isEmpty() ? State::Sound : State::Damaged;
    setState(f, verdict);
    f.seen = state;
    const auto listener = verdict == State::Damaged && !c.stopping ? c.listener : nullptr;
    const QString path = f.path, key = f.key, problem = f.problem;
    std::vector<std::function<void(DatabaseCheckState)>> then;
    for (auto [it, end] = c.afterVerdict.equal_range(key); it != end; it = c.afterVerdict.erase(it))
        then.push_back(std::move(it->second));
    ++c.telling;
    lock.unlock();
    dbcore::keepVerdict(key, state, problem);
    if (listener)
        listener(path, problem);
    for (const auto& call : then)
        call(verdict);
    lock.lock();
    --c.telling;
    c.changed.notify_all();
}

// When a file in state 2 or 4 reads: once the program has left it alone for the quiet time since
// its last write (a file of First), at once when a statement met damage, and never before the
// moment a locked file is tried again.
Clock::time_point readAt(const Checks& c, const FileCheck& f)
{
    Clock::time_point at = f.retryAt.value_or(Clock::time_point::min());
    if (f.writes == DatabaseWrites::First && !f.whole && f.lastWrite)
        at = std::max(at, *f.lastWrite + c.quiet);
    return at;
}

// The thread of a file's check: reads until there is a verdict, the file cannot be read, the
// checks stop, or it hands the file to a thread at a waiter's priority (the state stays 2).
void runCheck(FileCheck& f)
{
    Checks& c = checks();
    std::unique_lock lock(c.mutex);
    f.low = f.waiters == 0;
    if (f.low) {
        lock.unlock();
        lowerPriority();
        lock.lock();
    }
    while (!c.stopping) {
        if (f.handOver) {
            if (f.waiters > 0) {
                setState(f, State::Checking);
                f.handedOver = true;
                c.changed.notify_all();
                return;
            }
            f.handOver = false;   // its waiters left meanwhile: it reads on as it is
        }
        if (!f.namedDamaged.isEmpty()) {
            f.problem = f.namedDamaged;
            settle(c, f, lock, std::nullopt);
            break;
        }
        if (Clock::now() < readAt(c, f)) {
            c.changed.wait_until(lock, readAt(c, f));
            continue;
        }
        f.whole = false;
        f.retryAt.reset();
        f.holdingSince = Clock::now();
        setState(f, State::Holding);
        std::optional<DatabaseFileState> read;
        const Outcome outcome = checkOnce(f, lock, read);
        if (c.stopping)
            break;
        if (!f.namedDamaged.isEmpty())
            continue;   // the program named it damaged meanwhile
        switch (outcome) {
        case Outcome::GaveWay:
            setState(f, f.writes == DatabaseWrites::First && !f.handOver ? State::GaveWay : State::Checking);
            continue;
        case Outcome::Locked:
            f.retryAt = Clock::now() + kLockedRetry;
            if (!f.lockedSince)
                f.lockedSince = Clock::now();
            setState(f, State::Checking);
            continue;
        case Outcome::Unknown:
            setState(f, State::Unchecked);
            break;
        case Outcome::Sound:
        case Outcome::Damaged:
            if (f.whole && outcome == Outcome::Sound) {
                setState(f, State::Checking);   // a statement met damage while this check read
                continue;
            }
            if (outcome == Outcome::Sound)
                f.problem.clear();
            settle(c, f, lock, read);
            break;
        }
        break;
    }
    if (threadRuns(f.state))
        setState(f, State::Unchecked);   // the checks stop
}

// A new thread for the file's check, the state 2; its last thread has ended.
void startThread(FileCheck& f)
{
    f.low = f.handOver = f.handedOver = false;
    f.lockedSince.reset();
    setState(f, State::Checking);
    f.thread = std::thread([&f] { runCheck(f); });
}

// Whether the file was named already (checked, or being checked): a file named as the program
// writes into it (`writes`) takes that way from now on, whoever named it first (a statement that
// met damage in it, before the program named it, names it as First).
bool namedAlready(Checks& c, const QString& key, DatabaseWrites writes)
{
    FileCheck* f = find(c, key);
    if (!f || f->state == State::Unchecked)
        return false;
    f->writes = writes;
    assertCheckState(*f);
    return true;
}

// Starts the check of a file, as the program writes into it (`writes`; the way it was named with
// when `whole`: a statement met damage). A file as it was at its last verdict takes that verdict at
// once (when damage was met, only a damaged one: a clean one is what the damage calls in doubt);
// else its thread reads it whole. Whether the file is known damaged as this returns.
bool startCheck(const QString& path, DatabaseWrites writes, bool whole)
{
    Checks& c = checks();
    std::unique_lock lock(c.mutex);
    const QString key = keyOf(c, path);
    const auto damaged = [&] { return !c.stopping && c.files[key].state == State::Damaged; };
    if (c.stopping || (!whole && namedAlready(c, key, writes)))
        return damaged();
    const auto keptFor = [&]() -> std::optional<KeptVerdict> {
        const std::optional<KeptVerdict> kept = dbcore::keptVerdict(key);
        return kept && (!whole || !kept->problem.isEmpty()) ? kept : std::nullopt;
    };
    const auto name = [&](FileCheck& f) {
        if (f.path.isEmpty() || !whole) {
            f.path = path;
            f.key = key;
            f.writes = writes;
        }
    };
    if (keptFor() && c.files[key].state == State::Unchecked) {
        lock.unlock();
        const std::optional<DatabaseFileState> now = dbcore::stateNow(path);
        lock.lock();
        if (c.stopping || (!whole && namedAlready(c, key, writes)))
            return damaged();
        FileCheck& f = c.files[key];
        name(f);
        if (const std::optional<KeptVerdict> kept = keptFor();
            kept && now && kept->state == *now && f.state == State::Unchecked) {
            f.problem = kept->problem;
            settle(c, f, lock, now);
            return damaged();
        }
    }
    FileCheck* check = &c.files[key];
    for (;;) {
        if (c.stopping || check->state == State::Damaged)
            return damaged();
        FileCheck& f = *check;
        if (threadRuns(f.state)) {
            f.whole = true;   // damage met: read again at once, whole
            c.changed.notify_all();
            return false;
        }
        if (!f.thread.joinable())
            break;
        // Its last check ends (it may still be keeping its verdict): wait for it without the lock.
        std::thread ended = std::move(f.thread);
        lock.unlock();
        ended.join();
        lock.lock();
        check = &c.files[key];   // the checks may have stopped and started again meanwhile
    }
    FileCheck& f = *check;
    name(f);
    f.whole = whole;
    f.lastWrite.reset();
    f.retryAt.reset();
    startThread(f);
    return false;
}

// Stops the check of the file from reading, until the program has left the file alone.
void stopReading(FileCheck& f)
{
    f.lastWrite = Clock::now();
    if (f.reading)
        sqlite3_interrupt(f.reading);
}

// A file found sound that is no longer in the state the program last saw of it (another program
// wrote into it) is checked again, in its way. Whether it is.
bool checkAgainIfChanged(const QString& path, const std::optional<DatabaseFileState>& state)
{
    Checks& c = checks();
    DatabaseWrites writes = DatabaseWrites::First;
    {
        std::lock_guard lock(c.mutex);
        FileCheck* f = c.stopping ? nullptr : find(c, keyOf(c, path));
        if (!f || f->state != State::Sound || (state && state == f->seen))
            return false;
        f->seen.reset();
        setState(*f, State::Unchecked);
        writes = f->writes;
    }
    startCheck(path, writes, false);
    return true;
}

// The waiter's side of a check that runs at the lowest priority: it asks the check's thread to
// end, and once it has, starts the next from this thread, at its priority. With the lock held,
// which it lets go meanwhile; false when the checks stopped meanwhile.
bool handOver(Checks& c, const QString& key, std::unique_lock<std::mutex>& lock)
{
    FileCheck* f = find(c, key);
    if (!f || !threadRuns(f->state))
        return true;
    if (f->low && !f->handOver && !f->handedOver) {
        f->handOver = true;
        if (f->reading)
            sqlite3_interrupt(f->reading);
        c.changed.notify_all();
    }
    if (!f->handedOver)
        return true;
    const int run = c.run;
    std::thread ended = std::move(f->thread);
    f->handedOver = false;
    lock.unlock();
    ended.join();
    lock.lock();
    f = find(c, key);
    if (c.stopping || c.run != run || !f)
        return false;
    startThread(*f);
    return true;
}

// How the wait for the file's verdict ends, or none yet; with the lock held.
std::optional<VerdictWait> waitEnds(Checks& c, const QString& key, const std::stop_token& leave,
                                    Clock::time_point begun)
{
    const FileCheck* f = find(c, key);
    if (c.stopping || !f)
        return VerdictWait::Unknown;
    switch (f->state) {
    case State::Sound:
        return VerdictWait::Sound;
    case State::Damaged:
        return VerdictWait::Damaged;
    case State::Unchecked:
        return VerdictWait::Unknown;
    default:
        break;
    }
    if (leave.stop_requested())
        return VerdictWait::Left;
    if (f->lockedSince && Clock::now() >= std::max(*f->lockedSince, begun) + dbcore::kLockWait)
        return VerdictWait::InUse;
    return std::nullopt;
}

}   // namespace

namespace dbcore {

bool mayWriteInto(const QString& path, QString* refusal)
{
    Checks& c = checks();
    std::lock_guard lock(c.mutex);
    FileCheck* f = find(c, keyOf(c, path));
    if (!f)
        return true;
    if (f->state == State::Damaged) {
        *refusal = QStringLiteral("The database file '%1' is damaged: nothing more is written into it.").arg(path);
        return false;
    }
    if (f->writes == DatabaseWrites::AfterVerdict && f->state != State::Sound) {
        *refusal = QStringLiteral("The database file '%1' has not been found sound yet: nothing is written into it "
                                  "before its check ends.")
                       .arg(path);
        return false;
    }
    if (threadRuns(f->state))
        stopReading(*f);
    return true;
}

bool giveWayEverywhere()
{
    Checks& c = checks();
    std::lock_guard lock(c.mutex);
    bool holding = false;
    for (auto& [key, f] : c.files) {
        if (f.writes != DatabaseWrites::First)
            continue;
        if (f.state == State::Holding)
            stopReading(f);
        holding = holding || f.state == State::Holding;
    }
    return holding;
}

void checkAgain(const QStringList& paths)
{
    for (const QString& path : paths)
        startCheck(path, DatabaseWrites::First, true);
}

void fileLocked(const QString& path, const std::optional<DatabaseFileState>& state)
{
    checkAgainIfChanged(path, state);
}

void fileLeft(const QString& path, const std::optional<DatabaseFileState>& state)
{
    Checks& c = checks();
    std::lock_guard lock(c.mutex);
    if (FileCheck* f = c.stopping ? nullptr : find(c, keyOf(c, path)); f && f->state != State::Damaged)
        f->seen = state;
}

std::vector<FileAtQuit> filesAtQuit()
{
    Checks& c = checks();
    std::lock_guard lock(c.mutex);
    std::vector<FileAtQuit> files;
    for (const auto& [key, f] : c.files) {
        if (f.state == State::Sound && f.seen)
            files.push_back({key, f.seen});
        else if (threadRuns(f.state))
            files.push_back({key, std::nullopt});
    }
    return files;
}

std::optional<DatabaseFileState> stateNow(const QString& path)
{
    try {
        return HeldFile(path).state;
    } catch (const DbError&) {
        return std::nullopt;
    }
}

}   // namespace dbcore

bool IsDamageError(int number) { return (number & 0xFF) == SQLITE_CORRUPT || (number & 0xFF) == SQLITE_NOTADB; }

QStringList CheckDatabaseFiles(const QStringList& paths, DatabaseWrites writes)
{
    QStringList damaged;
    for (const QString& path : paths)
        if (startCheck(path, writes, false))
            damaged << path;
    return damaged;
}

void SetDamagedFileListener(std::function<void(const QString& path, const QString& problem)> listener)
{
    Checks& c = checks();
    std::lock_guard lock(c.mutex);
    c.listener = std::move(listener);
}

void AfterDatabaseVerdict(const QString& path, std::function<void(DatabaseCheckState verdict)> then)
{
    Checks& c = checks();
    std::unique_lock lock(c.mutex);
    const QString key = keyOf(c, path);
    const FileCheck* f = find(c, key);
    if (f && (f->state == State::Sound || f->state == State::Damaged)) {
        const State verdict = f->state;
        lock.unlock();
        then(verdict);
        return;
    }
    if (!c.stopping)
        c.afterVerdict.emplace(key, std::move(then));
}

DatabaseCheckState DatabaseFileCheckState(const QString& path)
{
    Checks& c = checks();
    std::lock_guard lock(c.mutex);
    const FileCheck* f = find(c, keyOf(c, path));
    return f ? f->state : State::Unchecked;
}

bool DatabaseFileDamaged(const QString& path) { return DatabaseFileCheckState(path) == State::Damaged; }

int DatabaseCheckPercentRead(const QString& path)
{
    Checks& c = checks();
    std::lock_guard lock(c.mutex);
    const FileCheck* f = find(c, keyOf(c, path));
    if (!f || !threadRuns(f->state))
        return -1;
    if (f->state != State::Holding || !f->bytesRead || f->bytesToRead <= 0)
        return 0;
    return int(std::min<int64_t>(99, f->bytesRead->load(std::memory_order_relaxed) * 100 / f->bytesToRead));
}

bool WritesWaitForCheck(const QString& path)
{
    Checks& c = checks();
    {
        std::lock_guard lock(c.mutex);
        const FileCheck* f = c.stopping ? nullptr : find(c, keyOf(c, path));
        if (!f || f->writes != DatabaseWrites::AfterVerdict || f->state == State::Damaged)
            return false;
        if (f->state != State::Sound)
            return true;
    }
    return checkAgainIfChanged(path, dbcore::stateNow(path));
}

VerdictWait AwaitDatabaseVerdict(const QString& path, const std::stop_token& leave)
{
    Checks& c = checks();
    // Made before the lock is taken and ended after it is let go: it takes the lock itself.
    const std::stop_callback wake(leave, [&c] {
        std::lock_guard lock(c.mutex);
        c.changed.notify_all();
    });
    const Clock::time_point begun = Clock::now();
    QString key;
    DatabaseWrites writes = DatabaseWrites::First;
    {
        std::lock_guard lock(c.mutex);
        if (c.stopping)
            return VerdictWait::Unknown;
        key = keyOf(c, path);
        FileCheck& f = c.files[key];
        if (f.path.isEmpty()) {
            f.path = path;
            f.key = key;
        }
        ++f.waiters;   // a thread started from here on runs at this thread's priority
        writes = f.writes;
    }
    startCheck(path, writes, false);   // unless it is checked or being checked
    std::unique_lock lock(c.mutex);
    const int run = c.run;
    std::optional<VerdictWait> end;
    while (!(end = waitEnds(c, key, leave, begun))) {
        if (!handOver(c, key, lock))
            continue;   // the checks stopped meanwhile
        const FileCheck* f = find(c, key);
        if (f && f->handedOver)
            continue;
        if (f && f->lockedSince)
            c.changed.wait_until(lock, std::max(*f->lockedSince, begun) + dbcore::kLockWait);
        else
            c.changed.wait(lock);
    }
    if (FileCheck* f = find(c, key); f && c.run == run && !c.stopping) {
        --f->waiters;
        if (f->handedOver)
            handOver(c, key, lock);   // its thread ended for this wait: the next reads on without it
    }
    return *end;
}

void DatabaseDamageFound(const QString& path, const QString& problem)
{
    Checks& c = checks();
    std::unique_lock lock(c.mutex);
    if (c.stopping)
        return;
    const QString key = keyOf(c, path);
    FileCheck& f = c.files[key];
    if (f.state == State::Damaged)
        return;
    if (f.path.isEmpty()) {
        f.path = path;
        f.key = key;
    }
    if (threadRuns(f.state)) {
        f.namedDamaged = problem;   // its thread settles it so
        if (f.reading)
            sqlite3_interrupt(f.reading);
        c.changed.notify_all();
        return;
    }
    f.problem = problem;
    lock.unlock();
    const std::optional<DatabaseFileState> now = dbcore::stateNow(path);
    lock.lock();
    settle(c, f, lock, now);
}

void SetDatabaseCheckQuietTime(std::chrono::milliseconds quiet)
{
    Checks& c = checks();
    std::lock_guard lock(c.mutex);
    c.quiet = quiet;
    c.changed.notify_all();
}

void SetDatabaseCheckHold(std::function<void(sqlite3* reading)> hold)
{
    Checks& c = checks();
    std::lock_guard lock(c.mutex);
    c.hold = std::move(hold);
}

void WaitForDatabaseChecks()
{
    Checks& c = checks();
    std::unique_lock lock(c.mutex);
    c.changed.wait(lock, [&] {
        for (const auto& [key, f] : c.files)
            if (threadRuns(f.state))
                return false;
        return c.telling == 0;
    });
}

void StopDatabaseChecks()
{
    Checks& c = checks();
    std::unique_lock lock(c.mutex);
    c.stopping = true;
    ++c.run;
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
    dbcore::forgetKeptVerdicts();
    lock.lock();
    c.canonical.clear();
    c.afterVerdict.clear();
    c.hold = nullptr;
    c.quiet = kQuietTime;
    c.stopping = false;
}
