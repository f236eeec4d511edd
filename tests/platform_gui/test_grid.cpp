// The data grid over recordsets of the working database: binding and columns, the cursor, user
// edits with their events, the add-new row, the row buffer, check boxes, deletion, owner-drawn
// cells, the cell button, resizing with cancel, keys on cells that take no edit, the focus shown.
#include "foundation/Globals.h"
#include "foundation/cDao.h"
#include "platform/gui/Handler.h"
#include "platform/gui/TDBGrid.h"
#include "tests/platform_gui/GuiTestUtil.h"
#include "tests/support/DbFixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>

namespace {

// Each test gets a fresh fixture: SetUp fills 母材 with three rows and shows the grid with the
// focus, and bind() then attaches a recordset. Most tests check the table through stored() rather
// than through the grid.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These three rows are the data every test expects. The third row has 長さ 0 and a NULL 色値,
        // which the format, colour and picture tests rely on.
        gDao().Execute(QStringLiteral("INSERT INTO 母材 (母材番号,幅,長さ,数,色値) VALUES "
                                      "(1,900,1800,2,128),(2,600,1200,1,32768),(3,450,0,5,NULL)"),
                       dbFailOnError);
        // The grid is shown, made the active window and given the focus so that key clicks sent to
        // QApplication::focusWidget() land on it.
        grid_.resize(520, 200);
        grid_.show();
        QApplication::setActiveWindow(&grid_);
        grid_.setFocus();
    }
    void bind(bool updatable, const QString& table = QStringLiteral("母材"),
              const QString& key = QStringLiteral("母材番号"))
    {
        const QString sql = QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY ") + key;
        // Only the updatable case opens a dynaset with optimistic locking. The read-only case
        // takes OpenRecordset's defaults.
        grid_.setRecordset(updatable ? gDao().OpenRecordset(sql, dbOpenDynaset, 0, dbOptimistic)
                                     : gDao().OpenRecordset(sql));
        // Only updatable grids allow edits and the add-new row. That is why the model has 3 rows
        // when read-only and 4 when updatable.
        if (updatable) {
            grid_.setAllowUpdate(true);
            grid_.setAllowAddNew(true);
        }
    }
    // Reads the value straight from the table by 母材番号, past the grid and its row buffer, so a test
    // sees only what has really been written.
    Variant stored(const QString& field, int number)
    {
        return gDao().Lookup(QStringLiteral("母材"), field, QStringLiteral("母材番号=") + QString::number(number));
    }
    // Types into whatever has the focus (the grid, then its cell editor).
    static void type(const QString& text)
    {
        // Each character is sent as its Latin-1 code, so the typed texts in these tests are plain
        // ASCII.
        for (QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
    static void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), k, m);
    }
    // Returns the model's display text, after number formats and value translation, not the stored
    // value.
    QString cell(int row, int col) { return grid_.model()->index(row, col).data().toString(); }

    // Declared before grid_, so it is constructed before the grid and destroyed after it.
    DbFixture db_;
    TDBGrid grid_;
};

