#pragma once
// The deletion of a save in steps that a nearly full disk can take. First the save's row of 保存
// goes, with a look that each copy table holds rows of it, in one small transaction: the save is
// gone from the list at once, or nothing changed. Then the copy rows of every save that 保存 no
// longer lists go, table by table, in transactions whose journals fit in what the disk has free
// beside what the work keeps (DiskSpace.h), so a deletion makes room where one transaction for the
// whole save would not fit; the pages it frees are the save file's, for the next save to fill.
//
// What holds between the steps:
//   (1) A save that 保存 lists has all its rows: its row goes first, its copy rows after it.
//   (2) Copy rows of a number that 保存 does not list are left by a deletion that stopped between
//       its transactions (killed, or a step failed). Nothing reads them: the next deletion and the
//       next start delete them, and a new save that takes their number removes them first, as an
//       overwrite removes its old rows.
#include <QString>
#include <cstdint>

enum class SaveDeletion {
    Done,      // the save and all its rows are gone
    Refused,   // the save as it was: not whole, no room, or its first transaction failed
    Stopped,   // the save gone from the list, rows of it (or of an earlier one) left as in (2)
};
// Deletes the save `number`, and the rows of saves deleted earlier that are left, under module and
// the deletion's procedures (DelHozon, DelHozonSystem, …; LoggedCall.h). The windows are busy
// meanwhile (BusyWindows.h). A deletion refused or stopped for lack of room puts NoRoomLine's text
// (SaveTables.h) into noRoom.
SaveDeletion DeleteSave(const QString& module, int32_t number, QString* noRoom = nullptr);

// Whether a copy table holds rows of a number that 保存 does not list. Reads only the indexes.
bool UnlistedSaveRowsLeft();
// Deletes those rows in the deletion's steps, under module and the deletion's procedures; false when
// it stopped, with NoRoomLine's text in noRoom when that was for lack of room.
bool SweepUnlistedSaveRows(const QString& module, QString* noRoom = nullptr);
