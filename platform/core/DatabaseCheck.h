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
//                 waits for it (AwaitDatabaseVerdict); the connection's guards refuse any other
//                 write as they refuse one into a damaged file.
//
// A verdict is kept with what identifies the file's state (DatabaseVerdicts.h): asked again for a
// file in the same state, the check reads nothing but its header, and a file as it was at its last
// verdict has that verdict as soon as CheckDatabaseFiles returns. Given a place
// (KeepDatabaseVerdictsIn), the verdicts outlast the run; at a clean quit the program records its
// own last writes as clean (KeepVerdictsOfSoundFiles). Damage below the file system that leaves a
// file's size, time and change counter as they were is found only when a statement reads it.
//
// The states of a file's check, and what holds in each. Every change of state happens under the
// checks' one mutex, and asserts these facts in debug builds (assertCheckState, DatabaseCheck.cpp).
//  1. Unchecked: no verdict in this run and no thread: not asked for, or the last check could not
//     open the file. It holds no lock of the checks.
//  2. Checking: its thread runs and waits to read: at once when first asked for or when a
//     statement met damage; after a moment when the file was found locked. No lock.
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
// A statement that meets damage moves a file in 5 (or in 2-4, which then read it whole) to 2.
//
//   KeepDatabaseVerdictsIn(folder + "/Program.dbcheck");
//   SetDamagedFileListener([](const QString& path, const QString& problem) { ... });
//   CheckDatabaseFiles({workingPath}, DatabaseWrites::First);         // returns at once
//   CheckDatabaseFiles({savePath}, DatabaseWrites::AfterVerdict);
//   ... AwaitDatabaseVerdict(savePath) == DatabaseCheckState::Sound ... // before a save
//   KeepVerdictsOfSoundFiles();                                        // at a clean quit
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>

struct sqlite3;

enum class DatabaseWrites { First, AfterVerdict };
enum class DatabaseCheckState { Unchecked = 1, Checking, Holding, GaveWay, Sound, Damaged };

// Checks each file in the background, in the given way, unless it is being checked or has a
// verdict in this run. A file in the state of its kept verdict has that verdict when this returns
// (the listener hears of a damaged one).
void CheckDatabaseFiles(const QStringList& paths, DatabaseWrites writes = DatabaseWrites::First);
// Called once per file found damaged, on the thread that found it (a check's, or one that asked
// for the checks): the file's path as given and the first problem found (SQLite's text).
void SetDamagedFileListener(std::function<void(const QString& path, const QString& problem)> listener);
DatabaseCheckState DatabaseFileCheckState(const QString& path);   // Unchecked for a file never named
bool DatabaseFileDamaged(const QString& path);
// Waits until the file has a verdict in this run, starting its check when none runs (in the way it
// was named with, else First): Sound or Damaged; Unchecked when it cannot be checked or the checks
// stop. It waits on this thread: a window thread waits through RunAside (Database.h).
DatabaseCheckState AwaitDatabaseVerdict(const QString& path);
// Names the file damaged, as a check that found `problem` would: a disagreement that only a closer
// look than the check's finds (a table and its index that differ).
void DatabaseDamageFound(const QString& path, const QString& problem);

// The file that keeps the verdicts from one run to the next (read now, rewritten at each new
// verdict); empty: they last for the run.
void KeepDatabaseVerdictsIn(const QString& recordPath);
// Keeps, as clean, the state every Sound file has now: the program's clean quit, once its last
// write went in (no transaction open; a file with a journal beside it, a write that did not end,
// is not kept), so that the next start need not read a file nothing else touched meanwhile.
void KeepVerdictsOfSoundFiles();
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

// What the shared connection's guards (ConnectionGuards.cpp) ask of the checks.
namespace dbcore {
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
}   // namespace dbcore
