// Every window of the program on the screen the tests run on: a window that fits the work area
// opens wholly within it, with every button there; the main window makes itself fit down to its
// smallest size, and on a screen smaller still stands at the work area's top-left corner, so
// that its title bar is on the screen. CTest runs these tests on the offscreen default screen
// (800×600) and again on screens of 1024×768, 1366×768 and 1920×1080 at scale 1, 1366×768 at
// 1.25 and 1.5 (where the part grid scrolls) and 1920×1080 at 1.5 and 2 (tests/CMakeLists.txt);
// each window is saved as it stands on the screen, over the main window, under
// screenshots/screens/<screen>/.
#include "app/frmTavo.h"
#include "platform/gui/WorkArea.h"
#include "printing/fDlgPrint.h"
#include "results/frmDetail.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/printing/PrintingTestSupport.h"
#include "tests/support/Screenshot.h"
#include "ui/frmProgress.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>

namespace {

// "1920x1080@1.5": the screen in device pixels and its scale.
QString ScreenName()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    const QSize device = s->geometry().size() * s->devicePixelRatio();
    return QStringLiteral("%1x%2@%3").arg(device.width()).arg(device.height()).arg(s->devicePixelRatio());
}

// The window drawn where it stands on the work area, over the main window (when it is another).
void SaveOnScreen(QWidget* window, QWidget* mainWindow, const QString& name)
{
    const QRect area = WorkArea(window);
    QImage screen(area.size(), QImage::Format_ARGB32);
    screen.fill(QColor(40, 60, 90));
    QPainter p(&screen);
    QList<QWidget*> drawn;
    if (mainWindow && mainWindow != window)
        drawn << mainWindow;
    drawn << window;
    p.setPen(QColor(230, 230, 230));
    for (QWidget* w : drawn) {
        p.drawRect(w->frameGeometry().translated(-area.topLeft()).adjusted(0, 0, -1, -1));
        p.drawImage(w->geometry().topLeft() - area.topLeft(), Render(w));
    }
    p.end();
    SaveScreenshot(screen, QStringLiteral("screens/") + ScreenName() + QLatin1Char('/') + name);
}

class WindowPlacementTest : public MainWindowTest {
protected:
    WindowPlacementTest() { openAtDesignSize = false; }
    void prepare() override
    {
        sql(QStringLiteral("INSERT INTO 母材 (母材番号,幅,長さ,数,色値) VALUES (1,900,1800,0,8421504);"
                           "INSERT INTO 部材 (部材番号,幅,長さ,数,色値,回転) VALUES (1,300,450,9,255,0);"));
    }

    // The window lies within the work area with every button it shows, or, larger than the
    // work area, starts at the area's edge; mayOverflow for a window that cannot be made as
    // small as the work area.
    void expectOnScreen(QWidget* window, const QString& name, bool mayOverflow = false)
    {
        SCOPED_TRACE(name.toStdString() + " on " + ScreenName().toStdString());
        checked << name;
        const QRect area = WorkArea(window);
        const QRect frame = window->frameGeometry();
        const auto where = [&](const QRect& r) {
            return QStringLiteral("%1,%2 %3x%4 in %5,%6 %7x%8")
                .arg(r.x())
                .arg(r.y())
                .arg(r.width())
                .arg(r.height())
                .arg(area.x())
                .arg(area.y())
                .arg(area.width())
                .arg(area.height())
                .toStdString();
        };
        SaveOnScreen(window, w, name);
        if (mayOverflow && (frame.width() > area.width() || frame.height() > area.height())) {
            EXPECT_GE(frame.left(), area.left()) << where(frame);
            EXPECT_GE(frame.top(), area.top()) << where(frame);   // the title bar on the screen
            if (frame.width() > area.width()) {
                EXPECT_EQ(area.left(), frame.left()) << where(frame);
            }
            if (frame.height() > area.height()) {
                EXPECT_EQ(area.top(), frame.top()) << where(frame);
            }
            return;
        }
        EXPECT_TRUE(area.contains(frame)) << where(frame);
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
            if (!b->isVisibleTo(window))
                continue;
            const QRect r(b->mapToGlobal(QPoint(0, 0)), b->size());
            EXPECT_TRUE(area.contains(r) && window->geometry().contains(r))
                << b->objectName().toStdString() << " " << b->text().toStdString() << " at " << where(r);
        }
    }

    QStringList checked;
    ScopedFakePrinters printers_;
};

