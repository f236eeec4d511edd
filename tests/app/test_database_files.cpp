// The two database files as a start and the running program find them, damaged or protected: a
// start refused for a file names it and the cause in one message (the start then ends: Main gives
// Failed, the executable exit status 1) and leaves the folder as it was; a damaged file the
// program runs with is told on screen without a box, by its box when the user asks for work on it,
// and nothing more is written into it, while what does not write into it goes on; nothing is
// written into the save file before its check has found it sound.
#include "tests/app/MainWindowFixture.h"

#include "app/DatabaseFiles.h"
#include "app/fSplash.h"
#include "platform/core/DatabaseCheck.h"
#include "platform/gui/Events.h"
#include "platform/gui/Label.h"
#include "results/SaveTables.h"
#include "results/frmLoad.h"
#include "results/frmSave.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/HeldChecks.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ScriptedMsgBox.h"
#include "tests/support/Unwritable.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>
#include <sqlite3.h>

namespace {

const QString kConnect = QStringLiteral("Localﾃﾞｰﾀﾍﾞｰｽに接続できません。");
const QString kRelink = QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽの再ﾘﾝｸができません。");

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A file cut short (a copy broken off): SQLite refuses a file shorter than its header says.
void cutToHalf(const QString& path) { ASSERT_TRUE(QFile::resize(path, QFileInfo(path).size() / 2)); }

const QString kDamaged =
    QStringLiteral("ファイルが壊れています。このファイルをバックアップのコピーと入れ替えてください。");

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(bytes.size(), f.write(bytes));
}

class DatabaseFilesTest : public ProgramTest {
protected:
    // The program ends, as between two starts.
    void end()
    {
        if (gTavo().isLoaded())
            gTavo().unload();
        ReleaseInstanceLock();
        gDaoSave().Disconnect();
        gDao().Disconnect();
        ResetDatabaseEngine();
    }
    // Both files back as they were when kept.
    void keep() { kept_ = {readFile(fx_.workingPath()), readFile(fx_.savePath())}; }
    void restore()
    {
        writeFile(fx_.workingPath(), kept_.first);
        writeFile(fx_.savePath(), kept_.second);
    }
    QString boxText(const QString& headline, const QString& file, const QString& detail) const
    {
        return headline + QStringLiteral("\r\n") + fx_.dir() + QStringLiteral("\r\n\r\n") + file +
               QStringLiteral(": ") + detail;
    }
    std::pair<QByteArray, QByteArray> kept_;
};

