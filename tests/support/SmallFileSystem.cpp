#include "tests/support/SmallFileSystem.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

const char kAsked[] = "PANELO2_OWN_MOUNT_NAMESPACE";

// Why this process, asked for a mount namespace of its own, has none; empty when it has one.
QString gRefused;

QString failed(const char* what)
{
    return QString::fromLatin1(what) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

bool writeProcFile(const char* path, const QByteArray& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return written;
}

// A user namespace in which this process is the user it was, with the same ids, and keeps of the
// powers the namespace gives it only the one to mount.
QString enterUserNamespace()
{
    const QByteArray uid = QByteArray::number(::geteuid()), gid = QByteArray::number(::getegid());
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return failed("unshare(CLONE_NEWUSER | CLONE_NEWNS)") +
               QStringLiteral(" (this user may not make a user namespace here: off in the kernel, as "
                              "kernel.unprivileged_userns_clone=0, or refused by a sandbox)");
    if (!writeProcFile("/proc/self/setgroups", "deny") ||
        !writeProcFile("/proc/self/uid_map", uid + ' ' + uid + " 1") ||
        !writeProcFile("/proc/self/gid_map", gid + ' ' + gid + " 1"))
        return failed("mapping the user into its user namespace");
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct powers[_LINUX_CAPABILITY_U32S_3]{};
    powers[CAP_TO_INDEX(CAP_SYS_ADMIN)].permitted = powers[CAP_TO_INDEX(CAP_SYS_ADMIN)].effective =
        CAP_TO_MASK(CAP_SYS_ADMIN);
    if (::syscall(SYS_capset, &header, powers) != 0)
        return failed("keeping only the power to mount");
    return {};
}

void skip(const QString& why) { GTEST_SKIP() << why.toStdString(); }

// Runs the current test again in a test process of its own mount namespace and makes its result
// this test's.
void runInOwnMountNamespace()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name =
        QString::fromUtf8(test->test_suite_name()) + QLatin1Char('.') + QString::fromUtf8(test->name());
    const QTemporaryDir results;
    const QString report = results.filePath(QStringLiteral("report.xml"));
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kAsked), QStringLiteral("1"));
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=") + name, QStringLiteral("--gtest_output=xml:") + report});
    if (!run.waitForFinished(-1) || run.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "the run in a mount namespace of its own did not end normally: "
                      << run.errorString().toStdString();
        return;
    }
    // GoogleTest's report: the test's <testcase>, with a <skipped> or <failure> in it.
    QFile file(report);
    bool ran = false, failedThere = run.exitCode() != 0;
    QString skipped;
    if (file.open(QIODevice::ReadOnly))
        for (QXmlStreamReader xml(&file); !xml.atEnd();) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            ran = ran || xml.name() == QLatin1String("testcase");
            failedThere = failedThere || xml.name() == QLatin1String("failure");
            if (xml.name() == QLatin1String("skipped"))   // "file:line\n" and the reason
                skipped = xml.attributes().value(QLatin1String("message")).toString().section(QLatin1Char('\n'), 1);
        }
    if (!ran || failedThere)
        ADD_FAILURE() << "the test failed in a mount namespace of its own (its output above)";
    else if (!skipped.isEmpty())
        skip(skipped);
}

}   // namespace

void EnterOwnMountNamespaceIfAsked()
{
    if (!qEnvironmentVariableIsSet(kAsked))
        return;
    // A mount namespace alone where the process may mount (root); a user namespace around it elsewhere.
    if (::unshare(CLONE_NEWNS) != 0)
        gRefused = enterUserNamespace();
    // Nothing mounted here reaches the mounts of the rest of the system.
    if (gRefused.isEmpty() && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        gRefused = failed("making the mounts private to the test");
    // It ends with the run that waits for it (set last: a change of powers clears it).
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
}

SmallFileSystem::SmallFileSystem(int megabytes)
{
    if (!qEnvironmentVariableIsSet(kAsked)) {
        runInOwnMountNamespace();
        return;
    }
    if (!gRefused.isEmpty()) {
        skip(QStringLiteral("no mount namespace of the test's own: ") + gRefused);
        return;
    }
    dir_.emplace();
    if (!dir_->isValid()) {
        ADD_FAILURE() << "no folder to mount it in: " << dir_->errorString().toStdString();
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(megabytes) + "m";
    mounted_ = ::mount("tmpfs", QFile::encodeName(path()).constData(), "tmpfs", 0, options.constData()) == 0;
    if (!mounted_)
        skip(failed("mounting a tmpfs in the test's own mount namespace"));
}

SmallFileSystem::~SmallFileSystem()
{
    if (mounted_)
        ::umount(QFile::encodeName(path()).constData());
}
