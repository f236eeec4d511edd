/*
 * A modal about box that shows the program file's version and a contact link. gVersion creates the
 * one instance, which is never freed. createControls builds the controls and makes this form the
 * event filter of the window, the background label and the link label. Form_Load then fills the
 * texts (SetData) and applies the button colour and the link cursor (SetControls). A mouse move
 * over the link turns it red and underlined and is consumed. A move over the background or the
 * window turns the link back, and a left release inside the link opens its text.
 */
#include "app/frmVersion.h"

#include "app/Logo.h"
#include "foundation/Globals.h"
#include "foundation/LoggedCall.h"
#include "foundation/cApl.h"
#include "foundation/cFile.h"
#include "foundation/cSystem.h"
#include "platform/core/AppInfo.h"
#include "platform/gui/Colors.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Label.h"
#include "ui/ControlFactory.h"
#include "ui/LineButton.h"

#include <QEvent>
#include <QMouseEvent>

namespace {
const QString kForm = QStringLiteral("frmVersion");
// The version is always that of the program's own file, whatever the running executable is called.
const QString kProgramFile = QStringLiteral("Panelo2");
// setLinkHighlight switches the link's text between these two colours, hot while the pointer is
// over the link and cold otherwise.
constexpr uint32_t kLinkHot = RGBColor(255, 0, 0);
constexpr uint32_t kLinkCold = RGBColor(0, 0, 0);
}   // namespace

frmVersion& gVersion()
{
    static frmVersion* form = new frmVersion;   // lives as long as the program
    return *form;
}

frmVersion::frmVersion() : HandledForm(kForm) {}

void frmVersion::createControls(FormWindow* w)
{
    SetDialogFrame(w, QStringLiteral("バージョン情報"), QSize(380, 236));
    // Mouse tracking sends MouseMove without a button held, so moving off the link onto the window
    // can turn the link back.
    w->setMouseTracking(true);

    // The background behind the texts: the mouse over it turns the link back to normal.
    labBack = NewControl<Label>(w, "labBack", QRect(12, 12, 356, 160), QString());
    labBack->setFrameShape(QFrame::Panel);
    labBack->setFrameShadow(QFrame::Sunken);
    labBack->setAutoFillBackground(true);
    SetBackColor(labBack, RGBColor(255, 255, 255));
    labBack->setMouseTracking(true);

    imgLogo = NewControl<QLabel>(w, "imgLogo", QRect(28, 22, 300, 56));
    imgLogo->setPixmap(PaneloLogo(imgLogo->size()));
    // Transparent for mouse events: moves over the logo reach the widget beneath it as if the logo
    // were not there, so they still turn the link back.
    imgLogo->setAttribute(Qt::WA_TransparentForMouseEvents);

    labVer = NewControl<Label>(w, "labVer", QRect(32, 86, 320, 20), QString());
    labVer->setAttribute(Qt::WA_TransparentForMouseEvents);

    labInfo = NewControl<Label>(w, "labInfo", QRect(32, 118, 320, 20), QStringLiteral("お問い合わせ"));
    labInfo->setAttribute(Qt::WA_TransparentForMouseEvents);

    labUrl = NewControl<Label>(w, "labUrl", QRect(48, 140, 304, 20), QString());
    labUrl->setMouseTracking(true);
    SetForeColor(labUrl, kLinkCold);

    // Holds the link's mouse cursor; never shown.
    pctMouseIcon = NewControl<QLabel>(w, "pctMouseIcon", QRect(0, 0, 32, 32));
    // This hidden label only carries the pointing-hand cursor, which SetControls copies onto
    // labUrl.
    pctMouseIcon->setCursor(Qt::PointingHandCursor);
    pctMouseIcon->hide();

    lbutClose = NewLineButton(w, "lbutClose", QStringLiteral("閉じる"), QRect(268, 188, 100, 34));
    setCancelButton(lbutClose);   // Esc closes

    // All three route into eventFilter. The window and labBack only reset the link on a move,
    // while labUrl both highlights on a move and opens on a left release.
    for (QWidget* c :
         {static_cast<QWidget*>(w), static_cast<QWidget*>(labBack.data()), static_cast<QWidget*>(labUrl.data())})
        c->installEventFilter(this);
    QObject::connect(lbutClose, &LineButton::Click, w, [this] { handle("lbutClose_Click", [this] { unload(); }); });
}

void frmVersion::Form_Load()
{
    handle("Form_Load", [this] {
        SetData();
        SetControls();
        setCaption(caption() + QStringLiteral(" - ") + QStringLiteral("Panelo2"));
    });
}

void frmVersion::SetData()
{
    // Each step that fails is logged and tried once more (and logged again).
    RetryOnce(
        kForm, "SetData",
        [this] {
        // The version comes from the program's file in AppPath joined with the fixed name, and is
        // shown after a "Ver." prefix.
        labVer->setText(QStringLiteral("Ver.") +
                        cSystem().GetFileVersion(gFile().MakeFullPath(AppPath(), kProgramFile)));
        },
        SecondFailure::Logged);
    RetryOnce(
        kForm, "SetData", [this] { labUrl->setText(gApl().URL); }, SecondFailure::Logged);
}

void frmVersion::SetControls()
{
    gApl().SetButLineColor(lbutClose, kRoleExit);
    // The cursor is copied from the hidden pctMouseIcon, so changing the link's cursor means
    // changing it there.
    labUrl->setCursor(pctMouseIcon->cursor());
}

void frmVersion::setLinkHighlight(bool on)
{
    // Colour and underline always change together, so the link looks either fully hot or fully
    // cold.
    SetForeColor(labUrl, on ? kLinkHot : kLinkCold);
    QFont f = labUrl->font();
    f.setUnderline(on);
    labUrl->setFont(f);
}

void frmVersion::labUrl_Click()
{
    RetryOnce(
        kForm, "labUrl_Click",
        [this] {
        // The link's shown text is handed to FileExecute with the verb OPEN, so whatever labUrl
        // displays is what gets opened.
        gFile().FileExecute(loadedWindow(), QStringLiteral("OPEN"), labUrl->text(), QString(), QString(), 1);
        },
        SecondFailure::Logged);
}

bool frmVersion::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        if (watched == labUrl) {
            handle("labUrl_MouseMove", [this] { setLinkHighlight(true); });
            return true;   // not on to the window beneath, whose own move turns the link back
        }
        if (watched == labBack)
            handle("labBack_MouseMove", [this] { setLinkHighlight(false); });
        else
            handle("Form_MouseMove", [this] { setLinkHighlight(false); });
    } else if (event->type() == QEvent::MouseButtonRelease && watched == labUrl &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
               labUrl->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        // The release must be inside the label's rectangle, so pressing on the link and releasing
        // after dragging off it opens nothing.
        labUrl_Click();
    }
    // Every event except a move over labUrl goes on to the base filter, including the moves that
    // reset the link.
    return Form::eventFilter(watched, event);
}

void frmVersion::ShowModal(QWidget* owner) { showModal(owner); }
