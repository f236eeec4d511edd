// A computation saved from the main window and recalled later comes back whole: input, kerf,
// settings and the list of its patterns, without computing again, and the detail window shows it.
// The strip-line setting is not saved: after a recall strip lines are shown.
#include "tests/app/MainWindowFixture.h"

#include "app/SystemSettings.h"
#include "engine/Engine.h"
#include "platform/gui/ImNumber.h"
#include "platform/gui/ImText.h"
#include "platform/gui/TDBGrid.h"
#include "results/frmDetail.h"
#include "results/frmLoad.h"
#include "results/frmSave.h"
#include "tests/support/ScriptedMsgBox.h"

namespace {

class SaveRecallRoadTest : public MainWindowTest {
protected:
    void prepare() override
    {
        sql(QStringLiteral("INSERT INTO 母材 (母材番号,幅,長さ,数,色値) VALUES (1,900,1800,2,8421504);"
                           "INSERT INTO 部材 (部材番号,幅,長さ,数,色値,回転) VALUES (1,300,450,5,255,-1),"
                           "(2,200,600,3,65280,0);"
                           "UPDATE システム設定 SET スリット線=1;"));
    }
    void TearDown() override
    {
        gDetail().unload();
        MainWindowTest::TearDown();
    }
};

TEST_F(SaveRecallRoadTest, TheSavedComputationComesBackWithItsList)
{
    ScriptedMsgBox none;
    ASSERT_EQ(1, gDisplay().SlitLine);   // strip lines hidden
    click(tavo().lbutCompute);
    ASSERT_TRUE(tavo().lbutSave->isEnabled());
    const int rows = tavo().TDBList->rowCount();
    const int patterns = count(QStringLiteral("パターン"));
    ASSERT_GT(rows, 0);
    const QString piecesBefore =
        lookup(QStringLiteral("パターン部材"), QStringLiteral("GROUP_CONCAT(開始横 || ',' || 開始縦, ';')"))
            .stringValue();

    SaveThroughDialog(QStringLiteral("棚板 A"));
    ASSERT_EQ(1, gBase().CvtLng(gDaoSave().Lookup(QStringLiteral("保存"), QStringLiteral("COUNT(*)"), QString())));

    // Another computation replaces the working tables: a new part and a wider kerf.
    sql(QStringLiteral("INSERT INTO 部材 (部材番号,幅,長さ,数,色値,回転) VALUES (3,100,100,4,16711680,0);"));
    tavo().numKirisiroWidth->setValue(7);
    click(tavo().lbutCompute);
    ASSERT_NE(piecesBefore,
              lookup(QStringLiteral("パターン部材"), QStringLiteral("GROUP_CONCAT(開始横 || ',' || 開始縦, ';')"))
                  .stringValue());

    {
        ScopedModalDriver driver([&](Form& f) {
            auto& load = static_cast<frmLoad&>(f);
            click(load.lbutLoad);
        });
        click(tavo().lbutLoad);
    }
    EXPECT_TRUE(gLoad().State);
    EXPECT_EQ(2, tavo().TDBBuzai->rowCount());
    EXPECT_EQ(3, tavo().numKirisiroWidth->value());
    EXPECT_EQ(patterns, count(QStringLiteral("パターン")));
    EXPECT_EQ(piecesBefore,
              lookup(QStringLiteral("パターン部材"), QStringLiteral("GROUP_CONCAT(開始横 || ',' || 開始縦, ';')"))
                  .stringValue());
    EXPECT_EQ(rows, tavo().TDBList->rowCount());
    EXPECT_TRUE(tavo().lbutDetail->isEnabled());
    EXPECT_EQ(2, gEngine().PartTypeCount);
    EXPECT_EQ(0, gDisplay().SlitLine);   // shown

    // The detail window shows the recalled job's two parts, not the three of the computation
    // before it.
    click(tavo().lbutDetail);
    ASSERT_TRUE(gDetail().isLoaded());
    TDBGrid& sheets = *gDetail().TDBDetail;
    ASSERT_EQ(6 + 2, sheets.columnCount());
    EXPECT_TRUE(sheets.column(6).cellText(sheets.rowBookmark(0)).endsWith(QStringLiteral("/5")));
    EXPECT_TRUE(sheets.column(7).cellText(sheets.rowBookmark(0)).endsWith(QStringLiteral("/3")));
}

// A pattern list that cannot be built (its rows cannot be written) is said so with the failure
// message of the road that asked for it, never an empty list without a word; the list commands
// stay off.
TEST_F(SaveRecallRoadTest, AListThatCannotBeBuiltIsSaidSoOnEitherRoad)
{
    {
        ScriptedMsgBox none;
        click(tavo().lbutCompute);
        SaveThroughDialog(QStringLiteral("棚板 A"));
    }
    ASSERT_EQ(0, gDao().Execute(QStringLiteral("CREATE TRIGGER 書かない BEFORE INSERT ON パターンリスト "
                                               "BEGIN SELECT RAISE(ABORT, '書けません'); END"),
                                dbFailOnError));
    const struct {
        const char* road;
        std::function<void()> run;
        QString title, text;
    } roads[] =
        {
            {"compute", [&] { click(tavo().lbutCompute); }, QStringLiteral("処理失敗"),
             QStringLiteral("計算処理に失敗しました。")},
            {"recall",
             [&] {
        ScopedModalDriver driver([&](Form& f) { click(static_cast<frmLoad&>(f).lbutLoad); });
        click(tavo().lbutLoad);
             },
             QStringLiteral("読込失敗"), QStringLiteral("計算結果の読込に失敗しました。")},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        ScriptedMsgBox boxes;
        boxes.expect(road.title, vbOK, road.text);
        road.run();
        EXPECT_EQ(vbCritical, boxes.shown().front().style);
        EXPECT_EQ(0, tavo().TDBList->rowCount());
        EXPECT_FALSE(tavo().lbutSave->isEnabled());
        EXPECT_FALSE(tavo().lbutDetail->isEnabled());
    }
}

}   // namespace
