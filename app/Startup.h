#pragma once
// Program start: one instance per program folder, the paths of the two database files, the
// splash form, compaction, connection and the relinking of the save database, then the main
// window.
#include "platform/core/InstanceLock.h"

#include <QString>

// The working database and the save database, beside the executable and named after it.
extern QString DbPath;
extern QString SaveDbPath;

enum class StartResult {
    Runs,          // the main window is shown; the program lives on in its events
    SecondStart,   // another instance runs in this folder: its window came to the front
    Failed,        // the start ended after its message (the lock, the folder's path, a database file or a link failed)
};

// A start holds the instance lock of the program folder for as long as it runs; a second start
// while a live instance holds it (by whatever path the folder is reached) knocks on that
// instance, whose main window then comes to the front (shown again if another program destroyed
// it), and ends without touching anything. A holder that does not answer the knock, one that
// shows no window (it is ending), a folder that refuses the lock file and a folder whose path is
// too long for the database files each end the start after a message naming the folder.
// A lock file that nobody holds is taken over. A database file the program cannot use (missing,
// protected, empty, no database or another one: DatabaseFileRefusal) ends the start after one
// message naming it and the cause, before anything is written; so does a link of the save
// database that cannot be re-pointed. Once both files are connected they are checked for damage
// in the background (ReportDamagedFiles; nothing is written into the save file before it is found
// sound, and a file found damaged at an earlier run gets its box at once). knockAnswerTime: how
// long the knock waits for an answer (a test passes a short one).
StartResult Main(std::chrono::milliseconds knockAnswerTime = kKnockAnswerTime);
// Points the eight linked tables of the save database at the working database, in order,
// stopping at the first that fails. With `why`, a failure is not shown but told there in the
// user's words (the table and the cause).
bool ReLinkMDB(QString* why = nullptr);

// Gives up the lock Main took (a test starts the program more than once in one process).
void ReleaseInstanceLock();
