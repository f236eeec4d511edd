// The list hands a pattern to the detail window: each hand-over opens it afresh on the chosen
// row, a new computation closes it; a changed cutting position reaches the window's next opening
// as it reaches the list.
#include "tests/app/MainWindowFixture.h"

#include "app/frmSetting.h"
#include "platform/gui/ImNumber.h"
#include "platform/gui/TDBGrid.h"
#include "results/HandOver.h"
#include "results/frmDetail.h"
#include "tests/support/ScriptedMsgBox.h"

namespace {

class DetailRoadTest : public MainWindowTest {
protected:
    void prepare() override
    {
        sql(QStringLiteral("INSERT INTO 母材 (母材番号,幅,長さ,数,色値) VALUES (1,900,1800,0,8421504);"
                           "INSERT INTO 部材 (部材番号,幅,長さ,数,色値,回転) VALUES (1,300,450,9,255,-1),"
                           "(2,200,600,6,65280,-1);"));
    }
    void TearDown() override
    {
        gDetail().unload();
        MainWindowTest::TearDown();
    }
};

TEST_F(DetailRoadTest, EachHandOverOpensTheDetailWindowOnTheChosenRow)
{
    ScriptedMsgBox none;
    click(tavo().lbutCompute);
    ASSERT_GE(tavo().TDBList->rowCount(), 2);
    click(tavo().lbutDetail);
    ASSERT_TRUE(gDetail().isLoaded());
    EXPECT_EQ(1, gSelection().listNo);
    EXPECT_EQ(1, gDetail().numBozaiNo->value());
    const auto first = gSelection().patternNo;
    EXPECT_EQ(gSelection().sheetCount + 1,
              lookup(QStringLiteral("パターン詳細"), QStringLiteral("COUNT(*)")).intValue());   // the sheets and TOTAL
    // The computation's two parts as the sheet grid's last columns, with the pieces asked for.
    TDBGrid& sheets = *gDetail().TDBDetail;
    ASSERT_EQ(6 + 2, sheets.columnCount());
    EXPECT_TRUE(sheets.column(6).cellText(sheets.rowBookmark(0)).endsWith(QStringLiteral("/9")));
    EXPECT_TRUE(sheets.column(7).cellText(sheets.rowBookmark(0)).endsWith(QStringLiteral("/6")));

    tavo().TDBList->moveNext();
    click(tavo().lbutDetail);
    ASSERT_TRUE(gDetail().isLoaded());
    EXPECT_EQ(2, gSelection().listNo);
    EXPECT_NE(first, gSelection().patternNo);

    click(tavo().lbutCompute);
    EXPECT_FALSE(gDetail().isLoaded());
}

TEST_F(DetailRoadTest, TheNextOpeningListsThePartsInTheCuttingPositionInForce)
{
    using Corners = std::vector<std::pair<int, int>>;
    // The corners (始点X, 始点Y) of the first sheet's parts, in the part grid's order.
    auto corners = [] {
        TDBGrid& g = *gDetail().TDBList;
        Corners out;
        for (int row = 0; row < g.rowCount() && g.column(0).cellText(g.rowBookmark(row)) == QStringLiteral("1"); ++row)
            out.emplace_back(g.column(2).cellText(g.rowBookmark(row)).toInt(),
                             g.column(3).cellText(g.rowBookmark(row)).toInt());
        return out;
    };
    auto yx = [](Corners c) {
        for (auto& [x, y] : c)
            std::swap(x, y);
        return c;
    };
    ScriptedMsgBox none;
    click(tavo().lbutCompute);
    click(tavo().lbutDetail);
    const Corners leftFirst = corners();
    EXPECT_TRUE(std::ranges::is_sorted(leftFirst));        // by left edge, then top edge
    ASSERT_FALSE(std::ranges::is_sorted(yx(leftFirst)));   // which is not top edge first here

    {
        ScopedModalDriver driver([&](Form& f) {
            auto& d = static_cast<frmSetting&>(f);
            click(d.optPosision[1]);   // 上詰め
            click(d.lbutAdd);
        });
        click(tavo().lbutSystem);
    }
    click(tavo().lbutDetail);
    const Corners topFirst = yx(corners());
    EXPECT_EQ(leftFirst.size(), topFirst.size());
    EXPECT_TRUE(std::ranges::is_sorted(topFirst));
}

}   // namespace
