// A search that lays out on a thread of its own ends as the search on one thread does, however it
// ends: the same tables, pattern count, sheet columns, stop reason, boxes, error-log lines and bars.
#include "engine/Engine.h"
#include "engine/PatternStore.h"
#include "foundation/Globals.h"
#include "foundation/cDao.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/DbFixture.h"
#include "tests/support/ScriptedMsgBox.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// Sets the cancel flag at its first read once `after` patterns are stored (-1: never).
class StopAfter : public HeadlessProgress {
public:
    StopAfter(const Engine& e, int after) : e_(e), after_(after) {}
    bool cancel() const override
    {
        if (!asked_ && e_.PatternNo == after_) {
            asked_ = true;
            const_cast<StopAfter*>(this)->cancelFlag = true;
        }
        return cancelFlag;
    }

private:
    const Engine& e_;
    int after_;
    mutable bool asked_ = false;
};

// Renames the part table once `after` patterns are stored: the next part order cannot load.
class RenamePartsAfter : public SqlitePatternStore {
public:
    explicit RenamePartsAfter(int after) : after_(after) {}
    void Store(const LayoutRows& rows) override
    {
        SqlitePatternStore::Store(rows);
        if (rows.patternNo == after_) {
            Flush();
            gDao().Execute(QStringLiteral("ALTER TABLE 部材 RENAME TO 部材旧"), dbFailOnError);
        }
    }

private:
    int after_;
};

struct Job {
    std::vector<StockInput> stock;
    std::vector<PartInput> parts;
    int kerf;
    int cutOrder, detail, rotation;
    int displaySheets = 5;
};

enum class Ending { Complete, Yes, No, Cancel, StoreFails, OrderFails };

struct Outcome {
    bool result = false;
    StopReason reason = StopReason::Running;
    int32_t patterns = 0;
    int16_t columns = 0;
    int32_t bar1 = 0, bar2 = 0;
    QString tables, boxes, errors;
};

Outcome run(const Job& job, Ending ending, bool onAThread)
{
    EngineOnDb t(job.stock, job.parts, job.kerf);
    t.engine.Settings.CutOrder = int16_t(job.cutOrder);
    t.engine.Settings.CutOrderDetail = int16_t(job.detail);
    t.engine.Settings.RotationMode = int16_t(job.rotation);
    t.engine.Settings.DisplaySheets = int16_t(job.displaySheets);
    t.engine.LayoutThreadFrom = onAThread ? 0 : std::numeric_limits<int64_t>::max();
    const bool stops = ending == Ending::Yes || ending == Ending::No || ending == Ending::Cancel;
    StopAfter progress(t.engine, stops ? 5 : -1);
    t.engine.SetProgress(&progress);
    RenamePartsAfter renaming(ending == Ending::OrderFails ? 2 : -1);
    t.engine.SetStore(&renaming);
    if (ending == Ending::StoreFails)
        gDao().Execute(QStringLiteral("CREATE TRIGGER fail BEFORE INSERT ON パターン母材 WHEN NEW.パターン番号 = 6 "
                                      "BEGIN SELECT RAISE(ABORT, '書込み失敗'); END"),
                       dbFailOnError);
    ScriptedMsgBox boxes;
    boxes.allowAny();
    if (stops)
        boxes.expect(QStringLiteral("計算中止"),
                     ending == Ending::Yes ? vbYes : ending == Ending::No ? vbNo : vbCancel);
    Outcome o;
    o.result = t.Run();
    o.reason = t.engine.stopReason();
    o.patterns = t.engine.PatternNo;
    o.columns = t.engine.ListSheetColumns;
    o.bar1 = progress.value1;
    o.bar2 = progress.value2;
    o.tables = DumpTable(QStringLiteral("パターン")) + DumpTable(QStringLiteral("パターン母材")) +
               DumpTable(QStringLiteral("パターン部材"));
    for (const ShownBox& box : boxes.shown())
        o.boxes += box.title + QLatin1Char(':') + box.text + QLatin1Char('\n');
    for (const QString& line : t.db->errLog().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        o.errors += line.mid(20) + QLatin1Char('\n');   // without the time stamp
    EXPECT_EQ(0, dbtrans::depth());
    return o;
}

TEST(EngineLayoutThreadTest, EndsAsTheSearchOnOneThread)
{
    const Job jobs[] = {
        // 部材切取順序 1 with kerf, several sheets, fewer sheet columns than sheets.
        {{{20, 14, 4}}, {{8, 5, 3, true}, {6, 6, 2, true}, {5, 3, 3, true}}, 1, 1, 1, 0, 2},
        // 指定順 over all four orders with the trial flags of 回転方式 1: the next order is loaded
        // between the layouts of two orders.
        {{{25, 18, 2}, {20, 20, 0}}, {{10, 6, 3, true}, {7, 5, 3, true}, {6, 6, 2}}, 1, 0, 15, 1},
        // 総当り with the per-piece odometer of 回転方式 2, pieces left over.
        {{{15, 10, 2}}, {{9, 5, 2, true}, {6, 4, 2, true}, {12, 9, 1}}, 0, 2, 1, 2},
    };
    for (size_t j = 0; j < std::size(jobs); ++j) {
        for (Ending ending : {Ending::Complete, Ending::Yes, Ending::No, Ending::Cancel, Ending::StoreFails,
                              Ending::OrderFails}) {
            if (ending == Ending::OrderFails && jobs[j].cutOrder != 0)
                continue;
            const std::string where = "job " + std::to_string(j) + ", ending " + std::to_string(int(ending));
            const Outcome one = run(jobs[j], ending, false);
            const Outcome two = run(jobs[j], ending, true);
            EXPECT_GT(one.patterns, 0) << where;
            EXPECT_EQ(one.result, two.result) << where;
            EXPECT_EQ(one.reason, two.reason) << where;
            EXPECT_EQ(one.patterns, two.patterns) << where;
            EXPECT_EQ(one.columns, two.columns) << where;
            EXPECT_EQ(one.bar1, two.bar1) << where;
            EXPECT_EQ(one.bar2, two.bar2) << where;
            EXPECT_TRUE(one.tables == two.tables) << where;
            EXPECT_EQ(one.boxes, two.boxes) << where;
            EXPECT_EQ(one.errors, two.errors) << where;
        }
    }
}

// A layout with no used sheet cannot be summed up: its piece and sheet rows stay, the search fails.
TEST(EngineLayoutThreadTest, ALayoutWithNoUsedSheetFailsAsOnOneThread)
{
    const Job nothingFits{{{5, 5, 2}}, {{8, 8, 1, true}, {9, 6, 1, true}}, 0, 1, 1, 0};
    const Outcome one = run(nothingFits, Ending::Complete, false);
    const Outcome two = run(nothingFits, Ending::Complete, true);
    EXPECT_FALSE(two.result);
    EXPECT_EQ(StopReason::StoreFailed, two.reason);
    EXPECT_EQ(1, two.patterns);
    EXPECT_TRUE(one.tables == two.tables);
    EXPECT_EQ(one.errors, two.errors);
    EXPECT_EQ(one.boxes, two.boxes);
}

}
