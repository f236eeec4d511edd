/*
 * Both classes keep only a pointer to the grid that parents them, and they read columns, values
 * and flags from it on every call, so the only data the model stores is rows_. Row changes reach
 * the view through setRows when rows come or go at the end, and through reset when the whole count
 * is read again from rowsShown. An edit goes from the delegate's line editor to setData and then
 * to the grid's userEdit, whose result tells the view whether the value was taken.
 */
#pragma once
// The Qt model and item delegate under the data grid (for the grid's own files): the model gives
// the view the grid's rows (the add-new row last), columns and headers and hands the user's edits
// to the grid; the delegate paints each cell through the grid and edits it in a line editor
// aligned as the cell, which beeps at a key it refuses (its validator, its length).
#include "platform/gui/Events.h"
#include "platform/gui/TDBGrid.h"
#include "platform/gui/TDBGridValues.h"

#include <QAbstractTableModel>
#include <QLineEdit>
#include <QStyledItemDelegate>

class TDBGridModel : public QAbstractTableModel {
public:
    explicit TDBGridModel(TDBGrid* grid) : QAbstractTableModel(grid), grid_(grid) {}

    // The row count the view sees, which the grid also reads directly (navigation clamps to rows_
    // - 1); change it only through setRows or reset, so that the begin and end notifications
    // bracket the change.
    int rows_ = 0;

    // A flat table: a valid parent has no children, so only the root reports rows and columns.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : grid_->columnCount(); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.column() >= grid_->columnCount())
            return QVariant();
        const TDBColumn& c = *grid_->columns_[size_t(index.column())];
        // Display shows the grid's formatted text, while EditRole gives the raw value as text, so
        // an editor opens on the unformatted value.
        if (role == Qt::DisplayRole)
            return grid_->displayText(c, grid_->rowValue(index.row(), c));
        if (role == Qt::EditRole)
            return tdbgrid::variantText(grid_->rowValue(index.row(), c));
        return QVariant();
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole || !index.isValid())
            return false;
        // Whatever the column's type, the edit reaches the grid as text wrapped in a Variant.
        return grid_->userEdit(index.row(), index.column(), Variant(value.toString()));
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (!index.isValid() || index.column() >= grid_->columnCount())
            return f;
        const TDBColumn& c = *grid_->columns_[size_t(index.column())];
        // Check-box columns never get an editor, because the grid toggles them itself on a click
        // or Space.
        if (grid_->allowUpdate_ && grid_->rs_.updatable() && !c.locked() && c.valueItems().presentation != dbgCheckBox)
            f |= Qt::ItemIsEditable;
        return f;
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (role == Qt::DisplayRole) {
            if (o == Qt::Horizontal)
                return section < grid_->columnCount() ? grid_->columns_[size_t(section)]->caption() : QString();
            // The add-new row, when shown, is the last one and is marked "*"; otherwise only the
            // current row gets the arrow and every other row header is blank.
            if (grid_->showsAddNewRow() && section == rows_ - 1)
                return QStringLiteral("*");
            return section == grid_->currentIndex().row() ? QStringLiteral("▶") : QString();
        }
        if (role == Qt::TextAlignmentRole && o == Qt::Horizontal && section < grid_->columnCount()) {
            const int a = grid_->columns_[size_t(section)]->headAlignment();
            // General alignment centres the caption, and any other alignment goes through
            // qtAlignment as for a non-number; captions are always vertically centred.
            return int((a == dbgGeneral ? Qt::AlignHCenter : tdbgrid::qtAlignment(a, false)) | Qt::AlignVCenter);
        }
        return QVariant();
    }

    // Rows are added or removed at the end only.
    void setRows(int rows)
    {
        // Example: with rows_ 5, setRows(8) announces rows 5..7 and setRows(3) removes rows 3..4,
        // while an equal count sends nothing.
        if (rows > rows_) {
            beginInsertRows(QModelIndex(), rows_, rows - 1);
            rows_ = rows;
            endInsertRows();
        } else if (rows < rows_) {
            beginRemoveRows(QModelIndex(), rows, rows_ - 1);
            rows_ = rows;
            endRemoveRows();
        }
    }

    void reset()
    {
        beginResetModel();
        // Unlike setRows, this makes the view drop what it holds, including its current index and
        // selection.
        rows_ = grid_->rowsShown();
        endResetModel();
    }

private:
    TDBGrid* grid_;
};

class TDBGridDelegate : public QStyledItemDelegate {
public:
    explicit TDBGridDelegate(TDBGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        grid_->paintCell(p, option, index);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* e = new QLineEdit(parent);
        e->setFrame(false);
        e->setFont(grid_->font());
        const TDBColumn& c = *grid_->columns_[size_t(index.column())];
        double d = 0;
        // Whether the current value is a number feeds qtAlignment, as in the cell painter, so the
        // editor text lines up with the painted text.
        const bool number = tdbgrid::variantNumber(grid_->rowValue(index.row(), c), &d);
        e->setAlignment(tdbgrid::qtAlignment(c.alignment(), number) | Qt::AlignVCenter);
        // inputRejected fires when the validator or the maximum length refuses a key; the editor
        // is the connection's context, so the beep goes away with the editor.
        QObject::connect(e, &QLineEdit::inputRejected, e, [] { Beep(); });
        return e;
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        // The editor sits one pixel inside the cell on every side.
        editor->setGeometry(option.rect.adjusted(1, 1, -1, -1));
    }

private:
    TDBGrid* grid_;
};
