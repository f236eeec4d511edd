/*
 * Runs a form of the run time on top of a top-level FormWindow that load creates lazily and unload
 * detaches and deletes later. The form's event handlers are called through RunGuarded, always by
 * name. FormWindow hands close, Esc and Enter, activation and resize to its Form. FormGate, one
 * filter on the application, consumes input to a form marked disabled and offers keys to forms
 * with key preview first. showModal shows the window application-modal, then runs either a test's
 * modal driver or a nested event loop that ends when the form is unloaded or hidden.
 */
#include "platform/gui/Form.h"

#include "platform/gui/Composition.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Events.h"
#include "platform/gui/Handler.h"
#include "platform/gui/Keys.h"
#include "platform/gui/WorkArea.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWindow>

// One filter on the application sees every input event before its widget: it refuses input to
// the windows of disabled forms and hands keys to forms that preview them.
class FormGate : public QObject {
public:
    // Installed at most once, as a child of the application. A call before the application exists
    // does nothing, which is why Form::load calls it again.
    static void install()
    {
        static FormGate* gate = nullptr;
        if (!gate && qApp) {
            gate = new FormGate(qApp);
            qApp->installEventFilter(gate);
        }
    }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (!obj->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(obj);
        // Only events whose top-level window is a FormWindow still attached to a form are looked
        // at.
        auto* fw = qobject_cast<FormWindow*>(w->window());
        Form* form = fw ? fw->form() : nullptr;
        if (!form)
            return false;
        // Input to a disabled form is consumed here, so its widgets never see it. Paint, show and
        // other non-input events pass through.
        if (!form->isEnabled() && isInput(e->type())) {
            refuse(form, w, e);
            return true;
        }
        if (form->keyPreview() && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease))
            return preview(form, w, static_cast<QKeyEvent*>(e));
        return false;
    }

private:
    explicit FormGate(QObject* parent) : QObject(parent) {}

    static bool isInput(QEvent::Type t)
    {
        switch (t) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        default:
            return false;
        }
    }

    // Input to a form that is not enabled: its way out when it has one and this is it (Esc, or a
    // left click on its cancel button, taken as the button is let go), else a beep at a key (not a
    // modifier alone: part of a key to come) or a click.
    static void refuse(Form* form, QWidget* w, QEvent* e)
    {
        // wayOut_ is the disabled form's single allowed exit.
        if (form->wayOut_) {
            const auto* key = e->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(e) : nullptr;
            if (key && key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
                form->wayOut_();
                return;
            }
            // Both the press and the release over the cancel button are taken. Only the release
            // calls the way out, and the press is kept from beeping.
            if (onCancelButton(form, w, e)) {
                if (e->type() == QEvent::MouseButtonRelease)
                    form->wayOut_();
                return;
            }
        }
        // Releases, moves and a modifier pressed alone stay silent.
        if ((e->type() == QEvent::KeyPress && !IsModifierKey(static_cast<QKeyEvent*>(e)->key())) ||
            e->type() == QEvent::MouseButtonPress)
            Beep();
    }

    // A left button pressed or let go over the form's cancel button.
    static bool onCancelButton(Form* form, QWidget* w, QEvent* e)
    {
        QWidget* control = form->cancel_;
        if ((e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonRelease) || !control ||
            !control->isVisible() || (w != control && !control->isAncestorOf(w)))
            return false;
        const auto* click = static_cast<QMouseEvent*>(e);
        // The global position is mapped into the button, so a release dragged off the button does
        // not count.
        return click->button() == Qt::LeftButton &&
               control->rect().contains(control->mapFromGlobal(click->globalPosition().toPoint()));
    }

    // A key event travels up from its first receiver through the parents; the form sees it once.
    bool preview(Form* form, QWidget* w, QKeyEvent* e)
    {
        // Qt offers a key event that a widget left unaccepted to each of its parents in turn,
        // using the same event object. For example, a key in an edit inside a frame arrives as (e,
        // edit) and then as (e, frame). The frame is an ancestor of the edit, so the second pass
        // is skipped.
        const bool sameEvent = e == lastEvent_ && lastReceiver_ && lastReceiver_ != w && w->isAncestorOf(lastReceiver_);
        lastEvent_ = e;
        lastReceiver_ = w;
        // replaying_ lets the replacement event sent below reach the control without being
        // previewed again.
        if (sameEvent || replaying_)
            return false;
        const int original = VbKeyCode(e);
        int code = original;
        int shift = VbShiftState(e);
        RunGuarded(form->name(),
                   e->type() == QEvent::KeyPress ? QStringLiteral("Form_KeyDown") : QStringLiteral("Form_KeyUp"), [&] {
                       if (e->type() == QEvent::KeyPress)
                           emit form->KeyDown(code, shift);
                       else
                           emit form->KeyUp(code, shift);
                   });
        // If the handlers leave the code unchanged, the original event goes on to the control.
        if (code == original)
            return false;
        // A code of 0 swallows the key. Any other new code is sent to the same receiver as a new
        // event with the new code and shift state. Either way the original event is consumed.
        if (code != 0) {   // the handler replaced the key: the control receives the new one
            QKeyEvent replaced = MakeKeyEvent(e->type(), code, shift);
            replaying_ = true;
            QCoreApplication::sendEvent(w, &replaced);
            replaying_ = false;
        }
        return true;
    }

    // lastEvent_ is only ever compared, never dereferenced. lastReceiver_ clears itself if that
    // widget is deleted.
    QEvent* lastEvent_ = nullptr;
    QPointer<QWidget> lastReceiver_;
    bool replaying_ = false;
};

