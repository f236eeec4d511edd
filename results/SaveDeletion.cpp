#include "results/SaveDeletion.h"

#include "foundation/FailureMessage.h"
#include "foundation/Globals.h"
#include "foundation/LoggedCall.h"
#include "foundation/cBase.h"
#include "foundation/cDao.h"
#include "platform/core/DatabaseCheck.h"
#include "platform/core/DiskSpace.h"
#include "results/SaveTables.h"
#include "ui/BusyWindows.h"

#include <QFileInfo>
#include <QList>
#include <QSet>
#include <algorithm>
#include <limits>
#include <optional>

namespace {

// The numbers 保存 lists, read from its table itself, not through its index (a number the index
// lost is listed all the same), once the table and its index are found to agree. A disagreement
// is damage: the file is named so, `found` receives what the check found, and none is returned.
std::optional<QSet<int32_t>> listedNumbers(QString& found)
{
    Database& file = *gDaoSave().CurrentDB();
    Statement check = gDaoSave().Prepare(QStringLiteral("PRAGMA \"%1\".integrity_check(保存)").arg(file.schema()));
    found = check.step() ? gBase().CvtStr(check.column(0)) : QString();
    if (found != QLatin1String("ok")) {
        DatabaseDamageFound(file.path(), found);
        return std::nullopt;
    }
    QSet<int32_t> listed;
    Statement rows = gDaoSave().Prepare(QStringLiteral("SELECT 保存番号 FROM 保存 NOT INDEXED"));
    while (rows.step())
        listed.insert(gBase().CvtLng(rows.column(0)));
    return listed;
}

// The numbers that have rows in `table` and are not listed: one look into the table's index on
// 保存番号 per number held, however many rows each has.
QList<int32_t> unlistedNumbers(const QString& table, const QSet<int32_t>& listed)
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
        if (!listed.contains(number))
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
    // A step takes the first rows of the number, up to a rowid, through the index on 保存番号; each
    // statement itself deletes nothing of a number that 保存 lists.
    const QString unlisted = WhereSaveNumber(number) +
                             QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM 保存 NOT INDEXED WHERE ") +
                             WhereSaveNumber(number) + QLatin1Char(')');
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 AND rowid <= (SELECT MAX(rowid) FROM (SELECT rowid "
                                       "FROM %1 WHERE %3 ORDER BY rowid LIMIT %4))");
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
        const QString step = whole ? QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, unlisted)
                                   : sql.arg(table, unlisted, WhereSaveNumber(number)).arg(rows);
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

SaveDeletion DeleteSave(const QString& module, int32_t number, QString* why)
{
    // A save is deleted whatever it holds: one that lacks the rows of some copy table goes too.
    const std::vector<SaveStep> first = {
        {QStringLiteral("DelHozon"), [number] { return DeleteStep(QStringLiteral("保存"), number); }}};
    if (!RunSaveTransaction(
            module, SaveWorkFile(SaveWork::Delete), [number] { return SaveWorkSpace(SaveWork::Delete, number); }, first,
            why))
        return SaveDeletion::Refused;
    return SweepUnlistedSaveRows(module, why) ? SaveDeletion::Done : SaveDeletion::Stopped;
}

bool UnlistedSaveRowsLeft()
{
    QString found;
    const std::optional<QSet<int32_t>> listed = listedNumbers(found);
    return listed && std::any_of(SaveTables().begin(), SaveTables().end(),
                                 [&](const SaveTable& t) { return !unlistedNumbers(t.copyTable, *listed).isEmpty(); });
}

bool SweepUnlistedSaveRows(const QString& module, QString* why)
{
    const QString file = SaveWorkFile(SaveWork::Delete);
    DiskRoom room = RoomForWork(file, SaveWorkSpace(SaveWork::Delete, 0));
    const DatabaseFileSpace space = gDaoSave().CurrentDB()->fileSpace();
    const int64_t usedBytes = (space.pages - space.freePages) * space.pageSize;
    // Until `busy` ends, the statements run on its worker thread (Database.h, Threads: 2).
    BusyWindows busy;
    busy.watchDisk(file, room.keepFree);
    QString cause;
    std::optional<QSet<int32_t>> listed;
    if (!RunSaveStep(
            module, QStringLiteral("ReadSaveList"),
            [&] {
        QString found;
        if (!(listed = listedNumbers(found)))
            throw DbError(kErrDamaged, found);
        return true;
            },
            cause)) {
        if (why)
            *why = cause;
        return false;
    }
    for (const SaveTable& t : SaveTables()) {
        const bool ok = RunSaveStep(
            module, QString::fromLatin1(t.deleteProc),
            [&] {
            for (int32_t number : unlistedNumbers(t.copyTable, *listed))
                if (!deleteInSteps(t.copyTable, number, usedBytes, file, room))
                    return false;
            return true;
            },
            cause);
        if (!ok) {
            if (why)
                *why = RanShortOfRoom(room, busy.diskFull()) ? NoRoomLine(room) : cause;
            return false;
        }
    }
    return true;
}
