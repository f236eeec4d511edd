// The pattern list built after a computation and after a recall: its statements run aside while the
// windows keep drawing and the list says "リスト描画中"; afterwards the window is as before.
#include "tests/app/MainWindowFixture.h"

#include "results/frmLoad.h"
#include "tests/support/HeldStatement.h"
#include "tests/support/ScopedDiskReserve.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ScriptedMsgBox.h"
#include "ui/frmProgress.h"

#include <QLabel>
#include <QTimer>
#include <mutex>
#include <thread>

namespace {

// The statements the shared connection starts while the object lives, each with whether the
// window thread ran it.
class StatementThreads {
public:
    StatementThreads() { sqlite3_trace_v2(SharedConnection(), SQLITE_TRACE_STMT, &StatementThreads::traced, this); }
    ~StatementThreads() { sqlite3_trace_v2(SharedConnection(), 0, nullptr, nullptr); }
    // How many of the statements whose text holds `part` ran, and how many of them on the window thread.
    std::pair<int, int> runs(const QString& part)
    {
        std::lock_guard lock(mutex_);
        std::pair<int, int> n{0, 0};
        for (const auto& [sql, onWindowThread] : runs_)
            if (sql.contains(part)) {
                ++n.first;
                n.second += onWindowThread;
            }
        return n;
    }

private:
    static int traced(unsigned, void* self, void*, void* sql)
    {
        auto* t = static_cast<StatementThreads*>(self);
        std::lock_guard lock(t->mutex_);
        t->runs_.emplace_back(QString::fromUtf8(static_cast<const char*>(sql)),
                              std::this_thread::get_id() == t->windowThread_);
        return 0;
    }
    const std::thread::id windowThread_ = std::this_thread::get_id();
    std::mutex mutex_;
    std::vector<std::pair<QString, bool>> runs_;
};

// The main window's list painted with "リスト描画中" while a statement runs aside; then the main
// window (and the progress window, when it shows) drawn into screenshots by a timer of the window
// thread.
class ListNoticeWatch : public QObject {
public:
    explicit ListNoticeWatch(const QString& road)
    {
        qApp->installEventFilter(this);
        tick_.setInterval(1);
        QObject::connect(&tick_, &QTimer::timeout, [this, road] {
            QWidget* main = gTavo().loadedWindow();
            if (!StatementRunsAside())
                return;
            main->update();
            if (painted && !shot) {
                SaveScreenshot(main, QStringLiteral("list_building_") + road);
                if (gProgress().isLoaded() && gProgress().loadedWindow()->isVisible())
                    SaveScreenshot(gProgress().loadedWindow(), QStringLiteral("list_building_progress"));
                shot = true;
            }
        });
        tick_.start();
    }
    ~ListNoticeWatch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && o->objectName() == QStringLiteral("labWait") && StatementRunsAside())
            if (auto* notice = qobject_cast<QLabel*>(o); notice && notice->text() == QStringLiteral("リスト描画中") &&
                                                         notice->window() == gTavo().loadedWindow())
                painted = true;
        return false;
    }
    std::atomic<bool> painted{false}, shot{false};

private:
    QTimer tick_;
};

class ListBuildingTest : public MainWindowTest {
protected:
    void prepare() override
    {
        sql(QStringLiteral("INSERT INTO 母材 (母材番号,幅,長さ,数,色値) VALUES (1,900,1800,2,8421504);"
                           "INSERT INTO 部材 (部材番号,幅,長さ,数,色値,回転) VALUES (1,300,450,5,255,-1),"
                           "(2,200,600,3,65280,0);"));
    }
    static void exec(const QString& statement) { ASSERT_GE(gDao().Execute(statement, dbFailOnError), 0); }
};

TEST_F(ListBuildingTest, TheListIsBuiltAsideWhileTheWindowsDrawAndSaySo)
{
    {
        ScriptedMsgBox none;
        click(tavo().lbutCompute);
        SaveThroughDialog(QStringLiteral("棚板 A"));
    }
    const int rows = tavo().TDBList->rowCount();
    ASSERT_GT(rows, 0);
    const struct {
        const char* road;
        std::function<void()> run;
        std::vector<QString> statements;   // of the list's build, each run aside
    } roads[] =
        {
            {"compute",
             [&] { click(tavo().lbutCompute); },
             {QStringLiteral("FROM パターン ORDER BY rowid"), QStringLiteral("INSERT INTO パターンリスト"),
              QStringLiteral("FROM パターンリスト WHERE")}},
            {"recall",
             [&] {
        ScopedModalDriver driver([&](Form& f) { click(static_cast<frmLoad&>(f).lbutLoad); });
        click(tavo().lbutLoad);
             },
             {QStringLiteral("MAX(連番)"), QStringLiteral("FROM パターン ORDER BY rowid"),
              QStringLiteral("INSERT INTO パターンリスト"), QStringLiteral("FROM パターンリスト WHERE")}},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        ScriptedMsgBox none;
        ListNoticeWatch watch(QString::fromLatin1(road.road));
        const HeldStatement held([&] { return watch.shot.load(); });
        exec(QStringLiteral("CREATE TEMP TRIGGER held BEFORE INSERT ON main.パターンリスト BEGIN SELECT hold(); END"));
        {
            StatementThreads threads;
            road.run();
            for (const QString& statement : road.statements) {
                const auto [ran, onWindowThread] = threads.runs(statement);
                EXPECT_GE(ran, 1) << statement.toStdString();
                EXPECT_EQ(0, onWindowThread) << statement.toStdString();
            }
        }
        exec(QStringLiteral("DROP TRIGGER temp.held"));
        EXPECT_GE(held.calls, 1);
        EXPECT_TRUE(watch.painted);
        EXPECT_TRUE(watch.shot);
        // Afterwards: the list, the window free again, the notice gone.
        EXPECT_EQ(rows, tavo().TDBList->rowCount());
        EXPECT_TRUE(tavo().isEnabled());
        EXPECT_EQ(vbDefault, tavo().mousePointer());
        EXPECT_FALSE(w->findChild<QWidget*>(QStringLiteral("labWait")));
        EXPECT_TRUE(errLog().isEmpty()) << errLog().toStdString();
    }
}

// The disk's reserve is kept for what follows a long write, the list among it: a list whose
// statements run aside with less than the reserve free is built all the same.
TEST_F(ListBuildingTest, TheListIsBuiltWithLessThanTheReserveFree)
{
    {
        ScriptedMsgBox none;
        click(tavo().lbutCompute);
    }
    const int rows = tavo().TDBList->rowCount();
    ASSERT_GT(rows, 0);
    std::atomic<bool> aside{false};
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] { aside = aside || StatementRunsAside(); });
    tick.start();
    const HeldStatement held([&] { return aside.load(); });
    // A scan after the hold: a statement interrupted meanwhile would stop there.
    exec(QStringLiteral("CREATE TEMP TRIGGER held BEFORE INSERT ON main.パターンリスト BEGIN SELECT hold(); "
                        "SELECT COUNT(*) FROM パターン部材; END"));
    exec(QStringLiteral("DELETE FROM パターンリスト"));
    {
        const ScopedDiskReserve reserve(ScopedDiskReserve::beyondFree(fx_.dir()));
        EXPECT_TRUE(tavo().AfterCompute());
    }
    exec(QStringLiteral("DROP TRIGGER temp.held"));
    EXPECT_TRUE(aside);
    EXPECT_EQ(rows, tavo().TDBList->rowCount());
    EXPECT_TRUE(errLog().isEmpty()) << errLog().toStdString();
}

}   // namespace
