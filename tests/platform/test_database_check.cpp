// The check of a database file for damage: the program's writes into the working file run at once
// while its check holds it (the check gives way when a write is prepared, and when a commit meets
// its lock), the check reads again once the file is left alone, and stopping the checks is prompt;
// nothing is written into the save file before its verdict; a verdict kept with the state of its
// file spares the next check of that file in that state, and only then, and the program's clean
// quit keeps its own last writes as clean.
#include "platform/core/CheckCalls.h"
#include "platform/core/Database.h"
#include "platform/core/DatabaseCheck.h"
#include "platform/core/DatabaseVerdicts.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/DbFixture.h"
#include "tests/support/HeldChecks.h"

#include <QFileInfo>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The state of a file as a copy, a restore or a stray write leaves it: its time of last change set.
void setModified(const QString& path, const timespec& when)
{
    const timespec times[2] = {when, when};
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0));
}

timespec modifiedOf(const QString& path)
{
    struct stat st = {};
    EXPECT_EQ(0, ::stat(QFile::encodeName(path).constData(), &st));
    return st.st_mtim;
}

// Writes bytes into the file at `offset` (past its end: it grows), its time of last change kept.
void writeKeepingTime(const QString& path, qint64 offset, const QByteArray& bytes)
{
    const timespec modified = modifiedOf(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(offset));
    ASSERT_EQ(bytes.size(), f.write(bytes));
    f.close();
    setModified(path, modified);
}

class DatabaseCheckTest : public ::testing::Test {
protected:
    DbFixture fx{false};
};

TEST_F(DatabaseCheckTest, WritesRunAtOnceWhileTheCheckHoldsTheFileWhichReadsAgainOnceLeftAlone)
{
    auto work = Database::open(fx.workingPath());
    auto save = Database::open(fx.savePath());
    HeldChecks held;
    SetDatabaseCheckQuietTime(50ms);
    CheckDatabaseFiles({fx.workingPath(), fx.savePath()});
    ASSERT_TRUE(WaitFor([&] { return held.holds == 2; }));

    const struct {
        const char* what;
        std::function<void()> write;
    } writes[] =
        {
            {"a row typed into the stock grid",
             [&] {
        work->execute(QStringLiteral("INSERT INTO 母材 (母材番号,幅,長さ,数,色値) VALUES (1,601,1820,1,0)"));
             }},
            {"a save's transaction",
             [&] {
        dbtrans::begin();
        save->execute(QStringLiteral("INSERT INTO 保存 (保存番号,保存名) VALUES (1,'a')"));
        save->execute(QStringLiteral(
            "INSERT INTO 保存母材 (保存番号,母材番号,幅,長さ,数) SELECT 1,母材番号,幅,長さ,数 FROM 母材"));
        dbtrans::commit();
             }},
      {"a computation's first statement",
       [&] {
        dbtrans::begin();
        work->execute(QStringLiteral("DELETE FROM パターン部材"));
        dbtrans::commit();
       }},
        };
    for (const auto& w : writes) {
        SCOPED_TRACE(w.what);
        const int before = held.holds;
        ASSERT_TRUE(ReturnsWithinBound(w.write));
        // The check gave way and holds its file again once the program has left it alone.
        EXPECT_TRUE(WaitFor([&] { return held.holds > before; }));
    }
    EXPECT_FALSE(DatabaseFileDamaged(fx.workingPath()));
    EXPECT_EQ(1, work->openRecordset(QStringLiteral("SELECT COUNT(*) FROM 母材 WHERE 幅=601")).field(0).intValue());
    EXPECT_EQ(1, save->openRecordset(QStringLiteral("SELECT COUNT(*) FROM 保存母材")).field(0).intValue());

    // Let go, the checks read to their verdict.
    held.letGo = true;
    WaitForDatabaseChecks();
    EXPECT_FALSE(DatabaseFileDamaged(fx.workingPath()));
    EXPECT_FALSE(DatabaseFileDamaged(fx.savePath()));
}

TEST_F(DatabaseCheckTest, StoppingTheChecksWhileTheyHoldTheirFilesIsPrompt)
{
    HeldChecks held;
    CheckDatabaseFiles({fx.workingPath(), fx.savePath()});
    ASSERT_TRUE(WaitFor([&] { return held.holds == 2; }));
    EXPECT_TRUE(ReturnsWithinBound([] { StopDatabaseChecks(); }));
}

