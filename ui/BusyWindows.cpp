/*
 * While a BusyWindows lives, every form with a top-level window is disabled and shows the
 * hourglass, with its earlier state and pointer recorded. Statements run under WhileStatementsRun,
 * which calls DoEvents every kBusyFrameInterval. The destructor restores each form that still
 * exists and repaints every visible top-level window.
 */
#include "ui/BusyWindows.h"

#include "platform/gui/Events.h"
#include "platform/gui/Form.h"

#include <QApplication>

namespace {
QList<Form*> loadedForms()
{
    QList<Form*> forms;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* fw = qobject_cast<FormWindow*>(w); fw && fw->form())
            forms << fw->form();
    return forms;
}
}   // namespace

BusyWindows::BusyWindows(const QString& databasePath) : statements_(kBusyFrameInterval, [] { DoEvents(); })
{
    for (Form* form : loadedForms()) {
        held_.append({form, form->isEnabled(), form->mousePointer()});
        form->setEnabled(false);
        form->setMousePointer(vbHourglass);
    }
    if (!databasePath.isEmpty())
        statements_.watchDisk(databasePath);
}

BusyWindows::~BusyWindows()
{
    for (const Held& h : held_) {
        // Forms destroyed during the work read null through QPointer and are skipped.
        if (!h.form)
            continue;
        h.form->setEnabled(h.enabled);
        h.form->setMousePointer(h.pointer);
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            w->update();
}