namespace {
Form::ModalDriver& modalDriver()
{
    static Form::ModalDriver d;
    return d;
}
}   // namespace

// --- FormWindow ------------------------------------------------------------------------------

FormWindow::FormWindow(Form* form) : QWidget(nullptr, Qt::Window), form_(form)
{
    // The window must survive a close, because unload decides whether it goes and deletes it
    // itself.
    setAttribute(Qt::WA_DeleteOnClose, false);
    ShowFocusFrameFromOpening(this);   // Qt alone would draw it only once a Tab moved the focus
}

void FormWindow::closeEvent(QCloseEvent* e)
{
    // The close is refused first, so every path below leaves the window open unless unload hides
    // it.
    e->ignore();   // the form decides; unloading hides and deletes the window
    // A window already detached from its form, or no longer its current window, ignores the close.
    if (!form_ || form_->window_ != this)
        return;
    if (form_->isEnabled()) {
        CommitComposition(this);   // what is being composed is kept, as a click elsewhere keeps it
        form_->unload(vbFormControlMenu);
    } else if (form_->wayOut_) {
        form_->wayOut_();
    } else {
        Beep();
    }
}

void FormWindow::keyPressEvent(QKeyEvent* e)
{
    // Only an unmodified Esc or Enter is handled here. This point is reached only when the focused
    // control did not take the key.
    if (form_ && e->modifiers() == Qt::NoModifier) {
        if (e->key() == Qt::Key_Escape && form_->cancel_) {
            form_->pressAccessKey(form_->cancel_, vbKeyEscape);
            return;
        }
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && form_->default_) {
            form_->pressAccessKey(form_->default_, vbKeyReturn);
            return;
        }
    }
    QWidget::keyPressEvent(e);
}

void FormWindow::changeEvent(QEvent* e)
{
    // The form tracks activation only through its current window.
    if (e->type() == QEvent::ActivationChange && form_ && form_->window_ == this)
        form_->activated(isActiveWindow());
    QWidget::changeEvent(e);
}

void FormWindow::resizeEvent(QResizeEvent* e)
{
    // The base handler runs before Form_Resize sees the new size.
    QWidget::resizeEvent(e);
    if (form_ && form_->window_ == this)
        RunGuarded(form_->name(), QStringLiteral("Form_Resize"), [this] { form_->Form_Resize(); });
}

