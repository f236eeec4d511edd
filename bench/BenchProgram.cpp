/*
 * Helpers for the benchmark driver: output lines, a median, a headless Qt platform and a timed
 * child runner. They also point the program at a prepared folder, close its main window and
 * databases, press buttons, and measure painting. PaintCount counts paints of one widget, and
 * waitForPaint waits on that count. PaintGaps, reached through paintGaps, forces frequent repaints
 * between start and stop and reports the longest interval without a window paint.
 */
#include "bench/BenchProgram.h"

#include "app/Startup.h"
#include "app/frmTavo.h"
#include "foundation/Globals.h"
#include "foundation/cApl.h"
#include "foundation/cDao.h"
#include "platform/core/AppInfo.h"
#include "platform/core/Registry.h"
#include "ui/LineButton.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstdio>

void out(const QString& line)
{
    // Flushed at once so a process reading this output sees each line when it is written.
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

void err(const QString& line) { std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stderr); }

QString seconds(double s) { return QString::number(s, 'f', 3); }

// For an even count this is the mean of the middle two, e.g. {3,1,4,2} sorts to 1,2,3,4 and gives
// 2.5; an empty vector gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Falls back to offscreen only when no platform is set and there is no display, so headless runs
// can still create widgets.
void chooseQtPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Runs panelo2-run from this executable's folder and waits with no time limit. Failure is a crash,
// a nonzero exit or no seconds line; otherwise it returns the number after the first "seconds "
// line, e.g. "seconds 1.250" gives 1.25.
std::optional<double> runRunner(const QStringList& arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/panelo2-run"), arguments);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        err(QStringLiteral("panelo2-run failed: ") + QString::fromUtf8(p.readAllStandardOutput()));
        return std::nullopt;
    }
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("seconds ")))
            return line.mid(8).toDouble();
    err(QStringLiteral("panelo2-run printed no seconds"));
    return std::nullopt;
}

void useProgramFolder(const QString& folder)
{
    SetAppPath(folder);
    SetAppExeName(QStringLiteral("Panelo2"));
    reg::SetRootFile(reg::Root::LocalMachine, folder + QStringLiteral("/HKEY_LOCAL_MACHINE.reg"));
    reg::SetRootFile(reg::Root::CurrentUser, folder + QStringLiteral("/HKEY_CURRENT_USER.reg"));
    ReleaseApl();
}

// Order matters: the main window is unloaded first, then the instance lock is released. Pending
// deferred deletions are delivered before both database connections are disconnected.
void closeProgram()
{
    frmTavo& tavo = gTavo();
    if (tavo.isLoaded()) {
        tavo.Busy = false;
        tavo.unload();
    }
    ReleaseInstanceLock();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    gDaoSave().Disconnect();
    gDao().Disconnect();
}

bool press(LineButton* button)
{
    if (!button || !button->isVisible() || !button->isEnabled()) {
        err(QStringLiteral("cannot press ") + (button ? button->caption() : QStringLiteral("a button")) +
            QStringLiteral(": it is not there, not shown or disabled"));
        return false;
    }
    // The click goes to the inner muButton and is refused, with a message, when the button is
    // missing, hidden or disabled.
    QTest::mouseClick(button->muButton(), Qt::LeftButton);
    return true;
}

PaintCount::PaintCount(std::function<QWidget*()> widget) : widget_(std::move(widget))
{
    // An application-wide filter. The widget is asked for at each event, so a recreated widget is
    // still the one counted.
    QCoreApplication::instance()->installEventFilter(this);
}

bool PaintCount::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::Paint && o == widget_())
        ++count;
    return false;
}

void waitForPaint(const PaintCount& paints, int before)
{
    QElapsedTimer limit;
    limit.start();
    // Returns when the count passes before or after 10 seconds, without saying which.
    while (paints.count <= before && limit.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

namespace {
double secondsOf(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e9; }
}   // namespace

PaintGaps::PaintGaps()
{
    timer_.setInterval(5);
    // Every 5 ms each visible top-level window asks for a repaint, so a long gap means the event
    // loop could not paint.
    QObject::connect(&timer_, &QTimer::timeout, this, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->update();
    });
}

void PaintGaps::start()
{
    if (!on)
        return;
    longest_ = 0;
    clock_.start();
    last_ = 0;
    qApp->installEventFilter(this);
    timer_.start();
}

double PaintGaps::stop()
{
    if (!on || !clock_.isValid())
        return 0;
    timer_.stop();
    qApp->removeEventFilter(this);
    // The time from the last paint to stop counts as a gap too, e.g. paints at 0.01 s and 0.02 s
    // and a stop at 0.5 s give 0.48.
    const double gap = std::max(longest_, secondsOf(clock_) - last_);
    clock_.invalidate();
    return gap;
}

bool PaintGaps::eventFilter(QObject* o, QEvent* e)
{
    // Only paints of top-level windows mark the gaps; child widgets are ignored.
    if (e->type() == QEvent::Paint && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()) {
        const double now = secondsOf(clock_);
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }
    return false;
}

PaintGaps& paintGaps()
{
    static PaintGaps* gaps = new PaintGaps;
    return *gaps;
}
