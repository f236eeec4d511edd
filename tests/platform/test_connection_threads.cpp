// Who may use the shared connection (Database.h, Threads): in a debug build a call from a thread
// that may not use it now ends the program, whichever way into the engine it takes.
#include "platform/core/Database.h"
#include "tests/support/DbFixture.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using namespace std::chrono_literals;

namespace {

TEST(ConnectionThreadTest, AThreadThatMayNotUseTheConnectionEndsTheProgram)
{
#ifdef NDEBUG
    GTEST_SKIP() << "the owner thread is checked in debug builds";
#else
    DbFixture fx(false);
    auto work = Database::open(fx.workingPath());
    Statement owned = work->prepare(QStringLiteral("SELECT COUNT(*) FROM 設定 WHERE ライン > ?1"));
    // Runs the call on a new thread and joins it, so it happens off the owner thread while the
    // test waits for it.
    const auto elsewhere = [](const std::function<void()>& call) { std::thread(call).join(); };
    // Each entry names one route into the engine and a call that takes it from a thread that may
    // not use the connection then; EXPECT_DEATH runs each one in a child process and expects the
    // message "may not use it now".
    const struct {
        const char* what;
        std::function<void()> call;
    } calls[] =
        {
            {"a statement run by another thread",
             [&] { elsewhere([&] { work->execute(QStringLiteral("DELETE FROM 設定")); }); }},
            {"a statement prepared there", [&] { elsewhere([&] { work->prepare(QStringLiteral("SELECT 1")); }); }},
            {"a recordset opened there", [&] { elsewhere([&] { work->openRecordset(QStringLiteral("SELECT 1")); }); }},
            {"a transaction begun there", [&] { elsewhere([] { dbtrans::begin(); }); }},
            {"the owner's statement stepped there", [&] { elsewhere([&] { owned.step(); }); }},
            {"the owner's statement bound there", [&] { elsewhere([&] { owned.bind(1, int64_t(0)); }); }},
            {"a file closed there", [&] { elsewhere([&] { work->close(); }); }},
            {"the owner's statement bound in `during`, while the worker runs a statement",
             [&] {
        WhileStatementsRun aside(1ms, [&] { owned.bind(1, int64_t(0)); });
        // Counting up to 100000000 keeps this statement running long enough for the `during`
        // callback to be called while it runs.
        work->execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                     "WHERE i < 100000000) SELECT COUNT(*) FROM n"));
             }},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(c.what);
        EXPECT_DEATH(c.call(), "may not use it now");
    }
    // The owner and the worker of its scope may.
    {
        // Inside a WhileStatementsRun scope whose callback does nothing, the owner may still
        // execute, bind and step; the count is 1 when 12345 is the only line above 12344.
        WhileStatementsRun aside(1ms, [] {});
        EXPECT_EQ(1, work->execute(QStringLiteral("INSERT INTO 設定 (ライン,ライン幅) VALUES (12345, 1)")));
        owned.bind(1, int64_t(12344));
        ASSERT_TRUE(owned.step());
        EXPECT_EQ(1, owned.column(0).intValue());
    }
#endif
}

}   // namespace
