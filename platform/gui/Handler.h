#pragma once
// Errors of the forms run time, and the guard around event handlers: an error that escapes a
// handler is reported (the program writes it to its error log) and never leaves the event loop.
#include "platform/core/RunTimeErrors.h"

#include <QString>
#include <functional>

// An error of the forms run time's controls (5 invalid call, 9 subscript, 380 property value).
class VbError : public RunTimeError {
public:
    using RunTimeError::RunTimeError;
    static VbError InvalidCall();            // 5
    static VbError SubscriptOutOfRange();    // 9
    static VbError InvalidPropertyValue();   // 380
};

// Where escaped errors go: description, module (window) name, procedure name. Without a sink
// they are written to stderr.
using HandlerErrorSink = std::function<void(const QString&, const QString&, const QString&)>;
HandlerErrorSink SetHandlerErrorSink(HandlerErrorSink sink);   // returns the previous sink
void ReportHandlerError(const QString& description, const QString& module, const QString& procedure);

// Runs a handler; any exception it throws is reported under module and procedure, and object
// (which one of the module's objects ran it), when given, follows the description in brackets.
// Returns false when it failed.
bool RunGuarded(const QString& module, const QString& procedure, const std::function<void()>& handler,
                const QString& object = QString());
