#pragma once
// The answer to a number box's out-of-range report, shared by the control wrapper, the form
// controller and the main window's kerf box: the range message and the value brought back into
// the range.
#include <QString>

class ImNumber;

// The message box titled "入力範囲エラー" with the box's bounds in its display format (else its
// edit format): "[min]～[max]の範囲で値を入力して下さい。", led by the box's data field when it
// has one ("<field>は[min]～[max]の範囲で入力して下さい。").
void ShowRangeMessage(const ImNumber& box);
// The same message for any bounds, formatted with `format` (an empty one: plain digits).
void ShowRangeMessage(double min, double max, const QString& format, const QString& field = QString());

// The value brought into [min, max]: a bound of 0 turns the sign first (-999..0 takes 5 as -5,
// 0..999 takes -5 as 5), else the bound passed takes the value's place; min = max gives that bound.
double NumberInRange(double value, double min, double max);
