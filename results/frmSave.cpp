#include "results/frmSave.h"

#include "foundation/FailureMessage.h"
#include "foundation/Globals.h"
#include "foundation/LoggedCall.h"
#include "foundation/cApl.h"
#include "foundation/cBase.h"
#include "foundation/cDao.h"
#include "platform/core/Clock.h"
#include "platform/core/DateSerial.h"
#include "platform/core/MsgBox.h"
#include "platform/gui/Controls.h"
#include "platform/gui/ImText.h"
#include "platform/gui/Label.h"
#include "results/SaveTables.h"
#include "ui/ControlFactory.h"
#include "ui/FileMessages.h"
#include "ui/LineButton.h"
#include "ui/WaitNotice.h"
#include "ui/mdlMain.h"

#include <QDateTime>

namespace {
const QString kForm = QStringLiteral("frmSave");
// Where a save says what it does while it runs: left of the buttons.
constexpr QRect kWaitPlace(12, 58, 148, 34);
}   // namespace

frmSave& gSave()
{
    static frmSave* form = new frmSave;   // lives as long as the program
    return *form;
}

frmSave::frmSave() : HandledForm(kForm) {}

void frmSave::createControls(FormWindow* w)
{
    SetDialogFrame(w, QStringLiteral("計算結果保存"), QSize(392, 104));

    labHozon1 = NewControl<Label>(w, "labHozon1", QRect(12, 16, 64, 24), QStringLiteral("保存名称"));
    labHozon1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtHozonName = NewControl<ImText>(w, "txtHozonName", QRect(84, 16, 296, 24));

    lbutAdd = NewLineButton(w, "lbutAdd", QStringLiteral("保\u3000存"), QRect(168, 58, 100, 34));
    lbutClose = NewLineButton(w, "lbutClose", QStringLiteral("閉じる"), QRect(280, 58, 100, 34));
    setCancelButton(lbutClose);   // Esc closes
    QWidget::setTabOrder(txtHozonName, lbutAdd);
    QWidget::setTabOrder(lbutAdd, lbutClose);

    QObject::connect(lbutAdd, &LineButton::Click, w, [this] { handle("lbutAdd_Click", [this] { lbutAdd_Click(); }); });
    QObject::connect(lbutClose, &LineButton::Click, w,
                     [this] { handle("lbutClose_Click", [this] { lbutClose_Click(); }); });
}

void frmSave::Form_Load()
{
    handle("Form_Load", [this] {
        InitInputControls(*this);
        SetButtonColors();
        setCaption(caption() + QStringLiteral(" - ") + QStringLiteral("Panelo2"));
    });
}

void frmSave::SetButtonColors()
{
    gApl().SetButLineColor(lbutAdd, kRoleNew);
    gApl().SetButLineColor(lbutClose, kRoleExit);
}

// nameLiteral must already be an SQL literal from CvtSQL; the result is the count of 保存 rows with
// exactly that name.
int32_t frmSave::CountOfName(const QString& nameLiteral)
{
    return gBase().CvtLng(
        gDaoSave().Lookup(QStringLiteral("保存"), QStringLiteral("COUNT(*)"), QStringLiteral("保存名=") + nameLiteral));
}

