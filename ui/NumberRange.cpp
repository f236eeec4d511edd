#include "ui/NumberRange.h"

#include "platform/core/MsgBox.h"
#include "platform/gui/ImNumber.h"
#include "platform/gui/NumberFormat.h"

void ShowRangeMessage(const ImNumber& box)
{
    ShowRangeMessage(box.minValue(), box.maxValue(),
                     !box.displayFormat().isEmpty() ? box.displayFormat() : box.format(), box.dataField());
}

void ShowRangeMessage(double minValue, double maxValue, const QString& format, const QString& dataField)
{
    const QString min = FormatNumberText(minValue, format);
    const QString max = FormatNumberText(maxValue, format);
    const QString field = dataField.trimmed();
    const QString text = !field.isEmpty() ? field + QStringLiteral("は[") + min + QStringLiteral("]～[") + max +
                                                QStringLiteral("]の範囲で入力して下さい。")
                                          : QStringLiteral("[") + min + QStringLiteral("]～[") + max +
                                                QStringLiteral("]の範囲で値を入力して下さい。");
    MsgBox(text, vbExclamation | vbOKOnly, QStringLiteral("入力範囲エラー"));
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
