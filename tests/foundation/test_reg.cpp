// Registry access by path text over the registry stand-in, and the per-user program settings.
#include "foundation/cReg.h"
#include "platform/core/Registry.h"
#include "tests/support/ScopedRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Points both roots at files of a fresh folder.
class RegTest : public ::testing::Test {
protected:
    // Both paths are only named here. ProgramSettingsStore later expects hklm.reg not to exist, so
    // writing values is what creates a root's file.
    void SetUp() override
    {
        registry_.emplace(dir_.filePath(QStringLiteral("hklm.reg")), dir_.filePath(QStringLiteral("hkcu.reg")));
    }
    // TearDown runs before the fixture is destroyed. Resetting here ends the ScopedRegistry while
    // dir_ and its files still exist.
    void TearDown() override { registry_.reset(); }
    QTemporaryDir dir_;
    // An optional, so it can be built in SetUp once dir_ can give the file paths.
    std::optional<ScopedRegistry> registry_;
    cReg r_;
};

// ParseRegPath maps root names to numbers: CLASSES_ROOT 0, CURRENT_USER 1, LOCAL_MACHINE 2, USERS
// 3, DYN_DATA 6. A path with no recognised root, including a lowercase root name, goes to 1 and
// keeps the whole text in keyPath. Outer blanks and leading backslashes are dropped. "(標準)" names
// the default value, which is empty. With a trailing backslash, "A\B\" gives key "A\B" and value
// "B".
TEST(RegPathTest, ParsesRootKeysAndValueName)
{
    struct Case {
        const char* path;
        int root;
        const char* keyPath;
        const char* value;
    } cases[] = {
        {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Norvex\\Tavo\\Info\\URL", 2, "SOFTWARE\\Norvex\\Tavo\\Info", "URL"},
        {"  \\HKEY_LOCAL_MACHINE\\SOFTWARE\\A\\B  ", 2, "SOFTWARE\\A", "B"},
        {"SOFTWARE\\A\\B", 1, "SOFTWARE\\A", "B"},                       // no root: current user
        {"hkey_local_machine\\A\\B", 1, "hkey_local_machine\\A", "B"},   // case matters
        {"HKEY_CLASSES_ROOT\\A\\(標準)", 0, "A", ""},                    // the default value
        {"HKEY_DYN_DATA\\A\\B\\", 6, "A\\B", "B"},                       // trailing "\": the element before
        {"\\\\HKEY_USERS\\A\\B", 3, "A", "B"},                           // further leading "\\" skipped
    };
    for (const Case& c : cases) {
        // ParseRegPath is called on the class without an instance, so it depends on no cReg state.
        const cReg::RegPath p = cReg::ParseRegPath(QString::fromUtf8(c.path));
        EXPECT_EQ(c.root, p.root) << c.path;
        EXPECT_EQ(QString::fromUtf8(c.keyPath), p.keyPath) << c.path;
        EXPECT_EQ(QString::fromUtf8(c.value), p.valueName) << c.path;
    }
}

// PopToken returns a token and shortens the text in place. The final argument picks between
// any-one-character separators (true) and the whole separator string (false).
TEST(RegPathTest, PopTokenTakesTokensInTurn)
{
    QString text = QStringLiteral("a;b,,c");
    // Index -1 takes the first token "a"; the text keeps what follows its ";".
    EXPECT_EQ(QStringLiteral("a"), cReg::PopToken(text, QStringLiteral(",;"), -1, true));
    EXPECT_EQ(QStringLiteral("b,,c"), text);
    // Index 1 on "b,,c" returns "c". The empty piece between the commas is not counted as a token,
    // and the text is used up to its end.
    EXPECT_EQ(QStringLiteral("c"), cReg::PopToken(text, QStringLiteral(",;"), 1, true));   // the second token
    EXPECT_TRUE(text.isEmpty());
    QString whole = QStringLiteral("x<>y<>z");
    // With false, "<>" matches only as a pair, so "x" is the token before the first "<>".
    EXPECT_EQ(QStringLiteral("x"), cReg::PopToken(whole, QStringLiteral("<>"), -1, false));
    EXPECT_EQ(QStringLiteral(">y<>z"), whole);   // the text goes on one character after the match
}

// SetReg creates every missing key on its path. Reads match key and value names case-insensitively
// and allow a leading backslash.
TEST_F(RegTest, TextValuesRoundTripAndKeysAreCreated)
{
    r_.SetReg(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Norvex\\Tavo\\Info\\URL"),
              QStringLiteral("  http://example.jp/  "));
    // The blanks around the stored text are gone when it is read back.
    EXPECT_EQ(QStringLiteral("http://example.jp/"),
              r_.GetRegStr(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Norvex\\Tavo\\Info\\URL")));
    EXPECT_EQ(QStringLiteral("http://example.jp/"),
              r_.GetRegStr(QStringLiteral("\\HKEY_LOCAL_MACHINE\\software\\NORVEX\\Tavo\\Info\\url")));
    // The same path without a root name is a different value, of the current user.
    EXPECT_EQ(QString(), r_.GetRegStr(QStringLiteral("SOFTWARE\\Norvex\\Tavo\\Info\\URL")));
    r_.SetReg(QStringLiteral("SOFTWARE\\Norvex\\Tavo\\Info\\URL"), QStringLiteral("user"));
    // The path without a root and the HKEY_CURRENT_USER path reach the same value.
    EXPECT_EQ(QStringLiteral("user"),
              r_.GetRegStr(QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Norvex\\Tavo\\Info\\URL")));
    // The default value, Japanese text, quotes, backslashes and line breaks survive the file.
    r_.SetReg(QStringLiteral("HKEY_LOCAL_MACHINE\\A\\(標準)"), QStringLiteral("既定 \"値\" C:\\dir\\n\r\nx"));
    // The text comes back unchanged through the root file, including the escapes and the CRLF.
    EXPECT_EQ(QStringLiteral("既定 \"値\" C:\\dir\\n\r\nx"),
              r_.GetRegStr(QStringLiteral("HKEY_LOCAL_MACHINE\\A\\(標準)")));
    // "(標準)" is stored under the empty value name, which the reg API reaches with an empty
    // QString.
    EXPECT_TRUE(reg::QueryValue(reg::Root::LocalMachine, QStringLiteral("A"), QString()).has_value());
}

// GetRegStr gives an empty text for a missing key, for a missing value in an existing key and for
// a binary value, and it does not throw in any of these cases.
TEST_F(RegTest, MissingKeysAndOtherTypesReadEmpty)
{
    EXPECT_EQ(QString(), r_.GetRegStr(QStringLiteral("HKEY_LOCAL_MACHINE\\No\\Such\\Value")));
    ASSERT_TRUE(reg::CreateKey(reg::Root::LocalMachine, QStringLiteral("K")));
    EXPECT_EQ(QString(), r_.GetRegStr(QStringLiteral("HKEY_LOCAL_MACHINE\\K\\missing")));
    reg::Value bin;
    bin.type = reg::kRegBinary;
    bin.binary = QByteArray("\x01\x02", 2);
    // The binary value is written through the reg API directly, since cReg is given only text and
    // number setters here.
    ASSERT_TRUE(reg::SetValue(reg::Root::LocalMachine, QStringLiteral("K"), QStringLiteral("bin"), bin));
    EXPECT_EQ(QString(), r_.GetRegStr(QStringLiteral("HKEY_LOCAL_MACHINE\\K\\bin")));
    // The bytes are still stored, so the empty text comes from GetRegStr reading only text and
    // number types.
    EXPECT_EQ(bin.binary, reg::QueryValue(reg::Root::LocalMachine, QStringLiteral("K"), QStringLiteral("bin"))->binary);
    // A text with a NUL is cut there.
    ASSERT_TRUE(reg::SetValue(reg::Root::LocalMachine, QStringLiteral("K"), QStringLiteral("nul"),
                              reg::Value::String(QStringLiteral("abc") + QChar(0) + QStringLiteral("def"))));
    // The stored string holds "abc", a NUL and "def", but GetRegStr gives only the part before the
    // NUL.
    EXPECT_EQ(QStringLiteral("abc"), r_.GetRegStr(QStringLiteral("HKEY_LOCAL_MACHINE\\K\\nul")));
}

TEST_F(RegTest, NumbersAreWrittenOnlyIntoExistingKeys)
{
    // SetRegDWORD does not create keys, so this first write into the missing New\Key is dropped.
    r_.SetRegDWORD(QStringLiteral("HKEY_LOCAL_MACHINE\\New\\Key\\n"), QStringLiteral("5"));
    EXPECT_FALSE(reg::KeyExists(reg::Root::LocalMachine, QStringLiteral("New")));
    // SetReg creates both New and New\Key, after which number writes succeed.
    r_.SetReg(QStringLiteral("HKEY_LOCAL_MACHINE\\New\\Key\\text"), QStringLiteral("t"));
    r_.SetRegDWORD(QStringLiteral("HKEY_LOCAL_MACHINE\\New\\Key\\n"), QStringLiteral("-1"));
    // "-1" is stored as an unsigned 32-bit value, so it wraps to 0xFFFFFFFF.
    EXPECT_EQ(uint32_t(0xFFFFFFFF),
              reg::QueryValue(reg::Root::LocalMachine, QStringLiteral("New\\Key"), QStringLiteral("n"))->number);
    // GetRegStr reads the number back as signed, giving "-1" again.
    EXPECT_EQ(QStringLiteral("-1"), r_.GetRegStr(QStringLiteral("HKEY_LOCAL_MACHINE\\New\\Key\\n")));
    r_.SetRegDWORD(QStringLiteral("HKEY_LOCAL_MACHINE\\New\\Key\\n"), QStringLiteral("12345"));
    EXPECT_EQ(QStringLiteral("12345"), r_.GetRegStr(QStringLiteral("HKEY_LOCAL_MACHINE\\New\\Key\\n")));
    // Text that is not a number leaves the stored 12345 in place rather than writing 0.
    r_.SetRegDWORD(QStringLiteral("HKEY_LOCAL_MACHINE\\New\\Key\\n"), QStringLiteral("abc"));   // not a number
    EXPECT_EQ(QStringLiteral("12345"), r_.GetRegStr(QStringLiteral("HKEY_LOCAL_MACHINE\\New\\Key\\n")));
}

TEST_F(RegTest, DeleteAndEnumerateKeys)
{
    r_.SetReg(QStringLiteral("HKEY_LOCAL_MACHINE\\Top\\B\\v"), QStringLiteral("1"));
    r_.SetReg(QStringLiteral("HKEY_LOCAL_MACHINE\\Top\\A\\Inner\\v"), QStringLiteral("1"));
    // The placeholder entry shows that a result of 0 leaves the vector as it was.
    std::vector<QString> names{QStringLiteral("untouched")};
    EXPECT_EQ(0, r_.EnumKey(QStringLiteral("HKEY_LOCAL_MACHINE\\No\\Such"), names));
    EXPECT_EQ(0, r_.EnumKey(QStringLiteral("HKEY_LOCAL_MACHINE\\Top\\B"), names));   // no sub-keys
    ASSERT_EQ(1u, names.size());
    // On success the vector is replaced, not appended to: it holds two names and the placeholder
    // is gone.
    EXPECT_EQ(2, r_.EnumKey(QStringLiteral("HKEY_LOCAL_MACHINE\\Top"), names));
    // Names come in the order the keys were created, B before A, not in alphabetical order.
    EXPECT_EQ((std::vector<QString>{QStringLiteral("B"), QStringLiteral("A")}), names);

    // DeleteKey refuses a key that still has sub-keys, so keys must be removed from the deepest
    // up.
    EXPECT_FALSE(r_.DeleteKey(QStringLiteral("HKEY_LOCAL_MACHINE\\Top\\A")));   // has a sub-key
    EXPECT_TRUE(r_.DeleteKey(QStringLiteral("HKEY_LOCAL_MACHINE\\Top\\A\\Inner")));
    EXPECT_TRUE(r_.DeleteKey(QStringLiteral("HKEY_LOCAL_MACHINE\\Top\\A")));
    EXPECT_FALSE(r_.DeleteKey(QStringLiteral("HKEY_LOCAL_MACHINE\\Top\\A")));   // gone
    EXPECT_EQ(1, r_.EnumKey(QStringLiteral("HKEY_LOCAL_MACHINE\\Top"), names));
    // Deleting A left its sibling B and B's value untouched.
    EXPECT_EQ(QStringLiteral("1"), r_.GetRegStr(QStringLiteral("HKEY_LOCAL_MACHINE\\Top\\B\\v")));
}

// The settings are keyed by application, section and key name. Each delete returns false when
// there is nothing left to delete.
TEST_F(RegTest, ProgramSettingsStore)
{
    const QString app = QStringLiteral("Panelo2"), sec = QStringLiteral("窓");
    EXPECT_EQ(QString(), r_.GetVBLocalReg(app, sec, QStringLiteral("Left")));
    EXPECT_TRUE(r_.SetVBLocalReg(app, sec, QStringLiteral("Left"), QStringLiteral("120")));
    EXPECT_TRUE(r_.SetVBLocalReg(app, sec, QStringLiteral("Top"), QStringLiteral("240")));
    EXPECT_TRUE(r_.SetVBLocalReg(app, QStringLiteral("Other"), QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_EQ(QStringLiteral("120"), r_.GetVBLocalReg(app, sec, QStringLiteral("Left")));
    std::vector<std::pair<QString, QString>> all;
    // GetVBLocalRegAll returns the section's pairs in the order they were written, and only those
    // of that section, not of "Other".
    EXPECT_TRUE(r_.GetVBLocalRegAll(app, sec, all));
    EXPECT_EQ((std::vector<std::pair<QString, QString>>{{QStringLiteral("Left"), QStringLiteral("120")},
                                                        {QStringLiteral("Top"), QStringLiteral("240")}}),
              all);
    // An empty section name is refused with false, and nothing is written.
    EXPECT_FALSE(r_.SetVBLocalReg(app, QString(), QStringLiteral("k"), QStringLiteral("v")));   // an error

    EXPECT_TRUE(r_.DeleteVBLocalRegKey(app, sec, QStringLiteral("Left")));
    EXPECT_FALSE(r_.DeleteVBLocalRegKey(app, sec, QStringLiteral("Left")));
    EXPECT_TRUE(r_.DeleteVBLocalRegSection(app, sec));
    EXPECT_FALSE(r_.DeleteVBLocalRegSection(app, sec));
    // Deleting one section leaves the application's other sections in place.
    EXPECT_EQ(QStringLiteral("v"), r_.GetVBLocalReg(app, QStringLiteral("Other"), QStringLiteral("k")));
    // DeleteVBLocalRegAll removes every section of the application at once.
    EXPECT_TRUE(r_.DeleteVBLocalRegAll(app));
    EXPECT_EQ(QString(), r_.GetVBLocalReg(app, QStringLiteral("Other"), QStringLiteral("k")));
    EXPECT_FALSE(r_.DeleteVBLocalRegAll(app));
    // The settings live under the current user's root only.
    EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("hklm.reg"))));
}

// A failed read or write of the root file yields empty or false results instead of an exception.
TEST_F(RegTest, UnreadableOrUnwritableFilesFailQuietly)
{
    // The local-machine root is moved to a path below "no", which the next lines create as a plain
    // file, so no folder can be made there.
    reg::SetRootFile(reg::Root::LocalMachine, dir_.filePath(QStringLiteral("no/dir/is/a/file")));
    QFile blocker(dir_.filePath(QStringLiteral("no")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));   // a file where the folder would be
    blocker.close();
    // The write fails without an error, and the read that follows finds nothing.
    r_.SetReg(QStringLiteral("HKEY_LOCAL_MACHINE\\A\\B"), QStringLiteral("x"));
    EXPECT_EQ(QString(), r_.GetRegStr(QStringLiteral("HKEY_LOCAL_MACHINE\\A\\B")));
    EXPECT_FALSE(reg::CreateKey(reg::Root::LocalMachine, QStringLiteral("A")));
}

}   // namespace
