/*
 * Implements cBase's forgiving conversions and the number and date readers they share. CvtStr
 * turns a Variant into trimmed text, and ReadNumberText and ReadDateText decide whether a text is
 * a number or a date. The numeric and date Cvt methods build on these and return 0 instead of
 * failing. CvtSQL and CvtSQLEx pick one of these conversions by an SqlType code to make an SQL
 * literal text or a typed value, with NULL for blank input. DoubleText and FormatNumber write
 * digits in the C locale whatever the process locale is.
 */
#include "foundation/cBase.h"

#include "platform/core/Clock.h"
#include "platform/core/NumberChars.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// Only the half-width blank and the ideographic blank count; tabs and other white space are kept.
bool isBlankChar(QChar c) { return c == QLatin1Char(' ') || c == QChar(0x3000); }

// Rounds to the nearest whole number, a half to the even neighbour.
double roundHalfEven(double v)
{
    // The current rounding mode is saved and restored, so callers keep theirs. Under
    // round-to-nearest, nearbyint gives 2.5 → 2, 3.5 → 4 and -2.5 → -2.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(v);
    std::fesetround(mode);
    return r;
}

// Only number variants, and strings that ReadNumberText accepts, give a number; for any other type
// the Cvt methods return 0.
bool variantNumber(const Variant& value, double* out)
{
    if (value.isNumber()) {
        *out = value.doubleValue();
        return true;
    }
    if (value.isString())
        return ReadNumberText(value.stringValue(), out);
    return false;
}

// A number as printf writes it in the C locale, whatever locale the user's environment gives the
// process (QCoreApplication sets it, and printf would then write a German or French decimal comma).
std::string cLocaleText(double value, std::chars_format format, int precision)
{
    // 40 characters hold any double at precision 15 in general form or precision 14 in scientific
    // form.
    char buf[40];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value, format, precision);
    return std::string(buf, r.ptr);
}

// Years 0..29 become 2000..2029, and 30..99 become 1930..1999.
int twoDigitYear(int y) { return y < 30 ? 2000 + y : 1900 + y; }

// QDate rejects days that do not exist, such as month 2 day 30; *out then keeps its old value.
bool makeDate(int y, int m, int d, bool shortYear, QDate* out)
{
    if (shortYear)
        y = twoDigitYear(y);
    const QDate date(y, m, d);
    if (!date.isValid())
        return false;
    *out = date;
    return true;
}

// Lays the characters of a text into a pattern of "@" placeholders, filling from the right
// (surplus characters stand in front, missing ones become blanks), as the run time's Format does.
QString layIntoPattern(const QString& text, const QString& pattern)
{
    // Example: "1231" in "@@/@@" gives "12/31", "123" gives " 1/23", and "12345" gives "123/45".
    QString out = pattern;
    qsizetype t = text.size() - 1;
    for (qsizetype i = out.size() - 1; i >= 0; --i) {
        if (out[i] != QLatin1Char('@'))
            continue;
        out[i] = t >= 0 ? text[t--] : QLatin1Char(' ');
    }
    return t >= 0 ? text.left(t + 1) + out : out;
}

// A numeric variant does not count as a date here; only a Date variant or a text that ReadDateText
// accepts does.
bool textIsDate(const Variant& value)
{
    double serial;
    return value.type() == VarType::Date || (value.isString() && ReadDateText(value.stringValue(), &serial));
}

// For a string only the trimmed text "0" counts, so "00" and "0.0" are not zero here, while a
// numeric 0.0 is.
bool equalsZero(const Variant& value)
{
    if (value.isString())
        return TrimBlanks(value.stringValue()) == QLatin1String("0");
    return value.isNumber() && value.doubleValue() == 0.0;
}

}   // namespace

QString TrimBlanks(const QString& text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && isBlankChar(text[b]))
        ++b;
    while (e > b && isBlankChar(text[e - 1]))
        --e;
    return text.mid(b, e - b);
}

