#pragma once
// Database files filled and damaged as the tests need them: enough rows that the middle of a file
// is one table's pages, and random bytes written over that middle, as a failing disk or a stray
// write leaves a file.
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
