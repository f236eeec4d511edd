#pragma once
// The program's two database files as the program needs them: the tables each must hold, why a
// file cannot serve (the start's refusal names the file and the cause, having only read it), the
// cause of a link that cannot be re-pointed, and the one message a file found damaged gets while
// the program runs. Messages about a file share one form: a headline, the program folder, then
// the file's name and the detail.
#include <QString>
#include <QStringList>

class DbError;

// The eight tables of the save database that stand for the working database's, in relinking order.
const QStringList& LinkedTableNames();

enum class DatabaseKind { Working, Save };
// Why the file cannot serve as the working or the save database, in the user's words: missing,
// unreadable, empty, unwritable (as the program's user may write it: a root user's too), no
// database, damaged, holding another program's tables or those of the other file. Empty when it
// can serve. Reads the file only.
QString DatabaseFileRefusal(const QString& path, DatabaseKind kind);
// Why the link of `table` could not be re-pointed, in the user's words.
QString RelinkFailure(const QString& table, const DbError& error);

// A critical message about a file of the program folder: the headline, the folder, and the file's
// name with the detail.
void ShowFileMessage(const QString& headline, const QString& file, const QString& detail,
                     const QString& title = QStringLiteral("Main"));

// From now on a database file found damaged (platform/core/DatabaseCheck.h) gets one message
// naming it and saying what the user can still do, shown on the window thread when no long
// statement runs and the keyboard has rested for a second, and one error-log line with the damage
// found.
void ReportDamagedFiles();
