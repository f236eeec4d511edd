// The room on the disk of the working file: a search whose rows would not fit there ends for lack
// of room well before the disk is full (the failure message, what the disk has free and what the
// job needs below it, the cause in the error log, the indexes built, the reserve left); rows that
// go into the file's free pages need no reserve, so a nearly full disk still computes what fits.
#include "engine/PatternIndexes.h"
#include "engine/PatternStore.h"
#include "engine/headless/Scenario.h"
#include "foundation/Globals.h"
#include "foundation/cDao.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FillDisk.h"
#include "tests/support/ScopedDiskReserve.h"
#include "tests/support/ScriptedMsgBox.h"
#include "tests/support/SmallFileSystem.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

const QString kFailed = QStringLiteral("計算処理に失敗しました。");
// The failure message of a search refused room, up to the figures of its second line.
const QString kRefused = kFailed + QStringLiteral("\r\nディスクの空き容量が足りません（空き ");

QJsonObject scenarioAt(const char* path)
{
    QJsonObject scenario;
    EXPECT_EQ(QString(),
              ReadScenarioFile(QStringLiteral(PANELO2_SOURCE_DIR) + QLatin1Char('/') + QLatin1String(path), scenario));
    return scenario;
}

TEST(DiskReserveTest, ASearchThatWouldNotLeaveTheReserveEndsForLackOfRoom)
{
    const QJsonObject scenario = scenarioAt("bench/scenarios/B1.json");
    DbFixture fx;
    sqlite3_exec(SharedConnection(), "PRAGMA main.synchronous=OFF", nullptr, nullptr, nullptr);
    ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("処理失敗"), vbOK, kRefused);
    ScenarioOutcome run;
    {
        ScopedDiskReserve reserve(ScopedDiskReserve::beyondFree(fx.dir()));
        run = RunScenario(scenario, nullptr);
    }
    EXPECT_EQ(StopReason::NoRoom, run.reason);
    EXPECT_EQ(QStringLiteral("Compute"), run.falseStep);
    EXPECT_GT(run.PatternNo, 0);                      // ended at a timed commit, ...
    EXPECT_LT(run.PatternNo, run.CombinationCount);   // ... not at the end
    EXPECT_TRUE(boxes.shown().back().text.endsWith(QStringLiteral("）。\r\n") + fx.dir()));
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
    const QJsonObject scenario = scenarioAt("bench/scenarios/B1.json");
    DbFixture fx(true, fs.path());
    ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("処理失敗"), vbOK, kRefused);
    const ScenarioOutcome run = RunScenario(scenario, nullptr);
    EXPECT_EQ(StopReason::NoRoom, run.reason);
    EXPECT_LT(run.PatternNo, run.CombinationCount);
    EXPECT_GE(FreeDiskBytes(fx.dir()), DiskReserveBytes());
    EXPECT_TRUE(fx.errLog().contains(QStringLiteral("Not enough free disk space"))) << fx.errLog().toStdString();
    EXPECT_FALSE(PatternIndexesMissing());
}