TEST_F(DatabaseFilesTest, AStartRefusedForAFileNamesItAndTheCauseAndTouchesNothing)
{
    const QString working = fx_.workingPath(), save = fx_.savePath();
    keep();
    std::optional<Unwritable> readOnly;
    struct Case {
        const char* what;
        std::function<void()> arrange;
        QString headline, file, detail;
    };
    const Case cases[] =
        {
            {"an empty working file", [&] { writeFile(working, {}); }, kConnect, QStringLiteral("Panelo2.mdb"),
             QStringLiteral("ファイルが空です（0 バイト）。")},
            {"an empty save file", [&] { writeFile(save, {}); }, kConnect, QStringLiteral("Panelo2保存.mdb"),
             QStringLiteral("ファイルが空です（0 バイト）。")},
            {"a text as the working file",
             [&] { writeFile(working, QStringLiteral("棚板 900x1800 2枚\r\n").toUtf8()); }, kConnect,
             QStringLiteral("Panelo2.mdb"), QStringLiteral("データベースファイルではありません。")},
            {"a text as the save file", [&] { writeFile(save, QStringLiteral("棚板 900x1800 2枚\r\n").toUtf8()); },
             kConnect, QStringLiteral("Panelo2保存.mdb"), QStringLiteral("データベースファイルではありません。")},
            {"a working file the user may not write", [&] { readOnly.emplace(working); }, kConnect,
             QStringLiteral("Panelo2.mdb"), QStringLiteral("書き込みできません。")},
            {"a save file the user may not write", [&] { readOnly.emplace(save); }, kConnect,
             QStringLiteral("Panelo2保存.mdb"), QStringLiteral("書き込みできません。")},
            {"the working file cut to half its length", [&] { cutToHalf(working); }, kConnect,
             QStringLiteral("Panelo2.mdb"), kDamaged},
            {"the save file cut to half its length", [&] { cutToHalf(save); }, kConnect,
             QStringLiteral("Panelo2保存.mdb"), kDamaged},
            {"the two files swapped",
             [&] {
        writeFile(working, kept_.second);
        writeFile(save, kept_.first);
             },
             kConnect, QStringLiteral("Panelo2.mdb"),
             QStringLiteral("保存用のデータベースです（Panelo2保存.mdb と入れ替わっていませんか）。")},
            {"the working file twice", [&] { writeFile(save, kept_.first); }, kConnect,
             QStringLiteral("Panelo2保存.mdb"),
             QStringLiteral("作業用のデータベースです（Panelo2.mdb と入れ替わっていませんか）。")},
            {"another program's database as the working file",
             [&] {
        QFile::remove(working);
        BuildDatabaseFromScript(QStringLiteral("save.sql"), working);
        ExecOnFile(working, QStringLiteral("DROP TABLE 保存; CREATE TABLE 顧客 (番号 INTEGER, 名前 TEXT);"));
             },
             kConnect, QStringLiteral("Panelo2.mdb"),
             QStringLiteral("このプログラムのデータベースではありません（表「システム設定」がありません）。")},
               {"a save file without its links", [&] { ExecOnFile(save, QStringLiteral("DROP TABLE LinkedTables;")); },
                kRelink, QStringLiteral("Panelo2保存.mdb"), QStringLiteral("表「システム設定」のリンクがありません。")},
               };
    QStringList notRun;   // rows this process cannot arrange here
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restore();
        c.arrange();
        if (readOnly && !readOnly->refuses()) {   // reported as a skip once the other rows ran
            notRun << QString::fromUtf8(c.what);
            readOnly.reset();
            continue;
        }
        const auto before = FolderState(fx_.dir());
        ScriptedMsgBox boxes;
        boxes.expect(QStringLiteral("Main"), vbOK, c.headline);
        EXPECT_EQ(StartResult::Failed, Main());   // the executable's exit status 1
        ASSERT_EQ(1u, boxes.shown().size());
        EXPECT_EQ(boxText(c.headline, c.file, c.detail), boxes.shown()[0].text) << boxes.shown()[0].text.toStdString();
        EXPECT_EQ(vbCritical, boxes.shown()[0].style);
        EXPECT_FALSE(gTavo().isLoaded());
        EXPECT_FALSE(gSplash().isLoaded());
        end();
        readOnly.reset();
        EXPECT_EQ(before, FolderState(fx_.dir()));
    }
    if (!notRun.isEmpty())
        GTEST_SKIP() << notRun.join(QStringLiteral(", ")).toStdString()
                     << ": not run, this process writes into read-only files here";
}

// While a dialog waits (the save dialog unless told), each time the windows draw: whether its wait
// says it checks the file, and then `then` once (which may not use the database: the windows only
// draw); `notice` receives what the wait said then.
struct WhileSaveWaits {
    explicit WhileSaveWaits(std::function<void()> then, Form* dialog = &gSave(),
                            const QString& text = QStringLiteral("計算結果保存中"))
    {
        poll.setInterval(1);
        QObject::connect(&poll, &QTimer::timeout, [this, then, dialog, text] {
            FormWindow* w = dialog->loadedWindow();
            auto* label = w ? w->findChild<QLabel*>(QStringLiteral("labWait")) : nullptr;
            if (!seen && label && label->text().startsWith(text + QStringLiteral("\nファイル確認中"))) {
                seen = true;
                notice = label->text();
                then();
            }
        });
        poll.start();
    }
    QTimer poll;
    bool seen = false;
    QString notice;
};

// A folder with a saved computation 'A' and a large save 'B' whose pieces fill the middle of the
// save file; the working file's middle is pieces of patterns no list shows. Then each file damaged
// in turn, 64 KiB of random bytes written over its middle.
class DamagedFileRoadTest : public DatabaseFilesTest {
protected:
    void SetUp() override
    {
        DatabaseFilesTest::SetUp();
        ExecOnFile(fx_.workingPath(),
                   QStringLiteral("INSERT INTO 母材 (母材番号,幅,長さ,数,色値) VALUES (1,900,1800,2,8421504);"
                                  "INSERT INTO 部材 (部材番号,幅,長さ,数,色値,回転) VALUES (1,300,450,5,255,-1),"
                                  "(2,200,600,3,65280,0);"));
        ScriptedMsgBox none;
        ASSERT_EQ(StartResult::Runs, Main());
        click(gTavo().lbutCompute);
        SaveThroughDialog(QStringLiteral("A"));
        end();
        QString copies;
        for (const SaveTable& t : SaveTables())
            copies += QStringLiteral("INSERT INTO %1 (保存番号,%2) SELECT 2,%2 FROM %1 WHERE 保存番号=1;")
                          .arg(t.copyTable, t.columns.join(QLatin1Char(',')));
        ExecOnFile(fx_.savePath(),
                   QStringLiteral("INSERT INTO 保存 (保存番号,保存名,保存年月日) VALUES (2,'B','2024/05/01');") +
                       copies);
        FillWithPieceRows(fx_.savePath(), 40000, 2);
        FillWithPieceRows(fx_.workingPath(), 40000);
        keep();
    }
    static void click(QWidget* button) { Press(button); }
    // Recalls (or deletes) the save in the row of the recall dialog.
    void recallOrDelete(int row, bool recall)
    {
        ScopedModalDriver driver([&](Form& f) {
            auto& dialog = static_cast<frmLoad&>(f);
            dialog.TDBGrid->setBookmark(dialog.TDBGrid->rowBookmark(row));
            click(recall ? dialog.lbutLoad : dialog.lbutDel);
            if (dialog.isLoaded() && dialog.loadedWindow()->isVisible())
                click(dialog.lbutClose);   // a deletion keeps it open
        });
        click(gTavo().lbutLoad);
    }
};

