#pragma once
// A real small file system for the tests of a full disk: a tmpfs of `megabytes` mounted in a fresh
// folder while it lives, for root and for any other user alike.
//
// It is mounted only in a mount namespace of the test's own, so that no other process sees it and
// none outlives the test. A test executable started with PANELO2_OWN_MOUNT_NAMESPACE set makes one
// at its start (EnterOwnMountNamespaceIfAsked, called by the test main while the process has one
// thread): root a mount namespace, any other user a user namespace around it, in which the process
// is the same user with the same ids and, of root's powers, only the one to mount (a file's mode
// holds for it as before). Elsewhere the object runs the current test again in such a process, its
// output shown, and that run's result becomes the test's: passed, failed, or skipped with its
// reason (user namespaces refused by the kernel or a sandbox); mounted() is then false and the
// test returns at once.
#include <QString>
#include <QTemporaryDir>
#include <optional>

// Called first by the main of every test executable (tests/support/main).
void EnterOwnMountNamespaceIfAsked();

class SmallFileSystem {
public:
    explicit SmallFileSystem(int megabytes);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    // False: the test has its result already (see above) and returns.
    bool mounted() const { return mounted_; }
    QString path() const { return dir_ ? dir_->path() : QString(); }

private:
    std::optional<QTemporaryDir> dir_;
    bool mounted_ = false;
};
