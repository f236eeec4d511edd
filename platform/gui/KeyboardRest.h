#pragma once
// When the user last used the keyboard in any of the program's windows (a key pressed or let go,
// also one a box in front refused): a box the program shows unasked waits until the keyboard has
// rested, so that the keys of a row being typed reach the row and not the box. Keys are watched
// from the first call of either function on (SetupGuiPlatform makes the first).
#include <chrono>

void WatchKeyboard();
// Whether no key was used for `rest`.
bool KeyboardRestedFor(std::chrono::milliseconds rest);
