#pragma once
// A real small file system for the tests of a full disk: a tmpfs of `megabytes` mounted in a
// fresh folder while it lives, where this run may mount one (root may; others skip the test).
#include <QFile>
#include <QTemporaryDir>
#include <sys/mount.h>

class SmallFileSystem {
public:
    explicit SmallFileSystem(int megabytes)
    {
        const QByteArray options = "size=" + QByteArray::number(megabytes) + "m";
        mounted_ = dir_.isValid() &&
                   ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallFileSystem()
    {
        if (mounted_)
            ::umount(QFile::encodeName(dir_.path()).constData());
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    bool mounted() const { return mounted_; }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};