bool ReadNumberText(const QString& text, double* value)
{
    // Accepts an optional sign; then either digits with commas anywhere after the first digit and
    // an optional fraction, or a fraction alone; then an optional exponent after e, E, d or D.
    // Comma positions are not checked, so "1,2,3" reads as 123.
    static const QRegularExpression re(
        QStringLiteral("^([+-]?)(?:(\\d[\\d,]*)(?:\\.(\\d*))?|\\.(\\d+))(?:[eEdD]([+-]?\\d+))?$"));
    const QString s = TrimBlanks(HalfWidthNumberText(text));
    const auto m = re.match(s);
    if (!m.hasMatch())
        return false;
    QString plain = m.captured(1) + QString(m.captured(2)).remove(QLatin1Char(','));
    if (plain.isEmpty() || plain == QLatin1String("-") || plain == QLatin1String("+"))
        plain += QLatin1Char('0');
    plain += QLatin1Char('.') + m.captured(3) + m.captured(4);
    if (m.capturedLength(5))
        plain += QLatin1Char('e') + m.captured(5);
    bool ok = false;
    const double v = plain.toDouble(&ok);
    // An overflowing text such as "1e999" fails here instead of giving infinity.
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

bool ReadDateText(const QString& text, double* serial)
{
    // The year has one to four digits and is separated by a slash, hyphen or point; the month-day
    // form takes only a slash or hyphen.
    static const QRegularExpression ymd(QStringLiteral("^(\\d{1,4})[/\\-.](\\d{1,2})[/\\-.](\\d{1,2})$"));
    static const QRegularExpression md(QStringLiteral("^(\\d{1,2})[/\\-](\\d{1,2})$"));
    static const QRegularExpression kanji(QStringLiteral("^(?:(\\d{1,4})年)?(\\d{1,2})月(\\d{1,2})日$"));
    static const QRegularExpression hms(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?$"));
    QString s = TrimBlanks(HalfWidthNumberText(text));
    if (s.isEmpty())
        return false;
    QString datePart = s, timePart;
    // The first blank splits the date from the time. After the trim it can never be at index 0. A
    // text with no blank that matches hms is a time alone.
    if (const qsizetype sp = s.indexOf(QLatin1Char(' ')); sp > 0) {
        datePart = s.left(sp);
        timePart = TrimBlanks(s.mid(sp + 1));
    } else if (hms.match(s).hasMatch()) {
        datePart.clear();
        timePart = s;
    }
    // The date used when the text holds only a time.
    QDate date(1899, 12, 30);
    if (!datePart.isEmpty()) {
        QRegularExpressionMatch m;
        if ((m = ymd.match(datePart)).hasMatch()) {
            // The year is widened only when it was written with one or two digits: "05/3/1" is
            // year 2005, while "0005/3/1" stays year 5.
            if (!makeDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.capturedLength(1) <= 2,
                          &date))
                return false;
        } else if ((m = md.match(datePart)).hasMatch()) {
            // A month and day alone take the current year from CurrentDateTime.
            if (!makeDate(CurrentDateTime().date().year(), m.captured(1).toInt(), m.captured(2).toInt(), false, &date))
                return false;
        } else if ((m = kanji.match(datePart)).hasMatch()) {
            // Without 年 the current year is used; a year written with one or two digits is widened
            // as in the numeric form.
            const int y = m.capturedLength(1) ? m.captured(1).toInt() : CurrentDateTime().date().year();
            if (!makeDate(y, m.captured(2).toInt(), m.captured(3).toInt(),
                          m.capturedLength(1) && m.capturedLength(1) <= 2, &date))
                return false;
        } else {
            return false;
        }
    }
    QTime time(0, 0);
    if (!timePart.isEmpty()) {
        const auto m = hms.match(timePart);
        if (!m.hasMatch())
            return false;
        // Missing seconds read as 0. QTime rejects hour 24 or minute 60, and the whole text then
        // fails.
        time = QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (!time.isValid())
            return false;
    }
    *serial = DateTimeSerial(QDateTime(date, time));
    return true;
}

// ---------------------------------------------------------------------------------------------

bool cBase::IsData(const Variant& value) const { return !value.isEmpty() && !value.isNull(); }

QString cBase::CvtStr(const Variant& value) const
{
    switch (value.type()) {
    case VarType::Empty:
    case VarType::Null:
        return QString();
    case VarType::Integer:
    case VarType::Long:
        return QString::number(value.intValue());
    case VarType::Double:
        return DoubleText(value.doubleValue());
    case VarType::Boolean:
        return value.boolValue() ? QStringLiteral("True") : QStringLiteral("False");
    case VarType::Date: {
        const QDateTime dt = SerialDateTime(value.doubleValue());
        // A whole serial writes only the date, and a serial between -1 and 1 that has a time
        // writes only the time; anything else writes both. noTime is tested first, so serial 0
        // gives a date text.
        const bool noDate = std::trunc(value.doubleValue()) == 0.0;
        const bool noTime = dt.time() == QTime(0, 0);
        if (noTime)
            return dt.date().toString(QStringLiteral("yyyy/MM/dd"));
        if (noDate)
            return dt.time().toString(QStringLiteral("H:mm:ss"));
        return dt.toString(QStringLiteral("yyyy/MM/dd H:mm:ss"));
    }
    case VarType::String:
        // Strings come back trimmed, so every conversion built on CvtStr sees no outer blanks.
        return TrimBlanks(value.stringValue());
    }
    return QString();
}

// Rounds half to even, and gives 0 rather than a clamped value outside the int16 range: "2.5" → 2,
// "3.5" → 4, "40000" → 0. Empty, Null and texts that are not numbers also give 0.
int16_t cBase::CvtInt(const Variant& value) const
{
    double v;
    if (!IsData(value) || !variantNumber(value, &v))
        return 0;
    const double r = roundHalfEven(v);
    return r >= -32768.0 && r <= 32767.0 ? int16_t(r) : int16_t(0);
}

// Works as CvtInt does, over the int32 range.
int32_t cBase::CvtLng(const Variant& value) const
{
    double v;
    if (!IsData(value) || !variantNumber(value, &v))
        return 0;
    const double r = roundHalfEven(v);
    return r >= -2147483648.0 && r <= 2147483647.0 ? int32_t(r) : 0;
}

double cBase::CvtDbl(const Variant& value) const
{
    double v;
    if (!IsData(value) || !variantNumber(value, &v))
        return 0.0;
    return v;
}

double cBase::CvtDate(const Variant& value) const
{
    QString s = CvtStr(value);
    double number, serial;
    // Number texts such as "20050301" are kept as they are for the length cases below. Other texts
    // that ReadDateText accepts are rewritten as yyyy/MM/dd and so reach case 10.
    if (!s.isEmpty() && !ReadNumberText(s, &number) && ReadDateText(s, &serial))
        s = SerialDate(serial).toString(QStringLiteral("yyyy/MM/dd"));
    auto readYmd = [](const QString& text, bool shortYear) -> double {
        static const QRegularExpression re(QStringLiteral("^(\\d{1,4})/(\\d{1,2})/(\\d{1,2})$"));
        const auto m = re.match(text);
        QDate d;
        if (!m.hasMatch() ||
            !makeDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), shortYear, &d))
            return 0.0;
        return DateSerial(d);
    };
    auto readMd = [](const QString& text) -> double {
        static const QRegularExpression re(QStringLiteral("^(\\d{1,2})/(\\d{1,2})$"));
        const auto m = re.match(text);
        QDate d;
        if (!m.hasMatch() ||
            !makeDate(CurrentDateTime().date().year(), m.captured(1).toInt(), m.captured(2).toInt(), false, &d))
            return 0.0;
        return DateSerial(d);
    };
    // The layout is chosen by length. Four digits "1231" give month 12, day 31 of the current
    // year. Six digits "050301" become 05/03/01, year 2005. Eight digits "20050301" become
    // 2005/03/01. Any other length, or a layout that makes no valid date, returns 0.
    switch (s.size()) {
    case 4:
        return readMd(layIntoPattern(s, QStringLiteral("@@/@@")));
    case 5:
        return s[2] == QLatin1Char('/') ? readMd(s) : 0.0;
    case 6:
        return readYmd(layIntoPattern(s, QStringLiteral("@@/@@/@@")), true);
    case 8:
        if (s[2] == QLatin1Char('/'))
            return readYmd(s, true);
        return readYmd(s.left(4) + QLatin1Char('/') + s.mid(4, 2) + QLatin1Char('/') + s.mid(6, 2), false);
    case 10:
        if (s[4] == QLatin1Char('/'))
            return readYmd(s, false);
        return readYmd(layIntoPattern(s, QStringLiteral("@@@@/@@/@@")), false);
    default:
        return 0.0;
    }
}

