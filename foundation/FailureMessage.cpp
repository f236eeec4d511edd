#include "foundation/FailureMessage.h"

#include <algorithm>

QString NoRoomLine(const DiskRoom& room)
{
    // A number and its unit stay on one line of the box.
    const auto megabytes = [](int64_t bytes) {
        return QString::number(double(bytes) / (1 << 20), 'f', 1) + QStringLiteral("\u00A0MB");
    };
    const QString free = megabytes(std::max<int64_t>(room.free, 0));
    const QString cause =
        room.ranShort
            ? QStringLiteral("ディスクの空き容量が足りなくなりました（空き %1、空けておく容量 %2）。")
                  .arg(free, megabytes(room.keepFree))
            : QStringLiteral("ディスクの空き容量が足りません（空き %1、必要 %2）。").arg(free, megabytes(room.needed));
    return cause + QStringLiteral("\r\n") + room.folder;
}

QString FailureMessage(const QString& message, const QString& why)
{
    return why.isEmpty() ? message : message + QStringLiteral("\r\n") + why;
}
