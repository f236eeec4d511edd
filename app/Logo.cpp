/*
 * Paints the logo into a transparent pixmap. The mark is a tan sheet, sized from the height alone,
 * split into a red piece and a blue and a yellow one. The name follows in bold italic with a
 * top-to-bottom gradient pen, in the width left over. The icon draws that logo and copies the
 * mark, one pixel wider on each side and clipped to the pixmap, to the centre of a square image.
 */
#include "app/Logo.h"

#include "platform/gui/GuiSetup.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

// The mark: a sheet cut into three pieces, left of the name.
QRectF markRect(int h) { return QRectF(2, h * 0.15, h * 1.1, h * 0.7); }

}   // namespace

QPixmap PaneloLogo(const QSize& size)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const int h = size.height();
    const QRectF sheet = markRect(h);
    p.fillRect(sheet, QColor(222, 184, 135));
    p.setPen(QPen(QColor(90, 60, 30), 1));
    p.drawRect(sheet);
    p.fillRect(QRectF(sheet.left() + 3, sheet.top() + 3, sheet.width() * 0.55, sheet.height() - 6),
               QColor(200, 40, 40));
    p.fillRect(QRectF(sheet.left() + sheet.width() * 0.55 + 6, sheet.top() + 3, sheet.width() * 0.45 - 9,
                      sheet.height() * 0.5 - 4),
               QColor(40, 110, 200));
    p.fillRect(QRectF(sheet.left() + sheet.width() * 0.55 + 6, sheet.top() + sheet.height() * 0.5 + 1,
                      sheet.width() * 0.45 - 9, sheet.height() * 0.5 - 4),
               QColor(240, 200, 40));

    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(int(h * 0.62));
    f.setBold(true);
    f.setItalic(true);
    p.setFont(f);
    const QRectF text(sheet.right() + 8, 0, size.width() - sheet.right() - 8, h);
    QLinearGradient g(text.topLeft(), text.bottomLeft());
    g.setColorAt(0, QColor(40, 70, 140));
    g.setColorAt(1, QColor(10, 30, 80));
    p.setPen(QPen(QBrush(g), 1));
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Panelo2"));
    return pm;
}

QImage PaneloIcon(int size)
{
    // The logo drawn as high as puts its mark across the icon, the mark cut out and centred.
    const int h = int((size - 4) / 1.1);
    const QPixmap logo = PaneloLogo(QSize(size, h));
    // Example: size 64 gives h 54, from 60 / 1.1 truncated. The mark is 59.4 × 37.8 at (2, 8.1),
    // aligned and widened to 62 × 40 at (1, 7), and drawn at (1, 12).
    const QRect mark = markRect(h).toAlignedRect().adjusted(-1, -1, 1, 1) & logo.rect();
    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.drawPixmap((size - mark.width()) / 2, (size - mark.height()) / 2, logo, mark.x(), mark.y(), mark.width(),
                 mark.height());
    return icon;
}
