#include "platform/gui/KeyboardRest.h"

#include <QApplication>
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

KeyWatch* keyWatch()
{
    static KeyWatch* watch = nullptr;
    if (!watch && qApp) {
        watch = new KeyWatch(qApp);
        qApp->installEventFilter(watch);
    }
    return watch;
}

}   // namespace

void WatchKeyboard() { keyWatch(); }

bool KeyboardRestedFor(std::chrono::milliseconds rest)
{
    const KeyWatch* watch = keyWatch();
    return !watch || !watch->used || watch->sinceLastKey.elapsed() >= rest.count();
}
