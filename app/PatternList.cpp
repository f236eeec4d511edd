/*
 * The list is rebuilt in four steps. OpenPatternGroups reads the ranked groups. InsertListData
 * writes one パターンリスト row per distinct pattern number, and then ConnectList binds the grid and
 * snapshots the engine. SetTDBGridColumn lays out the two hidden columns, the text column and the
 * sheet columns, and Resize sets the scale. One scale sets both the row height and the sheet
 * column widths. The grid's resize events turn a new size back into a scale, clamp it through
 * TDBList_Resize and restore the old one when the resize is cancelled. FetchCellStyle paints cells
 * from the snapshot, so it needs ConnectList to have run first.
 */
#include "app/PatternList.h"

#include "app/SystemSettings.h"
#include "engine/Engine.h"
#include "foundation/Globals.h"
#include "foundation/LoggedCall.h"
#include "foundation/cBase.h"
#include "foundation/cDao.h"
#include "platform/core/Database.h"
#include "platform/gui/Handler.h"
#include "platform/gui/TDBGrid.h"
#include "results/LastUsedSheet.h"

#include <QFontMetrics>
#include <QWidget>
#include <cmath>
#include <limits>

namespace {

const QString kWindow = QStringLiteral("frmTavo");
// Columns 0 to 2 hold リスト番号, 部材切取数 and データ. Sheet thumbnails start here, so sheet k sits in column
// k + 2.
constexpr int kFirstSheetColumn = 3;
// The back color of the text cell of a row that cuts fewer pieces than PiecePartTotal.
constexpr uint32_t kYellow = 65535;

// Thrown inside RunLogged bodies, which log them and report failure instead of letting them
// escape.
VbError divisionByZero() { return VbError(11); }
VbError overflow() { return VbError(6); }

template <typename T>
void release(std::vector<T>& v)
{
    // Swapping with an empty vector frees the capacity too, which clear() would keep.
    std::vector<T>().swap(v);
}

int16_t narrow(int32_t v)
{
    // A value outside the 16-bit range throws. For example, 40000 sheets fails the whole list.
    if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max())
        throw overflow();
    return int16_t(v);
}

int32_t product(int32_t a, int32_t b)
{
    // Multiplying in 64 bits makes the overflow visible. For example, 50000 × 50000 = 2.5e9 is
    // past the 32-bit maximum, so it throws.
    const int64_t p = int64_t(a) * b;
    if (p < std::numeric_limits<int32_t>::min() || p > std::numeric_limits<int32_t>::max())
        throw overflow();
    return int32_t(p);
}

}   // namespace

// For example, list number 7, 3 sheets and rate 85.5 give "No.0007", blank, "3枚", blank, "85.50%".
QString ListDataText(int32_t listNo, int16_t sheets, double rate)
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("No.") + FormatNumber(listNo, QStringLiteral("0000")) + crlf + crlf +
           QString::number(sheets) + QStringLiteral("枚") + crlf + crlf + FormatNumber(rate, QStringLiteral("0.00")) +
           QStringLiteral("%");
}

PatternList::PatternList(TDBGrid& grid, Engine* engine, QObject* parent)
    : QObject(parent), grid_(grid), engine_(engine ? *engine : gEngine())
{
    connect(&grid_, &TDBGrid::RowResize, this, [this](int& cancel) { TDBList_RowResize(cancel); });
    connect(&grid_, &TDBGrid::ColResize, this, [this](int col, int& cancel) { TDBList_ColResize(col, cancel); });
    connect(&grid_, &TDBGrid::DblClick, this, [this] { TDBList_DblClick(); });
    connect(&grid_, &TDBGrid::FetchCellStyle, this,
            [this](int condition, int split, int bookmark, int col, TDBCellStyle& style) {
        TDBList_FetchCellStyle(condition, split, bookmark, col, style);
    });
}

PatternList::~PatternList() = default;

// --- the rebuild ---------------------------------------------------------------------------

bool PatternList::Build()
{
    // Build stops at the first step that fails. The last two steps only log errors, so they cannot
    // fail the build.
    if (!OpenPatternGroups())
        return false;
    if (!InsertListData())
        return false;
    SetTDBGridColumn();
    Resize();
    return true;
}

