#pragma once
// The strict conversions and run-time errors of the engine's arithmetic: a value that does not fit
// its 16-bit or 32-bit target, a division by zero or a Null raises an EngineError, which the
// procedure's own handler writes to the error log.
#include "platform/core/RunTimeErrors.h"
#include "platform/core/Variant.h"

#include <QString>
#include <cstdint>

// An error of the engine: one of the run time's arithmetic (by number), or one of its own (by text).
class EngineError : public RunTimeError {
public:
    explicit EngineError(int number) : RunTimeError(number) {}
    explicit EngineError(const QString& description) : RunTimeError(0, description) {}
};

// A value that does not fit its integer type.
class OverflowError : public EngineError {
public:
    OverflowError() : EngineError(6) {}
};

[[noreturn]] void RaiseOverflow();
[[noreturn]] void RaiseDivisionByZero();
[[noreturn]] void RaiseSubscript();

// The nearest whole number, a half to the even neighbour.
double RoundHalfEven(double value);
// A double rounded half to even into 16 or 32 bits; overflow raises.
int16_t CIntOf(double value);
int32_t CLngOf(double value);
// A variant as a number, then as above: Empty is 0, Null and non-numeric text raise.
int16_t CIntOf(const Variant& value);
int32_t CLngOf(const Variant& value);
// size / unit in floating point, rounded half to even (the reduction to cells).
int16_t CellsOf(int32_t size, int32_t unit);
int32_t CellsOfLong(int32_t size, int32_t unit);
// a * b in 32 bits; overflow raises.
int32_t MulLong(int32_t a, int32_t b);
