#pragma once
// Messages about the program's two database files. They share one form: a headline, the program
// folder, then the file's name with the detail. A file found damaged (DatabaseCheck.h) is told
// without a box the user did not ask for: the main window shows its line from then on, and its box
// ("データベース破損") comes when the user asks for work on the file: work the damage refuses gets
// it every time, work that still goes on (a recall from a damaged save file) the first time.
#include <QString>

class Form;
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

// How the wait before a work that writes a file ended.
enum class WriteReady {
    Go,        // the work goes on (a file the checks cannot tell about refuses its writes, saying why)
    Damaged,   // the file is damaged: its box was shown
    Left,      // the user left the wait: nothing was written, the dialog closed as its cancel button does
    Failed,    // no verdict came: `why` says why, for the line below the caller's failure message
};
// Before work that writes the file: where its writes must wait for its check now (DatabaseCheck.h,
// WritesWaitForCheck), waits for it at this program's priority, the windows busy and the notice
// saying so on a line of its own below its text, with how much of the file the check has read
// (renewed several times a second). `dialog` may be left meanwhile: its cancel button, Esc and its
// close box end the wait (Left). A wait for a file another program keeps locked ends as a write
// would (Failed).
WriteReady ReadyToWrite(DatabaseKind kind, const QString& path, WaitNotice& notice, Form& dialog, QString* why);
// Before work that only reads the file (a recall from the save file): its box, the first time,
// when it is damaged.
void TellDamageOnce(DatabaseKind kind, const QString& path);
