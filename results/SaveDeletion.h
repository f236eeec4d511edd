#pragma once
// The deletion of a save in steps that a nearly full disk can take. First the save's row of 保存
// goes, in one small transaction: the save is gone from the list at once, or nothing changed; a
// save that lacks the rows of some copy tables goes as well. Then the copy rows of every save
// that 保存 no longer lists go, table by table, in transactions whose journals fit in what the
// disk has free beside what the work keeps (DiskSpace.h), so a deletion makes room where one
// transaction for the whole save would not fit; the pages it frees are the save file's, for the
// next save to fill.
//
// What holds between the steps:
//   (1) The rows of a save that 保存 lists are never deleted here, whatever the state of 保存's
//       index: what 保存 lists is read from its table, once the table and its index are found to
//       agree (a disagreement is damage: the file is named damaged and nothing is deleted), and
//       every statement that deletes copy rows requires their number to be absent from 保存.
//   (2) Copy rows of a number that 保存 does not list are left by a deletion that stopped between
//       its transactions (killed, or a step failed). Nothing reads them: the next deletion (and a
//       start that finds the save file sound) deletes them, and a new save that takes their number
//       removes them first, as an overwrite removes its old rows.
#include <QString>
#include <cstdint>

enum class SaveDeletion {
    Done,      // the save and all its rows are gone
    Refused,   // the save as it was: no room, or its first transaction failed
    Stopped,   // the save gone from the list, rows of it (or of an earlier one) left as in (2)
};
// Deletes the save `number`, and the rows of saves deleted earlier that are left, under module and
// the deletion's procedures (DelHozon, DelHozonSystem, …; LoggedCall.h). The windows are busy
// meanwhile (BusyWindows.h). A deletion refused or stopped puts its cause into `why`, for the line
// below its message (RunSaveTransaction, SaveTables.h).
SaveDeletion DeleteSave(const QString& module, int32_t number, QString* why = nullptr);

// Whether a copy table holds rows of a number that 保存 does not list (as (1) reads it; false
// when 保存 and its index disagree). Reads only the indexes of the copy tables.
bool UnlistedSaveRowsLeft();
// Deletes those rows in the deletion's steps, under module and the deletion's procedures; false
// when it stopped, with its cause in `why`.
bool SweepUnlistedSaveRows(const QString& module, QString* why = nullptr);
