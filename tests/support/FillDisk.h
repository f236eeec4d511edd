#pragma once
// Fills the disk of a folder (a SmallFileSystem's, SmallFileSystem.h) with one file until about
// `leave` bytes are free: a nearly full disk for the work that follows.
#include "platform/core/DiskSpace.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <algorithm>
#include <gtest/gtest.h>

inline void FillDisk(const QString& folder, int64_t leave)
{
    QFile filler(folder + QStringLiteral("/filler"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(1 << 16, '\0');
    for (int64_t rest = FreeDiskBytes(folder) - leave; rest > 0; rest -= block.size()) {
        const qint64 length = std::min<qint64>(rest, block.size());
        ASSERT_EQ(length, filler.write(block.constData(), length));
    }
    filler.close();
    ASSERT_LT(FreeDiskBytes(folder), leave + (1 << 16));
}
