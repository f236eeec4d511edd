/*
 * The recall dialog's code builds a grid and three buttons, fills the grid read-only from the save
 * file's 保存 table in 保存番号 order, and runs a recall or a deletion for the grid's current row.
 * Form_Load clears State first, then loads the list before styling the grid and setting its
 * columns. A recall builds one step per SaveTables() entry and runs them in one save transaction
 * only when ReadyToWrite answers Go. A deletion asks first, then calls DeleteSave. Both keep a
 * WaitNotice up while the database is made ready and the work runs, and report a failure with its
 * reason.
 */
#include "results/frmLoad.h"

#include "foundation/ErrLog.h"
#include "foundation/FailureMessage.h"
#include "foundation/Globals.h"
#include "foundation/cApl.h"
#include "foundation/cBase.h"
#include "foundation/cDao.h"
#include "platform/core/MsgBox.h"
#include "platform/gui/Handler.h"
#include "platform/gui/TDBGrid.h"
#include "platform/gui/Units.h"
#include "results/SaveDeletion.h"
#include "results/SaveTables.h"
#include "ui/ControlFactory.h"
#include "ui/FileMessages.h"
#include "ui/LineButton.h"
#include "ui/WaitNotice.h"
#include "ui/mdlMain.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>

namespace {
const QString kForm = QStringLiteral("frmLoad");
// Where a recall or a deletion says what it does while it runs: left of the buttons.
constexpr QRect kWaitPlace(8, 274, 104, 34);
}   // namespace

frmLoad& gLoad()
{
    // The pointer is never deleted, so State and HozonNo can still be read from the same object
    // after the dialog unloads.
    static frmLoad* form = new frmLoad;   // lives as long as the program
    return *form;
}

frmLoad::frmLoad() : HandledForm(kForm) {}

void frmLoad::createControls(FormWindow* w)
{
    SetDialogFrame(w, QStringLiteral("計算結果呼出"), QSize(448, 320));

    TDBGrid = NewControl<::TDBGrid>(w, "TDBGrid", QRect(8, 8, 432, 254));

    auto button = [&](const char* name, const QString& caption, int left) {
        return NewLineButton(w, name, caption, QRect(left, 274, 100, 34));
    };
    lbutLoad = button("lbutLoad", QStringLiteral("読\u3000込"), 116);
    lbutDel = button("lbutDel", QStringLiteral("削\u3000除"), 228);
    lbutClose = button("lbutClose", QStringLiteral("閉じる"), 340);
    setCancelButton(lbutClose);   // Esc closes
    QWidget::setTabOrder(TDBGrid, lbutLoad);
    QWidget::setTabOrder(lbutLoad, lbutDel);
    QWidget::setTabOrder(lbutDel, lbutClose);

    QObject::connect(lbutLoad, &LineButton::Click, w,
                     [this] { handle("lbutLoad_Click", [this] { lbutLoad_Click(); }); });
    QObject::connect(lbutDel, &LineButton::Click, w, [this] { handle("lbutDel_Click", [this] { lbutDel_Click(); }); });
    QObject::connect(lbutClose, &LineButton::Click, w,
                     [this] { handle("lbutClose_Click", [this] { lbutClose_Click(); }); });
    QObject::connect(TDBGrid, &::TDBGrid::DblClick, w,
                     [this] { handle("TDBGrid_DblClick", [this] { TDBGrid_DblClick(); }); });
}

void frmLoad::Form_Load()
{
    // This is set outside handle so that a Form_Load that fails part-way still leaves State false
    // for the opener.
    State = false;
    handle("Form_Load", [this] {
        InitInputControls(*this);
        SetButtonColors();
        // SetGridColumns runs after the recordset is attached, and it removes every column the
        // grid then has before adding its own three.
        LoadSaveList();
        InitGridStyle(*this, *TDBGrid);
        SetGridColumns();
        setCaption(caption() + QStringLiteral(" - ") + QStringLiteral("Panelo2"));
    });
}

void frmLoad::SetButtonColors()
{
    gApl().SetButLineColor(lbutLoad, kRoleNew);
    gApl().SetButLineColor(lbutDel, kRoleDelete);
    gApl().SetButLineColor(lbutClose, kRoleExit);
}

void frmLoad::LoadSaveList()
{
    setMousePointer(vbHourglass);
    // The grid lets go of the old recordset before a new one is opened; this also runs after a
    // deletion, so the list shows the save file as it now is.
    TDBGrid->clearRecordset();
    rsSaveList = gDaoSave().OpenRecordset(QStringLiteral("SELECT * FROM 保存 ORDER BY 保存番号"), dbOpenDynaset,
                                          dbReadOnly, dbReadOnly);
    TDBGrid->setRecordset(rsSaveList);
    EnableButtons(rsSaveList);
    setMousePointer(vbDefault);
}

void frmLoad::EnableButtons(const Recordset& list)
{
    // With no saves, both Load and Delete are disabled, and that also stops a double click from
    // loading.
    const bool any = list.recordCount() >= 1;
    lbutLoad->setEnabled(any);
    lbutDel->setEnabled(any);
}

