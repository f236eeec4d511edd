#include "ui/FileMessages.h"

#include "foundation/FailureMessage.h"
#include "platform/core/AppInfo.h"
#include "platform/core/Database.h"
#include "platform/core/DatabaseCheck.h"
#include "platform/core/MsgBox.h"
#include "platform/gui/Form.h"
#include "ui/BusyWindows.h"
#include "ui/WaitNotice.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTimer>
#include <stop_token>

namespace {

const QString kChecking = QStringLiteral("ファイル確認中");
// How often the wait for a check says how far it has read.
constexpr std::chrono::milliseconds kStepInterval{250};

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

WriteReady ReadyToWrite(DatabaseKind kind, const QString& path, WaitNotice& notice, Form& dialog, QString* why)
{
    VerdictWait end = VerdictWait::Sound;
    if (WritesWaitForCheck(path)) {
        const auto step = [&] {
            const int percent = DatabaseCheckPercentRead(path);
            // A narrow space that does not break: the line fits the recall dialog's narrow notice.
            notice.setStep(percent < 0 ? kChecking : kChecking + QStringLiteral("\u202F%1%").arg(percent));
        };
        step();
        QTimer renew;
        QObject::connect(&renew, &QTimer::timeout, step);
        renew.start(kStepInterval);
        std::stop_source leave;
        dialog.setWayOut([&leave] { leave.request_stop(); });
        {
            // Until `busy` ends, the wait runs on its worker thread while the windows draw.
            BusyWindows busy;
            RunAside([&] { end = AwaitDatabaseVerdict(path, leave.get_token()); });
        }
        dialog.setWayOut({});
    }
    switch (end) {
    case VerdictWait::Left:
        dialog.pressCancel();
        return WriteReady::Left;
    case VerdictWait::InUse:
        *why = DatabaseErrorLine(kErrBusy);   // as a write that waited as long for the lock
        return WriteReady::Failed;
    case VerdictWait::Unknown:
        *why = QStringLiteral("ファイル %1 を開けないため、確認できません。").arg(QFileInfo(path).fileName());
        return WriteReady::Failed;
    case VerdictWait::Sound:
    case VerdictWait::Damaged:
        break;
    }
    if (DatabaseFileDamaged(path))
        notice.clear();   // its box says why the work goes no further
    return RefusedAsDamaged(kind, path) ? WriteReady::Damaged : WriteReady::Go;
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