bool PatternList::OpenPatternGroups()
{
    // Cleared first, so a failed read leaves no groups from the previous build.
    patternGroups_.clear();
    return RunLogged(kWindow, "OpenPatternGroups", [&] {
        std::vector<PatternGroup> groups;
        // The result goes into a local, so patternGroups_ changes only when the whole read
        // succeeds.
        RunAside([&] { groups = ReadPatternGroups(); });   // one pass over パターン, as one statement
        patternGroups_ = std::move(groups);
    });
}

bool PatternList::InsertListData()
{
    bool inTransaction = false;
    const bool filled = RunLogged(kWindow, "InsertListData", [&] {
        if (patternGroups_.empty())
            return;
        const cBase& b = gBase();
        cDao& dao = gDao();
        Statement insert = dao.Prepare(
            QStringLiteral("INSERT INTO パターンリスト (パターン番号,部材切取数,リスト番号,母材使用数,データ ) VALUES "
                           "(?1,?2,?3,?4,?5)"));
        // Every row and the commit as one statement: one hand-over when the statements run aside.
        RunAside([&] {
            dao.BeginTrans();
            inTransaction = true;
            // Equal pattern numbers that follow each other give one row, and n counts only the
            // rows written. For example, groups 5, 5, 9 give rows (5, n=1) and (9, n=2). Because
            // previous starts at 0, a leading group numbered 0 is skipped as well.
            int32_t previous = 0, n = 0;
            for (const PatternGroup& g : patternGroups_) {
                const int32_t p = g.patternNo;
                if (p == previous)
                    continue;
                previous = p;
                ++n;
                const double rate = b.CvtDbl(g.rate);
                const int16_t sheets = narrow(g.sheets);
                insert.bind(1, int64_t(p));
                insert.bind(2, int64_t(g.cut));
                insert.bind(3, int64_t(n));
                insert.bind(4, int64_t(sheets));
                insert.bind(5, ListDataText(n, sheets, rate));
                insert.execute();   // a refused row fails the whole list
            }
            // This is cleared before the commit, so a failing commit is not followed by a rollback
            // below.
            inTransaction = false;
            dao.CommitTrans();
        });
    });
    if (!filled) {
        // A rollback runs only when BeginTrans ran and the loop did not reach the commit.
        if (inTransaction)
            RunLogged(kWindow, "InsertListData", [] { gDao().RollbackTrans(); });
        release(patternGroups_);
        return false;
    }
    // This runs before the groups are released, because takeSnapshot copies their pattern numbers.
    const bool connected = ConnectList();
    release(patternGroups_);   // the list keeps their numbers only
    return connected;
}

bool PatternList::ConnectList()
{
    return RunLogged(kWindow, "ConnectList", [&] {
        // Only list numbers up to DisplayListCount are bound, in list order. The count is
        // formatted as an integer literal.
        Recordset rs = gDao().OpenRecordset(QStringLiteral("SELECT * FROM パターンリスト WHERE リスト番号 <= ") +
                                                gBase().CvtSQL(Variant(gDisplay().DisplayListCount), kSqlInt) +
                                                QStringLiteral(" ORDER BY リスト番号"),
                                            dbOpenDynaset, dbReadOnly, dbReadOnly);
        grid_.clearRecordset();
        takeSnapshot();
        grid_.setRecordset(rs);
    });
}

// What the list keeps of the computation while it is shown.
void PatternList::takeSnapshot()
{
    std::vector<int32_t> numbers;
    numbers.reserve(patternGroups_.size());
    for (const PatternGroup& g : patternGroups_)
        numbers.push_back(g.patternNo);
    groups_ = std::move(numbers);
    // The engine's values are copied here, so later computations do not change the thumbnails of
    // the rows shown.
    stock_ = ListStockOf(engine_);
    maxStockWidth_ = engine_.MaxStockWidth;
    maxStockLength_ = engine_.MaxStockLength;
    piecePartTotal_ = engine_.PiecePartTotal;
    kerfWidth_ = engine_.KerfWidth;
    kerfColor_ = engine_.KerfColor;
    // The engine (or the recall) counts the columns up to the last used sheet, at most 表示母材.
    sheetColumns_ = engine_.ListSheetColumns;
    thumbnails_.reset(stock_);
}