double cBase::CvtTime(const Variant& value) const
{
    QString s = CvtStr(value);
    double number, serial;
    if (s.isEmpty())
        return 0.0;
    // A date-and-time text is cut to its time of day first, so "2005/03/01 10:30" and "10:30" both
    // give the serial of 10:30 on the date ReadDateText uses for a time alone. A text ReadDateText
    // rejects gives 0.
    if (!ReadNumberText(s, &number) && ReadDateText(s, &serial))
        s = SerialDateTime(serial).time().toString(QStringLiteral("HH:mm:ss"));
    return ReadDateText(s, &serial) ? serial : 0.0;
}

// Text that is blank after CvtStr gives NULL for every code. For text, NUL characters are removed
// and single quotes doubled: it's becomes 'it''s'. The integer codes give 0 for texts that are not
// numbers and for values out of range. The date codes give NULL unless the value is a date, and
// then differ only in the literal's frame. An unknown code gives empty text.
QString cBase::CvtSQL(const Variant& value, int code) const
{
    QString s = CvtStr(value);
    if (s.isEmpty())
        return QStringLiteral("NULL");
    // Tests the raw value, not s: a numeric variant, a zero, or a text that is not a date makes
    // every date code NULL.
    auto dateOrNull = [&](auto frame) -> QString {
        if (equalsZero(value) || !textIsDate(value))
            return QStringLiteral("NULL");
        return frame();
    };
    auto ymd = [&] { return SerialDate(CvtDate(value)).toString(QStringLiteral("yyyy/MM/dd")); };
    auto timeOfValue = [&] { return SerialDateTime(CvtTime(value)).time().toString(QStringLiteral("HH:mm:ss")); };
    switch (code) {
    case kSqlText:
        s.remove(QChar(0));
        return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    case kSqlInt:
        return QString::number(CvtInt(value));
    case kSqlLong:
        return QString::number(CvtLng(value));
    case kSqlDouble: {
        const double d = CvtDbl(value);
        // A Double variant that holds infinity or NaN passes CvtDbl unchanged, hence this test;
        // texts never reach it as non-finite because ReadNumberText rejects them.
        return std::isfinite(d) ? DoubleText(d) : QStringLiteral("NULL");
    }
    case kSqlDate:
        return dateOrNull([&] { return QLatin1Char('#') + ymd() + QLatin1Char('#'); });
    case kSqlOraDate:
        return dateOrNull([&] { return QStringLiteral("to_date('") + ymd() + QStringLiteral("','yyyy/mm/dd')"); });
    case kSqlQuotedDate:
        return dateOrNull([&] { return QLatin1Char('\'') + ymd() + QLatin1Char('\''); });
    case kSqlTime:
        return dateOrNull([&] { return QStringLiteral("'2000/01/01 ") + timeOfValue() + QLatin1Char('\''); });
    case kSqlOraDateTime:
        return dateOrNull([&] {
            return QStringLiteral("to_date('") + ymd() + QLatin1Char(' ') + timeOfValue() +
                   QStringLiteral("','yyyy/mm/dd hh24:mi:ss')");
        });
    default:
        return QString();
    }
}

