#pragma once
// A top-level window that the screen no longer shows, shown again. Qt does not notice when
// another program destroys a window's native window (X11's XDestroyWindow, as `xdotool
// windowclose` does; a window manager's close asks the program instead): the widget still counts
// as shown, its events run, and nothing is on the screen.

class QWidget;

// Whether the window system has lost the window's native window (destroyed from outside). False
// for a window not yet created, and where the platform cannot tell (only X11 can).
bool NativeWindowLost(const QWidget* window);

// Shows the top-level window again when it is hidden or its native window was lost, then on a
// native window made anew (its controls as they were): true when it shows now.
bool ShowAgain(QWidget* window);
