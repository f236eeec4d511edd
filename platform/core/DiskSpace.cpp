#include "platform/core/DiskSpace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <sys/statvfs.h>

namespace {

std::atomic<int64_t> reserveBytes{int64_t(64) << 20};

QString megabytes(int64_t bytes) { return QString::number(double(bytes) / (1 << 20), 'f', 1) + QStringLiteral(" MB"); }

// The folder that holds `path`: the path itself when it is a folder.
QString folderOf(const QString& path)
{
    const QFileInfo info(path);
    return QDir::toNativeSeparators(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
}

}   // namespace

int64_t FreeDiskBytes(const QString& path)
{
    struct statvfs fs {};
    if (::statvfs(QFile::encodeName(folderOf(path)).constData(), &fs) != 0)
        return -1;
    return int64_t(fs.f_bavail) * int64_t(fs.f_frsize);
}

int64_t DiskReserveBytes() { return reserveBytes.load(); }
void SetDiskReserveBytes(int64_t bytes) { reserveBytes.store(bytes); }

bool DiskRoomFor(const QString& path, int64_t bytes, QString* why)
{
    const int64_t free = FreeDiskBytes(path);
    const int64_t reserve = DiskReserveBytes();
    if (free < 0 || free - std::max<int64_t>(bytes, 0) >= reserve)
        return true;
    if (why)
        *why = QStringLiteral("Not enough free disk space in '%1': %2 free, about %3 needed, %4 kept in reserve.")
                   .arg(folderOf(path), megabytes(free), megabytes(std::max<int64_t>(bytes, 0)), megabytes(reserve));
    return false;
}

void RequireDiskRoom(const QString& path, int64_t bytes)
{
    QString why;
    if (!DiskRoomFor(path, bytes, &why))
        throw DbError(kErrDiskFull, why);
}

bool DiskKeepsFree(const QString& path, int64_t keepFree, QString* why)
{
    const int64_t free = FreeDiskBytes(path);
    if (free < 0 || free >= keepFree)
        return true;
    if (why)
        *why = NoRoomText({folderOf(path), free, keepFree, keepFree, true});
    return false;
}

DiskRoom RoomForWork(const QString& file, const DiskWork& work)
{
    DiskRoom room;
    room.folder = folderOf(file);
    room.free = FreeDiskBytes(file);
    const int64_t reserve = DiskReserveBytes();
    const int64_t journal = std::max<int64_t>(work.journal, 0);
    if (work.growth > 0) {
        room.needed = work.growth + journal + reserve;
        room.keepFree = reserve;
    } else {
        room.needed = std::min(journal + reserve, 2 * journal);
        room.keepFree = room.free < 0 ? reserve : std::min(reserve, room.free / 2);
    }
    return room;
}

QString NoRoomText(const DiskRoom& room)
{
    if (room.ranShort)
        return QStringLiteral("Not enough free disk space in '%1': %2 free, %3 to be kept free.")
            .arg(room.folder, megabytes(room.free), megabytes(room.keepFree));
    return QStringLiteral("Not enough free disk space in '%1': %2 free, about %3 needed (%4 of it to be kept free).")
        .arg(room.folder, megabytes(room.free), megabytes(room.needed), megabytes(room.keepFree));
}

bool RanShortOfRoom(DiskRoom& room, const WhileStatementsRun::DiskFull& watched)
{
    if (room.ranShort)
        return true;
    const int64_t free = watched.why.isEmpty() ? FreeDiskBytes(room.folder) : watched.free;
    if (watched.why.isEmpty() && (free < 0 || free >= room.keepFree + (int64_t(1) << 20)))
        return false;
    room.free = free;
    room.ranShort = true;
    return true;
}

namespace {
// The pages a file must have grown by before its growth tells a rate: the first row of each table
// and index takes a page of its own, which would project as if every row took one.
constexpr double kPagesForARate = 100;

int64_t usedBytes(const DatabaseFileSpace& s) { return (s.pages - s.freePages) * s.pageSize; }
}   // namespace

DiskGrowth::DiskGrowth(const QString& path, const DatabaseFileSpace& space, double laterShare,
                       std::chrono::milliseconds every)
    : path_(path), startBytes_(usedBytes(space)), startPages_(space.pages), laterShare_(laterShare), started_(true),
      every_(every), nextLook_(std::chrono::steady_clock::now()), growing_(space.freePages == 0),
      room_(RoomForWork(path, {}))
{
    floor_ = room_.keepFree;
}

void DiskGrowth::check(const std::function<DatabaseFileSpace()>& space, double done)
{
    if (!started_)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now < nextLook_)
        return;
    nextLook_ = now + every_;
    const DatabaseFileSpace s = space();
    const double grown = double(std::max<int64_t>(usedBytes(s) - startBytes_, 0));
    const double share = std::clamp(done, 0.0, 1.0);
    // What the file grows by beyond its free pages if the rest goes at the rate so far.
    const auto growthAt = [&](double toCome) {
        return toCome + (grown + toCome) * laterShare_ - double(s.freePages * s.pageSize);
    };
    const auto bytes = [](double b) { return int64_t(std::min(std::max(b, 0.0), 9.0e18)); };
    // Nothing done yet tells no rate, nor do a few pages (a table takes a whole page for its first
    // row): until then only what is already there must leave the reserve. A refusal says what the
    // rest needs all the same, at the rate of what has grown.
    const bool rateKnown = share > 0 && grown >= kPagesForARate * double(s.pageSize);
    const double rest = share > 0 ? grown * (1.0 / share - 1.0) : 0.0;
    const double growth = growthAt(rateKnown ? rest : 0.0);
    growing_ = s.freePages == 0;
    toCome_ = bytes(growthAt(rest));
    room_.free = FreeDiskBytes(path_);
    // A file without free pages on a disk with less than the reserve free cannot grow by a page:
    // the next look comes at the next step, before the disk is full.
    if (growing_ && room_.free >= 0 && room_.free < DiskReserveBytes())
        nextLook_ = now;
    if (growth > 0 || s.pages > startPages_) {
        room_.needed = bytes(growth) + DiskReserveBytes();
        room_.keepFree = DiskReserveBytes();
        if (room_.fits())
            return;
        room_.needed = toCome_ + DiskReserveBytes();
    } else {
        room_.needed = 0;
        room_.keepFree = floor_;
        if (room_.free < 0 || room_.free >= floor_)
            return;
        room_.ranShort = true;
    }
    throw DbError(kErrDiskFull, NoRoomText(room_));
}

void DiskGrowth::ranShort()
{
    // A refusal says what the work needs; a commit that fails after it (the search's last) changes
    // nothing of that.
    if (!started_ || room_.lacked())
        return;
    room_.free = FreeDiskBytes(path_);
    if (growing_) {
        room_.needed = toCome_ + DiskReserveBytes();
        room_.keepFree = DiskReserveBytes();
        if (!room_.fits())
            return;
    }
    room_.ranShort = true;
}