// Gives a typed value in place of CvtSQL's literal. Blank input gives Null. The four date codes
// give a Date variant from CvtDate under the same NULL test. kSqlOraDateTime and unknown codes
// give a default Variant.
Variant cBase::CvtSQLEx(const Variant& value, int code) const
{
    if (CvtStr(value).isEmpty())
        return Variant::null();
    switch (code) {
    case kSqlText:
        return Variant(CvtStr(value));
    case kSqlInt:
        return Variant(CvtInt(value));
    case kSqlLong:
        return Variant(CvtLng(value));
    case kSqlDouble:
        return Variant(CvtDbl(value));
    case kSqlDate:
    case kSqlOraDate:
    case kSqlQuotedDate:
    case kSqlTime:
        if (equalsZero(value) || !textIsDate(value))
            return Variant::null();
        return Variant::date(CvtDate(value));
    default:
        return Variant();
    }
}

Variant cBase::CvtMdb(const Variant& value) const
{
    // Only a value without text is blank here: blanks are text (Null stays Null).
    if (value.isEmpty() || value.isNull() || (value.isString() && value.stringValue().isEmpty()))
        return Variant::null();
    double v;
    // A zero such as 0 or the text "0.00" also becomes Null. Anything else is returned unchanged,
    // without trimming or conversion.
    if (variantNumber(value, &v) && v == 0.0)
        return Variant::null();
    return value;
}

// ---------------------------------------------------------------------------------------------

QString DoubleText(double value)
{
    // Zero, including -0.0, is written "0", and infinity and NaN take QString::number's text.
    // Otherwise the %.15G style applies: 0.1 → "0.1", 0.00001 → "1E-05".
    if (value == 0.0 || !std::isfinite(value))
        return std::isfinite(value) ? QStringLiteral("0") : QString::number(value);
    // printf's %.15G: the exponent with at least two digits and a sign, as wanted ("1E-05").
    return QString::fromLatin1(cLocaleText(value, std::chars_format::general, 15)).toUpper();
}

