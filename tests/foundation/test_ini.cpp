// INI file access: CP932 files with Windows profile rules, quoted values, the comment cut, the
// 511-byte value limit and writing a default back for a missing key.
#include "foundation/cIni.h"
#include "platform/core/AnsiText.h"
#include "platform/core/AppInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class IniTest : public ::testing::Test {
protected:
    // Each test points the cIni at a file in its own temporary folder, so no test touches the
    // settings file beside the program.
    void SetUp() override { ini.setPro_IniPath(dir.filePath(QStringLiteral("Panelo2.ini"))); }
    // Stores the text as CP932 bytes through ToAnsi, the encoding the reader expects.
    void write(const QString& text)
    {
        QFile f(ini.Pro_IniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ToAnsi(text));
    }
    QByteArray bytes() const
    {
        QFile f(ini.Pro_IniPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
    cIni ini;
};

TEST_F(IniTest, DefaultPathIsBesideTheProgram)
{
    // A default-constructed cIni points at Setting.ini in the application folder.
    EXPECT_EQ(AppPath() + QStringLiteral("/Setting.ini"), cIni().Pro_IniPath());
}

TEST_F(IniTest, WrittenValueIsQuotedCp932AndReadsBack)
{
    // Leading and trailing spaces are trimmed before writing, and the value is written inside
    // double quotes. A new file begins with the section header, and every line ends in CR LF.
    ini.SetIni(QStringLiteral("ReportNames"), QStringLiteral("ReportName01"), QStringLiteral("  画面印刷  "));
    EXPECT_EQ("[ReportNames]\r\nReportName01=\"" + ToAnsi(QStringLiteral("画面印刷")) + "\"\r\n", bytes());
    EXPECT_EQ(QStringLiteral("画面印刷"), ini.GetIniStr(QStringLiteral("ReportNames"), QStringLiteral("ReportName01")));
}

TEST_F(IniTest, ReadingFollowsTheProfileRules)
{
    write(QStringLiteral("; a comment line\r\n[Other]\r\nKey=other\r\n[ReportNames]\r\n"
                         "ReportName01 = abc ; note\r\nreportname02=\"  quoted  \"\r\nReportName03='single'\r\n"
                         "ReportName04=\"unbalanced\r\nReportName05=\r\nReportName06=\"a;b\"\r\n"
                         "ReportName07=帳票;メモ\r\n[Last]\nunix=line ends"));
    struct Case {
        const char *section, *key, *expected;
    };
    // Spaces around keys and values are trimmed, and ";" ends the value. One pair of matching
    // single or double quotes is removed, but an unbalanced quote is kept. A lone LF also ends a
    // line, and a key found only in another section reads as empty.
    const Case cases[] = {
        {"ReportNames", "ReportName01", "abc"},
        {"ReportNames", "ReportName02", "quoted"},   // names compare without regard to case
        {"reportnames", "REPORTNAME03", "single"},
        {"ReportNames", "ReportName04", "\"unbalanced"},
        {"ReportNames", "ReportName05", ""},
        {"ReportNames", "ReportName06", "a"},   // the comment cut also applies inside quotes
        {"ReportNames", "ReportName07", "帳票"},
        {"ReportNames", "Key", ""},   // a key of another section
        {"Other", "Key", "other"},
        {"Last", "unix", "line ends"},
        {"Missing", "Key", ""},
        {"", "Key", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QString::fromUtf8(c.expected), ini.GetIniStr(QString::fromUtf8(c.section), QString::fromUtf8(c.key)))
            << c.section << "/" << c.key;
    }
}

TEST_F(IniTest, MissingFileReadsEmptyWithoutCreatingIt)
{
    // Reading a missing file gives an empty string and does not create the file.
    EXPECT_EQ(QString(), ini.GetIniStr(QStringLiteral("ReportNames"), QStringLiteral("ReportName01")));
    EXPECT_FALSE(QFileInfo::exists(ini.Pro_IniPath()));
    ini.setPro_IniPath(dir.filePath(QStringLiteral("no/such/folder.ini")));
    // Writing into a folder that does not exist fails without a box or an exception, and nothing
    // can be read back afterwards.
    ini.SetIni(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));   // silent
    EXPECT_EQ(QString(), ini.GetIniStr(QStringLiteral("S"), QStringLiteral("k")));
}

