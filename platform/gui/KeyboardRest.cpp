#include "platform/gui/KeyboardRest.h"

#include "platform/gui/ApplicationFilter.h"

#include <QElapsedTimer>
#include <QEvent>

namespace {

// One filter on the application notes the time of every key event, whoever receives it.
class KeyWatch : public QObject {
public:
    explicit KeyWatch(QObject* parent) : QObject(parent) {}
    bool used = false;
    QElapsedTimer sinceLastKey;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:   // also sent for a key that a window behind a box does not get
            used = true;
            sinceLastKey.start();
            break;
        default:
            break;
        }
        return false;
    }
};

}   // namespace

void WatchKeyboard() { ApplicationFilter<KeyWatch>(); }

bool KeyboardRestedFor(std::chrono::milliseconds rest)
{
    const KeyWatch* watch = ApplicationFilter<KeyWatch>();
    return !watch || !watch->used || watch->sinceLastKey.elapsed() >= rest.count();
}
