#include "app/Startup.h"

#include "app/DatabaseFiles.h"
#include "app/fSplash.h"
#include "app/frmTavo.h"
#include "engine/PatternIndexes.h"
#include "foundation/ErrLog.h"
#include "foundation/Globals.h"
#include "foundation/LoggedCall.h"
#include "foundation/cDao.h"
#include "foundation/cFile.h"
#include "foundation/cSystem.h"
#include "platform/core/AppInfo.h"
#include "platform/core/Database.h"
#include "platform/core/DatabaseCheck.h"
#include "platform/core/DatabaseVerdicts.h"
#include "platform/core/InstanceLock.h"
#include "platform/core/MsgBox.h"
#include "platform/core/RunTimeErrors.h"
#include "platform/gui/Events.h"
#include "platform/gui/NativeWindow.h"
#include "results/SaveDeletion.h"
#include "ui/BusyWindows.h"
#include "ui/mdlMain.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>

QString DbPath;
QString SaveDbPath;

namespace {

const QString kModule = QStringLiteral("mdlMain");

// The lock of the running program (a test may start Main more than once).
std::unique_ptr<InstanceLock>& instanceLock()
{
    static std::unique_ptr<InstanceLock> lock;
    return lock;
}

// Whether Main is still under way: its splash, its message or the main window shows next.
bool starting = false;

// A second start knocked: the main window, or the dialog open over it, comes to the front, shown
// again where it no longer shows (another program destroyed it): true when it shows. While
// start-up runs, the splash (when there is one) comes to the front; the window shows when ready.
bool comeToFront()
{
    if (starting) {
        if (FormWindow* splash = gSplash().loadedWindow(); splash && splash->isVisible())
            BringToFront(splash);
        return true;
    }
    FormWindow* main = gTavo().loadedWindow();
    if (!main)
        return false;   // the program is ending
    if (main->isMinimized())
        main->setWindowState(main->windowState() & ~Qt::WindowMinimized);
    bool shows = ShowAgain(main);
    if (QWidget* front = LastActivePopup(main); front != main)
        shows = ShowAgain(front) && shows;
    BringToFront(main);
    return shows;
}

// The first file of the start whose path is too long for the database engine; empty when all fit.
QString pathTooLong()
{
    for (const QString& path : {DbPath, SaveDbPath, CompactionCopyPath(DbPath), CompactionCopyPath(SaveDbPath)})
        if (DatabasePathBytes(path) > MaxDatabasePathBytes())
            return path;
    return QString();
}

// The start under way: a relink queued by an earlier one (a test starts the program more than once)
// does nothing.
int startNumber = 0;

// The links ReLinkMDB only checked are re-pointed once the save file's verdict comes, on the window
// thread once the engine is free and no transaction is open (a computation's would take them in
// and might roll them back); a damaged save file keeps them. A failure is logged: the statements
// reach the working tables all the same, and the next start tries again.
void relinkNow(int start, DatabaseCheckState verdict)
{
    if (start != startNumber)
        return;
    if (StatementRunsAside() || dbtrans::depth() > 0) {
        QTimer::singleShot(kBusyFrameInterval, qApp, [start, verdict] { relinkNow(start, verdict); });
        return;
    }
    RunLogged(kModule, "ReLinkMDB", [verdict] {
        if (verdict != DatabaseCheckState::Sound) {
            SetErrLog(QStringLiteral("The links were not re-pointed: the save database is damaged."), kModule,
                      QStringLiteral("ReLinkMDB"));
            return;
        }
        if (QString why; !ReLinkMDB(&why))
            SetErrLog(QStringLiteral("The links were not re-pointed: ") + why, kModule, QStringLiteral("ReLinkMDB"));
    });
}

bool linkRepoints(const QString& name) { return gDaoSave().LinkChanges(name, name, QString(), DbPath); }

// Points the links at the working database in order, stopping at the first that fails (told in
// `why`, else shown): a link that must change is written where `write` allows, else only checked
// as it will be, and `later` is then set.
bool relinkEach(bool write, bool& later, QString* why)
{
    for (const QString& name : LinkedTableNames()) {
        DbError failure(0, QString());
        bool result = true;
        RetryOnce(
            kModule, "ReLinkMDB",
            [&] {
            const bool waits = !write && linkRepoints(name);
            later = later || waits;
            result = waits ? gDaoSave().CheckLinkTable(name, name, QString(), DbPath, &failure)
                           : gDaoSave().ConnectLinkTable(name, name, QString(), DbPath, &failure);
            },
            SecondFailure::Thrown);
        if (!result) {
            if (why)
                *why = RelinkFailure(name, failure);
            else
                MsgBox(failure.description(), vbCritical, QStringLiteral("ConnectLinkTable"));
            return false;
        }
    }
    return true;
}

void relinkAfterVerdict()
{
    AfterDatabaseVerdict(SaveDbPath, [start = startNumber](DatabaseCheckState verdict) {
        QMetaObject::invokeMethod(
            qApp, [start, verdict] { relinkNow(start, verdict); }, Qt::QueuedConnection);
    });
}

// Damage is looked for on threads of their own from here on: the start waits for none, but nothing
// is written into the save file before it is found sound. A file as it was at its last verdict
// (kept beside the program: KeepDatabaseVerdictsIn at the start) has it at once. Named once a start
// has connected both files and found every link right (a start that ends before leaves the folder
// as it was). Returns the files known damaged as they are named: found so at an earlier run (or by
// the start's compaction), not by the checks now under way, whose damage the main window's line
// tells.
QStringList checkDatabaseFiles()
{
    return CheckDatabaseFiles({DbPath}, DatabaseWrites::First) +
           CheckDatabaseFiles({SaveDbPath}, DatabaseWrites::AfterVerdict);
}

// The pattern tables are read fast only through their indexes: those a killed computation left
// dropped are built before the main window reads anything, the splash painting meanwhile. A build
// that fails is logged; the program still works, only slower.
void RestoreIndexesAtStart(fSplash& splash)
{
    RunLogged(kModule, "RestoreIndexesAtStart", [&] {
        if (!PatternIndexesMissing())
            return;
        splash.PutMessage(QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽを最適化しています"));
        // Until `busy` ends, the statements run on its worker thread (Database.h, Threads: 2).
        BusyWindows busy(gDao().FilePath());
        RestorePatternIndexes();
    });
}

// The copy rows of saves whose deletion was stopped between its steps are deleted before the main
// window shows, the splash painting meanwhile, where the save file is known sound already (its kept
// verdict: nothing is written into it before); else the next deletion does it. A sweep that stops
// is logged; the next deletion tries again.
void SweepDeletedSavesAtStart(fSplash& splash)
{
    RunLogged(kModule, "SweepDeletedSavesAtStart", [&] {
        if (DatabaseFileCheckState(SaveDbPath) != DatabaseCheckState::Sound || !UnlistedSaveRowsLeft())
            return;
        splash.PutMessage(QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽを最適化しています"));
        SweepUnlistedSaveRows(kModule);
    });
}

}   // namespace

void ReleaseInstanceLock() { instanceLock().reset(); }

bool ReLinkMDB(QString* why)
{
    // A link that must be re-pointed (the folder moved) is a write into the save file, which waits
    // for the file's verdict: until it has one, each such link is only checked as it will be, and
    // written once the verdict comes, while the user works (the statements reach the working
    // tables by their plain names meanwhile). A damaged save file keeps its links as they are: the
    // program runs without saving, as its box says.
    if (DatabaseFileDamaged(SaveDbPath) &&
        std::any_of(LinkedTableNames().begin(), LinkedTableNames().end(), linkRepoints)) {
        SetErrLog(QStringLiteral("The links were not re-pointed: the save database is damaged."), kModule,
                  QStringLiteral("ReLinkMDB"));
        return true;
    }
    bool later = false;
    if (!relinkEach(!WritesWaitForCheck(SaveDbPath), later, why))
        return false;
    if (later)
        relinkAfterVerdict();
    return true;
}

StartResult Main(std::chrono::milliseconds knockAnswerTime)
{
    auto lock = std::make_unique<InstanceLock>(AppLockPath());
    switch (lock->acquire()) {
    case InstanceLock::HeldElsewhere:
        switch (KnockOnHolder(AppLockPath(), knockAnswerTime)) {
        case KnockAnswer::WindowShown:
            return StartResult::SecondStart;   // touching nothing
        case KnockAnswer::NoWindow:
            ShowFileMessage(
                QStringLiteral("次のフォルダを使用中のプログラムがウィンドウを表示できないため、起動できません。"),
                AppLockPath(), QStringLiteral("プログラムが終了してから、もう一度起動してください。"));
            return StartResult::Failed;
        case KnockAnswer::None:
            break;
        }
        ShowFileMessage(QStringLiteral("次のフォルダを使用中のプログラムが応答しないため、起動できません。"),
                        AppLockPath(),
                        QStringLiteral("%1 秒待っても応答がありません。").arg(knockAnswerTime.count() / 1000.0));
        return StartResult::Failed;
    case InstanceLock::Failed:
        ShowFileMessage(QStringLiteral("次のフォルダに書き込めないため、起動できません。"), AppLockPath(),
                        RunTimeErrorText(FileErrorNumber(lock->systemError())));
        return StartResult::Failed;
    case InstanceLock::Acquired:
        break;
    }
    ++startNumber;
    lock->onKnock(comeToFront);
    instanceLock() = std::move(lock);
    struct Starting {
        Starting() { starting = true; }
        ~Starting() { starting = false; }
    } whileStarting;

    fSplash& splash = gSplash();
    auto end = [&] {
        splash.FormClose();
        return StartResult::Failed;
    };
    // Each step that fails unexpectedly is logged and tried once more; a second failure goes on
    // to the caller.
    const auto step = [](const std::function<void()>& run) { RetryOnce(kModule, "Main", run, SecondFailure::Thrown); };
    step([] {
        DbPath = gFile().MakeFullPath(AppPath(), AppExeName() + QStringLiteral(".mdb"));
        SaveDbPath = gFile().MakeFullPath(AppPath(), AppExeName() + QStringLiteral("保存.mdb"));
    });
    if (const QString path = pathTooLong(); !path.isEmpty()) {
        ShowFileMessage(QStringLiteral("次のフォルダのパスが長すぎるため、起動できません。"), path,
                        QStringLiteral("パスが %1 バイトです（%2 バイトまで）。")
                            .arg(DatabasePathBytes(path))
                            .arg(MaxDatabasePathBytes()));
        return StartResult::Failed;
    }
    step([&] { splash.FormOpen(); });
    // Files the program cannot use end the start before anything writes into them.
    for (const auto& [path, kind] :
         {std::pair{DbPath, DatabaseKind::Working}, std::pair{SaveDbPath, DatabaseKind::Save}}) {
        if (const QString why = DatabaseFileRefusal(path, kind); !why.isEmpty()) {
            ShowFileMessage(QStringLiteral("Localﾃﾞｰﾀﾍﾞｰｽに接続できません。"), path, why);
            return end();
        }
    }
    ReportDamagedFiles([](const QString& line) { gTavo().ShowDamageLine(line); });
    // The verdicts of earlier runs: a file the compaction finds damaged as it was kept is damaged
    // at once.
    KeepDatabaseVerdictsIn(gFile().MakeFullPath(AppPath(), AppExeName() + QStringLiteral(".dbcheck")));

    // A journal that a write killed before it first synced it left beside a file holds nothing to
    // roll back; it would keep the clean quit from keeping the file's verdict.
    for (const QString& path : {DbPath, SaveDbPath})
        RemoveIdleJournal(path);

    const cSystem system;
    if (!system.IsWindows98() && !system.IsWindows95()) {
        splash.PutMessage(QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽを最適化しています"));
        // A file that cannot be compacted stays as it was; its message came from the wrapper (a
        // damaged one is named by the check of damage the compaction started). Each copy is
        // written beside the file a link points to, so that file's disk is watched. Until `busy`
        // ends, the statements run on its worker thread (Database.h, Threads: 2).
        for (const auto& file : {std::pair{&gDao(), DbPath}, std::pair{&gDaoSave(), SaveDbPath}}) {
            BusyWindows busy(CompactionTarget(file.second));
            step([&] { file.first->CompactDatabase(file.second); });
        }
        Wait(1, true);
    }

    splash.PutMessage(QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽに接続しています"));
    Wait(1, true);
    QString notConnected;   // the first file that did not open
    step([&] {
        const bool working = gDao().Connect(DbPath, false);
        const bool save = gDaoSave().Connect(SaveDbPath, false);
        notConnected = !working ? DbPath : !save ? SaveDbPath : QString();
    });
    if (!notConnected.isEmpty()) {
        QString why =
            DatabaseFileRefusal(notConnected, notConnected == DbPath ? DatabaseKind::Working : DatabaseKind::Save);
        ShowFileMessage(QStringLiteral("Localﾃﾞｰﾀﾍﾞｰｽに接続できません。"), notConnected,
                        why.isEmpty() ? QStringLiteral("開けません。") : why);
        return end();
    }

    // Every link is checked first, writing nothing, so that a start that ends for one leaves the
    // folder as it was; then the checks for damage begin, and the links are re-pointed.
    splash.PutMessage(QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽの再ﾘﾝｸしています"));
    QString why;
    bool later = false;
    bool linked = relinkEach(false, later, &why);
    QStringList damaged;
    if (linked) {
        damaged = checkDatabaseFiles();
        linked = !later || ReLinkMDB(&why);   // where none must change, every link was pointed
    }
    if (!linked) {
        ShowFileMessage(QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽの再ﾘﾝｸができません。"), SaveDbPath, why);
        return end();
    }

    for (const auto& [path, kind] :
         {std::pair{DbPath, DatabaseKind::Working}, std::pair{SaveDbPath, DatabaseKind::Save}})
        if (damaged.contains(path))
            ShowDamageBox(kind, path);   // as found at an earlier run
    RestoreIndexesAtStart(splash);
    SweepDeletedSavesAtStart(splash);
    splash.FormClose();
    gTavo().show();
    return StartResult::Runs;
}
