// The error log: one CP932 line per call, fixed-width names, CR LF; a failed write shows one box.
#include "foundation/ErrLog.h"
#include "foundation/Globals.h"
#include "foundation/cFile.h"
#include "platform/core/AppInfo.h"
#include "tests/support/DbFixture.h"
#include "tests/support/PinnedClock.h"
#include "tests/support/ScriptedMsgBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Reads the whole log from the fixture's folder. A missing or unreadable file gives an empty
// array, so a log that was never created and an empty one look the same to the checks.
QByteArray logBytes(const DbFixture& fx)
{
    QFile f(fx.path(QStringLiteral("ErrLog.txt")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ErrLogTest, LineFormatAndBytes)
{
    DbFixture fx(false);
    // The clock is pinned so that the first 20 characters of each line, the timestamp and its
    // comma, can be compared exactly.
    const PinnedClock clock(PinnedClock::yearsEnd(2031));
    SetErrLog(QStringLiteral("計算, 失敗"), QStringLiteral("frmTavo"), QStringLiteral("CreatePatern"));
    // The names fill their fields exactly: 20 characters for the module and 30 for the procedure,
    // with no padding. The description carries its own CR LF, which splits this record over two
    // physical lines.
    SetErrLog(QStringLiteral("two\r\nlines"), QString(20, QLatin1Char('m')), QString(30, QLatin1Char('p')));
    const QByteArray bytes = logBytes(fx);
    const QString text = fx.errLog();
    // Splitting on CR LF leaves an empty last piece after the closing CR LF. With the break inside
    // the second description, that makes four pieces.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(4, lines.size());   // the second description holds a line break itself
    EXPECT_EQ(QStringLiteral("2031/12/31 23:59:59,"), lines[0].left(20));   // the program's clock
    // The module is padded with spaces to 20 characters and the procedure to 30, each followed by
    // a comma. The description is written as is, including its own comma, so commas alone cannot
    // separate the fields.
    EXPECT_EQ(QStringLiteral("frmTavo             ,CreatePatern                  ,計算, 失敗"), lines[0].mid(20));
    EXPECT_EQ(QString(20, QLatin1Char('m')) + QLatin1Char(',') + QString(30, QLatin1Char('p')) + QStringLiteral(",two"),
              lines[1].mid(20));
    EXPECT_EQ(QStringLiteral("lines"), lines[2]);
    // CP932: 計算 and 失敗 take two bytes a character; lines end in CR LF.
    EXPECT_TRUE(bytes.contains(QByteArray("\x8c\x76\x8e\x5a", 4)));
    // These checks look at the raw file bytes rather than the decoded text, so the CP932 encoding
    // and the CR LF ending are proved at the byte level.
    EXPECT_TRUE(bytes.endsWith("\r\n"));
}

// Each failure shows one box with the run time's text of what failed, and writes nothing.
TEST(ErrLogTest, FailuresShowOneBoxWithTheRunTimeText)
{
    DbFixture fx(false);
    struct Case {
        const char* what;
        std::function<void()> arrange;
        QString module;
        const char16_t* text;
    };
    // Each case pairs a way to make the call fail with the run-time text expected in the box. A
    // 21-character module is one more than its field holds. The others redirect the log into a
    // missing folder, put a folder where the file goes, or link the file to /dev/full, where every
    // write reports no space.
    const Case cases[] = {
        {"a module name of 21 characters", [] {}, QString(21, QLatin1Char('m')),
         u"プロシージャの呼び出し、または引数が不正です。"},
        {"a missing folder", [&] { SetAppPath(fx.path(QStringLiteral("no/such/folder"))); }, QStringLiteral("m"),
         u"パスが見つかりません。"},
        {"a folder in place of the file", [&] { QDir(fx.dir()).mkdir(QStringLiteral("ErrLog.txt")); },
         QStringLiteral("m"), u"パス名が無効です。"},
        {"a full disk", [&] { QFile::link(QStringLiteral("/dev/full"), fx.path(QStringLiteral("ErrLog.txt"))); },
         QStringLiteral("m"), u"ディスクの空き容量が不足しています。"},
    };
    for (const Case& c : cases) {
        // Every case starts clean. An earlier case may have left a file, a link or a folder named
        // ErrLog.txt: remove handles the first two and rmdir handles the folder.
        QFile::remove(fx.path(QStringLiteral("ErrLog.txt")));
        QDir(fx.dir()).rmdir(QStringLiteral("ErrLog.txt"));
        SetAppPath(fx.dir());
        c.arrange();
        ScriptedMsgBox boxes;
        boxes.expect(QStringLiteral("SetErrLog"), vbOK,
                     QStringLiteral("ファイルへの書込みに失敗しました。\r\n") + QString::fromUtf16(c.text));
        SetErrLog(QStringLiteral("x"), c.module, QStringLiteral("p"));
        ASSERT_EQ(1u, boxes.shown().size()) << c.what;
        EXPECT_EQ(QStringLiteral("ファイルへの書込みに失敗しました。\r\n") + QString::fromUtf16(c.text),
                  boxes.shown()[0].text)
            << c.what;
        EXPECT_EQ(vbCritical, boxes.shown()[0].style) << c.what;
        const QFileInfo log(fx.path(QStringLiteral("ErrLog.txt")));
        // For the folder and the /dev/full link the path is not a regular file, so the emptiness
        // check is skipped. In the other cases the failed call must not have written anything.
        if (!log.isDir() && !log.isSymLink()) {
            EXPECT_TRUE(logBytes(fx).isEmpty()) << c.what;
        }
    }
    SetAppPath(fx.dir());
}

TEST(MakeFullPathTest, JoinsWithExactlyOneSeparator)
{
    struct Case {
        const char* folder;
        const char* file;
        const char* path;
    };
    // Both parts are trimmed of spaces. A folder already ending in "/" gets no second separator,
    // and an empty part gives the other part alone. A file that begins with "/" is not merged, so
    // the result holds a double slash.
    const Case cases[] = {
        {"/", "a.mdb", "/a.mdb"},
        {"/dir", "a.mdb", "/dir/a.mdb"},
        {" /dir ", " a.mdb ", "/dir/a.mdb"},
        {"", "a.mdb", "a.mdb"},
        {"/dir", "", "/dir"},
        {"/dir", "/a.mdb", "/dir//a.mdb"},
        {"", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QString::fromUtf8(c.path),
                  gFile().MakeFullPath(QString::fromUtf8(c.folder), QString::fromUtf8(c.file)));
}

}   // namespace
