#pragma once
// A note shown beside a control, for input that goes on being typed: what a message box would
// say, without taking the focus or a key (a value past its range refused in a cell being typed).
// It lies over the control's window, above the control (below it where the window ends there),
// where what is typed next is not (the rest of a row, the rows below it), kept within the window,
// and goes after a few seconds or when hidden; a window has one note, which the next one replaces.
#include <QString>
#include <chrono>

class QLabel;
class QWidget;

void ShowInputNote(QWidget* beside, const QString& text);
// The window's note hidden, when it is shown (the typing has moved on from where it was said).
void HideInputNote(const QWidget* window);
// The note of a window, shown or not (nullptr before the first).
QLabel* InputNoteOf(const QWidget* window);
// How long a note stays; returns the previous time (tests keep it up while they look).
std::chrono::milliseconds SetInputNoteTime(std::chrono::milliseconds shown);
