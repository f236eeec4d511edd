// Damaged database files on the shared connection: found by their check or by the first statement
// that meets the damage, named once, and written no more while reads go on; and a transaction
// that fails on a full disk gives the disk its space back at once.
#include "platform/core/Database.h"
#include "platform/core/DatabaseCheck.h"
#include "platform/core/DiskSpace.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/DbFixture.h"
#include "tests/support/SmallFileSystem.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <mutex>

namespace {

// Both files of a program folder with pieces enough to damage, on the shared connection, and the
// damaged files the checks report.
class DamagedFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FillWithPieceRows(fx.workingPath(), 40000);
        FillWithPieceRows(fx.savePath(), 40000, 1);
        SetDamagedFileListener([this](const QString& path, const QString& problem) {
            std::lock_guard lock(mutex);
            reported << path + QStringLiteral(" | ") + problem;
        });
    }
    void open()
    {
        work = Database::open(fx.workingPath());
        save = Database::open(fx.savePath());
    }
    QStringList reports()
    {
        std::lock_guard lock(mutex);
        return reported;
    }
    int count(Database& db, const QString& table)
    {
        return db.openRecordset(QStringLiteral("SELECT COUNT(*) FROM ") + table).field(0).intValue();
    }
    DbFixture fx{false};
    std::shared_ptr<Database> work, save;
    std::mutex mutex;
    QStringList reported;
};

TEST_F(DamagedFileTest, ADamagedFileIsNamedOnceAndWrittenNoMoreWhileItsOtherTablesStillRead)
{
    DamageMiddle(fx.savePath());
    open();
    const QByteArray damaged = FileHash(fx.savePath());
    CheckDatabaseFiles({fx.workingPath(), fx.savePath()});
    WaitForDatabaseChecks();
    EXPECT_TRUE(DatabaseFileDamaged(fx.savePath()));
    EXPECT_FALSE(DatabaseFileDamaged(fx.workingPath()));
    ASSERT_EQ(1, reports().size());
    EXPECT_TRUE(reports()[0].startsWith(fx.savePath() + QStringLiteral(" | "))) << reports()[0].toStdString();
    const QString problem = reports()[0].mid(fx.savePath().size() + 3);   // one line for the log, SQLite's words
    EXPECT_TRUE(problem.startsWith(QStringLiteral("Page "))) << problem.toStdString();
    EXPECT_FALSE(problem.contains(QLatin1Char('\n')));

    // Every kind of write into it fails and says why; reads of what is whole go on.
    for (const QString& sql : {QStringLiteral("INSERT INTO 保存 (保存番号,保存名) VALUES (1,'a')"),
                               QStringLiteral("UPDATE 保存設定 SET ライン=1"), QStringLiteral("DELETE FROM 保存母材"),
                               QStringLiteral("CREATE INDEX %1.新しい索引 ON 保存 (保存名)").arg(save->schema()),
                               QStringLiteral("DROP INDEX %1.保存_番号").arg(save->schema())}) {
        try {
            save->execute(sql);
            ADD_FAILURE() << sql.toStdString() << ": not refused";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.description().contains(QStringLiteral("is damaged"))) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(fx.savePath()));
        }
    }
    EXPECT_EQ(0, count(*save, QStringLiteral("保存")));
    // The working file, on the same connection, is written as before; a statement through the save
    // file that writes only the working file too.
    EXPECT_EQ(1, work->execute(QStringLiteral("INSERT INTO 設定 (ライン,ライン幅) VALUES (1,2)")));
    EXPECT_EQ(1, save->execute(QStringLiteral("UPDATE 設定 SET ライン幅=3")));
    EXPECT_EQ(damaged, FileHash(fx.savePath()));

    CheckDatabaseFiles({fx.savePath()});   // a damaged file is not checked, nor named, again
    WaitForDatabaseChecks();
    EXPECT_EQ(1, reports().size());
}

TEST_F(DamagedFileTest, AStatementThatMeetsDamageHasTheFilesCheckedAtOnce)
{
    DamageMiddle(fx.workingPath());
    open();
    EXPECT_THROW(work->openRecordset(QStringLiteral("SELECT SUM(開始横) FROM パターン部材")), DbError);
    WaitForDatabaseChecks();
    EXPECT_TRUE(DatabaseFileDamaged(fx.workingPath()));
    EXPECT_FALSE(DatabaseFileDamaged(fx.savePath()));
    ASSERT_EQ(1, reports().size());
    EXPECT_TRUE(reports()[0].startsWith(fx.workingPath()));
    EXPECT_THROW(work->execute(QStringLiteral("DELETE FROM パターン")), DbError);
}

// A statement prepared before the file was found damaged is refused at the commit: the transaction
// is rolled back and the file stays as it was.
TEST_F(DamagedFileTest, ATransactionIntoAFileFoundDamagedMeanwhileIsNotCommitted)
{
    open();
    Statement insert = work->prepare(QStringLiteral("INSERT INTO 設定 (ライン,ライン幅) VALUES (7,7)"));
    dbtrans::begin();
    EXPECT_EQ(1, insert.execute());
    DamageMiddle(fx.workingPath());
    const QByteArray damaged = FileHash(fx.workingPath());
    CheckDatabaseFiles({fx.workingPath()});
    WaitForDatabaseChecks();
    ASSERT_TRUE(DatabaseFileDamaged(fx.workingPath()));
    EXPECT_THROW(dbtrans::commit(), DbError);
    dbtrans::rollback();
    EXPECT_EQ(0, dbtrans::depth());
    EXPECT_EQ(damaged, FileHash(fx.workingPath()));
    EXPECT_FALSE(QFile::exists(fx.workingPath() + QStringLiteral("-journal")));
    EXPECT_EQ(0, count(*work, QStringLiteral("設定")));
}

// A transaction that fails because the disk is full: once it is rolled back the file has its size
// from before, no journal is left and the disk has its space again.
TEST(FullDiskTest, ATransactionThatFillsTheDiskGivesItsSpaceBackWhenRolledBack)
{
    SmallFileSystem fs(8);
    if (!fs.mounted())
        return;   // run where it may mount, or skipped (SmallFileSystem.h)
    DbFixture fx(false, fs.path());
    auto work = Database::open(fx.workingPath());
    const qint64 size = QFileInfo(fx.workingPath()).size();
    const int64_t free = FreeDiskBytes(fx.workingPath());
    dbtrans::begin();
    try {
        work->execute(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
            "INSERT INTO パターン部材 (パターン番号,連番,部材番号,開始横) SELECT i, 1, i % 12, i FROM n"));
        ADD_FAILURE() << "the disk did not fill";
    } catch (const DbError& e) {
        EXPECT_EQ(kErrDiskFull, e.number() & 0xFF) << e.description().toStdString();
    }
    dbtrans::rollback();
    EXPECT_EQ(0, dbtrans::depth());
    EXPECT_EQ(size, QFileInfo(fx.workingPath()).size());
    EXPECT_FALSE(QFile::exists(fx.workingPath() + QStringLiteral("-journal")));
    EXPECT_EQ(free, FreeDiskBytes(fx.workingPath()));
    EXPECT_EQ(0, work->openRecordset(QStringLiteral("SELECT COUNT(*) FROM パターン部材")).field(0).intValue());
}

}   // namespace
