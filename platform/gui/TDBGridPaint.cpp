// Painting the data grid: each cell with its row style, FetchCellStyle, check box, cell button
// and marquee (drawn one way with the focus and another without), and the view following a
// recordset moved directly.
#include "platform/gui/Handler.h"
#include "platform/gui/TDBGrid.h"
#include "platform/gui/TDBGridValues.h"

#include <QApplication>
#include <QPainter>
#include <QTimer>

using namespace tdbgrid;

namespace {

// The cell button's width: buttonRect puts the button at the cell's right edge, and paintCell
// shortens the current cell's text by the same width so the text does not run under it.
constexpr int kButtonWidth = 16;

}   // namespace

QRect TDBGrid::buttonRect(const QRect& cell) const
{
    // Example: a cell spanning x 100..199 gives a button spanning x 184..199, 16 wide and the full
    // cell height.
    return QRect(cell.right() - kButtonWidth + 1, cell.top(), kButtonWidth, cell.height());
}

void TDBGrid::paintEvent(QPaintEvent* e)
{
    // The recordset may have been moved directly: the view follows once control is back.
    if (rs_.isOpen() && !syncing_) {
        // This runs on every paint; a negative position is ignored, and the sync waits for a zero
        // timer so that it runs after this paint instead of during it.
        const int p = rs_.absolutePosition();
        if (p >= 0 && currentIndex().isValid() && currentIndex().row() != p)
            QTimer::singleShot(0, this, [this] { syncView(); });
    }
    QTableView::paintEvent(e);
}

bool TDBGrid::showsFocus() const
{
    const QWidget* focus = QApplication::focusWidget();
    // A cell editor inside the grid counts as the grid having the focus, so the current cell keeps
    // its focused look while it is edited.
    return focus && (focus == this || isAncestorOf(focus));
}

void TDBGrid::paintCell(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const int r = index.row(), col = index.column();
    if (col >= columnCount())
        return;
    const TDBColumn& c = *columns_[size_t(col)];
    // Rows at or past rowCount() have bookmark -1, get no FetchCellStyle and draw no check box,
    // only their background.
    const bool dataRow = r < rowCount();
    const QModelIndex cur = currentIndex();
    const bool isCurrentRow = cur.isValid() && cur.row() == r;
    const bool isCurrentCell = isCurrentRow && cur.column() == col;
    const int bm = dataRow ? rowBookmark(r) : -1;

    // Row 0 counts as even. Only the back colour and the vertical alignment come from the row
    // style; the fore colour always comes from style_.
    const TDBStyle& rowStyle = alternatingRowStyle_ ? (r % 2 == 0 ? evenStyle_ : oddStyle_) : style_;
    const Variant v = rowValue(r, c);
    double number = 0;
    const bool isNumber = variantNumber(v, &number);
    TDBCellStyle cs;
    cs.backColor = rowStyle.backColor;
    cs.foreColor = style_.foreColor;
    cs.font = font();
    cs.alignment = c.alignment_;
    const bool rowMarquee =
        (marqueeStyle_ == dbgHighlightRow || marqueeStyle_ == dbgHighlightRowRaiseCell) && isCurrentRow;
    // The flags are OR-ed together; for example, the current cell of a selected row under
    // dbgHighlightRow gives dbgCurrentCell, dbgMarqueeRow and dbgSelectedRow.
    int condition = dbgNormalCell;
    if (isCurrentCell)
        condition |= dbgCurrentCell;
    if (rowMarquee)
        condition |= dbgMarqueeRow;
    if (bm >= 0 && selected_.count(bm))
        condition |= dbgSelectedRow;
    if (c.fetchStyle_ && dataRow)
        emitGuarded("FetchCellStyle", [&] { emit FetchCellStyle(condition, 0, bm, col, cs); });

    // With the focus the marquee and selected rows take the highlight colours; without it a
    // grey band with the text colour, so that the focus shows where it is.
    const bool focused = showsFocus();
    const bool highlight =
        rowMarquee || (condition & dbgSelectedRow) ||
        (isCurrentCell && (marqueeStyle_ == dbgHighlightCell || (marqueeStyle_ == dbgFloatingEditor && focused)));
    const QRect rect = option.rect;
    p->save();
    if (highlight)
        p->fillRect(rect, palette().color(focused ? QPalette::Highlight : QPalette::Midlight));
    else
        p->fillRect(rect, ToQColor(cs.backColor));
    if (!cs.foregroundPicture.isNull()) {
        const QImage& img = cs.foregroundPicture;
        const int x =
            cs.foregroundPicturePosition == 6 ? rect.left() + (rect.width() - img.width()) / 2 : rect.left() + 3;
        p->setClipRect(rect);
        p->drawImage(QPoint(x, rect.top() + (rect.height() - img.height()) / 2), img);
    }
    if (c.valueItems_.presentation == dbgCheckBox) {
        QStyleOptionButton box;
        // The indicator's size comes from the style, and the indicator is then centred in the
        // cell.
        box.rect = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &box, this);
        box.rect.moveCenter(rect.center());
        box.state = QStyle::State_Enabled | (variantTrue(v) ? QStyle::State_On : QStyle::State_Off);
        if (dataRow)
            style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, p, this);
    } else {
        QString text = displayText(c, v);
        if (c.wrapText_)
            text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        if (!text.isEmpty()) {
            p->setFont(cs.font);
            p->setPen(highlight ? palette().color(focused ? QPalette::HighlightedText : QPalette::Text)
                                : ToQColor(cs.foreColor));
            // A row style's dbgTop defers to the grid style, so a row style cannot force top
            // alignment over a grid style that says otherwise.
            const int va = rowStyle.verticalAlignment != dbgTop ? rowStyle.verticalAlignment : style_.verticalAlignment;
            const Qt::Alignment vflag = va == dbgVertCenter ? Qt::AlignVCenter
                                        : va == dbgBottom   ? Qt::AlignBottom
                                                            : Qt::AlignTop;
            QRect textRect = rect.adjusted(2, 0, -2, 0);
            // The button is drawn only on the current cell, so only that cell's text gives up the
            // button's width.
            if (c.button_ && isCurrentCell)
                textRect.setRight(textRect.right() - kButtonWidth);
            const int lines = c.wrapText_ ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine);
            p->drawText(textRect, int(qtAlignment(cs.alignment, isNumber) | vflag) | lines, text);
        }
    }
    if (c.button_ && isCurrentCell) {
        QStyleOptionButton b;
        b.rect = buttonRect(rect);
        b.state = QStyle::State_Enabled | QStyle::State_Raised;
        b.text = QStringLiteral("…");
        style()->drawControl(QStyle::CE_PushButton, &b, p, this);
    }
    if (isCurrentCell && (marqueeStyle_ == dbgSolidCellBorder || marqueeStyle_ == dbgDottedCellBorder ||
                          marqueeStyle_ == dbgHighlightRowRaiseCell)) {
        // The border pen is 2 pixels wide for the solid border and 1 pixel otherwise, and it is
        // grey without the focus.
        QPen pen(palette().color(focused ? QPalette::WindowText : QPalette::Mid),
                 marqueeStyle_ == dbgSolidCellBorder ? 2 : 1,
                 marqueeStyle_ == dbgDottedCellBorder ? Qt::DotLine : Qt::SolidLine);
        p->setPen(pen);
        p->setBrush(Qt::NoBrush);
        // Clipping is turned off so the border is not cut by a clip left by the foreground
        // picture.
        p->setClipping(false);
        p->drawRect(rect.adjusted(1, 1, -1, -1));
    }
    // This undoes the clip, pen, brush and font, so the next cell starts clean.
    p->restore();
}
