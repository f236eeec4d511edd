// The stock and part grids as a user fills them: numbering, zeros and default colours of new
// rows, the row limits, typed sizes, the rotation check box, colour picking, deletion with
// renumbering, and counts that leave the current row alone.
#include "platform/gui/InputNote.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/support/ScriptedMsgBox.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>

namespace {

class GridsTest : public MainWindowTest {
protected:
    Variant stored(const QString& table, const QString& field, int number)
    {
        const QString key = table == QStringLiteral("母材") ? QStringLiteral("母材番号") : QStringLiteral("部材番号");
        return lookup(table, field, key + QLatin1Char('=') + QString::number(number));
    }
    int colourOf(const QString& table, int number) { return stored(table, QStringLiteral("色値"), number).intValue(); }
    static uint32_t swatch(int k) { return frmPallete::kSwatchColors[size_t(k)]; }
    // The window system gives the main window back its focus when a modal dialog closes.
    void refocus(QWidget* control)
    {
        QApplication::setActiveWindow(w);
        control->setFocus();
    }
};

TEST_F(GridsTest, ANewRowIsNumberedGetsZerosAndTheColourOfItsSwatch)
{
    TDBGrid* g = tavo().TDBBozai;
    clickCell(g, 0, 1);
    type(QStringLiteral("900"));
    key(Qt::Key_Return);
    EXPECT_EQ(1, count(QStringLiteral("母材")));
    EXPECT_EQ(900, stored(QStringLiteral("母材"), QStringLiteral("幅"), 1).intValue());
    EXPECT_EQ(0, stored(QStringLiteral("母材"), QStringLiteral("長さ"), 1).intValue());
    EXPECT_FALSE(stored(QStringLiteral("母材"), QStringLiteral("数"), 1).isNull());
    EXPECT_EQ(swatch(5), uint32_t(colourOf(QStringLiteral("母材"), 1)));   // (128, 0, 0)
    EXPECT_EQ(0, g->row());                                                // the count leaves the new row current
    EXPECT_EQ(2, g->currentIndex().column());                              // Enter moved to 長さ
    EXPECT_TRUE(tavo().lbutBozaiDelete->isEnabled());

    // Clearing a cell of an existing row stores 0.
    key(Qt::Key_Left);
    key(Qt::Key_F2);
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Backspace);
    key(Qt::Key_Return);
    EXPECT_EQ(0, stored(QStringLiteral("母材"), QStringLiteral("幅"), 1).intValue());
    EXPECT_FALSE(stored(QStringLiteral("母材"), QStringLiteral("幅"), 1).isNull());
}

// A stock row and a part row, 400 wide, for the typing tables.
class TypedSizesTest : public GridsTest {
protected:
    void prepare() override
    {
        sql(QStringLiteral("INSERT INTO 母材 (母材番号,幅,長さ,数,色値) VALUES (1,400,1800,2,128);"
                           "INSERT INTO 部材 (部材番号,幅,長さ,数,色値,回転) VALUES (1,400,450,4,255,0);"));
    }
    enum How { Keys, InputMethod, Paste };
    // Puts the text into the current cell: typed, composed and committed, or pasted over the
    // cell's text.
    static void enter(How how, const QString& text)
    {
        if (how == Keys) {
            type(text);
        } else if (how == InputMethod) {
            typeThroughInputMethod(text);
        } else {
            QGuiApplication::clipboard()->setText(text);
            key(Qt::Key_F2);   // the cell's editor, its text selected
            key(Qt::Key_V, Qt::ControlModifier);
        }
    }
};