TEST_F(WindowPlacementTest, EveryWindowOpensWithinTheWorkArea)
{
    ScriptedMsgBox boxes;
    const QSize smallest = tavo().smallestSize().grownBy(FrameMargins(w));
    expectOnScreen(w, QStringLiteral("frmTavo"), !(smallest.boundedTo(WorkArea(w).size()) == smallest));
    // The input grids show every column whole, beside the scroll bar of a grid that shows fewer
    // rows than it may hold.
    for (auto [g, limit] : {std::pair{tavo().TDBBozai.data(), 5}, std::pair{tavo().TDBBuzai.data(), 12}}) {
        const int last = g->columnCount() - 1;
        const bool scrolls = g->viewport()->height() < limit * int(g->defaultRowHeight());
        const int bar = scrolls ? g->verticalScrollBar()->sizeHint().width() : 0;
        EXPECT_LE(g->columnViewportPosition(last) + g->columnWidth(last) + bar,
                  g->contentsRect().width() - g->verticalHeader()->width())
            << g->objectName().toStdString() << (scrolls ? " scrolls" : "");
    }

    click(tavo().lbutCompute);
    ASSERT_TRUE(tavo().lbutDetail->isEnabled());
    click(tavo().lbutDetail);
    ASSERT_TRUE(gDetail().isVisible());
    expectOnScreen(gDetail().loadedWindow(), QStringLiteral("frmDetail"));
    gDetail().unload();

    gProgress().OpenWin(tavo());
    expectOnScreen(gProgress().loadedWindow(), QStringLiteral("frmProgress"));
    gProgress().CloseWin(tavo());

    ModalScript modal;
    const auto check = [&](Form& f) {
        expectOnScreen(f.loadedWindow(), f.name());
        f.unload();
    };
    for (const char* name : {"frmVersion", "frmSetting", "frmSave", "frmLoad", "frmPallete", "frmSysPrintDtl"})
        modal.on(QString::fromLatin1(name), check);
    modal.on(QStringLiteral("frmSysPrintList"), [&](Form& f) {
        expectOnScreen(f.loadedWindow(), f.name());
        Press(f.loadedWindow(), QStringLiteral("lbutNew"));   // the editor, over the list
        f.unload();
    });
    modal.on(QStringLiteral("fDlgPrint"), [&](Form& f) {
        expectOnScreen(f.loadedWindow(), f.name());
        auto& d = static_cast<fDlgPrint&>(f);
        click(d.cmdButton[0]);   // プレビュー
    });
    ScopedPreviewDriver preview([&](ActiveReport&, QDialog& dialog) {
        expectOnScreen(&dialog, QStringLiteral("preview"));
        dialog.close();
    });
    for (QWidget* b :
         std::initializer_list<QWidget*>{tavo().lbutVersion, tavo().lbutSystem, tavo().lbutSave, tavo().lbutLoad,
                                         tavo().butTavoPallete, tavo().lbutPriMst, tavo().lbutPrint}) {
        QApplication::setActiveWindow(w);
        click(b);
    }
    EXPECT_EQ((QStringList{QStringLiteral("frmTavo"), QStringLiteral("frmDetail"), QStringLiteral("frmProgress"),
                           QStringLiteral("frmVersion"), QStringLiteral("frmSetting"), QStringLiteral("frmSave"),
                           QStringLiteral("frmLoad"), QStringLiteral("frmPallete"), QStringLiteral("frmSysPrintList"),
                           QStringLiteral("frmSysPrintDtl"), QStringLiteral("fDlgPrint"), QStringLiteral("preview")}),
              checked);
}

}   // namespace
