#include "results/SaveTables.h"

#include "foundation/ErrLog.h"
#include "foundation/FailureMessage.h"
#include "foundation/Globals.h"
#include "foundation/LoggedCall.h"
#include "foundation/cBase.h"
#include "foundation/cDao.h"
#include "platform/core/DiskSpace.h"
#include "ui/BusyWindows.h"

#include <algorithm>

namespace {

const QString kSaveList = QStringLiteral("保存パターンリスト");
const QString kWorkList = QStringLiteral("パターンリスト");

QString numberLiteral(int32_t number) { return gBase().CvtSQL(Variant(number), kSqlLong); }

int execute(const QString& sql) { return gDaoSave().Execute(sql, dbInconsistent); }

}   // namespace

QString WhereSaveNumber(int32_t number) { return QStringLiteral("保存番号=") + numberLiteral(number); }

const std::vector<SaveTable>& SaveTables()
{
    static const std::vector<SaveTable> tables = {
        {"SaveHozonSystem",
         "SetHozonSystem",
         "DelHozonSystem",
         QStringLiteral("保存システム設定"),
         QStringLiteral("システム設定"),
         {QStringLiteral("切取補助線"), QStringLiteral("切取位置"), QStringLiteral("部材切取順序"),
          QStringLiteral("部材切取順序詳細"), QStringLiteral("回転方式"), QStringLiteral("スリット"),
          QStringLiteral("表示サイズ"), QStringLiteral("表示母材"), QStringLiteral("表示リスト"),
          QStringLiteral("並び替え項目")}},
        {"SaveHozonPatern",
         "SetHozonPatern",
         "DelHozonPatern",
         QStringLiteral("保存パターン"),
         QStringLiteral("パターン"),
         {QStringLiteral("パターン番号"), QStringLiteral("パターン種別"), QStringLiteral("優先順位"),
          QStringLiteral("母材使用数"), QStringLiteral("部材切取数"), QStringLiteral("平均使用率"),
          QStringLiteral("平均切代率"), QStringLiteral("平均端材率"), QStringLiteral("平均余材率")}},
        {"SaveHozonPaternList",
         "SetHozonPaternList",
         "DelHozonPaternList",
         kSaveList,
         kWorkList,
         {QStringLiteral("パターン番号"), QStringLiteral("リスト番号"), QStringLiteral("母材使用数"),
          QStringLiteral("部材切取数"), QStringLiteral("データ")}},
        {"SaveHozonPaternBozai",
         "SetHozonPaternBozai",
         "DelHozonPaternBozai",
         QStringLiteral("保存パターン母材"),
         QStringLiteral("パターン母材"),
         {QStringLiteral("パターン番号"), QStringLiteral("連番"), QStringLiteral("母材番号"), QStringLiteral("枝番"),
          QStringLiteral("最大平方"), QStringLiteral("平方数"), QStringLiteral("使用面積"), QStringLiteral("使用率"),
          QStringLiteral("切代面積"), QStringLiteral("切代率"), QStringLiteral("端材面積"), QStringLiteral("端材率"),
          QStringLiteral("余材面積"), QStringLiteral("余材率")}},
        {"SaveHozonPaternBuzai",
         "SetHozonPaternBuzai",
         "DelHozonPaternBuzai",
         QStringLiteral("保存パターン部材"),
         QStringLiteral("パターン部材"),
         {QStringLiteral("パターン番号"), QStringLiteral("連番"), QStringLiteral("母材番号"),
          QStringLiteral("部材番号"), QStringLiteral("枝番"), QStringLiteral("開始横"), QStringLiteral("開始縦"),
          QStringLiteral("終了横"), QStringLiteral("終了縦"), QStringLiteral("色")}},
        {"SaveHozonSetting",
         "SetHozonSetting",
         "DelHozonSetting",
         QStringLiteral("保存設定"),
         QStringLiteral("設定"),
         {QStringLiteral("ライン"), QStringLiteral("ライン幅")}},
        {"SaveHozonBozai",
         "SetHozonBozai",
         "DelHozonBozai",
         QStringLiteral("保存母材"),
         QStringLiteral("母材"),
         {QStringLiteral("母材番号"), QStringLiteral("幅"), QStringLiteral("長さ"), QStringLiteral("数"),
          QStringLiteral("色"), QStringLiteral("色値"), QStringLiteral("予備")}},
        {"SaveHozonBuzai",
         "SetHozonBuzai",
         "DelHozonBuzai",
         QStringLiteral("保存部材"),
         QStringLiteral("部材"),
         {QStringLiteral("部材番号"), QStringLiteral("幅"), QStringLiteral("長さ"), QStringLiteral("数"),
          QStringLiteral("色"), QStringLiteral("色値"), QStringLiteral("回転")}},
    };
    return tables;
}