std::vector<std::pair<const ListStockRow*, int>> PatternList::sheetStocks(int columns) const
{
    // All sheets of the first stock row, then of the second, ...; a last row of 数 0 goes on.
    std::vector<std::pair<const ListStockRow*, int>> out;
    size_t row = 0;
    int k = 1;
    // The loop stops at `columns` entries or when the stock runs out. For example, counts 2 and 1
    // with 4 columns give (r0,1), (r0,2), (r1,1): three entries.
    while (int(out.size()) < columns && row < stock_.size()) {
        out.emplace_back(&stock_[row], k);
        // A row whose count is 0 is never left; its k keeps rising. For example, counts 2 and 0
        // with 4 columns give (r0,1), (r0,2), (r1,1), (r1,2).
        if (++k > stock_[row].count && stock_[row].count != 0) {
            ++row;
            k = 1;
        }
    }
    return out;
}

// 50 pixels, or as wide as the grid's font needs for the lines of the rows shown.
double PatternList::textColumnWidth()
{
    const QFontMetrics fm(grid_.font());
    int widest = fm.horizontalAdvance(QStringLiteral("No.0000"));
    // The loop walks a clone, so the grid's own recordset stays on its current row.
    if (grid_.hasRecordset())
        for (Recordset r = grid_.recordset().clone(); !r.eof(); r.moveNext())
            for (const QString& line : gBase().CvtStr(r.field(QStringLiteral("データ"))).split(QStringLiteral("\r\n")))
                widest = std::max(widest, fm.horizontalAdvance(line));
    // A margin of 6 pixels is added, with 50 as the floor.
    return std::max(50, widest + 6);
}

void PatternList::SetTDBGridColumn()
{
    RunLogged(kWindow, "SetTDBGridColumn", [&] {
        while (grid_.columnCount() > 0)
            grid_.removeColumn(0);
        grid_.setAllowRowSizing(true);
        grid_.setAllowColSelect(false);
        grid_.setMarqueeStyle(dbgHighlightRow);
        // This can return fewer than sheetColumns_ entries when the stock runs out, and then fewer
        // columns are added.
        const auto sheets = sheetStocks(sheetColumns_);
        for (int i = 0; i < kFirstSheetColumn + int(sheets.size()); ++i) {
            TDBColumn& c = grid_.addColumn(i);
            c.setVisible(true);
            c.setAlignment(dbgLeft);
            switch (i) {
            case 0:
                c.setVisible(false);
                c.setDataField(QStringLiteral("リスト番号"));
                break;
            case 1:
                c.setVisible(false);
                c.setDataField(QStringLiteral("部材切取数"));
                break;
            case 2:
                c.setCaption(QString());
                c.setDataField(QStringLiteral("データ"));
                c.setWidth(textColumnWidth());
                c.setAllowSizing(false);
                c.setWrapText(true);
                c.setFetchStyle(true);
                break;
            default: {
                const auto& [stock, k] = sheets[size_t(i - kFirstSheetColumn)];
                // For example, stock number 12 and its second sheet give the caption "12 - 2".
                c.setCaption(QString::number(stock->no) + QStringLiteral(" - ") + QString::number(k));
                c.setAllowSizing(true);
                c.setFetchStyle(true);
                break;
            }
            }
        }
        // Rebinding makes the new columns take their data fields.
        grid_.rebind();
    });
}