// What each command shows: the titles of the boxes it shows besides the question it asks ("ok" for
// none), or "off" (its button is off).
struct Outcomes {
    QString compute, save, recallA, recallB, deleteA;
    bool operator==(const Outcomes&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Outcomes& o)
{
    return out << (QStringList{o.compute, o.save, o.recallA, o.recallB, o.deleteA}
                       .join(QStringLiteral(", "))
                       .toStdString());
}

// A damaged file found by its check while the program runs is told by a line of the main window,
// with no box; the box comes when the user asks for work on the file (refused work every time, a
// recall from a damaged save file the first time) and at the next start.
TEST_F(DamagedFileRoadTest, ADamagedFileIsToldOnScreenAndByItsBoxWhenUsedAndNothingMoreIsWrittenIntoIt)
{
    const QString restoreCopy =
        QStringLiteral("プログラムを終了してから、このファイルをバックアップのコピーと入れ替えてください。");
    const QString workingCannot =
        QStringLiteral("入力した値は記録されず、計算と読込はできません。表示中の計算結果は保存できる場合があります。");
    const QString saveCannot = QStringLiteral("保存と削除はできません。読み込める計算結果は読込できます。");
    const QString ok = QStringLiteral("ok"), off = QStringLiteral("off"), damage = QStringLiteral("データベース破損");
    const QString recallFailed = QStringLiteral("読込失敗");
    struct Case {
        const char* what;
        bool workingFile;
        Outcomes outcomes;
    };
    // A damaged working file takes no computation nor recall (both write into it), and the list
    // is empty at a start, so there is nothing to save; the save file's saves are deleted as ever.
    // A damaged save file takes no save nor deletion; a recall of a save whose rows still read
    // works (its box came with the save already), one that meets the damage fails; computing goes
    // on.
    const Case cases[] = {
        {"random bytes in the middle of the working file", true, {damage, off, damage, damage, ok}},
        {"random bytes in the middle of the save file", false, {ok, damage, ok, recallFailed, damage}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restore();
        const QString damaged = c.workingFile ? fx_.workingPath() : fx_.savePath();
        DamageMiddle(damaged);
        const QString cannot = c.workingFile ? workingCannot : saveCannot;
        {
            ScriptedMsgBox none;
            ASSERT_EQ(StartResult::Runs, Main());
            WaitForDatabaseChecks();
            QCoreApplication::processEvents();   // the line comes through the window's events
        }
        EXPECT_TRUE(DatabaseFileDamaged(damaged));
        ASSERT_TRUE(gTavo().labDamage->isVisible());
        EXPECT_EQ(QStringLiteral("データベースファイル %1 が壊れています。").arg(QFileInfo(damaged).fileName()) +
                      cannot,
                  gTavo().labDamage->text());
        EXPECT_FALSE(gTavo().labDamage->hasFocus());
        EXPECT_EQ(gTavo().TDBList->geometry().bottom() + 1, gTavo().labDamage->y());
        SaveScreenshot(gTavo().loadedWindow(), QStringLiteral("main_window_damaged_file"));
        const QByteArray bytes = readFile(damaged);

        // Each command with the boxes it shows.
        QString damageBox;
        const auto run = [&](const std::function<void()>& command, const QString& question = QString()) {
            ScriptedMsgBox boxes;
            if (!question.isEmpty())
                boxes.expect(question, vbYes);
            boxes.allowAny();
            command();
            WaitForDatabaseChecks();
            QCoreApplication::processEvents();
            QStringList titles;
            for (const auto& box : boxes.shown()) {
                if (box.title == question)
                    continue;
                titles << box.title;
                if (box.title == damage)
                    damageBox = box.text;
            }
            return titles.isEmpty() ? ok : titles.join(QLatin1Char('+'));
        };
        Outcomes seen;
        seen.compute = run([&] { click(gTavo().lbutCompute); });
        seen.save = gTavo().lbutSave->isEnabled() ? run([&] { SaveThroughDialog(QStringLiteral("C")); }) : off;
        seen.recallA = run([&] { recallOrDelete(0, true); });
        seen.recallB = run([&] { recallOrDelete(1, true); });
        // A save file known damaged gets its box before the deletion's question.
        seen.deleteA = run([&] { recallOrDelete(0, false); }, c.workingFile ? QStringLiteral("削除確認") : QString());
        EXPECT_EQ(c.outcomes, seen);
        EXPECT_EQ(boxText(QStringLiteral("次のフォルダのデータベースファイルが壊れているため、このファイルにはこれ以上"
                                         "書き込みません。"),
                          QFileInfo(damaged).fileName(), cannot + restoreCopy),
                  damageBox);
        EXPECT_EQ(bytes, readFile(damaged));
        EXPECT_FALSE(QFile::exists(damaged + QStringLiteral("-journal")));
        end();

        // The next start knows the file as it was found: its box comes before the main window.
        {
            ScriptedMsgBox boxes;
            boxes.expect(damage, vbOK, QFileInfo(damaged).fileName());
            ASSERT_EQ(StartResult::Runs, Main());
            EXPECT_EQ(1u, boxes.shown().size());
            EXPECT_TRUE(DatabaseFileDamaged(damaged));
            QCoreApplication::processEvents();   // its line, before the program ends
        }
        end();
    }
}

// Rows typed into the grids over a damaged working file, found by its check while the program runs
// and then told by the start's box, as a user types them (the line at the foot of the list saying
// that typed values are not kept): each value is refused before it shows as stored; the first brings
// the damage box, the later ones a beep; a deletion and 回転禁止 are refused the same way; nothing
// is written into the file.
TEST_F(DamagedFileRoadTest, RowsTypedOverADamagedWorkingFileAreRefusedAndTheFirstBringsItsBox)
{
    restore();
    DamageMiddle(fx_.workingPath());
    for (const bool toldAtStart : {false, true}) {
        SCOPED_TRACE(toldAtStart ? "told at the start" : "found while the program runs");
        {
            ScriptedMsgBox start;
            if (toldAtStart)
                start.expect(QStringLiteral("データベース破損"), vbOK, QStringLiteral("Panelo2.mdb"));
            ASSERT_EQ(StartResult::Runs, Main());
            WaitForDatabaseChecks();
            QCoreApplication::processEvents();   // the line comes through the window's events
        }
        ASSERT_TRUE(DatabaseFileDamaged(fx_.workingPath()));
        EXPECT_TRUE(gTavo().labDamage->text().contains(QStringLiteral("入力した値は記録されず")));
        const QByteArray bytes = readFile(fx_.workingPath());
        TDBGrid* stock = gTavo().TDBBozai;
        TDBGrid* parts = gTavo().TDBBuzai;
        const int stockRows = stock->rowCount(), partRows = parts->rowCount();

        ScriptedMsgBox boxes;
        boxes.expect(QStringLiteral("データベース破損"), vbOK, QStringLiteral("Panelo2.mdb: 入力した値は記録されず"));
        BeepCount refused;
        const QRect cell = stock->visualRect(stock->model()->index(stockRows, 1));
        QTest::mouseClick(stock->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center() - QPoint(4, 0));
        TypeAtPace(QStringLiteral("910\n1820\n5\n"));
        QCoreApplication::processEvents();
        EXPECT_EQ(1u, boxes.shown().size());   // after the first value
        EXPECT_EQ(2, refused.beeps);           // the other two
        EXPECT_EQ(stockRows, stock->rowCount());
        for (int col : {0, 1, 2, 3})
            EXPECT_EQ(QString(), stock->model()->index(stockRows, col).data().toString()) << col;

        // The part grid, a row's deletion and 回転禁止: refused with a beep, no box more.
        const QRect partCell = parts->visualRect(parts->model()->index(partRows, 1));
        QTest::mouseClick(parts->viewport(), Qt::LeftButton, Qt::NoModifier, partCell.center() - QPoint(4, 0));
        TypeAtPace(QStringLiteral("300\n"));
        Press(gTavo().lbutBuzaiDelete);
        Press(gTavo().butProhibition);
        QCoreApplication::processEvents();
        EXPECT_EQ(1u, boxes.shown().size());
        EXPECT_EQ(5, refused.beeps);
        EXPECT_EQ(partRows, parts->rowCount());
        EXPECT_EQ(QString(), parts->model()->index(partRows, 1).data().toString());
        SaveScreenshot(gTavo().loadedWindow(), QStringLiteral("main_window_damaged_working_file_typed"));
        EXPECT_EQ(bytes, readFile(fx_.workingPath()));
        end();
    }
}

// A save file whose list of free pages also names a page of a save (quick_check: "2nd reference to
// page"), as a garbled page or a damaged copy put back leaves it: a new save would take that page
// for its rows. A save asked for at once after the start waits for the file's check, is refused
// with the damage box, and every save stays as it was.
// A few free pages, too few for the start to compact the file; the first page of the saves' pieces.
quint32 freePagesAndPiecesOfSaves(const QString& save)
{
    ExecOnFile(save,
               QStringLiteral("CREATE TABLE 空き (x); INSERT INTO 空き VALUES (randomblob(40000)); DROP TABLE 空き;"));
    sqlite3* h = nullptr;
    sqlite3_open_v2(QFile::encodeName(save).constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "SELECT rootpage FROM sqlite_master WHERE name='保存パターン部材'", -1, &st, nullptr);
    const quint32 page = sqlite3_step(st) == SQLITE_ROW ? quint32(sqlite3_column_int(st, 0)) : 0;
    sqlite3_finalize(st);
    sqlite3_close(h);
    EXPECT_NE(0u, page);
    return page;
}

const char* const kTables = "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name";

TEST_F(DamagedFileRoadTest, ASaveIntoAFileWhoseFreeListNamesAPageInUseIsRefusedAndEverySaveStaysWhole)
{
    restore();
    const QString save = fx_.savePath();
    PointFreeListAt(save, freePagesAndPiecesOfSaves(save));
    const QByteArray saves = FileDigest(save, kTables);

    // Held as the check of a large file is for seconds, and let go once the save waits for it.
    std::optional<HeldChecks> held(std::in_place);
    ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("データベース破損"), vbOK, QStringLiteral("Panelo2保存.mdb"));
    ASSERT_EQ(StartResult::Runs, Main());
    click(gTavo().lbutCompute);
    const WhileSaveWaits waits([&] { held->letGo = true; });
    SaveThroughDialog(QStringLiteral("C"));
    EXPECT_TRUE(waits.seen);
    EXPECT_EQ(1u, boxes.shown().size());
    EXPECT_TRUE(DatabaseFileDamaged(save));
    held.reset();
    end();
    EXPECT_EQ(saves, FileDigest(save, kTables));
}

// The same damage done by another program while the program runs, after the save file's check
// found it sound: the next save has the file checked again first, is refused with the damage box,
// and every save stays as it was.
TEST_F(DamagedFileRoadTest, ASaveAfterAnotherProgramDamagedTheSaveFileInTheSameRunIsRefused)
{
    restore();
    const QString save = fx_.savePath();
    const quint32 piecesOfSaves = freePagesAndPiecesOfSaves(save);
    ScriptedMsgBox boxes;
    ASSERT_EQ(StartResult::Runs, Main());
    WaitForDatabaseChecks();
    QCoreApplication::processEvents();   // the verdict and what follows it
    ASSERT_EQ(DatabaseCheckState::Sound, DatabaseFileCheckState(save));
    click(gTavo().lbutCompute);
    PointFreeListAt(save, piecesOfSaves);
    WrittenLater(save);
    const QByteArray saves = FileDigest(save, kTables);
    boxes.expect(QStringLiteral("データベース破損"), vbOK, QStringLiteral("Panelo2保存.mdb"));
    SaveThroughDialog(QStringLiteral("C"));
    EXPECT_EQ(1u, boxes.shown().size());
    EXPECT_TRUE(DatabaseFileDamaged(save));
    end();
    EXPECT_EQ(saves, FileDigest(save, kTables));
}

// Another program keeps the save file locked (a shell left in a write that took every lock): a
// save waits for it no longer than a write waits for a lock, is refused saying why, and writes
// nothing; once the lock is let go, the next save goes in.
TEST_F(DamagedFileRoadTest, ASaveIntoAFileAnotherProgramKeepsLockedIsRefusedSayingWhy)
{
    restore();
    ScriptedMsgBox boxes;
    ASSERT_EQ(StartResult::Runs, Main());
    WaitForDatabaseChecks();
    QCoreApplication::processEvents();
    click(gTavo().lbutCompute);
    sqlite3* other = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(QFile::encodeName(fx_.savePath()).constData(), &other));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr));
    boxes.expect(
        QStringLiteral("保存失敗"), vbOK,
        QStringLiteral("計算結果の保存に失敗しました。\r\nデータベースファイルを別のプログラムが使用しています。"));
    EXPECT_TRUE(ReturnsWithinBound([] { SaveThroughDialog(QStringLiteral("C")); }));
    EXPECT_EQ(1u, boxes.shown().size());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    const auto saved = [] {
        return gDaoSave().Lookup(QStringLiteral("保存"), QStringLiteral("COUNT(*)"), QStringLiteral("保存名='C'"));
    };
    EXPECT_EQ(0, saved().intValue());
    SaveThroughDialog(QStringLiteral("C"));
    EXPECT_EQ(1, saved().intValue());
    end();
}

