#pragma once
// The free space of the file system a database file lies on, and the reserve the program keeps
// free there: whatever a long write leaves, what must follow it still fits (an index build, the
// pattern list, a line of the error log, the next start). Every check here refuses with a DbError
// of SQLite's number for a full disk (kErrDiskFull) whose text names the folder, what is free, what the work
// needs and the reserve, so the error log says why the work stopped.
//
// A path given here is the file itself, its links resolved (Database::realPath, CompactionTarget):
// the disk of the folder that holds a link is not the disk the file's pages and journal take.
//
//   RequireDiskRoom(file, bytes);             // before a write of about `bytes`
//   DiskRoom room = RoomForWork(file, work);  // before a work that may delete as much as it writes
//   DiskGrowth growth(file, db.fileSpace());   // a database file that grows with a long work ...
//   growth.check([&] { return db.fileSpace(); }, done);   // ... refuses once the rest would not fit
#include "platform/core/Database.h"

#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>

// The number of a refusal here, SQLite's for a full disk.
inline constexpr int kErrDiskFull = 13;

// What an unprivileged writer may still write on the file system holding `path` (a file or a
// folder; a missing file counts by its folder); -1 when the system cannot tell.
int64_t FreeDiskBytes(const QString& path);

// The reserve, 64 MiB unless set; tests set it beyond the free space to play a full disk.
int64_t DiskReserveBytes();
void SetDiskReserveBytes(int64_t bytes);

// Whether `bytes` more fit on the file system of `path` with the reserve left free (true when the
// free space is unknown); the refusal's text when they do not.
bool DiskRoomFor(const QString& path, int64_t bytes, QString* why = nullptr);
// Throws the refusal as a DbError (SQLITE_FULL) when `bytes` more do not fit.
void RequireDiskRoom(const QString& path, int64_t bytes);
// Whether the file system of `path` has at least `keepFree` free (true when it cannot tell); the
// refusal's text when it has not.
bool DiskKeepsFree(const QString& path, int64_t keepFree, QString* why = nullptr);

// What a database work takes on the disk of the file it writes: the bytes the file grows by beyond
// its free pages, which stay taken, and its rollback journal, there only while the work runs.
struct DiskWork {
    int64_t growth = 0;
    int64_t journal = 0;
};

// The room a work needs on the disk of its file. A work that grows the file leaves the reserve
// free, its journal included. One that grows nothing (what it writes goes into pages the file
// has free, or it only deletes) takes nothing of the disk for good, so it may also run where less
// than the reserve is free, as the deletion that makes room there must: it keeps the lesser of the
// reserve and half of what is free, and its journal fits in the rest.
struct DiskRoom {
    QString folder;          // the folder of the file, the disk's name in a message
    int64_t free = -1;       // what the disk has free (-1: the system cannot tell)
    int64_t needed = 0;      // what the disk must have free for the work
    int64_t keepFree = 0;    // what the work leaves free while it runs (the disk watch's floor)
    bool ranShort = false;   // the work ran short of room while it ran; free: what was free then
    bool fits() const { return free < 0 || free >= needed; }
    // The work was refused for room or ran short of it: its failure message says so
    // (foundation/FailureMessage.h).
    bool lacked() const { return ranShort || !fits(); }
};
DiskRoom RoomForWork(const QString& file, const DiskWork& work);
// The refusal's text for the error log (after the work ran short: what was free, what it kept free).
QString NoRoomText(const DiskRoom& room);
// After a work on the disk failed: whether it ran short of room, by what the disk watch saw when it
// interrupted a statement, else by what the disk has free now, less than the work was to keep
// (within a megabyte: a write that failed on a full disk leaves less than a page). Then sets
// room.ranShort and room.free.
bool RanShortOfRoom(DiskRoom& room, const WhileStatementsRun::DiskFull& watched = {});

// A database file that grows as a long work goes on: the pages it has used up so far, spread over
// the share of the work done, project what is still to come; its free pages are used up before
// the file grows. `laterShare` is what must still be built from the rows at the end, as a share of
// them (an index built after the last row: its size over theirs). It looks at most once per
// `every`, so a caller may ask after every step of its work, and what the work writes between two
// looks stays small against the reserve; but after every step while the file has no free page
// left and the disk less than the reserve free, where the next page would already be refused and
// a few steps' rows could fill the disk before the next look.
//
// While the file is no larger than at the start and what is still to come fits in its free pages,
// the work grows no file: as a save that grows none (RoomForWork), it may run where less than the
// reserve is free, keeping the lesser of the reserve and half of what was free at its start (its
// journals take the rest while they last). Once the file grows, or would, the reserve stays free
// beyond what is still to come.
class DiskGrowth {
public:
    DiskGrowth() = default;
    DiskGrowth(const QString& path, const DatabaseFileSpace& space, double laterShare = 0,
               std::chrono::milliseconds every = std::chrono::milliseconds(50));
    // Reads the file's pages when a look is due and throws the refusal when what is still to come
    // (at the rate so far, to done = 1) and what must be built at the end do not fit as above,
    // or when the disk has less free than the work keeps. A refusal of a growing file says what the
    // rest needs at the rate of what has grown, also before that tells a rate (DiskRoom::needed).
    // A default DiskGrowth checks nothing.
    void check(const std::function<DatabaseFileSpace()>& space, double done);
    // A statement of the work failed for a full disk, with what is free now (before a rollback
    // gives back what it took). A work refused room keeps its refusal. One whose rows grew the file
    // (it had no free page left at the last look) is refused as check refuses it, needing what was
    // still to come at that look and the reserve, unless that fits; else it ran short of room.
    void ranShort();
    // The room of the work as its last look found it: refused or run short (DiskRoom::lacked) once
    // the work stopped for room.
    const DiskRoom& room() const { return room_; }

private:
    QString path_;
    int64_t startBytes_ = 0;
    int64_t startPages_ = 0;
    double laterShare_ = 0;
    bool started_ = false;
    std::chrono::milliseconds every_{0};
    std::chrono::steady_clock::time_point nextLook_;
    int64_t floor_ = 0;      // what the work keeps free while it grows no file
    bool growing_ = false;   // the file had no free page left at the last look (or at the start)
    int64_t toCome_ = 0;     // what the last look found the file grows by, at the rate of what has grown
    DiskRoom room_;
};
