// The detail window's drawing of the sheet shown, its zoom and its horizontal scrolling.
#include "results/frmDetail.h"

#include "engine/SheetScene.h"
#include "foundation/ErrLog.h"
#include "foundation/Globals.h"
#include "foundation/cBase.h"
#include "foundation/cDao.h"
#include "platform/gui/GuiSetup.h"
#include "platform/gui/Handler.h"
#include "platform/gui/Label.h"
#include "results/DetailSurface.h"
#include "results/DetailZoom.h"
#include "results/DisplaySettings.h"
#include "results/HandOver.h"

#include <QPushButton>
#include <QScrollBar>

namespace {

// The stock of a 母材番号 in cells, from the job handed over; nothing for no stock kind.
SheetStock stockOf(int16_t stockNo) { return gJobFacts().stockOf(stockNo); }

// Builds the WHERE clause that picks one sheet of one pattern by パターン番号 and 連番, with each value
// converted by CvtSQL as long and as int.
QString sheetWhere(int32_t patternNo, int16_t sheet)
{
    const cBase& b = gBase();
    return QStringLiteral("パターン番号 = ") + b.CvtSQL(Variant(patternNo), kSqlLong) + QStringLiteral(" And 連番 = ") +
           b.CvtSQL(Variant(sheet), kSqlInt);
}

}   // namespace

int16_t frmDetail::GetBozaiNo(int16_t sheetSeq)
{
    const cBase& b = gBase();
    // The first lookup goes by 連番 alone in the work table. A 0 from it means no row was found
    // there.
    int16_t no = b.CvtInt(gDao().Lookup(QStringLiteral("パターン詳細"), QStringLiteral("母材番号"),
                                        QStringLiteral("連番=") + b.CvtSQL(Variant(sheetSeq), kSqlInt)));
    if (no == 0)   // a sheet that received nothing: its stock is in パターン母材
        no = b.CvtInt(gDao().Lookup(QStringLiteral("パターン母材"), QStringLiteral("母材番号"),
                                    sheetWhere(gSelection().patternNo, sheetSeq)));
    return no;
}

void frmDetail::fitWidth()
{
    const SheetStock st = stockOf(GetBozaiNo(gSelection().sheet));
    if (st.length > 0)
        DrawScale = (picDodai->width() - 4.0) / st.length;
}

void frmDetail::DrawDetail()
{
    handle("DrawDetail", [this] {
        const ListSelection& sel = gSelection();
        const JobFacts& job = gJobFacts();
        const cBase& b = gBase();
        // stockOf is handed to ReadSheet so that it can turn the sheet's 母材番号 into cell sizes.
        scene_ = ReadSheet(sel.patternNo, sel.sheet, stockOf);
        // No placed rectangles means the sheet received nothing. When パターン母材 has no row either,
        // scene_ stays as ReadSheet left it.
        if (scene_.rects.empty()) {
            // A sheet that received nothing is shown as its empty stock.
            Recordset rs = gDao().OpenRecordset(QStringLiteral("SELECT 母材番号,枝番 FROM パターン母材 WHERE ") +
                                                sheetWhere(sel.patternNo, sel.sheet));
            if (!rs.eof()) {
                scene_.stockNo = b.CvtInt(rs.field(0));
                scene_.branch = b.CvtInt(rs.field(1));
                const SheetStock st = stockOf(scene_.stockNo);
                scene_.length = st.length;
                scene_.width = st.width;
                scene_.stockColor = st.color;
            }
        }
        // Example: stock 3, branch 1 reads "3-1".
        txtBozaiNo->setText(QString::number(scene_.stockNo) + QLatin1Char('-') + QString::number(scene_.branch));

        SheetLook look;
        look.scale = DrawScale;
        // The kerf outlines are asked for only when the job's kerf width is 0.
        look.kerfOutlines = job.kerfWidth == 0;
        look.outlineColor = job.kerfColor;
        look.guideLine = gDisplay().GuideLine == kLineShown;
        look.cutPosition = job.cutPosition;
        look.slitMode = job.slitMode;
        look.slitLines = gDisplay().SlitLine == kLineShown;
        look.partNumbers = true;
        look.numberFont = picDetail->font();
        look.numberFont.setPointSize(15);
        const QImage picture = DrawSheet(scene_, look);
        // The surface takes the picture's size, so its size follows DrawScale until SetScroll
        // widens or narrows it.
        picDetail->resize(picture.size());
        picDetail->setPicture(picture);

        // Cells times the job's unit: a sheet of 100 × 50 cells with a unit of 10 reads "1000 ×
        // 500".
        labSize->setText(QString::number(scene_.length * job.unit) + QStringLiteral(" × ") +
                         QString::number(scene_.width * job.unit));
        // A new drawing starts scrolled to the left.
        HScroll1->setValue(0);
    });
}

