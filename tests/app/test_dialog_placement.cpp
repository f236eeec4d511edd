// Where the dialogs of the main window open: centred over it, wherever it stands, as far as the
// work area allows.
#include "platform/gui/WorkArea.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/support/ScriptedMsgBox.h"

#include <algorithm>

namespace {

class DialogPlacementTest : public MainWindowTest {
protected:
    void prepare() override
    {
        sql(QStringLiteral("INSERT INTO 母材 (母材番号,幅,長さ,数,色値) VALUES (1,900,1800,0,8421504);"
                           "INSERT INTO 部材 (部材番号,幅,長さ,数,色値,回転) VALUES (1,300,450,9,255,0);"));
    }
};

// Moving the main window to (60, 50), away from the screen's centre, means a dialog placed by the
// screen alone would fail the check below; each dialog is driven as it opens.
TEST_F(DialogPlacementTest, EveryDialogOfTheMainWindowOpensCentredOverIt)
{
    ScriptedMsgBox none;
    click(tavo().lbutCompute);
    ASSERT_TRUE(tavo().lbutSave->isEnabled());
    w->move(60, 50);
    const QPoint centre = w->frameGeometry().center();
    QStringList opened;
    ScopedModalDriver driver([&](Form& f) {
        const QRect r = f.loadedWindow()->frameGeometry();
        const QRect area = WorkArea(f.loadedWindow());
        opened << f.name();
        // Centred, or moved in no further than to the work area's edge.
        const QPoint centred = centre - QPoint(r.width() / 2, r.height() / 2);
        // Clamping keeps the expected corner inside the work area: right + 1 − width is the last x
        // at which the whole frame still fits. Example: a 200×100 dialog over centre (400, 300) is
        // expected at (300, 250).
        const QPoint expected(std::clamp(centred.x(), area.left(), area.right() + 1 - r.width()),
                              std::clamp(centred.y(), area.top(), area.bottom() + 1 - r.height()));
        // Two pixels of slack for rounding.
        EXPECT_LE((r.topLeft() - expected).manhattanLength(), 2)
            << f.name().toStdString() << " at " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
        EXPECT_TRUE(area.contains(r)) << f.name().toStdString();
        EXPECT_EQ(w->windowHandle(), f.loadedWindow()->windowHandle()->transientParent()) << f.name().toStdString();
        // Unloading ends the modal loop, so the next click can open the next dialog.
        f.unload();
    });
    for (LineButton* b : {tavo().lbutVersion.data(), tavo().lbutPriMst.data(), tavo().lbutSystem.data(),
                          tavo().lbutSave.data(), tavo().lbutLoad.data()}) {
        // Stands in for the window system, which hands the main window back its focus after each
        // modal dialog.
        QApplication::setActiveWindow(w);
        click(b);
    }
    QApplication::setActiveWindow(w);
    click(tavo().butTavoPallete);
    EXPECT_EQ(
        (QStringList{QStringLiteral("frmVersion"), QStringLiteral("frmSysPrintList"), QStringLiteral("frmSetting"),
                     QStringLiteral("frmSave"), QStringLiteral("frmLoad"), QStringLiteral("frmPallete")}),
        opened);
}

}   // namespace
