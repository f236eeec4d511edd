#pragma once
// Messages about the program's two database files. They share one form: a headline, the program
// folder, then the file's name with the detail. A file found damaged (DatabaseCheck.h) is told
// without a box the user did not ask for: the main window shows its line from then on, and its box
// ("データベース破損") comes when the user asks for work on the file: work the damage refuses gets
// it every time, work that still goes on (a recall from a damaged save file) the first time.
#include <QString>

class WaitNotice;

enum class DatabaseKind { Working, Save };

// A critical message about a file of the program folder: the headline, the folder, and the file's
// name with the detail.
void ShowFileMessage(const QString& headline, const QString& file, const QString& detail,
                     const QString& title = QStringLiteral("Main"));

// The line the main window shows for a damaged file: its name and what the program no longer does.
QString DamageLine(DatabaseKind kind, const QString& path);
// The box of a damaged file, naming it and saying what the user can still do.
void ShowDamageBox(DatabaseKind kind, const QString& path);
// Before work the damage stops: whether the file is known damaged, its box shown when it is.
bool RefusedAsDamaged(DatabaseKind kind, const QString& path);

// Before work that writes the file: where the file's writes wait for its verdict (the save file)
// and it has none yet in this run, waits for it, the windows busy and the notice saying so on a
// line of its own below its text. False, its box shown, when the file is damaged; the work goes on
// otherwise (a file the checks cannot tell about refuses the work's writes with its reason).
bool ReadyToWrite(DatabaseKind kind, const QString& path, WaitNotice& notice);
// Before work that only reads the file (a recall from the save file): its box, the first time,
// when it is damaged.
void TellDamageOnce(DatabaseKind kind, const QString& path);
