// The checks of the database files for damage (DatabaseCheck.h): one thread per file, giving way
// to the program's writes, and the clean verdicts kept with the state of the file they hold for.
#include "platform/core/DatabaseCheck.h"

#include "platform/core/Connection.h"
#include "platform/core/SqlText.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

using namespace dbcore;
using Clock = std::chrono::steady_clock;

namespace {

// How long the program must have left a file alone before its check, having given way, reads it
// again: a user typing rows or saving now and then is not read against at every pause.
constexpr std::chrono::milliseconds kQuietTime{2000};
constexpr std::chrono::milliseconds kLockedRetry{100};   // after the file was found locked

// What identifies the state of a database file: SQLite's file change counter (bytes 24-27 of its
// header, counted up by every transaction that changes the file), its size and its time of last
// change. A clean verdict holds for as long as these are the same.
struct FileState {
    qint64 counter = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    bool operator==(const FileState&) const = default;
};

enum class State { Unchecked, Checking, Sound, Damaged };

struct FileCheck {
    QString path;   // as the caller named it
    QString key;    // canonical
    State state = State::Unchecked;
    QString problem;
    bool running = false;          // its thread runs (a check, or the wait before the next try)
    bool again = false;            // damage met: read whole at once, or again when the check under way ends
    bool whole = false;            // this check reads the file whatever its last verdict
    bool holding = false;          // the check has (or is about to have) the file open and read-locked
    sqlite3* reading = nullptr;    // the check's connection while it holds the file
    Clock::time_point lastWrite;   // the program's last statement writing into the file
    Clock::time_point retryAt;     // not before: the file was locked a moment ago
    std::thread thread;
};

struct Checks {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<QString, FileCheck> files;     // by canonical path
    std::map<QString, FileState> clean;     // the state of each file at its last clean verdict
    std::map<QString, QString> canonical;   // the canonical path of each path named
    QString record;                         // where the clean verdicts are kept; empty: nowhere
    std::mutex recordWriting;               // one writer of the record at a time, the latest last
    std::function<void(const QString&, const QString&)> listener;
    std::function<void(sqlite3*)> hold;
    std::chrono::milliseconds quiet = kQuietTime;
    bool stopping = false;
};

Checks& checks()
{
    static Checks* c = new Checks;   // never destroyed: a check's thread may outlive the statics
    return *c;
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

// --- the kept verdicts -----------------------------------------------------------------------

// The record: one line per file, "counter size modified-ns canonical-path". A line that does not
// read so is skipped (the file is then checked again).
std::map<QString, FileState> readRecord(const QString& path)
{
    std::map<QString, FileState> clean;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return clean;
    while (!f.atEnd()) {
        QByteArray raw = f.readLine();
        if (raw.endsWith('\n'))
            raw.chop(1);
        const QString line = QString::fromUtf8(raw);
        const QStringList fields = line.split(QLatin1Char(' '));
        if (fields.size() < 4)
            continue;
        bool ok[3] = {};
        const FileState state{fields[0].toLongLong(&ok[0]), fields[1].toLongLong(&ok[1]), fields[2].toLongLong(&ok[2])};
        const QString file = line.section(QLatin1Char(' '), 3);
        if (ok[0] && ok[1] && ok[2] && !file.isEmpty())
            clean[file] = state;
    }
    return clean;
}

// Writes the clean verdicts as they are now. A record that cannot be written costs the next start
// a check, nothing more.
void writeRecord(Checks& c)
{
    std::lock_guard writing(c.recordWriting);
    QString path;
    std::map<QString, FileState> clean;
    {
        std::lock_guard lock(c.mutex);
        path = c.record;
        clean = c.clean;
    }
    if (path.isEmpty())
        return;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return;
    for (const auto& [file, s] : clean)
        f.write(QStringLiteral("%1 %2 %3 %4\n").arg(s.counter).arg(s.size).arg(s.modifiedNs).arg(file).toUtf8());
    f.commit();
}

// The state of the file the connection reads, its header read through the connection's own file
// handle: a descriptor of our own, once closed, would drop every lock this process holds on it.
std::optional<FileState> stateOf(sqlite3* h, const QString& path)
{
    sqlite3_file* file = nullptr;
    unsigned char counter[4] = {};
    if (sqlite3_file_control(h, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods ||
        file->pMethods->xRead(file, counter, 4, 24) != SQLITE_OK)
        return std::nullopt;
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FileState{(qint64(counter[0]) << 24) | (counter[1] << 16) | (counter[2] << 8) | counter[3], st.st_size,
                     qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// --- one check -------------------------------------------------------------------------------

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

// A statement left open on the connection from the first read of the file to the end of the
// check: it keeps the file's read lock, so that nobody commits into the file meanwhile and the
// state read at its start is the state checked; and it keeps the connection busy, so that an
// interrupt that comes before the check's own statement starts is not forgotten when it starts.
struct HeldFile {
    explicit HeldFile(sqlite3* h)
    {
        int rc = sqlite3_prepare_v2(h, "SELECT 1 FROM sqlite_master", -1, &st, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(st);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            const DbError e(sqlite3_extended_errcode(h), errText(h));
            sqlite3_finalize(st);
            throw e;
        }
    }
    ~HeldFile() { sqlite3_finalize(st); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    sqlite3_stmt* st = nullptr;
};

// One try of a file's check: the verdict, or none: it gave way to a write (or the checks stop), the
// file was locked, or it cannot tell (the file cannot be opened). Called and returning with the
// lock held; `sound` receives the state a clean verdict holds for.
enum class Outcome { Sound, Damaged, GaveWay, Locked, Unknown };

Outcome checkOnce(FileCheck& f, std::unique_lock<std::mutex>& lock, std::optional<FileState>& sound)
{
    Checks& c = checks();
    const QString path = f.path;
    const bool whole = f.whole;
    lock.unlock();
    Outcome outcome = Outcome::Unknown;
    QString problem;
    std::optional<FileState> state;
    // Closed only once the check no longer names its connection (a write may interrupt it).
    std::optional<ReadingConnection> file;
    std::optional<HeldFile> held;
    try {
        file.emplace(path);
        held.emplace(file->h);
        state = stateOf(file->h, path);
        lock.lock();
        if (c.stopping)
            return Outcome::GaveWay;
        if (!whole && state) {
            const auto kept = c.clean.find(f.key);
            if (kept != c.clean.end() && kept->second == *state) {
                sound = state;
                return Outcome::Sound;   // as it was at its last clean verdict: nothing to read
            }
        }
        f.reading = file->h;   // from here a write into the file stops the check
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
    if (outcome == Outcome::Damaged)
        f.problem = problem;
    if (outcome == Outcome::Sound)
        sound = state;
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

// The thread of a file's check: tries, each time once the program has left the file alone for the
// quiet time (at once when a statement met damage), until there is a verdict, the file cannot be
// read, or the checks stop. The listener hears of a damaged file once.
void runCheck(FileCheck& f)
{
    yieldToTheProgram();
    Checks& c = checks();
    std::unique_lock lock(c.mutex);
    for (;;) {
        for (;;) {
            const auto readAt = f.again ? f.retryAt : std::max(f.lastWrite + c.quiet, f.retryAt);
            if (c.stopping || Clock::now() >= readAt)
                break;
            c.changed.wait_until(lock, readAt);
        }
        if (c.stopping)
            break;
        f.again = false;
        std::optional<FileState> sound;
        f.holding = true;
        const Outcome outcome = checkOnce(f, lock, sound);
        f.holding = false;
        if (c.stopping)
            break;
        if (outcome == Outcome::Locked)
            f.retryAt = Clock::now() + kLockedRetry;
        if (outcome == Outcome::GaveWay || outcome == Outcome::Locked)
            continue;
        if (f.again && outcome != Outcome::Damaged)
            continue;   // a statement met damage while this check read: read again, whole
        f.state = outcome == Outcome::Sound     ? State::Sound
                  : outcome == Outcome::Damaged ? State::Damaged
                                                : State::Unchecked;
        f.whole = false;
        bool recordChanged = false;
        if (outcome == Outcome::Sound && sound) {
            const auto [kept, added] = c.clean.try_emplace(f.key, *sound);
            recordChanged = added || kept->second != *sound;
            kept->second = *sound;
        } else if (outcome == Outcome::Damaged) {
            recordChanged = c.clean.erase(f.key) > 0;
        }
        if (recordChanged) {
            lock.unlock();
            writeRecord(c);
            lock.lock();
        }
        if (f.state == State::Damaged && c.listener && !c.stopping) {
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

// Starts the check of each file (reading it whole: whatever its last verdict says).
void startChecks(const QStringList& paths, bool whole)
{
    Checks& c = checks();
    std::lock_guard lock(c.mutex);
    if (c.stopping)
        return;
    for (const QString& path : paths) {
        const QString key = keyOf(c, path);
        FileCheck& f = c.files[key];
        if (f.state == State::Damaged)
            continue;
        if (f.running) {
            if (whole) {
                f.again = f.whole = true;
                c.changed.notify_all();
            }
            continue;
        }
        if (f.thread.joinable())
            f.thread.join();   // its check has ended
        f.path = path;
        f.key = key;
        f.state = State::Checking;
        f.running = true;
        f.again = f.whole = whole;
        f.thread = std::thread([&f] { runCheck(f); });
    }
}

// Stops the check of the file from reading, until the program has left the file alone.
void stopReading(FileCheck& f)
{
    f.lastWrite = Clock::now();
    if (f.reading)
        sqlite3_interrupt(f.reading);
}

}   // namespace

namespace dbcore {

bool mayWriteInto(const QString& path)
{
    Checks& c = checks();
    std::lock_guard lock(c.mutex);
    const auto it = c.files.find(keyOf(c, path));
    if (it == c.files.end())
        return true;
    FileCheck& f = it->second;
    if (f.state == State::Damaged)
        return false;
    if (f.running)
        stopReading(f);
    return true;
}

bool giveWayEverywhere()
{
    Checks& c = checks();
    std::lock_guard lock(c.mutex);
    bool holding = false;
    for (auto& [key, f] : c.files) {
        if (f.reading)
            stopReading(f);
        holding = holding || f.holding;
    }
    return holding;
}

void checkAgain(const QStringList& paths) { startChecks(paths, true); }

}   // namespace dbcore

bool IsDamageError(int number) { return (number & 0xFF) == SQLITE_CORRUPT || (number & 0xFF) == SQLITE_NOTADB; }

void CheckDatabaseFiles(const QStringList& paths) { startChecks(paths, false); }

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
    const auto it = c.files.find(keyOf(c, path));
    return it != c.files.end() && it->second.state == State::Damaged;
}

void KeepDatabaseVerdictsIn(const QString& recordPath)
{
    std::map<QString, FileState> kept = recordPath.isEmpty() ? std::map<QString, FileState>() : readRecord(recordPath);
    Checks& c = checks();
    std::lock_guard lock(c.mutex);
    c.record = recordPath;
    for (const auto& [file, state] : c.clean)
        kept[file] = state;   // the verdicts of this run stand
    c.clean.swap(kept);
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
    c.clean.clear();
    c.canonical.clear();
    c.record.clear();
    c.hold = nullptr;
    c.quiet = kQuietTime;
    c.stopping = false;
}
