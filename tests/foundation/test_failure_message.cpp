// A work's failure message and the line below it that says what the disk lacked: the figures in
// megabytes with one decimal, each number kept on one line with its unit, then the disk's folder.
#include "foundation/FailureMessage.h"

#include <gtest/gtest.h>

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

}   // namespace
