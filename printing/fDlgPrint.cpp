/*
 * A modal print-confirmation dialog with a question icon, a bold prompt, an optional sub-prompt
 * and up to three line buttons chosen by DialogStyle bits. createControls builds the controls
 * hidden. DialogShow measures the texts in twips with the dialog font, fills the buttons in
 * preview, print, cancel order, sizes and places everything, runs modally and returns m_Result. A
 * button click returns its code, while Escape or closing the window any other way gives kCancel.
 */
#include "printing/fDlgPrint.h"

#include "platform/gui/GuiSetup.h"
#include "platform/gui/Keys.h"
#include "platform/gui/Units.h"
#include "ui/ControlFactory.h"
#include "ui/LineButton.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QStyle>
#include <cmath>

namespace {

// `bit` is tested against DialogStyle; `code` is what a click returns.
struct ButtonKind {
    int32_t bit;
    const char16_t* caption;
    int32_t code;
    uint32_t lineColor;
};
// This order sets the buttons' places from left to right.
constexpr std::array<ButtonKind, 3> kButtons = {{
    {fDlgPrint::kPreview, u"プレビュー", fDlgPrint::kPreview, 0x00FF00},
    {fDlgPrint::kPrint, u"印\u3000刷", fDlgPrint::kPrint, 0x0080FF},
    {fDlgPrint::kCancel, u"キャンセル", fDlgPrint::kCancel, 0x0000FF},
}};

// The dialog's own font, in which every text is measured.
QFont dialogFont()
{
    QFont f(QString::fromUtf16(kFontGothic));
    f.setPointSizeF(11.25);
    return f;
}

// Measured in pixels and converted to twips, the unit of all the layout below; place converts back
// with Px.
double textWidth(const QString& text) { return Twips(QFontMetricsF(dialogFont()).horizontalAdvance(text)); }
double textHeight() { return Twips(QFontMetricsF(dialogFont()).height()); }

void place(QWidget* w, double left, double top, double width, double height)
{
    w->setGeometry(Px(left), Px(top), Px(width), Px(height));
}

}   // namespace

fDlgPrint::fDlgPrint()
    : Form(QStringLiteral("fDlgPrint")), m_Margin(int16_t(8 * kTwipsPerPixel)), m_MaxWidth(600 * kTwipsPerPixel)
{}