void frmSave::lbutAdd_Click()
{
    const QString name = txtHozonName->text();
    // An empty name is refused with a message, and the focus goes back to the name box before the
    // save file is touched.
    if (name.isEmpty()) {
        MsgBox(QStringLiteral("保存名を入力してください。"), vbExclamation, QStringLiteral("入力確認"));
        SetFocusOn(txtHozonName);
        return;
    }
    // The save file is read only once it may be written: a save file that another program keeps
    // locked, or that must be checked first, is waited for before the name is looked up.
    QString why;
    // The lambda limits this WaitNotice to the readiness wait; a second notice covers the
    // transaction.
    const WriteReady ready = [&] {
        WaitNotice notice(loadedWindow(), kWaitPlace, QStringLiteral("計算結果保存中"));
        return ReadyToWrite(DatabaseKind::Save, gDaoSave().CurrentDB()->path(), notice, *this, &why);
    }();
    if (ready == WriteReady::Damaged || ready == WriteReady::Left)
        return;   // its box shown, or the dialog closed
    // On Failed nothing is saved, and control falls through to the failure box with the reason
    // ReadyToWrite gave.
    if (ready == WriteReady::Go) {
        const QString nameLiteral = gBase().CvtSQL(Variant(name), kSqlText);
        // For a name already present, No ends here with nothing written, and Yes goes on to
        // overwrite.
        if (CountOfName(nameLiteral) != 0 && MsgBox(QStringLiteral("入力した保存名はすでに登録されています。") +
                                                        QStringLiteral("\r\n") + QStringLiteral("上書きしますか？"),
                                                    vbQuestion | vbYesNo, QStringLiteral("登録確認")) == vbNo)
            return;
        int32_t number = 0;
        // number is shared by reference, so SaveHozon must run first to set it before each copy
        // step reads it.
        std::vector<SaveStep> steps = {{QStringLiteral("SaveHozon"), [&] { return SaveHozon(number); }}};
        for (const SaveTable& t : SaveTables())
            steps.push_back({QString::fromLatin1(t.saveProc), [&] { return SaveCopyStep(t, number); }});
        // An overwritten save gives its pages to the new one.
        const auto space = [&] {
            // The name is looked up again when the transaction asks for its space; an existing
            // save passes its number, and a new name passes 0.
            const int32_t existing =
                CountOfName(nameLiteral) == 0
                    ? 0
                    : gBase().CvtLng(gDaoSave().Lookup(QStringLiteral("保存"), QStringLiteral("保存番号"),
                                                       QStringLiteral("保存名=") + nameLiteral));
            return SaveWorkSpace(SaveWork::Save, existing);
        };
        const WaitNotice notice(loadedWindow(), kWaitPlace, QStringLiteral("計算結果保存中"));
        // Only success unloads; a failed transaction keeps the dialog open and shows the box
        // below.
        if (RunSaveTransaction(kForm, SaveWorkFile(SaveWork::Save), space, steps, &why)) {
            unload();
            return;
        }
    }
    MsgBox(FailureMessage(QStringLiteral("計算結果の保存に失敗しました。"), why), vbCritical,
           QStringLiteral("保存失敗"));
}

void frmSave::lbutClose_Click() { unload(); }

bool frmSave::SaveHozon(int32_t& number)
{
    return RunLogged(kForm, "SaveHozon", [&] {
        const QString name = gBase().CvtSQL(Variant(txtHozonName->text()), kSqlText);
        // The date written is the current date and time, turned into a serial and then into an SQL
        // date literal.
        const QString date = gBase().CvtSQL(Variant::date(DateTimeSerial(CurrentDateTime())), kSqlDate);
        QString sql;
        // For a name already saved, its row keeps its number and gets the new date; for a new
        // name, the number is one past the highest, so saves 1, 2 and 5 give 6.
        if (CountOfName(name) != 0) {
            number = gBase().CvtLng(gDaoSave().Lookup(QStringLiteral("保存"), QStringLiteral("保存番号"),
                                                      QStringLiteral("保存名=") + name));
            sql = QStringLiteral("UPDATE 保存 SET 保存名=") + name + QStringLiteral(",保存年月日=") + date +
                  QStringLiteral(" WHERE 保存番号=") + gBase().CvtSQL(Variant(number), kSqlLong);
        } else {
            number =
                gBase().CvtLng(gDaoSave().Lookup(QStringLiteral("保存"), QStringLiteral("MAX(保存番号)+1"), QString()));
            // When the lookup converts to 0, numbering starts at 1.
            if (number == 0)
                number = 1;
            sql = QStringLiteral("INSERT INTO 保存 ( 保存番号,保存名,保存年月日 ) VALUES ( ") +
                  gBase().CvtSQL(Variant(number), kSqlLong) + QLatin1Char(',') + name + QLatin1Char(',') + date +
                  QStringLiteral(" )");
        }
        // The step fails unless the statement affects at least one row.
        return gDaoSave().Execute(sql, dbInconsistent) > 0;
    });
}
