/*
 * Converts the run time's packed colour values to QColor and back, and sets and reads the back and
 * fore colours of controls. The value given is kept in a widget property, so a system colour reads
 * back unchanged, while the palette gets the resolved colour.
 */
#include "platform/gui/Colors.h"

#include "platform/gui/Controls.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>

namespace {

// Edit-like controls colour their text area; the others their surface.
bool isEditLike(const QWidget* w)
{
    // Edits, spin boxes, combo boxes, item views and text edits take their back colour on the Base
    // role.
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w);
}

}   // namespace

QColor ToQColor(uint32_t color)
{
    const uint32_t c = RealColor(color);
    // Red is the low byte, then green, then blue. For example, 0x00FF8040 gives red 0x40, green
    // 0x80 and blue 0xFF.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

uint32_t FromQColor(const QColor& color) { return RGBColor(color.red(), color.green(), color.blue()); }

void SetBackColor(QWidget* w, uint32_t color)
{
    // The property keeps the value as given, for BackColor to return.
    w->setProperty("vbBackColor", QVariant::fromValue(uint(color)));
    QPalette p = w->palette();
    if (isEditLike(w)) {
        p.setColor(QPalette::Base, ToQColor(color));
    } else if (qobject_cast<QPushButton*>(w)) {
        p.setColor(QPalette::Button, ToQColor(color));
    } else {
        p.setColor(QPalette::Window, ToQColor(color));
        // Button is set as well, so a surface colours its button parts too.
        p.setColor(QPalette::Button, ToQColor(color));
        // An opaque surface unless the control was made transparent.
        w->setAutoFillBackground(BackStyle(w) != vbTransparent);
    }
    w->setPalette(p);
}

uint32_t BackColor(const QWidget* w)
{
    const QVariant v = w->property("vbBackColor");
    if (v.isValid())
        return v.toUInt();
    // Used when no colour was ever set. It is not read from the palette.
    return isEditLike(w) ? kSysWindow : kSysBtnFace;
}

void SetForeColor(QWidget* w, uint32_t color)
{
    w->setProperty("vbForeColor", QVariant::fromValue(uint(color)));
    QPalette p = w->palette();
    // All three roles are set, so labels, edits and buttons all show the colour.
    p.setColor(QPalette::Text, ToQColor(color));
    p.setColor(QPalette::WindowText, ToQColor(color));
    p.setColor(QPalette::ButtonText, ToQColor(color));
    w->setPalette(p);
}

uint32_t ForeColor(const QWidget* w)
{
    const QVariant v = w->property("vbForeColor");
    if (v.isValid())
        return v.toUInt();
    return qobject_cast<const QPushButton*>(w) ? kSysBtnText : kSysWindowText;
}
