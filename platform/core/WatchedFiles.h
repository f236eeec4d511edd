#pragma once
// The database files as this layer opens them: through a file system of SQLite's (a VFS) of our own
// over the system's, which watches each file. It counts what a connection reads of its file (how
// far a check has read), and of a file opened for writing it tells the checks (CheckCalls.h) the
// state the connection finds as it begins to lock the file, and the state the connection's own
// writes left as it lets the lock go: both read while the lock is held, so no other program's write
// can come between (the file's state: DatabaseVerdicts.h). Every connection of this layer opens its
// files so (uriFor, SqlText.h).
#include <atomic>
#include <cstdint>

struct sqlite3;

namespace dbcore {

// The VFS's name (the URI parameter vfs=), registered with SQLite on first use.
const char* watchedVfs();
// What the connection has read of its file "main" so far, in bytes; nullptr for a connection
// whose file was not opened through the watched VFS. Valid while the connection is open; read it
// from any thread.
const std::atomic<int64_t>* bytesReadCounter(sqlite3* db);

}   // namespace dbcore
