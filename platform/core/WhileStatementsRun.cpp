// WhileStatementsRun (Database.h): the statements of a thread run on a worker while the thread
// calls `during`, and the disk watch that interrupts a statement leaving less than the reserve.
#include "platform/core/Connection.h"
#include "platform/core/DiskSpace.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

using Clock = std::chrono::steady_clock;

struct WhileStatementsRun::Aside {
    Aside(std::chrono::milliseconds interval, std::function<void()> during)
        : interval(interval), during(std::move(during)), nextCall(Clock::now() + interval)
    {}
    ~Aside()
    {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        wake.notify_all();
        if (worker.joinable())
            worker.join();
    }

    void run(sqlite3* db, const std::function<void()>& work);
    void serve();
    void callDuring(sqlite3* db);

    const std::chrono::milliseconds interval;
    const std::function<void()> during;
    const std::thread::id owner = std::this_thread::get_id();   // the thread its jobs are run for
    Clock::time_point nextCall;
    bool inDuring = false;
    WhileStatementsRun::Aside* outer = nullptr;   // a scope this one lives inside
    QString watched;                              // the file of the disk watch; empty: none
    int64_t keepFree = -1;                        // what the watched disk keeps free; -1: the reserve
    WhileStatementsRun::DiskFull lowReading;      // the reading that made it interrupt `interrupted`
    WhileStatementsRun::DiskFull diskFull;        // ... kept once that job failed
    int64_t jobs = 0;                             // jobs handed over so far
    int64_t interrupted = -1;                     // the job the disk watch interrupts

    std::thread worker;
    std::mutex mutex;
    std::condition_variable wake, finished;
    const std::function<void()>* job = nullptr;
    bool done = false, stop = false;
    std::exception_ptr failure;
};

namespace dbcore {

thread_local WhileStatementsRun::Aside* tAside = nullptr;
thread_local std::thread::id tJobFor;
thread_local int tDiskWatchOff = 0;

void requireEngineFree()
{
    if (StatementRunsAside())
        throw DbError(SQLITE_BUSY, QStringLiteral("The database engine is busy with a long statement."));
}

void runOnEngine(sqlite3* db, const std::function<void()>& work)
{
    requireEngineFree();
    requireOwnerThread(db);
    if (!tAside)
        work();
    else
        tAside->run(db, work);
}

int stepAside(sqlite3_stmt* st)
{
    // A step that fails fails its job, so that one the disk watch interrupted fails for the disk.
    struct StepFailed {};
    int rc = SQLITE_OK;
    try {
        runOnEngine(sqlite3_db_handle(st), [&] {
            rc = sqlite3_step(st);
            if (rc != SQLITE_ROW && rc != SQLITE_DONE)
                throw StepFailed();
        });
    } catch (const StepFailed&) {}
    return rc;
}

}   // namespace dbcore

using namespace dbcore;

namespace {

// The engine copies its values with SSE instructions, and on x86-64 each of them is slowed down
// while the upper halves of the AVX registers hold data: the window thread's libraries leave them
// so, and a new thread starts with its creator's registers. With the halves cleared, a save of a
// large result runs as fast as its SQL anywhere else (without, its copies took a sixth of it).
#if defined(__x86_64__)
// The compiler's own vzeroupper (the registers it clobbers known to it), built for AVX alone: it
// runs only where the processor has it.
__attribute__((target("avx"))) void zeroUpperHalves() { _mm256_zeroupper(); }
#endif

void clearVectorUpperHalves()
{
#if defined(__x86_64__)
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx)
        zeroUpperHalves();
#endif
}

}   // namespace

void WhileStatementsRun::Aside::serve()
{
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stop || job; });
        if (stop)
            return;
        const std::function<void()>* work = job;
        lock.unlock();
        std::exception_ptr failed;
        clearVectorUpperHalves();
        tJobFor = owner;
        try {
            (*work)();
        } catch (...) {
            failed = std::current_exception();
        }
        tJobFor = {};
        lock.lock();
        job = nullptr;
        failure = failed;
        done = true;
        finished.notify_all();
    }
}

void WhileStatementsRun::Aside::callDuring(sqlite3* db)
{
    // Every job is watched anew: one that ended before its interrupt came leaves the next watched.
    if (!watched.isEmpty() && tDiskWatchOff == 0 && interrupted != jobs && db) {
        QString why;
        if (keepFree < 0 ? !DiskRoomFor(watched, 0, &why) : !DiskKeepsFree(watched, keepFree, &why)) {
            lowReading = {why, FreeDiskBytes(watched)};
            interrupted = jobs;
        }
    }
    // Again at every call while the job runs: an interrupt that comes before its statement has
    // started is lost. The statement fails, its transaction rolls back.
    if (db && interrupted == jobs)
        sqlite3_interrupt(db);
    // The pace counts from each call's start: a call that takes long (a window repainted whole)
    // does not stretch the interval.
    nextCall = Clock::now() + interval;
    inDuring = true;
    try {
        during();
    } catch (...) {}
    inDuring = false;
}

void WhileStatementsRun::Aside::run(sqlite3* db, const std::function<void()>& work)
{
    requireEngineFree();
    std::unique_lock lock(mutex);
    if (!worker.joinable())
        worker = std::thread([this] { serve(); });
    job = &work;
    ++jobs;
    done = false;
    failure = nullptr;
    wake.notify_all();
    while (!finished.wait_until(lock, nextCall, [this] { return done; })) {
        lock.unlock();
        callDuring(db);
        lock.lock();
    }
    const std::exception_ptr failed = failure;
    lock.unlock();
    // A run of short statements keeps the pace as one long statement does.
    if (Clock::now() >= nextCall)
        callDuring(nullptr);
    // Only the job interrupted fails for the disk; a later failure is its own.
    if (failed && interrupted == jobs) {
        diskFull = lowReading;
        throw DbError(kErrDiskFull, diskFull.why);
    }
    if (failed)
        std::rethrow_exception(failed);
}

WhileStatementsRun::WhileStatementsRun(std::chrono::milliseconds interval, std::function<void()> during)
    : aside_(std::make_unique<Aside>(interval, std::move(during)))
{
    aside_->outer = tAside;
    tAside = aside_.get();
}

WhileStatementsRun::~WhileStatementsRun() { tAside = aside_->outer; }

void WhileStatementsRun::watchDisk(const QString& file, int64_t keepFree)
{
    aside_->watched = file;
    aside_->keepFree = keepFree;
}

WhileStatementsRun::DiskFull WhileStatementsRun::diskFull() const { return aside_->diskFull; }

bool StatementRunsAside()
{
    for (const WhileStatementsRun::Aside* a = tAside; a; a = a->outer)
        if (a->inDuring)
            return true;
    return false;
}
