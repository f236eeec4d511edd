/*
 * Holds the engine's connection plumbing. A do-nothing progress sink stands in whenever no
 * progress window is connected. host() and patternStore() resolve what the engine is wired to at
 * call time. roadStep turns an exception thrown by a compute step into StopReason::Error with a
 * false result. gEngine builds the main window's single engine on first use.
 */
#include "engine/Engine.h"

#include "engine/PatternStore.h"
#include "foundation/LoggedCall.h"

#include <stdexcept>
#include <utility>

namespace {
// Progress of a computation without a progress window.
class NoProgress : public EngineProgress {
public:
    void setStepText(const QString&) override {}
    void setProgress1Max(int32_t) override {}
    void setProgress2Max(int32_t) override {}
    void updateProgress1(int32_t) override {}
    void updateProgress2(int32_t) override {}
    // Never reports a cancel, so a run without a window goes on to its end.
    bool cancel() const override { return false; }
    void setCancel(bool) override {}
    void pumpEvents() override {}
};
NoProgress noProgress;
}   // namespace

// progress_ is never null: it starts on the sink and SetProgress(nullptr) returns to it.
Engine::Engine() : progress_(&noProgress) {}
Engine::~Engine() = default;

void Engine::SetProgress(EngineProgress* progress) { progress_ = progress ? progress : &noProgress; }

EngineHost& Engine::host()
{
    // Inside a road step this throw ends as StopReason::Error; ClearPatternResults swallows it per
    // step.
    if (!host_)
        throw std::logic_error("the engine has no host");
    return *host_;
}

PatternStore& Engine::patternStore(std::unique_ptr<PatternStore>& own)
{
    // The search's store wins, then the connected one; only with neither is a working-database
    // store made, living as long as the caller's own.
    if (activeStore_)
        return *activeStore_;
    if (store_)
        return *store_;
    own = std::make_unique<SqlitePatternStore>();
    return *own;
}

void Engine::Erase()
{
    StockTbl.clear();
    PartTbl.clear();
    StockQueue.clear();
    PieceQueue.clear();
    PieceRotated.clear();
    Grid = LayoutSheet();
}

bool Engine::roadStep(const char* procedure, const std::function<bool()>& step)
{
    bool answer = false;
    // answer stays false when the step throws.
    if (!RunLogged(kEngineWindow, procedure, [&] { answer = step(); }))
        stop_ = StopReason::Error;
    return answer;
}

Engine& gEngine()
{
    static Engine engine;
    return engine;
}

QString StopReasonName(StopReason reason)
{
    static const std::pair<StopReason, QString> names[] = {
        {StopReason::Running, QStringLiteral("running")},
        {StopReason::Done, QStringLiteral("done")},
        {StopReason::InvalidInput, QStringLiteral("invalid input")},
        {StopReason::Overflow, QStringLiteral("overflow")},
        {StopReason::PreparationFailed, QStringLiteral("preparation failed")},
        {StopReason::SearchFailed, QStringLiteral("search failed")},
        {StopReason::StoreFailed, QStringLiteral("store failed")},
        {StopReason::NoRoom, QStringLiteral("no room on the disk")},
        {StopReason::StoppedKept, QStringLiteral("stopped, kept")},
        {StopReason::StoppedDiscarded, QStringLiteral("stopped, discarded")},
        {StopReason::Error, QStringLiteral("error")},
    };
    for (const auto& [r, name] : names)
        if (r == reason)
            return name;
    return QStringLiteral("unknown");
}

QString CalculationOverflowText()
{
    return QStringLiteral("計算量が多すぎます。以下の条件を変更してください。\r\n"
                          "１．「部材」の種類を減らす。\r\n"
                          "２．「部材」の数を減らす。\r\n"
                          "３．「部材の回転」のチェックを減らす。\r\n"
                          "４．システム設定の「部材の切取順序」を変更する。\r\n"
                          "５．システム設定の「部材の回転方式」を変更する。");
}
