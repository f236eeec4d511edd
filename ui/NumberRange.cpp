#include "ui/NumberRange.h"

#include "platform/core/MsgBox.h"
#include "platform/gui/ImNumber.h"
#include "platform/gui/NumberFormat.h"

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

void ShowRangeMessage(const ImNumber& box)
{
    const QString format = !box.displayFormat().isEmpty() ? box.displayFormat() : box.format();
    MsgBox(RangeMessageText(box.minValue(), box.maxValue(), format, box.dataField()), vbExclamation | vbOKOnly,
           QStringLiteral("入力範囲エラー"));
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

void AnswerOutOfRange(ImNumber& box, bool& retry)
{
    ShowRangeMessage(box);
    box.setValue(NumberInRange(box.value(), box.minValue(), box.maxValue()));
    retry = true;
}
