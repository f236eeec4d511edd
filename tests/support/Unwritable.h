#pragma once
// A file or folder this process may not write for as long as the object lives: its mode made
// read-only, and where that does not stop this process (run as root) the file or folder made
// immutable as well, or, where the file system has no such flag, this thread's power to write
// past a file's mode given up. refuses() says whether writing is really refused; a test reports a
// row it cannot arrange as a skip.
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

class Unwritable {
public:
    explicit Unwritable(const QString& path) : path_(path), folder_(QFileInfo(path).isDir())
    {
        original_ = QFile::permissions(path_);
        QFile::setPermissions(
            path_, original_ & ~(QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther));
        if (!refuses())
            immutable_ = setImmutable(true);
        if (!refuses())
            overrideOff_ = setModeOverride(false);
    }
    ~Unwritable()
    {
        if (overrideOff_)
            setModeOverride(true);
        if (immutable_)
            setImmutable(false);
        QFile::setPermissions(path_, original_);
    }
    Unwritable(const Unwritable&) = delete;
    Unwritable& operator=(const Unwritable&) = delete;

    // A folder that takes no new file; a file that cannot be opened for writing.
    bool refuses() const
    {
        if (!folder_) {
            const int fd = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
            return fd < 0;
        }
        const QByteArray probe = QFile::encodeName(path_ + QStringLiteral("/probe"));
        const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0)
            return true;
        ::close(fd);
        ::unlink(probe.constData());
        return false;
    }

private:
    bool setImmutable(bool on) const
    {
        const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return done;
    }
    // Turns this thread's power to write past a file's mode (CAP_DAC_OVERRIDE, which root has) off
    // or back on; false when the thread cannot.
    static bool setModeOverride(bool on)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
        if (::syscall(SYS_capget, &header, data) != 0)
            return false;
        const __u32 bit = CAP_TO_MASK(CAP_DAC_OVERRIDE);
        __u32& effective = data[CAP_TO_INDEX(CAP_DAC_OVERRIDE)].effective;
        if (on && !(data[CAP_TO_INDEX(CAP_DAC_OVERRIDE)].permitted & bit))
            return false;
        effective = on ? effective | bit : effective & ~bit;
        return ::syscall(SYS_capset, &header, data) == 0;
    }

    QString path_;
    bool folder_;
    QFile::Permissions original_;
    bool immutable_ = false;
    bool overrideOff_ = false;
};
