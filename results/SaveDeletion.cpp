#include "results/SaveDeletion.h"

#include "foundation/Globals.h"
#include "foundation/LoggedCall.h"
#include "foundation/cBase.h"
#include "foundation/cDao.h"
#include "platform/core/DiskSpace.h"
#include "results/SaveTables.h"
#include "ui/BusyWindows.h"

#include <QFileInfo>
#include <QList>
#include <algorithm>
#include <limits>

namespace {

const QString kSaveList = QStringLiteral("保存パターンリスト");

QString whereNumber(int32_t number) { return QStringLiteral("保存番号=") + gBase().CvtSQL(Variant(number), kSqlLong); }

bool hasRows(const QString& table, int32_t number)
{
    return !gDaoSave().Lookup(table, QStringLiteral("1"), whereNumber(number)).isNull();
}

// The numbers that have rows in `table` and no row of 保存: one look into the index on 保存番号
// per number held, however many rows each has.
QList<int32_t> unlistedNumbers(const QString& table)
{
    QList<int32_t> numbers;
    Statement next = gDaoSave().Prepare(QStringLiteral("SELECT MIN(保存番号) FROM ") + table +
                                        QStringLiteral(" WHERE 保存番号 > ?1"));
    int64_t after = std::numeric_limits<int64_t>::min();
    for (;;) {
        next.bind(1, after);
        const Variant found = next.step() ? next.column(0) : Variant::null();
        next.reset();
        if (found.isNull())
            return numbers;
        const int32_t number = gBase().CvtLng(found);
        if (!hasRows(QStringLiteral("保存"), number))
            numbers << number;
        after = number;
    }
}

// Rolls back a transaction of the deletion that a step left open by throwing.
struct OpenTransaction {
    bool open = false;
    ~OpenTransaction()
    {
        if (open) {
            try {
                gDaoSave().RollbackTrans();
            } catch (...) {}
        }
    }
};

// Deletes the rows of `number` from `table` in transactions whose journals each take at most three
// quarters of what the disk has free beside what the work keeps (its budget): all of them at once
// where the file's used pages (`usedBytes`) fit in it, else step by step, how many rows the next
// step takes following from what the last one's journal took per row. False when a statement
// failed (the engine's error is logged); throws when the disk has no room for a step. When it ran
// short of room, `room` says so (DiskRoom::ranShort).
bool deleteInSteps(const QString& table, int32_t number, int64_t usedBytes, const QString& file, DiskRoom& room)
{
    const QString journal = file + QStringLiteral("-journal");
    // A step takes the first rows of the number, up to a rowid, through the index on 保存番号.
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 AND rowid <= (SELECT MAX(rowid) FROM (SELECT rowid "
                                       "FROM %1 WHERE %2 ORDER BY rowid LIMIT %3))");
    const int64_t leastStep = SaveWorkSpace(SaveWork::Delete, 0).journal;
    int64_t rows = 0;   // of the next step; 0 before the first
    bool whole = false;
    for (;;) {
        room.free = FreeDiskBytes(file);
        const int64_t budget = room.free < 0 ? std::numeric_limits<int64_t>::max() / 2 : room.free - room.keepFree;
        if (budget < leastStep) {
            room.ranShort = true;
            throw DbError(kErrDiskFull, NoRoomText(room));
        }
        if (rows == 0) {
            whole = double(budget) * 0.75 >= double(usedBytes);
            rows = 16;
        }
        OpenTransaction transaction;
        gDaoSave().BeginTrans();
        transaction.open = true;
        const QString step = whole ? QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, whereNumber(number))
                                   : sql.arg(table, whereNumber(number)).arg(rows);
        const int deleted = gDaoSave().Execute(step, dbInconsistent);
        if (deleted < 0) {
            // Before the rollback gives back what the step took: a full disk still shows.
            RanShortOfRoom(room);
            return false;
        }
        const int64_t took = QFileInfo(journal).size();
        gDaoSave().CommitTrans();
        transaction.open = false;
        if (whole || deleted < rows)
            return true;
        const double perRow = double(std::max<int64_t>(took, 1)) / double(rows);
        rows = std::clamp<int64_t>(int64_t(double(budget) * 0.75 / perRow), 1, rows * 8);
    }
}

}   // namespace

SaveDeletion DeleteSave(const QString& module, int32_t number, QString* noRoom)
{
    std::vector<SaveStep> first = {
        {QStringLiteral("DelHozon"), [number] { return DeleteStep(QStringLiteral("保存"), number); }}};
    for (const SaveTable& t : SaveTables())
        first.push_back({QString::fromLatin1(t.deleteProc),
                         [&t, number] { return t.copyTable == kSaveList || hasRows(t.copyTable, number); }});
    if (!RunSaveTransaction(
            module, SaveWorkFile(SaveWork::Delete), [number] { return SaveWorkSpace(SaveWork::Delete, number); }, first,
            noRoom))
        return SaveDeletion::Refused;
    return SweepUnlistedSaveRows(module, noRoom) ? SaveDeletion::Done : SaveDeletion::Stopped;
}

bool UnlistedSaveRowsLeft()
{
    return std::any_of(SaveTables().begin(), SaveTables().end(),
                       [](const SaveTable& t) { return !unlistedNumbers(t.copyTable).isEmpty(); });
}

bool SweepUnlistedSaveRows(const QString& module, QString* noRoom)
{
    const QString file = SaveWorkFile(SaveWork::Delete);
    DiskRoom room = RoomForWork(file, SaveWorkSpace(SaveWork::Delete, 0));
    const DatabaseFileSpace space = gDaoSave().CurrentDB()->fileSpace();
    const int64_t usedBytes = (space.pages - space.freePages) * space.pageSize;
    // Until `busy` ends, the statements run on its worker thread (Database.h, Threads: 2).
    BusyWindows busy;
    busy.watchDisk(file, room.keepFree);
    for (const SaveTable& t : SaveTables()) {
        const bool ok = RunLogged(module, t.deleteProc, [&] {
            for (int32_t number : unlistedNumbers(t.copyTable))
                if (!deleteInSteps(t.copyTable, number, usedBytes, file, room))
                    return false;
            return true;
        });
        if (!ok) {
            if (RanShortOfRoom(room, busy.diskFull()) && noRoom)
                *noRoom = NoRoomLine(room);
            return false;
        }
    }
    return true;
}
