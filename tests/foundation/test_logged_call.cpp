// A step run under the error log: what it answers, which line it leaves in ErrLog.txt for every
// kind of error, and how often it runs when it is retried.
#include "foundation/LoggedCall.h"
#include "platform/core/Database.h"
#include "tests/support/DbFixture.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>

namespace {

// The form and procedure names each padded with blanks to a fixed width and followed by a comma.
// Every expected log line starts with this, after its date and time.
const QString kLine = QStringLiteral("frmTest             ,DoStep                        ,");

// Each TEST_F gets a new fixture object from gtest, so every test starts with its own DbFixture
// and its own log.
class LoggedCallTest : public ::testing::Test {
protected:
    // The lines without their date and time, and a log emptied for the next step.
    QStringList takeEntries()
    {
        // The whole log is read first and then deleted. The next case therefore sees only the
        // lines its own step wrote.
        const QString log = fx_.errLog();
        QFile::remove(fx_.path(QStringLiteral("ErrLog.txt")));
        // Lines end in CRLF. SkipEmptyParts drops the empty piece after the last CRLF, so a
        // missing or empty log gives an empty list.
        QStringList out;
        // Each line is cut after its first 20 characters. That is the length of "2000/01/01
        // 00:00:00," (10 for the date, 1 blank, 8 for the time, 1 comma), so only the part that
        // kLine and the message can match is left.
        for (const QString& line : log.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            out << line.mid(QStringLiteral("2000/01/01 00:00:00,").size());
        return out;
    }
    // Declared last, so gtest builds it fresh for every test before the test body runs.
    DbFixture fx_{false};
};

TEST_F(LoggedCallTest, AStepsAnswerAndTheLineItsErrorLeaves)
{
    // One row per kind of step: a label for the trace, the step, the answer RunLogged must give,
    // and the log lines expected without their timestamps.
    struct Case {
        const char* what;
        std::function<bool()> step;
        bool result;
        QStringList lines;
    };
    // Both a plain false and every thrown error give false, but only thrown errors leave a line.
    // RunTimeError(91) is logged by the text looked up for its number. RunTimeError with number 0
    // is logged by its own text. DbError is logged by its message, and any other std::exception by
    // what().
    const Case cases[] = {
        {"goes well", [] { return true; }, true, {}},
        {"says it failed, without an error", [] { return false; }, false, {}},
        {"a run-time error, by its number",
         []() -> bool { throw RunTimeError(91); },
         false,
         {kLine + QStringLiteral("オブジェクト変数または With ブロック変数が設定されていません。")}},
        {"a run-time error of the program's own",
         []() -> bool { throw RunTimeError(0, QStringLiteral("独自")); },
         false,
         {kLine + QStringLiteral("独自")}},
        {"a database error",
         []() -> bool { throw DbError(3021, QStringLiteral("No current record.")); },
         false,
         {kLine + QStringLiteral("No current record.")}},
        {"any other error",
         []() -> bool { throw std::runtime_error("broken"); },
         false,
         {kLine + QStringLiteral("broken")}},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE adds the row's label to any failure inside this loop iteration.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.result, RunLogged(QStringLiteral("frmTest"), "DoStep", c.step));
        // takeEntries both checks this step's lines and clears the log, so rows cannot see each
        // other's output.
        EXPECT_EQ(c.lines, takeEntries());
    }
    // A step without an answer of its own goes well unless it throws.
    int runs = 0;
    // A step returning void counts as success when it does not throw. The procedure name is passed
    // as a QString here and as a C string above; both produce the same kLine column.
    EXPECT_TRUE(RunLogged(QStringLiteral("frmTest"), QStringLiteral("DoStep"), [&] { ++runs; }));
    EXPECT_FALSE(RunLogged(QStringLiteral("frmTest"), QStringLiteral("DoStep"), [&] {
        ++runs;
        throw RunTimeError(5);
    }));
    // Each of the two steps ran exactly once, so RunLogged itself never repeats a failed step.
    EXPECT_EQ(2, runs);
    // The expected text comes from RunTimeError(5).description() rather than a literal, so this
    // check follows whatever text number 5 maps to.
    EXPECT_EQ(QStringList{kLine + RunTimeError(5).description()}, takeEntries());
    // A step that gives a value: the value, or the one given for a failure.
    EXPECT_EQ(7, RunLogged(QStringLiteral("frmTest"), "DoStep", -1, [] { return 7; }));
    // The throwing step gives the failure value -1. The description of error 6 is logged.
    EXPECT_EQ(-1, RunLogged(QStringLiteral("frmTest"), "DoStep", -1, []() -> int { throw RunTimeError(6); }));
    // Only one line is expected, because the successful call above wrote nothing.
    EXPECT_EQ(QStringList{kLine + QStringLiteral("オーバーフローしました。")}, takeEntries());
}

TEST_F(LoggedCallTest, ARetriedStepRunsAtMostTwiceAndItsSecondFailureIsLoggedOrThrown)
{
    const QString failure = kLine + RunTimeError(5).description();
    struct Case {
        const char* what;
        int failures;   // how many runs throw before one goes through
        SecondFailure second;
        bool result;
        int runs;
        int lines;
        bool thrown = false;
    };
    const Case cases[] = {
        {"goes well at once", 0, SecondFailure::Logged, true, 1, 0},
        {"goes well the second time", 1, SecondFailure::Logged, true, 2, 1},
        {"fails twice, both logged", 2, SecondFailure::Logged, false, 2, 2},
        {"goes well at once, a second failure would be thrown", 0, SecondFailure::Thrown, true, 1, 0},
        {"goes well the second time, a second failure would be thrown", 1, SecondFailure::Thrown, true, 2, 1},
        {"fails twice, the second failure thrown unlogged", 2, SecondFailure::Thrown, false, 2, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int runs = 0;
        auto step = [&] {
            if (runs++ < c.failures)
                throw RunTimeError(5);
        };
        std::optional<bool> result;
        bool thrown = false;
        try {
            result = RetryOnce(QStringLiteral("frmTest"), "DoStep", step, c.second);
        } catch (const RunTimeError&) {
            thrown = true;
        }
        EXPECT_EQ(c.thrown, thrown);
        if (!c.thrown) {
            EXPECT_EQ(c.result, result.value_or(!c.result));
        }
        EXPECT_EQ(c.runs, runs);
        EXPECT_EQ(QStringList(qsizetype(c.lines), failure), takeEntries());
    }
}

}   // namespace
