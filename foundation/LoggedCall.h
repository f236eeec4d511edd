#pragma once
// One step run under the error log: a run-time error the step throws is written as one line of
// ErrLog.txt with the module (window) and procedure texts given, and the step counts as failed.
// No message box is shown. The engine's procedures, the windows' own event procedures
// (ui/FormHandler.h), the pattern list, the detail table, the save steps and the start-up's steps
// all run their steps through here, each under a procedure name written out where it runs.
#include <QAnyStringView>
#include <QString>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

// Writes the line of an error caught in module's procedure (or keeps it: KeptErrors).
void LogCaughtError(const std::exception& e, const QString& module, QAnyStringView procedure);

// An error a step threw, named as its line of the error log names it.
struct CaughtError {
    QString description, module, procedure;
};

// Only the window thread writes the error log: a log that cannot be written shows a message box.
// While a KeptErrors lives, the errors caught on the thread that made it are kept in it, in the
// order they came, instead of written; that thread hands them to the window thread, which writes
// them under the same names (WriteCaughtErrors).
class KeptErrors {
public:
    KeptErrors();
    ~KeptErrors();   // what is still kept is dropped
    KeptErrors(const KeptErrors&) = delete;
    KeptErrors& operator=(const KeptErrors&) = delete;
    // The errors kept since the last call, oldest first.
    std::vector<CaughtError> take() { return std::exchange(errors_, {}); }

private:
    friend void LogCaughtError(const std::exception&, const QString&, QAnyStringView);
    std::vector<CaughtError> errors_;
    KeptErrors* outer_;   // the one this thread had before
};

// Writes the lines of errors kept on another thread, in order.
void WriteCaughtErrors(const std::vector<CaughtError>& errors);

// Runs a step that gives a value: its value, or failed after an error.
template <typename Step>
std::invoke_result_t<Step&> RunLogged(const QString& module, QAnyStringView procedure,
                                      std::type_identity_t<std::invoke_result_t<Step&>> failed, Step&& step)
{
    try {
        return step();
    } catch (const std::exception& e) {
        LogCaughtError(e, module, procedure);
        return failed;
    }
}

// Runs a step that says itself whether it went well (bool), or one without an answer of its own
// (void, true when it ran through): false after an error.
template <typename Step>
bool RunLogged(const QString& module, QAnyStringView procedure, Step&& step)
{
    using Answer = std::invoke_result_t<Step&>;
    static_assert(std::is_void_v<Answer> || std::is_same_v<Answer, bool>, "a step answers bool or nothing");
    if constexpr (std::is_void_v<Answer>)
        return RunLogged(module, procedure, false, [&step] {
            step();
            return true;
        });
    else
        return RunLogged(module, procedure, false, step);
}

// A step that fails is logged and run once more. The second failure is logged as well and ends
// the step (Logged), or goes on to the caller unlogged (Thrown). True when a run went through.
enum class SecondFailure { Logged, Thrown };
bool RetryOnce(const QString& module, QAnyStringView procedure, const std::function<void()>& step,
               SecondFailure second);
