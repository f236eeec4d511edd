// Forgiving conversions, SQL literals and the number formats shared by the windows and the engine.
#include "foundation/cBase.h"
#include "tests/support/PinnedClock.h"

#include <QDate>
#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

// One shared converter for all tests; only const methods are called on it.
const cBase b;

Variant dateVar(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0)
{
    // Builds a date value from its serial number, the form that CvtDate and SerialDate work in.
    return Variant::date(DateTimeSerial(QDateTime(QDate(y, m, d), QTime(hh, mm, ss))));
}

TEST(ConversionTest, BlankAndDataRules)
{
    EXPECT_FALSE(b.IsData(Variant()));
    EXPECT_FALSE(b.IsData(Variant::null()));
    // An empty string counts as data; only an empty or a null value does not.
    EXPECT_TRUE(b.IsData(Variant("")));
    EXPECT_EQ(QString(), b.CvtStr(Variant::null()));
    EXPECT_EQ(QStringLiteral("a b"), b.CvtStr(Variant("  a b  ")));
    // Trimming removes the ideographic space U+3000 as well as ASCII blanks.
    EXPECT_EQ(QStringLiteral("a"), b.CvtStr(Variant(QStringLiteral("\u3000a\u3000"))));
    EXPECT_EQ(0, b.CvtInt(Variant::null()));
    EXPECT_EQ(0, b.CvtInt(Variant("")));
}

TEST(ConversionTest, WholeNumbersRoundHalfToEvenAndStayInRange)
{
    struct Case {
        Variant v;
        int16_t i;
        int32_t l;
    };
    // Rounding is half to even: 12.5 gives 12, 13.5 gives 14 and .5 gives 0. Text may carry
    // blanks, thousands commas, exponents or full-width digits, but trailing junk gives 0. A value
    // outside the target range gives 0 rather than being clamped: 70000 fits CvtLng only, and 3e10
    // fits neither. True gives -1 and a date gives 0.
    const Case cases[] = {
        {Variant(12.5), 12, 12},          {Variant(13.5), 14, 14},
        {Variant(-2.5), -2, -2},          {Variant("  2.5 "), 2, 2},
        {Variant("1,234"), 1234, 1234},   {Variant("1e3"), 1000, 1000},
        {Variant("-7"), -7, -7},          {Variant(".5"), 0, 0},
        {Variant("１２"), 12, 12},        {Variant(70000), 0, 70000},
        {Variant(32767.4), 32767, 32767}, {Variant(3e10), 0, 0},
        {Variant(true), -1, -1},          {Variant("abc"), 0, 0},
        {Variant("12abc"), 0, 0},         {dateVar(2003, 4, 5), 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.i, b.CvtInt(c.v)) << b.CvtStr(c.v).toStdString();
        EXPECT_EQ(c.l, b.CvtLng(c.v)) << b.CvtStr(c.v).toStdString();
    }
    EXPECT_DOUBLE_EQ(-0.25, b.CvtDbl(Variant(" -0.25 ")));
    EXPECT_DOUBLE_EQ(0.0, b.CvtDbl(Variant("x")));
}

