#pragma once
// Damaged database files. A file is checked for damage (SQLite's quick_check: every page of every
// table and index read and its structure checked) on a thread and a connection of its own: when
// asked, and again at once whenever a statement on the shared connection meets damage
// (SQLITE_CORRUPT, SQLITE_NOTADB). A file found damaged is written no more for the rest of the run:
// a statement that would change it fails when it is prepared (nothing is written), and a
// transaction that changed it through a statement prepared earlier fails at its commit (rolled
// back); reads go on, so what still reads can be recalled. A write into a file whose check is
// under way waits for the check's verdict. The program's own writes come first: a check reading
// a file that a commit needs is stopped and tried again a second later.
//
//   SetDamagedFileListener([](const QString& path, const QString& problem) { ... });
//   CheckDatabaseFiles({workingPath, savePath});   // returns at once
#include <QString>
#include <QStringList>
#include <functional>

// Checks each file in the background, unless it is being checked or was found damaged.
void CheckDatabaseFiles(const QStringList& paths);
// Called once per file found damaged, on the check's thread: the file's path as given and the first
// problem the check met (SQLite's text).
void SetDamagedFileListener(std::function<void(const QString& path, const QString& problem)> listener);
bool DatabaseFileDamaged(const QString& path);
// Waits until no check runs or waits to run again.
void WaitForDatabaseChecks();
// Stops every check and forgets every verdict and the listener (the program's end; tests).
void StopDatabaseChecks();

// SQLite's number for a file that is not a database.
inline constexpr int kErrNotADatabase = 26;
// Whether an engine error's number (DbError::number) says the file is damaged or no database.
bool IsDamageError(int number);
