// Loading the stock and the parts into the engine tables and queues, the kerf from the kerf
// panel, and clearing the result tables before a computation.
#include "engine/Engine.h"
#include "engine/PatternStore.h"
#include "engine/VbMath.h"
#include "foundation/Globals.h"
#include "foundation/LoggedCall.h"
#include "foundation/cBase.h"
#include "foundation/cDao.h"

namespace {
template <class T>
T& element(std::vector<T>& v, int index)
{
    if (index < 0 || size_t(index) >= v.size())
        RaiseSubscript();
    return v[size_t(index)];
}
}   // namespace

// Both passes read the same rows. The first pass counts the rows and sums 数 so the tables can be
// sized. The second pass fills the queue and StockTbl. StockTbl is indexed by 母材番号, so each number
// must lie from 0 to the row count, or element raises.
bool Engine::SetBozai()
{
    return RunLogged(kEngineWindow, "SetBozai", [&] {
        const cBase& b = gBase();
        EngineRows& rows = host().stockRows();
        const int n = rows.rowCount();
        StockTypeCount = 0;
        StockPieceTotal = 0;
        for (int r = 0; r < n; ++r) {
            // StockTypeCount is the number of rows, not the number of distinct 母材番号 values.
            StockTypeCount = int16_t(StockTypeCount + 1);
            StockPieceTotal += b.CvtLng(rows.value(r, QStringLiteral("数")));
        }
        // A negative sum is refused here, before it could be turned into a huge size_t by the
        // assign below.
        if (StockPieceTotal < 0)
            RaiseSubscript();
        // Slot 0 is unused, so 母材番号 1..row count index it directly.
        StockTbl.assign(size_t(StockTypeCount) + 1, StockRec());
        // Slot 0 is unused, and a row of count 0 still takes one slot. The slot after that is the
        // last slot, which LayoutRun reuses as the unlimited kind, and a 0 there ends the run.
        // Counts 2 and 0 give total 2 and the queue [0, A, A, B], with B repeating. Counts 2 and 1
        // give total 3 and the queue [0, A, A, B, 0].
        StockQueue.assign(size_t(StockPieceTotal) + 2, 0);
        size_t q = 1;
        for (int r = 0; r < n; ++r) {
            const int16_t no = CIntOf(rows.value(r, QStringLiteral("母材番号")));
            const int32_t count = b.CvtLng(rows.value(r, QStringLiteral("数")));
            // A count of 0 still queues the sheet once; CheckInputValue accepts 0 only on the last
            // stock row.
            for (int32_t c = 0; c < (count == 0 ? 1 : count); ++c)
                element(StockQueue, int(q++)) = no;
            StockRec& s = element(StockTbl, no);
            s.数 = b.CvtInt(rows.value(r, QStringLiteral("数")));
            s.色値 = b.CvtLng(rows.value(r, QStringLiteral("色値")));
            s.長さ = b.CvtInt(rows.value(r, QStringLiteral("長さ")));
            s.幅 = b.CvtInt(rows.value(r, QStringLiteral("幅")));
        }
        // Over the whole table, not only the rows shown.
        MaxStockLength = CLngOf(gDao().Lookup(QStringLiteral("母材"), QStringLiteral("MAX(長さ)"), QString()));
        MaxStockWidth = CLngOf(gDao().Lookup(QStringLiteral("母材"), QStringLiteral("MAX(幅)"), QString()));
        return true;
    });
}

// Only a newly loaded order gives true; NoFurtherOrder and Failed both give false.
bool Engine::LoadParts(bool next) { return LoadPartOrder(next) == PartLoad::Loaded; }

