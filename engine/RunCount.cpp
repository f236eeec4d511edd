// The number of layout runs of the search: piece orders times rotation states per order.
#include "engine/Engine.h"
#include "engine/VbMath.h"
#include "foundation/Globals.h"
#include "foundation/cBase.h"
#include "platform/core/MsgBox.h"

#include <cmath>

bool Engine::SearchPaternMax()
{
    return roadStep("SearchPaternMax", [&] {
        EngineRows& rows = host().partRows();
        const int n = rows.rowCount();
        // With no part rows there are zero layouts, and no overflow can occur.
        if (n == 0) {
            CombinationCount = 0;
            return true;
        }
        const cBase& b = gBase();
        int32_t c = 1;
        try {
            switch (Settings.CutOrder) {
            // Each selected sort key gives one order, so the count is the number of the four
            // detail bits that are set.
            case kOrderGiven:
                c = 0;
                for (int bit : {kOrderByNumber, kOrderByArea, kOrderByWidth, kOrderByLength})
                    c += (Settings.CutOrderDetail & bit) ? 1 : 0;
                break;
            case kOrderPartsTogether:
                // Every order of the n part kinds gives n!.
                for (int k = 1; k <= n; ++k)
                    c = MulLong(c, k);
                break;
            case kOrderEveryPiece: {
                // Distinct orders of all pieces: PiecePartTotal! over the product of 数!.
                const int16_t total = CIntOf(double(PiecePartTotal));
                int row = 0;
                int32_t j = 0;
                // The multinomial grows one piece at a time: j counts the pieces of the current
                // row, so c becomes c·i/j. For example, rows with 数 2 and 1 give 1, then 1, then 3
                // = 3!/(2!·1!).
                for (int i = 1; i <= total; ++i) {
                    if (row >= n)
                        RaiseSubscript();
                    const int32_t q = b.CvtLng(rows.value(row, QStringLiteral("数")));
                    if (j == q) {
                        j = 1;
                        ++row;
                    } else {
                        ++j;
                    }
                    c = CLngOf(double(i) / double(j) * double(c));
                }
                break;
            }
            default:
                break;
            }
            // Each rotatable kind multiplies the count: by 2 for its one flag, by 4 for the two
            // odometers of 回転方式 1, or by 2^数 when every piece turns on its own.
            for (int i = 1; i <= PartTypeCount; ++i) {
                if (!PartTbl[size_t(i)].Rotatable)
                    continue;
                switch (Settings.RotationMode) {
                case kRotationSimple:
                    c = MulLong(c, 2);
                    break;
                case kRotationPanelo:
                    c = MulLong(c, 4);
                    break;
                case kRotationEveryPiece:
                    c = CLngOf(double(c) * std::pow(2.0, double(PartTbl[size_t(i)].数)));
                    break;
                default:
                    break;
                }
            }
        } catch (const OverflowError&) {
            stop_ = StopReason::Overflow;
            MsgBox(CalculationOverflowText(), vbCritical, kCalculationOverflowTitle);
            return false;
        }
        CombinationCount = c;
        return true;
    });
}