bool SaveCopyStep(const SaveTable& t, int32_t number)
{
    if (gBase().CvtLng(gDaoSave().Lookup(t.copyTable, QStringLiteral("COUNT(*)"), WhereSaveNumber(number))) != 0) {
        // Only a failed statement counts here: rows it could not remove would mix with the copy.
        if (execute(QStringLiteral("DELETE FROM ") + t.copyTable + QStringLiteral(" WHERE ") +
                    WhereSaveNumber(number)) < 0)
            return false;
    }
    const QString columns = t.columns.join(QLatin1Char(','));
    const QString sql = QStringLiteral("INSERT INTO ") + t.copyTable + QStringLiteral(" (保存番号,") + columns +
                        QStringLiteral(") SELECT ") + QString::number(number) + QStringLiteral(" AS 保存番号,") +
                        columns + QStringLiteral(" FROM ") + t.workTable + QStringLiteral(" ORDER BY rowid");
    return execute(sql) > 0;
}

bool RecallStep(const SaveTable& t, int32_t number)
{
    if (execute(QStringLiteral("DELETE FROM ") + t.workTable) < 0)
        return false;   // rows it could not remove would mix with the recalled ones
    if (t.workTable == kWorkList)
        return true;
    const QString columns = t.columns.join(QLatin1Char(','));
    const QString sql = QStringLiteral("INSERT INTO ") + t.workTable + QStringLiteral(" (") + columns +
                        QStringLiteral(") SELECT ") + columns + QStringLiteral(" FROM ") + t.copyTable +
                        QStringLiteral(" WHERE ") + WhereSaveNumber(number) + QStringLiteral(" ORDER BY rowid");
    return execute(sql) > 0;
}

bool DeleteStep(const QString& table, int32_t number)
{
    const int deleted =
        execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + WhereSaveNumber(number));
    return table == kSaveList ? deleted >= 0 : deleted > 0;
}

namespace {

int64_t usedBytes(cDao& dao)
{
    const DatabaseFileSpace s = dao.CurrentDB()->fileSpace();
    return (s.pages - s.freePages) * s.pageSize;
}

// The pages of the working file's rows: its used pages less the first page of each table and index,
// which an empty one holds too (the save file has its own).
int64_t rowBytes(cDao& dao)
{
    const DatabaseFileSpace s = dao.CurrentDB()->fileSpace();
    const int64_t roots = gBase().CvtLng(
        dao.Lookup(QStringLiteral("sqlite_master"), QStringLiteral("COUNT(*)"), QStringLiteral("rootpage > 0")));
    return std::max<int64_t>((s.pages - s.freePages - roots) * s.pageSize, 0);
}

int64_t freeBytes(cDao& dao)
{
    const DatabaseFileSpace s = dao.CurrentDB()->fileSpace();
    return s.freePages * s.pageSize;
}

int64_t savedBytes(int32_t number)
{
    if (number == 0)
        return 0;
    const cBase& b = gBase();
    const QString table = QStringLiteral("保存パターン");
    const double all = b.CvtDbl(gDaoSave().Lookup(table, QStringLiteral("COUNT(*)"), QString()));
    const double mine = b.CvtDbl(gDaoSave().Lookup(table, QStringLiteral("COUNT(*)"), WhereSaveNumber(number)));
    return all > 0 ? int64_t(double(usedBytes(gDaoSave())) * mine / all) : 0;
}

// What rows of about `rows` bytes grow a file by that has `room` bytes free for them. The rows of a
// save are forecast from the working file, whose indexes take more than the save's and whose other
// tables are not copied, so the forecast runs up to a tenth over: a growth within that counts as
// none (the disk watch guards what the work really takes).
int64_t growthBeyond(int64_t rows, int64_t room)
{
    const int64_t growth = rows - room;
    return growth <= rows / 10 ? 0 : growth;
}

// The journal of a transaction on the copy tables or the working tables holds at least the pages it
// changes at the edge of each table and index it writes (one each).
int64_t leastJournal(cDao& dao) { return 16 * int64_t(dao.CurrentDB()->fileSpace().pageSize); }

}   // namespace

