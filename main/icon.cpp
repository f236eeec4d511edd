// panelo2-icon SIZE FILE: writes the program's icon, SIZE pixels square, into a PNG file. The
// build runs it for the icons that the install puts beside the desktop entry.
#include "app/Logo.h"

#include <QByteArray>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: panelo2-icon SIZE FILE\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");   // drawn without a display
    QGuiApplication app(argc, argv);
    const int size = QByteArray(argv[1]).toInt();
    return size > 0 && PaneloIcon(size).save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
}