// --- Form ------------------------------------------------------------------------------------

Form::Form(const QString& name, QObject* parent) : QObject(parent), name_(name) { FormGate::install(); }

Form::~Form()
{
    // The form is detached before the window is deleted, so events raised during deletion find no
    // form.
    if (window_) {
        window_->form_ = nullptr;
        delete window_.data();
    }
}

Form::ModalDriver Form::SetModalDriver(ModalDriver driver)
{
    // The driver is swapped in the same way as SetBeepHandler, returning the previous one.
    ModalDriver previous = std::move(modalDriver());
    modalDriver() = std::move(driver);
    return previous;
}

FormWindow* Form::window()
{
    // Asking for the window loads the form.
    load();
    return window_;
}

void Form::load()
{
    if (window_)
        return;
    // Installing again here covers a form constructed before the application object existed.
    FormGate::install();
    auto* w = new FormWindow(this);
    w->setObjectName(name_);
    // window_ is set before the controls and Form_Load, so they can use it. Form_Load may unload
    // the form again, so loaded is emitted only if the window is still there.
    window_ = w;
    active_ = false;
    createControls(w);
    // This applies a pointer chosen before the form was loaded.
    setMousePointer(mousePointer_);
    RunGuarded(name_, QStringLiteral("Form_Load"), [this] { Form_Load(); });
    if (window_)
        emit loaded();
}

void Form::show()
{
    load();
    if (!window_)
        return;
    window_->show();
    SetForegroundWindow(window_);
    // This runs Form_Activate once at show. The active_ guard in activated keeps a later platform
    // activation from repeating it.
    if (window_ && !active_)   // the platform may activate later; the form is active once shown
        activated(true);
}

void PlaceOverOwner(QWidget* window, QWidget* owner)
{
    // The window is not placed over a hidden owner, a missing owner or itself.
    if (!window || !owner || owner == window || !owner->isVisible())
        return;
    // Calling winId forces native windows, so windowHandle exists for the transient link.
    window->winId();
    owner->winId();
    if (window->windowHandle() && owner->windowHandle())
        window->windowHandle()->setTransientParent(owner->windowHandle());
    // Centres the outer frame on the owner's frame. For example, an owner centre of (500,400) and
    // an outer size of 200×100 give (400,350), which MoveWithinWorkArea then receives.
    const QSize outer = OuterSize(window);
    MoveWithinWorkArea(window, owner->frameGeometry().center() - QPoint(outer.width() / 2, outer.height() / 2));
}

