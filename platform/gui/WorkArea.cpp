/*
 * Works out where a top-level window may stand: the available geometry of its screen, the frame
 * the window system draws around it, and a top-left corner clamped inside that area. FrameMargins
 * borrows the frame of another shown window while the window itself is hidden.
 * FitWorkAreaWhenFramed waits for the window's first exposure, when its real frame is known, and
 * only then shrinks and moves it.
 */
#include "platform/gui/WorkArea.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {

bool framed(const QWidget* w) { return !(w->windowFlags() & Qt::FramelessWindowHint); }

QMargins marginsOf(const QWidget* w)
{
    const QRect f = w->frameGeometry(), g = w->geometry();
    // Each side is the frame minus the client geometry: a frame left at 100 and a client left at
    // 108 give a left margin of 8.
    return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
}

}   // namespace

QRect WorkArea(const QWidget* window)
{
    const QScreen* s = window ? window->screen() : nullptr;
    if (!s)
        s = QGuiApplication::primaryScreen();
    // Without any screen the result is an empty rect.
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
    // With area x from 0 to 1919 and a frame 800 wide, a wanted x of 1500 becomes min(1500, 1120)
    // = 1120. A frame 2000 wide gives -80, which max raises to 0, the left edge.
    const int x = std::max(std::min(wanted.x(), area.right() + 1 - frame.width()), area.left());
    const int y = std::max(std::min(wanted.y(), area.bottom() + 1 - frame.height()), area.top());
    return QPoint(x, y);
}

void MoveWithinWorkArea(QWidget* window, const QPoint& wanted)
{
    window->move(WithinArea(wanted, OuterSize(window), WorkArea(window)));
}

void ShrinkToWorkArea(QWidget* window, const QSize& smallest)
{
    const QSize room = WorkArea(window).size().shrunkBy(FrameMargins(window));
    // `smallest` is first capped at the current size, so this never makes the window bigger.
    // Example: size 1000x800, room 900x700, smallest 950x0 gives 950x700.
    window->resize(window->size().boundedTo(room).expandedTo(smallest.boundedTo(window->size())));
}

namespace {
// Watches the window's first exposure.
class FitWhenExposed : public QObject {
public:
    FitWhenExposed(QWidget* window, const QSize& smallest) : QObject(window), window_(window), smallest_(smallest) {}
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Expose && window_->windowHandle() && window_->windowHandle()->isExposed()) {
            // The filter is removed and scheduled for deletion before fitting, so the fit runs
            // only on the first exposure.
            watched->removeEventFilter(this);
            deleteLater();
            ShrinkToWorkArea(window_, smallest_);
            // Moves the frame to where it already is, so only the clamping into the work area
            // takes effect.
            MoveWithinWorkArea(window_, window_->frameGeometry().topLeft());
        }
        return QObject::eventFilter(watched, e);
    }

private:
    QWidget* window_;
    QSize smallest_;
};
}   // namespace

void FitWorkAreaWhenFramed(QWidget* window, const QSize& smallest)
{
    // winId creates the native window, so that windowHandle below is not null.
    window->winId();   // its window-system window, watched for the exposure
    if (QWindow* handle = window->windowHandle())
        handle->installEventFilter(new FitWhenExposed(window, smallest));
}