// A first run checks the file and keeps its clean verdict; the next run, the file changed or not
// in between, reads it again only when it changed.
TEST_F(DatabaseCheckTest, AVerdictKeptForAFileInTheSameStateIsReusedAndAChangedFileIsReadAgain)
{
    const QString record = fx.path(QStringLiteral("Panelo2.dbcheck"));
    const int pageSize = 32 << 10;
    const struct {
        const char* what;
        std::function<void(const QString&)> change;
        bool readAgain;
    } cases[] =
        {
            {"nothing changed", [](const QString&) {}, false},
            {"its change counter",
             [](const QString& path) { writeKeepingTime(path, 24, QByteArray("\x7f\x00\x00\x01", 4)); }, true},
            {"its size",
             [&](const QString& path) { writeKeepingTime(path, QFileInfo(path).size(), QByteArray(pageSize, 0)); },
             true},
            {"its time of last change",
             [](const QString& path) {
        setModified(path, timespec{1000000, 0});
             },
             true},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = fx.path(QStringLiteral("case%1.mdb").arg(++i));
        ASSERT_TRUE(QFile::copy(fx.workingPath(), path));
        std::atomic<int> reads{0};
        const auto run = [&] {
            KeepDatabaseVerdictsIn(record);
            SetDatabaseCheckHold([&](sqlite3*) { ++reads; });
            CheckDatabaseFiles({path});
            WaitForDatabaseChecks();
            EXPECT_FALSE(DatabaseFileDamaged(path));
            StopDatabaseChecks();   // the run ends: only the record remembers
        };
        run();
        ASSERT_EQ(1, reads);
        c.change(path);
        run();
        EXPECT_EQ(c.readAgain ? 2 : 1, reads);
    }
}

// Damage that left the file's state as it was (a disk that lost a write) is not looked for at the
// start, but a statement that meets it has the file read whole at once, whatever verdict was kept
// and however long its check would wait for the program to leave the file alone.
TEST_F(DatabaseCheckTest, DamageMetHasTheFileReadWholeAtOnce)
{
    const QString record = fx.path(QStringLiteral("Panelo2.dbcheck"));
    FillWithPieceRows(fx.workingPath(), 40000);
    KeepDatabaseVerdictsIn(record);
    CheckDatabaseFiles({fx.workingPath()});
    WaitForDatabaseChecks();
    StopDatabaseChecks();
    const timespec modified = modifiedOf(fx.workingPath());
    DamageMiddle(fx.workingPath());
    setModified(fx.workingPath(), modified);

    KeepDatabaseVerdictsIn(record);
    // Longer than any machine has been up: a check that counted from the clock's epoch would wait.
    SetDatabaseCheckQuietTime(std::chrono::hours(24 * 1000));
    auto work = Database::open(fx.workingPath());
    CheckDatabaseFiles({fx.workingPath()});
    WaitForDatabaseChecks();
    EXPECT_FALSE(DatabaseFileDamaged(fx.workingPath()));   // as kept
    HeldChecks held;
    const QString readDamage = QStringLiteral("SELECT SUM(開始横) FROM パターン部材");
    EXPECT_THROW(work->openRecordset(readDamage), DbError);
    ASSERT_TRUE(WaitFor([&] { return held.holds == 1; }));
    // A write: the check gives way, to wait an hour for the file to be left alone.
    work->execute(QStringLiteral("INSERT INTO 設定 (ライン,ライン幅) VALUES (1,2)"));
    held.letGo = true;
    EXPECT_THROW(work->openRecordset(readDamage), DbError);
    EXPECT_TRUE(ReturnsWithinBound([] { WaitForDatabaseChecks(); }));
    EXPECT_TRUE(DatabaseFileDamaged(fx.workingPath()));
    EXPECT_THROW(work->execute(QStringLiteral("DELETE FROM パターン")), DbError);
}

