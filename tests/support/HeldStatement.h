#pragma once
// A statement held where the database engine runs it until the test has seen what it waits for:
// while the object lives, the SQL function hold() of the shared connection (called from a trigger
// the test makes) returns only once `released` gives true, at most 10 s later (the test then fails
// on what it waited for). `released` is called on the thread that runs the statement: it reads
// what the window thread writes through atomics only.
//
//   HeldStatement held([&] { return shown.load(); });
//   ... CREATE TEMP TRIGGER slow BEFORE INSERT ON 保存設定 BEGIN SELECT hold(); END ...
#include "platform/core/Database.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <sqlite3.h>
#include <thread>

class HeldStatement {
public:
    explicit HeldStatement(std::function<bool()> released) : released_(std::move(released))
    {
        sqlite3_create_function(SharedConnection(), "hold", 0, SQLITE_UTF8, this, &HeldStatement::hold, nullptr,
                                nullptr);
    }
    ~HeldStatement()
    {
        sqlite3_create_function(SharedConnection(), "hold", 0, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr);
    }
    HeldStatement(const HeldStatement&) = delete;
    HeldStatement& operator=(const HeldStatement&) = delete;

    std::atomic<int> calls{0};

private:
    static void hold(sqlite3_context* ctx, int, sqlite3_value**)
    {
        auto* self = static_cast<HeldStatement*>(sqlite3_user_data(ctx));
        ++self->calls;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!self->released_() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sqlite3_result_null(ctx);
    }

    std::function<bool()> released_;
};
