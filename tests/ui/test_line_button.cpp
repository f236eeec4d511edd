// The line button: its colour ramp, layout, role colours from the registry, clicks by mouse
// and key, the disabled look and access keys.
#include "foundation/cReg.h"
#include "platform/gui/Colors.h"
#include "platform/gui/Form.h"
#include "platform/gui/Units.h"
#include "tests/ui/UiTestUtil.h"
#include "ui/LineButton.h"

#include <QPushButton>
#include <QTest>

namespace {

// Registers the GUI environment with the test framework during static initialisation, before any
// test in this file runs.
const ::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// The same bold 9-point font is used by the layout and window tests, so the text metrics and
// rendered captions match.
QFont captionFont()
{
    QFont f(QString::fromUtf16(kFontPGothic));
    f.setPointSize(9);
    f.setBold(true);
    return f;
}

TEST(LineButtonColourTest, RampOfTheLineColour)
{
    LineButton b;
    EXPECT_EQ(0xFFFF00u, b.lineColor());
    // Each shade is the line colour passed through `Bright` with the offset -93 + 20·i. Index 0 is
    // 0xFF - 93 = 0xA2 per full channel, index 5 is offset 7 (0x00 → 0x07, 0xFF stays), and index
    // 13 is offset 167.
    const uint32_t cyan[14] = {0xA2A200, 0xB6B600, 0xCACA00, 0xDEDE00, 0xF2F200, 0xFFFF07, 0xFFFF1B,
                               0xFFFF2F, 0xFFFF43, 0xFFFF57, 0xFFFF6B, 0xFFFF7F, 0xFFFF93, 0xFFFFA7};
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(cyan[i], b.underLineColor(i)) << i;
        // The bottom line, index 0, is 4 pixels thick; the thirteen above it are 2 each.
        EXPECT_EQ(i == 0 ? 4 : 2, b.underLineWidth(i)) << i;
    }
    // For 0xFF, index 0 gives 255 - 93 = 0xA2 and empty channels clamp at 0. Index 13 gives 0 +
    // 167 = 0xA7 in the empty channels while 0xFF stays at 255.
    b.setLineColor(0xFF);
    EXPECT_EQ(0xA2u, b.underLineColor(0));
    EXPECT_EQ(0xA7A7FFu, b.underLineColor(13));
    b.setLineColor(0x8000000F);   // a system colour is resolved first
    // Here the system colour resolves to 0xF0F0F0, so index 0 is 240 - 93 = 147 = 0x93 in every
    // channel.
    EXPECT_EQ(LineButton::Bright(0xF0F0F0, -93), b.underLineColor(0));
    EXPECT_EQ(0x939393u, b.underLineColor(0));
}

TEST(LineButtonColourTest, BrightContrastAndRangeCheck)
{
    // `Bright` adds the offset to each channel and clamps it to 0..255: 0xFF + 10 stays 0xFF and
    // 0x00 + 10 becomes 0x0A.
    EXPECT_EQ(0x0A0AFFu, LineButton::Bright(0xFF, 10));
    for (uint32_t c : {0x000000u, 0x123456u, 0xFFFFFFu, 0x80FF01u})
        EXPECT_EQ(c, LineButton::Contrast(c, 100));
    // At 0 every colour collapses to mid-grey 0x808080; at 100 it is left as is. At 50 each
    // channel moves halfway towards 128.
    EXPECT_EQ(0x808080u, LineButton::Contrast(0x123456, 0));
    EXPECT_EQ(0x808080u, LineButton::Contrast(0x818181, 50));   // 128.5 rounds to the even 128
    EXPECT_EQ(0x808080u, LineButton::Contrast(0x7F7F7F, 50));   // 127.5 rounds to 128
    // `RangeCheck` clamps into the closed range, so values inside it pass unchanged.
    EXPECT_EQ(255, LineButton::RangeCheck(300, 0, 255));
    EXPECT_EQ(0, LineButton::RangeCheck(-5, 0, 255));
    EXPECT_EQ(7, LineButton::RangeCheck(7, 0, 255));
}