TEST_F(IniTest, ReadingTheReportNamesLeavesTheFirstFreeKey)
{
    write(QStringLiteral("[ReportNames]\r\nReportName01=\"画面印刷\"\r\n"));
    QStringList names;
    // Reads ReportName01, ReportName02 and so on until a value comes back empty. For a key that is
    // missing, GetSetIniStr writes the given default. The first free key is therefore left in the
    // file as an empty quoted value.
    for (int i = 1;; ++i) {
        const QString name = ini.GetSetIniStr(
            QStringLiteral("ReportNames"), QStringLiteral("ReportName%1").arg(i, 2, 10, QLatin1Char('0')), QString());
        if (name.isEmpty())
            break;
        names.append(name);
    }
    EXPECT_EQ(QStringList{QStringLiteral("画面印刷")}, names);
    EXPECT_EQ("[ReportNames]\r\nReportName01=\"" + ToAnsi(QStringLiteral("画面印刷")) + "\"\r\nReportName02=\"\"\r\n",
              bytes());
    EXPECT_EQ(QString(), ini.GetSetIniStr(QStringLiteral("ReportNames"), QStringLiteral("ReportName02"), QString()));
    // A missing section and key are created with the default, which the next plain read returns.
    EXPECT_EQ(QStringLiteral("def"),
              ini.GetSetIniStr(QStringLiteral("New"), QStringLiteral("k"), QStringLiteral("def")));
    EXPECT_EQ(QStringLiteral("def"), ini.GetIniStr(QStringLiteral("New"), QStringLiteral("k")));
}

TEST_F(IniTest, ValuesAreCutTo511BytesWithoutSplittingACharacter)
{
    struct Case {
        QString value, expected;
    };
    // This kanji takes two bytes in CP932, so 300 of them come to 600 bytes.
    const QChar kanji(0x6F22);
    // The limit is 511 bytes. "a" plus 255 kanji is exactly 511 bytes. 255 kanji alone are 510
    // bytes, because a 256th would need bytes 511 and 512. A value of exactly 511 bytes is kept
    // whole.
    const Case cases[] = {
        {QString(600, QLatin1Char('a')), QString(511, QLatin1Char('a'))},
        {QStringLiteral("a") + QString(300, kanji), QStringLiteral("a") + QString(255, kanji)},
        {QString(300, kanji), QString(255, kanji)},   // 511 bytes would split the 256th
        {QString(511, QLatin1Char('b')), QString(511, QLatin1Char('b'))},
    };
    for (const Case& c : cases) {
        ini.SetIni(QStringLiteral("S"), QStringLiteral("k"), c.value);
        EXPECT_EQ(c.expected, ini.GetIniStr(QStringLiteral("S"), QStringLiteral("k"))) << c.value.size();
    }
}

TEST_F(IniTest, WritingKeepsEveryOtherLine)
{
    // The starting file has a comment line, a blank line between the sections and no final
    // newline, and each of these must survive the writes.
    write(QStringLiteral("; keep me\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2"));
    ini.SetIni(QStringLiteral("a"), QStringLiteral("z"), QStringLiteral("3"));   // a new key ends its section
    ini.SetIni(QStringLiteral("B"), QStringLiteral("Y"), 9);                     // replaced in place
    ini.SetIni(QStringLiteral("C"), QStringLiteral("k"), Variant::null());       // a new section at the end
    // The new key goes after the section's last key and before the blank line. Section names match
    // without regard to case, and a replaced key takes the caller's spelling, Y. An integer is
    // written quoted, a null Variant as an empty quoted value, and the missing final newline is
    // added.
    EXPECT_EQ(QByteArray("; keep me\r\n[A]\r\nx=1\r\nz=\"3\"\r\n\r\n[B]\r\nY=\"9\"\r\n[C]\r\nk=\"\"\r\n"), bytes());
}

}   // namespace
