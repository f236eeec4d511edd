// The knock on a lock file's holder: the holder's answer, whether its window shows, reaches the
// start that knocked; a file nobody holds gets no answer; a knock given up before its answer leaves
// the holder running.
#include "platform/core/InstanceLock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

TEST(InstanceLockTest, AKnockBringsBackWhetherTheHoldersWindowShows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Panelo2.lock"));
    EXPECT_EQ(KnockAnswer::None, KnockOnHolder(path));
    struct Case {
        const char* what;
        std::optional<bool> shows;   // the holder's answer to a knock; none: it sets no handler
        KnockAnswer answer;
    };
    const Case cases[] = {
        {"its window shows", true, KnockAnswer::WindowShown},
        {"it has no window to show", false, KnockAnswer::NoWindow},
        {"it sets no handler", std::nullopt, KnockAnswer::WindowShown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstanceLock holder(path);
        ASSERT_EQ(InstanceLock::Acquired, holder.acquire());
        int knocks = 0;
        if (c.shows) {
            holder.onKnock([&] {
                ++knocks;
                return *c.shows;
            });
        }
        EXPECT_EQ(c.answer, KnockOnHolder(path));
        EXPECT_EQ(c.shows ? 1 : 0, knocks);
    }
    EXPECT_EQ(KnockAnswer::None, KnockOnHolder(path));   // its holder has ended
}

// The holder is stopped (Ctrl+Z, a debugger, a starved machine) longer than a second start waits for
// its answer: that start gives up and ends. Resumed, the holder hears the knock, runs events while
// it brings its window to the front (the knocker's end among them), answers into nothing and goes
// on, answering the next knock.
TEST(InstanceLockTest, AKnockGivenUpBeforeItsAnswerLeavesTheHolderRunning)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Panelo2.lock"));
    InstanceLock holder(path);
    ASSERT_EQ(InstanceLock::Acquired, holder.acquire());
    int knocks = 0;
    holder.onKnock([&] {
        ++knocks;
        for (int i = 0; i < 5; ++i)   // as the program's window comes to the front
            QCoreApplication::processEvents();
        return true;
    });
    KnockAnswer given = KnockAnswer::WindowShown;
    const std::unique_ptr<QThread> knocker(
        QThread::create([&] { given = KnockOnHolder(path, std::chrono::milliseconds(20)); }));
    knocker->start();
    ASSERT_TRUE(knocker->wait(QDeadlineTimer(60000)));   // the holder runs no events meanwhile: stopped
    EXPECT_EQ(KnockAnswer::None, given);
    const QDeadlineTimer deadline(60000);
    while (knocks == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    ASSERT_EQ(1, knocks);
    EXPECT_EQ(KnockAnswer::WindowShown, KnockOnHolder(path));
    EXPECT_EQ(2, knocks);
}

}   // namespace