TEST(LineButtonLayoutTest, LinesShortenTowardsTheMiddleAndSmallButtonsGrow)
{
    QWidget host;
    LineButton b(&host, QStringLiteral("閉じる"));
    b.setFont(captionFont());
    b.setGeometry(TwipsRect(0, 0, 1290, 375));   // 86 x 25 pixels
    host.show();
    // The inner button takes the top 21 of the 25 pixels, and the strip starts at row 21.
    EXPECT_EQ(QRect(0, 0, 86, 21), b.muButton()->geometry());
    EXPECT_EQ(21, b.stripTop());
    EXPECT_EQ(QLine(0, 21, 86, 21), b.underLine(0));
    EXPECT_EQ(QLine(40, 21, 46, 21), b.underLine(13));   // the middle 2 x W / 28
    // Moving up the ramp, each line starts no further left and ends no further right than the one
    // below it.
    for (int i = 1; i < 14; ++i) {
        EXPECT_GT(b.underLine(i).x1(), b.underLine(i - 1).x1() - 1);
        EXPECT_LT(b.underLine(i).x2(), b.underLine(i - 1).x2() + 1);
    }
    b.resize(1, 1);   // narrower than a blank, lower than a blank + 4 pixels
    const QFontMetrics fm(b.font());
    // A too-small size is raised to one blank's width and the font height plus 4, whatever size
    // was asked for.
    EXPECT_EQ(fm.horizontalAdvance(QLatin1Char(' ')), b.width());
    EXPECT_EQ(fm.height() + 4, b.height());
}

TEST_F(UiTest, RoleColoursComeFromTheRegistryAndAreBlackWithoutIt)
{
    LineButton exit, detail;
    // With no registry entry, the role colour is 0, and every shade of black stays 0 because
    // `Bright` clamps at zero.
    gApl().SetButLineColor(&exit, kRoleExit);
    EXPECT_EQ(0u, exit.lineColor());
    EXPECT_EQ(0u, exit.underLineColor(0));   // all dark: Bright(0, -93) is 0
    // The application object is released so that the next `gApl()` reads the registry values
    // written below.
    ReleaseApl();
    // The strings hold three 3-digit decimal channels. "255000000" gives 0x0000FF and "000128255"
    // gives 0xFF8000, so the first channel lands in the low byte.
    cReg().SetReg(cApl::kBaseKey + QStringLiteral("\\Color\\Line\\Exit"), QStringLiteral("255000000"));
    cReg().SetReg(cApl::kBaseKey + QStringLiteral("\\Color\\Line\\Detail"), QStringLiteral("000128255"));
    gApl().SetButLineColor(&exit, kRoleExit);
    gApl().SetButLineColor(&detail, kRoleDetail);
    EXPECT_EQ(0x0000FFu, exit.lineColor());
    EXPECT_EQ(0xA2u, exit.underLineColor(0));
    EXPECT_EQ(0xFF8000u, detail.lineColor());
}

// Two buttons on a window: one enabled, one disabled; renders them and clicks them.
class LineButtonWindow : public UiTest {
protected:
    // `on` and `off` are only set in `createControls`, which runs when the window loads.
    struct W : Form {
        W() : Form(QStringLiteral("frmButtons")) {}
        QPointer<LineButton> on, off;
        void createControls(FormWindow* w) override
        {
            w->resize(Px(3000), Px(1000));
            on = new LineButton(w, QStringLiteral("計算実行"));
            on->setFont(captionFont());
            on->setGeometry(TwipsRect(120, 120, 1290, 375));
            off = new LineButton(w, QStringLiteral("詳細表示"));
            off->setFont(captionFont());
            off->setGeometry(TwipsRect(1560, 120, 1290, 375));
            off->setEnabled(false);
            gApl().SetButLineColor(on, kRoleNew);
            gApl().SetButLineColor(off, kRoleDetail);
        }
    } form;
    int onClicks = 0, offClicks = 0;
    // The connections are made after `show()`, because `on` and `off` only exist once the window's
    // controls have been created.
    void SetUp() override
    {
        UiTest::SetUp();
        useShippedColours();
        form.show();
        QObject::connect(form.on, &LineButton::Click, [this] { ++onClicks; });
        QObject::connect(form.off, &LineButton::Click, [this] { ++offClicks; });
    }
};

