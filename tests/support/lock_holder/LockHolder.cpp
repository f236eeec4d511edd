// panelo2-lock-holder LOCKFILE: a helper process of the tests, another instance of the program as
// far as the lock file goes. It takes the instance lock of LOCKFILE, says "held" on its output,
// and keeps it until a knock comes (or 30 seconds pass), then says "knocked" (exit status 0) or
// "not knocked" (1). A lock it cannot take: "not held" (2).
#include "platform/core/InstanceLock.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: panelo2-lock-holder LOCKFILE\n");
        return 2;
    }
    InstanceLock lock(args[1]);
    if (lock.acquire() != InstanceLock::Acquired) {
        std::printf("not held\n");
        return 2;
    }
    bool knocked = false;
    lock.onKnock([&] {
        knocked = true;
        QCoreApplication::quit();
        return true;
    });
    QTimer::singleShot(30000, &app, &QCoreApplication::quit);
    std::printf("held\n");
    std::fflush(stdout);
    QCoreApplication::exec();
    std::printf(knocked ? "knocked\n" : "not knocked\n");
    return knocked ? 0 : 1;
}
