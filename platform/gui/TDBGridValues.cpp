/*
 * Turns the grid's Variant cell values into display text, numbers, truth values and the value to
 * be written to the database, and maps a column's alignment code to a Qt alignment. variantTrue
 * builds on variantNumber, so a string that parses as a number counts by that number before the
 * "True" test.
 */
#include "platform/gui/TDBGridValues.h"

#include "platform/core/DateSerial.h"
#include "platform/gui/TDBGrid.h"

namespace tdbgrid {

QString variantText(const Variant& v)
{
    switch (v.type()) {
    case VarType::Empty:
    case VarType::Null:
        return QString();
    case VarType::Integer:
    case VarType::Long:
    case VarType::Boolean:
        return QString::number(v.intValue());
    case VarType::Double:
        // Fifteen significant digits in 'g' form: 0.1 gives "0.1", and 1e20 switches to exponent
        // form "1e+20".
        return QString::number(v.doubleValue(), 'g', 15);
    case VarType::Date:
        return SerialText(v.doubleValue());   // "yyyy/mm/dd", with the time of day when it has one
    case VarType::String:
        return v.stringValue();
    }
    // Any type not listed above shows as empty text.
    return QString();
}

bool variantNumber(const Variant& v, double* out)
{
    if (v.isNumber()) {
        *out = v.doubleValue();
        return true;
    }
    if (v.isString()) {
        bool ok = false;
        *out = v.stringValue().trimmed().toDouble(&ok);
        return ok;
    }
    return false;
}

bool variantTrue(const Variant& v)
{
    double d = 0;
    if (variantNumber(v, &d))
        return d != 0;
    // A string like "1" has already counted as the number 1; of the other strings, only "True" in
    // any letter case is true.
    return v.isString() && v.stringValue().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

Variant storable(const Variant& v)
{
    // A string of spaces is not empty and is kept as it is.
    if (v.isEmpty() || (v.isString() && v.stringValue().isEmpty()))
        return Variant::null();
    return v;
}

Qt::Alignment qtAlignment(int a, bool number)
{
    switch (a) {
    case dbgLeft:
        return Qt::AlignLeft;
    case dbgRight:
        return Qt::AlignRight;
    case dbgCenter:
        return Qt::AlignHCenter;
    default:
        // dbgGeneral and any unknown code fall here.
        return number ? Qt::AlignRight : Qt::AlignLeft;
    }
}

}   // namespace tdbgrid
