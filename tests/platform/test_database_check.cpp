// The check of a database file for damage comes second: the program's writes into a file run at
// once while its check holds it, the check reads again once the file is left alone, and stopping
// the checks is prompt; a clean verdict kept with the state of its file spares the next check of
// that file in that state, and only then.
#include "platform/core/Database.h"
#include "platform/core/DatabaseCheck.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/DbFixture.h"
#include "tests/support/HeldChecks.h"

#include <QFileInfo>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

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
    SetDatabaseCheckQuietTime(std::chrono::hours(1));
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

}   // namespace
