/*
 * A picture area with a sunken edge. DetailSurface paints two one-pixel rings around its rectangle
 * and holds a SurfaceClient child, inset by kBorder, that paints the surface's picture at its own
 * origin. The client ignores the mouse, so presses reach the surface, which reports them in the
 * client's coordinates. HatchMarker widgets given a DetailSurface as parent are placed on that
 * client, so they share the picture's coordinates and sit inside the edge. Each marker paints a
 * diagonal cross hatch in its fill colour and a one-pixel border in its border colour.
 */
#include "results/DetailSurface.h"

#include "platform/gui/Colors.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Keys.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int k3DHighlight = 20, k3DDkShadow = 21;   // system colour indices

// The client of the surface: the picture at its corner over the surface's back colour.
class SurfaceClient : public QWidget {
public:
    SurfaceClient(QWidget* parent, const QImage& picture) : QWidget(parent), picture_(picture)
    {
        setAutoFillBackground(true);
        setAttribute(Qt::WA_TransparentForMouseEvents);   // clicks are the surface's
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(0, 0, picture_);
    }

private:
    // A reference to the surface's picture_, so an image stored by setPicture is painted without
    // handing it to the client again. The client is a child of the surface and is destroyed with
    // it.
    const QImage& picture_;
};

}   // namespace

DetailSurface::DetailSurface(QWidget* parent) : QWidget(parent), client_(new SurfaceClient(this, picture_))
{
    MarkControl(this, QStringLiteral("PictureBox"));
    setAutoFillBackground(true);
    // The inset leaves the kBorder-wide band around the client uncovered for the edge that
    // paintEvent draws.
    client_->move(kBorder, kBorder);
}

void DetailSurface::setPicture(const QImage& picture)
{
    picture_ = picture;
    client_->update();
}

void DetailSurface::resizeEvent(QResizeEvent*)
{
    // The client fills the area inside the border. std::max keeps the size from going negative
    // when the surface is narrower or shorter than 2 * kBorder.
    client_->resize(std::max(0, width() - 2 * kBorder), std::max(0, height() - 2 * kBorder));
}

void DetailSurface::paintEvent(QPaintEvent*)
{
    // A sunken edge: shadow over highlight outside, dark shadow over light inside.
    QPainter p(this);
    const QRect r = rect();
    // QRect's right() and bottom() are inclusive. The top row and left column take topLeft. The
    // bottom row and the right column, which starts one pixel down, take bottomRight. So the
    // top-right pixel keeps the top colour and the bottom-right corner takes the bottom colour.
    auto edge = [&](const QRect& e, int topLeft, int bottomRight) {
        const QColor tl = ToQColor(SysColor(topLeft)), br = ToQColor(SysColor(bottomRight));
        p.fillRect(QRect(e.left(), e.top(), e.width(), 1), tl);
        p.fillRect(QRect(e.left(), e.top(), 1, e.height()), tl);
        p.fillRect(QRect(e.left(), e.bottom(), e.width(), 1), br);
        p.fillRect(QRect(e.right(), e.top() + 1, 1, e.height() - 1), br);
    };
    edge(r, kColorBtnShadow, k3DHighlight);
    // The inner ring lies one pixel inside the outer ring on every side.
    edge(r.adjusted(1, 1, -1, -1), k3DDkShadow, kColor3DLight);
}

void DetailSurface::mousePressEvent(QMouseEvent* e)
{
    // Left, right and middle map to 1, 2 and 4; any other button is reported as 0.
    const int button = e->button() == Qt::LeftButton     ? 1
                       : e->button() == Qt::RightButton  ? 2
                       : e->button() == Qt::MiddleButton ? 4
                                                         : 0;
    // Subtracting kBorder turns surface coordinates into client, that is picture, coordinates.
    // PieceContains tests points in that space, and markers are placed in it.
    emit MouseDown(button, VbShiftState(e->modifiers()), float(e->position().x() - kBorder),
                   float(e->position().y() - kBorder));
}

namespace {
// Markers whose parent is a DetailSurface are created on its client. Any other parent is used as
// given.
QWidget* drawingArea(QWidget* parent)
{
    auto* surface = qobject_cast<DetailSurface*>(parent);
    return surface ? surface->client() : parent;
}
}   // namespace

HatchMarker::HatchMarker(QWidget* parent) : QWidget(drawingArea(parent))
{
    MarkControl(this, QStringLiteral("Shape"));
    // The marker lets presses through to the widgets beneath; since the client does the same, the
    // press reaches the surface.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HatchMarker::setBorderColor(uint32_t color)
{
    border_ = color;
    update();
}

void HatchMarker::setFillColor(uint32_t color)
{
    fill_ = color;
    update();
}

void HatchMarker::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The pattern brush draws only the cross lines, so the picture underneath shows between them.
    p.fillRect(rect(), QBrush(ToQColor(fill_), Qt::DiagCrossPattern));
    // The border on the outermost pixels, as a box includes both of its corners.
    const QColor border = ToQColor(border_);
    const QRect r = rect();
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), border);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), border);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), border);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), border);
}
