#pragma once
// Pins the program's clock (Clock.h) to one moment for the life of a scope: a test that reads the
// date or time the program writes gets the same one at any hour of any day. The moment a year ends
// is the one where a date read apart from the program's would differ first.
#include "platform/core/Clock.h"

class PinnedClock {
public:
    explicit PinnedClock(const QDateTime& moment) { PinClock(moment); }
    ~PinnedClock() { PinClock(QDateTime()); }
    PinnedClock(const PinnedClock&) = delete;
    PinnedClock& operator=(const PinnedClock&) = delete;

    static QDateTime yearsEnd(int year) { return QDateTime(QDate(year, 12, 31), QTime(23, 59, 59)); }
};