void PatternList::Resize()
{
    RunLogged(kWindow, "Resize", [&] {
        const int32_t w = maxStockWidth_;
        // The scale maps stock width to pixels. For example, with W = 1200, Smallest gives 60/1200
        // = 0.05 (60 px), and Largest gives √60000/1200 ≈ 0.204. Any other size keeps the current
        // scale, which TDBList_Resize then clamps.
        switch (gDisplay().DisplaySize) {
        case kSizeSmallest:
            if (w == 0)
                throw divisionByZero();
            scale_ = 60.0 / w;
            break;
        case kSizeStandard:
            if (w == 0)
                throw divisionByZero();
            scale_ = 100.0 / w;
            break;
        case kSizeLargest:
            // A square of side W fills the largest area (the clamps below then apply).
            if (w == 0)
                throw divisionByZero();
            scale_ = std::sqrt(double(maxDrawArea_)) / w;
            break;
        default:
            break;
        }
        // Passing 0 as the previous scale makes the sizes apply whenever the clamped scale is not
        // 0.
        TDBList_Resize(0);
    });
}

int16_t PatternList::TDBList_Resize(double previousScale)
{
    int16_t result = 1;
    RunLogged(kWindow, "TDBList_Resize", [&] {
        const int32_t w = maxStockWidth_, l = maxStockLength_;
        double s = scale_;
        // The lower clamp keeps the sheet width at 60 px or more. For example, W = 1200 at s =
        // 0.02 gives 24 px, so s becomes 0.05.
        if (w * s < 60) {
            if (w == 0)
                throw divisionByZero();
            s = 60.0 / w;
        }
        // The upper clamp runs second and wins over the lower one. For example, 1200×2400 at s =
        // 0.2 gives 240×480 = 115200 > 60000, so s = √(60000/2880000) ≈ 0.144. While maxDrawArea_
        // is still 0, s becomes 0.
        if ((l * s) * (w * s) > maxDrawArea_) {
            const int32_t area = product(w, l);
            if (area == 0)
                throw divisionByZero();
            s = std::sqrt(double(maxDrawArea_) / area);
        }
        scale_ = s;
        // An unchanged scale applies nothing and leaves the result at 1.
        if (s == previousScale)
            return;
        // Row height and sheet column widths each get a 10-pixel margin over the scaled stock
        // width or sheet length.
        grid_.setDefaultRowHeight(w * s + 10);
        // The columns are counted from the grid, so sizing follows the columns SetTDBGridColumn
        // actually added.
        const int columns = grid_.columnCount() - kFirstSheetColumn;
        const auto sheets = sheetStocks(std::max(0, columns));
        for (size_t i = 0; i < sheets.size(); ++i)
            grid_.column(kFirstSheetColumn + int(i)).setWidth(sheets[i].first->length * s + 10);
        grid_.refresh();
        result = 0;
    });
    return result;
}

// --- other operations ----------------------------------------------------------------------

void PatternList::LimitPicture()
{
    RunLogged(kWindow, "LimitPicture", [&] { maxDrawArea_ = kMaxDrawArea; });
}

void PatternList::InitListGrid()
{
    RunLogged(kWindow, "InitListGrid", [&] {
        while (grid_.columnCount() > 0)
            grid_.removeColumn(0);
    });
}

void PatternList::Clear()
{
    RunLogged(kWindow, "ClearPatternResults", [&] {
        grid_.clearRecordset();
        while (grid_.columnCount() > 0)
            grid_.removeColumn(0);
    });
    release(patternGroups_);
    release(groups_);
    thumbnails_.clear();
}

void PatternList::Refresh() { grid_.refresh(); }

ListSelection PatternList::CurrentSelection() const
{
    ListSelection sel;
    RunLogged(kWindow, "lbutDetail_Click", [&] {
        // recordset() is reached through a non-const grid, so this const method needs the cast.
        Recordset& rs = const_cast<TDBGrid&>(grid_).recordset();
        if (!rs.isOpen() || rs.bof() || rs.eof())
            return;
        const cBase& b = gBase();
        sel.patternNo = b.CvtLng(rs.field(QStringLiteral("パターン番号")));
        sel.listNo = b.CvtLng(rs.field(QStringLiteral("リスト番号")));
        sel.sheetCount = b.CvtInt(rs.field(QStringLiteral("母材使用数")));
        sel.lastSheet = LastUsedSheet(sel.patternNo);
        const int c = grid_.col();
        const int last = std::max<int>(sel.lastSheet, sel.sheetCount);
        // Grid column c shows sheet c − 2. Columns below 4 map to sheet 1, and columns past the
        // last sheet map to the last one. For example, with last = 2, column 5 gives 2; with last
        // = 0, any column from 2 on gives 0.
        sel.sheet = int16_t(c - 1 > last ? last : c < 4 ? 1 : c - 2);
    });
    return sel;
}

