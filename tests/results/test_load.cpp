// The recall dialog: the list of saves, a recall that brings every working table back as it was
// saved, the deletion of a save, and failures that change nothing.
#include "platform/core/DatabaseCheck.h"
#include "results/SaveDeletion.h"
#include "tests/results/test_save_fixture.h"
#include "tests/support/HeldStatement.h"

#include <QLabel>
#include <QTimer>
#include <atomic>
#include <map>

namespace {

class LoadTest : public SaveRecallTest {
protected:
    void SetUp() override
    {
        SaveRecallTest::SetUp();
        // The detail window's work table: a recall leaves it alone.
        work("INSERT INTO パターン詳細 (連番, 母材番号, 使用材) VALUES (1, 2, '50.0%')");
        savedA_ = dumpWorking();
        ASSERT_TRUE(saveAs(QStringLiteral("案A")));
        work(kComputationB);
        ASSERT_TRUE(saveAs(QStringLiteral("案B")));
    }
    // What the working tables hold after recalling A: A's tables, the list emptied, the detail
    // work table as it was before the recall, and in システム設定 what the table gives a new
    // row for スリット線 (NULL: the column has no default), for the save does not hold it.
    QString expectedAfterRecallOfA()
    {
        const QString list = QStringLiteral("パターンリスト:\n");
        QString s = savedA_;
        const qsizetype from = s.indexOf(list) + list.size();
        s.remove(from, s.indexOf(QStringLiteral("パターン母材:\n")) - from);
        const QString savedSettings = QStringLiteral("I1|I1|I2|I5|I2|I1|I1|I2|I7|I50|");   // スリット線 = 1
        EXPECT_TRUE(s.contains(savedSettings));
        return s.replace(savedSettings, QStringLiteral("I1|I1|I2|I5|I2|I1|N|I2|I7|I50|"));
    }
    QString savedA_;
};

TEST_F(LoadTest, ARecallBringsBackEveryTableAsItWasSaved)
{
    recallRow(0);
    EXPECT_TRUE(gLoad().State);
    EXPECT_EQ(1, gLoad().HozonNo);
    EXPECT_FALSE(gLoad().isLoaded() && gLoad().loadedWindow()->isVisible());
    EXPECT_EQ(expectedAfterRecallOfA(), dumpWorking());
    EXPECT_TRUE(boxes_.shown().empty());

    recallRow(1);
    EXPECT_TRUE(gLoad().State);
    EXPECT_EQ(2, gLoad().HozonNo);
    EXPECT_EQ(1, gDao()
                     .Lookup(QStringLiteral("パターン"), QStringLiteral("COUNT(*)"), QStringLiteral("パターン番号=9"))
                     .intValue());
}

// スリット線 is not saved: whatever the setting was before, the recalled row holds what the table
// gives a new row, which loads as 0 (strip lines shown).
TEST_F(LoadTest, TheStripLineSettingIsWhatTheTableGivesANewRow)
{
    for (int present : {0, 1}) {
        work(present ? "UPDATE システム設定 SET スリット線=1" : "UPDATE システム設定 SET スリット線=0");
        recallRow(0);
        ASSERT_TRUE(gLoad().State);
        EXPECT_EQ(QStringLiteral("I1|I1|I2|I5|I2|I1|N|I2|I7|I50|T,切代の少ない順,使用材の少ない順|\n"),
                  DumpTable(QStringLiteral("main"), QStringLiteral("システム設定")));
    }
}

TEST_F(LoadTest, ADoubleClickRecallsTheRowClicked)
{
    withLoad([&](frmLoad& f) {
        const QRect cell = f.TDBGrid->visualRect(f.TDBGrid->model()->index(1, 1));
        QTest::mouseDClick(f.TDBGrid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    });
    EXPECT_TRUE(gLoad().State);
    EXPECT_EQ(2, gLoad().HozonNo);
}

TEST_F(LoadTest, ClosingWithoutARecallReportsNoRecall)
{
    recallRow(0);
    ASSERT_TRUE(gLoad().State);
    withLoad([&](frmLoad& f) { click(f.lbutClose); });
    EXPECT_FALSE(gLoad().State);
    recallRow(0);
    ASSERT_TRUE(gLoad().State);
    withLoad([&](frmLoad& f) { f.loadedWindow()->close(); });
    EXPECT_FALSE(gLoad().State);
    EXPECT_FALSE(gLoad().isLoaded() && gLoad().loadedWindow()->isVisible());
}

// A step that fails after the earlier ones have replaced their tables: the working tables are
// as before the click, the dialog closes and reports no recall, with the cause in the program's
// own words on the line below its message and the engine's text in the error log.
TEST_F(LoadTest, AFailingRecallLeavesTheWorkingTablesAsTheyWere)
{
    struct Case {
        const char* what;
        const char* save;      // on the save database
        const char* working;   // on the working database
        bool locked;           // the working file write-locked by another connection
        QString cause, logged;
    };
    const QString refused =
        QStringLiteral("データベースの処理に失敗しました（エラー番号 %1）。").arg(SQLITE_CONSTRAINT_TRIGGER);
    const Case cases[] = {
        {"a save table without rows for the number (the last step)", "DELETE FROM 保存部材 WHERE 保存番号=1", nullptr,
         false, QStringLiteral("SetHozonBuzai の手順で処理できませんでした。"), QStringLiteral("The step failed.")},
        {"a save table without rows for the number (the first step)", "DELETE FROM 保存システム設定 WHERE 保存番号=1",
         nullptr, false, QStringLiteral("の手順で処理できませんでした。"), QStringLiteral("The step failed.")},
        {"an insert refused by the database", nullptr,
         "CREATE TEMP TRIGGER refuse BEFORE INSERT ON main.設定 BEGIN SELECT RAISE(ABORT, 'refused'); END", false,
         refused, QStringLiteral("refused")},
        // Rows that cannot be removed would be mixed with the recalled ones.
        {"a working table whose rows cannot be removed", nullptr,
         "CREATE TEMP TRIGGER refuse BEFORE DELETE ON main.部材 BEGIN SELECT RAISE(ABORT, 'kept'); END", false, refused,
         QStringLiteral("kept")},
        {"the working file write-locked by another program", nullptr, nullptr, true,
         QStringLiteral("データベースファイルを別のプログラムが使用しています。"),
         QStringLiteral("database is locked")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        work("DROP TRIGGER IF EXISTS temp.refuse");
        for (const QString& t : gDaoSave().CurrentDB()->tableNames())
            if (t.startsWith(QStringLiteral("保存")))
                saveDb(QStringLiteral("DELETE FROM ") + t);
        work(kComputationA);
        ASSERT_TRUE(saveAs(QStringLiteral("案A")));
        work(kComputationB);
        if (c.save)
            saveDb(QString::fromUtf8(c.save));
        if (c.working)
            work(c.working);
        const QString before = dumpWorking();
        QFile::remove(fx_.path(QStringLiteral("ErrLog.txt")));
        sqlite3* other = nullptr;
        if (c.locked) {
            ASSERT_EQ(SQLITE_OK, sqlite3_open(fx_.workingPath().toUtf8().constData(), &other));
            ASSERT_EQ(SQLITE_OK, sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
        }
        boxes_.expect(QStringLiteral("読込失敗"), vbOK, QStringLiteral("計算結果の読込に失敗しました。\r\n"));
        recallRow(0);
        sqlite3_close(other);
        ASSERT_FALSE(boxes_.shown().empty());
        EXPECT_EQ(vbCritical, boxes_.shown().back().style);
        EXPECT_TRUE(boxes_.shown().back().text.endsWith(c.cause)) << boxes_.shown().back().text.toStdString();
        EXPECT_TRUE(fx_.errLog().contains(c.logged)) << fx_.errLog().toStdString();
        EXPECT_FALSE(gLoad().State);
        EXPECT_EQ(1, gLoad().HozonNo);
        EXPECT_FALSE(gLoad().isLoaded() && gLoad().loadedWindow()->isVisible());
        EXPECT_EQ(before, dumpWorking());
        EXPECT_EQ(0, dbtrans::depth());
    }
    work("DROP TRIGGER IF EXISTS temp.refuse");
}

TEST_F(LoadTest, ADeletionAsksAndRemovesEveryRowOfTheSave)
{
    const QString question = QStringLiteral("保存名称[案A]のデータを削除してよろしいですか？");
    boxes_.expect(QStringLiteral("削除確認"), vbNo, question).expect(QStringLiteral("削除確認"), vbYes, question);
    const QString before = dumpSaveDb();
    withLoad([&](frmLoad& f) {
        click(f.lbutDel);   // No
        EXPECT_EQ(before, dumpSaveDb());
        click(f.lbutDel);   // Yes
        ASSERT_TRUE(f.isLoaded() && f.loadedWindow()->isVisible());
        EXPECT_EQ(1, f.TDBGrid->rowCount());
        EXPECT_EQ(QStringLiteral("案B"), f.TDBGrid->column(QStringLiteral("保存名")).text());
        EXPECT_TRUE(f.lbutLoad->isEnabled() && f.lbutDel->isEnabled());
    });
    EXPECT_EQ(vbQuestion | vbYesNo | vbDefaultButton2, boxes_.shown().front().style);
    EXPECT_EQ(0, count(QStringLiteral("保存"), QStringLiteral("保存番号=1")));
    for (const SaveTable& t : SaveTables()) {
        EXPECT_EQ(0, count(t.copyTable, QStringLiteral("保存番号=1"))) << t.copyTable.toStdString();
        EXPECT_LT(0, count(t.copyTable, QStringLiteral("保存番号=2"))) << t.copyTable.toStdString();
    }
}

TEST_F(LoadTest, DeletingTheHighestSaveFreesItsNumberAndTheLastDisablesTheButtons)
{
    boxes_.expect(QStringLiteral("削除確認"), vbYes, QStringLiteral("[案B]"));
    withLoad([&](frmLoad& f) {
        f.TDBGrid->setBookmark(f.TDBGrid->rowBookmark(1));
        click(f.lbutDel);
    });
    // The highest number is free again: the next new save takes it.
    ASSERT_TRUE(saveAs(QStringLiteral("案C")));
    EXPECT_EQ(2, gDaoSave()
                     .Lookup(QStringLiteral("保存"), QStringLiteral("保存番号"), QStringLiteral("保存名='案C'"))
                     .intValue());

    boxes_.expect(QStringLiteral("削除確認"), vbYes, QStringLiteral("[案A]"))
        .expect(QStringLiteral("削除確認"), vbYes, QStringLiteral("[案C]"));
    withLoad([&](frmLoad& f) {
        click(f.lbutDel);
        click(f.lbutDel);
        EXPECT_EQ(0, f.TDBGrid->rowCount());
        EXPECT_FALSE(f.lbutLoad->isEnabled());
        EXPECT_FALSE(f.lbutDel->isEnabled());
        f.TDBGrid_DblClick();   // nothing to recall
        EXPECT_TRUE(f.isLoaded() && f.loadedWindow()->isVisible());
    });
    EXPECT_FALSE(gLoad().State);
    EXPECT_EQ(0, count(QStringLiteral("保存")));
}

// A save that lacks the rows of a copy table (left so by a damaged file, or by hand) is deleted
// like any other: what it has goes.
TEST_F(LoadTest, ASaveMissingTheRowsOfACopyTableIsDeleted)
{
    saveDb(QStringLiteral("DELETE FROM 保存設定 WHERE 保存番号=1"));
    boxes_.expect(QStringLiteral("削除確認"), vbYes, QStringLiteral("[案A]"));
    withLoad([&](frmLoad& f) {
        click(f.lbutDel);
        EXPECT_EQ(1, f.TDBGrid->rowCount());
    });
    EXPECT_EQ(1u, boxes_.shown().size());
    for (const SaveTable& t : SaveTables())
        EXPECT_EQ(0, count(t.copyTable, QStringLiteral("保存番号=1"))) << t.copyTable.toStdString();
    EXPECT_EQ(0, count(QStringLiteral("保存"), QStringLiteral("保存番号=1")));
}

// A deletion the database refuses keeps the save and the dialog, says why on the line below its
// message in the program's own words, and logs the engine's.
TEST_F(LoadTest, AFailedDeletionKeepsTheSaveAndTheDialogOpenAndSaysWhy)
{
    saveDb(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE DELETE ON 保存 BEGIN SELECT RAISE(ABORT, 'refused here'); "
                          "END"));
    const QString before = dumpSaveDb();
    boxes_.expect(QStringLiteral("削除確認"), vbYes)
        .expect(QStringLiteral("削除失敗"), vbOK,
                QStringLiteral("計算結果の削除に失敗しました。\r\nデータベースの処理に失敗しました（エラー番号 %1）。")
                    .arg(SQLITE_CONSTRAINT_TRIGGER));
    withLoad([&](frmLoad& f) {
        click(f.lbutDel);
        EXPECT_TRUE(f.isLoaded() && f.loadedWindow()->isVisible());
    });
    EXPECT_EQ(vbCritical, boxes_.shown().back().style);
    EXPECT_EQ(before, dumpSaveDb());
    EXPECT_TRUE(fx_.errLog().contains(QStringLiteral("refused here"))) << fx_.errLog().toStdString();
    saveDb(QStringLiteral("DROP TRIGGER temp.refuse"));
}

TEST_F(LoadTest, TheWindowListsTheSavesInNumberOrder)
{
    saveDb(QStringLiteral("UPDATE 保存 SET 保存年月日='2024/03/05' WHERE 保存番号=1"));
    saveDb(QStringLiteral("UPDATE 保存 SET 保存名='キッチン収納 扉材（最終案）' WHERE 保存番号=2"));
    withLoad([&](frmLoad& f) {
        EXPECT_EQ(QStringLiteral("計算結果呼出 - Panelo2"), f.loadedWindow()->windowTitle());
        EXPECT_EQ(QStringLiteral("読\u3000込"), f.lbutLoad->caption());
        EXPECT_EQ(QStringLiteral("削\u3000除"), f.lbutDel->caption());
        EXPECT_EQ(QStringLiteral("閉じる"), f.lbutClose->caption());
        ASSERT_EQ(3, f.TDBGrid->columnCount());
        const QStringList names = {QStringLiteral("保存番号"), QStringLiteral("保存名"), QStringLiteral("保存年月日")};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(names[i], f.TDBGrid->column(i).caption());
            EXPECT_EQ(names[i], f.TDBGrid->column(i).dataField());
        }
        EXPECT_FALSE(f.TDBGrid->column(0).visible());
        EXPECT_EQ(90, f.TDBGrid->column(2).width());
        EXPECT_EQ(2, f.TDBGrid->rowCount());
        EXPECT_EQ(QStringLiteral("2024/03/05"), f.TDBGrid->column(2).cellText(f.TDBGrid->rowBookmark(0)));
        EXPECT_EQ(gApl().LineColor(kRoleNew), f.lbutLoad->lineColor());
        EXPECT_EQ(gApl().LineColor(kRoleDelete), f.lbutDel->lineColor());
        EXPECT_EQ(gApl().LineColor(kRoleExit), f.lbutClose->lineColor());
        SaveScreenshot(f.loadedWindow(), QStringLiteral("frmLoad"));
        click(f.lbutClose);
    });
}

}   // namespace

namespace {

// A deletion stopped between its transactions (here a step refused by the database, as a kill
// leaves it): the save is gone from the list, the saves listed have all their rows, the failure is
// told, and the next deletion deletes the rows the stopped one left.
TEST_F(LoadTest, ADeletionStoppedBetweenItsStepsListsNoHalfSaveAndTheNextDeletesTheRest)
{
    saveDb(QStringLiteral(
        "CREATE TEMP TRIGGER keep BEFORE DELETE ON 保存パターン部材 BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    boxes_.expect(QStringLiteral("削除確認"), vbYes, QStringLiteral("[案A]"))
        .expect(QStringLiteral("削除失敗"), vbOK, QStringLiteral("計算結果の削除に失敗しました。"));
    withLoad([&](frmLoad& f) {
        click(f.lbutDel);
        EXPECT_EQ(1, f.TDBGrid->rowCount());
        EXPECT_EQ(QStringLiteral("案B"), f.TDBGrid->column(QStringLiteral("保存名")).text());
    });
    EXPECT_EQ(0, count(QStringLiteral("保存"), QStringLiteral("保存番号=1")));
    EXPECT_LT(0, count(QStringLiteral("保存パターン部材"), QStringLiteral("保存番号=1")));
    EXPECT_TRUE(fx_.errLog().contains(QStringLiteral("DELETE FROM 保存パターン部材"))) << fx_.errLog().toStdString();
    for (const SaveTable& t : SaveTables())
        EXPECT_LT(0, count(t.copyTable, QStringLiteral("保存番号=2"))) << t.copyTable.toStdString();
    EXPECT_TRUE(UnlistedSaveRowsLeft());

    saveDb(QStringLiteral("DROP TRIGGER keep"));
    boxes_.expect(QStringLiteral("削除確認"), vbYes, QStringLiteral("[案B]"));
    withLoad([&](frmLoad& f) { click(f.lbutDel); });
    for (const SaveTable& t : SaveTables())
        EXPECT_EQ(0, count(t.copyTable)) << t.copyTable.toStdString();
    EXPECT_FALSE(UnlistedSaveRowsLeft());
}

// The sweep reads the list of numbers once, before its deletions: a save that 保存 lists again by
// the time a copy table's rows of it go (here its row put back once the first copy table's rows of
// it went, as a save given that number would) keeps every row not deleted yet, for each deletion
// requires the number to be absent from 保存 itself.
TEST_F(LoadTest, TheSweepDeletesNoRowOfASaveListedAgainAfterItReadTheList)
{
    saveDb(QStringLiteral("DELETE FROM 保存 WHERE 保存番号=1"));   // a deletion stopped after its first step
    saveDb(QStringLiteral(
        "CREATE TEMP TRIGGER relist AFTER DELETE ON 保存システム設定 WHEN OLD.保存番号=1 BEGIN "
        "INSERT OR IGNORE INTO 保存 (保存番号, 保存名, 保存年月日) VALUES (1, '案A', '2024/03/05'); END"));
    std::map<QString, int> rowsOfA;
    for (const SaveTable& t : SaveTables())
        rowsOfA[t.copyTable] = count(t.copyTable, QStringLiteral("保存番号=1"));
    ASSERT_EQ(QStringLiteral("保存システム設定"), SaveTables().front().copyTable);

    EXPECT_TRUE(SweepUnlistedSaveRows(QStringLiteral("frmLoad")));
    saveDb(QStringLiteral("DROP TRIGGER temp.relist"));
    EXPECT_EQ(1, count(QStringLiteral("保存"), QStringLiteral("保存番号=1")));
    // The first copy table's rows went before the row came back; every later table keeps them.
    EXPECT_EQ(0, count(QStringLiteral("保存システム設定"), QStringLiteral("保存番号=1")));
    for (const SaveTable& t : SaveTables()) {
        if (t.copyTable != SaveTables().front().copyTable) {
            EXPECT_EQ(rowsOfA[t.copyTable], count(t.copyTable, QStringLiteral("保存番号=1")))
                << t.copyTable.toStdString();
        }
        EXPECT_LT(0, count(t.copyTable, QStringLiteral("保存番号=2"))) << t.copyTable.toStdString();
    }
}

// 保存's index that lost the entry of a save (a lost write of that one page): the sweep after a
// deletion and the look of a start delete nothing of that save, whose 保存 row is still there;
// the disagreement is named damage instead.
TEST_F(LoadTest, AnIndexOfTheSaveListThatLostAnEntryDeletesNothingOfThatSave)
{
    const QString path = gDaoSave().CurrentDB()->path();
    gDaoSave().Disconnect();
    ExecOnFile(path, QStringLiteral("DROP INDEX 保存_番号;"
                                    "CREATE UNIQUE INDEX 保存_番号 ON 保存 (保存番号) WHERE 保存番号 <> 1;"
                                    "PRAGMA writable_schema=ON;"
                                    "UPDATE sqlite_master SET sql='CREATE UNIQUE INDEX 保存_番号 ON 保存 (保存番号)' "
                                    "WHERE name='保存_番号';"));
    ASSERT_TRUE(gDaoSave().Connect(path, false));
    std::map<QString, int> rowsOfA;
    for (const SaveTable& t : SaveTables())
        rowsOfA[t.copyTable] = count(t.copyTable, QStringLiteral("保存番号=1"));

    QString why;
    EXPECT_EQ(SaveDeletion::Stopped, DeleteSave(QStringLiteral("frmLoad"), 2, &why));
    EXPECT_EQ(QStringLiteral("データベースファイルが壊れています。"), why);
    EXPECT_TRUE(fx_.errLog().contains(QStringLiteral("row 1 missing from index 保存_番号")))
        << fx_.errLog().toStdString();
    EXPECT_TRUE(DatabaseFileDamaged(path));
    EXPECT_FALSE(UnlistedSaveRowsLeft());
    for (const SaveTable& t : SaveTables())
        EXPECT_EQ(rowsOfA[t.copyTable], count(t.copyTable, QStringLiteral("保存番号=1"))) << t.copyTable.toStdString();
    EXPECT_EQ(1, count(QStringLiteral("保存"), QStringLiteral("保存名='案A'")));
}

// What the test below waits for before the held statement goes on: the dialog painted three
// times and a click tried.
struct HeldSave {
    std::atomic<int> paints{0};
    std::atomic<bool> clickTried{false};
};

class PaintCounter : public QObject {
public:
    explicit PaintCounter(std::atomic<int>& count) : count_(count) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && o == gSave().loadedWindow())
            ++count_;
        return false;
    }

private:
    std::atomic<int>& count_;
};

// While a save's statement runs, the dialog keeps painting, shows the hourglass and refuses a
// click; afterwards the save completes as usual and the pointer is back.
TEST_F(LoadTest, DuringASaveTheDialogPaintsShowsTheHourglassAndRefusesInput)
{
    HeldSave held;
    const HeldStatement hold([&] { return held.paints >= 3 && held.clickTried; });
    saveDb(QStringLiteral("CREATE TEMP TRIGGER slow BEFORE INSERT ON 保存設定 BEGIN SELECT hold(); END"));
    PaintCounter counter(held.paints);
    qApp->installEventFilter(&counter);
    int closeClicks = 0;
    bool hourglass = false;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        FormWindow* w = gSave().loadedWindow();
        if (!w || !StatementRunsAside())
            return;
        w->update();
        hourglass = w->cursor().shape() == Qt::WaitCursor;
        if (!held.clickTried) {
            QObject::connect(gSave().lbutClose, &LineButton::Click, [&] { ++closeClicks; });
            click(gSave().lbutClose);
            held.clickTried = true;
        }
    });
    tick.start();
    EXPECT_TRUE(saveAs(QStringLiteral("案C")));
    tick.stop();
    qApp->removeEventFilter(&counter);
    saveDb(QStringLiteral("DROP TRIGGER temp.slow"));
    EXPECT_GE(held.paints, 3);
    EXPECT_TRUE(held.clickTried);
    EXPECT_TRUE(hourglass);
    EXPECT_EQ(0, closeClicks);
    EXPECT_EQ(vbDefault, gSave().mousePointer());
    EXPECT_EQ(1, count(QStringLiteral("保存"), QStringLiteral("保存名='案C'")));
}

