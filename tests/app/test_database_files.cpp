// The two database files as a start and the running program find them, damaged or protected: a
// start refused for a file names it and the cause in one message (the start then ends: Main gives
// Failed, the executable exit status 1) and leaves the folder as it was; a damaged file the
// program runs with is named once, within the seconds of its check, and nothing more is written
// into it, while what does not write into it goes on.
#include "tests/app/MainWindowFixture.h"

#include "app/DatabaseFiles.h"
#include "app/fSplash.h"
#include "platform/core/DatabaseCheck.h"
#include "results/SaveTables.h"
#include "results/frmLoad.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/HeldChecks.h"
#include "tests/support/ScriptedMsgBox.h"
#include "tests/support/Unwritable.h"

#include <functional>
#include <optional>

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

// What each command gives: "ok", the title of its failure message, or "off" (its button is off).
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

TEST_F(DamagedFileRoadTest, ADamagedFileIsNamedOnceAndNothingMoreIsWrittenIntoIt)
{
    const QString restoreCopy =
        QStringLiteral("プログラムを終了してから、このファイルをバックアップのコピーと入れ替えてください。");
    const QString workingAdvice =
        QStringLiteral("計算と読込はできません。表示中の計算結果は保存できる場合があります。") + restoreCopy;
    const QString saveAdvice =
        QStringLiteral("保存と削除はできません。読み込める計算結果は読込できます。") + restoreCopy;
    const QString ok = QStringLiteral("ok"), off = QStringLiteral("off");
    const QString computeFailed = QStringLiteral("処理失敗"), saveFailed = QStringLiteral("保存失敗"),
                  recallFailed = QStringLiteral("読込失敗"), deleteFailed = QStringLiteral("削除失敗");
    const auto middle = [](const QString& path) { DamageMiddle(path); };
    struct Case {
        const char* what;
        bool workingFile;
        std::function<void(const QString&)> damage;
        Outcomes outcomes;
    };
    // A damaged working file takes no computation nor recall (both write into it), and the list
    // is empty at a start, so there is nothing to save; the save file's saves are deleted as ever.
    // A damaged save file takes no save nor deletion; a recall of a save whose rows still read
    // works, one that meets the damage fails; computing goes on.
    const Case cases[] = {
        {"random bytes in the middle of the working file",
         true,
         middle,
         {computeFailed, off, recallFailed, recallFailed, ok}},
        {"random bytes in the middle of the save file",
         false,
         middle,
         {ok, saveFailed, ok, recallFailed, deleteFailed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restore();
        const QString damaged = c.workingFile ? fx_.workingPath() : fx_.savePath();
        c.damage(damaged);
        {
            ScriptedMsgBox boxes;
            boxes.expect(QStringLiteral("データベース破損"), vbOK);
            ASSERT_EQ(StartResult::Runs, Main());
            WaitForDatabaseChecks();
            QCoreApplication::processEvents();   // the message comes through the window's events
            ASSERT_EQ(1u, boxes.shown().size());
            EXPECT_EQ(
                boxText(
                    QStringLiteral(
                        "次のフォルダのデータベースファイルが壊れているため、このファイルにはこれ以上書き込みません。"),
                    QFileInfo(damaged).fileName(), c.workingFile ? workingAdvice : saveAdvice),
                boxes.shown()[0].text);
            EXPECT_EQ(vbCritical, boxes.shown()[0].style);
        }
        EXPECT_TRUE(DatabaseFileDamaged(damaged));
        const QByteArray bytes = readFile(damaged);

        // Each command with the failure message it shows, if any; no second damage message.
        const auto run = [](const std::function<void()>& command, const QString& question = QString()) {
            ScriptedMsgBox boxes;
            if (!question.isEmpty())
                boxes.expect(question, vbYes);
            boxes.allowAny();
            command();
            WaitForDatabaseChecks();
            QCoreApplication::processEvents();
            const size_t asked = question.isEmpty() ? 0 : 1;
            EXPECT_LE(boxes.shown().size(), asked + 1);
            return boxes.shown().size() > asked ? boxes.shown().back().title : QStringLiteral("ok");
        };
        Outcomes seen;
        seen.compute = run([&] { click(gTavo().lbutCompute); });
        seen.save = gTavo().lbutSave->isEnabled() ? run([&] { SaveThroughDialog(QStringLiteral("C")); }) : off;
        seen.recallA = run([&] { recallOrDelete(0, true); });
        seen.recallB = run([&] { recallOrDelete(1, true); });
        seen.deleteA = run([&] { recallOrDelete(0, false); }, QStringLiteral("削除確認"));
        EXPECT_EQ(c.outcomes, seen);
        EXPECT_EQ(bytes, readFile(damaged));
        EXPECT_FALSE(QFile::exists(damaged + QStringLiteral("-journal")));
        end();
    }
}

// The program started while the check of each file holds it, as the check of large files does for
// seconds: the user's first work into either file runs at once, and the checks come to their
// verdicts once let go.
class CheckUnderWayTest : public MainWindowTest {
protected:
    void prepare() override
    {
        sql(QStringLiteral("INSERT INTO 部材 (部材番号,幅,長さ,数,色値,回転) VALUES (1,300,450,5,255,-1),"
                           "(2,200,600,3,65280,0);"));
        held_.emplace();
        SetDatabaseCheckQuietTime(std::chrono::milliseconds(50));
    }
    std::optional<HeldChecks> held_;
};

TEST_F(CheckUnderWayTest, TheFirstRowAComputationAndASaveRunWhileTheChecksHoldTheFiles)
{
    ScriptedMsgBox none;
    ASSERT_TRUE(WaitFor([&] { return held_->holds >= 2; }));
    EXPECT_TRUE(ReturnsWithinBound([&] { enterRows(tavo().TDBBozai, {{"601", "1820", "1"}}); }));
    EXPECT_TRUE(ReturnsWithinBound([&] { click(tavo().lbutCompute); }));
    EXPECT_TRUE(ReturnsWithinBound([&] { SaveThroughDialog(QStringLiteral("A")); }));
    EXPECT_EQ(
        1, lookup(QStringLiteral("母材"), QStringLiteral("COUNT(*)"), QStringLiteral("幅=601 AND 長さ=1820 AND 数=1"))
               .intValue());
    EXPECT_GT(count(QStringLiteral("パターン")), 0);
    EXPECT_EQ(1, gDaoSave().Lookup(QStringLiteral("保存"), QStringLiteral("COUNT(*)"), QString()).intValue());

    held_->letGo = true;
    WaitForDatabaseChecks();
    EXPECT_FALSE(DatabaseFileDamaged(fx_.workingPath()));
    EXPECT_FALSE(DatabaseFileDamaged(fx_.savePath()));
}

// The save file damaged, its check let go while a row is being typed: the damage message waits
// until the keyboard has rested, and the row gets every key typed meanwhile.
class DamageFoundWhileTypingTest : public CheckUnderWayTest {
protected:
    void prepare() override
    {
        FillWithPieceRows(fx_.savePath(), 40000, 1);
        DamageMiddle(fx_.savePath());
        CheckUnderWayTest::prepare();
    }
};

TEST_F(DamageFoundWhileTypingTest, TheDamageMessageWaitsUntilTheKeyboardRests)
{
    ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("データベース破損"), vbOK, QStringLiteral("Panelo2保存.mdb"));
    ASSERT_TRUE(WaitFor([&] { return held_->holds >= 2; }));
    clickCell(tavo().TDBBozai, tavo().TDBBozai->rowCount(), 1);
    type(QStringLiteral("601"));
    key(Qt::Key_Return);
    held_->letGo = true;
    WaitForDatabaseChecks();   // the damage found and its message on its way to the window
    ASSERT_TRUE(DatabaseFileDamaged(fx_.savePath()));
    type(QStringLiteral("1820"));
    key(Qt::Key_Return);
    type(QStringLiteral("1"));
    key(Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.shown().empty(); }, 10000));
    EXPECT_EQ(
        1, lookup(QStringLiteral("母材"), QStringLiteral("COUNT(*)"), QStringLiteral("幅=601 AND 長さ=1820 AND 数=1"))
               .intValue());
}

}   // namespace
