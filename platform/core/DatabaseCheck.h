#pragma once
// Damaged database files. A file is checked for damage (SQLite's quick_check: every page of every
// table and index read and its structure checked) on a thread and a connection of its own: when
// asked, and again at once whenever a statement on the shared connection meets damage
// (SQLITE_CORRUPT, SQLITE_NOTADB). A file found damaged is written no more for the rest of the run:
// a statement that would change it fails when it is prepared (nothing is written), and a
// transaction that changed it through a statement prepared earlier fails at its commit (rolled
// back); reads go on, so what still reads can be recalled.
//
// Each file is checked in one of two ways (DatabaseWrites):
//   First         the program's writes come first (the working file): a statement that writes the
//                 file runs at once, and the file's check stops reading (it gives way) and starts
//                 again once the program has left the file alone for a while
//                 (SetDatabaseCheckQuietTime).
//   AfterVerdict  the verdict comes first (the save file, which holds the shop's kept work, among
//                 whose pages a damaged free list would place new rows): nothing is written into
//                 the file until it has a clean verdict in this run. A caller that is about to write
//                 asks whether it must wait (WritesWaitForCheck) and waits (AwaitDatabaseVerdict);
//                 the connection's guards refuse any other write as they refuse one into a damaged
//                 file.
//
// Sound means a state the program saw: its check's, or the one its own last write left (the
// shared connection tells: WatchedFiles.h). A file found sound that another program changed since
// is checked again, in its way, as soon as the program next locks it or is about to write into it,
// and is never kept as sound at a quit (DatabaseVerdicts.h keeps the verdicts from one run to the
// next). Damage below the file system that leaves a file's size, time and change counter as they
// were is found only when a statement reads it.
//
// A check runs at the lowest priority of the machine (processor and disk) while nobody waits for
// it; one that somebody waits for runs at the waiter's priority until its verdict (a check at the
// lowest priority cannot be raised by an ordinary user: it hands the file to a new check on a
// thread of the waiter's, which reads again what the old one read, from the system's cache).
//
// The states of a file's check, and what holds in each. Every change of state happens under the
// checks' one mutex, and asserts these facts in debug builds (assertCheckState, DatabaseCheck.cpp).
//  1. Unchecked: no verdict in this run and no thread: not asked for, or the last check could not
//     open the file. It holds no lock of the checks.
//  2. Checking: its thread runs and waits to read: at once when first asked for or when a
//     statement met damage; after a moment when the file was found locked. No lock. (A thread
//     handing the file to one at a waiter's priority ends in this state; the waiter starts the
//     next at once.)
//  3. Holding: its thread opens the file on a connection of its own, read-locks it and reads it.
//     Only in this state is that connection named (once the file is locked), and only then may a
//     write interrupt it (sqlite3_interrupt, from the thread that writes).
//  4. GaveWay: a file of DatabaseWrites::First only. A statement writing it, or a lock the
//     program's writing needs, stopped the reading; the thread waits until the program has left the
//     file alone for the quiet time, then holds it again (3). No lock.
//  5. Sound: read clean in this run, or in the state of a kept clean verdict, and written since
//     only by the program through SQLite's journal. No thread. The only state in which a file of
//     DatabaseWrites::AfterVerdict is written.
//  6. Damaged: read damaged, or in the state of a kept damaged verdict, or named so by the program
//     (DatabaseDamageFound). Never written again nor checked again in this run; the listener heard
//     of it once. No thread.
// A statement that meets damage moves a file in 5 (or in 2-4, which then read it whole) to 2; so
// does another program's change of a file in 5.
//
//   KeepDatabaseVerdictsIn(folder + "/Program.dbcheck");               // DatabaseVerdicts.h
//   SetDamagedFileListener([](const QString& path, const QString& problem) { ... });
//   CheckDatabaseFiles({workingPath}, DatabaseWrites::First);         // returns at once
//   CheckDatabaseFiles({savePath}, DatabaseWrites::AfterVerdict);
//   if (!WritesWaitForCheck(savePath) || AwaitDatabaseVerdict(savePath, leave) == VerdictWait::Sound)
//       ... save ...
//   KeepVerdictsOfSoundFiles();                                        // at a clean quit
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <stop_token>

struct sqlite3;

enum class DatabaseWrites { First, AfterVerdict };
enum class DatabaseCheckState { Unchecked = 1, Checking, Holding, GaveWay, Sound, Damaged };

// Checks each file in the background, in the given way, unless it is being checked or has a
// verdict in this run. A file in the state of its kept verdict has that verdict when this returns
// (the listener hears of a damaged one). Returns the files known damaged as it returns (found so
// before, or by their kept verdict), not those its checks will find.
QStringList CheckDatabaseFiles(const QStringList& paths, DatabaseWrites writes = DatabaseWrites::First);
// Called once per file found damaged, on the thread that found it (a check's, or one that asked
// for the checks): the file's path as given and the first problem found (SQLite's text).
void SetDamagedFileListener(std::function<void(const QString& path, const QString& problem)> listener);
// Calls `then` once with the file's next verdict in this run (Sound or Damaged), on the thread that
// reaches it, or here at once when the file has one now. Forgotten when the checks stop.
void AfterDatabaseVerdict(const QString& path, std::function<void(DatabaseCheckState verdict)> then);
DatabaseCheckState DatabaseFileCheckState(const QString& path);   // Unchecked for a file never named
bool DatabaseFileDamaged(const QString& path);
// How much of the file its check has read so far, in percent (0-99); -1 when no check reads it now.
int DatabaseCheckPercentRead(const QString& path);

// Whether a write into the file must wait for its check now: a file of AfterVerdict without a
// verdict in this run, or one found sound that another program changed since (its check starts
// again here). A file never named, one of First, and a damaged one (refused at once) do not wait.
bool WritesWaitForCheck(const QString& path);
// How a wait for a file's verdict ended.
enum class VerdictWait {
    Sound,     // found sound
    Damaged,   // found damaged
    Left,      // the waiter left first (`leave` asked to stop)
    InUse,     // another program kept the file locked for as long as a write waits for a lock
    Unknown,   // it cannot be checked (the file does not open), or the checks stop
};
// Waits until the file has a verdict in this run, starting its check when none runs (in the way it
// was named with, else First), at this thread's priority. It waits on this thread: a window thread
// waits through RunAside (Database.h).
VerdictWait AwaitDatabaseVerdict(const QString& path, const std::stop_token& leave = {});
// Names the file damaged, as a check that found `problem` would: a disagreement that only a closer
// look than the check's finds (a table and its index that differ).
void DatabaseDamageFound(const QString& path, const QString& problem);

// How long the program must have left a file of DatabaseWrites::First alone (no statement writing
// it) before its check, having given way, reads it again.
void SetDatabaseCheckQuietTime(std::chrono::milliseconds quiet);
// Waits until no check runs or waits to run again.
void WaitForDatabaseChecks();
// Stops every check and forgets every verdict, the listener and the settings above (the
// program's end; tests). Returns as soon as every check's thread has ended.
void StopDatabaseChecks();

// For tests: a check that holds its file (state 3) calls `hold` with its own connection before it
// reads; `hold` must return once that connection is interrupted (sqlite3_interrupt), as a check
// that gives way is. Empty: none.
void SetDatabaseCheckHold(std::function<void(sqlite3* reading)> hold);

// SQLite's number for a file that is not a database.
inline constexpr int kErrNotADatabase = 26;
// Whether an engine error's number (DbError::number) says the file is damaged or no database.
bool IsDamageError(int number);
