#include "ui/NumberRange.h"

#include "platform/core/MsgBox.h"
#include "platform/gui/Events.h"
#include "platform/gui/ImNumber.h"
#include "platform/gui/InputNote.h"
#include "platform/gui/NumberFormat.h"
#include "platform/gui/TypingLimit.h"

#include <optional>

QString RangeMessageText(double minValue, double maxValue, const QString& format, const QString& dataField)
{
    const QString min = FormatNumberText(minValue, format);
    const QString max = FormatNumberText(maxValue, format);
    const QString field = dataField.trimmed();
    return !field.isEmpty() ? field + QStringLiteral("は[") + min + QStringLiteral("]～[") + max +
                                  QStringLiteral("]の範囲で入力して下さい。")
                            : QStringLiteral("[") + min + QStringLiteral("]～[") + max +
                                  QStringLiteral("]の範囲で値を入力して下さい。");
}

namespace {

// The range message of a box: its bounds in its display format (else its edit format), led by its
// data field.
QString rangeMessageOf(const ImNumber& box)
{
    const QString format = !box.displayFormat().isEmpty() ? box.displayFormat() : box.format();
    return RangeMessageText(box.minValue(), box.maxValue(), format, box.dataField());
}

// What a value past the range gets instead of a box: a beep, and the range message beside the box,
// which keeps the focus and the keys.
void sayBeyondRange(ImNumber& box)
{
    Beep();
    ShowInputNote(&box, rangeMessageOf(box));
}

}   // namespace

void ShowRangeMessage(const ImNumber& box)
{
    MsgBox(rangeMessageOf(box), vbExclamation | vbOKOnly, QStringLiteral("入力範囲エラー"));
}

// Worked out before it is set, so a box never holds an intermediate value; at most two sign
// turns end every input, whatever the bounds.
double NumberInRange(double v, double min, double max)
{
    for (int pass = 0; pass < 3; ++pass) {
        if (min == max)
            return min;
        if (v > max) {
            if (max != 0)
                return max;
            v = -v;
        } else if (v < min) {
            if (min != 0)
                return min;
            v = -v;
        } else {
            break;
        }
    }
    return v;
}

void AnswerRangeAsTyped(ImNumber& box)
{
    // Past the range for good: a positive number above the maximum, which more digits only take
    // further; a number below the minimum is the commit's to answer.
    LimitTyping(
        &box,
        [&box](const QString& text) {
        const std::optional<double> v = ImNumber::numberOf(text);
        return !v || *v <= box.maxValue() || *v <= 0;
        },
        [&box] { sayBeyondRange(box); });
}

void AnswerOutOfRange(ImNumber& box, bool& retry)
{
    sayBeyondRange(box);
    box.setValue(NumberInRange(box.value(), box.minValue(), box.maxValue()));
    retry = false;
}
