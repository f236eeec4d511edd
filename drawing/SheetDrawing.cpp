/*
 * Paints one sheet of a pattern into an image. DrawSheet makes an RGB32 image of SheetImageSize
 * and hands a painter to PaintSheet. PaintSheet fills the stock colour, then draws each row as a
 * box in scene order, with optional kerf outlines and part numbers, and last the guide and strip
 * lines in a colour that contrasts with the stock. SheetPixel turns every cell coordinate into a
 * pixel, so all positions share one scale.
 */
#include "drawing/SheetDrawing.h"

#include "engine/EngineTypes.h"
#include "engine/RoundAndContrast.h"
#include "platform/core/ColorValues.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace {

// A colour value as the painter's colour, a system colour resolved.
QColor color(int32_t value)
{
    // The resolved value keeps red in its low byte, green in the next and blue in the third; the
    // top byte is dropped.
    const uint32_t c = RealColor(uint32_t(value));
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// A filled box between two corner pixels, both included (in either order).
void box(QPainter& p, int x1, int y1, int x2, int y2, const QColor& c)
{
    // A QRect built from two points includes both corners, and min/max sort them: (5,2) and (3,7)
    // fill x 3..5, y 2..7.
    p.fillRect(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2))), c);
}

// An axis-parallel line from its start pixel up to its end pixel, the end excluded.
void line(QPainter& p, int x1, int y1, int x2, int y2, const QColor& c)
{
    // The end is excluded by stepping one pixel back toward the start: (4,0) to (4,10) fills y
    // 0..9. A diagonal or zero-length line draws nothing.
    if (x1 == x2 && y1 != y2)
        box(p, x1, y1, x1, y2 > y1 ? y2 - 1 : y2 + 1, c);
    else if (y1 == y2 && x1 != x2)
        box(p, x1, y1, x2 > x1 ? x2 - 1 : x2 + 1, y1, c);
}

}   // namespace

int32_t SheetPixel(double cells, double scale) { return RoundByMode(cells * scale, 1); }

QSize SheetImageSize(const SheetScene& scene, double scale)
{
    // Four pixels of margin beyond the sheet: a length of 100 cells at scale 2 gives a width of
    // 204.
    return QSize(SheetPixel(scene.length, scale) + 4, SheetPixel(scene.width, scale) + 4);
}

int32_t GuideCells(const SheetScene& scene, int16_t cutPosition)
{
    int32_t m = 0;
    // The flag lets the first row seed the maximum even when it is negative; an empty scene gives
    // 0.
    bool any = false;
    for (const SheetRect& r : scene.rects) {
        const int32_t v = cutPosition == kCutTop ? r.endY : r.endX;
        m = any ? std::max(m, v) : v;
        any = true;
    }
    return m;
}

std::vector<int16_t> SlitCells(const SheetScene& scene, int16_t slitMode)
{
    std::vector<int16_t> out;
    for (const SheetRect& r : scene.rects) {
        if (r.part == kKerfPart)
            continue;
        // Duplicate boundaries are kept: two pieces starting at the same row both add it.
        if (slitMode == kSlitHorizontal && r.startY != 0 && r.startX == 0)
            out.push_back(r.startY);
        else if (slitMode == kSlitVertical && r.startX != 0 && r.startY == 0)
            out.push_back(r.startX);
    }
    std::sort(out.begin(), out.end());
    return out;
}

void PaintSheet(QPainter& p, const SheetScene& scene, const SheetLook& look)
{
    const double s = look.scale;
    const QSize size = SheetImageSize(scene, s);
    const int w = size.width(), h = size.height();
    p.fillRect(QRect(0, 0, w, h), color(scene.stockColor));
    // The last pixel column and row of the sheet, so outlines are not drawn along its edge.
    const int right = SheetPixel(scene.length, s) - 1, bottom = SheetPixel(scene.width, s) - 1;
    const QColor kerf = color(look.outlineColor);
    const QFontMetrics fm(look.numberFont);
    for (const SheetRect& r : scene.rects) {
        const int x1 = SheetPixel(r.startX, s), y1 = SheetPixel(r.startY, s);
        // Ends step back one pixel so touching rows do not overlap: at scale 2, a row ending at
        // cell 10 covers pixels up to 19, and the next row starts at 20.
        const int x2 = SheetPixel(r.endX, s) - 1, y2 = SheetPixel(r.endY, s) - 1;
        box(p, x1, y1, x2, y2, color(r.color));
        if (look.kerfOutlines) {
            // The left and top lines lie just outside the box, the right and bottom ones on its
            // last column and row: two touching pieces share one line.
            if (x2 != 0)
                line(p, x1 - 1, y1 - 1, x1 - 1, y2, kerf);
            if (y2 != 0)
                line(p, x1, y1 - 1, x2 + 1, y1 - 1, kerf);
            if (x2 != right)
                line(p, x2, y1, x2, y2 + 1, kerf);
            if (y2 != bottom)
                line(p, x1, y2, x2, y2, kerf);
        }
        // The number needs more than 15 pixels each way, and its rectangle ends at the box's last
        // pixel, which puts it in the bottom-right corner.
        if (look.partNumbers && r.part != kKerfPart && y2 - y1 > 15 && x2 - x1 > 15) {
            const QString text = QString::number(r.part);
            const int tw = fm.horizontalAdvance(text), th = fm.height();
            p.setFont(look.numberFont);
            // The text colour is chosen against the box's own colour, not the stock's.
            p.setPen(color(WhiteOrBlack(r.color)));
            p.drawText(QRect(x2 - tw, y2 - th, tw, th), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
        }
    }
    const QColor contrast = color(WhiteOrBlack(scene.stockColor));
    if (look.guideLine) {
        // The guide line spans the whole surface, margin included, because it runs to w or h.
        const int at = SheetPixel(GuideCells(scene, look.cutPosition), s);
        if (look.cutPosition == kCutLeft)
            line(p, at, 0, at, h, contrast);
        else if (look.cutPosition == kCutTop)
            line(p, 0, at, w, at, contrast);
    }
    if (look.slitMode != kSlitNone && look.slitLines) {
        for (int16_t c : SlitCells(scene, look.slitMode)) {
            const int at = SheetPixel(c, s);
            if (look.slitMode == kSlitHorizontal)
                line(p, 0, at, w, at, contrast);
            else if (look.slitMode == kSlitVertical)
                line(p, at, 0, at, h, contrast);
        }
    }
}

QImage DrawSheet(const SheetScene& scene, const SheetLook& look)
{
    QImage image(SheetImageSize(scene, look.scale), QImage::Format_RGB32);
    // A null image, for example from a zero or too large size, is returned unpainted, because a
    // painter cannot open on it.
    if (image.isNull())
        return image;
    QPainter p(&image);
    PaintSheet(p, scene, look);
    return image;
}
