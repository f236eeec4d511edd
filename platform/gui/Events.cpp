/*
 * Holds the run time's process-wide settings in two function-local statics, the wait scale and the
 * beep handler, which tests replace. WaitSeconds turns seconds into scaled milliseconds through
 * WaitMilliseconds, then waits in a loop, either in nested event loops or by sleeping. The rest
 * are stateless helpers: finding a window's modal dialog, raising and activating a window, and
 * mapping shell folder numbers to existing paths.
 */
#include "platform/gui/Events.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <cmath>

namespace {
// A function-local static is built at first use, so it holds even when called during static
// initialization elsewhere.
double& scale()
{
    static double s = 1.0;
    return s;
}

std::function<void()>& beepHandler()
{
    static std::function<void()> handler;
    return handler;
}
}   // namespace

void Beep()
{
    // A test's handler replaces the system beep entirely.
    if (beepHandler())
        beepHandler()();
    else
        QApplication::beep();
}

std::function<void()> SetBeepHandler(std::function<void()> handler)
{
    // The old handler is moved out before the new one goes in, so a caller can restore it later.
    std::function<void()> previous = std::move(beepHandler());
    beepHandler() = std::move(handler);
    return previous;
}

void DoEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void SetWaitScale(double factor) { scale() = factor; }
double WaitScale() { return scale(); }
// Rounded up, so a short wait never becomes zero. For example, 0.0015 s at scale 1 gives ceil(1.5)
// = 2 ms, and 2 s at scale 0.1 gives 200 ms.
qint64 WaitMilliseconds(double seconds) { return qint64(std::ceil(seconds * 1000.0 * scale())); }

void WaitSeconds(double seconds, bool keepEvents)
{
    // Written as !(seconds > 0) so that a NaN also returns at once.
    if (!(seconds > 0))
        return;
    const qint64 ms = WaitMilliseconds(seconds);
    QElapsedTimer clock;   // a monotonic clock: a wait never ends early nor hangs on a wrap
    clock.start();
    // Each round waits only for the time still left, and the loop repeats until the clock has
    // covered the whole wait, even if an event loop or sleep ends early.
    while (clock.elapsed() < ms) {
        const qint64 left = ms - clock.elapsed();
        if (keepEvents) {
            // A fresh nested loop each round runs pending window events until its timer quits it.
            QEventLoop loop;
            QTimer::singleShot(int(left), &loop, &QEventLoop::quit);
            loop.exec();
        } else {
            QThread::msleep(unsigned(left));
        }
    }
}

QWidget* LastActivePopup(QWidget* window)
{
    if (!window)
        return nullptr;
    window = window->window();
    // The active modal widget counts only if one of its parents lies in the given window.
    // Otherwise the window itself is returned.
    if (QWidget* modal = QApplication::activeModalWidget())
        for (QWidget* p = modal->parentWidget(); p; p = p->parentWidget())
            if (p->window() == window)
                return modal;
    return window;
}

void SetForegroundWindow(QWidget* window)
{
    if (!window)
        return;
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))   // it cannot raise windows
        window->raise();
    window->activateWindow();
    // Setting Qt's active window directly makes the window count as active even before the window
    // manager reports it.
    QApplication::setActiveWindow(window);
}

QString SpecialFolderPath(int id)
{
    QString path;
    switch (id) {
    case 0x00:   // desktop
    case 0x10:   // desktop folder
        path = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        break;
    case 0x05:   // documents
        path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        break;
    case 0x0D:
        path = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
        break;
    case 0x0E:
        path = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
        break;
    case 0x27:
        path = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        break;
    case 0x1A:   // application data
        path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        break;
    case 0x1C:   // local application data
        path = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        break;
    case 0x15:   // templates
        path = QStandardPaths::writableLocation(QStandardPaths::TemplatesLocation);
        break;
    case 0x28:   // the user's profile
        path = QDir::homePath();
        break;
    default:
        return QString();
    }
    // The path is returned with native separators, and only if it exists.
    return !path.isEmpty() && QDir(path).exists() ? QDir::toNativeSeparators(path) : QString();
}
