// A search whose rows would not fit on the disk ends as a store failure well before the disk is
// full: the failure message, the cause in the error log, the indexes built, the reserve left.
#include "engine/PatternIndexes.h"
#include "engine/PatternStore.h"
#include "engine/headless/Scenario.h"
#include "foundation/Globals.h"
#include "foundation/cDao.h"
#include "tests/support/DbFixture.h"
#include "tests/support/ScopedDiskReserve.h"
#include "tests/support/ScriptedMsgBox.h"
#include "tests/support/SmallFileSystem.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

TEST(DiskReserveTest, ASearchThatWouldNotLeaveTheReserveEndsAsAStoreFailure)
{
    QJsonObject scenario;
    ASSERT_EQ(QString(), ReadScenarioFile(QStringLiteral(PANELO2_SOURCE_DIR "/bench/scenarios/B1.json"), scenario));
    DbFixture fx;
    sqlite3_exec(SharedConnection(), "PRAGMA main.synchronous=OFF", nullptr, nullptr, nullptr);
    ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("処理失敗"), vbOK, QStringLiteral("計算処理に失敗しました。"));
    ScenarioOutcome run;
    {
        ScopedDiskReserve reserve(ScopedDiskReserve::beyondFree(fx.dir()));
        run = RunScenario(scenario, nullptr);
    }
    EXPECT_EQ(StopReason::StoreFailed, run.reason);
    EXPECT_EQ(QStringLiteral("Compute"), run.falseStep);
    EXPECT_GT(run.PatternNo, 0);                      // ended at a timed commit, ...
    EXPECT_LT(run.PatternNo, run.CombinationCount);   // ... not at the end
    EXPECT_TRUE(fx.errLog().contains(QStringLiteral("Not enough free disk space"))) << fx.errLog().toStdString();
    EXPECT_TRUE(fx.errLog().contains(QStringLiteral("CreatePatern")));
    EXPECT_FALSE(PatternIndexesMissing());
    EXPECT_EQ(0, dbtrans::depth());
}

// On a real file system too small for the job (B1 writes about 160 MB): the search ends early,
// the reserve is still free after it, and the indexes are there.
TEST(DiskReserveTest, OnASmallFileSystemTheSearchEndsWithTheReserveStillFree)
{
    SmallFileSystem fs(120);
    if (!fs.mounted())
        return;   // run where it may mount, or skipped (SmallFileSystem.h)
    QJsonObject scenario;
    ASSERT_EQ(QString(), ReadScenarioFile(QStringLiteral(PANELO2_SOURCE_DIR "/bench/scenarios/B1.json"), scenario));
    DbFixture fx(true, fs.path());
    ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("処理失敗"), vbOK, QStringLiteral("計算処理に失敗しました。"));
    const ScenarioOutcome run = RunScenario(scenario, nullptr);
    EXPECT_EQ(StopReason::StoreFailed, run.reason);
    EXPECT_LT(run.PatternNo, run.CombinationCount);
    EXPECT_GE(FreeDiskBytes(fx.dir()), DiskReserveBytes());
    EXPECT_TRUE(fx.errLog().contains(QStringLiteral("Not enough free disk space"))) << fx.errLog().toStdString();
    EXPECT_FALSE(PatternIndexesMissing());
}

}   // namespace