// A journal that a save killed before it first synced it left beside a file (its header zeros) is
// removed by the next start: nothing in it to roll back, it would only keep the clean quit from
// keeping the file's verdict.
TEST_F(DatabaseFilesTest, AStartRemovesAJournalAKilledWriteLeftEmpty)
{
    for (const QString& path : {fx_.workingPath(), fx_.savePath()})
        writeFile(path + QStringLiteral("-journal"), QByteArray(4096, 0));
    ScriptedMsgBox none;
    ASSERT_EQ(StartResult::Runs, Main());
    for (const QString& path : {fx_.workingPath(), fx_.savePath()})
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-journal"))) << path.toStdString();
    end();
}

// A folder moved (its save file's links point elsewhere) whose save file is damaged: the start
// waits for nothing; once the check has found the file damaged the links stay as they are, nothing
// is written into it, and the program runs, its line saying why it saves nothing.
TEST_F(DamagedFileRoadTest, AMovedFolderWithADamagedSaveFileStartsWithoutRepointingItsLinks)
{
    restore();
    ExecOnFile(fx_.savePath(), QStringLiteral("UPDATE LinkedTables SET Connect=';DATABASE=/elsewhere/Panelo2.mdb'"));
    DamageMiddle(fx_.savePath());
    const QByteArray bytes = readFile(fx_.savePath());
    {
        ScriptedMsgBox none;
        ASSERT_EQ(StartResult::Runs, Main());
        WaitForDatabaseChecks();
        QCoreApplication::processEvents();   // the verdict comes through the window's events
    }
    EXPECT_TRUE(DatabaseFileDamaged(fx_.savePath()));
    EXPECT_TRUE(gTavo().labDamage->isVisible());
    EXPECT_TRUE(fx_.errLog().contains(QStringLiteral("The links were not re-pointed"))) << fx_.errLog().toStdString();
    end();
    EXPECT_EQ(bytes, readFile(fx_.savePath()));
}