// A read-only binding of 母材 gives one visible column per field. Column formats and value items
// change only what a cell shows.
TEST_F(GridTest, BindingMakesOneColumnPerFieldAndShowsFormattedValues)
{
    bind(false);
    ASSERT_EQ(7, grid_.columnCount());
    EXPECT_EQ(QStringLiteral("幅"), grid_.column(1).caption());
    EXPECT_EQ(QStringLiteral("幅"), grid_.column(1).dataField());
    EXPECT_TRUE(grid_.column(6).visible());
    EXPECT_EQ(3, grid_.rowCount());
    EXPECT_EQ(3, grid_.model()->rowCount());   // read-only: no add-new row
    // A column looked up by name is the same object as the one looked up by index.
    EXPECT_EQ(&grid_.column(2), &grid_.column(QStringLiteral("長さ")));
    EXPECT_THROW(grid_.column(QStringLiteral("無い")), VbError);
    // Index 7 is one past the last of the seven columns.
    EXPECT_THROW(grid_.column(7), VbError);

    grid_.column(2).setNumberFormat(QStringLiteral("####"));
    EXPECT_EQ(QStringLiteral("1800"), cell(0, 2));
    EXPECT_EQ(QString(), cell(2, 2));   // "####" shows no zero
    TDBValueItems& items = grid_.column(3).valueItems();
    items.add(QStringLiteral("1"), QStringLiteral("一枚"));
    items.add(QStringLiteral("2"), QStringLiteral("二枚"));
    EXPECT_EQ(QStringLiteral("2"), cell(0, 3));   // no translation yet
    items.translate = true;
    EXPECT_EQ(QStringLiteral("二枚"), cell(0, 3));
    EXPECT_EQ(QStringLiteral("5"), cell(2, 3));   // no item: the value itself

    // addColumn(0) inserts at the front and shifts every column right, so 幅 moves from 1 to 2.
    // removeColumn(0) shifts it back.
    TDBColumn& added = grid_.addColumn(0);
    EXPECT_FALSE(added.visible());   // new columns start hidden
    EXPECT_EQ(8, grid_.columnCount());
    EXPECT_EQ(QStringLiteral("幅"), grid_.column(2).caption());
    grid_.removeColumn(0);
    EXPECT_EQ(QStringLiteral("幅"), grid_.column(1).caption());
    // Hiding a column also hides its view column.
    grid_.column(5).setVisible(false);
    EXPECT_TRUE(grid_.isColumnHidden(5));
    grid_.column(1).setWidth(45);
    EXPECT_EQ(45, grid_.columnWidth(1));
}

// The loop walks the rows through the grid's cursor. Of the three moveNext calls, only the two
// that land on a row raise RowColChange; stepping past the last row gives eof, row() -1 and no
// event.
TEST_F(GridTest, TheCursorIsTheCurrentRowAndEachMoveGivesOneRowColChange)
{
    bind(false);
    int changes = 0;
    QObject::connect(&grid_, &TDBGrid::RowColChange, [&](int, int) { ++changes; });
    QStringList widths;
    grid_.moveFirst();
    while (!grid_.eof()) {
        widths << grid_.column(QStringLiteral("幅")).text();
        EXPECT_EQ(grid_.row(), grid_.currentIndex().row());
        grid_.moveNext();
    }
    EXPECT_EQ((QStringList{QStringLiteral("900"), QStringLiteral("600"), QStringLiteral("450")}), widths);
    EXPECT_EQ(2, changes);   // the first row was current already
    EXPECT_TRUE(grid_.eof());
    EXPECT_EQ(-1, grid_.row());

    grid_.moveFirst();
    // A bookmark names a row: setBookmark moves the cursor to it, and cellText reads that row
    // without moving.
    const int second = grid_.rowBookmark(1);
    grid_.setBookmark(second);
    EXPECT_EQ(1, grid_.row());
    EXPECT_EQ(second, grid_.bookmark());
    EXPECT_EQ(QStringLiteral("600"), grid_.column(1).cellText(second));
    // The user moving the current cell moves the recordset.
    grid_.setCurrentIndex(grid_.model()->index(2, 1));
    // absolutePosition counts from 0, like the view's row, so the third row gives 2.
    EXPECT_EQ(2, grid_.recordset().absolutePosition());
    EXPECT_EQ(QStringLiteral("450"), grid_.column(1).text());
}

