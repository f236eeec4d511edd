#include "platform/gui/Handler.h"

#include <cstdio>

VbError VbError::InvalidCall() { return VbError(5); }
VbError VbError::SubscriptOutOfRange() { return VbError(9); }
VbError VbError::InvalidPropertyValue() { return VbError(380); }

namespace {
HandlerErrorSink& sink()
{
    static HandlerErrorSink s;
    return s;
}
}   // namespace

HandlerErrorSink SetHandlerErrorSink(HandlerErrorSink s)
{
    HandlerErrorSink previous = std::move(sink());
    sink() = std::move(s);
    return previous;
}

void ReportHandlerError(const QString& description, const QString& module, const QString& procedure)
{
    if (sink()) {
        sink()(description, module, procedure);
        return;
    }
    std::fprintf(stderr, "%s.%s: %s\n", module.toUtf8().constData(), procedure.toUtf8().constData(),
                 description.toUtf8().constData());
}

bool RunGuarded(const QString& module, const QString& procedure, const std::function<void()>& handler,
                const QString& object)
{
    QString description;
    try {
        handler();
        return true;
    } catch (const std::exception& e) {
        description = DescribeError(e);
    } catch (...) {
        description = QStringLiteral("Unknown error");
    }
    if (!object.isEmpty())
        description += QStringLiteral(" [") + object + QLatin1Char(']');
    ReportHandlerError(description, module, procedure);
    return false;
}
