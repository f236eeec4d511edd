// Every window with the keyboard: Esc presses the button that closes it from wherever Tab has
// taken the focus (and asks what that button asks), a zoomed sheet is zoomed and scrolled by keys
// alone, the main window's button row is reached by Tab from left to right, and the control
// that has the focus when a window opens shows its focus frame.
#include "app/frmSetting.h"
#include "platform/gui/ImText.h"
#include "printing/fDlgPrint.h"
#include "printing/frmSysPrintDtl.h"
#include "results/DetailSurface.h"
#include "results/frmDetail.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/printing/PrintingTestSupport.h"
#include "ui/frmProgress.h"

#include <QScrollBar>

namespace {

// Where a key goes in the window: its focused widget, else the window itself.
QWidget* KeyTarget(QWidget* window)
{
    QWidget* f = window->focusWidget();
    return f ? f : window;
}

// The control that has the focus in the form: its name, and its index in a control array
// ("(none)" without one).
QString FocusedName(Form& f)
{
    QWidget* c = f.activeControl();
    if (!c)
        return QStringLiteral("(none)");
    const QVariant index = c->property("Index");
    return index.isValid() ? QStringLiteral("%1(%2)").arg(c->objectName()).arg(index.toInt()) : c->objectName();
}

class WindowKeysTest : public MainWindowTest {
protected:
    void prepare() override
    {
        sql(QStringLiteral("INSERT INTO 母材 (母材番号,幅,長さ,数,色値) VALUES (1,900,3600,0,8421504);"
                           "INSERT INTO 部材 (部材番号,幅,長さ,数,色値,回転) VALUES (1,300,450,9,255,0);"));
    }

    // Presses Tab until the focus is on the control (at most one round of the window's Tab chain).
    static bool tabTo(Form& f, QWidget* control)
    {
        // A control inside a picture box has the focus itself, not its picture box.
        const auto there = [&] { return f.activeControl() == control || f.loadedWindow()->focusWidget() == control; };
        for (int i = 0; i < 40 && !there(); ++i)
            QTest::keyClick(KeyTarget(f.loadedWindow()), Qt::Key_Tab);
        return there();
    }

    // Opens the window again and again (open() shows it; a modal window reaches its driver, where
    // other windows on its road are passed with via()); in each opening Tab is pressed once more
    // from the focus the window opens with, then Esc, which must close the window. Stops after a
    // whole round of the Tab chain. Returns the controls Esc was pressed on.
    QStringList escFromEveryControl(const QString& form, const std::function<void()>& open,
                                    const std::function<void(Form&)>& via = {})
    {
        QStringList pressedOn;
        for (int tabs = 0; tabs < 60; ++tabs) {
            QString control;
            bool closed = false;
            const auto escAfterTabs = [&](Form& f) {
                for (int i = 0; i < tabs; ++i)
                    QTest::keyClick(KeyTarget(f.loadedWindow()), Qt::Key_Tab);
                control = FocusedName(f);
                QTest::keyClick(KeyTarget(f.loadedWindow()), Qt::Key_Escape);
                closed = !f.isLoaded();
            };
            ScopedModalDriver driver([&](Form& f) {
                if (f.name() == form)
                    escAfterTabs(f);
                else if (via)
                    via(f);
            });
            QApplication::setActiveWindow(w);
            open();
            if (form == gDetail().name() && gDetail().isLoaded()) {
                escAfterTabs(gDetail());
                if (gDetail().isLoaded())
                    gDetail().unload();
            }
            EXPECT_TRUE(closed) << form.toStdString() << ": Esc on " << control.toStdString() << " after " << tabs
                                << " Tabs";
            if (pressedOn.contains(control))
                break;
            pressedOn << control;
        }
        return pressedOn;
    }