// An Enter in the editor raises BeforeColUpdate with the old value. The handler may change the
// column's value or cancel; an edit that is not cancelled is written to the table at once and
// raises AfterUpdate.
TEST_F(GridTest, AUserEditRunsBeforeColUpdateAndIsWrittenAtOnce)
{
    bind(true);
    std::vector<QString> olds;
    int afterUpdates = 0, cancelNext = 0;
    QObject::connect(&grid_, &TDBGrid::BeforeColUpdate, [&](int col, const Variant& old, int& cancel) {
        olds.push_back(QString::number(old.intValue()));
        TDBColumn& c = grid_.column(col);
        // Text emptied in the editor would otherwise store nothing. The check puts 0 in instead,
        // as the assert at 153 shows.
        if (c.value().isNull() || c.text().isEmpty())
            c.setValue(Variant(int32_t(0)));   // an emptied cell stores 0
        // A nonzero cancel drops the edit: the third edit below keeps 5 in the table and in the
        // cell, and raises no AfterUpdate.
        cancel = cancelNext;
    });
    QObject::connect(&grid_, &TDBGrid::AfterUpdate, [&] { ++afterUpdates; });
    grid_.setCurrentIndex(grid_.model()->index(0, 1));
    type(QStringLiteral("750"));
    key(Qt::Key_Return);
    EXPECT_EQ(750, stored(QStringLiteral("幅"), 1).intValue());
    EXPECT_EQ(1, afterUpdates);
    EXPECT_EQ(2, grid_.currentIndex().column());   // Enter moves to the next cell

    // From row 0, column 2 after the first Enter, Down reaches row 1. That is record 2, whose 長さ
    // is 1200.
    key(Qt::Key_Down);   // row 2, 長さ
    key(Qt::Key_F2);
    // Four backspaces erase the four digits of 1200 in the editor that F2 opened.
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    key(Qt::Key_Return);
    EXPECT_EQ(0, stored(QStringLiteral("長さ"), 2).intValue());
    EXPECT_FALSE(stored(QStringLiteral("長さ"), 2).isNull());

    cancelNext = 1;
    grid_.setCurrentIndex(grid_.model()->index(2, 3));
    type(QStringLiteral("9"));
    key(Qt::Key_Return);
    EXPECT_EQ(5, stored(QStringLiteral("数"), 3).intValue());
    EXPECT_EQ(QStringLiteral("5"), cell(2, 3));
    EXPECT_EQ((std::vector<QString>{QStringLiteral("900"), QStringLiteral("1200"), QStringLiteral("5")}), olds);
    // Two edits were written and one cancelled. The old values 900, 1200 and 5 came one from each.
    EXPECT_EQ(2, afterUpdates);
}

// An updatable grid shows an extra last row. Typing in it and pressing Enter inserts a record and
// raises AfterInsert; BeforeColUpdate fills in the fields the user did not type.
TEST_F(GridTest, TheAddNewRowBecomesARowAtItsFirstCell)
{
    bind(true);
    EXPECT_EQ(4, grid_.model()->rowCount());
    int inserts = 0;
    QObject::connect(&grid_, &TDBGrid::BeforeColUpdate, [&](int, const Variant&, int&) {
        TDBColumn& number = grid_.column(QStringLiteral("母材番号"));
        if (number.value().isNull())
            number.setValue(Variant(int16_t(4)));   // defaults of the new row
        grid_.column(QStringLiteral("色値")).setValue(Variant(int32_t(0x008080)));
    });
    QObject::connect(&grid_, &TDBGrid::AfterInsert, [&] {
        ++inserts;
        // While AfterInsert runs, the new record already counts as a row.
        EXPECT_EQ(4, grid_.rowCount());
    });
    // Row 3 is the add-new row, one past the three records.
    grid_.setCurrentIndex(grid_.model()->index(3, 1));
    EXPECT_TRUE(grid_.isAddNewRow());
    EXPECT_TRUE(grid_.column(1).value().isNull());
    type(QStringLiteral("300"));
    key(Qt::Key_Return);
    EXPECT_EQ(1, inserts);
    EXPECT_EQ(300, stored(QStringLiteral("幅"), 4).intValue());
    EXPECT_EQ(0x008080, stored(QStringLiteral("色値"), 4).intValue());
    // After the insert the cursor stays on the new record at row 3, and a fresh add-new row
    // appears below it.
    EXPECT_EQ(5, grid_.model()->rowCount());   // a new add-new row below it
    EXPECT_EQ(3, grid_.row());

    grid_.setAllowAddNew(false);
    // Turning add-new off removes the extra row.
    EXPECT_EQ(4, grid_.model()->rowCount());
}

