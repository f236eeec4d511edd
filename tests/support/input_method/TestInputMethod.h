#pragma once
// The input method of the widget tests: a platform input context that behaves as the Qt frontends
// of the desktops' input methods do, so that what a window does with a composition is tried as a
// user's input method answers it. It composes only what a test gives it, and is loaded for every
// widget test executable (TestMain), doing nothing unless a test composes through it.
//
// - fcitx5: commit() does nothing; reset() commits the composition to the focus object; a change of
//   the focus object commits it to the object that had the focus.
// - ibus: commit() commits the composition to the focus object; reset() drops it; a change of the
//   focus object has the engine (Mozc, say) commit it a moment later, to the focus object of then.
#include <QString>

enum class InputMethodFrontend { Fcitx5, IBus };

// The frontend the input method behaves as from now on (fcitx5 at the start of each executable).
void SetInputMethodFrontend(InputMethodFrontend frontend);
// Composes the text where the focus is, growing character by character, as keys typed through the
// method show it (underlined, not yet committed).
void ComposeThroughInputMethod(const QString& text);
// What the method holds composed and not committed.
QString InputMethodComposition();
