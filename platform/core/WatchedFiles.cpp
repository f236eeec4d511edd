// The watched VFS (WatchedFiles.h): every call goes to the system's own VFS and file; the main
// database files opened through it count what is read and, opened for writing, tell the checks
// of their locks.
#include "platform/core/WatchedFiles.h"

#include "platform/core/CheckCalls.h"
#include "platform/core/DatabaseVerdicts.h"

#include <QFile>
#include <algorithm>
#include <cstddef>
#include <mutex>
#include <new>
#include <sqlite3.h>

namespace {

constexpr const char* kName = "panelo2-watched";   // unique among the VFSes of the process

// A file opened through the watched VFS: the system's file lies right behind it.
struct WatchedFile {
    sqlite3_file base;        // first: SQLite sees this
    sqlite3_file* real;       // the system's file, in the same allocation
    QString path;             // as the engine names it
    QByteArray encodedPath;   // for stat
    bool watchLocks;          // a main database file opened for writing
    int lock;                 // the lock this connection holds now (SQLITE_LOCK_*)
    bool wrote;               // written since the lock was last let go below RESERVED
    std::atomic<int64_t> bytesRead;
};

sqlite3_vfs* systemVfs();

sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<WatchedFile*>(f)->real; }

std::optional<DatabaseFileState> stateOf(WatchedFile* f) { return ReadDatabaseFileState(f->real, f->encodedPath); }

int xClose(sqlite3_file* file)
{
    auto* f = reinterpret_cast<WatchedFile*>(file);
    const int rc = f->real->pMethods ? f->real->pMethods->xClose(f->real) : SQLITE_OK;
    f->~WatchedFile();
    return rc;
}

int xRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    auto* f = reinterpret_cast<WatchedFile*>(file);
    f->bytesRead.fetch_add(amount, std::memory_order_relaxed);
    return f->real->pMethods->xRead(f->real, buffer, amount, offset);
}

int xWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset)
{
    auto* f = reinterpret_cast<WatchedFile*>(file);
    f->wrote = true;
    return f->real->pMethods->xWrite(f->real, buffer, amount, offset);
}

int xTruncate(sqlite3_file* file, sqlite3_int64 size)
{
    auto* f = reinterpret_cast<WatchedFile*>(file);
    f->wrote = true;
    return f->real->pMethods->xTruncate(f->real, size);
}

// The first lock of a connection on the file: the state it finds, which nobody else changes until
// the connection lets every lock go.
int xLock(sqlite3_file* file, int level)
{
    auto* f = reinterpret_cast<WatchedFile*>(file);
    const int rc = f->real->pMethods->xLock(f->real, level);
    if (rc != SQLITE_OK)
        return rc;
    const bool first = f->lock == SQLITE_LOCK_NONE;
    f->lock = level;
    if (first && f->watchLocks)
        dbcore::fileLocked(f->path, stateOf(f));
    return rc;
}

// A connection that wrote lets its write lock go (its transaction committed or rolled back): the
// state its writes left, read before the lock goes.
int xUnlock(sqlite3_file* file, int level)
{
    auto* f = reinterpret_cast<WatchedFile*>(file);
    std::optional<DatabaseFileState> left;
    const bool tell = f->watchLocks && f->wrote && level < SQLITE_LOCK_RESERVED;
    if (tell) {
        left = stateOf(f);
        f->wrote = false;
    }
    const int rc = f->real->pMethods->xUnlock(f->real, level);
    if (rc == SQLITE_OK)
        f->lock = level;
    if (tell)
        dbcore::fileLeft(f->path, left);
    return rc;
}

// The calls that pass straight through.
int xSync(sqlite3_file* f, int flags) { return realOf(f)->pMethods->xSync(realOf(f), flags); }
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return realOf(f)->pMethods->xFileSize(realOf(f), size); }
int xCheckReservedLock(sqlite3_file* f, int* out) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out); }
int xFileControl(sqlite3_file* f, int op, void* arg) { return realOf(f)->pMethods->xFileControl(realOf(f), op, arg); }
int xSectorSize(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out)
{
    return realOf(f)->pMethods->xShmMap(realOf(f), region, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); }
int xShmUnmap(sqlite3_file* f, int deleteFlag) { return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag); }
int xFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out)
{
    return realOf(f)->pMethods->xFetch(realOf(f), offset, amount, out);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* p)
{
    return realOf(f)->pMethods->xUnfetch(realOf(f), offset, p);
}

// The methods of a watched file, of the version of the system file's own (a file without memory
// maps or shared memory says so by its version).
const sqlite3_io_methods* methodsFor(int version)
{
    static const sqlite3_io_methods methods[3] = {
        {1, xClose, xRead, xWrite, xTruncate, xSync, xFileSize, xLock, xUnlock, xCheckReservedLock, xFileControl,
         xSectorSize, xDeviceCharacteristics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {2, xClose, xRead, xWrite, xTruncate, xSync, xFileSize, xLock, xUnlock, xCheckReservedLock, xFileControl,
         xSectorSize, xDeviceCharacteristics, xShmMap, xShmLock, xShmBarrier, xShmUnmap, nullptr, nullptr},
        {3, xClose, xRead, xWrite, xTruncate, xSync, xFileSize, xLock, xUnlock, xCheckReservedLock, xFileControl,
         xSectorSize, xDeviceCharacteristics, xShmMap, xShmLock, xShmBarrier, xShmUnmap, xFetch, xUnfetch},
    };
    return &methods[std::clamp(version, 1, 3) - 1];
}

int xOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* f = new (file) WatchedFile{};
    f->base.pMethods = nullptr;
    f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + vfs->szOsFile - systemVfs()->szOsFile);
    const int rc = systemVfs()->xOpen(systemVfs(), name, f->real, flags, outFlags);
    if (rc != SQLITE_OK || !f->real->pMethods) {
        f->~WatchedFile();
        file->pMethods = nullptr;
        return rc;
    }
    if (name && (flags & SQLITE_OPEN_MAIN_DB)) {
        f->path = QString::fromUtf8(name);
        f->encodedPath = QFile::encodeName(f->path);
        f->watchLocks = (flags & SQLITE_OPEN_READWRITE) != 0;
    }
    f->base.pMethods = methodsFor(f->real->pMethods->iVersion);
    return rc;
}

sqlite3_vfs* systemVfs()
{
    static sqlite3_vfs* system = sqlite3_vfs_find(nullptr);
    return system;
}

}   // namespace

namespace dbcore {

const char* watchedVfs()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        static sqlite3_vfs vfs = *systemVfs();
        vfs.pNext = nullptr;
        vfs.zName = kName;
        vfs.szOsFile = int(sizeof(WatchedFile) + alignof(std::max_align_t)) / int(alignof(std::max_align_t)) *
                           int(alignof(std::max_align_t)) +
                       systemVfs()->szOsFile;
        vfs.xOpen = xOpen;
        sqlite3_vfs_register(&vfs, 0);
    });
    return kName;
}

const std::atomic<int64_t>* bytesReadCounter(sqlite3* db)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        file->pMethods != methodsFor(file->pMethods ? file->pMethods->iVersion : 1))
        return nullptr;
    return &reinterpret_cast<WatchedFile*>(file)->bytesRead;
}

}   // namespace dbcore
