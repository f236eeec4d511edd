#pragma once
// The cell editor of the input grids' sizes and counts (幅, 長さ, 数): whole numbers from 0 to
// kMaxSize, typed, composed with an input method or pasted. Full-width digits turn half-width at
// once; leading zeros, and the blanks and line end around a pasted value, write no digit; any
// other character is refused with a beep. A digit typed or composed that would take the number
// past kMaxSize is refused with a beep and the range message's text beside the cell (the digits
// of a composition before it go in), and a pasted number past it becomes kMaxSize with the same
// beep and text: no box comes between the keys and the row, and what the cell shows is what
// Enter stores.
#include <QStyledItemDelegate>
#include <optional>

// The largest size or count a cell takes (the format "####" shows four digits).
inline constexpr int kMaxSize = 9999;

// A typed size or count as a number: full-width digits read as digits, blanks and line ends
// around it dropped, leading zeros no digits, empty 0; above kMaxSize, however long, it is
// kMaxSize + 1. None for any other text.
std::optional<int> WholeNumber(const QString& typed);

// The size columns' delegate over the grid's own (`base` paints the cells and places the editor).
QStyledItemDelegate* NewSizeCellDelegate(QAbstractItemDelegate* base, QObject* parent);