Engine::PartLoad Engine::LoadPartOrder(bool next)
{
    return RunLogged(kEngineWindow, "LoadParts", PartLoad::Failed, [&] {
        const int detail = Settings.CutOrderDetail;
        int16_t bit = 0;
        // Outside kOrderGiven the order is always by number, on the first load and on every next
        // load alike.
        if (Settings.CutOrder != kOrderGiven) {
            bit = kOrderByNumber;
        } else if (!next) {
            // The first load takes the first flag set in detail, checked as number, then area,
            // then width. Length is used when none of those is set.
            bit = (detail & kOrderByNumber)  ? kOrderByNumber
                  : (detail & kOrderByArea)  ? kOrderByArea
                  : (detail & kOrderByWidth) ? kOrderByWidth
                                             : kOrderByLength;
        } else {
            // A next load takes the first set flag among area, width and length whose value is
            // larger than the current bit. If none qualifies, or the current bit is length, bit
            // stays 0 and the search has no further order.
            if (PartOrderBit == kOrderByNumber || PartOrderBit == kOrderByArea || PartOrderBit == kOrderByWidth)
                for (int16_t b : {kOrderByArea, kOrderByWidth, kOrderByLength})
                    if (b > PartOrderBit && (detail & b)) {
                        bit = b;
                        break;
                    }
            if (bit == 0)
                return PartLoad::NoFurtherOrder;
        }
        PartOrderBit = bit;
        QString order;
        // Every order but number sorts descending, with 部材番号 breaking ties, so equal sizes keep a
        // stable order between loads.
        switch (bit) {
        case kOrderByNumber:
            order = QStringLiteral(" 部材番号");
            break;
        case kOrderByArea:
            order = QStringLiteral(" 幅*長さ DESC,部材番号");
            break;
        case kOrderByWidth:
            order = QStringLiteral(" 幅 DESC,部材番号");
            break;
        default:
            order = QStringLiteral(" 長さ DESC,部材番号");
            break;
        }
        Recordset rs = gDao().OpenRecordset(QStringLiteral("SELECT") + QStringLiteral(" *") + QStringLiteral(" FROM ") +
                                                QStringLiteral("部材") + QStringLiteral(" ORDER BY") + order,
                                            dbOpenDynaset, dbReadOnly, dbReadOnly);
        const cBase& b = gBase();
        PartTypeCount = 0;
        PiecePartTotal = 0;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            PartTypeCount = CIntOf(double(PartTypeCount) + 1);
            PiecePartTotal += b.CvtLng(rs.field(QStringLiteral("数")));
        }
        if (PiecePartTotal < 0)
            RaiseSubscript();
        PartTbl.assign(size_t(PartTypeCount) + 1, PartRec());
        // Slot 0 is unused. Unlike the stock queue, a part of count 0 queues nothing;
        // CheckInputValue already refuses such parts.
        PieceQueue.assign(size_t(PiecePartTotal) + 1, 0);
        PieceRotated.assign(size_t(PiecePartTotal) + 1, false);
        int q = 1;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const int16_t no = CIntOf(rs.field(QStringLiteral("部材番号")));
            const int32_t count = b.CvtLng(rs.field(QStringLiteral("数")));
            for (int32_t c = 0; c < count; ++c) {
                element(PieceQueue, q) = no;
                PieceRotated[size_t(q)] = false;
                ++q;
            }
            PartRec& p = element(PartTbl, no);
            p.数 = b.CvtInt(rs.field(QStringLiteral("数")));
            p.色値 = b.CvtLng(rs.field(QStringLiteral("色値")));
            p.長さ = b.CvtInt(rs.field(QStringLiteral("長さ")));
            p.幅 = b.CvtInt(rs.field(QStringLiteral("幅")));
            // Turning is allowed only when 回転 reads -1 and the part is not square; a square part
            // turned is the same piece.
            p.Rotatable = b.CvtLng(rs.field(QStringLiteral("回転"))) == -1 && p.長さ != p.幅;
            p.TryRotate = false;
        }
        // A reload during the search refills PartTbl with the database sizes, so they are turned
        // into cells here with the current Unit.
        if (next) {
            for (size_t i = 1; i < PartTbl.size(); ++i) {
                PartTbl[i].長さ = CellsOf(PartTbl[i].長さ, Unit);
                PartTbl[i].幅 = CellsOf(PartTbl[i].幅, Unit);
            }
        }
        return PartLoad::Loaded;
    });
}

bool Engine::SetLineWidth()
{
    return RunLogged(kEngineWindow, "SetLineWidth", [&] {
        KerfColor = host().kerfColor();
        // Only the width is checked; KerfColor is taken as it comes.
        const int16_t width = CIntOf(host().kerfWidth());
        // A negative kerf would make the cell size negative and every size with it.
        if (width < 0)
            throw EngineError(QStringLiteral("切代の幅が負の値です。"));
        KerfWidth = width;
        return true;
    });
}

// The pointer is set outside RunLogged and reset after it returns. resultsCleared_ turns true only
// once Clear has finished, so a clear that stops part way leaves it false.
void Engine::InitPatern()
{
    host().setMousePointer(vbHourglass);
    ListSheetColumns = 1;
    PatternNo = 0;
    resultsCleared_ = false;
    RunLogged(kEngineWindow, "InitPatern", [&] {
        // The first bar counts cleared tables against PatternStore::kResultTables, advanced by
        // Clear's callback.
        progress().setProgress1Max(PatternStore::kResultTables);
        progress().updateProgress1(0);
        std::unique_ptr<PatternStore> own;
        patternStore(own).Clear([this](int cleared) { progress().updateProgress1(cleared); });
        resultsCleared_ = true;
    });
    host().setMousePointer(vbDefault);
}
