#pragma once
// The program busy with a long database work on the window thread (a save, a recall, a deletion,
// the pattern list's build, an index build, the start-up's compaction): while a BusyWindows lives,
// every loaded window is an input gate (it refuses input and close requests, as its owner does
// under the progress window) and shows the hourglass, and the statements run aside
// (WhileStatementsRun, Database.h; a long reader or writer as one statement, RunAside) while the
// windows keep drawing at display rate. A painter that finds the engine busy draws what it holds.
// A statement that would leave less than the disk's reserve (or what the work keeps free) on the
// disk of the database file fails with that reason (DiskSpace.h). Afterwards every gate and
// pointer is as it was, and every window is drawn again.
//
//   { BusyWindows busy(db.realPath()); RestorePatternIndexes(); }
#include "platform/core/Database.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <chrono>

class Form;

// How often the windows draw while the program is busy: about 30 frames a second.
inline constexpr std::chrono::milliseconds kBusyFrameInterval{33};

class BusyWindows {
public:
    // The disk of databasePath (a database file, its links resolved) is watched; an empty path
    // watches none.
    explicit BusyWindows(const QString& databasePath = QString());
    ~BusyWindows();
    BusyWindows(const BusyWindows&) = delete;
    BusyWindows& operator=(const BusyWindows&) = delete;
    // From now on the disk of databaseFile is watched to keep keepFree free (-1: the reserve).
    void watchDisk(const QString& databaseFile, int64_t keepFree) { statements_.watchDisk(databaseFile, keepFree); }
    // What the disk watch saw when it interrupted a statement meanwhile (Database.h).
    WhileStatementsRun::DiskFull diskFull() const { return statements_.diskFull(); }

private:
    struct Held {
        QPointer<Form> form;
        bool enabled;
        int pointer;
    };
    QList<Held> held_;
    WhileStatementsRun statements_;
};