// The two roads by which a check gives way to a write: when a statement that writes the file is
// prepared (the check stops at once, before any lock is asked for), and when a commit meets the
// check's read lock (a statement prepared before the check began: it goes in at once all the same).
TEST_F(DatabaseCheckTest, ACheckGivesWayWhenAWriteIsPreparedAndWhenACommitMeetsItsLock)
{
    auto work = Database::open(fx.workingPath());
    Statement early = work->prepare(QStringLiteral("INSERT INTO 設定 (ライン,ライン幅) VALUES (1,1)"));
    HeldChecks held;
    SetDatabaseCheckQuietTime(std::chrono::hours(24 * 1000));   // it does not read again meanwhile
    CheckDatabaseFiles({fx.workingPath()});
    ASSERT_TRUE(WaitFor([&] { return held.holds == 1; }));
    ASSERT_EQ(DatabaseCheckState::Holding, DatabaseFileCheckState(fx.workingPath()));

    // Committed while the check holds its read lock: the check lets it go at once.
    ASSERT_TRUE(ReturnsWithinBound([&] { EXPECT_NO_THROW(EXPECT_EQ(1, early.execute())); }));
    EXPECT_EQ(DatabaseCheckState::GaveWay, DatabaseFileCheckState(fx.workingPath()));

    StopDatabaseChecks();
    HeldChecks heldAgain;
    SetDatabaseCheckQuietTime(std::chrono::hours(24 * 1000));
    CheckDatabaseFiles({fx.workingPath()});
    ASSERT_TRUE(WaitFor([&] { return heldAgain.holds == 1; }));
    // Prepared in a transaction that commits nothing yet: the check has given way already.
    dbtrans::begin();
    work->execute(QStringLiteral("INSERT INTO 設定 (ライン,ライン幅) VALUES (2,2)"));
    EXPECT_TRUE(WaitFor([&] { return DatabaseFileCheckState(fx.workingPath()) == DatabaseCheckState::GaveWay; }));
    dbtrans::commit();
    EXPECT_EQ(2, work->openRecordset(QStringLiteral("SELECT COUNT(*) FROM 設定")).field(0).intValue());
}

// A file whose verdict comes first takes no write before it is found sound: a statement is refused
// when prepared, one prepared earlier at its commit; once the verdict is in, both go in.
TEST_F(DatabaseCheckTest, NothingIsWrittenIntoAFileWhoseVerdictComesFirstBeforeItIsFoundSound)
{
    auto save = Database::open(fx.savePath());
    const QString insert = QStringLiteral("INSERT INTO 保存 (保存番号,保存名) VALUES (%1,'a')");
    Statement early = save->prepare(insert.arg(1));
    const QByteArray before = FileHash(fx.savePath());
    HeldChecks held;
    CheckDatabaseFiles({fx.savePath()}, DatabaseWrites::AfterVerdict);
    ASSERT_TRUE(WaitFor([&] { return held.holds == 1; }));
    try {
        save->execute(insert.arg(2));
        ADD_FAILURE() << "not refused";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("has not been found sound yet")))
            << e.description().toStdString();
    }
    dbtrans::begin();
    EXPECT_EQ(1, early.execute());
    EXPECT_THROW(dbtrans::commit(), DbError);
    dbtrans::rollback();
    EXPECT_EQ(DatabaseCheckState::Holding, DatabaseFileCheckState(fx.savePath()));   // it did not give way
    EXPECT_EQ(before, FileHash(fx.savePath()));

    held.letGo = true;
    EXPECT_EQ(VerdictWait::Sound, AwaitDatabaseVerdict(fx.savePath()));
    EXPECT_EQ(1, early.execute());
    EXPECT_EQ(1, save->execute(insert.arg(2)));

    // Named so after a statement met damage in it (its check reads it whole): the same.
    StopDatabaseChecks();
    HeldChecks heldAgain;
    dbcore::checkAgain({fx.savePath()});
    ASSERT_TRUE(WaitFor([&] { return heldAgain.holds == 1; }));
    CheckDatabaseFiles({fx.savePath()}, DatabaseWrites::AfterVerdict);
    EXPECT_THROW(save->execute(insert.arg(3)), DbError);
    EXPECT_EQ(DatabaseCheckState::Holding, DatabaseFileCheckState(fx.savePath()));
}

