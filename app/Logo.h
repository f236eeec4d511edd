#pragma once
// The program's picture: its name over a few cut sheets, drawn for the splash form and the
// main window; and its icon, the picture's mark (a cut sheet) alone, for the desktop's menu.
#include <QImage>
#include <QPixmap>
#include <QSize>

QPixmap PaneloLogo(const QSize& size);
QImage PaneloIcon(int size);   // size × size pixels, transparent around the mark