// Reads the pattern by counting, not by position. Each 0 before the point is one minimum integer
// digit, and a comma anywhere before the point turns on grouping by threes. After the point, each
// 0 is a digit always shown and each # an optional one. "#,##0.0#" means one integer digit,
// grouping, one to two decimals.
QString FormatNumber(double value, const QString& pattern)
{
    if (!std::isfinite(value))
        return QString::number(value);
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    const QString intPat = point < 0 ? pattern : pattern.left(point);
    const QString fracPat = point < 0 ? QString() : pattern.mid(point + 1);
    const int minInt = int(intPat.count(QLatin1Char('0')));
    const bool group = intPat.contains(QLatin1Char(','));
    const int minFrac = int(fracPat.count(QLatin1Char('0')));
    const int maxFrac = minFrac + int(fracPat.count(QLatin1Char('#')));

    // The decimal digits of the value as the run time sees it (15 significant digits),
    // rounded half away from zero at maxFrac decimals.
    const bool negative = value < 0;
    // The text is "d.dddddddddddddde±X..": 16 characters of mantissa with its point, 'e' at index
    // 16 and the signed exponent from 17, so "1.23456500000000e+03" gives exponent 3.
    const std::string text = cLocaleText(std::fabs(value), std::chars_format::scientific, 14);
    QString mant = QString::fromLatin1(text.data(), 16).remove(QLatin1Char('.'));   // 15 digits
    const int exp10 = std::atoi(text.c_str() + 17);
    // Digits as an integer string scaled by 10^maxFrac: position of the decimal point.
    int pointPos = exp10 + 1;   // digits before the point in mant
    QString digits = mant;
    if (pointPos < 0) {
        digits = QString(-pointPos, QLatin1Char('0')) + digits;
        pointPos = 0;
    }
    const int keep = pointPos + maxFrac;   // digits kept
    if (digits.size() < keep)
        digits += QString(keep - digits.size(), QLatin1Char('0'));
    // Only the first dropped digit decides, on the 15 decimal digits rather than the binary value.
    // So 1234.565 with "#,##0.00" keeps "123456" and rounds up to "1,234.57". The sign is handled
    // apart, so this rounds halves away from zero.
    const bool roundUp = keep < digits.size() && digits[keep].unicode() >= '5';
    digits = digits.left(keep);
    if (roundUp) {
        int i = keep - 1;
        for (; i >= 0; --i) {
            if (digits[i] == QLatin1Char('9')) {
                digits[i] = QLatin1Char('0');
            } else {
                digits[i] = QChar(digits[i].unicode() + 1);
                break;
            }
        }
        // A carry out of all nines adds a leading 1: 9.996 with "0.00" becomes "10.00".
        if (i < 0) {
            digits.prepend(QLatin1Char('1'));
            ++pointPos;
        }
    }
    QString intDigits = digits.left(pointPos);
    QString fracDigits = digits.mid(pointPos);
    while (intDigits.size() > 1 && intDigits[0] == QLatin1Char('0'))
        intDigits.remove(0, 1);
    // A lone 0 is cleared so that minInt alone decides: 0.5 gives ".50" with "#.00" and "0.50"
    // with "0.00".
    if (intDigits == QLatin1String("0"))
        intDigits.clear();
    if (intDigits.size() < minInt)
        intDigits = QString(minInt - intDigits.size(), QLatin1Char('0')) + intDigits;
    // Trailing zeros beyond the minimum are dropped: 1.5 with "0.0##" gives "1.5".
    while (fracDigits.size() > minFrac && fracDigits.endsWith(QLatin1Char('0')))
        fracDigits.chop(1);
    if (group) {
        for (qsizetype i = intDigits.size() - 3; i > 0; i -= 3)
            intDigits.insert(i, QLatin1Char(','));
    }
    QString out = intDigits;
    // A pattern that has a point and optional decimals keeps the point even with nothing after it:
    // 2 with "0.##" gives "2.".
    if (point >= 0 && (!fracDigits.isEmpty() || minFrac > 0))
        out += QLatin1Char('.') + fracDigits;
    else if (point >= 0 && maxFrac > 0 && fracDigits.isEmpty())
        out += QLatin1Char('.');
    // The minus sign is dropped when every written digit is 0, so -0.004 with "0.00" gives "0.00".
    bool allZero = true;
    for (QChar c : std::as_const(out))
        if (c.isDigit() && c != QLatin1Char('0'))
            allZero = false;
    if (negative && !allZero)
        out.prepend(QLatin1Char('-'));
    return out;
}