// At a clean quit the program keeps the state its own writes left as clean: the next run's check
// reads nothing of the file. A run that ends otherwise (killed: no such keeping), one that left a
// journal beside the file, and one in which another program wrote into the file after the
// program's last write, have the file read whole at the next start.
TEST_F(DatabaseCheckTest, ACleanQuitKeepsTheProgramsOwnWritesAsClean)
{
    const QString record = fx.path(QStringLiteral("Panelo2.dbcheck"));
    std::atomic<int> reads{0};
    const auto start = [&] {
        KeepDatabaseVerdictsIn(record);
        SetDatabaseCheckHold([&](sqlite3*) { ++reads; });
        CheckDatabaseFiles({fx.savePath()}, DatabaseWrites::AfterVerdict);
        return AwaitDatabaseVerdict(fx.savePath());
    };
    const struct {
        const char* what;
        bool quitClean;
        bool journalLeft;
        bool changedFromOutside;
        int readsAtNextStart;
    } cases[] = {
        {"a clean quit", true, false, false, 0},
        {"a killed run", false, false, false, 1},
        {"a clean quit with a journal left", true, true, false, 1},
        {"changed from outside after its verdict, then a clean quit", true, false, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(record);
        reads = 0;
        ASSERT_EQ(VerdictWait::Sound, start());
        ASSERT_EQ(1, reads);
        {
            auto save = Database::open(fx.savePath());
            save->execute(QStringLiteral("INSERT INTO 保存 (保存番号,保存名) VALUES (1,'a')"));
            save->execute(QStringLiteral("DELETE FROM 保存"));
        }
        if (c.changedFromOutside)
            ExecOnFile(fx.savePath(), QStringLiteral("INSERT INTO 保存 (保存番号,保存名) VALUES (9,'b')"));
        QFile journal(fx.savePath() + QStringLiteral("-journal"));
        if (c.journalLeft) {
            ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
        }
        if (c.quitClean)
            KeepVerdictsOfSoundFiles();
        ResetDatabaseEngine();   // stops the checks too: only the record remembers
        journal.remove();
        reads = 0;
        EXPECT_EQ(VerdictWait::Sound, start());
        EXPECT_EQ(c.readsAtNextStart, reads);
        StopDatabaseChecks();
    }
}

// A quit while a file's check still reads keeps no verdict of it, not even of the state the
// program's own last write left.
TEST_F(DatabaseCheckTest, AQuitWhileAFilesCheckStillReadsKeepsNoVerdictOfIt)
{
    const QString record = fx.path(QStringLiteral("Panelo2.dbcheck"));
    KeepDatabaseVerdictsIn(record);
    auto work = Database::open(fx.workingPath());
    HeldChecks held;
    SetDatabaseCheckQuietTime(std::chrono::hours(24 * 1000));   // it does not read again meanwhile
    CheckDatabaseFiles({fx.workingPath()});
    ASSERT_TRUE(WaitFor([&] { return held.holds == 1; }));
    work->execute(QStringLiteral("INSERT INTO 設定 (ライン,ライン幅) VALUES (1,2)"));
    KeepVerdictsOfSoundFiles();
    EXPECT_FALSE(ReadKeptVerdicts(record).contains(QFileInfo(fx.workingPath()).canonicalFilePath()));
}

// A file found sound that another program wrote into since is checked again before the program
// writes into it, whether the program asks first (as a save does) or its write meets the change as
// it locks the file: nothing is written until the new verdict, and the program's own writes keep
// the file as it saw it.
TEST_F(DatabaseCheckTest, AFileAnotherProgramChangedAfterItsVerdictIsCheckedAgainBeforeTheProgramWritesIntoIt)
{
    const QString insert = QStringLiteral("INSERT INTO 保存 (保存番号,保存名) VALUES (%1,'a')");
    int number = 0;
    for (const bool asks : {true, false}) {
        SCOPED_TRACE(asks ? "the program asks before it writes" : "its write meets the change");
        HeldChecks held;
        held.letGo = true;
        auto save = Database::open(fx.savePath());
        CheckDatabaseFiles({fx.savePath()}, DatabaseWrites::AfterVerdict);
        ASSERT_EQ(VerdictWait::Sound, AwaitDatabaseVerdict(fx.savePath()));
        EXPECT_EQ(1, save->execute(insert.arg(++number)));   // its own
        EXPECT_FALSE(WritesWaitForCheck(fx.savePath()));
        EXPECT_EQ(DatabaseCheckState::Sound, DatabaseFileCheckState(fx.savePath()));

        held.letGo = false;
        ExecOnFile(fx.savePath(), insert.arg(100 + number));   // another program's
        const QByteArray changed = FileHash(fx.savePath());
        if (asks) {
            EXPECT_TRUE(WritesWaitForCheck(fx.savePath()));
        }
        EXPECT_THROW(save->execute(insert.arg(++number)), DbError);
        EXPECT_EQ(changed, FileHash(fx.savePath()));
        EXPECT_NE(DatabaseCheckState::Sound, DatabaseFileCheckState(fx.savePath()));

        held.letGo = true;
        EXPECT_EQ(VerdictWait::Sound, AwaitDatabaseVerdict(fx.savePath()));
        EXPECT_EQ(1, save->execute(insert.arg(number)));
    }
}

// A check that nobody waits for runs at the lowest priority; one somebody waits for goes on at the
// waiter's (on a thread of the waiter's: the lowest cannot be raised by an ordinary user). Meanwhile
// it says how much of the file it has read.
TEST_F(DatabaseCheckTest, ACheckSomebodyWaitsForRunsAtTheWaitersPriorityAndSaysHowFarItHasRead)
{
    FillWithPieceRows(fx.savePath(), 40000, 1);
    std::mutex mutex;
    std::vector<int> priorities;   // of the thread of each hold
    HeldChecks held;
    held.onHold = [&](sqlite3* reading) {
        {
            std::lock_guard lock(mutex);
            priorities.push_back(::getpriority(PRIO_PROCESS, id_t(::syscall(SYS_gettid))));
        }
        // What a check under way has read of the file.
        sqlite3_exec(reading, "SELECT count(*) FROM 保存パターン部材", nullptr, nullptr, nullptr);
    };
    EXPECT_EQ(-1, DatabaseCheckPercentRead(fx.savePath()));
    CheckDatabaseFiles({fx.savePath()}, DatabaseWrites::AfterVerdict);
    ASSERT_TRUE(WaitFor([&] { return held.holds == 1; }));
    const int read = DatabaseCheckPercentRead(fx.savePath());
    EXPECT_GT(read, 0);
    EXPECT_LT(read, 100);

    const int waiter = ::getpriority(PRIO_PROCESS, id_t(::syscall(SYS_gettid)));
    VerdictWait verdict = VerdictWait::Unknown;
    std::thread waiting([&] { verdict = AwaitDatabaseVerdict(fx.savePath()); });
    EXPECT_TRUE(WaitFor([&] { return held.holds == 2; }));
    held.letGo = true;
    waiting.join();
    EXPECT_EQ(VerdictWait::Sound, verdict);
    std::lock_guard lock(mutex);
    EXPECT_EQ((std::vector<int>{19, waiter}), priorities);
}

// A wait for a verdict ends when another program keeps the file locked for as long as a write
// would wait for it (the check tries on), and when its waiter leaves; the verdict comes once the
// lock is let go.
TEST_F(DatabaseCheckTest, AWaitEndsWhenAnotherProgramKeepsTheFileLockedAndWhenItsWaiterLeaves)
{
    sqlite3* other = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(QFile::encodeName(fx.savePath()).constData(), &other));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr));
    CheckDatabaseFiles({fx.savePath()}, DatabaseWrites::AfterVerdict);
    EXPECT_EQ(VerdictWait::InUse, AwaitDatabaseVerdict(fx.savePath()));
    EXPECT_EQ(DatabaseCheckState::Checking, DatabaseFileCheckState(fx.savePath()));

    std::stop_source leave;
    VerdictWait left = VerdictWait::Unknown;
    std::thread waiting([&] { left = AwaitDatabaseVerdict(fx.savePath(), leave.get_token()); });
    leave.request_stop();
    waiting.join();
    EXPECT_EQ(VerdictWait::Left, left);

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(VerdictWait::Sound, AwaitDatabaseVerdict(fx.savePath()));
}

