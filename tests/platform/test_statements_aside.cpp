// Long statements run aside (WhileStatementsRun): on a worker thread while the calling thread
// keeps calling `during`, which cannot use the engine meanwhile; the disk watch that interrupts
// a statement leaving less than the reserve; the reserve checks of a growing file (DiskSpace.h).
#include "platform/core/Database.h"
#include "platform/core/DiskSpace.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FillDisk.h"
#include "tests/support/ScopedDiskReserve.h"
#include "tests/support/SmallFileSystem.h"

#include <atomic>
#include <chrono>
#include <cpuid.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <thread>

using namespace std::chrono_literals;

namespace {

// The SQL function hold(): holds its statement until `during` has run `until` times and answers
// how many times it has. A hold that waited 10 s gives up (the test that waits for it fails).
struct Hold {
    std::atomic<int> during{0};
    int until = 0;
    std::thread::id thread;
};

void holdFunction(sqlite3_context* ctx, int, sqlite3_value**)
{
    auto* h = static_cast<Hold*>(sqlite3_user_data(ctx));
    h->thread = std::this_thread::get_id();
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    while (h->during < h->until && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(1ms);
    sqlite3_result_int(ctx, h->during);
}

class StatementsAsideTest : public ::testing::Test {
protected:
    StatementsAsideTest() : fx(false) {}
    void SetUp() override
    {
        work = Database::open(fx.workingPath());
        ASSERT_EQ(SQLITE_OK, sqlite3_create_function(SharedConnection(), "hold", 0, SQLITE_UTF8, &hold, holdFunction,
                                                     nullptr, nullptr));
    }
    int count(const QString& sql) { return work->openRecordset(sql).field(0).intValue(); }
    DbFixture fx;
    std::shared_ptr<Database> work;
    Hold hold;
};

TEST_F(StatementsAsideTest, AStatementRunsAsideWhileDuringRunsAndDuringCannotUseTheEngine)
{
    work->execute(QStringLiteral("SELECT hold()"));
    EXPECT_EQ(std::this_thread::get_id(), hold.thread);   // no scope: here

    hold.until = 3;
    int refused = 0;
    bool busy = false;
    {
        WhileStatementsRun aside(1ms, [&] {
            busy = StatementRunsAside();
            for (const char* sql : {"DELETE FROM 設定", "SELECT COUNT(*) FROM 設定"}) {
                try {
                    work->openRecordset(QString::fromLatin1(sql));
                } catch (const DbError&) {
                    ++refused;
                }
            }
            ++hold.during;
        });
        dbtrans::begin();
        EXPECT_EQ(1, work->execute(QStringLiteral("INSERT INTO 設定 (ライン,ライン幅) SELECT 12345, hold()")));
        dbtrans::commit();
        EXPECT_FALSE(StatementRunsAside());
    }
    EXPECT_NE(std::this_thread::get_id(), hold.thread);
    EXPECT_GE(hold.during, 3);
    EXPECT_TRUE(busy);
    EXPECT_EQ(2 * hold.during, refused);
    EXPECT_GE(count(QStringLiteral("SELECT ライン幅 FROM 設定 WHERE ライン=12345")), 3);
    EXPECT_GE(count(QStringLiteral("SELECT COUNT(*) FROM 設定")), 1);   // the DELETE never ran
}

// A reader of many rows as one statement: the whole work, its steps and what it does between
// them, runs on the worker while `during` runs; outside a scope it runs here.
TEST_F(StatementsAsideTest, RunAsideRunsAWholeReaderAsOneStatement)
{
    std::thread::id workThread;
    RunAside([&] { workThread = std::this_thread::get_id(); });
    EXPECT_EQ(std::this_thread::get_id(), workThread);

    hold.until = 2;
    int rows = 0;
    {
        WhileStatementsRun aside(1ms, [&] { ++hold.during; });
        Statement st =
            work->prepare(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                         "WHERE i < 1000) SELECT i, CASE i WHEN 500 THEN hold() END FROM n"));
        RunAside([&] {
            workThread = std::this_thread::get_id();
            while (st.step())
                ++rows;
        });
    }
    EXPECT_NE(std::this_thread::get_id(), workThread);
    EXPECT_EQ(workThread, hold.thread);
    EXPECT_EQ(1000, rows);
    EXPECT_GE(hold.during, 2);
}

TEST_F(StatementsAsideTest, TheDiskWatchInterruptsAStatementThatLeavesLessThanTheReserve)
{
    const int before = count(QStringLiteral("SELECT COUNT(*) FROM パターン部材"));
    ScopedDiskReserve reserve(ScopedDiskReserve::beyondFree(fx.dir()));
    hold.until = 2;
    dbtrans::begin();
    try {
        WhileStatementsRun aside(1ms, [&] { ++hold.during; });
        aside.watchDisk(fx.workingPath());
        work->execute(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000000) "
            "INSERT INTO パターン部材 (パターン番号,連番,部材番号,開始横) SELECT i, 1, 1, hold() FROM n"));
        ADD_FAILURE() << "the statement ran to its end";
    } catch (const DbError& e) {
        EXPECT_EQ(kErrDiskFull, e.number());
        EXPECT_TRUE(e.description().contains(QDir::toNativeSeparators(fx.dir()))) << e.description().toStdString();
    }
    EXPECT_NO_THROW(dbtrans::rollback());
    EXPECT_EQ(0, dbtrans::depth());
    EXPECT_EQ(before, count(QStringLiteral("SELECT COUNT(*) FROM パターン部材")));
}

