/*
 * Builds and shows the start-up splash: a fixed 420×210 frameless window with the logo, the
 * system's name, a one-line description and a message line for the current step. gSplash hands out
 * the one instance. FormOpen shows it with the message line cleared, PutMessage replaces that line
 * and lets events run so the text paints while the start's work goes on, and FormClose unloads the
 * form.
 */
#include "app/fSplash.h"

#include "app/Logo.h"
#include "platform/gui/Colors.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Events.h"
#include "platform/gui/Label.h"
#include "ui/ControlFactory.h"

#include <QGuiApplication>
#include <QScreen>

fSplash::fSplash() : Form(QStringLiteral("fSplash")) {}

fSplash& gSplash()
{
    static fSplash* form = new fSplash;   // lives as long as the program
    return *form;
}

void fSplash::createControls(FormWindow* w)
{
    w->setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    w->setWindowTitle(QStringLiteral("Panelo2"));
    w->setFixedSize(420, 210);
    SetBackColor(w, RGBColor(250, 250, 246));
    w->setAutoFillBackground(true);

    auto* frame = NewControl<Label>(w, "labFrame", QRect(0, 0, 420, 210), QString());
    frame->setFrameShape(QFrame::Box);
    SetBackStyle(frame, vbTransparent);

    imgLogo = NewControl<QLabel>(w, "imgLogo", QRect(24, 20, 300, 56));
    imgLogo->setPixmap(PaneloLogo(imgLogo->size()));

    labSystem = NewControl<Label>(w, "labSystem", QRect(28, 90, 360, 28), QStringLiteral("板取り計算システム"));
    labSystem->setFont(WindowFont(true, 14));
    SetBackStyle(labSystem, vbTransparent);

    Label1 = NewControl<Label>(w, "Label1", QRect(30, 124, 360, 18),
                               QStringLiteral("母材と部材から切断パターンを計算します。"));
    Label1->setFont(WindowFont());
    SetBackStyle(Label1, vbTransparent);

    labMessage = NewControl<Label>(w, "labMessage", QRect(30, 172, 360, 18), QString());
    labMessage->setFont(WindowFont());
    SetBackStyle(labMessage, vbTransparent);
    SetForeColor(labMessage, RGBColor(0, 0, 128));

    // Centred on the primary screen's free area; with no primary screen the window stays where it
    // was placed.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        w->move(screen->availableGeometry().center() - QPoint(w->width() / 2, w->height() / 2));
}

void fSplash::FormOpen()
{
    window();
    labMessage->setText(QString());
    FormSizing();
    show();
    DoEvents();
}

void fSplash::FormClose() { unload(); }

// Any exception from loading or painting is swallowed, so a message that cannot be shown never
// ends the step that reports it.
void fSplash::PutMessage(const QString& text)
{
    try {
        window();
        labMessage->setText(text);
        show();
        DoEvents();
    } catch (...) {}
}
