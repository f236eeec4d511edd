/*
 * Asks the X server directly whether a widget's native window still exists, and shows the widget
 * again on a fresh native window when it is gone or hidden.
 */
#include "platform/gui/NativeWindow.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <xcb/xcb.h>

bool NativeWindowLost(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    // A window with no native handle, or any platform other than xcb, is reported as not lost.
    if (!handle || !handle->handle() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return false;
    xcb_generic_error_t* error = nullptr;
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, xcb_window_t(handle->winId())), &error);
    // Only a failed query with a BadWindow error counts as lost; any other failure does not.
    const bool lost = !attributes && error && error->error_code == XCB_WINDOW;
    // xcb allocates both the reply and the error with malloc, and free of a null pointer does
    // nothing.
    std::free(attributes);
    std::free(error);
    return lost;
}

bool ShowAgain(QWidget* window)
{
    const bool lost = NativeWindowLost(window);
    if (lost || !window->isVisible()) {
        // Hidden first: a window Qt still counts as shown is not shown again.
        window->hide();
        if (lost)
            window->windowHandle()->destroy();   // showing makes a native window anew
        window->show();
    }
    // Checked again after showing, so true means the new native window exists.
    return window->isVisible() && !NativeWindowLost(window);
}
