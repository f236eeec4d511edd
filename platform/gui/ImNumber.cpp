#include "platform/gui/ImNumber.h"

#include "platform/core/NumberChars.h"
#include "platform/gui/Events.h"
#include "platform/gui/NumberFormat.h"

#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QValidator>

namespace {

// A number as it is typed: a sign, digits with commas, a point and decimals, read in the
// half-width form the value is read in (NumberChars.h), so an input method's full-width digits
// and signs are taken as the same characters.
class NumberTextValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& text, int&) const override
    {
        static const QRegularExpression number(
            QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9,]*(\\.[0-9]*)?")));
        return number.match(HalfWidthNumberText(text)).hasMatch() ? Acceptable : Invalid;
    }
};

}   // namespace

ImNumber::ImNumber(QWidget* parent) : ImEdit(QStringLiteral("imNumber"), parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new NumberTextValidator(this));
    showValue();
}

void ImNumber::setValue(double v)
{
    if (v == value_) {
        showValue();
        return;
    }
    value_ = v;
    showValue();
    emit Change();
}

void ImNumber::setDisplayFormat(const QString& f)
{
    displayFormat_ = f;
    showValue();
}

void ImNumber::setFormat(const QString& f)
{
    format_ = f;
    showValue();
}

void ImNumber::ClearControl()
{
    if (!isReadOnly())
        setValue(0);
}

void ImNumber::showValue()
{
    const QString text =
        hasFocus() ? (format_.isEmpty() ? QString::number(value_, 'g', 15) : FormatNumberText(value_, format_))
                   : FormatNumberText(value_, displayFormat_);
    if (text != QLineEdit::text())
        QLineEdit::setText(text);
}

void ImNumber::focusInEvent(QFocusEvent* e)
{
    showValue();
    ImEdit::focusInEvent(e);
}

std::optional<double> ImNumber::numberOf(const QString& text)
{
    const QString typed = HalfWidthNumberText(text).remove(QLatin1Char(',')).trimmed();
    if (typed.isEmpty() || typed == QLatin1String("-") || typed == QLatin1String("+"))
        return 0;
    bool ok = false;
    const double v = typed.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

bool ImNumber::commit()
{
    // A commit answers its value once: the focus leaving while its handler runs (a message box
    // taking the activation) commits nothing more.
    if (committing_)
        return true;
    const QScopedValueRollback<bool> once(committing_, true);
    const std::optional<double> typed = numberOf(QLineEdit::text());
    if (!typed) {
        Beep();
        showValue();
        return true;
    }
    const double v = *typed;
    if (v >= min_ && v <= max_) {
        setValue(v);
        return true;
    }
    const double previous = value_;
    value_ = v;   // the handler sees the typed value and may bring it into range
    bool retry = false;
    emit InvalidRange(retry);
    if (!(value_ >= min_ && value_ <= max_)) {
        value_ = previous;
        Beep();   // the typed value is refused, not silently replaced
        if (retry)
            selectAll();   // the typed text stays for another try
        else
            showValue();
        return !retry;
    }
    showValue();
    if (retry)
        selectAll();   // the handler's value, shown for another look before the box is left
    return !retry;
}