// The program started in a moved folder (its save file's links point elsewhere) while the check of
// each file holds it, as the check of large files does for seconds: the start waits for neither;
// the user's first work into the working file runs at once; a save waits for the save file's
// verdict, saying so, and goes in once the check has found the file sound; the links are re-pointed
// once the verdict has come.
class CheckUnderWayTest : public MainWindowTest {
protected:
    void prepare() override
    {
        sql(QStringLiteral("INSERT INTO 部材 (部材番号,幅,長さ,数,色値,回転) VALUES (1,300,450,5,255,-1),"
                           "(2,200,600,3,65280,0);"));
        ExecOnFile(fx_.savePath(),
                   QStringLiteral("UPDATE LinkedTables SET Connect=';DATABASE=/elsewhere/Panelo2.mdb'"));
        held_.emplace();
        SetDatabaseCheckQuietTime(std::chrono::milliseconds(50));
    }
    // The links of the save file that point at the working file.
    int linksHere()
    {
        return gDaoSave()
            .Lookup(QStringLiteral("LinkedTables"), QStringLiteral("COUNT(*)"),
                    QStringLiteral("Connect=") +
                        gBase().CvtSQL(Variant(QStringLiteral(";DATABASE=") + fx_.workingPath()), kSqlText))
            .intValue();
    }
    std::optional<HeldChecks> held_;
};