// What a size cell stores of what is typed over 400, in both grids. Digits are the number they
// write: full-width ones (typed, or committed by an input method as it commits them), leading
// zeros, and a pasted value with the blanks or line end a spreadsheet's copy gives it; a digit
// typed on the read-only number cell starts 幅 with it. Any other key (a sign, a point, a
// letter) is refused where it is typed, with a beep, and so is a paste or an input method's
// commit that is no number: the old value stays. (Numbers past 9999: the test below.)
TEST_F(TypedSizesTest, EveryNumberTypedIsTheNumberStoredAndEveryOtherInputIsRefusedVisibly)
{
    const struct {
        How how;
        int col;   // where the cursor stands: 1 幅, 0 the number cell
        QString typed;
        int stored;
        int beeps;
    } cases[] = {
        {Keys, 1, QStringLiteral("-500"), 500, 1},
        {Keys, 1, QStringLiteral("-7.5"), 75, 2},
        {Keys, 1, QStringLiteral("1e3"), 13, 1},
        {Keys, 1, QStringLiteral(" "), 400, 1},
        {Keys, 1, QStringLiteral("0042"), 42, 0},
        {Keys, 1, QStringLiteral("01820"), 1820, 0},
        {Keys, 1, QStringLiteral("0000600"), 600, 0},
        {Keys, 1, QStringLiteral("９１０"), 910, 0},
        {Keys, 0, QStringLiteral("450"), 450, 0},
        {Keys, 0, QStringLiteral("ａ"), 400, 1},
        {InputMethod, 1, QStringLiteral("４５０"), 450, 0},
        {InputMethod, 1, QStringLiteral("０１８２０"), 1820, 0},
        {InputMethod, 1, QStringLiteral("よん"), 400, 1},
        {InputMethod, 0, QStringLiteral("６００"), 600, 0},
        {Paste, 1, QStringLiteral("910\n"), 910, 0},
        {Paste, 1, QStringLiteral(" 1820"), 1820, 0},
        {Paste, 1, QStringLiteral("\t１２００\r\n"), 1200, 0},
        {Paste, 1, QStringLiteral("9 10"), 400, 1},
    };
    for (auto [grid, table] : {std::pair{tavo().TDBBozai.data(), QStringLiteral("母材")},
                               std::pair{tavo().TDBBuzai.data(), QStringLiteral("部材")}}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(table.toStdString() + " " + std::to_string(c.how) + " " + c.typed.toStdString());
            clickCell(grid, 0, 1);
            type(QStringLiteral("400"));
            key(Qt::Key_Return);
            ASSERT_EQ(400, stored(table, QStringLiteral("幅"), 1).intValue());
            clickCell(grid, 0, c.col);
            ScriptedMsgBox none;
            BeepCount refused;
            enter(c.how, c.typed);
            EXPECT_EQ(c.beeps, refused.beeps);
            key(Qt::Key_Return);
            EXPECT_EQ(c.stored, stored(table, QStringLiteral("幅"), 1).intValue());
            const QLabel* note = InputNoteOf(w);
            EXPECT_FALSE(note && note->isVisible());
        }
    }
}

// A number past 9999 opens no box in the row being typed: a digit typed or composed that would
// pass it is refused with a beep and the range message's text beside the cell, the digits before
// it kept (the composed ones too, as if typed one by one); a paste past it gives 9999 with the same
// beep and text. The editor keeps the focus, shows what Enter stores, and Enter moves on.
TEST_F(TypedSizesTest, ANumberPastTheRangeIsRefusedBesideTheCellWithoutABox)
{
    const auto shown = SetInputNoteTime(std::chrono::hours(1));   // up while the test looks
    const struct {
        How how;
        QString typed;
        int stored;
        int beeps;
    } cases[] = {
        {Keys, QStringLiteral("12345"), 1234, 1},
        {Keys, QStringLiteral("000123456"), 1234, 2},
        {Keys, QStringLiteral("９９９９９"), 9999, 1},
        {InputMethod, QStringLiteral("１２３４５"), 1234, 1},
        {InputMethod, QStringLiteral("００１２３４５６"), 1234, 1},
        {Paste, QStringLiteral("12345"), 9999, 1},
        {Paste, QStringLiteral(" 100000000000\r\n"), 9999, 1},
    };
    for (auto [grid, table] : {std::pair{tavo().TDBBozai.data(), QStringLiteral("母材")},
                               std::pair{tavo().TDBBuzai.data(), QStringLiteral("部材")}}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(table.toStdString() + " " + std::to_string(c.how) + " " + c.typed.toStdString());
            if (QLabel* note = InputNoteOf(w))
                note->hide();
            clickCell(grid, 0, 1);
            ScriptedMsgBox none;
            BeepCount refused;
            enter(c.how, c.typed);
            EXPECT_EQ(c.beeps, refused.beeps);
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_TRUE(editor);
            EXPECT_EQ(c.stored, editor->text().toInt());   // leading zeros write no digit
            const QLabel* note = InputNoteOf(w);
            ASSERT_TRUE(note && note->isVisible());
            EXPECT_EQ(QStringLiteral("[0]～[9999]の範囲で値を入力して下さい。"), note->text());
            key(Qt::Key_Return);
            EXPECT_EQ(c.stored, stored(table, QStringLiteral("幅"), 1).intValue());
            EXPECT_EQ(2, grid->col());
        }
    }
    SetInputNoteTime(shown);
}