// A damaged verdict is kept too: the next run knows the file damaged, and its listener hears of it,
// without reading it, whether the program names it or a statement meets the damage first (a
// start's compaction).
TEST_F(DatabaseCheckTest, AFileKeptDamagedIsDamagedAtOnceInTheNextRun)
{
    const QString record = fx.path(QStringLiteral("Panelo2.dbcheck"));
    FillWithPieceRows(fx.workingPath(), 40000);
    DamageMiddle(fx.workingPath());
    KeepDatabaseVerdictsIn(record);
    CheckDatabaseFiles({fx.workingPath()});
    WaitForDatabaseChecks();
    ASSERT_TRUE(DatabaseFileDamaged(fx.workingPath()));
    StopDatabaseChecks();

    const struct {
        const char* what;
        std::function<void(const QString&)> meet;
    } ways[] = {
        {"named", [](const QString& path) { CheckDatabaseFiles({path}); }},
        {"met by a statement", [](const QString& path) { dbcore::checkAgain({path}); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        std::atomic<int> reads{0};
        QStringList heard;
        KeepDatabaseVerdictsIn(record);
        SetDatabaseCheckHold([&](sqlite3*) { ++reads; });
        SetDamagedFileListener(
            [&](const QString& path, const QString& problem) { heard << path + QStringLiteral(": ") + problem; });
        way.meet(fx.workingPath());
        EXPECT_TRUE(DatabaseFileDamaged(fx.workingPath()));
        ASSERT_EQ(1, heard.size());
        EXPECT_TRUE(heard[0].startsWith(fx.workingPath() + QStringLiteral(": Page "))) << heard[0].toStdString();
        WaitForDatabaseChecks();
        EXPECT_EQ(0, reads);
        StopDatabaseChecks();
    }
}

}   // namespace
