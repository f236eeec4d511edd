#pragma once
// The program's clock: the date and time that every "now" of the program is read from (a save's
// date, an error log line's time, the year a date typed without one gets). It is the system's
// clock, or the moment a test has pinned it to (PinClock), which holds still until the test gives
// the system's clock back (an invalid moment). Any thread may read it.
#include <QDateTime>

QDateTime CurrentDateTime();
void PinClock(const QDateTime& moment);
