// A search that lays out on a thread of its own. A copy of the engine's data lays out every
// combination in the search's order on that thread and builds its rows (signature and key
// included), while this thread, the window's, stores them in pattern-number order, lets window
// events run and answers Cancel between two stored layouts. The stored rows, ListSheetColumns and
// what a stop keeps are those of the search on one thread: the layouts come in the same order, a
// stop keeps what was stored before its question, and the layouts laid out ahead are dropped. The
// next part order of 部材切取順序 0 is read from the database on this thread, after the layouts of
// the order before are stored, while the layout thread waits. The layout thread writes no error
// log: what its steps catch goes with the next item it hands over and is written here, before the
// item is taken up, under the step's name; what it catches in layouts laid out ahead and dropped is
// dropped with them, as the search on one thread never met it.
#include "engine/Engine.h"
#include "engine/PatternRows.h"
#include "engine/PatternStore.h"
#include "foundation/LoggedCall.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace {

// What the layout thread hands over, in the order of the search.
struct Handed {
    enum Kind { Layout, NextOrder, End } kind = Layout;
    LayoutRows rows;                                     // Layout
    Engine::SearchEnd end = Engine::SearchEnd::Failed;   // End
    std::exception_ptr failure;                          // End: what the search threw
    std::vector<CaughtError> errors;                     // caught by the layout thread's steps before
};

class HandOver {
public:
    // rowsAhead: how many piece rows may wait to be stored (EngineData::LayoutRowsAhead); waits
    // counts the layout thread's waits for room.
    HandOver(size_t rowsAhead, std::atomic<int64_t>& waits) : rowsAhead_(rowsAhead), waits_(waits) {}

    // The layout thread's side; false once the storing side stopped it. reuse receives the room of
    // rows already stored, when there are any.
    bool put(Handed item, LayoutRows& reuse)
    {
        std::unique_lock lock(mutex_);
        if (!items_.empty() && rowsWaiting_ >= rowsAhead_) {
            full_ = true;
            waits_.fetch_add(1, std::memory_order_relaxed);
            room_.wait(lock, [&] { return stopped_ || rowsWaiting_ <= rowsAhead_ / 2; });
            full_ = false;
        }
        if (stopped_)
            return false;
        rowsWaiting_ += item.rows.pieces.size();
        items_.push_back(std::move(item));
        if (!spare_.empty()) {
            reuse = std::move(spare_.back());
            spare_.pop_back();
        }
        lock.unlock();
        ready_.notify_one();
        return true;
    }
    // The next part order, loaded by the storing side once everything before it is stored.
    Engine::PartLoad askOrder(std::vector<CaughtError> errors)
    {
        LayoutRows unused;
        if (!put({Handed::NextOrder, {}, {}, {}, std::move(errors)}, unused))
            return Engine::PartLoad::Failed;
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] { return stopped_ || order_; });
        return stopped_ ? Engine::PartLoad::Failed : *std::exchange(order_, std::nullopt);
    }
    bool stopped() const { return stoppedFlag_.load(std::memory_order_relaxed); }

    // The storing side: the next item, waiting for it at most `wait`; false when none came.
    bool take(Handed& item, std::chrono::milliseconds wait)
    {
        std::unique_lock lock(mutex_);
        if (!ready_.wait_for(lock, wait, [&] { return !items_.empty(); }))
            return false;
        item = std::move(items_.front());
        items_.pop_front();
        rowsWaiting_ -= item.rows.pieces.size();
        const bool wake = full_ && rowsWaiting_ <= rowsAhead_ / 2;
        lock.unlock();
        if (wake)
            room_.notify_one();
        return true;
    }
    void giveBack(LayoutRows rows)
    {
        std::lock_guard lock(mutex_);
        if (spare_.size() < 4)
            spare_.push_back(std::move(rows));
    }
    void answerOrder(Engine::PartLoad load)
    {
        {
            std::lock_guard lock(mutex_);
            order_ = load;
        }
        room_.notify_one();
    }
    void stop()
    {
        {
            std::lock_guard lock(mutex_);
            stopped_ = true;
            stoppedFlag_.store(true, std::memory_order_relaxed);
        }
        room_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_, room_;
    const size_t rowsAhead_;
    std::atomic<int64_t>& waits_;
    std::deque<Handed> items_;
    size_t rowsWaiting_ = 0;   // the piece rows of items_
    bool full_ = false;        // the layout thread waits for room
    std::vector<LayoutRows> spare_;
    std::optional<Engine::PartLoad> order_;
    bool stopped_ = false;
    std::atomic<bool> stoppedFlag_{false};   // stopped_, read without the lock after every piece
};

