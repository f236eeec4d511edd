#pragma once
// Characters typed into a line edit refused, as they come, where they would make its text one the
// edit's owner does not take (a number past its range): a key's character, and those of an input
// method's commit from the first that would (the ones before it go in, as they would have typed
// one by one). The edit keeps what it holds, and the next key goes where it would have gone.
#include <QString>
#include <functional>

class QLineEdit;

// `fits` says whether a text is taken; `refused` runs once for each key or commit cut short (it
// beeps and says why). Keys with Ctrl, Alt or Meta and keys that type nothing pass untouched.
void LimitTyping(QLineEdit* edit, std::function<bool(const QString& text)> fits, std::function<void()> refused);
