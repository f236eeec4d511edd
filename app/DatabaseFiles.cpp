/*
 * Decides whether a file can serve as the working or the save database, and says why not in the
 * user's words. It runs filesystem checks first, then reads the file's table names, then looks for
 * the tables that kind requires, and the first failure gives the answer. The required table lists
 * are built once, on first use. It also turns relink errors into text and tells a path's kind by
 * comparing compaction targets. A damage listener hands each report to the application object's
 * event loop.
 */
#include "app/DatabaseFiles.h"

#include "app/Startup.h"
#include "foundation/ErrLog.h"
#include "foundation/cDao.h"
#include "platform/core/AppInfo.h"
#include "platform/core/Database.h"
#include "platform/core/DatabaseCheck.h"
#include "platform/core/RunTimeErrors.h"
#include "results/SaveTables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QStringList& workingTables()
{
    static const QStringList tables =
        LinkedTableNames() + QStringList{QStringLiteral("パターン詳細"), QStringLiteral("M_Printer")};
    return tables;
}

const QStringList& saveTables()
{
    // 保存 comes ahead of each save table's copy table. That first entry is what marks a file as a
    // save database when a working one is asked for.
    static const QStringList tables = [] {
        QStringList t{QStringLiteral("保存")};
        for (const SaveTable& s : SaveTables())
            t << s.copyTable;
        return t;
    }();
    return tables;
}

// Whether this process may do `mode` on the file, as its effective user (root's power included).
bool mayAccess(const QString& path, int mode)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) == 0;
}

}   // namespace

const QStringList& LinkedTableNames()
{
    static const QStringList tables = {QStringLiteral("システム設定"),   QStringLiteral("パターン"),
                                       QStringLiteral("パターンリスト"), QStringLiteral("パターン母材"),
                                       QStringLiteral("パターン部材"),   QStringLiteral("設定"),
                                       QStringLiteral("母材"),           QStringLiteral("部材")};
    return tables;
}

// The order decides the message. A zero-byte file that is also unwritable is reported as empty,
// because the size check comes first. The file is opened only after every filesystem check passes.
QString DatabaseFileRefusal(const QString& path, DatabaseKind kind)
{
    const QFileInfo info(path);
    if (!info.exists())
        return RunTimeErrorText(53);
    if (!info.isFile())
        return QStringLiteral("ファイルではありません。");
    if (!mayAccess(path, R_OK))
        return QStringLiteral("読み込みできません。");
    if (info.size() == 0)
        return QStringLiteral("ファイルが空です（0 バイト）。");
    if (!mayAccess(path, W_OK))
        return RunTimeErrorText(70);
    // The rollback journal and the compacted copy are made beside the file a link points to.
    const QString folder = QFileInfo(CompactionTarget(path)).absolutePath();
    if (!mayAccess(folder, W_OK | X_OK))
        return QStringLiteral("ファイルのあるフォルダ（%1）に書き込みできません。")
            .arg(QDir::toNativeSeparators(folder));
    QStringList tables;
    try {
        tables = ReadDatabaseFileTables(path);
    } catch (const DbError& e) {
        // Only the low byte of the error number is compared, so any extended code over that
        // primary one counts as not a database.
        if ((e.number() & 0xFF) == kErrNotADatabase)
            return QStringLiteral("データベースファイルではありません。");
        if (IsDamageError(e.number()))
            return QStringLiteral("ファイルが壊れています。このファイルをバックアップのコピーと入れ替えてください。");
        return QStringLiteral("開けません（%1）。").arg(e.description());
    }
    const auto holds = [&](const QString& table) { return tables.contains(table, Qt::CaseInsensitive); };
    const bool working = kind == DatabaseKind::Working;
    // The first missing required table decides the answer. If the file holds the other kind's
    // first table, for example 保存 when the working file is asked for, the other file's name is
    // given. Otherwise the missing table is named.
    for (const QString& table : working ? workingTables() : saveTables()) {
        if (holds(table))
            continue;
        if (holds(working ? saveTables().first() : workingTables().first()))
            return (working ? QStringLiteral("保存用のデータベースです（%1 と入れ替わっていませんか）。")
                            : QStringLiteral("作業用のデータベースです（%1 と入れ替わっていませんか）。"))
                .arg(QFileInfo(working ? SaveDbPath : DbPath).fileName());
        return QStringLiteral("このプログラムのデータベースではありません（表「%1」がありません）。").arg(table);
    }
    return QString();
}

QString RelinkFailure(const QString& table, const DbError& error)
{
    switch (error.number()) {
    case kErrItemNotFound:
        return QStringLiteral("表「%1」のリンクがありません。").arg(table);
    case kErrNoLink:
        return QStringLiteral("リンク先の表「%1」がありません。").arg(table);
    default:
        return QStringLiteral("表「%1」のリンクを張り直せません（%2）。").arg(table, error.description());
    }
}

DatabaseKind KindOfDatabaseFile(const QString& path)
{
    // Any path that does not lead to the same file as the working database counts as Save, even
    // one unrelated to either.
    return CompactionTarget(path) == CompactionTarget(DbPath) ? DatabaseKind::Working : DatabaseKind::Save;
}

void ReportDamagedFiles(std::function<void(const QString& line)> showLine)
{
    SetDamagedFileListener([showLine = std::move(showLine)](const QString& path, const QString& problem) {
        // The call is queued to the application object, so the log line and showLine run later on
        // that object's thread, whichever thread found the damage. The kind is worked out only
        // then.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [showLine, path, problem] {
            SetErrLog(problem + QStringLiteral(" [") + QDir::toNativeSeparators(path) + QLatin1Char(']'),
                      QStringLiteral("mdlMain"), QStringLiteral("ReportDamagedFiles"));
            showLine(DamageLine(KindOfDatabaseFile(path), path));
            },
            Qt::QueuedConnection);
    });
}
