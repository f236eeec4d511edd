#pragma once
// A key the window system gives a window that a modal window blocks (a message box or a modal
// dialog in front, typed before the window manager has moved the focus to it) is refused with
// a beep: Qt drops such a key without a sound. Only the X11 platform hands the program such
// keys; a modifier key pressed alone (part of a key to come) makes no sound. Set up once by
// SetupGuiPlatform.
void BeepAtBlockedKeys();
