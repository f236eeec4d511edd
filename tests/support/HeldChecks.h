#pragma once
// Checks of the database files held running, as the check of a file far larger than a test's
// would run, and the bound within which the program's steps must return meanwhile.
#include "platform/core/DatabaseCheck.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <sqlite3.h>
#include <thread>

// Far longer than any step of a test takes: a step that waits for a check runs into it.
inline constexpr std::chrono::seconds kCheckBound{30};

// Waits until `done` holds, at most for the bound (without running the window's events).
inline bool WaitFor(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + kCheckBound;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Runs `step` on this thread: whether it returned within the bound. One that did not, waiting for
// a check, is released by stopping the checks, so that the test fails instead of hanging.
inline bool ReturnsWithinBound(const std::function<void()>& step)
{
    std::mutex mutex;
    std::condition_variable returned;
    bool done = false, released = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (returned.wait_for(lock, kCheckBound, [&] { return done; }))
            return;
        released = true;
        lock.unlock();
        StopDatabaseChecks();
    });
    step();
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    returned.notify_all();
    watchdog.join();
    return !released;
}

// While it lives, every check that holds its file keeps holding it, as if reading, until it is
// interrupted (it gives way) or let go; `holds` counts the times a check came to hold its file.
// Its end stops the checks.
class HeldChecks {
public:
    HeldChecks()
    {
        SetDatabaseCheckHold([this](sqlite3* reading) {
            if (onHold)
                onHold(reading);
            ++holds;
            sqlite3_progress_handler(
                reading, 1000, [](void* go) { return static_cast<std::atomic<bool>*>(go)->load() ? 1 : 0; }, &letGo);
            sqlite3_exec(reading,
                         "WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r) SELECT count(*) FROM r",
                         nullptr, nullptr, nullptr);
            sqlite3_progress_handler(reading, 0, nullptr, nullptr);
        });
    }
    ~HeldChecks()
    {
        letGo = true;
        StopDatabaseChecks();
    }
    HeldChecks(const HeldChecks&) = delete;
    HeldChecks& operator=(const HeldChecks&) = delete;

    std::atomic<int> holds{0};
    std::atomic<bool> letGo{false};
    // Called at each hold first, on the check's thread (set before any check holds).
    std::function<void(sqlite3* reading)> onHold;
};
