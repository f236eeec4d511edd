/*
 * Sends caught errors to the error log at once or, while a KeptErrors lives on the current thread,
 * into its list for WriteCaughtErrors to write later. KeptErrors objects form a per-thread stack
 * through outer_, so they must be destroyed in reverse order of creation.
 */
#include "foundation/LoggedCall.h"

#include "foundation/ErrLog.h"
#include "platform/core/RunTimeErrors.h"

namespace {
thread_local KeptErrors* keptHere = nullptr;
}   // namespace

KeptErrors::KeptErrors() : outer_(keptHere) { keptHere = this; }

KeptErrors::~KeptErrors() { keptHere = outer_; }

void LogCaughtError(const std::exception& e, const QString& module, QAnyStringView procedure)
{
    if (keptHere)
        keptHere->errors_.push_back({DescribeError(e), module, procedure.toString()});
    else
        SetErrLog(DescribeError(e), module, procedure.toString());
}

void WriteCaughtErrors(const std::vector<CaughtError>& errors)
{
    for (const CaughtError& error : errors)
        SetErrLog(error.description, error.module, error.procedure);
}

// The step runs at most twice. When second is not Logged, the second run is unguarded: its
// exception leaves RetryOnce, and true means the step completed.
bool RetryOnce(const QString& module, QAnyStringView procedure, const std::function<void()>& step, SecondFailure second)
{
    if (RunLogged(module, procedure, step))
        return true;
    if (second == SecondFailure::Logged)
        return RunLogged(module, procedure, step);
    step();
    return true;
}
