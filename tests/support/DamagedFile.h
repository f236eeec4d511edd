#pragma once
// Database files filled and damaged as the tests need them: enough rows that the middle of a file
// is one table's pages, and random bytes written over that middle, as a failing disk or a stray
// write leaves a file; or a free-page list that also names a page in use, as a garbled page or a
// damaged copy put back leaves it.
#include "tests/support/DbFixture.h"

#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <gtest/gtest.h>

// `rows` rows of pieces of patterns from number 100001 on (no computation gets so far): of the
// working file's パターン部材, or of the save `saveNumber` in the save file's 保存パターン部材.
inline void FillWithPieceRows(const QString& path, int rows, int saveNumber = 0)
{
    const QString insert =
        saveNumber ? QStringLiteral("INSERT INTO 保存パターン部材 (保存番号,パターン番号,連番,部材番号,開始横) "
                                    "SELECT %1, 100000 + i, 1, i % 12, i FROM n")
                         .arg(saveNumber)
                   : QStringLiteral("INSERT INTO パターン部材 (パターン番号,連番,部材番号,開始横) "
                                    "SELECT 100000 + i, 1, i % 12, i FROM n");
    ExecOnFile(
        path,
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(rows) +
            insert);
}

// Writes `bytes` random bytes (always the same) over the middle of the file, from a boundary of
// the program's 32 KiB pages.
inline void DamageMiddle(const QString& path, qint64 bytes = 64 << 10)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 page = 32 << 10;
    ASSERT_GT(f.size(), bytes + 2 * page) << "too small a file to damage in its middle";
    QByteArray noise(bytes, Qt::Uninitialized);
    QRandomGenerator random(28);
    random.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    ASSERT_TRUE(f.seek(f.size() / 2 / page * page));
    ASSERT_EQ(bytes, f.write(noise));
}

// Adds page `page` (one in use) to the file's list of free pages: the first trunk page of the list
// names it as one of its leaves, and the header counts one free page more. The file must have
// free pages. Big-endian 4-byte numbers, as SQLite writes them.
inline void PointFreeListAt(const QString& path, quint32 page)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const auto number = [&](qint64 at) {
        f.seek(at);
        const QByteArray b = f.read(4);
        return quint32(uchar(b[0])) << 24 | quint32(uchar(b[1])) << 16 | quint32(uchar(b[2])) << 8 | uchar(b[3]);
    };
    const auto write = [&](qint64 at, quint32 value) {
        const char b[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
        f.seek(at);
        f.write(b, 4);
    };
    f.seek(16);
    const QByteArray size = f.read(2);
    const qint64 pageSize =
        (uchar(size[0]) << 8 | uchar(size[1])) == 1 ? 65536 : (uchar(size[0]) << 8 | uchar(size[1]));
    const quint32 trunk = number(32);
    ASSERT_NE(0u, trunk) << "the file has no free pages";
    const qint64 at = (trunk - 1) * pageSize;
    const quint32 leaves = number(at + 4);
    write(at + 8 + 4 * leaves, page);
    write(at + 4, leaves + 1);
    write(36, number(36) + 1);
}

// The file's time of last change set a second later than it is: a write by another program some
// time after the program's last (a file system's clock may not tell apart two writes a few
// milliseconds apart).
inline void WrittenLater(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        f.setFileTime(f.fileTime(QFileDevice::FileModificationTime).addSecs(1), QFileDevice::FileModificationTime));
}
