#include "platform/gui/Composition.h"

#include "platform/gui/ApplicationFilter.h"

#include <QApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QPointer>
#include <QWidget>

namespace {

// One filter on the application notes the text of the last composition and the window it is
// typed in (a commit or an emptied composition ends it), and counts the commits.
class CompositionWatch : public QObject {
public:
    explicit CompositionWatch(QObject* parent) : QObject(parent) {}
    QPointer<QWidget> window;
    QString text;
    unsigned commits = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::InputMethod)
            return false;
        const auto* im = static_cast<QInputMethodEvent*>(e);
        if (!im->commitString().isEmpty())
            ++commits;
        const QString preedit = im->preeditString();
        window = preedit.isEmpty() || !o->isWidgetType() ? nullptr : static_cast<QWidget*>(o)->window();
        text = window ? preedit : QString();
        return false;
    }
};

}   // namespace

void WatchCompositions() { ApplicationFilter<CompositionWatch>(); }

void CommitComposition(QWidget* window)
{
    CompositionWatch* watch = ApplicationFilter<CompositionWatch>();
    if (!watch || !window || watch->window != window || !window->focusWidget())
        return;
    // The input method commits it itself, so that it has nothing left to commit when the focus
    // moves: ibus's frontend at a commit, fcitx5's (which ignores a commit) at a reset.
    const QString text = watch->text;
    const unsigned commits = watch->commits;
    QInputMethod* method = QGuiApplication::inputMethod();
    method->commit();
    if (watch->window == window)
        method->reset();
    if (watch->commits != commits)
        return;
    // No input method committed it (none is there, or it kept or dropped the composition): it goes
    // where the method would commit it, to the focus, which hands it on (a view that keeps the
    // focus while its cell's editor shows the composition passes it to the editor).
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(window->focusWidget(), &commit);
}