class PartRowsTest : public GridsTest {
protected:
    void prepare() override
    {
        QString rows;
        for (int n = 1; n <= 7; ++n)
            rows += QStringLiteral("%1(%2,100,200,1,255,0)").arg(n > 1 ? "," : "").arg(n);
        sql(QStringLiteral("INSERT INTO 部材 (部材番号,幅,長さ,数,色値,回転) VALUES ") + rows + QLatin1Char(';'));
    }
};

TEST_F(PartRowsTest, TheEighthToTwelfthPartsTakeThePaleSwatchesAndTheGridStopsAtTwelve)
{
    TDBGrid* g = tavo().TDBBuzai;
    EXPECT_EQ(8, g->model()->rowCount());   // 7 rows and the add-new row
    clickCell(g, 7, 1);
    type(QStringLiteral("10"));
    key(Qt::Key_Return);
    EXPECT_EQ(7, g->row());   // counting left the new row current
    EXPECT_EQ(8, tavo().BuzaiNoCounter);
    enterRows(g, {{"10", "20", "1"}, {"10", "20", "1"}, {"10", "20", "1"}, {"10", "20", "1"}});
    EXPECT_EQ(12, count(QStringLiteral("部材")));
    EXPECT_EQ(swatch(3), uint32_t(colourOf(QStringLiteral("部材"), 8)));     // (255, 192, 192)
    EXPECT_EQ(swatch(15), uint32_t(colourOf(QStringLiteral("部材"), 12)));   // (192, 255, 255)
    EXPECT_FALSE(g->allowAddNew());
    EXPECT_EQ(12, g->model()->rowCount());   // no row beyond the twelfth
    EXPECT_EQ(12, tavo().BuzaiNoCounter);
}

TEST_F(PartRowsTest, TheRotationCheckBoxWritesMinusOneAndZero)
{
    TDBGrid* g = tavo().TDBBuzai;
    clickCell(g, 2, 6);
    EXPECT_EQ(-1, stored(QStringLiteral("部材"), QStringLiteral("回転"), 3).intValue());
    key(Qt::Key_Space);
    EXPECT_EQ(0, stored(QStringLiteral("部材"), QStringLiteral("回転"), 3).intValue());
}

// A part row typed by hand is not rotatable: 回転 holds 0, never NULL, in a working database built
// from today's schema and in one made before, whose table gives a new row no default.
class TypedPartRowTest : public GridsTest, public ::testing::WithParamInterface<bool> {
protected:
    void prepare() override
    {
        if (GetParam())
            sql(QStringLiteral("DROP TABLE 部材; CREATE TABLE 部材 (部材番号 SMALLINT, 幅 INTEGER, 長さ INTEGER, "
                               "数 INTEGER, 色 TEXT, 色値 INTEGER, 回転 BOOLEAN);"));
    }
};

TEST_P(TypedPartRowTest, IsNotRotatable)
{
    enterRows(tavo().TDBBuzai, {{"300", "450", "2"}});
    const Variant rotation = stored(QStringLiteral("部材"), QStringLiteral("回転"), 1);
    EXPECT_FALSE(rotation.isNull());
    EXPECT_EQ(0, rotation.intValue());
}

