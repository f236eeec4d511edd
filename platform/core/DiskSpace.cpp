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

namespace {
int64_t usedBytes(const DatabaseFileSpace& s) { return (s.pages - s.freePages) * s.pageSize; }
}   // namespace

DiskGrowth::DiskGrowth(const QString& path, const DatabaseFileSpace& space, double laterShare)
    : path_(path), startBytes_(usedBytes(space)), laterShare_(laterShare), started_(true)
{}

void DiskGrowth::check(const DatabaseFileSpace& space, double done) const
{
    if (!started_)
        return;
    const double grown = double(std::max<int64_t>(usedBytes(space) - startBytes_, 0));
    const double share = std::clamp(done, 0.0, 1.0);
    // Nothing done yet tells no rate: only what is already there must leave the reserve.
    const double toCome = share > 0 ? grown * (1.0 / share - 1.0) : 0.0;
    const double later = (grown + toCome) * laterShare_;
    const double inFile = double(space.freePages * space.pageSize);
    RequireDiskRoom(path_, int64_t(std::min(toCome + later - inFile, 9.0e18)));
}
