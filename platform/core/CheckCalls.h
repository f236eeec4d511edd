#pragma once
// What the rest of the database layer calls in the checks for damage (DatabaseCheck.h): the shared
// connection's guards (ConnectionGuards.cpp), its watched files (WatchedFiles.cpp) and the keeping
// of verdicts (DatabaseVerdicts.cpp). For the files of the database layer only.
#include "platform/core/DatabaseVerdicts.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>
#include <vector>

namespace dbcore {

// How long a write waits for a lock another connection holds (the connection's busy handler), and
// so also a wait for a check of a file another program keeps locked.
inline constexpr std::chrono::milliseconds kLockWait{2000};

// Whether the program may write into the file now: not in state 6, nor a file of AfterVerdict
// before state 5; `refusal` then receives why. When it may, a check that reads the file gives way
// (3 to 4). A file never named may be written.
bool mayWriteInto(const QString& path, QString* refusal);
// A lock the program's writing needs may be a check's: every check that reads a file of
// DatabaseWrites::First gives way. Whether such a check still holds its file (it lets it go as soon
// as its thread runs).
bool giveWayEverywhere();
// A statement met damage in these files: each is read whole at once, whatever its last verdict.
void checkAgain(const QStringList& paths);

// The shared connection begins to lock the file, finding it in `state` (none: unreadable): a file
// found sound that is no longer in the state the program last saw of it (another program wrote
// into it) is checked again, and written only as its way says (DatabaseCheck.h).
void fileLocked(const QString& path, const std::optional<DatabaseFileState>& state);
// The shared connection's writes left the file in `state` as it let its write lock go: the state
// the program last saw of it.
void fileLeft(const QString& path, const std::optional<DatabaseFileState>& state);

// Each file named to the checks as the program quits: a file found sound, with the state the
// program last saw of it; or one whose check has not ended.
struct FileAtQuit {
    QString key;                              // canonical path
    std::optional<DatabaseFileState> sound;   // none: its check still runs
};
std::vector<FileAtQuit> filesAtQuit();
// The state of the file now, read on a connection of its own that read-locks it; none when it
// cannot be read now (missing, locked, no database).
std::optional<DatabaseFileState> stateNow(const QString& path);

}   // namespace dbcore