void frmDetail::butBig_Click()
{
    // The focus is read before the zoom, because Resize may disable this button.
    const bool focused = butBig->hasFocus();
    handle("butBig_Click", [this] {
        // Resize runs before DrawDetail so that the picture is drawn at the scale ClampScale
        // allows, not at the raw doubling.
        DrawScale *= 2;
        Resize();
        DrawDetail();
        SetScroll();
        // Zooming in always leaves a way back out.
        butSmall->setEnabled(true);
    });
    keepZoomFocus(focused, butBig, butSmall);
}

void frmDetail::butSmall_Click()
{
    const bool focused = butSmall->hasFocus();
    handle("butSmall_Click", [this] {
        DrawScale /= 2;
        Resize();
        DrawDetail();
        SetScroll();
        butBig->setEnabled(true);
    });
    keepZoomFocus(focused, butSmall, butBig);
}

// A zoom button that had the focus and reached its limit hands the focus to the other one, not
// to the next control of the Tab order (画面印刷, which the next Enter would press).
void frmDetail::keepZoomFocus(bool hadFocus, QPushButton* pressed, QPushButton* other)
{
    if (hadFocus && pressed && other && !pressed->isEnabled() && other->isEnabled())
        other->setFocus(Qt::OtherFocusReason);
}

void frmDetail::Resize()
{
    handle("Resize", [this] {
        // The surface starts 2 pixels up and to the left inside picDodai, as createControls placed
        // it.
        OffsetX = -2;
        OffsetY = -2;
        const SheetStock st = stockOf(GetBozaiNo(gSelection().sheet));
        // ClampScale bounds the scale for this stock and frame, and tells which zoom buttons may
        // still act.
        const ZoomState z = ClampScale(DrawScale, st.length, st.width, picDodai->width(), picDodai->height());
        DrawScale = z.scale;
        butSmall->setEnabled(z.smallEnabled);
        butBig->setEnabled(z.bigEnabled);
        placeMarker();
    });
}

void frmDetail::SetScroll()
{
    handle("SetScroll", [this] {
        picDetail->move(OffsetX, OffsetY);
        const SheetStock st = stockOf(GetBozaiNo(gSelection().sheet));
        const int W = picDodai->width();
        // ScrollFor decides whether the sheet at this scale overflows the frame's width. If it
        // does, it also gives the scroll range and the scale to use.
        const ScrollState sc = ScrollFor(DrawScale, st.length, W);
        if (sc.shown) {
            HScroll1->setValue(0);
            HScroll1->setSingleStep(10);
            HScroll1->setPageStep(100);
            picDetail->resize(SheetPixel(st.length, DrawScale) + 4, picDetail->height());
            DrawScale = sc.scale;
            HScroll1->setMinimum(-2);
            HScroll1->setMaximum(sc.maximum);
            HScroll1->show();
        } else {
            // A sheet that fits gets a surface exactly as wide as the frame, with no scroll bar.
            picDetail->resize(W, picDetail->height());
            HScroll1->hide();
        }
    });
}

void frmDetail::HScroll()
{
    const int v = HScroll1->value();
    // OffsetX holds the scroll value applied last, so the surface moves by the difference.
    // Example: x −2, OffsetX 0, a new value of 10 gives x −12 and OffsetX 10.
    picDetail->move(OffsetX + picDetail->x() - v, picDetail->y());
    OffsetX = int16_t(v);
}