// Watches a window for its wait line: painted with the text while a statement runs aside, and
// then once drawn into a screenshot of the window (a timer of the window thread takes it).
class WaitLineWatch : public QObject {
public:
    WaitLineWatch(const QString& text, const QString& screenshot) : text_(text)
    {
        qApp->installEventFilter(this);
        tick_.setInterval(1);
        QObject::connect(&tick_, &QTimer::timeout, [this, screenshot] {
            if (!window_ || !StatementRunsAside())
                return;
            window_->update();
            if (painted && !shot) {
                SaveScreenshot(window_, screenshot);
                shot = true;
            }
        });
        tick_.start();
    }
    ~WaitLineWatch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && o->objectName() == QStringLiteral("labWait") && StatementRunsAside())
            if (auto* line = qobject_cast<QLabel*>(o); line && line->text() == text_) {
                window_ = line->window();
                painted = true;
            }
        return false;
    }
    std::atomic<bool> painted{false}, shot{false};

private:
    QString text_;
    QPointer<QWidget> window_;
    QTimer tick_;
};

bool hasWaitLine(Form& form)
{
    return form.isLoaded() && form.loadedWindow()->findChild<QWidget*>(QStringLiteral("labWait"));
}

// A save, a recall and a deletion say in their dialog what they do while their statements run,
// and the line is gone once they have ended.
TEST_F(LoadTest, ALongWaitSaysWhatItDoesUntilItEnds)
{
    struct Case {
        const char* what;
        const char* trigger;   // holds the work's statement
        QString text;
        std::function<void()> run;   // ends with the line looked for in the dialog
    };
    std::optional<bool> lineAfter;   // the dialog's wait line once the work has ended
    const Case cases[] =
        {
            {"save", "BEFORE INSERT ON 保存設定", QStringLiteral("計算結果保存中"),
             [&] { EXPECT_TRUE(saveAs(QStringLiteral("案C"), [&](frmSave& f) { lineAfter = hasWaitLine(f); })); }},
            {"recall", "BEFORE INSERT ON main.設定", QStringLiteral("計算結果読込中"),
             [&] {
        withLoad([&](frmLoad& f) {
            click(f.lbutLoad);
            lineAfter = hasWaitLine(f);
        });
        EXPECT_TRUE(gLoad().State);
             }},
            {"deletion", "BEFORE DELETE ON 保存設定", QStringLiteral("計算結果削除中"),
             [&] {
        boxes_.expect(QStringLiteral("削除確認"), vbYes);
        withLoad([&](frmLoad& f) {
            click(f.lbutDel);
            EXPECT_EQ(2, f.TDBGrid->rowCount());   // the dialog stays open
            lineAfter = hasWaitLine(f);
        });
             }},
               };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WaitLineWatch watch(c.text, QStringLiteral("wait_") + QString::fromLatin1(c.what));
        const HeldStatement held([&] { return watch.shot.load(); });
        saveDb(QStringLiteral("CREATE TEMP TRIGGER slow ") + QString::fromUtf8(c.trigger) +
               QStringLiteral(" BEGIN SELECT hold(); END"));
        lineAfter.reset();
        c.run();
        saveDb(QStringLiteral("DROP TRIGGER temp.slow"));
        EXPECT_EQ(1, held.calls);
        EXPECT_TRUE(watch.painted);
        EXPECT_TRUE(watch.shot);
        EXPECT_EQ(std::optional(false), lineAfter);
    }
}

}   // namespace
