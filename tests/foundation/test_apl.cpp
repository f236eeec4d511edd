// Application registry settings: line colours by role, information texts, the shipped file.
#include "foundation/cApl.h"
#include "platform/core/Registry.h"
#include "tests/support/ScopedRegistry.h"

#include <QObject>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>

namespace {

// Each test gets fresh registry files in its own temporary folder, so settings written by one test
// never reach another.
class AplTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The optional is filled here, once dir_ exists, and emptied in TearDown, so the scoped
        // registry ends while its folder still exists.
        registry_.emplace(dir_.filePath(QStringLiteral("hklm.reg")), dir_.filePath(QStringLiteral("hkcu.reg")));
    }
    void TearDown() override { registry_.reset(); }
    void setLine(const char* role, const QString& text)
    {
        // Line colours are stored as text under the base key's Color\Line subkey, one value per
        // role name.
        reg_.SetReg(cApl::kBaseKey + QStringLiteral("\\Color\\Line\\") + QLatin1String(role), text);
    }
    QTemporaryDir dir_;
    std::optional<ScopedRegistry> registry_;
    cReg reg_;
};

TEST_F(AplTest, WithoutTheKeyEveryColourIsBlackAndTextsAreEmpty)
{
    cApl apl;
    // Roles 0 to 7 make up the whole table; -1 and 8 fall outside it, as a later test shows.
    for (int role = 0; role < 8; ++role)
        EXPECT_EQ(0u, apl.LineColor(role));
    EXPECT_EQ(QString(), apl.URL);
    EXPECT_EQ(QString(), apl.Mail);
}

TEST_F(AplTest, ColourTextsByRole)
{
    setLine("Exit", QStringLiteral("255000000"));    // pure red
    setLine("Query", QStringLiteral("000000255"));   // pure blue
    setLine("Print", QStringLiteral("255128"));      // six characters: blue 0
    setLine("New", QStringLiteral("999000010"));     // a component above 255 counts 255
    setLine("Add", QStringLiteral("x12000001"));     // a part that is no number counts 0
    setLine("Clear", QStringLiteral("  1"));
    reg_.SetReg(cApl::kBaseKey + QStringLiteral("\\Info\\URL"), QStringLiteral("http://example.jp/"));
    reg_.SetReg(cApl::kBaseKey + QStringLiteral("\\Info\\Mail"), QStringLiteral("info@example.jp"));
    cApl apl;
    // Each three-character part is one component, in red, green, blue order, packed with red in
    // the lowest byte: "255000000" gives 0x0000FF and "010020030" gives 0x1E140A.
    EXPECT_EQ(0x0000FFu, apl.LineColor(kRoleExit));
    EXPECT_EQ(0xFF0000u, apl.LineColor(kRoleQuery));
    EXPECT_EQ(0x0080FFu, apl.LineColor(kRolePrint));
    EXPECT_EQ(0x0A00FFu, apl.LineColor(kRoleNew));
    EXPECT_EQ(0x010000u, apl.LineColor(kRoleAdd));
    EXPECT_EQ(0u, apl.LineColor(kRoleDelete));
    // Blanks inside a part are allowed, so "  1" reads as red 1; Delete was never written and
    // stays 0.
    EXPECT_EQ(0x000001u, apl.LineColor(kRoleClear));
    EXPECT_EQ(QStringLiteral("http://example.jp/"), apl.URL);
    EXPECT_EQ(QStringLiteral("info@example.jp"), apl.Mail);

    // Read once: later registry changes are not seen; writes stay in memory.
    setLine("Exit", QStringLiteral("000255000"));
    EXPECT_EQ(0x0000FFu, apl.LineColor(kRoleExit));
    apl.SetLineColor(kRoleExit, 0x123456);
    EXPECT_EQ(0x123456u, apl.LineColor(kRoleExit));
    // A new object reads the registry again and sees green, so SetLineColor changed only the first
    // object's memory.
    EXPECT_EQ(0x00FF00u, cApl().LineColor(kRoleExit));
}

TEST_F(AplTest, RolesOutsideTheTable)
{
    cApl apl;
    EXPECT_THROW(apl.LineColor(-1), std::out_of_range);
    EXPECT_THROW(apl.SetLineColor(8, 0), std::out_of_range);
    // The error reaches the caller with the run time's own text, as the error log writes it.
    try {
        apl.LineColor(8);
        ADD_FAILURE() << "no error for role 8";
    } catch (const std::out_of_range& e) {
        // The message compared here is the exact Japanese text carried by the exception.
        EXPECT_EQ(QStringLiteral("インデックスが有効範囲にありません。"), QString::fromUtf8(e.what()));
    }
}

TEST_F(AplTest, SetButLineColorSetsThePropertyByName)
{
    setLine("Detail", QStringLiteral("010020030"));
    QObject button;
    button.setProperty("LineColor", QVariant::fromValue(uint(0xFFFF00)));
    gApl().SetButLineColor(&button, kRoleDetail);
    EXPECT_EQ(0x1E140Au, button.property("LineColor").toUInt());
    gApl().SetButLineColor(&button, 8);   // changes nothing
    // A null object is ignored too; neither call throws, unlike LineColor does for role 8.
    gApl().SetButLineColor(nullptr, kRoleDetail);
    EXPECT_EQ(0x1E140Au, button.property("LineColor").toUInt());
}

TEST_F(AplTest, TheProgramsSettingsAreReadOnceUntilReleased)
{
    setLine("Detail", QStringLiteral("010020030"));
    EXPECT_EQ(0x1E140Au, gApl().LineColor(kRoleDetail));
    setLine("Detail", QStringLiteral("255000000"));
    EXPECT_EQ(0x1E140Au, gApl().LineColor(kRoleDetail));   // the settings read at the first use
    // ReleaseApl drops the shared object, so the next gApl() builds a new one, which reads
    // "255000000" as 0x0000FF.
    ReleaseApl();
    EXPECT_EQ(0x0000FFu, gApl().LineColor(kRoleDetail));   // read afresh
}

TEST_F(AplTest, SaveRegSettingWritesTheGuideLineBack)
{
    reg_.SetReg(cApl::kBaseKey + QStringLiteral("\\Setting\\HojoLine"), QStringLiteral("1"));
    cApl apl;
    // The whole SOFTWARE tree is removed after construction, so the value written back can only
    // come from what the object read.
    ASSERT_TRUE(reg::DeleteTree(reg::Root::LocalMachine, QStringLiteral("SOFTWARE")));
    apl.SaveRegSetting();   // creates the keys again
    EXPECT_EQ(QStringLiteral("1"), reg_.GetRegStr(cApl::kBaseKey + QStringLiteral("\\Setting\\HojoLine")));
}

TEST_F(AplTest, TheShippedFileHoldsAColourForEveryRole)
{
    reg::SetRootFile(reg::Root::LocalMachine, ShippedLocalMachineFile());
    cApl apl;
    for (int role = 0; role < 8; ++role) {
        // Every role must have a non-black colour that differs from each lower role, which the
        // nested loop checks pair by pair.
        const uint32_t c = apl.LineColor(role);
        EXPECT_NE(0u, c) << role;
        for (int other = 0; other < role; ++other)
            EXPECT_NE(apl.LineColor(other), c) << role;   // each role looks different
    }
}

}   // namespace
