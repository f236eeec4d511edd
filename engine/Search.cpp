// The search: one layout per combination of piece order and rotation state, each stored as a
// numbered pattern; the rotation odometers step fastest, then the piece order.
#include "engine/Engine.h"
#include "engine/PatternRows.h"
#include "engine/PatternStore.h"
#include "engine/PieceOrder.h"
#include "engine/VbMath.h"
#include "foundation/LoggedCall.h"

#include <algorithm>

namespace {
// Sheets are addressed by 連番, which also counts a sheet that received nothing: the pattern
// list needs the 連番 of the last used sheet, not the number of used sheets.
int16_t lastUsedSheet(const std::vector<PatternSheetRow>& sheets)
{
    int32_t last = 0;
    for (const PatternSheetRow& s : sheets)
        if (s.使用面積 != 0)
            last = std::max(last, s.連番);
    return int16_t(last);
}
}   // namespace

bool Engine::CreatePatern()
{
    host().setMousePointer(vbHourglass);
    std::unique_ptr<PatternStore> ownStore;
    PatternStore* store = &patternStore(ownStore);
    activeStore_ = store;
    stop_ = StopReason::Running;
    memoHits_ = 0;
    layoutThreadWaits_.store(0, std::memory_order_relaxed);
    bool result = false;
    bool stopped = false;
    const bool ran = RunLogged(kEngineWindow, "CreatePatern", [&] {
        storeCall([&] {
            // Rows a failed emptying left would mix with this search's.
            if (!resultsCleared_)
                throw EngineError(QStringLiteral("結果の表が空になっていないため、計算できません。"));
            store->Begin(CombinationCount);
        });
        progress().updateProgress1(0);
        const bool onAThread = int64_t(CombinationCount) * PiecePartTotal >= LayoutThreadFrom;
        const SearchEnd end = onAThread ? searchOnAThread(*store) : searchHere(*store);
        result = end != SearchEnd::Failed;
        stopped = end == SearchEnd::Stopped;   // the interrupted layout is not stored
        storeCall([&] { store->End(); });
    });
    if (!ran) {
        try {
            store->End();
        } catch (...) {}
        result = false;
    }
    activeStore_ = nullptr;
    diskRoom_ = store->room();
    if (!result && diskRoom_.lacked())
        stop_ = StopReason::NoRoom;
    else if (!result)
        stop_ = stop_ == StopReason::StoreFailed ? StopReason::StoreFailed : StopReason::SearchFailed;
    else if (!stopped)
        stop_ = StopReason::Done;
    // After a stop the compute button puts the pointer back itself.
    if (!stopped)
        host().setMousePointer(vbDefault);
    return result;
}

Engine::SearchEnd Engine::searchHere(PatternStore& store)
{
    // Each layout stored as soon as it is laid out.
    struct StoreNow : LayoutSink {
        Engine& e;
        PatternStore& store;
        StoreNow(Engine& e, PatternStore& store) : e(e), store(store) {}
        bool take(LayoutRows& rows) override
        {
            e.storeLayout(store, rows);
            return true;
        }
        PartLoad nextOrder() override { return e.LoadPartOrder(true); }
    } sink(*this, store);
    memo_.Start(UseSheetMemo, SheetMemoBytes);
    try {
        const SearchEnd end = searchLayouts(sink);
        memoHits_ = memo_.hits();
        memo_.End();
        return end;
    } catch (...) {
        memo_.End();
        throw;
    }
}

void Engine::storeLayout(PatternStore& store, const LayoutRows& rows)
{
    PatternNo = rows.patternNo;
    storeCall([&] { store.Store(rows); });
    // The first bar counts stored layouts: once it is full, only the list is left to build.
    progress().updateProgress1(PatternNo);
    const int16_t last = lastUsedSheet(rows.sheets);
    if (last > ListSheetColumns)
        ListSheetColumns = std::min(last, Settings.DisplaySheets);
}

Engine::SearchEnd Engine::searchLayouts(LayoutSink& sink)
{
    const std::vector<int16_t> firstOrder = PieceQueue;
    std::vector<PiecePlacement> placements;
    std::vector<SheetResult> sheets;
    LayoutRows rows;
    for (;;) {
        if (!LayoutRun(placements, sheets))
            return SearchEnd::Stopped;
        progress().updateProgress2(PiecePartTotal);
        ++PatternNo;
        BuildLayoutRows(*this, placements, sheets, rows);
        if (!sink.take(rows))
            return SearchEnd::Stopped;

        int16_t r = Settings.RotationMode == kRotationPanelo ? ReRevolution2() : ReRevolution();
        if (Settings.RotationMode == kRotationPanelo && r == 1)
            r = ReRevolution();
        if (r == -1)
            return SearchEnd::Failed;
        if (r == 0)
            continue;
        // Every rotation state of this order was tried: the next order.
        if (Settings.CutOrder == kOrderGiven) {
            const PartLoad load = sink.nextOrder();
            if (load == PartLoad::Loaded)
                continue;
            return load == PartLoad::NoFurtherOrder ? SearchEnd::Complete : SearchEnd::Failed;
        }
        // An order step that fails would repeat the same order for ever.
        if (!ReOrder(PieceQueue, Settings.CutOrder))
            return SearchEnd::Failed;
        if (std::equal(PieceQueue.begin() + 1, PieceQueue.end(), firstOrder.begin() + 1, firstOrder.end()))
            return SearchEnd::Complete;
    }
}
