/*
 * Provides a platform input context for the tests, the plugin that creates it, and three free
 * functions that reach it through one static pointer. The plugin makes a TestInputContext only for
 * the key "panelo2-test". The context's constructor stores itself in instance() and its destructor
 * clears it, so the free functions do nothing, or report a failure, while no context is loaded.
 * compose() sends growing preedit events to the focus object and remembers that object. commit(),
 * reset() and setFocusObject() then end the composition as the chosen frontend would, all through
 * commitTo.
 */
#include "tests/support/input_method/TestInputMethod.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>
#include <qpa/qplatforminputcontext.h>
#include <qpa/qplatforminputcontextplugin_p.h>
#include <utility>

namespace {

class TestInputContext : public QPlatformInputContext {
public:
    TestInputContext() { instance() = this; }
    ~TestInputContext() override { instance() = nullptr; }
    // A function-local static: it holds the last context constructed, and goes back to null when
    // that context is destroyed.
    static TestInputContext*& instance()
    {
        static TestInputContext* context = nullptr;
        return context;
    }

    InputMethodFrontend frontend = InputMethodFrontend::Fcitx5;
    QString composition;

    bool isValid() const override { return true; }

    void compose(const QString& text)
    {
        QObject* focus = QGuiApplication::focusObject();
        if (!focus) {
            ADD_FAILURE() << "nothing has the focus to compose in";
            return;
        }
        last_ = focus;
        // For "abc" the focus object gets the preedits "a", "ab" and "abc" in turn. An empty text
        // sends nothing and leaves any earlier composition as it was.
        for (qsizetype n = 1; n <= text.size(); ++n) {
            composition = text.left(n);
            QInputMethodEvent composing(composition, {});
            QCoreApplication::sendEvent(focus, &composing);
        }
    }

    void commit() override
    {
        if (frontend == InputMethodFrontend::IBus)
            commitTo(QGuiApplication::focusObject());
    }

    void reset() override
    {
        if (frontend == InputMethodFrontend::Fcitx5) {
            commitTo(QGuiApplication::focusObject());
            return;
        }
        // With IBus, an empty preedit event removes the text from the widget without committing
        // it.
        if (composition.isEmpty())
            return;
        composition.clear();
        if (QObject* focus = QGuiApplication::focusObject()) {
            QInputMethodEvent dropped(QString(), {});
            QCoreApplication::sendEvent(focus, &dropped);
        }
    }

    void setFocusObject(QObject* object) override
    {
        if (frontend == InputMethodFrontend::Fcitx5) {
            // With Fcitx5 the text goes to the object that is losing the focus. last_ is a
            // QPointer, so if that object was deleted it reads null and the text is dropped.
            commitTo(last_);
        } else if (!composition.isEmpty()) {
            // The engine commits at the focus out; its commit comes back over the bus.
            QTimer::singleShot(0, this, [this, text = composition] {
                // The commit runs after a trip through the event loop. It is skipped if the
                // composition was dropped or replaced in the meantime, so nothing is committed
                // twice.
                if (composition == text)
                    commitTo(QGuiApplication::focusObject());
            });
        }
        last_ = object;
    }

private:
    // The composition committed to the object, and ended; nothing where there is no object.
    void commitTo(QObject* target)
    {
        if (composition.isEmpty())
            return;
        // The composition is emptied before the null check, so it ends even when there is no
        // target to receive it.
        const QString text = std::exchange(composition, QString());
        if (!target)
            return;
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(target, &commit);
    }

    QPointer<QObject> last_;
};

}   // namespace

class TestInputMethodPlugin : public QPlatformInputContextPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QPlatformInputContextFactoryInterface_iid FILE "TestInputMethod.json")
public:
    QPlatformInputContext* create(const QString& key, const QStringList&) override
    {
        // Any other key returns null, which leaves the choice to Qt's other input context plugins.
        return key == QLatin1String("panelo2-test") ? new TestInputContext : nullptr;
    }
};

void SetInputMethodFrontend(InputMethodFrontend frontend)
{
    if (TestInputContext* context = TestInputContext::instance())
        context->frontend = frontend;
}

void ComposeThroughInputMethod(const QString& text)
{
    if (TestInputContext* context = TestInputContext::instance())
        context->compose(text);
    else
        ADD_FAILURE() << "the test input method is not loaded (QT_IM_MODULE)";
}

QString InputMethodComposition()
{
    const TestInputContext* context = TestInputContext::instance();
    return context ? context->composition : QString();
}

#include "TestInputMethod.moc"
