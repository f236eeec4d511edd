#pragma once
// The answer to a number box's out-of-range report, shared by the control wrapper, the form
// controller, the main window's kerf box and the settings dialog: the range message and the
// value brought back into the range; and the message's text, which the input grids show
// beside a cell instead of in a box.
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

// A box's answer to a typed value out of its range (its InvalidRange): the range message, then
// the value brought into the range (99999 in 0..9999 gives 9999, -7 gives 7), shown selected
// before the box can be left.
void AnswerOutOfRange(ImNumber& box, bool& retry);
