// The data grid itself: its construction, its events' error net, binding to a recordset and
// its settings. Columns, rows, the row buffer, keys and mouse and painting have files of their
// own (TDBGridColumns.cpp, TDBGridRows.cpp, TDBGridRowBuffer.cpp, TDBGridInput.cpp,
// TDBGridPaint.cpp).
#include "platform/gui/TDBGrid.h"

#include "platform/gui/Controls.h"
#include "platform/gui/Handler.h"
#include "platform/gui/TDBGridBusy.h"
#include "platform/gui/TDBGridModel.h"

#include <QHeaderView>

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent), model_(new TDBGridModel(this))
{
    MarkControl(this, QStringLiteral("TDBGrid"));
    setModel(model_);
    setItemDelegate(new TDBGridDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTabKeyNavigation(false);   // Tab and Shift+Tab leave the grid for the next or previous control
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A minimum of 1 lets row heights go very small; rows start at rowHeight_, 18 pixels unless
    // changed.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(int(rowHeight_));
    verticalHeader()->setFixedWidth(14);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    headFont_ = font();
    // Resizes from both headers go into one handler, which tells rows from columns by the
    // orientation.
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int logical, int oldSize, int newSize) { sectionResized(Qt::Vertical, logical, oldSize, newSize); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int oldSize, int newSize) {
        sectionResized(Qt::Horizontal, logical, oldSize, newSize);
    });
    // Events on the headers' viewports reach this grid's eventFilter.
    verticalHeader()->viewport()->installEventFilter(this);
    horizontalHeader()->viewport()->installEventFilter(this);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int logical) { emitGuarded("HeadClick", [&] { emit HeadClick(logical); }); });
    // Clicking a record selector toggles that row's selection instead of raising an event.
    connect(verticalHeader(), &QHeaderView::sectionClicked, this, [this](int logical) { toggleSelection(logical); });
    // These setters are called for their side effects: edit triggers follow allowUpdate_, which is
    // false at first, and the vertical header's resize mode follows allowRowSizing_.
    setMarqueeStyle(marqueeStyle_);
    setAllowRowSizing(allowRowSizing_);
}

TDBGrid::~TDBGrid()
{
    // The observer is removed only while the recordset is open, matching setRecordset, which adds
    // one only then.
    if (rs_.isOpen())
        rs_.removeObserver(observer_);
}

// The object name, or "TDBGrid" when it has none, is the module name of the grid's error-log
// lines.
QString TDBGrid::name() const { return objectName().isEmpty() ? QStringLiteral("TDBGrid") : objectName(); }

void TDBGrid::emitGuarded(const char* event, const std::function<void()>& emitter)
{
    RunGuarded(name(), name() + QLatin1Char('_') + QLatin1String(event), emitter);
}

// --- binding ---

void TDBGrid::setRecordset(const Recordset& rs)
{
    Busy busy(this);
    // Values still in the row buffer are dropped here and are not written to the old recordset.
    buffer_.clear();
    if (rs_.isOpen())
        rs_.removeObserver(observer_);
    rs_ = rs;
    // reader_ is a second cursor on the same data, kept apart from rs_, whose cursor is the grid's
    // current row.
    reader_ = rs_.isOpen() ? rs_.clone() : Recordset();
    // 0 marks "no observer" while no recordset is open.
    observer_ = rs_.isOpen() ? rs_.addObserver([this] { onRecordsetChanged(); }) : 0;
    selected_.clear();
    // Columns are built from the fields only when there are none yet; columns set up before are
    // kept for the new recordset.
    if (columns_.empty() && rs_.isOpen())
        retrieveFields();
    else
        resetModel();
}

void TDBGrid::clearRecordset() { setRecordset(Recordset()); }

void TDBGrid::retrieveFields()
{
    // Every existing column is discarded, including its caption, width and format. The new columns
    // are made visible, unlike the hidden ones addColumn makes.
    columns_.clear();
    for (int i = 0; i < rs_.fieldCount(); ++i) {
        auto c = std::unique_ptr<TDBColumn>(new TDBColumn(this));
        c->caption_ = c->dataField_ = rs_.fieldName(i);
        c->visible_ = true;
        columns_.push_back(std::move(c));
    }
    resetModel();
}

void TDBGrid::rebind()
{
    Busy busy(this);
    resetModel();
}

void TDBGrid::refresh()
{
    viewport()->update();
    horizontalHeader()->viewport()->update();
    verticalHeader()->viewport()->update();
}

// --- settings ---

void TDBGrid::setAllowAddNew(bool on)
{
    allowAddNew_ = on;
    // Resyncing shows or hides the add-new row to match.
    resync();
}

void TDBGrid::setAllowUpdate(bool on)
{
    allowUpdate_ = on;
    // The edit triggers depend on allowUpdate_, and setMarqueeStyle is where they are recomputed.
    setMarqueeStyle(marqueeStyle_);
}

void TDBGrid::setMarqueeStyle(int style)
{
    marqueeStyle_ = style;
    // With updates off, no key or click opens a cell editor, whatever the marquee style.
    setEditTriggers(allowUpdate_ ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                                       QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                                 : QAbstractItemView::NoEditTriggers);
    refresh();
}

void TDBGrid::setHeadLines(double lines)
{
    headLines_ = lines;
    applyLayout();
}

void TDBGrid::setAllowRowSizing(bool on)
{
    allowRowSizing_ = on;
    // Fixed stops the user from dragging row heights.
    verticalHeader()->setSectionResizeMode(on ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void TDBGrid::setRecordSelectors(bool on)
{
    recordSelectors_ = on;
    // The record selectors are the vertical header itself.
    verticalHeader()->setVisible(on);
}

void TDBGrid::setAlternatingRowStyle(bool on)
{
    alternatingRowStyle_ = on;
    refresh();
}

void TDBGrid::setDefaultRowHeight(double height)
{
    rowHeight_ = height;
    applyRowHeights();
}

void TDBGrid::setHeadFont(const QFont& font)
{
    headFont_ = font;
    horizontalHeader()->setFont(font);
    // The header's height depends on its font, so the layout is applied again.
    applyLayout();
}

void TDBGrid::clearSelectedBookmarks()
{
    selected_.clear();
    refresh();
}