#if defined(__x86_64__)
// Whether the upper halves of this thread's AVX registers hold data (XINUSE's AVX bit); -1 where the
// processor cannot tell.
int avxUpperInUse()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid_count(0xD, 1, &a, &b, &c, &d) || !(a & 4) || !__builtin_cpu_supports("avx"))
        return -1;
    unsigned lo = 0, hi = 0;
    asm volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(1));
    return (lo & 4) ? 1 : 0;
}

void upperInUseFunction(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_int(ctx, avxUpperInUse()); }

void dirtyUpperHalves() { asm volatile("vpcmpeqd %%ymm0, %%ymm0, %%ymm0" ::: "xmm0"); }

// The window thread's libraries leave the upper halves of the AVX registers in use, which slows down
// every SSE instruction of the engine. A thread starts with its creator's registers, so a worker
// started from such a thread starts with them in use too: a statement aside runs with them cleared.
TEST_F(StatementsAsideTest, AStatementAsideRunsWithTheUpperHalvesOfTheVectorRegistersCleared)
{
    if (avxUpperInUse() < 0)
        GTEST_SKIP() << "the processor has no AVX, or does not tell whether its registers' upper halves are in use";
    dirtyUpperHalves();
    ASSERT_EQ(1, avxUpperInUse());
    int fresh = -1;
    std::thread([&] { fresh = avxUpperInUse(); }).join();
    ASSERT_EQ(1, fresh) << "a thread started by one with the upper halves in use starts with them clear";

    ASSERT_EQ(SQLITE_OK, sqlite3_create_function(SharedConnection(), "upperInUse", 0, SQLITE_UTF8, nullptr,
                                                 upperInUseFunction, nullptr, nullptr));
    WhileStatementsRun aside(1ms, [] {});
    dirtyUpperHalves();
    const Recordset rs = work->openRecordset(QStringLiteral("SELECT upperInUse()"));   // the worker's first job
    EXPECT_EQ(0, rs.field(0).intValue());
}
#endif