TEST_F(LineButtonWindow, ClickByMouseOnTheButtonAndOnTheStripAndByKey)
{
    // `Click` fires for a click on the inner push button, for a click on the strip two pixels
    // above the bottom, and for Space or Return on the focused inner button: 4 clicks in all.
    QTest::mouseClick(form.on->muButton(), Qt::LeftButton);
    EXPECT_EQ(1, onClicks);
    QTest::mouseClick(form.on, Qt::LeftButton, Qt::NoModifier, QPoint(40, form.on->height() - 2));   // the strip
    EXPECT_EQ(2, onClicks);
    // Focusing the line button hands the focus to its inner push button.
    form.on->setFocus();
    EXPECT_TRUE(form.on->muButton()->hasFocus());
    QTest::keyClick(form.on->muButton(), Qt::Key_Space);
    QTest::keyClick(form.on->muButton(), Qt::Key_Return);
    EXPECT_EQ(4, onClicks);
    // The inner button is neither a default nor an auto-default button, so only its own key events
    // click it.
    EXPECT_FALSE(form.on->muButton()->autoDefault());
    EXPECT_FALSE(form.on->muButton()->isDefault());

    QTest::mouseClick(form.off->muButton(), Qt::LeftButton);
    QTest::mouseClick(form.off, Qt::LeftButton, Qt::NoModifier, QPoint(40, form.off->height() - 2));
    // The disabled button ignores its mouse clicks and its access key. The enabled one counts Esc
    // and Enter but not Space, which brings the total from 4 to 6.
    form.off->accessKeyPress(27);
    EXPECT_EQ(0, offClicks);
    form.on->accessKeyPress(27);
    form.on->accessKeyPress(13);
    form.on->accessKeyPress(32);   // only Enter and Esc are access keys
    EXPECT_EQ(6, onClicks);
}

TEST_F(LineButtonWindow, EscOnAWindowWhoseCancelButtonIsDisabledClicksNothing)
{
    // Escape on the window goes to the cancel button; a disabled cancel button gets no `Click`.
    form.setCancelButton(form.off);
    QTest::keyClick(form.loadedWindow(), Qt::Key_Escape);
    EXPECT_EQ(0, offClicks);
    form.setCancelButton(form.on);
    QTest::keyClick(form.loadedWindow(), Qt::Key_Escape);
    EXPECT_EQ(1, onClicks);
}

TEST_F(LineButtonWindow, EnabledAndDisabledLook)
{
    const QImage img = SaveScreenshot(form.loadedWindow(), QStringLiteral("line_buttons"));
    // The strip: dark at the ends, bright in the middle, in the role colours.
    const QPoint on = form.on->pos(), off = form.off->pos();
    const int stripBottom = form.on->height() - 1;
    EXPECT_EQ(QColor(ToQColor(form.on->underLineColor(0))).rgb() & 0xFFFFFF,
              PixelAt(img, on.x() + 1, on.y() + stripBottom));
    EXPECT_EQ(QColor(ToQColor(form.on->underLineColor(13))).rgb() & 0xFFFFFF,
              PixelAt(img, on.x() + form.on->width() / 2, on.y() + form.on->stripTop()));
    EXPECT_EQ(QColor(ToQColor(form.off->underLineColor(13))).rgb() & 0xFFFFFF,
              PixelAt(img, off.x() + form.off->width() / 2, off.y() + form.off->stripTop()));   // still coloured
    // The disabled caption is greyed: its darkest text pixel is lighter than the enabled one's.
    auto darkest = [&](QPoint at, const QSize& size) {
        // The scan skips 4 pixels at the top, 6 at the bottom and 10 at each side, to stay on the
        // caption text and off the border and strip.
        int best = 255;
        for (int y = at.y() + 4; y < at.y() + size.height() - 6; ++y)
            for (int x = at.x() + 10; x < at.x() + size.width() - 10; ++x)
                best = std::min(best, qGray(img.pixel(x, y)));
        return best;
    };
    EXPECT_LT(darkest(on, form.on->size()), 60);
    EXPECT_GT(darkest(off, form.off->size()), 90);

    // A new colour shows at once.
    form.on->setLineColor(0x00FF00);
    // The window is rendered again after the colour change. 0x00FF00 shifted by 167, the index-13
    // offset, is the expected middle pixel.
    const QImage again = Render(form.loadedWindow());
    EXPECT_EQ(QColor(ToQColor(LineButton::Bright(0x00FF00, 167))).rgb() & 0xFFFFFF,
              PixelAt(again, on.x() + form.on->width() / 2, on.y() + form.on->stripTop()));
}

TEST(LineButtonPropertyTest, OleDropModeTwoIsIgnored)
{
    LineButton b;
    // Only mode 2 is dropped, so the earlier value 1 remains.
    b.setOleDropMode(1);
    b.setOleDropMode(2);
    EXPECT_EQ(1, b.oleDropMode());
    b.setCaption(QStringLiteral("保　存"));
    EXPECT_EQ(QStringLiteral("保　存"), b.muButton()->text());
    // `TypeName` reports the class name "LineButton" for the button.
    EXPECT_EQ(QStringLiteral("LineButton"), TypeName(&b));
}

}   // namespace
