// The knock on a lock file's holder: the holder's answer, whether its window shows, reaches the
// start that knocked; a file nobody holds gets no answer.
#include "platform/core/InstanceLock.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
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

}   // namespace