// --- grid events ---------------------------------------------------------------------------

void PatternList::TDBList_RowResize(int& cancel)
{
    const double old = scale_;
    if (!RunLogged(kWindow, "TDBList_RowResize", [&] {
            if (maxStockWidth_ == 0)
                throw divisionByZero();
            // The new row height becomes a scale, which TDBList_Resize clamps and applies. If it
            // applies nothing, cancel stays 1.
            scale_ = grid_.defaultRowHeight() / maxStockWidth_;
            cancel = TDBList_Resize(old);
        }))
        cancel = 1;
    if (cancel)
        scale_ = old;   // the grid keeps its sizes, and the scale with them
}

void PatternList::TDBList_ColResize(int colIndex, int& cancel)
{
    // Resizing the hidden or text columns does not touch the scale.
    if (colIndex < kFirstSheetColumn)
        return;
    const double old = scale_;
    if (!RunLogged(kWindow, "TDBList_ColResize", [&] {
            if (maxStockLength_ == 0)
                throw divisionByZero();
            // The dragged width over the longest stock becomes the new scale, which TDBList_Resize
            // clamps.
            scale_ = grid_.column(colIndex).width() / maxStockLength_;
            cancel = TDBList_Resize(old);
        }))
        cancel = 1;
    if (cancel)
        scale_ = old;
}

void PatternList::TDBList_DblClick()
{
    RunLogged(kWindow, "TDBList_DblClick", [&] {
        // Without a button, or once the button is destroyed, the signal is always emitted.
        if (detailButton_ && !detailButton_->isEnabled())
            return;
        emit DetailRequested();
    });
}

SheetLook PatternList::look() const
{
    SheetLook l;
    l.scale = scale_;
    // Outlines are drawn only when the kerf has no width.
    l.kerfOutlines = kerfWidth_ == 0;
    l.outlineColor = kerfColor_;
    l.guideLine = gDisplay().GuideLine == kLineShown;
    l.cutPosition = engine_.Settings.CutPosition;
    l.slitMode = engine_.Settings.SlitMode;
    l.slitLines = gDisplay().SlitLine == kLineShown;
    return l;
}

QImage PatternList::DrawList(int32_t listNo, int16_t sheet)
{
    QImage image;
    RunLogged(kWindow, "DrawList", [&] {
        // List numbers are 1-based indexes into groups_. Anything outside yields a null image.
        if (listNo < 1 || size_t(listNo) > groups_.size())
            return;
        image = thumbnails_.image(groups_[size_t(listNo - 1)], sheet, look());
    });
    return image;
}

void PatternList::TDBList_FetchCellStyle(int condition, int, int bookmark, int col, TDBCellStyle& style)
{
    RunLogged(kWindow, "TDBList_FetchCellStyle", [&] {
        // Columns 0 and 1 are read below, so a grid without them is left unstyled.
        if (grid_.columnCount() < kFirstSheetColumn)
            return;
        const cBase& b = gBase();
        const int32_t listNo = b.CvtLng(grid_.column(0).cellValue(bookmark));
        // k is 0 for the text column and the sheet number for a thumbnail column.
        const int k = col - 2;
        if (k == 0) {
            const int32_t cut = b.CvtLng(grid_.column(1).cellValue(bookmark));
            // Only normal cells turn yellow, so highlighted or selected states keep their colors.
            if (cut < piecePartTotal_ && condition == dbgNormalCell)
                style.backColor = kYellow;
        } else if (k >= 1 && listNo != 0) {
            const QImage image = DrawList(listNo, int16_t(k));
            if (!image.isNull()) {
                style.foregroundPicture = image;
                style.foregroundPicturePosition = 0;
            }
        }
    });
}
