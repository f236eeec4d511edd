/*
 * Keeps the pinned moment as epoch milliseconds in one atomic, so any thread reads it without a
 * lock. The lowest qint64 value stands for the system clock.
 */
#include "platform/core/Clock.h"

#include <atomic>
#include <limits>

namespace {
constexpr qint64 kSystemClock = std::numeric_limits<qint64>::min();
std::atomic<qint64> gPinned{kSystemClock};   // milliseconds since the epoch
}   // namespace

QDateTime CurrentDateTime()
{
    const qint64 pinned = gPinned.load();
    return pinned == kSystemClock ? QDateTime::currentDateTime() : QDateTime::fromMSecsSinceEpoch(pinned);
}

void PinClock(const QDateTime& moment) { gPinned = moment.isValid() ? moment.toMSecsSinceEpoch() : kSystemClock; }