// The layout thread's progress: the second bar's value for the storing side to show, and the stop.
class LayoutThreadProgress : public EngineProgress {
public:
    explicit LayoutThreadProgress(const HandOver& hand) : hand_(hand) {}
    void setStepText(const QString&) override {}
    void setProgress1Max(int32_t) override {}
    void setProgress2Max(int32_t) override {}
    void updateProgress1(int32_t) override {}
    void updateProgress2(int32_t value) override { piece_.store(value, std::memory_order_relaxed); }
    bool cancel() const override { return hand_.stopped(); }
    void setCancel(bool) override {}
    void pumpEvents() override {}
    int32_t piece() const { return piece_.load(std::memory_order_relaxed); }

private:
    const HandOver& hand_;
    std::atomic<int32_t> piece_{0};
};

}   // namespace

Engine::SearchEnd Engine::searchOnAThread(PatternStore& store)
{
    HandOver hand(LayoutRowsAhead, layoutThreadWaits_);
    LayoutThreadProgress threadProgress(hand);
    Engine layouts;
    static_cast<EngineData&>(layouts) = *this;
    layouts.layoutThread_ = true;
    layouts.SetProgress(&threadProgress);

    std::thread thread([&] {
        KeptErrors kept;
        struct Hand : LayoutSink {
            HandOver& hand;
            KeptErrors& kept;
            Hand(HandOver& hand, KeptErrors& kept) : hand(hand), kept(kept) {}
            bool take(LayoutRows& rows) override
            {
                return hand.put({Handed::Layout, std::move(rows), {}, {}, kept.take()}, rows);
            }
            PartLoad nextOrder() override { return hand.askOrder(kept.take()); }
        } sink(hand, kept);
        Handed last{Handed::End, {}, {}, {}, {}};
        try {
            layouts.memo_.Start(layouts.UseSheetMemo, layouts.SheetMemoBytes);
            last.end = layouts.searchLayouts(sink);
        } catch (...) {
            last.failure = std::current_exception();
        }
        layouts.memoHits_ = layouts.memo_.hits();
        layouts.memo_.End();
        last.errors = kept.take();
        LayoutRows unused;
        hand.put(std::move(last), unused);
    });
    // Every way out stops the layout thread and takes the engine's data back as it left them; the
    // stored count and the sheet columns are this side's.
    auto finish = [&] {
        hand.stop();
        thread.join();
        const int32_t stored = PatternNo;
        const int16_t columns = ListSheetColumns;
        static_cast<EngineData&>(*this) = std::move(static_cast<EngineData&>(layouts));
        PatternNo = stored;
        ListSheetColumns = columns;
        memoHits_ = layouts.memoHits_;
    };
    try {
        for (Handed item;;) {
            if (!continueAfterPiece()) {
                finish();
                return SearchEnd::Stopped;
            }
            if (!hand.take(item, kPumpInterval)) {
                // The second bar shows the layout under way while this side waits for it; a layout
                // stored is complete, as on one thread.
                progress().updateProgress2(threadProgress.piece());
                continue;
            }
            WriteCaughtErrors(item.errors);
            if (item.kind == Handed::Layout) {
                progress().updateProgress2(PiecePartTotal);
                storeLayout(store, item.rows);
                hand.giveBack(std::move(item.rows));
            } else if (item.kind == Handed::NextOrder) {
                hand.answerOrder(layouts.LoadPartOrder(true));
            } else {
                finish();
                if (item.failure)
                    std::rethrow_exception(item.failure);
                return item.end;
            }
        }
    } catch (...) {
        if (thread.joinable())
            finish();
        throw;
    }
}
