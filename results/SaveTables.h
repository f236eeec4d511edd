#pragma once
// The save database's copy tables and the statements that move one computation between them
// and the working tables. Every statement runs on gDaoSave, which reaches the working tables by
// their plain names, so a caller's one transaction covers both files. Every INSERT names its
// target columns: SQLite matches the selected columns by position, not by name.
#include "platform/core/DiskSpace.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

// One of the eight copy tables, in the order of the steps of a save, a recall and a deletion.
struct SaveTable {
    const char* saveProc;     // frmSave's step
    const char* recallProc;   // frmLoad's recall step
    const char* deleteProc;   // frmLoad's deletion step
    QString copyTable;        // in the save database, keyed by 保存番号
    QString workTable;        // the working table
    QStringList columns;      // after 保存番号, in copy order
};

const std::vector<SaveTable>& SaveTables();
// The condition on the rows of the save `number` in 保存 and the copy tables: "保存番号=<number>".
QString WhereSaveNumber(int32_t number);

// Copies the working table into the copy table under the number, replacing the rows the number
// had there. True when rows were copied; false on an empty working table or a failed statement.
bool SaveCopyStep(const SaveTable& table, int32_t number);
// Replaces the working table's rows by the saved rows of the number. True when rows were copied.
// The list (パターンリスト) is only emptied: the main window rebuilds it from the patterns. A
// column the save does not hold (スリット線) gets what the table gives a new row.
bool RecallStep(const SaveTable& table, int32_t number);
// Deletes the number's rows of 保存 or of a copy table. True when rows were deleted; the saved
// list (保存パターンリスト) may have none.
bool DeleteStep(const QString& table, int32_t number);

// The file a save, a recall or a deletion writes, its links resolved: the save database, for a
// recall the working database. Its disk is the one whose room counts (DiskSpace.h).
enum class SaveWork { Save, Recall, Delete };
QString SaveWorkFile(SaveWork work);

// About what a save, a recall or a deletion of the save `number` (0: none) takes on the disk of the
// file it writes: rows deleted first leave their pages to the rows inserted after them (journaled
// once), and the file's free pages take rows before it grows. From the files' used pages; the size
// of a save is its files' share in its rows of 保存パターン. A deletion, which goes in steps
// (SaveDeletion.h), takes the journal of its smallest step.
DiskWork SaveWorkSpace(SaveWork work, int32_t number);

// Runs the steps in order in one transaction through gDaoSave: committed when every step
// succeeds, rolled back at the first that fails (the later ones do not run). A step that
// throws is logged under module and its procedure (LoggedCall.h) and fails, and so is one that
// fails without an error of the engine (which cDao::Execute logs itself). The windows are
// busy meanwhile (BusyWindows.h): they keep drawing and refuse input. Nothing starts when the
// disk of `file` (SaveWorkFile) has no room for what `space()` says the steps take (logged under
// "BeginTrans" with the reason), and a statement that would leave less there than the work keeps
// free fails. A run that failed puts its cause into `why`, for the line below its message:
// NoRoomLine's text when it was for lack of room, else what failed (StepFailure).
struct SaveStep {
    QString procedure;
    std::function<bool()> run;
};
bool RunSaveTransaction(const QString& module, const QString& file, const std::function<DiskWork()>& space,
                        const std::vector<SaveStep>& steps, QString* why = nullptr);
// Runs one step under module and its procedure (logged as RunSaveTransaction says); when it fails,
// `cause` receives what failed in the program's own words, the engine's text going to the error log
// only: the cause of the error it threw (FailureCause, FailureMessage.h), or what the step put
// there itself, else the cause of the engine's error of its last statement on gDaoSave
// (DatabaseErrorLine), else that the step failed.
bool RunSaveStep(const QString& module, const QString& procedure, const std::function<bool()>& run, QString& cause);
