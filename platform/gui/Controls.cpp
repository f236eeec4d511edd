/*
 * Gives widgets the run time's view of controls: a type name, taken from a property set by
 * MarkControl or, failing that, from the widget's Qt class. It also keeps a label's back style in
 * a property, which SetBackColor also reads. Focus requests check the target first and fail with
 * VbError::InvalidCall. A window can be made to show its focus frame on each opening through a
 * child event filter.
 */
#include "platform/gui/Controls.h"

#include "platform/gui/Handler.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>

QString TypeName(const QObject* o)
{
    if (!o)
        return QString();
    // A name set by MarkControl wins over the class checks.
    const QVariant t = o->property("vbType");
    if (t.isValid())
        return t.toString();
    // The order matters. QLabel, QPlainTextEdit and QTextEdit all derive from QFrame, so they are
    // tested before QFrame. Any other QFrame subclass not matched earlier is reported as
    // "PictureBox".
    if (qobject_cast<const QLabel*>(o))
        return QStringLiteral("Label");
    if (qobject_cast<const QLineEdit*>(o) || qobject_cast<const QPlainTextEdit*>(o) ||
        qobject_cast<const QTextEdit*>(o))
        return QStringLiteral("TextBox");
    if (qobject_cast<const QComboBox*>(o))
        return QStringLiteral("ComboBox");
    if (qobject_cast<const QCheckBox*>(o))
        return QStringLiteral("CheckBox");
    if (qobject_cast<const QRadioButton*>(o))
        return QStringLiteral("OptionButton");
    if (qobject_cast<const QPushButton*>(o))
        return QStringLiteral("CommandButton");
    if (qobject_cast<const QScrollBar*>(o))
        return QStringLiteral("HScrollBar");
    if (qobject_cast<const QGroupBox*>(o))
        return QStringLiteral("Frame");
    if (qobject_cast<const QFrame*>(o))
        return QStringLiteral("PictureBox");
    return QString();
}

void MarkControl(QWidget* w, const QString& typeName)
{
    // vbControl is what IsMarkedControl and Form::controls test; vbType is what TypeName returns
    // first.
    w->setProperty("vbControl", true);
    w->setProperty("vbType", typeName);
}

bool IsMarkedControl(const QWidget* w) { return w && w->property("vbControl").toBool(); }

void SetBackStyle(QWidget* label, int backStyle)
{
    label->setProperty("vbBackStyle", backStyle);
    // A transparent label leaves the parent's surface showing through.
    label->setAutoFillBackground(backStyle != vbTransparent);
}

int BackStyle(const QWidget* label)
{
    const QVariant v = label->property("vbBackStyle");
    // A widget never given a back style counts as opaque.
    return v.isValid() ? v.toInt() : vbOpaque;
}

void SetFocusOn(QWidget* control)
{
    // A widget with NoFocus still passes when it has a focus proxy, since the focus goes on to the
    // proxy.
    if (!control || !control->isEnabled() || !control->isVisible() ||
        (control->focusPolicy() == Qt::NoFocus && !control->focusProxy()))
        throw VbError::InvalidCall();
    control->setFocus(Qt::OtherFocusReason);
}

void SetFocusByKey(QWidget* control)
{
    if (!control || !control->isEnabled() || !control->isVisible() ||
        (control->focusPolicy() == Qt::NoFocus && !control->focusProxy()))
        throw VbError::InvalidCall();
    // The flag is set before the focus moves, so the focus-in already paints with the frame.
    ShowFocusFrame(control);
    control->setFocus(Qt::TabFocusReason);
}

// Qt draws the focus frame once a Tab has moved the focus in the window; a move by another key
// counts the same.
void ShowFocusFrame(QWidget* widget)
{
    // The attribute belongs to the top-level window, not to the widget.
    if (widget)
        widget->window()->setAttribute(Qt::WA_KeyboardFocusChange);
}

namespace {

class FocusFrameOnShow : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // The filter is a child of the window, so it acts only for that window, at each Show.
        if (e->type() == QEvent::Show && watched == parent())
            ShowFocusFrame(static_cast<QWidget*>(watched));
        return false;
    }
};

}   // namespace

// The filter is owned by the window and goes when the window is deleted.
void ShowFocusFrameFromOpening(QWidget* window) { window->installEventFilter(new FocusFrameOnShow(window)); }
