#include "ui/FileMessages.h"

#include "platform/core/AppInfo.h"
#include "platform/core/Database.h"
#include "platform/core/DatabaseCheck.h"
#include "platform/core/MsgBox.h"
#include "ui/BusyWindows.h"
#include "ui/WaitNotice.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

// What the user can no longer do with a damaged file, and what still goes.
QString cannotDo(DatabaseKind kind)
{
    return kind == DatabaseKind::Working
               ? QStringLiteral("入力した値は記録されず、計算と読込はできません。表示中の計算結果は保存できる場合が"
                                "あります。")
               : QStringLiteral("保存と削除はできません。読み込める計算結果は読込できます。");
}

// The files whose box has been shown in this run.
QSet<QString>& told()
{
    static QSet<QString> files;
    return files;
}

}   // namespace

void ShowFileMessage(const QString& headline, const QString& file, const QString& detail, const QString& title)
{
    MsgBox(headline + QStringLiteral("\r\n") + QDir::toNativeSeparators(AppPath()) + QStringLiteral("\r\n\r\n") +
               QFileInfo(file).fileName() + QStringLiteral(": ") + detail,
           vbCritical, title);
}

QString DamageLine(DatabaseKind kind, const QString& path)
{
    return QStringLiteral("データベースファイル %1 が壊れています。").arg(QFileInfo(path).fileName()) + cannotDo(kind);
}

void ShowDamageBox(DatabaseKind kind, const QString& path)
{
    told().insert(path);
    ShowFileMessage(
        QStringLiteral("次のフォルダのデータベースファイルが壊れているため、このファイルにはこれ以上書き込みません。"),
        path,
        cannotDo(kind) +
            QStringLiteral("プログラムを終了してから、このファイルをバックアップのコピーと入れ替えてください。"),
        QStringLiteral("データベース破損"));
}

bool ReadyToWrite(DatabaseKind kind, const QString& path, WaitNotice& notice)
{
    const DatabaseCheckState state = DatabaseFileCheckState(path);
    if (state != DatabaseCheckState::Sound && state != DatabaseCheckState::Damaged && kind == DatabaseKind::Save) {
        notice.addLine(QStringLiteral("ファイル確認中"));
        // Until `busy` ends, the wait runs on its worker thread while the windows draw.
        BusyWindows busy;
        RunAside([&] { AwaitDatabaseVerdict(path); });
    }
    if (DatabaseFileDamaged(path))
        notice.clear();   // its box says why the work goes no further
    return !RefusedAsDamaged(kind, path);
}

bool RefusedAsDamaged(DatabaseKind kind, const QString& path)
{
    if (!DatabaseFileDamaged(path))
        return false;
    ShowDamageBox(kind, path);
    return true;
}

void TellDamageOnce(DatabaseKind kind, const QString& path)
{
    if (DatabaseFileDamaged(path) && !told().contains(path))
        ShowDamageBox(kind, path);
}