TEST_F(CheckUnderWayTest, TheWorkingFileIsWrittenAtOnceAndASaveWaitsForTheSaveFilesVerdict)
{
    ScriptedMsgBox none;
    ASSERT_TRUE(WaitFor([&] { return held_->holds >= 2; }));
    EXPECT_EQ(0, linksHere());
    EXPECT_TRUE(ReturnsWithinBound([&] { enterRows(tavo().TDBBozai, {{"601", "1820", "1"}}); }));
    EXPECT_TRUE(ReturnsWithinBound([&] { click(tavo().lbutCompute); }));
    EXPECT_EQ(
        1, lookup(QStringLiteral("母材"), QStringLiteral("COUNT(*)"), QStringLiteral("幅=601 AND 長さ=1820 AND 数=1"))
               .intValue());
    EXPECT_GT(count(QStringLiteral("パターン")), 0);

    // The save file is still held: the save waits, says so, and goes in once it is let go.
    ASSERT_NE(DatabaseCheckState::Sound, DatabaseFileCheckState(fx_.savePath()));
    const WhileSaveWaits waits([&] {
        SaveScreenshot(gSave().loadedWindow(), QStringLiteral("save_waits_for_the_check"));
        held_->letGo = true;
    });
    EXPECT_TRUE(ReturnsWithinBound([&] { SaveThroughDialog(QStringLiteral("A")); }));
    EXPECT_TRUE(waits.seen);
    EXPECT_EQ(DatabaseCheckState::Sound, DatabaseFileCheckState(fx_.savePath()));
    EXPECT_EQ(1, gDaoSave().Lookup(QStringLiteral("保存"), QStringLiteral("COUNT(*)"), QString()).intValue());
    WaitForDatabaseChecks();
    EXPECT_FALSE(DatabaseFileDamaged(fx_.workingPath()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return linksHere() == 8; }));
}

