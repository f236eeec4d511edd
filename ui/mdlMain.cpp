/*
 * Shared form set-up helpers: passes over a form's controls give input boxes their key bindings
 * and fonts, grids a fixed look, and labels and option buttons their colours. Small wrappers cover
 * special folders, waiting and window activation. SetFormControlsStyle styles grids through
 * InitGridStyle; the functions keep no state of their own.
 */
#include "ui/mdlMain.h"

#include "platform/gui/Colors.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Events.h"
#include "platform/gui/Form.h"
#include "platform/gui/GuiSetup.h"
#include "platform/gui/ImNumber.h"
#include "platform/gui/ImText.h"
#include "platform/gui/TDBGrid.h"
#include "platform/gui/Units.h"

#include <QFontMetricsF>

QString GetSpecialFolderPath(int32_t folderId) { return SpecialFolderPath(folderId); }

QString StripNull(const QString& text)
{
    // For example, "ab" followed by NUL and "cd" gives "ab", while text without any NUL gives an
    // empty string, not the text itself.
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? QString() : text.left(nul);
}

void InitInputControls(Form& form)
{
    for (QWidget* w : form.controls()) {
        // Upper-cased, so the type test here ignores case, unlike the exact match in
        // SetFormControlsStyle.
        const QString type = TypeName(w).toUpper();
        auto* box = qobject_cast<ImEdit*>(w);
        if (!box)
            continue;   // date, time and mask boxes are not used by this program
        auto* text = qobject_cast<ImText*>(w);
        // Number boxes and single-line text boxes get Enter and Down to move on and Shift+Enter
        // and Up to move back; multi-line text boxes get no binding here.
        if (type == QLatin1String("IMNUMBER") || (type == QLatin1String("IMTEXT") && text && !text->multiLine())) {
            box->Key.NextCtrl = QStringLiteral("{Enter},{Down}");
            box->Key.PrevCtrl = QStringLiteral("+{Enter},{Up}");
        }
        if (auto* number = qobject_cast<ImNumber*>(w)) {
            number->setSpinEnabled(false);
            number->setSpinVisible(false);
        }
        box->setHighlightText(-1);
    }
}

void InitGridStyle(Form&, TDBGrid& grid)
{
    grid.setAllowAddNew(false);
    grid.setAllowDelete(false);
    grid.setAllowUpdate(false);
    grid.setMarqueeStyle(dbgHighlightRow);
    grid.setMultiSelect(dbgMultiSelectSimple);
    grid.gridStyle().verticalAlignment = dbgVertCenter;
    grid.setHeadLines(1.2);
    grid.setAllowRowSizing(false);
    grid.setAllowColSelect(false);

    // The height of a blank in the grid's font, in twips, plus a fifth.
    QFont font(QString::fromUtf16(kFontPGothic));
    font.setPointSize(9);
    const double textHeight = Twips(QFontMetricsF(font).height());
    // With kTwipsPerPixel at 15 the last factor is 1, so a text height of 180 twips becomes 216
    // and is passed on as 14.4 after the division by 15.
    const double rowHeight = textHeight * 1.2 * (double(kTwipsPerPixel) / 15.0);
    grid.setDefaultRowHeight(rowHeight / kTwipsPerPixel);

    QFont head = font;
    head.setBold(true);
    grid.setHeadFont(head);
    grid.setFont(font);
    grid.setAlternatingRowStyle(true);
    grid.evenRowStyle().backColor = 0xFFFFFF;
    // Odd rows get a faint tint against the white even rows.
    grid.oddRowStyle().backColor = 0xFFFFEE;
    grid.refresh();
}

void SetFormControlsStyle(Form& form)
{
    for (QWidget* w : form.controls()) {
        const QString type = TypeName(w);
        if (type == QLatin1String("Label")) {
            SetBackStyle(w, vbTransparent);
        } else if (type == QLatin1String("OptionButton")) {
            SetBackColor(w, 0xFFFFFF);
            SetForeColor(w, 0);
        } else if (auto* box = qobject_cast<ImEdit*>(w)) {
            // Number boxes are reset to 0 before styling.
            if (auto* number = qobject_cast<ImNumber*>(w))
                number->setValue(0);
            // Only the family changes; size and weight stay as they were.
            QFont f = box->font();
            f.setFamily(QString::fromUtf16(kFontGothic));
            box->setFont(f);
            box->setAlignVertical(2);
            box->Key.Clear = QStringLiteral("{F2}");
            // Unlike InitInputControls, this binds every edit box, multi-line ones included, so
            // whichever pass runs last decides the keys.
            box->Key.NextCtrl = QStringLiteral("{ENTER},{DOWN}");
            box->Key.PrevCtrl = QStringLiteral("+{ENTER},{UP}");
        } else if (auto* grid = qobject_cast<TDBGrid*>(w)) {
            InitGridStyle(form, *grid);
        }
    }
}

double PixelScale(double value, float factor)
{
    const float tpp = float(kTwipsPerPixel);
    // For example, value 10 with factor 1 gives 150 at 15 twips per pixel and 96 at 12 (10 × 12 ×
    // 0.8).
    return value * double(factor) * double(tpp) * double(tpp / 15.0f);
}

void AddValueItem(TDBColumn& column, const QString& value, const QString& display, bool makeDefault, bool validate)
{
    TDBValueItems& items = column.valueItems();
    items.add(value, display);
    // The default is the index of the item just added; translate and validate apply to the whole
    // list, so the last call's validate is the one that holds.
    if (makeDefault)
        items.defaultItem = items.count() - 1;
    items.translate = true;
    items.validate = validate;
}

void InitReportHook(QObject*) {}

void BringToFront(QWidget* window)
{
    SetForegroundWindow(LastActivePopup(window));
    // Five passes of DoEvents give the queued activation events a chance to run before returning.
    for (int i = 0; i < 5; ++i)
        DoEvents();
}

void Wait(double seconds, bool keepEvents) { WaitSeconds(seconds, keepEvents); }

WId GetDesktopHwnd() { return 0; }