INSTANTIATE_TEST_SUITE_P(WorkingDatabases, TypedPartRowTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "MadeBefore" : "FromTodaysSchema"; });

TEST_F(PartRowsTest, TheColourCellButtonAndAltDownOpenThePalette)
{
    TDBGrid* g = tavo().TDBBuzai;
    PaletteAnswer palette;
    palette.swatch = 13;
    clickCell(g, 1, 4);   // the colour cell becomes current
    const QRect r = g->visualRect(g->model()->index(1, 4));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.right() - 3, r.center().y()));
    EXPECT_EQ(1, palette.openings);
    QCoreApplication::processEvents();   // the row buffer is written
    EXPECT_EQ(swatch(13), uint32_t(colourOf(QStringLiteral("部材"), 2)));
    EXPECT_TRUE(g->column(4).button());   // shown again

    palette.swatch = -1;   // cancelled: unchanged
    refocus(g);
    key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(2, palette.openings);
    QCoreApplication::processEvents();
    EXPECT_EQ(swatch(13), uint32_t(colourOf(QStringLiteral("部材"), 2)));
    EXPECT_EQ(1, g->row());   // Alt+Down opened the palette, not the next row

    // A colour chosen on the new row before any size keeps it; black counts as none.
    for (int k : {16, 2}) {
        palette.swatch = k;
        refocus(g);
        clickCell(g, g->rowCount(), 4);
        key(Qt::Key_Down, Qt::AltModifier);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(9, count(QStringLiteral("部材")));
    EXPECT_EQ(swatch(16), uint32_t(colourOf(QStringLiteral("部材"), 8)));
    EXPECT_EQ(swatch(6), uint32_t(colourOf(QStringLiteral("部材"), 9)));   // row 9's own swatch
    EXPECT_EQ(0, stored(QStringLiteral("部材"), QStringLiteral("幅"), 9).intValue());
}

class FullStockTest : public GridsTest {
protected:
    void prepare() override
    {
        sql(QStringLiteral("INSERT INTO 母材 (母材番号,幅,長さ,数,色値) VALUES "
                           "(1,100,1000,1,1),(2,200,1000,1,2),(3,300,1000,1,3),(4,400,1000,1,4),(5,500,1000,1,5);"));
    }
    QList<int> widths()
    {
        QList<int> r;
        Recordset rs = gDao().OpenRecordset(QStringLiteral("SELECT 母材番号, 幅 FROM 母材 ORDER BY 母材番号"));
        for (int n = 1; !rs.eof(); rs.moveNext(), ++n) {
            EXPECT_EQ(n, rs.field(0).intValue());
            r << rs.field(1).intValue();
        }
        return r;
    }
};

TEST_F(FullStockTest, DeletingARowRenumbersTheRestAndOpensRowAddingAgain)
{
    TDBGrid* g = tavo().TDBBozai;
    EXPECT_EQ(5, g->model()->rowCount());   // five rows: no add-new row
    EXPECT_FALSE(g->allowAddNew());
    clickCell(g, 1, 1);
    click(tavo().lbutBozaiDelete);
    EXPECT_EQ((QList<int>{100, 300, 400, 500}), widths());
    EXPECT_TRUE(g->allowAddNew());
    EXPECT_EQ(4, tavo().BozaiNoCounter);
    enterRows(g, {{"600", "1000", "1"}});
    EXPECT_EQ(5, stored(QStringLiteral("母材"), QStringLiteral("母材番号"), 5).intValue());
    EXPECT_EQ(swatch(17), uint32_t(colourOf(QStringLiteral("母材"), 5)));   // (0, 128, 128)
    EXPECT_EQ(600, stored(QStringLiteral("母材"), QStringLiteral("幅"), 5).intValue());

    // On the add-new row (after deleting one), the button deletes the last row.
    click(tavo().lbutBozaiDelete);
    clickCell(g, g->rowCount(), 1);
    ASSERT_TRUE(g->isAddNewRow());
    click(tavo().lbutBozaiDelete);
    EXPECT_EQ(3, count(QStringLiteral("母材")));
}

}   // namespace
