/*
 * Makes the program beep when the X server delivers a key press to a window that a modal window
 * blocks, since Qt drops such a key silently. A native event filter, installed once by
 * BeepAtBlockedKeys, looks at each raw xcb event, skips key presses of modifier keys, finds the Qt
 * window whose native id the event names and asks blockedByModal whether Qt's modality rules block
 * it. The filter always returns false, so Qt goes on to handle every event as it would without it.
 */
#include "platform/gui/BlockedKeys.h"

#include "platform/gui/Events.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <set>
#include <xcb/xcb.h>

namespace {

// Whether a modal window keeps input from the window (Qt's rule: an application-modal window
// blocks every window but itself and its own, a window-modal one its owners).
bool blockedByModal(const QWindow* w)
{
    const QWindow* modal = QGuiApplication::modalWindow();
    if (!modal || !w)
        return false;
    // The modal window itself and any window transient for it, directly or through a chain, still
    // gets input.
    for (const QWindow* p = w; p; p = p->transientParent())
        if (p == modal)
            return false;
    // An application-modal window blocks every other window.
    if (modal->modality() != Qt::WindowModal)
        return true;
    // A window-modal window blocks only the windows up its own transient-parent chain.
    for (const QWindow* p = modal->transientParent(); p; p = p->transientParent())
        if (p == w)
            return true;
    return false;
}

// The keycodes the X server binds to modifiers (Shift, Ctrl, Alt, Caps Lock ...).
std::set<xcb_keycode_t> modifierKeycodes()
{
    std::set<xcb_keycode_t> codes;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return codes;
    xcb_connection_t* c = x11->connection();
    // The reply is allocated by xcb and must be released with free once the keycodes are read.
    xcb_get_modifier_mapping_reply_t* r = xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr);
    if (!r)
        return codes;
    const xcb_keycode_t* k = xcb_get_modifier_mapping_keycodes(r);
    // A zero entry names no key and is skipped.
    for (int i = 0; i < xcb_get_modifier_mapping_keycodes_length(r); ++i)
        if (k[i])
            codes.insert(k[i]);
    std::free(r);
    return codes;
}

class BlockedKeyFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        // The high bit of response_type marks a sent event, so it is masked off before the type is
        // compared.
        if (type != "xcb_generic_event_t" ||
            (static_cast<xcb_generic_event_t*>(message)->response_type & 0x7f) != XCB_KEY_PRESS)
            return false;
        const auto* key = static_cast<const xcb_key_press_event_t*>(message);
        if (modifiers_.count(key->detail))
            return false;
        for (const QWindow* w : QGuiApplication::allWindows())
            if (w->handle() && xcb_window_t(w->winId()) == key->event) {
                if (blockedByModal(w))
                    Beep();
                break;
            }
        return false;   // Qt drops it as before
    }

private:
    // Read once when the filter is built.
    const std::set<xcb_keycode_t> modifiers_ = modifierKeycodes();
};

}   // namespace

void BeepAtBlockedKeys()
{
    // The filter is never deleted. A call made before the application object exists does nothing,
    // so a later call still installs it.
    static BlockedKeyFilter* filter = nullptr;
    if (filter || !qGuiApp)
        return;
    filter = new BlockedKeyFilter;
    qGuiApp->installNativeEventFilter(filter);
}