// A statement that ends before the watch's interrupt reaches it (a row handed back) fails for
// nothing: a later failure in the scope is its own, and a later statement is watched anew; one
// run step by step (Statement::execute) fails for the disk as one run whole does.
TEST_F(StatementsAsideTest, EachStatementIsWatchedAndOnlyTheOneInterruptedFailsForTheDisk)
{
    WhileStatementsRun aside(1ms, [&] { ++hold.during; });
    aside.watchDisk(fx.workingPath());
    {
        ScopedDiskReserve reserve(ScopedDiskReserve::beyondFree(fx.dir()));
        hold.until = 1;   // held until the watch has read the disk low
        Statement first = work->prepare(QStringLiteral("SELECT hold()"));
        EXPECT_TRUE(first.step());
    }
    EXPECT_TRUE(aside.diskFull().why.isEmpty());
    try {
        work->execute(QStringLiteral("INSERT INTO nowhere VALUES (1)"));
        ADD_FAILURE() << "inserted into no table";
    } catch (const DbError& e) {
        EXPECT_NE(kErrDiskFull, e.number());
        EXPECT_TRUE(e.description().contains(QStringLiteral("nowhere"))) << e.description().toStdString();
    }
    EXPECT_TRUE(aside.diskFull().why.isEmpty());

    dbtrans::begin();
    Statement later = work->prepare(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000000) "
                       "INSERT INTO パターン部材 (パターン番号,連番,部材番号,開始横) SELECT i, 1, 1, hold() FROM n"));
    ScopedDiskReserve reserve(ScopedDiskReserve::beyondFree(fx.dir()));
    hold.until = hold.during + 2;
    try {
        later.execute();
        ADD_FAILURE() << "the later statement ran unwatched";
    } catch (const DbError& e) {
        EXPECT_EQ(kErrDiskFull, e.number());
    }
    EXPECT_FALSE(aside.diskFull().why.isEmpty());
    EXPECT_GT(aside.diskFull().free, 0);
    EXPECT_NO_THROW(dbtrans::rollback());
}

// An interrupted ROLLBACK would leave its transaction open: the watch interrupts no rollback,
// however low the disk, however often it looks, and though a statement left reading keeps an
// interrupt standing for every statement that starts meanwhile.
TEST_F(StatementsAsideTest, TheDiskWatchInterruptsNoRollback)
{
    dbtrans::begin();
    work->execute(QStringLiteral("INSERT INTO 設定 (ライン,ライン幅) VALUES (12345, 1)"));
    Statement reading = work->prepare(QStringLiteral("SELECT ライン FROM 設定"));
    ASSERT_TRUE(reading.step());
    {
        WhileStatementsRun aside(0ms, [] {});
        aside.watchDisk(fx.workingPath());
        ScopedDiskReserve reserve(ScopedDiskReserve::beyondFree(fx.dir()));
        EXPECT_NO_THROW(dbtrans::rollback());
    }
    reading.reset();
    EXPECT_EQ(0, dbtrans::depth());
    EXPECT_TRUE(sqlite3_get_autocommit(SharedConnection()));
    EXPECT_EQ(0, count(QStringLiteral("SELECT COUNT(*) FROM 設定 WHERE ライン=12345")));
}