    ScopedFakePrinters printers_;
};

TEST_F(WindowKeysTest, EscClosesEveryWindowFromEveryControlOfItsTabChain)
{
    ScriptedMsgBox none;
    click(tavo().lbutCompute);
    ASSERT_TRUE(tavo().lbutSave->isEnabled());

    struct Case {
        const char* form;
        QWidget* button;             // opens the window (or the road to it)
        const char* via = nullptr;   // the window on the road, and the button it is left by
        const char* viaButton = nullptr;
        QStringList mustReach;   // controls Esc is pressed on at least
    };
    const Case cases[] = {
        {"frmDetail",
         tavo().lbutDetail,
         nullptr,
         nullptr,
         {"numBozaiNo", "TDBDetail", "TDBList", "chkAmi", "lbutClose"}},
        {"frmSetting",
         tavo().lbutSystem,
         nullptr,
         nullptr,
         {"chkBuzaiOrder(3)", "cmbSize", "numBozmax", "numList", "lstOrderBy", "lbutAdd"}},
        {"frmSave", tavo().lbutSave, nullptr, nullptr, {"txtHozonName", "lbutAdd", "lbutClose"}},
        {"frmLoad", tavo().lbutLoad, nullptr, nullptr, {"TDBGrid", "lbutClose"}},
        {"frmVersion", tavo().lbutVersion, nullptr, nullptr, {"lbutClose"}},
        {"frmSysPrintList", tavo().lbutPriMst, nullptr, nullptr, {"TDBList", "lbutNew", "lbutClose"}},
        {"frmSysPrintDtl",
         tavo().lbutPriMst,
         "frmSysPrintList",
         "lbutNew",
         {"cmbReport", "cmbPrint", "cmbSize", "optDirect(0)", "txtBikou", "lbutClose"}},
        {"frmPallete", tavo().butTavoPallete, nullptr, nullptr, {"lbutOK", "lbutCancel"}},
        {"fDlgPrint", tavo().lbutPrint, nullptr, nullptr, {"cmdButton(0)", "cmdButton(1)", "cmdButton(2)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        const QString via = c.via ? QString::fromLatin1(c.via) : QString();
        const QStringList reached = escFromEveryControl(
            QString::fromLatin1(c.form), [&] { click(c.button); },
            [&](Form& f) {
            if (f.name() == via)
                Press(f.loadedWindow(), QString::fromLatin1(c.viaButton));
            f.unload();
            });
        for (const QString& control : c.mustReach)
            EXPECT_TRUE(reached.contains(control))
                << control.toStdString() << " not reached: " << reached.join(QLatin1Char(' ')).toStdString();
    }

    // The progress window's Esc asks the computation to stop, as its キャンセル does.
    gProgress().OpenWin(tavo());
    QTest::keyClick(gProgress().loadedWindow(), Qt::Key_Escape);
    EXPECT_TRUE(gProgress().proCancel());
    gProgress().CloseWin(tavo());

    // The main window's Esc leaves it open: ending the program would throw the ranked list away.
    QApplication::setActiveWindow(w);
    tavo().TDBBozai->setFocus();
    QTest::keyClick(KeyTarget(w), Qt::Key_Escape);
    EXPECT_TRUE(gTavo().isLoaded());
}

TEST_F(WindowKeysTest, EscOnChangedPrinterSettingsAsksWhetherToDiscardThem)
{
    ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("破棄確認"), vbNo).expect(QStringLiteral("破棄確認"), vbYes);
    bool stayed = false, closed = false;
    ModalScript modal;
    modal.on(QStringLiteral("frmSysPrintList"), [](Form& f) {
        Press(f.loadedWindow(), QStringLiteral("lbutNew"));
        f.unload();
    });
    modal.on(QStringLiteral("frmSysPrintDtl"), [&](Form& f) {
        auto& d = static_cast<frmSysPrintDtl&>(f);
        d.txtBikou->setFocus();
        QTest::keyClicks(d.txtBikou, QStringLiteral("memo"));
        QTest::keyClick(KeyTarget(f.loadedWindow()), Qt::Key_Escape);   // No: the editor stays
        stayed = f.isLoaded();
        QTest::keyClick(KeyTarget(f.loadedWindow()), Qt::Key_Escape);   // Yes: it closes
        closed = !f.isLoaded();
    });
    click(tavo().lbutPriMst);
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(closed);
    EXPECT_EQ(2u, boxes.shown().size());
}

// 拡大 and 縮小 pressed with Enter up to their limits, the focus staying on the zoom pair; the
// zoomed sheet scrolled on the scroll bar, which Tab reaches: arrows by 10 pixels, Page keys by
// 100, Home and End to either end, the drawing following.
TEST_F(WindowKeysTest, ASheetIsZoomedAndScrolledByKeysAlone)
{
    ScriptedMsgBox none;
    click(tavo().lbutCompute);
    click(tavo().lbutDetail);
    frmDetail& d = gDetail();
    ASSERT_TRUE(d.isVisible());
    const double fit = d.DrawScale;
    ASSERT_FALSE(d.butSmall->isEnabled());
    ASSERT_TRUE(tabTo(d, d.butBig));
    for (int i = 0; i < 10 && d.butBig->isEnabled(); ++i)
        QTest::keyClick(KeyTarget(d.loadedWindow()), Qt::Key_Return);
    EXPECT_GT(d.DrawScale, fit * 1.5);
    ASSERT_FALSE(d.butBig->isEnabled());
    EXPECT_EQ(d.butSmall.data(), d.activeControl()) << FocusedName(d).toStdString();

    ASSERT_TRUE(d.HScroll1->isVisible());
    const QImage unfocused = Render(d.HScroll1);
    ASSERT_TRUE(tabTo(d, d.HScroll1));
    EXPECT_NE(unfocused, Render(d.HScroll1));   // it shows the focus
    QScrollBar& bar = *d.HScroll1;
    struct Step {
        Qt::Key key;
        int value;   // the scroll value after the key
    };
    const Step steps[] = {{Qt::Key_Right, 10},          {Qt::Key_Right, 20},  {Qt::Key_PageDown, 120},
                          {Qt::Key_Left, 110},          {Qt::Key_PageUp, 10}, {Qt::Key_End, bar.maximum()},
                          {Qt::Key_Home, bar.minimum()}};
    for (const Step& st : steps) {
        SCOPED_TRACE("key " + std::to_string(st.key));
        const int before = bar.value(), left = d.picDetail->x();
        QTest::keyClick(KeyTarget(d.loadedWindow()), st.key);
        EXPECT_EQ(st.value, bar.value());
        if (before != 0) {   // from the first scroll on, the drawing moves by the scroll's change
            EXPECT_EQ(left - (st.value - before), d.picDetail->x());
        }
    }

    ASSERT_TRUE(tabTo(d, d.butSmall));
    for (int i = 0; i < 10 && d.butSmall->isEnabled(); ++i)
        QTest::keyClick(KeyTarget(d.loadedWindow()), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(fit, d.DrawScale);
    EXPECT_EQ(d.butBig.data(), d.activeControl()) << FocusedName(d).toStdString();
    EXPECT_FALSE(d.HScroll1->isVisible());
}

// Tab walks the main window's button row as it stands on the screen, from left to right, and
// Shift+Tab back.
TEST_F(WindowKeysTest, TabWalksTheButtonRowFromLeftToRight)
{
    ScriptedMsgBox none;
    click(tavo().lbutCompute);   // 詳　細 and 保　存 too take the focus now
    const std::vector<QWidget*> row{tavo().lbutPriMst, tavo().lbutSystem, tavo().lbutSave,    tavo().lbutLoad,
                                    tavo().lbutDetail, tavo().lbutPrint,  tavo().lbutCompute, tavo().lbutClose};
    for (size_t i = 1; i < row.size(); ++i)
        EXPECT_LT(row[i - 1]->x(), row[i]->x()) << row[i]->objectName().toStdString();
    tavo().lbutBuzaiDelete->setFocus();
    for (QWidget* b : row) {
        key(Qt::Key_Tab);
        EXPECT_EQ(b, tavo().activeControl()) << FocusedName(tavo()).toStdString();
    }
    for (auto b = row.rbegin() + 1; b != row.rend(); ++b) {
        key(Qt::Key_Backtab);
        EXPECT_EQ(*b, tavo().activeControl()) << FocusedName(tavo()).toStdString();
    }
}

// The control that has the focus when システム設定 or the print confirmation opens shows its
// focus frame: it is drawn otherwise than once another control has the focus.
TEST_F(WindowKeysTest, TheControlFocusedAtAWindowsOpeningShowsItsFrame)
{
    QStringList looked;
    const auto look = [&](Form& f, QWidget* other) {
        QWidget* c = f.activeControl();
        ASSERT_TRUE(c && other && c != other) << f.name().toStdString();
        looked << f.name() + QLatin1Char(' ') + FocusedName(f);
        const QImage focused = Render(c);
        other->setFocus();
        EXPECT_NE(focused, Render(c)) << looked.back().toStdString();
    };
    ModalScript modal;
    modal.on(QStringLiteral("frmSetting"), [&](Form& f) {
        look(f, static_cast<frmSetting&>(f).lbutClose);
        f.unload();
    });
    modal.on(QStringLiteral("fDlgPrint"), [&](Form& f) {
        auto& d = static_cast<fDlgPrint&>(f);
        LineButton* cancel = d.cmdButton[size_t(d.buttonCount() - 1)];
        look(f, cancel);
        click(cancel);
    });
    click(tavo().lbutSystem);
    QApplication::setActiveWindow(w);
    click(tavo().lbutPrint);
    EXPECT_EQ((QStringList{QStringLiteral("frmSetting optHojoLine(0)"), QStringLiteral("fDlgPrint cmdButton(0)")}),
              looked);
}

}   // namespace
