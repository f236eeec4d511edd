#pragma once
// Damaged database files. A file is checked for damage (SQLite's quick_check: every page of every
// table and index read and its structure checked) on a thread and a connection of its own: when
// asked, and again at once whenever a statement on the shared connection meets damage
// (SQLITE_CORRUPT, SQLITE_NOTADB). A file found damaged is written no more for the rest of the run:
// a statement that would change it fails when it is prepared (nothing is written), and a
// transaction that changed it through a statement prepared earlier fails at its commit (rolled
// back); reads go on, so what still reads can be recalled.
//
// The program's own work comes first and never waits for a check: a statement that writes a file
// runs at once, and the file's check stops reading (it gives way) and starts again once the
// program has left the file alone for a while (SetDatabaseCheckQuietTime). A clean verdict is
// kept with what identifies the file's state (SQLite's file change counter, its size and time of
// last change): asked again for a file in the same state, the check reads nothing but its header.
// Given a place (KeepDatabaseVerdictsIn), the verdicts outlast the run.
//
//   KeepDatabaseVerdictsIn(folder + "/Program.dbcheck");
//   SetDamagedFileListener([](const QString& path, const QString& problem) { ... });
//   CheckDatabaseFiles({workingPath, savePath});   // returns at once
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>

struct sqlite3;

// Checks each file in the background, unless it is being checked, was found damaged, or is in the
// state of its last clean verdict.
void CheckDatabaseFiles(const QStringList& paths);
// Called once per file found damaged, on the check's thread: the file's path as given and the first
// problem the check met (SQLite's text).
void SetDamagedFileListener(std::function<void(const QString& path, const QString& problem)> listener);
bool DatabaseFileDamaged(const QString& path);
// The file that keeps the clean verdicts from one run to the next (read now, rewritten at each
// new verdict); empty: they last for the run.
void KeepDatabaseVerdictsIn(const QString& recordPath);
// How long the program must have left a file alone (no statement writing it) before its check,
// having given way, reads it again.
void SetDatabaseCheckQuietTime(std::chrono::milliseconds quiet);
// Waits until no check runs or waits to run again.
void WaitForDatabaseChecks();
// Stops every check and forgets every verdict, the listener and the settings above (the
// program's end; tests). Returns as soon as every check's thread has ended.
void StopDatabaseChecks();

// For tests: a check that holds its file (read-locked, as while it reads) calls `hold` with its
// own connection before it reads; `hold` must return once that connection is interrupted
// (sqlite3_interrupt), as a check that gives way is. Empty: none.
void SetDatabaseCheckHold(std::function<void(sqlite3* reading)> hold);

// SQLite's number for a file that is not a database.
inline constexpr int kErrNotADatabase = 26;
// Whether an engine error's number (DbError::number) says the file is damaged or no database.
bool IsDamageError(int number);