TEST(ConversionTest, TextOfValues)
{
    struct Case {
        Variant v;
        const char* text;
    };
    // Text keeps at most 15 significant digits, so a 16-digit number turns to exponent form
    // rounded to 15 digits. 0.00001 takes exponent form as well, while 0.0001 stays plain. A date
    // without a time shows no time; with one, the hour has no leading zero.
    const Case cases[] = {
        {Variant(0.5), "0.5"},
        {Variant(1.0 / 3.0), "0.333333333333333"},
        {Variant(-12.0), "-12"},
        {Variant(0.0001), "0.0001"},
        {Variant(0.00001), "1E-05"},
        {Variant(123456789012345.0), "123456789012345"},
        {Variant(1234567890123456.0), "1.23456789012346E+15"},
        {Variant(int16_t(-5)), "-5"},
        {Variant(true), "True"},
        {dateVar(2003, 4, 5), "2003/04/05"},
        {dateVar(2003, 4, 5, 9, 8, 7), "2003/04/05 9:08:07"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QString::fromUtf8(c.text), b.CvtStr(c.v));
}

// A date without its year takes the year of the program's clock, here in the last second of one.
TEST(ConversionTest, LenientDateReader)
{
    const PinnedClock clock(PinnedClock::yearsEnd(2031));
    // This must match the pinned year, since four-digit and month-day texts take their year from
    // the clock.
    const int thisYear = 2031;
    struct Case {
        const char* text;
        QDate date;
    };
    // Four digits read as month and day, six as year, month and day, and eight as a full date.
    // Separators may be a slash, a dash or the kanji for year, month and day. Seven digits, a
    // letter as separator or month 13 give serial 0.
    const Case cases[] = {
        {"0405", QDate(thisYear, 4, 5)},
        {"04/05", QDate(thisYear, 4, 5)},
        {"030405", QDate(2003, 4, 5)},
        {"990405", QDate(1999, 4, 5)},
        {"03/04/05", QDate(2003, 4, 5)},
        {"20030405", QDate(2003, 4, 5)},
        {"2003/04/05", QDate(2003, 4, 5)},
        {"2003/4/5", QDate(2003, 4, 5)},
        {"2003-04-05 10:20:30", QDate(2003, 4, 5)},
        {"2003年4月5日", QDate(2003, 4, 5)},
        {"4月5日", QDate(thisYear, 4, 5)},
        {"04x05", QDate()},
        {"2003045", QDate()},
        {"abcdefgh", QDate()},
        {"20031345", QDate()},
    };
    for (const Case& c : cases) {
        const double serial = b.CvtDate(Variant(c.text));
        if (c.date.isValid())
            EXPECT_EQ(c.date, SerialDate(serial)) << c.text;
        else
            EXPECT_EQ(0.0, serial) << c.text;
    }
    // A date value that carries a time gives back the same calendar date through CvtDate.
    EXPECT_EQ(QDate(2003, 4, 5), SerialDate(b.CvtDate(dateVar(2003, 4, 5, 10, 0, 0))));
}

// The time reader gives the time of day alone, from a date value as from its text.
TEST(ConversionTest, TimeOfDay)
{
    struct Case {
        Variant v;
        double serial;
    };
    // The result is the fraction of a day, so 18:00 is 0.75. The date part is dropped whatever it
    // is, 1899-12-30 included, and text that is no time gives 0.
    const Case cases[] = {
        {dateVar(2003, 4, 5, 18, 0, 0), 0.75},
        {Variant("2003/04/05 18:00:00"), 0.75},
        {Variant("2003/04/05 10:20:30"), (10 * 3600 + 20 * 60 + 30) / 86400.0},
        {dateVar(2003, 4, 5), 0.0},
        {dateVar(1899, 12, 30, 6, 0, 0), 0.25},
        {Variant("nonsense"), 0.0},
        {Variant(), 0.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(c.serial, b.CvtTime(c.v)) << b.CvtStr(c.v).toStdString();
}

TEST(SqlLiteralTest, LiteralsByTypeCode)
{
    struct Case {
        Variant v;
        int code;
        const char* literal;
    };
    // Code 100 quotes text, doubling inner quotes, trimming and dropping NUL characters. Codes 200
    // and 201 round half to even into the 16-bit and 32-bit ranges, giving 0 when out of range.
    // Code 202 writes doubles as CvtStr does, but NaN and infinity give NULL. Code 300 writes
    // #yyyy/mm/dd# and drops the time; 400 and 700 build to_date calls; 600 keeps the time on the
    // date 2000/01/01. An unknown code gives an empty literal for a value and NULL for none, and
    // blank text gives NULL for 100 and 300.
    const Case cases[] = {
        {Variant("O'Brien"), 100, "'O''Brien'"},
        {Variant("  abc  "), 100, "'abc'"},
        {Variant("''"), 100, "''''''"},
        {Variant(QString::fromUtf8("a\0b", 3)), 100, "'ab'"},
        {Variant(), 100, "NULL"},
        {Variant::null(), 201, "NULL"},
        {Variant("   "), 100, "NULL"},
        {Variant("   "), 300, "NULL"},
        {Variant("x"), 200, "0"},
        {Variant(12.5), 200, "12"},
        {Variant(13.5), 200, "14"},
        {Variant(70000), 200, "0"},
        {Variant(70000), 201, "70000"},
        {Variant(0.5), 202, "0.5"},
        {Variant(1.0 / 3.0), 202, "0.333333333333333"},
        {Variant(-1.5e-7), 202, "-1.5E-07"},
        {Variant(std::nan("")), 202, "NULL"},
        {Variant(HUGE_VAL), 202, "NULL"},
        {Variant(true), 201, "-1"},
        {Variant("2003/4/5"), 300, "#2003/04/05#"},
        {dateVar(2003, 4, 5, 13, 14, 15), 300, "#2003/04/05#"},
        {Variant("0"), 300, "NULL"},
        {Variant(0), 300, "NULL"},
        {Variant("20030405"), 300, "NULL"},
        {Variant("2003/4/5"), 400, "to_date('2003/04/05','yyyy/mm/dd')"},
        {Variant("2003/4/5"), 500, "'2003/04/05'"},
        {Variant("2003/4/5 13:14:15"), 600, "'2000/01/01 13:14:15'"},
        {Variant("2003/4/5 13:14:15"), 700, "to_date('2003/04/05 13:14:15','yyyy/mm/dd hh24:mi:ss')"},
        {Variant("abc"), 999, ""},
        {Variant(), 999, "NULL"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QString::fromUtf8(c.literal), b.CvtSQL(c.v, c.code)) << c.literal;
}

TEST(SqlLiteralTest, TypedValuesForBinding)
{
    // CvtSQLEx gives typed values instead of literals: blank text is null, code 200 rounds to a
    // 16-bit integer, code 300 gives a Date and code 700 an empty value.
    EXPECT_TRUE(b.CvtSQLEx(Variant(" "), 100).isNull());
    EXPECT_EQ(Variant(QStringLiteral("a")), b.CvtSQLEx(Variant(" a "), 100));
    EXPECT_EQ(Variant(int16_t(14)), b.CvtSQLEx(Variant(13.5), 200));
    EXPECT_TRUE(b.CvtSQLEx(Variant("0"), 300).isNull());
    EXPECT_EQ(VarType::Date, b.CvtSQLEx(Variant("2003/4/5"), 300).type());
    EXPECT_TRUE(b.CvtSQLEx(Variant("2003/4/5"), 700).isEmpty());
    // Null for a value without text or a numeric 0; blanks are text and stay.
    const Variant kept[] = {Variant("x"), Variant(" "), Variant(QStringLiteral("\u3000")), Variant(2), Variant(true)};
    for (const Variant& v : kept)
        EXPECT_EQ(v, b.CvtMdb(v)) << v.stringValue().toStdString();
    // " 0 " with blanks around it counts as the numeric 0, not as text.
    const Variant nulled[] = {Variant(0), Variant(0.0), Variant(""), Variant(" 0 "), Variant(), Variant::null()};
    for (const Variant& v : nulled)
        EXPECT_TRUE(b.CvtMdb(v).isNull()) << v.stringValue().toStdString();
}

TEST(NumberFormatTest, PatternsRoundHalfAwayFromZeroOnTheDecimalValue)
{
    struct Case {
        double v;
        const char* pattern;
        const char* text;
    };
    // Rounding works on the decimal text of the value, so 2.675 gives 2.68 even though its binary
    // double lies just below that. Halves go away from zero: 0.125 gives 0.13 and -1.005 gives
    // -1.01. Zeros pad to the pattern's width but never cut digits, and a carry can add a group,
    // as 999.5 gives 1,000.
    const Case cases[] = {
        {1, "0000", "0001"},
        {12345, "0000", "12345"},
        {85.254, "0.00", "85.25"},
        {2.675, "0.00", "2.68"},
        {0.125, "0.00", "0.13"},
        {45.5, "000.00", "045.50"},
        {1045, "000.00", "1045.00"},
        {7, "000", "007"},
        {1234567, "#,###,##0", "1,234,567"},
        {0, "#,###,##0", "0"},
        {999.5, "#,###,##0", "1,000"},
        {100.0 / 3.0, "##0.0", "33.3"},
        {0, "##0.0", "0.0"},
        {100, "##0.0", "100.0"},
        {99.96, "##0.0", "100.0"},
        {-1.005, "0.00", "-1.01"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QString::fromUtf8(c.text), FormatNumber(c.v, QString::fromUtf8(c.pattern)))
            << c.pattern << " " << c.v;
}

// The number texts of the database and the windows are the program's own, whatever locale the user's
// environment gives the process: under one of decimal commas they keep their points.
TEST(NumberFormatTest, ALocaleOfDecimalCommasChangesNoNumberText)
{
    // The current numeric locale is kept so it can be restored afterwards.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "the locale de_DE.UTF-8 is not made here (scripts/setup-deps makes it)";
    const QStringList texts = {DoubleText(0.5), DoubleText(1234567890123456.0),
                               FormatNumber(85.254, QStringLiteral("0.00")),
                               FormatNumber(1234567.5, QStringLiteral("#,###,##0.0"))};
    // The locale is restored right after the texts are made, so nothing after this line runs under
    // decimal commas.
    std::setlocale(LC_NUMERIC, before.c_str());
    EXPECT_EQ((QStringList{QStringLiteral("0.5"), QStringLiteral("1.23456789012346E+15"), QStringLiteral("85.25"),
                           QStringLiteral("1,234,567.5")}),
              texts)
        << texts.join(QLatin1Char(' ')).toStdString();
}

}   // namespace
