/*
 * Draws the action button as an inner QPushButton over a 4-pixel strip painted with 14 lines whose
 * colours are a brightness ramp of LineColor, and turns the Qt events of both parts into the
 * control's signals. The constructor sizes and colours everything once. setLineColor recolours
 * through colorLines, and a resize or font change reruns layoutParts. Key, focus and inner-button
 * mouse events arrive through eventFilter on the inner button. Mouse events on the strip arrive
 * through the widget's own handlers, where a left press and release inside the control also make a
 * Click.
 */
#include "ui/LineButton.h"

#include "platform/gui/Colors.h"
#include "platform/gui/Keys.h"

#include <QEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <cmath>

namespace {
constexpr int kStripPixels = 4;   // line 0 is 4 pixels wide: the strip below the button

// Picks one 8-bit channel of a colour packed as &HBBGGRR: shift 0, 8 and 16 give the low, middle
// and high byte.
int channel(uint32_t c, int shift) { return int((c >> shift) & 0xFF); }
}   // namespace

LineButton::LineButton(QWidget* parent, const QString& caption)
    : QWidget(parent), button_(new QPushButton(caption, this))
{
    MarkControl(this, QStringLiteral("LineButton"));
    // Neither default nor auto-default, so Enter in a dialog does not press it by itself. Enter
    // and Esc reach Click only through accessKeyPress or the event filter.
    button_->setAutoDefault(false);
    button_->setDefault(false);
    button_->setFocusPolicy(Qt::StrongFocus);
    // The inner button's focus, key and mouse events pass through eventFilter and come out as this
    // control's signals.
    button_->installEventFilter(this);
    setFocusProxy(button_);
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole rectangle, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(button_, &QPushButton::clicked, this, [this] { emit Click(); });
    setBackColor(backColor_);
    colorLines();
    layoutParts();
}

// --- colour arithmetic ---

double LineButton::RangeCheck(double dat, double min, double max)
{
    if (dat < min)
        return min;
    if (dat > max)
        return max;
    return dat;
}

uint32_t LineButton::Bright(uint32_t col, int32_t vol)
{
    const uint32_t c = RealColor(col);
    // Adds vol to each channel and clamps the result to 0..255. For example, Bright(0xFFFF00, -93)
    // gives channels 0x00, 0xA2 and 0xA2, which is 0xA2A200.
    auto ch = [&](int shift) { return uint32_t(RangeCheck(double(int64_t(channel(c, shift)) + vol), 0, 255)); };
    return ch(0) + 256 * ch(8) + 65536 * ch(16);
}

uint32_t LineButton::Contrast(uint32_t col, int32_t per)
{
    const uint32_t c = RealColor(col);
    auto ch = [&](int shift) {
        // Scales each channel's distance from 128 by per percent. With per 50, a channel of 255
        // becomes 191.5, which rounds to 192, and a channel of 0 becomes 64.
        const double x = double(int64_t(channel(c, shift) - 128) * per) / 100.0 + 128.0;
        return uint32_t(std::nearbyint(RangeCheck(x, 0, 255)));   // halves to the even integer
    };
    return ch(0) + 256 * ch(8) + 65536 * ch(16);
}

void LineButton::colorLines()
{
    for (int i = 0; i < 14; ++i) {
        const int offset = int(std::lround((i - 14.0 / 3.0) * 20.0));
        lines_[size_t(i)].color = Bright(lineColor_, offset);
        lines_[size_t(i)].width = i == 0 ? 4 : 2;
    }
    update();
}

// --- properties ---

void LineButton::setAppearance(int value)
{
    appearance_ = value;
    // Appearance 0 makes the inner button flat, and any other value leaves it raised.
    button_->setFlat(value == 0);
}

void LineButton::setBackColor(uint32_t color)
{
    backColor_ = color;
    SetBackColor(button_, color);
}

QString LineButton::caption() const { return button_->text(); }
void LineButton::setCaption(const QString& caption) { button_->setText(caption); }

void LineButton::setLineColor(uint32_t color)
{
    lineColor_ = color;
    colorLines();
}

void LineButton::setPicture(const QPixmap& picture)
{
    picture_ = picture;
    QIcon icon(picture);
    // The icon is rebuilt from both pixmaps each time, which is why setDisabledPicture calls back
    // into setPicture.
    if (!disabledPicture_.isNull())
        icon.addPixmap(disabledPicture_, QIcon::Disabled);
    button_->setIcon(icon);
    // A null picture leaves the previous icon size in place.
    if (!picture.isNull())
        button_->setIconSize(picture.size());
}

void LineButton::setDisabledPicture(const QPixmap& picture)
{
    disabledPicture_ = picture;
    setPicture(picture_);
}