void fDlgPrint::createControls(FormWindow* w)
{
    // Sized for its texts by DialogShow, which also places every control.
    SetDialogFrame(w, QStringLiteral("Title"), QSize(320, 120), dialogFont());

    ImgMark = NewControl<QLabel>(w, "ImgMark", QRect());
    ImgMark->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    QFont labelFont(QString::fromUtf16(kFontPGothic));   // its size the window's
    labelFont.setBold(true);
    lblPrompt = NewControl<QLabel>(w, "lblPrompt", QRect());
    lblSubPrompt = NewControl<QLabel>(w, "lblSubPrompt", QRect());
    for (QLabel* l : {lblPrompt.data(), lblSubPrompt.data()}) {
        l->setFont(labelFont);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    for (int i = 0; i < 3; ++i) {
        LineButton* b = NewMember<LineButton>(w, "cmdButton", i, QRect());
        b->setFont(labelFont);
        b->hide();
        cmdButton[size_t(i)] = b;
        // Each button reports its slot index, which cmdButton_Click maps through m_ReturnCode.
        connect(b, &LineButton::Click, w, [this, i] { cmdButton_Click(i); });
    }
    // Key preview lets the form see Escape before the focused button does.
    setKeyPreview(true);
    connect(this, &Form::KeyDown, w, [this](int& code, int& shift) { Form_KeyDown(code, shift); });
}

int32_t fDlgPrint::DialogShow()
{
    FormWindow* w = window();
    m_ButtonCount = 0;
    // The frame's thickness is the outer size minus the client size, converted to twips.
    m_FrameWidth = int32_t(Twips(w->frameGeometry().width() - w->width()));
    m_FrameHeight = int32_t(Twips(w->frameGeometry().height() - w->height()));
    double dialogWidth = Twips(w->width()) + m_FrameWidth;
    if (!DialogTitle.isEmpty())
        w->setWindowTitle(DialogTitle);

    const double icon = 32.0 * kTwipsPerPixel;
    place(ImgMark, m_Margin, m_Margin, icon, icon);

    const double fontSize = dialogFont().pointSizeF();
    struct Text {
        double width = 0, height = 0;
    };
    const auto setUp = [&](QLabel* label, const QString& text, bool bold) {
        Text t;
        if (text.isEmpty()) {
            label->clear();
            label->hide();
            return t;
        }
        QFont f = label->font();
        // Bold is only ever added. Both labels already carry the bold labelFont, so the sub-prompt
        // stays bold too.
        f.setBold(bold || f.bold());
        f.setPointSizeF(fontSize);
        label->setFont(f);
        // The trailing space adds one space's width of slack to the measured text.
        t.width = textWidth(text + QLatin1Char(' '));
        t.height = textHeight();
        label->setText(text);
        label->show();
        return t;
    };
    Text prompt = setUp(lblPrompt, DialogPrompt, true);
    Text sub = setUp(lblSubPrompt, DialogSubPrompt, false);

    for (const ButtonKind& k : kButtons) {
        if (!(DialogStyle & k.bit))
            continue;
        // Slots fill from 0 in kButtons order: with kPrint|kCancel, slot 0 is print and slot 1 is
        // cancel.
        LineButton* b = cmdButton[size_t(m_ButtonCount)];
        b->setEnabled(true);
        b->show();
        b->setCaption(QString::fromUtf16(k.caption));
        m_ReturnCode[size_t(m_ButtonCount)] = k.code;
        b->setLineColor(k.lineColor);
        ++m_ButtonCount;
    }
    const double bw = textWidth(QStringLiteral("プレビュー"));
    // The widest caption plus a third: 900 twips give 1200.
    const double buttonWidth = bw + bw / 3;
    const double buttonHeight = 2 * textHeight();
    for (int i = 0; i < m_ButtonCount; ++i) {
        QFont f = cmdButton[size_t(i)]->font();
        f.setPointSizeF(fontSize);
        cmdButton[size_t(i)]->setFont(f);
    }

    // Wrapping: a prompt wider than the widest dialog takes the room left and more lines.
    const double promptNeed = 3 * m_Margin + icon + prompt.width + m_FrameWidth;
    if (promptNeed > m_MaxWidth) {
        const double room = m_MaxWidth - (3 * m_Margin + icon + m_FrameWidth);
        // The line count is the need over the room, rounded: a need of 13000 over a room of 6000
        // gives 2 lines.
        const double lines = std::nearbyint(std::nearbyint(promptNeed) / room);
        prompt.width = room;
        prompt.height *= lines;
        dialogWidth = 3 * m_Margin + icon + prompt.width + m_FrameWidth;
    }
    if (2 * m_Margin + sub.width > m_MaxWidth) {
        const double need = std::nearbyint(2 * m_Margin + sub.width + m_FrameWidth);
        const double room = m_MaxWidth - (2 * m_Margin + m_FrameWidth);
        sub.width = room;
        sub.height *= std::nearbyint(need / room);
        dialogWidth = 2 * m_Margin + sub.width + m_FrameWidth;
    }
    // When nothing has been wrapped to the widest size, the width becomes the wider of the prompt
    // row and the button row; the sub-prompt's width is not part of this choice.
    if (dialogWidth < m_MaxWidth) {
        const double a = 3 * m_Margin + icon + prompt.width + m_FrameWidth;
        const double b = buttonWidth * m_ButtonCount + 2 * m_Margin + m_FrameWidth;
        dialogWidth = b < a ? a : b;
    }
    const double innerWidth = dialogWidth - m_FrameWidth;

    // Places.
    const double promptLeft = 2 * m_Margin + icon;
    double promptTop, topRow;
    // A prompt no taller than the icon is centred against it; a taller one starts at the margin
    // and sets the row's height.
    if (prompt.height <= icon) {
        promptTop = m_Margin + (icon - prompt.height) / 2;
        topRow = icon;
    } else {
        promptTop = m_Margin;
        topRow = prompt.height;
    }
    place(lblPrompt, promptLeft, promptTop, prompt.width, prompt.height);
    // The sub-prompt is centred horizontally below the top row.
    place(lblSubPrompt, (innerWidth - sub.width) / 2, 2 * m_Margin + topRow, sub.width, sub.height);
    const double buttonTop = 3 * m_Margin + topRow + sub.height;
    if (m_ButtonCount >= 1) {
        // The buttons sit side by side without gaps, centred as a group.
        const double left = (dialogWidth - m_ButtonCount * buttonWidth) / 2;
        for (int i = 0; i < m_ButtonCount; ++i)
            place(cmdButton[size_t(i)], left + i * buttonWidth, buttonTop, buttonWidth, buttonHeight);
    }
    const double dialogHeight = 4 * m_Margin + topRow + sub.height + buttonHeight + m_FrameHeight;
    // The fixed size is the client area only; the frame is left out.
    w->setFixedSize(Px(innerWidth), Px(dialogHeight - m_FrameHeight));

    // Blocks until the form is unloaded; the handlers below set m_Result.
    showModal();
    return m_Result;
}

void fDlgPrint::Form_Activate()
{
    // Focus goes to the first button, and the later focus bits override it:
    // kFocusSecond|kFocusThird with three buttons ends on the third.
    if (m_ButtonCount > 0)
        cmdButton[0]->setFocus(Qt::OtherFocusReason);
    if ((DialogStyle & kFocusSecond) && m_ButtonCount >= 2)
        cmdButton[1]->setFocus(Qt::OtherFocusReason);
    if ((DialogStyle & kFocusThird) && m_ButtonCount >= 3)
        cmdButton[2]->setFocus(Qt::OtherFocusReason);
}

void fDlgPrint::Form_KeyDown(int& keyCode, int&)
{
    if (keyCode != vbKeyEscape)
        return;
    // A zero key code keeps Escape from going any further.
    keyCode = 0;
    m_Result = kCancel;
    unload(vbFormCode);
}

void fDlgPrint::Form_QueryUnload(int&, int unloadMode)
{
    // Unloads not started by the code, such as the window's close box, give kCancel; unloads from
    // the code keep the result they set.
    if (unloadMode != vbFormCode)
        m_Result = kCancel;
}

void fDlgPrint::cmdButton_Click(int index)
{
    m_Result = m_ReturnCode[size_t(index)];
    unload(vbFormCode);
}