// The wait for the save file's check says how far the check has read, refuses every key and click
// with a beep but its way out, and is left by the save dialog's 閉　じ　る, Esc and close box, and by
// Esc in the recall dialog's deletion: the dialog closes as its 閉　じ　る closes it, nothing is
// written, and the check reads on.
class WaitLeftTest : public CheckUnderWayTest {
protected:
    void prepare() override
    {
        ExecOnFile(fx_.savePath(),
                   QStringLiteral("INSERT INTO 保存 (保存番号,保存名,保存年月日) VALUES (1,'案A','2024/05/01')"));
        sql(QStringLiteral("INSERT INTO 母材 (母材番号,幅,長さ,数,色値) VALUES (1,900,1800,2,8421504);"));
        CheckUnderWayTest::prepare();
    }
};

TEST_F(WaitLeftTest, TheWaitForTheCheckIsLeftWritingNothing)
{
    ScriptedMsgBox boxes;
    ASSERT_TRUE(WaitFor([&] { return held_->holds >= 2; }));
    click(tavo().lbutCompute);
    int beeps = 0;
    const auto previous = SetBeepHandler([&] { ++beeps; });
    const auto savesListed = [] {
        return gDaoSave().Lookup(QStringLiteral("保存"), QStringLiteral("COUNT(*)"), QString()).intValue();
    };
    const struct {
        const char* what;
        bool deletion;
        std::function<void(Form&)> leave;
    } ways[] = {
        {"閉　じ　る of the save", false, [](Form& f) { Press(static_cast<frmSave&>(f).lbutClose); }},
        {"Esc at the save", false, [](Form& f) { QTest::keyClick(f.loadedWindow(), Qt::Key_Escape); }},
        {"the save dialog's close box", false, [](Form& f) { f.loadedWindow()->close(); }},
        {"Esc at the deletion", true, [](Form& f) { QTest::keyClick(f.loadedWindow(), Qt::Key_Escape); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        beeps = 0;
        Form& dialog = way.deletion ? static_cast<Form&>(gLoad()) : static_cast<Form&>(gSave());
        const WhileSaveWaits waits(
            [&] {
            if (way.deletion)
                SaveScreenshot(dialog.loadedWindow(), QStringLiteral("deletion_waits_for_the_check"));
            QTest::keyClick(dialog.loadedWindow(), Qt::Key_X);   // refused
            way.leave(dialog);
            },
            &dialog, way.deletion ? QStringLiteral("計算結果削除中") : QStringLiteral("計算結果保存中"));
        if (way.deletion) {
            boxes.expect(QStringLiteral("削除確認"), vbYes);
            ScopedModalDriver driver([](Form& f) { Press(static_cast<frmLoad&>(f).lbutDel); });
            EXPECT_TRUE(ReturnsWithinBound([&] { click(tavo().lbutLoad); }));
        } else {
            EXPECT_TRUE(ReturnsWithinBound([&] { SaveThroughDialog(QStringLiteral("B")); }));
        }
        EXPECT_TRUE(waits.seen);
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("\\nファイル確認中\\x{202F}\\d+%$")).match(waits.notice).hasMatch())
            << waits.notice.toStdString();
        EXPECT_EQ(1, beeps);
        EXPECT_FALSE(dialog.isLoaded());
        EXPECT_EQ(1, savesListed());
        EXPECT_NE(DatabaseCheckState::Sound, DatabaseFileCheckState(fx_.savePath()));
    }
    SetBeepHandler(previous);
}