void LineButton::setMousePointer(int pointer)
{
    mousePointer_ = pointer;
    // Only pointer 11 shows the wait cursor, and any other value falls back to the inherited
    // cursor.
    if (pointer == 11)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void LineButton::setOleDropMode(int mode)
{
    // Mode 2 leaves both the stored mode and drop acceptance unchanged, and only mode 1 accepts
    // drops.
    if (mode == 2)
        return;
    oleDropMode_ = mode;
    setAcceptDrops(mode == 1);
}

// --- layout and drawing ---

// The smallest size: one blank wide, one blank high plus the strip.
QSize LineButton::minimumSizeHint() const
{
    const QFontMetrics fm(font());
    // The width is at least 1 pixel even if a space has no advance, and the height leaves room for
    // the strip.
    return QSize(std::max(1, fm.horizontalAdvance(QLatin1Char(' '))), fm.height() + kStripPixels);
}

QSize LineButton::sizeHint() const { return QSize(86, 25).expandedTo(minimumSizeHint()); }

// Clamped at 0, so a control lower than the strip draws from its top.
int LineButton::stripTop() const { return std::max(0, height() - kStripPixels); }

QLine LineButton::underLine(int i) const
{
    const double w = width();
    return QLine(int(std::lround(i * w / 28.0)), stripTop(), int(std::lround(w - i * w / 28.0)), stripTop());
}

void LineButton::layoutParts()
{
    const QSize min = minimumSizeHint();
    setMinimumSize(min);   // a control smaller than the minimum grows to it
    // The inner button covers everything except the bottom 4 pixels, which stay free for the strip
    // and its mouse events.
    button_->setGeometry(0, 0, std::max(width(), min.width()), std::max(height(), min.height()) - kStripPixels);
}

void LineButton::resizeEvent(QResizeEvent*) { layoutParts(); }

void LineButton::changeEvent(QEvent* e)
{
    // A new font changes the minimum size, so the layout is redone.
    if (e->type() == QEvent::FontChange)
        layoutParts();
    QWidget::changeEvent(e);
}

void LineButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ToQColor(kSysBtnFace));
    // Lines are filled in ascending order, so the shorter, brighter lines land over the middle of
    // the longer ones. A line whose ends have met at a narrow width is skipped.
    for (int i = 0; i < 14; ++i) {   // each line above the ones before it
        const QLine l = underLine(i);
        if (l.x2() > l.x1())
            p.fillRect(QRect(l.x1(), l.y1(), l.x2() - l.x1(), lines_[size_t(i)].width),
                       ToQColor(lines_[size_t(i)].color));
    }
}

// --- events ---

void LineButton::accessKeyPress(int keyCode)
{
    if (isEnabled() && (keyCode == vbKeyReturn || keyCode == vbKeyEscape))
        emit Click();
}

int LineButton::mouseButton(const QMouseEvent* e) const
{
    // Press and release carry the button that changed, while a move carries none, so for a move
    // the held buttons are masked to left, right and middle. Several held at once, such as left
    // plus right (3), match no case and give 0.
    const Qt::MouseButton b = e->button() != Qt::NoButton ? e->button() : Qt::MouseButton(int(e->buttons()) & 7);
    return b == Qt::LeftButton ? 1 : b == Qt::RightButton ? 2 : b == Qt::MiddleButton ? 4 : 0;
}

void LineButton::mousePressEvent(QMouseEvent* e)
{
    // Only a left press on the strip can lead to a Click on release, because the inner button
    // receives its own presses.
    pressedOnStrip_ = e->button() == Qt::LeftButton;
    emit MouseDown(mouseButton(e), VbShiftState(e->modifiers()), float(e->position().x()), float(e->position().y()));
}

void LineButton::mouseReleaseEvent(QMouseEvent* e)
{
    emit MouseUp(mouseButton(e), VbShiftState(e->modifiers()), float(e->position().x()), float(e->position().y()));
    // The release must fall inside the control, so dragging off before letting go cancels the
    // Click.
    if (pressedOnStrip_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit Click();
    pressedOnStrip_ = false;
}

void LineButton::mouseMoveEvent(QMouseEvent* e)
{
    emit MouseMove(mouseButton(e), VbShiftState(e->modifiers()), float(e->position().x()), float(e->position().y()));
}

bool LineButton::eventFilter(QObject* watched, QEvent* e)
{
    // Only the inner button's events are translated, and anything else goes to the base filter.
    if (watched != button_)
        return QWidget::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::FocusIn:
        emit GotFocus();
        break;
    case QEvent::FocusOut:
        emit LostFocus();
        break;
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        int code = VbKeyCode(k), shift = VbShiftState(k);
        if (code) {
            // The signal passes the code by reference, so a directly connected receiver that sets
            // it to 0 swallows the key.
            emit KeyDown(code, shift);
            if (code == 0)
                return true;
        }
        // KeyPress is raised only for a printable first character, so control keys raise KeyDown
        // alone.
        if (!k->text().isEmpty() && k->text()[0].isPrint()) {
            int ascii = k->text()[0].unicode();
            emit KeyPress(ascii);
            if (ascii == 0)
                return true;
        }
        // Plain Enter clicks the inner button, which emits Click through the clicked connection.
        // The key is then consumed so the button does not also handle it.
        if (code == vbKeyReturn && k->modifiers() == Qt::NoModifier) {   // Enter presses the focused button
            button_->click();
            return true;
        }
        break;
    }
    case QEvent::KeyRelease: {
        auto* k = static_cast<QKeyEvent*>(e);
        int code = VbKeyCode(k), shift = VbShiftState(k);
        if (code) {
            emit KeyUp(code, shift);
            if (code == 0)
                return true;
        }
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(e);
        const QPointF p = m->position();
        // The inner button sits at 0,0, so its coordinates match the control's own.
        if (e->type() == QEvent::MouseButtonPress)
            emit MouseDown(mouseButton(m), VbShiftState(m->modifiers()), float(p.x()), float(p.y()));
        else
            emit MouseUp(mouseButton(m), VbShiftState(m->modifiers()), float(p.x()), float(p.y()));
        break;
    }
    default:
        break;
    }
    // Apart from the consumed keys, every event still reaches the inner button after its signal
    // has been raised.
    return QWidget::eventFilter(watched, e);
}
