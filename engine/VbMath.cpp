/*
 * Rounds doubles and variants half to even and range-checks them into 16 or 32 bits, reduces sizes
 * to cells the same way, and checks 32-bit products. Every failure throws through the Raise
 * helpers; nothing wraps around.
 */
#include "engine/VbMath.h"

#include "foundation/cBase.h"

#include <cmath>

void RaiseOverflow() { throw OverflowError(); }
void RaiseDivisionByZero() { throw EngineError(11); }
void RaiseSubscript() { throw EngineError(9); }

double RoundHalfEven(double value)
{
    // The default floating-point environment rounds to nearest, ties to even.
    return std::nearbyint(value);
}

int16_t CIntOf(double value)
{
    const double r = RoundHalfEven(value);
    // The test is written negated so that a NaN, which fails both comparisons, also raises.
    if (!(r >= -32768.0 && r <= 32767.0))
        RaiseOverflow();
    return int16_t(r);
}

int32_t CLngOf(double value)
{
    const double r = RoundHalfEven(value);
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        RaiseOverflow();
    return int32_t(r);
}

namespace {
double numberOf(const Variant& value)
{
    if (value.isEmpty())
        return 0.0;
    if (value.isNull())
        throw EngineError(94);
    // A Date converts by its double value, the same as a number.
    if (value.isNumber() || value.type() == VarType::Date)
        return value.doubleValue();
    double d = 0.0;
    if (value.isString() && ReadNumberText(value.stringValue(), &d))
        return d;
    throw EngineError(13);
}
}   // namespace

int16_t CIntOf(const Variant& value) { return CIntOf(numberOf(value)); }
int32_t CLngOf(const Variant& value) { return CLngOf(numberOf(value)); }

int16_t CellsOf(int32_t size, int32_t unit)
{
    if (unit == 0)
        RaiseDivisionByZero();
    // For example, CellsOf(25, 10) is 2.5, which rounds to 2, and CellsOf(35, 10) is 3.5, which
    // rounds to 4.
    return CIntOf(double(size) / double(unit));
}

int32_t CellsOfLong(int32_t size, int32_t unit)
{
    if (unit == 0)
        RaiseDivisionByZero();
    return CLngOf(double(size) / double(unit));
}

int32_t MulLong(int32_t a, int32_t b)
{
    int32_t r;
    if (__builtin_mul_overflow(a, b, &r))
        RaiseOverflow();
    return r;
}
