#pragma once
// The program folder of a test, built as the build builds it (both databases from schema/, the
// files of data/ beside them), the program started in it, and user input into the main window.
#include "app/Startup.h"
#include "app/frmTavo.h"
#include "foundation/ErrLog.h"
#include "foundation/Globals.h"
#include "foundation/cApl.h"
#include "foundation/cBase.h"
#include "foundation/cDao.h"
#include "platform/core/Registry.h"
#include "platform/gui/Events.h"
#include "platform/gui/Handler.h"
#include "platform/gui/ImText.h"
#include "platform/gui/NumberFormat.h"
#include "platform/gui/TDBGrid.h"
#include "results/frmSave.h"
#include "tests/platform_gui/GuiTestUtil.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Press.h"
#include "tests/support/ScopedRegistry.h"
#include "ui/LineButton.h"
#include "ui/frmPallete.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QTest>
#include <optional>
#include <sqlite3.h>

// The look and the program's one number formatter and error sink, as the program sets them up
// (message boxes stay with each test's scripted answerer).
class ProgramEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        SetupGuiPlatform();
        SetNumberFormatter([](double value, const QString& pattern) { return FormatNumber(value, pattern); });
        SetHandlerErrorSink([](const QString& description, const QString& module, const QString& procedure) {
            SetErrLog(description, module.left(20), procedure.left(30));
        });
    }
};
inline const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

// Copies the files shipped beside the executable (data/) into the folder.
inline void CopyShippedFiles(const QString& folder)
{
    const QDir data(QStringLiteral(PANELO2_SCHEMA_DIR "/../data"));
    for (const QString& f : data.entryList(QDir::Files))
        QFile::copy(data.filePath(f), folder + QLatin1Char('/') + f);
}

// Types into whatever has the focus at 0.1 s a key, as a quick typist does, the window's events
// running in between; '\n' is Enter.
inline void TypeAtPace(const QString& keys)
{
    for (QChar c : keys) {
        QTest::qWait(100);
        QWidget* focus = QApplication::focusWidget();
        if (c == QLatin1Char('\n'))
            QTest::keyClick(focus, Qt::Key_Return);
        else
            QTest::keyClick(focus, c.toLatin1());
    }
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CopyShippedFiles(fx_.dir());
        registry_.emplace(fx_.path(QStringLiteral("HKEY_LOCAL_MACHINE.reg")), fx_.path(QStringLiteral("hkcu.reg")));
        SetWaitScale(0.001);   // the start-up waits take a millisecond
    }
    void TearDown() override
    {
        if (gTavo().isLoaded()) {
            gTavo().Busy = false;
            gTavo().unload();
        }
        ReleaseInstanceLock();
        registry_.reset();
        SetWaitScale(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QString errLog() const { return fx_.errLog(); }
    Variant lookup(const QString& table, const QString& field, const QString& where = QString())
    {
        return gDao().Lookup(table, field, where);
    }
    int count(const QString& table) { return lookup(table, QStringLiteral("COUNT(*)")).intValue(); }

    DbFixture fx_{false};
    std::optional<ScopedRegistry> registry_;
};

// The program started in its folder, its main window shown at its design size (the offscreen
// screen, 800×600, is smaller than that; see openAtDesignSize) and active.
class MainWindowTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        prepare();
        ASSERT_EQ(StartResult::Runs, Main());
        w = gTavo().loadedWindow();
        ASSERT_TRUE(w);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));   // fitted to the screen once framed
        if (openAtDesignSize)
            w->resize(gTavo().designSize());
        QApplication::setActiveWindow(w);
    }
    bool openAtDesignSize = true;   // false: as the window opens on the test's screen
    // The working database before the program starts (rows of 母材 and 部材, settings).
    virtual void prepare() {}
    void sql(const QString& statements) { ExecOnFile(fx_.workingPath(), statements); }
    frmTavo& tavo() { return gTavo(); }

    // Clicks a line button or a push button as the user does.
    static void click(QWidget* b, std::source_location where = std::source_location::current()) { Press(b, where); }
    // Clicks a cell of a grid (row, column as the view shows them).
    static void clickCell(TDBGrid* g, int row, int col)
    {
        const QRect r = g->visualRect(g->model()->index(row, col));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, r.center() - QPoint(4, 0));
    }
    // Types into whatever has the focus; a character beyond ASCII (a full-width digit) comes as
    // the window system gives it, its key named by the character.
    static void type(const QString& text)
    {
        for (QChar c : text) {
            if (c.unicode() < 0x80)
                QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key(c.toUpper().unicode()),
                                    QString(c), Qt::NoModifier);
        }
    }
    // Types the text through an input method: its composition grows character by character
    // where the focus is, then the whole text is committed.
    static void typeThroughInputMethod(const QString& text)
    {
        for (qsizetype n = 1; n <= text.size(); ++n) {
            QInputMethodEvent composing(text.left(n), {});
            QCoreApplication::sendEvent(QGuiApplication::focusObject(), &composing);
        }
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(QGuiApplication::focusObject(), &commit);
    }
    static void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), k, m);
    }
    // Enters rows into a grid from its add-new row: each cell's text and Enter; Enter past the
    // colour cell and the last column moves on to the next row's 幅.
    static void enterRows(TDBGrid* g, const std::vector<std::vector<QString>>& rows)
    {
        clickCell(g, g->rowCount(), 1);
        for (const auto& cells : rows) {
            for (const QString& text : cells) {
                type(text);
                key(Qt::Key_Return);
            }
            key(Qt::Key_Return);   // 色
            key(Qt::Key_Return);   // the last column: on to the next row's 幅
        }
    }

    FormWindow* w = nullptr;
};

// Saves the main window's computation under the name through 保　存 and the save dialog; a dialog
// that stays open (the save failed) is closed.
inline void SaveThroughDialog(const QString& name)
{
    ScopedModalDriver driver([&](Form& f) {
        auto& save = static_cast<frmSave&>(f);
        save.txtHozonName->setText(name);
        Press(save.lbutAdd);
        if (save.isLoaded() && save.loadedWindow()->isVisible())
            Press(save.lbutClose);
    });
    Press(gTavo().lbutSave);
}

// Answers the colour palette: picks swatch k and confirms, or cancels (k < 0); counts the openings.
struct PaletteAnswer {
    int swatch = -1;
    int openings = 0;
    ScopedModalDriver driver{[this](Form& f) {
        auto& p = static_cast<frmPallete&>(f);
        ++openings;
        if (swatch >= 0)
            QTest::mouseClick(p.col(swatch), Qt::LeftButton);
        Press(swatch >= 0 ? p.lbutOK() : p.lbutCancel());
    }};
};