// Values set from code go into a row buffer rather than to the table. On the add-new row they are
// written when the event loop runs; on an existing row they are written when the cursor leaves the
// row.
TEST_F(GridTest, ValuesFromCodeWaitInTheRowBufferUntilTheEventLoopRuns)
{
    bind(true);
    int inserts = 0;
    QObject::connect(&grid_, &TDBGrid::AfterInsert, [&] { ++inserts; });
    grid_.moveLast();
    // In an updatable grid, the step past the last record lands on the add-new row, not at eof.
    grid_.moveNext();   // the add-new row
    ASSERT_TRUE(grid_.isAddNewRow());
    grid_.column(QStringLiteral("色値")).setValue(Variant(int32_t(255)));
    grid_.column(QStringLiteral("母材番号")).setValue(Variant(int16_t(4)));
    EXPECT_TRUE(grid_.isDataChanged());
    EXPECT_EQ(255, grid_.column(QStringLiteral("色値")).value().intValue());   // read back from the buffer
    // Nothing has reached the table yet, and no insert has run.
    EXPECT_TRUE(stored(QStringLiteral("色値"), 4).isNull());
    EXPECT_EQ(0, inserts);
    // Running pending events writes the buffer and raises AfterInsert once; afterwards the buffer
    // is no longer marked changed.
    QCoreApplication::processEvents();
    EXPECT_EQ(1, inserts);
    EXPECT_EQ(255, stored(QStringLiteral("色値"), 4).intValue());
    EXPECT_FALSE(grid_.isDataChanged());

    // On an existing row, moving to another row writes the buffer first.
    grid_.moveFirst();
    grid_.column(QStringLiteral("数")).setValue(Variant(int32_t(9)));
    grid_.moveNext();
    EXPECT_EQ(9, stored(QStringLiteral("数"), 1).intValue());
}

