#pragma once
// The program's two database files as the program needs them: the tables each must hold, why a
// file cannot serve (the start's refusal names the file and the cause, having only read it), the
// cause of a link that cannot be re-pointed, and how a file found damaged while the program runs
// is told (ui/FileMessages.h).
#include "ui/FileMessages.h"

#include <QString>
#include <QStringList>
#include <functional>

class DbError;

// The eight tables of the save database that stand for the working database's, in relinking order.
const QStringList& LinkedTableNames();

// Why the file cannot serve as the working or the save database, in the user's words: missing,
// unreadable, empty, unwritable (as the program's user may write it: a root user's too), no
// database, damaged, holding another program's tables or those of the other file. Empty when it
// can serve. Reads the file only.
QString DatabaseFileRefusal(const QString& path, DatabaseKind kind);
// Why the link of `table` could not be re-pointed, in the user's words.
QString RelinkFailure(const QString& table, const DbError& error);

// Which of the two files the path names (a link to either counts as it).
DatabaseKind KindOfDatabaseFile(const QString& path);

// From now on a database file found damaged (platform/core/DatabaseCheck.h) gets one error-log line
// with the damage found, and its line (DamageLine) is handed to `showLine` on the window thread:
// no box, and no key taken from whatever the user types meanwhile.
void ReportDamagedFiles(std::function<void(const QString& line)> showLine);
