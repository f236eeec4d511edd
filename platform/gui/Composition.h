#pragma once
// The text an input method is composing in a control and has not committed yet (its preedit),
// and its commit on request: a window closed by the window system (its close box, Alt+F4)
// keeps what was being composed in it, as a click elsewhere keeps it. Compositions are watched
// from the first call of either function on (SetupGuiPlatform makes the first).
class QWidget;

void WatchCompositions();
// Commits a composition pending in the window, once: by the input method itself (asked to commit,
// then to reset, as its frontends commit at one or the other), and where it leaves the composition
// uncommitted (or there is no input method to ask), the composed text given to the window's focus
// as the input method gives a commit.
void CommitComposition(QWidget* window);