// KeyDown receives a key code and shift state by reference. The handler may replace the code, or
// set it to 0 to swallow the key.
TEST_F(GridTest, KeyDownMayReplaceOrSwallowKeys)
{
    bind(true);
    int alts = 0;
    QObject::connect(&grid_, &TDBGrid::KeyDown, [&](int& code, int& shift) {
        // The expectations show what arrives here. Alt+Down comes as 40 with bit 4 set, and
        // setting it to 0 keeps the row at 1. Return comes as 13, and 39 or 37 then move one
        // column right or left.
        if (code == 40 && (shift & 4)) {
            ++alts;
            code = 0;
        } else if (code == 13) {
            code = shift & 1 ? 37 : 39;
        }
    });
    grid_.setCurrentIndex(grid_.model()->index(1, 2));
    key(Qt::Key_Return);
    EXPECT_EQ(3, grid_.currentIndex().column());
    key(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(2, grid_.currentIndex().column());
    key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(1, alts);
    EXPECT_EQ(1, grid_.currentIndex().row());
    // Typing opens the cell editor on record 2's 長さ. Return from the editor still goes through
    // KeyDown, so it writes 5 and moves right.
    type(QStringLiteral("5"));   // in the editor, Enter still reaches KeyDown
    key(Qt::Key_Return);
    EXPECT_EQ(3, grid_.currentIndex().column());
    EXPECT_EQ(5, stored(QStringLiteral("長さ"), 2).intValue());
}

// Qt's item views find a row by typed text (type-ahead); the grid has no such thing: a key on a
// cell that takes no edit moves nothing and writes nothing, and a grid that takes edits beeps.
TEST_F(GridTest, AKeyOnACellThatTakesNoEditChangesNothing)
{
    // The same keys are tried on a read-only grid and on an updatable grid whose column 0 is
    // locked. Neither can edit column 0.
    for (const bool updatable : {false, true}) {
        SCOPED_TRACE(updatable ? "updatable, locked column" : "read-only");
        bind(updatable);
        grid_.column(0).setLocked(true);
        auto everyCell = [&] {
            QStringList cells;
            for (int r = 0; r < grid_.model()->rowCount(); ++r)
                for (int c = 0; c < grid_.columnCount(); ++c)
                    cells << cell(r, c);
            return cells;
        };
        const QStringList before = everyCell();
        // Rows 1 to 3: "1" and "3" would find the first and the last row by their number.
        for (const int row : {1, updatable ? 3 : 2}) {
            grid_.setCurrentIndex(grid_.model()->index(row, 0));
            BeepCount refused;
            // Six characters; the updatable grid beeps once for each of them.
            type(QStringLiteral("13aZ 9"));
            EXPECT_EQ(row, grid_.currentIndex().row());
            EXPECT_EQ(0, grid_.currentIndex().column());
            EXPECT_EQ(updatable ? 6 : 0, refused.beeps);
            EXPECT_EQ(&grid_, QApplication::focusWidget());   // no cell editor opened
            EXPECT_FALSE(grid_.isDataChanged());
        }
        // No cell changed and no record was added, not even from the add-new row.
        EXPECT_EQ(before, everyCell());
        EXPECT_EQ(3, grid_.rowCount());
    }
}

// With the focus the current row (or cell) takes the highlight; without it, another look, so
// that the focus shows where it is; the floating editor's cell shows only with the focus.
TEST_F(GridTest, TheCurrentRowOrCellShowsWhetherTheGridHasTheFocus)
{
    // The current cell's look is compared with and without the focus under three marquee styles.
    // It is compared pixel by pixel, at a point inside the cell, or for the solid border at one
    // pixel in from the cell's left edge.
    bind(true);
    // White text on a coloured cell (as the detail table's part columns): on the grey band it
    // takes the text colour, or it would not be read.
    grid_.column(2).setFetchStyle(true);
    QObject::connect(&grid_, &TDBGrid::FetchCellStyle, [](int, int, int, int, TDBCellStyle& s) {
        s.backColor = 0x0000FF;
        s.foreColor = 0xFFFFFF;
    });
    // Looks for a pixel that reads as 0, that is black, within the rectangle.
    auto hasBlack = [](const QImage& img, const QRect& r) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (PixelAt(img, x, y) == 0)
                    return true;
        return false;
    };
    const QColor highlight = QApplication::palette().color(QPalette::Highlight);
    for (const int marquee : {int(dbgHighlightRow), int(dbgFloatingEditor), int(dbgSolidCellBorder)}) {
        SCOPED_TRACE("marquee " + std::to_string(marquee));
        grid_.setMarqueeStyle(marquee);
        grid_.setCurrentIndex(grid_.model()->index(1, 2));
        const QRect r = grid_.visualRect(grid_.model()->index(1, 2));
        const QPoint inside = grid_.viewport()->mapTo(&grid_, QPoint(r.left() + 3, r.top() + 3));
        const QPoint border = grid_.viewport()->mapTo(&grid_, QPoint(r.left() + 1, r.center().y()));
        grid_.setFocus();
        const QImage with = SaveScreenshot(&grid_, QStringLiteral("grid_focus_%1_with").arg(marquee));
        grid_.clearFocus();
        const QImage without = SaveScreenshot(&grid_, QStringLiteral("grid_focus_%1_without").arg(marquee));
        const QPoint probe = marquee == dbgSolidCellBorder ? border : inside;
        // Under every style, the probe pixel has to differ between the screenshot with the focus
        // and the one without it.
        EXPECT_NE(PixelAt(with, probe.x(), probe.y()), PixelAt(without, probe.x(), probe.y()));
        if (marquee != dbgSolidCellBorder) {
            // With the focus, the highlight colour replaces the red background that FetchCellStyle
            // sets.
            EXPECT_EQ(highlight.rgb() & 0xFFFFFF, PixelAt(with, inside.x(), inside.y()));
        }
        if (marquee == dbgHighlightRow) {   // still marked without the focus, in grey
            const QPoint other =
                grid_.viewport()->mapTo(&grid_, grid_.visualRect(grid_.model()->index(0, 2)).topLeft() + QPoint(3, 3));
            // Without the focus, the current row still differs from row 0. The black pixels show
            // that the white text set by the handler is drawn dark on the band.
            EXPECT_NE(PixelAt(without, other.x(), other.y()), PixelAt(without, inside.x(), inside.y()));
            EXPECT_TRUE(hasBlack(without, r.translated(grid_.viewport()->mapTo(&grid_, QPoint(0, 0)))));
        }
    }
}

// Column 6 is shown as a check box; the asserts show it is bound to 回転. A click stores -1, and
// Space stores 0 again.
TEST_F(GridTest, CheckBoxColumnsStoreTheDatabasesTrue)
{
    gDao().Execute(QStringLiteral("INSERT INTO 部材 (部材番号,幅,長さ,数,回転) VALUES (1,100,200,3,0)"), dbFailOnError);
    bind(true, QStringLiteral("部材"), QStringLiteral("部材番号"));
    grid_.column(6).valueItems().presentation = dbgCheckBox;
    const QRect r = grid_.visualRect(grid_.model()->index(0, 6));
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    EXPECT_EQ(-1,
              gDao().Lookup(QStringLiteral("部材"), QStringLiteral("回転"), QStringLiteral("部材番号=1")).intValue());
    // A check-box cell shows no text.
    EXPECT_EQ(QString(), cell(0, 6));
    key(Qt::Key_Space);
    EXPECT_EQ(0,
              gDao().Lookup(QStringLiteral("部材"), QStringLiteral("回転"), QStringLiteral("部材番号=1")).intValue());
}