// A working file with some 20 MB of free pages (an earlier computation's rows deleted) on a disk
// left with 2 MB free, far below the reserve: a small job's rows go into those pages, and it
// computes without a box, the file as large as before, the disk as full; a job whose rows would
// grow the file is stopped, its box saying what the disk has free, what the job needs and where.
// Either keeps half of what was free.
TEST(DiskReserveTest, OnANearlyFullDiskAJobComputesIntoTheFilesFreePages)
{
    SmallFileSystem fs(64);
    if (!fs.mounted())
        return;   // run where it may mount, or skipped (SmallFileSystem.h)
    DbFixture fx(false, fs.path());
    FillWithPieceRows(fx.workingPath(), 600000);
    ExecOnFile(fx.workingPath(), QStringLiteral("DELETE FROM パターン部材"));
    ASSERT_TRUE(gDao().Connect(fx.workingPath(), false));
    ASSERT_TRUE(gDaoSave().Connect(fx.savePath(), false));
    const DatabaseFileSpace space = gDao().CurrentDB()->fileSpace();
    ASSERT_GT(space.freePages * space.pageSize, 16 << 20);
    FillDisk(fs.path(), 2 << 20);
    struct Case {
        const char* what;
        const char* scenario;
        bool computes;
    } const cases[] = {
        {"a small job", "tests/cases/kerf_pieces_left_over/scenario.json", true},
        {"a job of some 160 MB", "bench/scenarios/B1.json", false},
        {"the small job again", "tests/cases/kerf_pieces_left_over/scenario.json", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 size = QFileInfo(fx.workingPath()).size();
        ScriptedMsgBox boxes;   // no box unless expected
        if (!c.computes)
            boxes.expect(QStringLiteral("処理失敗"), vbOK, kRefused);
        const ScenarioOutcome run = RunScenario(scenarioAt(c.scenario), nullptr);
        EXPECT_GE(FreeDiskBytes(fx.dir()), 1 << 20);
        EXPECT_FALSE(PatternIndexesMissing());
        EXPECT_EQ(0, dbtrans::depth());
        if (c.computes) {
            EXPECT_EQ(StopReason::Done, run.reason);
            EXPECT_EQ(run.CombinationCount, run.PatternNo);
            EXPECT_EQ(run.PatternNo, CountRows(QStringLiteral("パターン")));
            EXPECT_EQ(size, QFileInfo(fx.workingPath()).size());
        } else {
            EXPECT_EQ(StopReason::NoRoom, run.reason);
            EXPECT_LT(run.PatternNo, run.CombinationCount);
            EXPECT_TRUE(boxes.shown().back().text.endsWith(QStringLiteral("）。\r\n") + fx.dir()))
                << boxes.shown().back().text.toStdString();
        }
    }
}

// A job of some 210 MB on a disk with 1 MB free and a working file without free pages: it is
// refused at its first page beyond the file (looked at after every layout on such a disk), before
// the disk fills, its box saying what the disk has free and what the job needs there at the rate of
// its first layouts, well beyond the reserve; the error log names both.
TEST(DiskReserveTest, OnAFullDiskTheBoxSaysWhatTheJobNeeds)
{
    SmallFileSystem fs(64);
    if (!fs.mounted())
        return;   // run where it may mount, or skipped (SmallFileSystem.h)
    DbFixture fx(true, fs.path());
    ASSERT_EQ(0, gDao().CurrentDB()->fileSpace().freePages);
    FillDisk(fs.path(), 1 << 20);
    ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("処理失敗"), vbOK, kRefused);
    const ScenarioOutcome run = RunScenario(scenarioAt("bench/scenarios/B1.json"), nullptr);
    EXPECT_EQ(StopReason::NoRoom, run.reason);
    const QString text = boxes.shown().back().text;
    EXPECT_TRUE(text.endsWith(QStringLiteral("）。\r\n") + fx.dir())) << text.toStdString();
    const QRegularExpressionMatch needed = QRegularExpression(QStringLiteral("必要 ([0-9.]+)\u00A0MB")).match(text);
    ASSERT_TRUE(needed.hasMatch()) << text.toStdString();
    EXPECT_GT(needed.captured(1).toDouble(), 128.0) << text.toStdString();
    EXPECT_TRUE(fx.errLog().contains(QStringLiteral("MB needed"))) << fx.errLog().toStdString();
    EXPECT_EQ(0, dbtrans::depth());
}

// A statement that fails for a full disk (here the file's page limit, which SQLite reports as
// one) stops the search as having run short of room: what was free and what it kept free below
// its message.
TEST(DiskReserveTest, AStatementFailingForAFullDiskStopsTheSearchForLackOfRoom)
{
    DbFixture fx;
    const int64_t pages = gDao().CurrentDB()->fileSpace().pages;
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(SharedConnection(),
                                      QByteArray("PRAGMA main.max_page_count=" + QByteArray::number(pages + 4)),
                                      nullptr, nullptr, nullptr));
    ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("処理失敗"), vbOK,
                 kFailed + QStringLiteral("\r\nディスクの空き容量が足りなくなりました（空き "));
    const ScenarioOutcome run = RunScenario(scenarioAt("bench/scenarios/B1.json"), nullptr);
    EXPECT_EQ(StopReason::NoRoom, run.reason);
    EXPECT_TRUE(boxes.shown().back().text.endsWith(QStringLiteral("）。\r\n") + fx.dir()));
    EXPECT_EQ(0, dbtrans::depth());
}

}   // namespace
