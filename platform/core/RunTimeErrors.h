#pragma once
// The run-time errors: the one base of every error the program raises (the database layer's,
// the forms run time's, the engine's arithmetic), its description of any caught exception, the
// error texts of the forms run time as its Japanese edition shows them, and the run-time error
// that a failed file operation raises there, from the system's error code.
#include <QString>
#include <exception>
#include <stdexcept>

// A run-time error: its number (0 for an error of the program's own, with a text of its own) and
// its description.
class RunTimeError : public std::runtime_error {
public:
    RunTimeError(int number, const QString& description)
        : std::runtime_error(description.toStdString()), number_(number), description_(description)
    {}
    explicit RunTimeError(int number);   // with the run time's own text of the number
    int number() const { return number_; }
    const QString& description() const { return description_; }

private:
    int number_;
    QString description_;
};

// The description of any caught exception, as the error log writes it.
QString DescribeError(const std::exception& e);

// The text of a run-time error number; "" for a number not listed.
QString RunTimeErrorText(int number);
// The run-time error number of a file operation that failed with this errno value.
int FileErrorNumber(int systemError);