// The save file damaged, its check let go while rows are being typed: no box comes, every key
// typed lands in the grid, the main window says what the damage stops, and the box comes with the
// next 保　存.
class DamageFoundWhileTypingTest : public CheckUnderWayTest {
protected:
    void prepare() override
    {
        FillWithPieceRows(fx_.savePath(), 40000, 1);
        DamageMiddle(fx_.savePath());
        CheckUnderWayTest::prepare();
    }
};

TEST_F(DamageFoundWhileTypingTest, TheKeysLandInTheGridAndTheBoxWaitsForTheNextSave)
{
    ScriptedMsgBox boxes;
    ASSERT_TRUE(WaitFor([&] { return held_->holds >= 2; }));
    clickCell(tavo().TDBBozai, tavo().TDBBozai->rowCount(), 1);
    type(QStringLiteral("601"));
    key(Qt::Key_Return);
    held_->letGo = true;
    WaitForDatabaseChecks();   // the damage found and its line on its way to the window
    ASSERT_TRUE(DatabaseFileDamaged(fx_.savePath()));
    // The rest of the row, 色 and the last column, then a second row.
    for (const char* cell : {"1820", "1", "", "", "602", "1820", "2", "", ""}) {
        type(QString::fromLatin1(cell));
        key(Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(tavo().labDamage->isVisible());
    EXPECT_TRUE(tavo().labDamage->text().contains(QStringLiteral("Panelo2保存.mdb")));
    EXPECT_EQ(2, lookup(QStringLiteral("母材"), QStringLiteral("COUNT(*)"),
                        QStringLiteral("(幅=601 AND 長さ=1820 AND 数=1) OR (幅=602 AND 長さ=1820 AND 数=2)"))
                     .intValue());

    tavo().lbutSave->setEnabled(true);
    boxes.expect(QStringLiteral("データベース破損"), vbOK, QStringLiteral("Panelo2保存.mdb"));
    click(tavo().lbutSave);
    EXPECT_EQ(1u, boxes.shown().size());
    EXPECT_FALSE(gSave().isLoaded() && gSave().loadedWindow()->isVisible());
}

// The working file damaged, its check let go while a row is being typed: the values typed after the
// verdict are refused, the first with the damage box, and the line says that typed values are not
// kept.
class WorkingDamageFoundWhileTypingTest : public CheckUnderWayTest {
protected:
    void prepare() override
    {
        FillWithPieceRows(fx_.workingPath(), 40000);
        DamageMiddle(fx_.workingPath());
        CheckUnderWayTest::prepare();
    }
};

TEST_F(WorkingDamageFoundWhileTypingTest, TheValuesAfterTheVerdictAreRefusedAndTheFirstBringsItsBox)
{
    ScriptedMsgBox boxes;
    ASSERT_TRUE(WaitFor([&] { return held_->holds >= 2; }));
    TDBGrid* stock = tavo().TDBBozai;
    const int rows = stock->rowCount();
    clickCell(stock, rows, 1);
    TypeAtPace(QStringLiteral("601\n"));
    held_->letGo = true;
    WaitForDatabaseChecks();   // the damage found and its line on its way to the window
    ASSERT_TRUE(DatabaseFileDamaged(fx_.workingPath()));
    boxes.expect(QStringLiteral("データベース破損"), vbOK, QStringLiteral("Panelo2.mdb"));
    BeepCount refused;
    TypeAtPace(QStringLiteral("1820\n1\n\n\n602\n"));
    QCoreApplication::processEvents();
    EXPECT_EQ(1u, boxes.shown().size());
    EXPECT_EQ(2, refused.beeps);   // 1 and 602 (the empty cells type nothing)
    EXPECT_TRUE(tavo().labDamage->text().contains(QStringLiteral("入力した値は記録されず")));
    for (int r = 0; r <= stock->rowCount(); ++r) {
        EXPECT_NE(QStringLiteral("1820"), stock->model()->index(r, 2).data().toString()) << r;
        EXPECT_NE(QStringLiteral("602"), stock->model()->index(r, 1).data().toString()) << r;
    }
}

}   // namespace
