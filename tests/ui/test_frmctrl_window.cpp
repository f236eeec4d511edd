/*
 * Builds the window that the form controller tests drive and gives them the helpers that load,
 * show and focus it. `createControls` lays out the widgets and keeps them in the header's guarded
 * pointers. `Form_Load` then runs the test's `beforeLoad` hook and only after it creates the
 * controller, so every widget exists by the time the controller registers them. `ShowWithFocus`
 * and `Settle` make the window active and drain the event queue, so that focus moves have finished
 * before a test checks them. The destructor lets the controller terminate its controls while the
 * window is still alive.
 */
#include "tests/ui/test_frmctrl_window.h"

#include "platform/gui/GuiSetup.h"
#include "ui/ControlFactory.h"
#include "ui/NewFrmCtrl.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

// `ctrl` is only made in `Form_Load`, so a form that never loaded has no controller, and the null
// check skips termination.
CtrlTestForm::~CtrlTestForm()
{
    if (ctrl)
        ctrl->TerminateControls();
}

// Each label is placed at x 10 and each control at x 110 on the same row; the controller links
// captions by name, not by position.
void CtrlTestForm::createControls(FormWindow* w)
{
    w->resize(440, 372);
    w->setWindowTitle(QStringLiteral("コントローラ試験"));
    // The helper makes a 90×24 caption label at the given row; `labTitle` is then widened because
    // it captions no control.
    auto label = [w](const char* name, const QString& text, int y) {
        auto* l = new QLabel(text, w);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(10, y, 90, 24);
        return l;
    };
    labTitle = label("labTitle", QStringLiteral("帳票の印刷設定"), 8);
    labTitle->setGeometry(10, 8, 300, 24);
    labName = label("labName", QStringLiteral("名前"), 40);
    txtName = new QLineEdit(w);
    txtName->setObjectName("txtName");
    txtName->setGeometry(110, 40, 200, 24);
    labReport = label("labReport", QStringLiteral("帳票名"), 70);
    cmbReport = new QComboBox(w);
    cmbReport->setObjectName("cmbReport");
    cmbReport->setEditable(true);
    cmbReport->addItems({QStringLiteral("(標準プリンタ設定)"), QStringLiteral("画面印刷")});
    cmbReport->setGeometry(110, 70, 200, 24);
    labMode = label("labMode", QStringLiteral("印刷設定"), 100);
    cmbMode = new QComboBox(w);
    cmbMode->setObjectName("cmbMode");
    cmbMode->addItems({QStringLiteral("選択(印刷/プレビュー)"), QStringLiteral("印刷"), QStringLiteral("プレビュー"),
                       QStringLiteral("確認なし")});
    cmbMode->setGeometry(110, 100, 200, 24);
    labFlag = label("labFlag", QStringLiteral("確認"), 130);
    chkFlag = new QCheckBox(QStringLiteral("印刷前に確認する"), w);
    chkFlag->setObjectName("chkFlag");
    chkFlag->setGeometry(110, 130, 200, 24);
    labDirect = label("labDirect", QStringLiteral("印刷方向"), 160);
    picDirect = new QFrame(w);
    picDirect->setObjectName("picDirect");
    picDirect->setGeometry(110, 160, 200, 24);
    // Both radio buttons carry the object name "optDirect" and tell themselves apart by the
    // "Index" property, which registration turns into the keys optDirect_0 and optDirect_1. Their
    // parent is the frame, not the window.
    optDirect0 = new QRadioButton(QStringLiteral("縦"), picDirect);
    optDirect0->setObjectName("optDirect");
    optDirect0->setProperty("Index", 0);
    optDirect0->setGeometry(0, 0, 80, 24);
    optDirect1 = new QRadioButton(QStringLiteral("横"), picDirect);
    optDirect1->setObjectName("optDirect");
    optDirect1->setProperty("Index", 1);
    optDirect1->setGeometry(90, 0, 80, 24);
    labQty = label("labQty", QStringLiteral("部数"), 190);
    numQty = new ImNumber(w);
    numQty->setObjectName("numQty");
    numQty->setMinValue(1);
    numQty->setMaxValue(100);
    numQty->setValue(1);
    // The blank-padded name is the field name the range message uses once trimmed.
    numQty->setDataField(QStringLiteral(" 部数 "));
    // These key lists let the box move itself forward on Enter or Down and back on Shift+Enter or
    // Up; the keys tests change them case by case.
    numQty->Key.NextCtrl = QStringLiteral("{ENTER},{DOWN}");
    numQty->Key.PrevCtrl = QStringLiteral("+{ENTER},{UP}");
    numQty->setGeometry(110, 190, 80, 24);
    labBikou = label("labBikou", QStringLiteral("備考"), 220);
    txtBikou = new ImText(w);
    txtBikou->setObjectName("txtBikou");
    txtBikou->setMaxLength(10);
    txtBikou->setGeometry(110, 220, 300, 24);
    labMemo = label("labMemo", QStringLiteral("メモ"), 250);
    txtMemo = new QPlainTextEdit(w);
    txtMemo->setObjectName("txtMemo");
    txtMemo->setGeometry(110, 250, 300, 60);
    butRun = NewCommandButton(w, "butRun", QStringLiteral("実行"), QRect(110, 330, 90, 28));
    // The line button is not wrapped by the controller, yet it takes part in the Enter and Tab
    // order as the last stop.
    lbutClose = new LineButton(w, QStringLiteral("閉じる"));
    lbutClose->setObjectName("lbutClose");
    lbutClose->setGeometry(320, 326, 90, 32);
}

// `beforeLoad` runs first, so widgets it adds, such as the grid test's grid, exist before
// `NewFrmCtrl` scans the window.
void CtrlTestForm::Form_Load()
{
    if (beforeLoad)
        beforeLoad(*this);
    ctrl = NewFrmCtrl(*this);
}

// The window is activated and awaited first, because `setFocus` only gives focus to a widget in
// the active window.
void CtrlTestForm::ShowWithFocus(QWidget* control)
{
    show();
    QApplication::setActiveWindow(loadedWindow());
    EXPECT_TRUE(QTest::qWaitForWindowActive(loadedWindow()));
    if (control)
        control->setFocus(Qt::OtherFocusReason);
    Settle();
}

// The static flag sets up the GUI platform once per process, although each suite calls this
// function in its own set-up.
void SetupCtrlTestGui()
{
    static bool done = false;
    if (!done)
        SetupGuiPlatform();
    done = true;
}

// Three passes, so that events posted while handling earlier ones, such as queued focus moves,
// also run. It drains a fixed number of passes rather than waiting.
void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}