QString SaveWorkFile(SaveWork work) { return (work == SaveWork::Recall ? gDao() : gDaoSave()).FilePath(); }

DiskWork SaveWorkSpace(SaveWork work, int32_t number)
{
    switch (work) {
    case SaveWork::Save: {
        const int64_t rows = rowBytes(gDao()), old = savedBytes(number);
        return {growthBeyond(rows, old + freeBytes(gDaoSave())), std::max(old, leastJournal(gDaoSave()))};
    }
    case SaveWork::Recall: {
        // The working tables are emptied whole: their pages are journaled only where the
        // recalled rows take them again.
        const int64_t rows = savedBytes(number), old = rowBytes(gDao());
        return {growthBeyond(rows, old + freeBytes(gDao())), std::max(std::min(old, rows), leastJournal(gDao()))};
    }
    case SaveWork::Delete:
        // It goes in steps (SaveDeletion.h): the least is what its smallest step journals.
        return {0, leastJournal(gDaoSave())};
    }
    return {};
}

bool RunSaveStep(const QString& module, const QString& procedure, const std::function<bool()>& run, QString& cause)
{
    cause.clear();
    bool threw = false;
    const bool ok = RunLogged(module, procedure, [&] {
        try {
            return run();
        } catch (const std::exception& e) {
            cause = FailureCause(e);   // the engine's text logged by RunLogged
            threw = true;
            throw;
        }
    });
    if (ok || threw)
        return ok;
    if (!cause.isEmpty())
        SetErrLog(cause, module, procedure);
    else if (!gDaoSave().LastError().isEmpty())
        cause = DatabaseErrorLine(gDaoSave().LastErrorNumber());   // the engine's text logged by cDao::Execute
    if (cause.isEmpty()) {
        cause = QStringLiteral("%1 の手順で処理できませんでした。").arg(procedure);
        SetErrLog(QStringLiteral("The step failed."), module, procedure);
    }
    return false;
}

bool RunSaveTransaction(const QString& module, const QString& file, const std::function<DiskWork()>& space,
                        const std::vector<SaveStep>& steps, QString* why)
{
    // Until `busy` ends, the statements (every step, the commit or the rollback) run on its worker
    // thread (Database.h, Threads: 2).
    BusyWindows busy;
    DiskRoom room;
    QString cause;
    const auto tell = [&](const QString& text) {
        if (why)
            *why = text;
    };
    if (!RunSaveStep(
            module, QStringLiteral("BeginTrans"),
            [&] {
        room = RoomForWork(file, space());
        if (!room.fits())
            throw DbError(kErrDiskFull, NoRoomText(room));
        busy.watchDisk(file, room.keepFree);
        gDaoSave().BeginTrans();
        return true;
            },
            cause)) {
        tell(room.fits() ? cause : NoRoomLine(room));
        return false;
    }
    bool ok = true;
    for (const SaveStep& step : steps) {
        ok = RunSaveStep(module, step.procedure, step.run, cause);
        if (!ok)
            break;
    }
    if (ok)
        ok = RunSaveStep(
            module, QStringLiteral("CommitTrans"),
            [] {
            gDaoSave().CommitTrans();
            return true;
            },
            cause);
    if (!ok) {
        // Before the rollback gives back what the work took: a full disk still shows.
        tell(RanShortOfRoom(room, busy.diskFull()) ? NoRoomLine(room) : cause);
        RunLogged(module, "RollbackTrans", [] { gDaoSave().RollbackTrans(); });
    }
    return ok;
}