// deleteRow removes the current record and raises AfterDelete, whose handler renumbers the
// records. A nonzero cancel from BeforeDelete stops the delete.
TEST_F(GridTest, DeletingARowRunsTheEventsAndFollowsOtherCursors)
{
    bind(true);
    int afterDeletes = 0;
    QObject::connect(&grid_, &TDBGrid::AfterDelete, [&] {
        ++afterDeletes;
        // Renumbering through the grid's own recordset, as the input grids do.
        Recordset& rs = grid_.recordset();
        int n = 0;
        rs.moveFirst();
        while (!rs.eof()) {
            rs.edit();
            rs.setField(QStringLiteral("母材番号"), Variant(int16_t(++n)));
            rs.update();
            rs.moveNext();
        }
    });
    // Makes record 2 current so that deleteRow removes it. Records 1 and 3 remain and are
    // renumbered 1 and 2, so 450 ends up under number 2.
    grid_.setBookmark(grid_.rowBookmark(1));
    grid_.deleteRow();
    EXPECT_EQ(1, afterDeletes);
    EXPECT_EQ(2, grid_.rowCount());
    // The two records plus the add-new row.
    EXPECT_EQ(3, grid_.model()->rowCount());
    EXPECT_EQ(QStringLiteral("2"), cell(1, 0));
    EXPECT_EQ(QStringLiteral("450"), cell(1, 1));
    EXPECT_EQ(450, stored(QStringLiteral("幅"), 2).intValue());

    int cancelled = 0;
    // cancel becomes 1, so the delete of the first row is refused and two rows remain.
    QObject::connect(&grid_, &TDBGrid::BeforeDelete, [&](int& cancel) { cancel = ++cancelled; });
    grid_.moveFirst();
    grid_.deleteRow();
    EXPECT_EQ(2, grid_.rowCount());
}

// FetchCellStyle is raised for each drawn cell of a column with fetch style on. It gets the row's
// bookmark and the cell's condition, and may set a background and a picture over the row style.
TEST_F(GridTest, FetchCellStyleColoursAndPicturesCells)
{
    bind(false);
    grid_.setAlternatingRowStyle(true);
    grid_.evenRowStyle().backColor = 0xFFFFFF;
    grid_.oddRowStyle().backColor = 0xFFFFEE;
    grid_.setDefaultRowHeight(40);
    grid_.column(4).setFetchStyle(true);
    grid_.column(4).setWidth(60);
    QImage thumb(30, 20, QImage::Format_RGB32);
    thumb.fill(QColor(0, 0, 255));
    std::vector<std::pair<int, int>> asked;   // (bookmark, condition)
    QObject::connect(&grid_, &TDBGrid::FetchCellStyle, [&](int condition, int, int bookmark, int col, TDBCellStyle& s) {
        asked.emplace_back(bookmark, condition);
        const Variant colour = grid_.column(QStringLiteral("色値")).cellValue(bookmark);
        if (!colour.isNull())
            s.backColor = uint32_t(colour.intValue());
        if (bookmark == grid_.rowBookmark(2))
            s.foregroundPicture = thumb;
        EXPECT_EQ(4, col);
    });
    // The current cell is in column 1, so every column-4 cell is asked for as a normal cell.
    grid_.setCurrentIndex(grid_.model()->index(0, 1));
    const QImage img = SaveScreenshot(&grid_, QStringLiteral("grid_cells"));
    ASSERT_GE(asked.size(), 3u);
    for (const auto& [bm, condition] : asked)
        EXPECT_EQ(dbgNormalCell, condition);   // none of these cells is current
    auto centre = [&](int row, int col) {
        const QRect r = grid_.visualRect(grid_.model()->index(row, col));
        return grid_.viewport()->mapTo(&grid_, r.center());
    };
    const QPoint red = centre(0, 4), green = centre(1, 4), pic = centre(2, 4);
    EXPECT_EQ(qRgb(128, 0, 0) & 0xFFFFFF, PixelAt(img, red.x(), red.y()));
    EXPECT_EQ(qRgb(0, 128, 0) & 0xFFFFFF, PixelAt(img, green.x(), green.y()));
    const QRect third = grid_.visualRect(grid_.model()->index(2, 4));
    const QPoint inPic = grid_.viewport()->mapTo(&grid_, QPoint(third.left() + 10, third.center().y()));
    EXPECT_EQ(qRgb(0, 0, 255) & 0xFFFFFF, PixelAt(img, inPic.x(), inPic.y()));
    // The column is 60 wide, so centre + 25 is 55 pixels in. That is past the 30-pixel picture and
    // shows row 2's even style, because its 色値 is NULL.
    EXPECT_EQ(0xFFFFFFu, PixelAt(img, pic.x() + 25, pic.y()));   // the even row's colour beside the picture
    const QPoint odd = centre(1, 3);
    // Column 3 fetches no style, so row 1 shows the odd style. 0xFFFFEE, with red in the low byte,
    // draws as qRgb(0xEE,0xFF,0xFF).
    EXPECT_EQ(qRgb(0xEE, 0xFF, 0xFF) & 0xFFFFFF, PixelAt(img, odd.x() - 25, odd.y()));
}

