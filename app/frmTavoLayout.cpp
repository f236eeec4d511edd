// The main window's layout: the input panel and its picture at the right edge, the pattern list
// filling the rest, the button row along the bottom edge.
#include "app/frmTavo.h"

#include "foundation/ErrLog.h"
#include "platform/gui/Handler.h"
#include "platform/gui/ImNumber.h"
#include "platform/gui/ImText.h"
#include "platform/gui/Label.h"
#include "platform/gui/TDBGrid.h"
#include "ui/LineButton.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace {

// A computed size the window cannot take.
int checked(int value)
{
    if (value < 0)
        throw VbError::InvalidPropertyValue();
    return value;
}

void setLeft(QWidget* w, int left) { w->move(left, w->y()); }
void setTop(QWidget* w, int top) { w->move(w->x(), top); }
void setLeftTop(QWidget* w, int left, int top) { w->move(left, top); }
void setWidth(QWidget* w, int width) { w->resize(checked(width), w->height()); }
void setHeight(QWidget* w, int height) { w->resize(w->width(), checked(height)); }

// The height a grid needs to show its header and this many rows.
int gridHeight(TDBGrid& grid, int rows)
{
    return grid.horizontalHeader()->height() + rows * int(std::lround(grid.defaultRowHeight())) + 2 * grid.frameWidth();
}

constexpr int kFrameTitle = 22;   // from a frame's top to its grid
constexpr int kRowGap = 6;        // between a grid and the buttons below it
constexpr int kButtonRow = 25;
constexpr int kFrameBottom = 8;
constexpr int kFrameGap = 6;
constexpr int kPanelBottom = 4 + 36;   // below the part frame: a gap and the button row's band
constexpr int kFewestPartRows = 3;     // the part grid shows no fewer rows, however short the window
constexpr int kDesignWidth = 1000, kDesignHeight = 600;
constexpr int kDetailFromRight = 540;   // 詳　細 from the window's right edge
constexpr int kButtonGap = 4;

// The heights of the input panel besides its part grid.
int panelHeightBesidesPartGrid(const QGroupBox& stockFrame)
{
    return stockFrame.y() + stockFrame.height() + kFrameGap + kFrameTitle + kRowGap + kButtonRow + kFrameBottom +
           kPanelBottom;
}

}   // namespace

// The vertical design of the input panel: each frame holds its grid and a row of buttons. The
// stock grid shows its 5 rows; the part grid its 12 where the window is tall enough, else as many
// as fit above the button row, and scrolls through the others (a window fitted to a small
// screen). Runs with every change of the window's size, after the places of Form_Resize.
void frmTavo::placeInputPanel()
{
    const int stockTop = fraBozai->y();
    const int stockGrid = gridHeight(*TDBBozai, MaxStockRows);
    const int stockButtons = kFrameTitle + stockGrid + kRowGap;
    fraBozai->resize(fraBozai->width(), stockButtons + kButtonRow + kFrameBottom);
    TDBBozai->setGeometry(TDBBozai->x(), stockTop + kFrameTitle, TDBBozai->width(), stockGrid);
    for (QWidget* c :
         std::initializer_list<QWidget*>{labKirisiro.data(), labKirisiroWidth.data(), labKirisiroColor.data()})
        setTop(c, stockButtons + 4);
    for (QWidget* c :
         std::initializer_list<QWidget*>{numKirisiroWidth.data(), txtKirisiroColor.data(), butTavoPallete.data()})
        setTop(c, stockButtons + 1);
    setTop(lbutBozaiDelete, stockButtons);

    const int partTop = fraBozai->y() + fraBozai->height() + kFrameGap;
    const int room = loadedWindow()->height() - panelHeightBesidesPartGrid(*fraBozai);
    const int rowHeight = std::max(1, int(std::lround(TDBBuzai->defaultRowHeight())));
    const int partRows =
        std::clamp((room - gridHeight(*TDBBuzai, 0)) / rowHeight, int(kFewestPartRows), int(MaxPartRows));
    const int partGrid = gridHeight(*TDBBuzai, partRows);
    const int partButtons = kFrameTitle + partGrid + kRowGap;
    fraBuzai->setGeometry(fraBuzai->x(), partTop, fraBuzai->width(), partButtons + kButtonRow + kFrameBottom);
    // A part grid that scrolls is wider by its scroll bar, into the frame's margin on the right
    // and the rest on the left, so that its columns stay whole; else it lies as the stock grid.
    const int bar = partRows < MaxPartRows ? TDBBuzai->verticalScrollBar()->sizeHint().width() : 0;
    const int right = std::clamp(fraBuzai->geometry().right() - 2 - TDBBozai->geometry().right(), 0, bar);
    TDBBuzai->setGeometry(TDBBozai->x() - (bar - right), partTop + kFrameTitle, TDBBozai->width() + bar, partGrid);
    setTop(butProhibition, partButtons);
    setTop(lbutBuzaiDelete, partButtons);
}

QSize frmTavo::designSize() const
{
    return QSize(kDesignWidth,
                 std::max(kDesignHeight, panelHeightBesidesPartGrid(*fraBozai) + gridHeight(*TDBBuzai, MaxPartRows)));
}

QSize frmTavo::smallestSize() const
{
    return QSize(lbutLoad->x() + lbutLoad->width() + kButtonGap + kDetailFromRight,
                 panelHeightBesidesPartGrid(*fraBozai) + gridHeight(*TDBBuzai, kFewestPartRows));
}

void frmTavo::Form_Resize()
{
    FormWindow* w = loadedWindow();
    if (!w || w->isMinimized() || !TDBList)
        return;
    handle("Form_Resize", [&] {
        const int W = w->width(), H = w->height();
        setLeft(labInputBackStyle, W - 346);
        setHeight(labInputBackStyle, H - 36);
        setLeft(imgPanelo, W - 330);
        setLeft(lbutVersion, W - 100);
        setLeft(fraBozai, W - 338);
        setLeft(TDBBozai, W - 322);
        setLeft(fraBuzai, W - 338);
        setLeft(TDBBuzai, W - 322);
        // A damage line takes the foot of the list's place, as high as its lines need.
        const int damage = labDamage->isVisibleTo(w) ? labDamage->heightForWidth(W - 348) : 0;
        labDamage->setGeometry(0, H - 36 - damage, checked(W - 348), damage);
        setWidth(TDBList, W - 348);
        setHeight(TDBList, H - 36 - damage);
        setTop(labButtonBackStyle, H - 35);
        setWidth(labButtonBackStyle, W - 2);
        for (QWidget* b :
             std::initializer_list<QWidget*>{lbutPriMst.data(), lbutSystem.data(), lbutSave.data(), lbutLoad.data()})
            setTop(b, H - 29);
        setLeftTop(lbutDetail, W - kDetailFromRight, H - 29);
        setLeftTop(lbutPrint, W - 444, H - 29);
        setLeftTop(lbutCompute, W - 196, H - 29);
        setLeftTop(lbutClose, W - 100, H - 29);
        placeInputPanel();
    });
}
