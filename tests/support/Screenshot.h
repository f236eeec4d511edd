#pragma once
// The screenshots of the widget tests: a widget rendered offscreen into an image, and images
// saved as <name>.png under the build tree's screenshot folder (PANELO2_ARTIFACT_DIR), where a
// reader opens them to look at what the tests built. Header only: the widget tests include it,
// the support library stays free of widgets.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QWidget>

// The widget as it is drawn, at one device pixel per pixel, over a transparent ground.
inline QImage Render(QWidget* w)
{
    QImage img(w->size(), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    w->render(&img);
    return img;
}

// Saves the image as <name>.png under the screenshot folder (name may hold subfolders).
inline void SaveScreenshot(const QImage& img, const QString& name)
{
    const QString path = QStringLiteral(PANELO2_ARTIFACT_DIR "/") + name + QStringLiteral(".png");
    QDir().mkpath(QFileInfo(path).path());
    img.save(path);
}

// Renders the widget and saves it as <name>.png under the screenshot folder.
inline QImage SaveScreenshot(QWidget* w, const QString& name)
{
    const QImage img = Render(w);
    SaveScreenshot(img, name);
    return img;
}
