/*
 * On the X11 (xcb) platform, gives windows the default colormap of their screen. A filter on the
 * application watches for each QWindow's native surface to be created, and then sets that window's
 * colormap when the window uses the screen's root visual. UseScreenColormap must run after the
 * QGuiApplication exists; before that, on other platforms, or without an X connection, it does
 * nothing.
 */
#include "platform/gui/ScreenColormap.h"

#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

// Sets the default colormap of the window's screen when the window uses that screen's visual.
void setDefaultColormap(xcb_connection_t* c, xcb_window_t window)
{
    // xcb allocates the reply and std::free releases it below; a null reply, on error, leaves the
    // window alone.
    xcb_get_window_attributes_reply_t* a =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    if (!a)
        return;
    // The first screen whose root visual is the window's visual is used. A window with any other
    // visual keeps its colormap.
    for (xcb_screen_iterator_t s = xcb_setup_roots_iterator(xcb_get_setup(c)); s.rem; xcb_screen_next(&s)) {
        if (s.data->root_visual == a->visual && s.data->default_colormap != a->colormap) {
            const uint32_t colormap = s.data->default_colormap;
            xcb_change_window_attributes(c, window, XCB_CW_COLORMAP, &colormap);
            break;
        }
    }
    std::free(a);
}

// Every window, once its native window exists and before it is shown.
class ColormapFilter : public QObject {
public:
    ColormapFilter(QObject* parent, xcb_connection_t* c) : QObject(parent), connection_(c) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::PlatformSurface &&
            static_cast<QPlatformSurfaceEvent*>(e)->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated)
            if (auto* w = qobject_cast<QWindow*>(watched))
                setDefaultColormap(connection_, xcb_window_t(w->winId()));
        // Returning false lets the event go on to Qt unchanged.
        return false;
    }

private:
    xcb_connection_t* connection_;
};

}   // namespace

void UseScreenColormap()
{
    static bool installed = false;
    // The flag is set only once the checks pass, so a call made before the application exists can
    // install the filter on a later call.
    if (installed || !qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    installed = true;
    // The filter's parent is the application, so it is deleted along with it.
    qGuiApp->installEventFilter(new ColormapFilter(qGuiApp, x11->connection()));
}