// A growing file: what is still to come at the rate so far, less the file's free pages, plus
// what is built at the end, must leave the reserve free. Pages of 1 MiB, 1 GiB of room, on a disk
// of the test's own (nothing is written on it: the file's pages are told), which no other program
// fills or empties meanwhile.
TEST(DiskGrowthTest, TheRestAtTheRateSoFarMustFitWithTheReserve)
{
    SmallFileSystem disk(2048);
    if (!disk.mounted())
        return;   // run where it may mount, or skipped (SmallFileSystem.h)
    const QString file = disk.path() + QStringLiteral("/file");
    const int64_t mib = int64_t(1) << 20;
    ScopedDiskReserve reserve(FreeDiskBytes(file) - 1024 * mib);
    struct Case {
        const char* what;
        int64_t usedMiB, freeMiB;   // the file now (it held nothing when the work began)
        double done, laterShare;
        bool fits;
    } const cases[] = {
        {"nothing done yet tells no rate", 0, 0, 0, 0, true},
        {"nor do a few pages (a thousandth done)", 3, 0, 0.001, 0, true},
        {"half done: as much again", 500, 0, 0.5, 0, true},
        {"a thousandth done: a terabyte to come", 1000, 0, 0.001, 0, false},
        {"three gigabytes to come", 3000, 0, 0.5, 0, false},
        {"... of which the file's free pages take most", 3000, 2500, 0.5, 0, true},
        {"done, with indexes twice the rows still to build", 800, 0, 1.0, 2.0, false},
        {"done, with indexes of a third of the rows", 800, 0, 1.0, 0.3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DiskGrowth growth(file, {int(mib), 0, 0}, c.laterShare, 0ms);
        const auto now = [&] { return DatabaseFileSpace{int(mib), c.usedMiB + c.freeMiB, c.freeMiB}; };
        if (c.fits) {
            EXPECT_NO_THROW(growth.check(now, c.done));
        } else {
            try {
                growth.check(now, c.done);
                ADD_FAILURE() << "fits";
            } catch (const DbError& e) {
                EXPECT_EQ(kErrDiskFull, e.number());
                EXPECT_TRUE(e.description().startsWith(QStringLiteral("Not enough free disk space")));
            }
        }
    }
    const auto terabyte = [&] { return DatabaseFileSpace{int(mib), 1 << 20, 0}; };
    EXPECT_NO_THROW(DiskGrowth().check(terabyte, 0.001));   // not started: nothing checked
    DiskGrowth paced(file, {int(mib), 0, 0}, 0, std::chrono::hours(1));
    EXPECT_THROW(paced.check(terabyte, 0.001), DbError);
    EXPECT_NO_THROW(paced.check(terabyte, 0.001));   // the next look is not due yet
}

// A file with free pages on a disk with less free than the reserve: rows that go into those pages
// grow no file and go on; once the file grows, or what is still to come would grow it, the reserve
// must stay free beyond it. Pages of 1 MiB; the file held 400 of them, 300 free, at the start. On a
// disk of the test's own, whose free space no other program changes between two readings.
TEST(DiskGrowthTest, AWorkThatGrowsNoFileMayGoBelowTheReserve)
{
    SmallFileSystem disk(8);
    if (!disk.mounted())
        return;   // run where it may mount, or skipped (SmallFileSystem.h)
    const QString file = disk.path() + QStringLiteral("/file");
    const int64_t mib = int64_t(1) << 20;
    const ScopedDiskReserve full(ScopedDiskReserve::beyondFree(file));
    struct Case {
        const char* what;
        int64_t pages, freePages;   // the file now
        double done;
        bool fits;
    } const cases[] = {
        {"nothing stored yet", 400, 300, 0, true},
        {"half the work took 120 pages: as many again fit in the 180 left", 400, 180, 0.5, true},
        {"a quarter of it took 120: 360 to come do not", 400, 180, 0.25, false},
        {"the free pages used up, the file grown", 401, 0, 0.99, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DiskGrowth growth(file, {int(mib), 400, 300}, 0, 0ms);
        const auto now = [&] { return DatabaseFileSpace{int(mib), c.pages, c.freePages}; };
        if (c.fits) {
            EXPECT_NO_THROW(growth.check(now, c.done));
            EXPECT_FALSE(growth.room().lacked());
            EXPECT_EQ(FreeDiskBytes(file) / 2, growth.room().keepFree);   // the lesser of the reserve and half
            continue;
        }
        EXPECT_THROW(growth.check(now, c.done), DbError);
        EXPECT_FALSE(growth.room().fits());
        EXPECT_FALSE(growth.room().ranShort);
        EXPECT_GE(growth.room().needed, DiskReserveBytes());
        EXPECT_TRUE(growth.room().lacked());   // its failure says so (FailureMessage.h)
    }
    // A file without free pages there is looked at after every step, however seldom the work asks
    // for looks: its first page beyond the start is refused before a few more steps fill the disk.
    DiskGrowth paced(file, {int(mib), 400, 0}, 0, std::chrono::hours(1));
    EXPECT_NO_THROW(paced.check([&] { return DatabaseFileSpace{int(mib), 400, 0}; }, 0.01));
    EXPECT_THROW(paced.check([&] { return DatabaseFileSpace{int(mib), 401, 0}; }, 0.02), DbError);
}

// On a real disk with 2 MB free, a work that grows no file keeps 1 MB free: once its journals
// leave less, it has run short; so has a work whose statement failed for a full disk.
TEST(DiskGrowthTest, AWorkThatGrowsNoFileKeepsHalfOfWhatWasFree)
{
    SmallFileSystem disk(8);
    if (!disk.mounted())
        return;   // run where it may mount, or skipped (SmallFileSystem.h)
    const QString file = disk.path() + QStringLiteral("/file");
    FillDisk(disk.path(), 2 << 20);
    const auto space = [] { return DatabaseFileSpace{32768, 100, 60}; };
    DiskGrowth growth(file, space(), 0, 0ms);
    EXPECT_NO_THROW(growth.check(space, 0.5));
    {
        QFile journal(disk.path() + QStringLiteral("/journal"));
        ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
        ASSERT_EQ(qint64(1200 << 10), journal.write(QByteArray(1200 << 10, '\0')));
    }
    EXPECT_THROW(growth.check(space, 0.6), DbError);
    EXPECT_TRUE(growth.room().ranShort);
    EXPECT_NEAR(double(1 << 20), double(growth.room().keepFree), double(64 << 10));
    EXPECT_LT(growth.room().free, int64_t(1) << 20);
    EXPECT_EQ(disk.path(), growth.room().folder);

    DiskGrowth failed(file, space(), 0, 0ms);
    EXPECT_FALSE(failed.room().lacked());
    failed.ranShort();
    EXPECT_TRUE(failed.room().lacked());
    EXPECT_EQ(FreeDiskBytes(file), failed.room().free);
    DiskGrowth none;   // not started: nothing to tell
    none.ranShort();
    EXPECT_FALSE(none.room().lacked());
}

// A refusal says what the work needs, at the rate of what has grown even before that tells a rate,
// and a statement that fails for a full disk after it (the last commit) leaves it as it was. One
// that fails while the rows grow the file (it has no free page) is refused so too, needing the
// reserve at least; only one whose rows went into free pages has run short of what it keeps free.
// Pages of 1 MiB on a disk with less free than the reserve.
TEST(DiskGrowthTest, AStatementFailingForAFullDiskLeavesWhatTheWorkNeeds)
{
    DbFixture fx(false);
    const int64_t mib = int64_t(1) << 20;
    const ScopedDiskReserve full(ScopedDiskReserve::beyondFree(fx.dir()));
    struct Case {
        const char* what;
        int64_t freePages;     // of the file's 100 at the start
        int64_t pagesAtLook;   // at a look that refuses the work before the failure; 0: no look
        double done;
        int64_t needed;   // beyond the reserve; -1: ran short
    } const cases[] = {
        {"refused at a look (300 MiB to come), then its commit failed", 0, 400, 0.5, 300 * mib},
        {"refused at a look before its rate was known: the rest at the rate of 2 MiB a quarter", 0, 102, 0.25, 6 * mib},
        {"a statement failed before any look, no free page", 0, 0, 0, 0},
        {"a statement failed before any look, free pages left", 60, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DiskGrowth growth(fx.workingPath(), {int(mib), 100, c.freePages}, 0, 0ms);
        if (c.pagesAtLook) {
            EXPECT_THROW(growth.check([&] { return DatabaseFileSpace{int(mib), c.pagesAtLook, 0}; }, c.done), DbError);
        }
        growth.ranShort();
        const DiskRoom& room = growth.room();
        EXPECT_TRUE(room.lacked());
        EXPECT_EQ(c.needed < 0, room.ranShort);
        if (c.needed >= 0) {
            EXPECT_FALSE(room.fits());
            EXPECT_EQ(c.needed + DiskReserveBytes(), room.needed);
        }
    }
}

}   // namespace
