/*
 * Reads the placed rects of a pattern's sheets from パターン部材 and groups them into one SheetScene per
 * 連番. Each sheet's size and colour come from the caller's stockOf, looked up by the 母材番号 of that
 * sheet's first row. readSheets runs the single query, and ReadSheet and ReadPatternSheets both go
 * through it, so they share the same grouping and skipping.
 */
#include "engine/SheetScene.h"

#include "foundation/Globals.h"
#include "foundation/cBase.h"
#include "foundation/cDao.h"

#include <algorithm>

namespace {

std::map<int16_t, SheetScene> readSheets(int32_t patternNo, int16_t sheet, const SheetStockOf& stockOf)
{
    const cBase& b = gBase();
    QString sql = QStringLiteral("SELECT 連番,母材番号,枝番,部材番号,開始横,開始縦,終了横,終了縦,色 FROM パターン部材"
                                 " WHERE パターン番号=?1 AND ");
    // A sheet of 0 or less selects every 連番 from 1 up, and a positive sheet selects only that 連番.
    sql += sheet > 0 ? QStringLiteral("連番=?2") : QStringLiteral("連番>=1");
    sql += QStringLiteral(" ORDER BY 連番,部材番号,rowid");
    Statement st = gDao().Prepare(sql);
    st.bind(1, int64_t(patternNo));
    if (sheet > 0)
        st.bind(2, int64_t(sheet));
    std::map<int16_t, SheetScene> out;
    while (st.step()) {
        const int16_t k = b.CvtInt(st.column(0));
        const int16_t m = b.CvtInt(st.column(1)), branch = b.CvtInt(st.column(2));
        // try_emplace makes a scene only for the first row of each 連番. Rows arrive ordered by 連番,
        // 部材番号 and rowid, so that row's stock and 枝番 decide the scene.
        auto [it, fresh] = out.try_emplace(k);
        SheetScene& scene = it->second;
        if (fresh) {
            // The sheet is the one of its first row.
            scene.sheet = k;
            scene.stockNo = m;
            scene.branch = branch;
            const SheetStock stock = stockOf(m);
            scene.length = stock.length;
            scene.width = stock.width;
            scene.stockColor = stock.color;
        } else if (m != scene.stockNo || branch != scene.branch) {
            // A later row of the same sheet is dropped when its 母材番号 or 枝番 differs from the first
            // row's.
            continue;
        }
        SheetRect r;
        r.part = b.CvtInt(st.column(3));
        r.startX = b.CvtInt(st.column(4));
        r.startY = b.CvtInt(st.column(5));
        r.endX = b.CvtInt(st.column(6));
        r.endY = b.CvtInt(st.column(7));
        r.color = b.CvtLng(st.column(8));
        scene.rects.push_back(r);
    }
    return out;
}

}   // namespace

SheetScene ReadSheet(int32_t patternNo, int16_t sheet, const SheetStockOf& stockOf)
{
    // The sheet is raised to at least 1, so a sheet of 0 or less never reaches the every-sheet
    // query. For example, sheet 0 reads sheet 1 and is then answered below as an empty scene that
    // keeps sheet 0.
    std::map<int16_t, SheetScene> one = readSheets(patternNo, std::max<int16_t>(sheet, 1), stockOf);
    if (sheet < 1 || one.empty()) {
        SheetScene none;
        none.sheet = sheet;
        return none;
    }
    return std::move(one.begin()->second);
}

std::map<int16_t, SheetScene> ReadPatternSheets(int32_t patternNo, const SheetStockOf& stockOf)
{
    return readSheets(patternNo, 0, stockOf);
}
