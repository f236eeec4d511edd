#pragma once
// A number box's range answered: the range message in its box (the control wrapper, the form
// controller) or beside the box as the input grids answer it (the main window's kerf box and the
// settings dialog: no box comes between the keys of a row and the values they type), the value
// brought back into the range, and the message's text.
#include <QString>

class ImNumber;

// The range message's text for any bounds, formatted with `format` (an empty one: plain
// digits): "[min]～[max]の範囲で値を入力して下さい。", led by the data field when there is one
// ("<field>は[min]～[max]の範囲で入力して下さい。").
QString RangeMessageText(double min, double max, const QString& format, const QString& field = QString());
// The message box titled "入力範囲エラー" with that text, the box's bounds in its display format
// (else its edit format) and its data field.
void ShowRangeMessage(const ImNumber& box);

// The value brought into [min, max]: a bound of 0 turns the sign first (-999..0 takes 5 as -5,
// 0..999 takes -5 as 5), else the bound passed takes the value's place; min = max gives that bound.
double NumberInRange(double value, double min, double max);

// A box whose range is answered as the input grids answer theirs: a digit typed or composed that
// would take its value past the maximum (a positive value) is refused with a beep and the range message beside the
// box, which keeps the focus (the digits of a composition before it go in); a value out of the
// range at the commit (pasted, or below the minimum) is for AnswerOutOfRange.
void AnswerRangeAsTyped(ImNumber& box);
// Such a box's answer to a value out of its range at the commit (its InvalidRange): a beep and
// the range message beside the box, and the value brought into the range (99999 in 0..9999
// gives 9999, -7 gives 7); the focus goes on where the key that left the box sends it.
void AnswerOutOfRange(ImNumber& box, bool& retry);