void frmLoad::SetGridColumns()
{
    while (TDBGrid->columnCount() > 0)
        TDBGrid->removeColumn(0);
    auto add = [this](int index, const QString& name, double width, bool visible) {
        TDBColumn& c = TDBGrid->addColumn(index);
        c.setCaption(name);
        c.setDataField(name);
        c.setWidth(width);
        c.setVisible(visible);
    };
    // PixelScale gives twips for the grid's font size, and dividing by kTwipsPerPixel turns that
    // into the date column's pixel width.
    const double dateWidth = PixelScale(TDBGrid->font().pointSizeF(), 10) / kTwipsPerPixel;
    // The name takes what the grid leaves beside the date: less its frame, row selectors and
    // vertical scroll bar.
    const int frame = 2 * TDBGrid->frameWidth();
    const int selectors = TDBGrid->recordSelectors() ? TDBGrid->verticalHeader()->width() : 0;
    const int scrollBar = TDBGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, TDBGrid);
    // 保存番号 is a hidden column of width 0, because CurrentField reads the row's number from the
    // recordset, not from the view.
    add(0, QStringLiteral("保存番号"), 0, false);
    // For example, a 432-wide grid with a 1-pixel frame, no selectors, a 16-pixel scroll bar and a
    // 100-pixel date column leaves 432-2-0-16-100 = 314 for the name.
    add(1, QStringLiteral("保存名"), TDBGrid->width() - frame - selectors - scrollBar - dateWidth, true);
    add(2, QStringLiteral("保存年月日"), dateWidth, true);
}

Variant frmLoad::CurrentField(const QString& name)
{
    Recordset& rs = TDBGrid->recordset();
    // An empty list, or a cursor before the first row or after the last, gives null instead of
    // reading a field.
    if (!TDBGrid->hasRecordset() || rs.bof() || rs.eof())
        return Variant::null();
    return rs.field(name);
}

void frmLoad::TDBGrid_DblClick()
{
    // A double click loads only while Load is enabled, that is, only when the list has rows.
    if (lbutLoad->isEnabled())
        lbutLoad_Click();
}

void frmLoad::lbutLoad_Click()
{
    const int32_t number = gBase().CvtLng(CurrentField(QStringLiteral("保存番号")));
    std::vector<SaveStep> steps;
    for (const SaveTable& t : SaveTables())
        steps.push_back({QString::fromLatin1(t.recallProc), [&t, number] { return RecallStep(t, number); }});
    QString why;
    TellDamageOnce(DatabaseKind::Save, gDaoSave().CurrentDB()->path());
    {
        WaitNotice notice(loadedWindow(), kWaitPlace, QStringLiteral("計算結果読込中"));
        // Readiness is asked of the working database, because a recall writes the chosen save into
        // it.
        const WriteReady ready = ReadyToWrite(DatabaseKind::Working, gDao().CurrentDB()->path(), notice, *this, &why);
        if (ready != WriteReady::Go && ready != WriteReady::Failed)
            return;   // its box shown, or the dialog closed
        // State is true only when readiness was Go and the transaction succeeded; on Failed no
        // transaction runs and State stays false.
        State =
            ready == WriteReady::Go && RunSaveTransaction(
                                           kForm, SaveWorkFile(SaveWork::Recall),
                                           [number] { return SaveWorkSpace(SaveWork::Recall, number); }, steps, &why);
    }
    if (!State)
        MsgBox(FailureMessage(QStringLiteral("計算結果の読込に失敗しました。"), why), vbCritical,
               QStringLiteral("読込失敗"));
    // HozonNo is set and the dialog unloads even after a failed recall, and the opener tells the
    // two cases apart by State.
    HozonNo = number;
    unload();
}

void frmLoad::lbutDel_Click()
{
    // A save file known damaged takes no deletion: its box, before any question.
    if (RefusedAsDamaged(DatabaseKind::Save, gDaoSave().CurrentDB()->path()))
        return;
    const QString name = gBase().CvtStr(CurrentField(QStringLiteral("保存名")));
    if (MsgBox(QStringLiteral("保存名称[") + name + QStringLiteral("]のデータを削除してよろしいですか？"),
               vbQuestion | vbYesNo | vbDefaultButton2, QStringLiteral("削除確認")) != vbYes)
        return;
    const int32_t number = gBase().CvtLng(CurrentField(QStringLiteral("保存番号")));
    QString why;
    // end starts as Refused, so a Failed readiness, which runs no deletion, leaves the list as it
    // is but still shows the failure box.
    SaveDeletion end = SaveDeletion::Refused;
    {
        WaitNotice notice(loadedWindow(), kWaitPlace, QStringLiteral("計算結果削除中"));
        const WriteReady ready = ReadyToWrite(DatabaseKind::Save, gDaoSave().CurrentDB()->path(), notice, *this, &why);
        if (ready == WriteReady::Go)
            end = DeleteSave(kForm, number, &why);
        else if (ready != WriteReady::Failed)
            return;   // its box shown, or the dialog closed
    }
    if (end != SaveDeletion::Refused)
        LoadSaveList();   // the save is gone from the list
    // A deletion that ended neither Refused nor Done has already reloaded the list above before
    // this box shows.
    if (end != SaveDeletion::Done)
        MsgBox(FailureMessage(QStringLiteral("計算結果の削除に失敗しました。"), why), vbCritical,
               QStringLiteral("削除失敗"));
}

void frmLoad::lbutClose_Click()
{
    // Closing without a recall leaves State false, so the opener rebuilds nothing.
    State = false;
    unload();
}
