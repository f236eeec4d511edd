#pragma once
// A work's failure message as the user reads it: the message the work fails with and, on the line
// below, its cause where the program knows it: what the disk had free and what the work needed
// there (DiskSpace.h), or what failed, in the program's own words (the engine's own text goes to
// the error log, as LoggedCall.h and cDao::Execute write it).
//
//   MsgBox(FailureMessage(text, room.lacked() ? NoRoomLine(room) : QString()), ...);
//   MsgBox(FailureMessage(text, FailureCause(error)), ...);
#include "platform/core/DiskSpace.h"

#include <QString>
#include <exception>

// What follows a work's failure message when the disk had no room: what it has free and what the
// work needs there (or keeps free, when it ran short), then the disk's folder.
QString NoRoomLine(const DiskRoom& room);
// A failure message, with its cause (NoRoomLine's text, or what failed) below it when there is one.
QString FailureMessage(const QString& message, const QString& why);
// What made a database work fail, from the engine error's number (DbError::number: SQLite's result
// code, whose low byte is its primary code): the file in use by another program, damaged, the disk
// full, the file not writable, not readable or writable, refused by the damage checks (damaged or
// not yet checked); any other number: the database work failed, with the number.
QString DatabaseErrorLine(int number);
// What made a work fail, from what it threw: an engine error's cause (DatabaseErrorLine), a run-time
// error's own text (the program's or the run time's words), else that the database work failed.
QString FailureCause(const std::exception& e);
