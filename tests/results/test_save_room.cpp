// The room on the disk of the file a work writes: a save, a recall, a deletion and a computation
// each count it where the file lies, behind a link too; a failure for lack of room says so below
// its own message; a deletion makes room on a disk too full for its whole journal, and a save then
// fills the pages it freed.
#include "engine/headless/Scenario.h"
#include "tests/results/test_save_fixture.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/FillDisk.h"
#include "tests/support/ScopedDiskReserve.h"
#include "tests/support/SmallFileSystem.h"

#include <QFileInfo>

namespace {

// Moves a database file into `folder` and leaves a link to it in its place.
void MoveBehindLink(const QString& path, const QString& folder)
{
    const QString moved = folder + QLatin1Char('/') + QFileInfo(path).fileName();
    ASSERT_TRUE(QFile::copy(path, moved));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::link(moved, path));
}

void ConnectThrough(const QString& working, const QString& save)
{
    ResetDatabaseEngine();
    ASSERT_TRUE(gDao().Connect(working, false));
    ASSERT_TRUE(gDaoSave().Connect(save, false));
}

// Closes both files at the end of its scope, so that the file system holding one can be unmounted.
struct ClosedAtEnd {
    ~ClosedAtEnd()
    {
        gDao().Disconnect();
        gDaoSave().Disconnect();
    }
};

using SaveRoomTest = SaveRecallTest;

// A nearly full disk holds the program folder (both files linked to a roomy disk), the save file or
// the working file: what writes a file on the roomy disk works, what writes one on the full disk is
// refused before it writes, the disk named below its message and in the error log. A computation
// whose rows go into the pages its clearing freed grows no file, and computes on the full disk too.
TEST_F(SaveRoomTest, EachWorkCountsTheRoomWhereItsFileLies)
{
    const QString job = QStringLiteral(PANELO2_SOURCE_DIR "/tests/cases/kerf_pieces_left_over/scenario.json");
    QJsonObject scenario;
    ASSERT_EQ(QString(), ReadScenarioFile(job, scenario));
    enum Full { ProgramFolder, SaveFile, WorkingFile };
    struct Case {
        const char* what;
        Full full;
        bool saves, recalls, deletes;
    };
    const Case cases[] = {
        {"the program folder", ProgramFolder, true, true, true},
        {"the save file", SaveFile, false, true, false},
        {"the working file", WorkingFile, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SmallFileSystem full(8);
        if (!full.mounted())
            return;   // run where it may mount, or skipped (SmallFileSystem.h)
        QTemporaryDir roomy;
        DbFixture fx(true, c.full == ProgramFolder ? full.path() : QString());
        work(kComputationA);
        {
            const ScopedDiskReserve none(0);   // the small disk still has room
            ASSERT_TRUE(saveAs(QStringLiteral("案A")));
        }
        for (const auto& [file, place] : {std::pair{fx.workingPath(), WorkingFile}, std::pair{fx.savePath(), SaveFile}})
            if (c.full == ProgramFolder || c.full == place)
                MoveBehindLink(file, c.full == ProgramFolder ? roomy.path() : full.path());
        ConnectThrough(fx.workingPath(), fx.savePath());
        FillDisk(full.path(), 512 << 10);

        const auto run = [&](bool works, const char* title, const char* message, const std::function<void()>& body) {
            SCOPED_TRACE(message);
            const QString working = dumpWorking(), saved = dumpSaveDb();
            if (!works)
                boxes_.expect(QString::fromUtf8(title), vbOK,
                              QString::fromUtf8(message) + QStringLiteral("\r\nディスクの空き容量が足りません（空き "));
            body();
            if (works)
                return;
            EXPECT_TRUE(boxes_.shown().back().text.endsWith(QStringLiteral("MB）。\r\n") + full.path()));
            EXPECT_EQ(working, dumpWorking());
            EXPECT_EQ(saved, dumpSaveDb());
            EXPECT_TRUE(fx.errLog().contains(QStringLiteral("Not enough free disk space in '%1'").arg(full.path())))
                << fx.errLog().toStdString();
        };
        run(c.saves, "保存失敗", "計算結果の保存に失敗しました。",
            [&] { EXPECT_EQ(c.saves, saveAs(QStringLiteral("案B"))); });
        gSave().unload();
        run(c.recalls, "読込失敗", "計算結果の読込に失敗しました。", [&] {
            recallRow(0);
            EXPECT_EQ(c.recalls, gLoad().State);
        });
        boxes_.expect(QStringLiteral("削除確認"), vbYes);
        run(c.deletes, "削除失敗", "計算結果の削除に失敗しました。", [&] {
            withLoad([&](frmLoad& f) { click(f.lbutDel); });
            EXPECT_EQ(c.deletes, count(QStringLiteral("保存"), QStringLiteral("保存名='案A'")) == 0);
        });
        EXPECT_EQ(StopReason::Done, RunScenario(scenario, nullptr).reason);
        EXPECT_EQ(0, dbtrans::depth());
    }
}

// Two saves of 7 MB, too large for one deletion's journal on a disk with 3 MB free: the deletion of
// the later one goes step by step, the disk keeps its free space and the file its size, and a save
// of the same computation then goes into the pages the deletion freed.
TEST_F(SaveRoomTest, ADeletionMakesRoomOnANearlyFullDiskAndASaveFillsIt)
{
    SmallFileSystem full(48);
    if (!full.mounted())
        return;   // run where it may mount, or skipped (SmallFileSystem.h)
    const ClosedAtEnd closed;
    FillWithPieceRows(fx_.workingPath(), 200000);
    ASSERT_TRUE(saveAs(QStringLiteral("案A")));
    ASSERT_TRUE(saveAs(QStringLiteral("案B")));
    MoveBehindLink(fx_.savePath(), full.path());
    ConnectThrough(fx_.workingPath(), fx_.savePath());
    const QString file = gDaoSave().CurrentDB()->realPath();
    ASSERT_EQ(full.path(), QFileInfo(file).path());
    FillDisk(full.path(), 3 << 20);
    const int64_t free = FreeDiskBytes(file);
    const qint64 size = QFileInfo(file).size();
    ASSERT_GT(size / 3, free);   // one save's journal would not fit

    boxes_.expect(QStringLiteral("削除確認"), vbYes, QStringLiteral("[案B]"));
    withLoad([&](frmLoad& f) {
        f.TDBGrid->setBookmark(f.TDBGrid->rowBookmark(1));
        click(f.lbutDel);
        EXPECT_EQ(1, f.TDBGrid->rowCount());
    });
    for (const SaveTable& t : SaveTables())
        EXPECT_EQ(0, count(t.copyTable, QStringLiteral("保存番号=2"))) << t.copyTable.toStdString();
    const DatabaseFileSpace freed = gDaoSave().CurrentDB()->fileSpace();
    EXPECT_GT(freed.freePages * freed.pageSize, size / 3);
    EXPECT_EQ(size, QFileInfo(file).size());
    EXPECT_NEAR(double(free), double(FreeDiskBytes(file)), 64 << 10);

    EXPECT_TRUE(saveAs(QStringLiteral("案C")));
    EXPECT_LT(QFileInfo(file).size() - size, 1 << 20);   // the save takes 7 MB
    EXPECT_EQ(2, count(QStringLiteral("保存")));
    EXPECT_EQ(count(QStringLiteral("保存パターン部材"), QStringLiteral("保存番号=1")),
              count(QStringLiteral("保存パターン部材"), QStringLiteral("保存番号=2")));
}

}   // namespace
