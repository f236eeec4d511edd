#include "foundation/LoggedCall.h"

#include "foundation/ErrLog.h"
#include "platform/core/RunTimeErrors.h"

void LogCaughtError(const std::exception& e, const QString& module, QAnyStringView procedure)
{
    SetErrLog(DescribeError(e), module, procedure.toString());
}

bool RetryOnce(const QString& module, QAnyStringView procedure, const std::function<void()>& step, SecondFailure second)
{
    if (RunLogged(module, procedure, step))
        return true;
    if (second == SecondFailure::Logged)
        return RunLogged(module, procedure, step);
    step();
    return true;
}
