// A work's failure message and the line below it: what the disk lacked (the figures in megabytes
// with one decimal, each number kept on one line with its unit, then the disk's folder), or what
// failed in the program's own words.
#include "foundation/FailureMessage.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdexcept>

namespace {

TEST(FailureMessageTest, TheLineBelowSaysWhatTheDiskHadAndWhatTheWorkNeededOrKept)
{
    const int64_t mb = 1 << 20;
    const struct {
        const char* what;
        DiskRoom room;
        QString line;
    } cases[] = {
        {"refused before it began",
         {QStringLiteral("/data"), 2 * mb, 66 * mb, 64 * mb, false},
         QStringLiteral("ディスクの空き容量が足りません（空き 2.0\u00A0MB、必要 66.0\u00A0MB）。\r\n/data")},
        {"ran short while it ran",
         {QStringLiteral("/data"), mb / 2, 0, mb, true},
         QStringLiteral(
             "ディスクの空き容量が足りなくなりました（空き 0.5\u00A0MB、空けておく容量 1.0\u00A0MB）。\r\n/data")},
        {"the system could not tell what is free",
         {QStringLiteral("/data"), -1, 66 * mb, 64 * mb, true},
         QStringLiteral(
             "ディスクの空き容量が足りなくなりました（空き 0.0\u00A0MB、空けておく容量 64.0\u00A0MB）。\r\n/data")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.line, NoRoomLine(c.room));
        EXPECT_EQ(QStringLiteral("計算結果の保存に失敗しました。\r\n") + c.line,
                  FailureMessage(QStringLiteral("計算結果の保存に失敗しました。"), NoRoomLine(c.room)));
    }
    EXPECT_EQ(QStringLiteral("計算処理に失敗しました。"),
              FailureMessage(QStringLiteral("計算処理に失敗しました。"), QString()));
}

// The cause of a failed database work by the engine error's number: SQLite's primary code, an
// extended code read as its primary one unless it means more (the damage checks' refusal at a
// commit), the numbers of the database layer's own never read by their low byte.
TEST(FailureMessageTest, TheCauseOfADatabaseErrorIsSaidInTheProgramsOwnWords)
{
    const QString inUse = QStringLiteral("データベースファイルを別のプログラムが使用しています。");
    const QString damaged = QStringLiteral("データベースファイルが壊れています。");
    const QString notWritable = QStringLiteral("データベースファイルに書き込みできません。");
    const QString io = QStringLiteral("データベースファイルを読み書きできませんでした。");
    const QString unchecked = QStringLiteral("データベースファイルが壊れているか、まだ確認が終わっていません。");
    const auto failed = [](int number) {
        return QStringLiteral("データベースの処理に失敗しました（エラー番号 %1）。").arg(number);
    };
    const struct {
        int number;
        QString line;
    } cases[] = {
        {SQLITE_BUSY, inUse},
        {SQLITE_BUSY_SNAPSHOT, inUse},
        {SQLITE_LOCKED, inUse},
        {SQLITE_CORRUPT, damaged},
        {SQLITE_CORRUPT_INDEX, damaged},
        {SQLITE_NOTADB, damaged},
        {SQLITE_FULL, QStringLiteral("ディスクの空き容量が足りません。")},
        {SQLITE_READONLY, notWritable},
        {SQLITE_READONLY_DBMOVED, notWritable},
        {SQLITE_CANTOPEN, notWritable},
        {SQLITE_PERM, notWritable},
        {SQLITE_IOERR, io},
        {SQLITE_IOERR_WRITE, io},
        {SQLITE_IOERR_ACCESS, io},   // 3338: in the range of the layer's own numbers
        {SQLITE_AUTH, unchecked},
        {SQLITE_CONSTRAINT_COMMITHOOK, unchecked},
        {SQLITE_CONSTRAINT_UNIQUE, failed(SQLITE_CONSTRAINT_UNIQUE)},
        {SQLITE_CONSTRAINT_TRIGGER, failed(SQLITE_CONSTRAINT_TRIGGER)},
        {SQLITE_ERROR, failed(SQLITE_ERROR)},
        {kErrNoLink, failed(kErrNoLink)},   // 3078, whose low byte is SQLITE_LOCKED's
        {3420, failed(3420)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(c.line, DatabaseErrorLine(c.number));
        EXPECT_EQ(c.line, FailureCause(DbError(c.number, QStringLiteral("the engine's text"))));
    }
    // What else a work throws: a run-time error's own text, else that the work failed.
    EXPECT_EQ(QStringLiteral("オーバーフローしました。"), FailureCause(RunTimeError(6)));
    EXPECT_EQ(QStringLiteral("結果の表を空にできません。"),
              FailureCause(RunTimeError(0, QStringLiteral("結果の表を空にできません。"))));
    EXPECT_EQ(QStringLiteral("データベースの処理に失敗しました。"), FailureCause(std::runtime_error("bad")));
}

}   // namespace
