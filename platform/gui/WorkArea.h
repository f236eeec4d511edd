#pragma once
// Where a window may stand: the work area of its screen (the screen less the desktop's panels),
// the frame the window system draws around a window, and a window's place or size kept within
// the work area. Positions and sizes are in the screen's logical pixels, frames included.
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// The work area of the screen the window stands on (the primary screen's before it is placed).
QRect WorkArea(const QWidget* window);
// The frame around the window's client area: as the window system draws it on a shown window;
// on one not shown yet, the frame of a shown window of the program (none before any is shown, or
// for a window without frame).
QMargins FrameMargins(const QWidget* window);
// The window's outer size: its size and its frame.
QSize OuterSize(const QWidget* window);
// The top-left corner nearest to `wanted` at which a frame of that size lies within the area; a
// frame wider or taller than the area starts at the area's left or top edge, so that its title
// bar stays on screen.
QPoint WithinArea(const QPoint& wanted, const QSize& frame, const QRect& area);
// Moves the window's frame to `wanted`, kept within its work area.
void MoveWithinWorkArea(QWidget* window, const QPoint& wanted);
// Makes the window smaller where its frame would not fit its work area, never below `smallest`.
void ShrinkToWorkArea(QWidget* window, const QSize& smallest = QSize());
// Once the window system has framed the window (when it first shows it: only then is the frame
// of the program's first framed window known), a frame beyond the work area is made smaller
// (never below `smallest`) and moved within it.
void FitWorkAreaWhenFramed(QWidget* window, const QSize& smallest = QSize());
