#pragma once
// A work's failure message as the user reads it: the message the work fails with and, on the line
// below, its cause where the program knows it: what the disk had free and what the work needed
// there (DiskSpace.h), or what failed.
//
//   MsgBox(FailureMessage(text, room.lacked() ? NoRoomLine(room) : QString()), ...);
#include "platform/core/DiskSpace.h"

#include <QString>

// What follows a work's failure message when the disk had no room: what it has free and what the
// work needs there (or keeps free, when it ran short), then the disk's folder.
QString NoRoomLine(const DiskRoom& room);
// A failure message, with its cause (NoRoomLine's text, or what failed) below it when there is one.
QString FailureMessage(const QString& message, const QString& why);
