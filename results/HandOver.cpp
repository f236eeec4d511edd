/*
 * Copies what the detail window needs out of an engine into JobFacts, and looks up stock and part
 * kinds by their 1-based numbers, returning zeroed values for numbers out of range.
 */
#include "results/HandOver.h"

#include "engine/Engine.h"

#include <algorithm>

SheetStock JobFacts::stockOf(int16_t stockNo) const
{
    // Example: stockNo 0, negative, or above stock.size() gives SheetStock{}.
    return stockNo >= 1 && size_t(stockNo) <= stock.size() ? stock[size_t(stockNo) - 1] : SheetStock{};
}

JobPart JobFacts::part(int16_t partNo) const
{
    return partNo >= 1 && size_t(partNo) <= parts.size() ? parts[size_t(partNo) - 1] : JobPart{};
}

JobFacts JobFactsOf(const Engine& engine)
{
    JobFacts job;
    job.unit = engine.Unit;
    job.kerfWidth = engine.KerfWidth;
    job.kerfColor = engine.KerfColor;
    job.cutPosition = engine.Settings.CutPosition;
    job.slitMode = engine.Settings.SlitMode;
    // Index 0 of StockTbl is skipped, so stock[i] holds 母材番号 i + 1.
    for (size_t i = 1; i < engine.StockTbl.size(); ++i) {
        const StockRec& s = engine.StockTbl[i];
        job.stock.push_back(SheetStock{s.長さ, s.幅, s.色値});
    }
    // Bounded by PartTypeCount, with a negative count treated as 0, and by PartTbl's size.
    for (size_t i = 1; i <= size_t(std::max<int16_t>(engine.PartTypeCount, 0)) && i < engine.PartTbl.size(); ++i)
        job.parts.push_back(JobPart{engine.PartTbl[i].数, engine.PartTbl[i].色値});
    return job;
}
