#pragma once
// Message boxes on screen: the style's buttons (with the Japanese captions of the system's
// boxes), icon and default button; CR, LF and CR LF all break lines; the box is wide enough for
// its whole title in the title bar. A box shown takes no answer for its first half second, and
// none while keys go on coming at it less than half a second apart: a key typed or a click made
// then was meant for the window it came over (its buttons are greyed until then); such a key and a
// close of the box then (its title bar's, Alt+F4) are refused with a beep (a key for a window the
// box blocks beeps too: BlockedKeys.h). The program installs it at start; tests keep their
// scripted answerer instead.
#include <QString>
#include <chrono>
#include <memory>

class QMessageBox;
class QAbstractButton;

void InstallScreenMsgBox();
// The half second, changed (tests give the keys they type more room); returns the previous one.
std::chrono::milliseconds SetMsgBoxAnswerDelay(std::chrono::milliseconds delay);

// The box for a style, not yet shown; the result code of a button of it (2 Cancel when none).
std::unique_ptr<QMessageBox> BuildMsgBox(const QString& text, int style, const QString& title);
int MsgBoxResultOf(const QMessageBox& box, const QAbstractButton* clicked);
QString MsgBoxLines(const QString& text);   // CR LF and CR as LF