// A click at the right edge of the current cell raises ButtonClick with the column's index. The
// same click on another cell only makes that cell current.
TEST_F(GridTest, TheCellButtonShowsOnTheCurrentCell)
{
    bind(true);
    grid_.column(4).setButton(true);
    std::vector<int> clicks;
    QObject::connect(&grid_, &TDBGrid::ButtonClick, [&](int col) { clicks.push_back(col); });
    grid_.setCurrentIndex(grid_.model()->index(1, 4));
    const QRect r = grid_.visualRect(grid_.model()->index(1, 4));
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.right() - 4, r.center().y()));
    EXPECT_EQ((std::vector<int>{4}), clicks);
    const QRect other = grid_.visualRect(grid_.model()->index(0, 4));
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(other.right() - 4, other.center().y()));
    EXPECT_EQ(1u, clicks.size());   // a cell that was not current: it becomes current
    EXPECT_EQ(0, grid_.currentIndex().row());
}

// While ColResize runs, the column already has its new width, and a nonzero cancel puts the old
// one back. RowResize works the same way, and changing one row's height sets the default height
// for every row.
TEST_F(GridTest, ResizingRowsAndColumnsMayBeCancelled)
{
    bind(false);
    grid_.setDefaultRowHeight(20);
    grid_.column(1).setWidth(50);
    int cancelCol = 1, rowEvents = 0;
    QObject::connect(&grid_, &TDBGrid::ColResize, [&](int col, int& cancel) {
        EXPECT_EQ(1, col);
        EXPECT_EQ(80, grid_.column(1).width());   // the new width while the event runs
        cancel = cancelCol;
    });
    QObject::connect(&grid_, &TDBGrid::RowResize, [&](int& cancel) {
        ++rowEvents;
        // The handler sees the dragged height as the default: 25 is cancelled and the rows stay at
        // 20. 31 is replaced by 35 in every row.
        if (grid_.defaultRowHeight() < 30)
            cancel = 1;
        else
            grid_.setDefaultRowHeight(35);   // the handler sets its own height
    });
    grid_.horizontalHeader()->resizeSection(1, 80);
    EXPECT_EQ(50, grid_.column(1).width());
    EXPECT_EQ(50, grid_.columnWidth(1));
    cancelCol = 0;
    grid_.horizontalHeader()->resizeSection(1, 80);
    EXPECT_EQ(80, grid_.columnWidth(1));

    grid_.verticalHeader()->resizeSection(1, 25);
    EXPECT_EQ(20, grid_.rowHeight(1));
    grid_.verticalHeader()->resizeSection(1, 31);
    EXPECT_EQ(35, grid_.defaultRowHeight());
    EXPECT_EQ(35, grid_.rowHeight(0));
    EXPECT_EQ(35, grid_.rowHeight(2));
    // One event for each of the two row resizes.
    EXPECT_EQ(2, rowEvents);
}

}   // namespace
