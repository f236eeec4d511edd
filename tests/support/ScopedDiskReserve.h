#pragma once
// Sets the disk reserve (DiskSpace.h) for the life of a scope: a reserve beyond what the disk has
// free plays a full disk without filling one.
#include "platform/core/DiskSpace.h"

class ScopedDiskReserve {
public:
    explicit ScopedDiskReserve(int64_t bytes) : previous_(DiskReserveBytes()) { SetDiskReserveBytes(bytes); }
    ~ScopedDiskReserve() { SetDiskReserveBytes(previous_); }
    ScopedDiskReserve(const ScopedDiskReserve&) = delete;
    ScopedDiskReserve& operator=(const ScopedDiskReserve&) = delete;

    // More than the file system of `path` has free: every check refuses.
    static int64_t beyondFree(const QString& path) { return FreeDiskBytes(path) + (int64_t(1) << 40); }

private:
    int64_t previous_;
};
