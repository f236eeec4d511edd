#include "platform/gui/WorkArea.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {

bool framed(const QWidget* w) { return !(w->windowFlags() & Qt::FramelessWindowHint); }

QMargins marginsOf(const QWidget* w)
{
    const QRect f = w->frameGeometry(), g = w->geometry();
    return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
}

}   // namespace

QRect WorkArea(const QWidget* window)
{
    const QScreen* s = window ? window->screen() : nullptr;
    if (!s)
        s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect();
}

QMargins FrameMargins(const QWidget* window)
{
    if (!window || !framed(window))
        return {};
    if (window->isVisible())
        return marginsOf(window);
    // Not framed yet: the program's windows all get the same decoration.
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != window && other->isVisible() && other->windowType() != Qt::Popup &&
            other->windowType() != Qt::ToolTip && framed(other))
            return marginsOf(other);
    return {};
}

QSize OuterSize(const QWidget* window) { return window->size().grownBy(FrameMargins(window)); }

QPoint WithinArea(const QPoint& wanted, const QSize& frame, const QRect& area)
{
    const int x = std::max(std::min(wanted.x(), area.right() + 1 - frame.width()), area.left());
    const int y = std::max(std::min(wanted.y(), area.bottom() + 1 - frame.height()), area.top());
    return QPoint(x, y);
}

void MoveWithinWorkArea(QWidget* window, const QPoint& wanted)
{
    window->move(WithinArea(wanted, OuterSize(window), WorkArea(window)));
}

void ShrinkToWorkArea(QWidget* window)
{
    const QSize room = WorkArea(window).size().shrunkBy(FrameMargins(window));
    window->resize(window->size().boundedTo(room));
}