void Form::showModal(QWidget* owner)
{
    load();
    if (!window_)
        return;
    QPointer<FormWindow> w = window_;
    // Placement happens only at the first showing, and only if the window was not moved before.
    if (!w->isVisible() && !w->testAttribute(Qt::WA_Moved))
        PlaceOverOwner(w, owner ? owner->window() : QApplication::activeWindow());
    // Modality is set before show, since Qt applies it when the window is shown.
    w->setWindowModality(Qt::ApplicationModal);
    show();
    if (modalDriver()) {
        // The driver is copied, so a driver that replaces itself keeps running.
        ModalDriver driver = modalDriver();
        driver(*this);
        // A window the driver left loaded and visible is unloaded with vbFormCode.
        if (window_ == w && w && w->isVisible())
            unload(vbFormCode);
    } else if (window_ == w && w && w->isVisible()) {
        // The nested loop returns when the form is unloaded or hidden.
        QEventLoop loop;
        connect(this, &Form::unloaded, &loop, &QEventLoop::quit);
        connect(this, &Form::hidden, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // w is null if the window has already been deleted.
    if (w)
        w->setWindowModality(Qt::NonModal);
}

bool Form::unload(int unloadMode)
{
    if (!window_)
        return true;
    int cancel = 0;
    // A nonzero cancel from either handler stops the unload. If a handler unloaded the form
    // itself, window_ is already null and the result is true.
    RunGuarded(name_, QStringLiteral("Form_QueryUnload"), [&] { Form_QueryUnload(cancel, unloadMode); });
    if (cancel || !window_)
        return !window_;
    RunGuarded(name_, QStringLiteral("Form_Unload"), [&] { Form_Unload(cancel); });
    if (cancel || !window_)
        return !window_;
    // The window is detached before it is hidden, so its close, activation and resize handlers no
    // longer reach the form.
    FormWindow* w = window_;
    window_ = nullptr;
    active_ = false;
    w->form_ = nullptr;
    w->hide();
    w->deleteLater();   // a handler of this window may still be running
    // unloaded comes last, once the form has no window, and it ends a modal loop.
    emit unloaded();
    return true;
}

void Form::hide()
{
    if (!window_)
        return;
    // Hiding also ends a modal loop, but the form stays loaded.
    window_->hide();
    emit hidden();
}

bool Form::isVisible() const { return window_ && window_->isVisible(); }

// Only FormGate reads this flag. The window's widgets themselves stay enabled.
void Form::setEnabled(bool enabled) { enabled_ = enabled; }

QWidget* Form::activeControl() const
{
    if (!window_)
        return nullptr;
    QWidget* focus = window_->focusWidget();
    if (!focus || focus == window_)
        return nullptr;
    QWidget* control = focus;
    for (QWidget* p = focus; p && p != window_; p = p->parentWidget())
        if (IsMarkedControl(p))
            control = p;   // the outermost stand-in holding the focus
    return control;
}

QList<QWidget*> Form::controls() const
{
    QList<QWidget*> out;
    if (!window_)
        return out;
    // Child windows, such as dialogs parented to the form, are skipped together with everything
    // under them.
    std::function<void(QWidget*)> walk = [&](QWidget* parent) {
        for (QObject* o : parent->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w->isWindow())
                continue;
            // A widget is listed if it has a type name. The walk still goes into it unless it is a
            // leaf.
            if (!TypeName(w).isEmpty())
                out << w;
            // Stand-ins and composite widgets hold parts that are no controls of the form.
            const bool leaf = IsMarkedControl(w) || qobject_cast<QAbstractItemView*>(w) ||
                              qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w) ||
                              qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w);
            if (!leaf)
                walk(w);
        }
    };
    walk(window_);
    return out;
}

void Form::setMousePointer(int pointer)
{
    mousePointer_ = pointer;
    if (!window_)
        return;
    // Only vbHourglass has a cursor of its own. Any other value clears the window's cursor.
    if (pointer == vbHourglass)
        window_->setCursor(Qt::WaitCursor);
    else
        window_->unsetCursor();
}

// Setting or reading the caption loads the form.
void Form::setCaption(const QString& caption) { window()->setWindowTitle(caption); }
QString Form::caption() { return window()->windowTitle(); }

void Form::activated(bool active)
{
    // A repeated report of the same state runs no handler.
    if (active == active_)
        return;
    active_ = active;
    if (active)
        RunGuarded(name_, QStringLiteral("Form_Activate"), [this] { Form_Activate(); });
    else
        RunGuarded(name_, QStringLiteral("Form_Deactivate"), [this] { Form_Deactivate(); });
}

// With no cancel button set, pressAccessKey does nothing.
void Form::pressCancel() { pressAccessKey(cancel_, vbKeyEscape); }

void Form::pressAccessKey(QWidget* target, int keyCode)
{
    // dynamic_cast is used because AccessKeyTarget is no QObject. A plain button is clicked only
    // when enabled, and any other target, or null, is ignored.
    if (auto* t = dynamic_cast<AccessKeyTarget*>(target)) {
        t->accessKeyPress(keyCode);
    } else if (auto* b = qobject_cast<QAbstractButton*>(target)) {
        if (b->isEnabled())
            b->click();
    }
}
