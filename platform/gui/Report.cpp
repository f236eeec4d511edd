/*
 * Runs a report built from sections of controls. load creates the printer and the page settings,
 * then calls design and fires ActiveReport_Initialize, either on demand or from any accessor. run
 * fires the report events and lays the sections out on pages in twips. PrintReport paints those
 * pages on a printer, and Show paints them in a preview dialog. Event procedures go through fire
 * and RunGuarded, and raiseError hands failures to ActiveReport_Error before any message box.
 */
#include "platform/gui/Report.h"

#include "platform/core/Database.h"
#include "platform/core/MsgBox.h"
#include "platform/gui/Handler.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <algorithm>

namespace {

// When set, Show shows the preview without exec and passes it to this function instead.
ActiveReport::PreviewDriver& previewDriver()
{
    static ActiveReport::PreviewDriver d;
    return d;
}

// Hands the preview's close requests to the report first.
class CloseFilter : public QObject {
public:
    CloseFilter(QObject* parent, std::function<bool()> allow) : QObject(parent), allow_(std::move(allow)) {}

protected:
    // A close that the report refuses is ignored and consumed, so the dialog stays open.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Close && !allow_()) {
            e->ignore();
            return true;
        }
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<bool()> allow_;
};

}   // namespace

// --- controls ---------------------------------------------------------------------------------

void ReportImage::paint(QPainter& p, const QPointF& origin, double s) const
{
    if (picture.isNull() || width <= 0 || height <= 0)
        return;
    // Positions and sizes are in twips; s converts twips to device pixels, and origin is already
    // converted.
    const QRectF box(origin.x() + left * s, origin.y() + top * s, width * s, height * s);
    switch (sizeMode) {
    case ddSMStretch:
        p.drawImage(box, picture);
        break;
    case ddSMZoom: {
        QSizeF size = QSizeF(picture.size()).scaled(box.size(), Qt::KeepAspectRatio);
        p.drawImage(QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size), picture);
        break;
    }
    // One picture pixel is 1440 / 96 = 15 twips; at 300 dpi that is 15 × 300 / 1440 = 3.125 device
    // pixels.
    default: {   // clipped: the picture at its size at 96 pixels an inch
        p.save();
        p.setClipRect(box);
        const double px = 1440.0 / 96.0 * s;
        p.drawImage(QRectF(box.topLeft(), QSizeF(picture.width() * px, picture.height() * px)), picture);
        p.restore();
        break;
    }
    }
}

void ReportLine::paint(QPainter& p, const QPointF& origin, double s) const
{
    p.drawLine(QPointF(origin.x() + x1 * s, origin.y() + y1 * s), QPointF(origin.x() + x2 * s, origin.y() + y2 * s));
}

// --- page settings ----------------------------------------------------------------------------

namespace {
// Sets one margin of a pair (left and right, or top and bottom) after checking it.
void setMargin(double& margin, double twips, double other, double paper)
{
    // A negative margin is refused, and so is a pair that leaves no paper: paper 12000, other
    // 6000, twips 6000 is refused.
    if (twips < 0 || twips + other >= paper)
        throw VbError::InvalidPropertyValue();
    margin = twips;
}
}   // namespace

void ReportPageSettings::setLeftMargin(double t) { setMargin(left_, t, right_, printer_.paperWidth()); }
void ReportPageSettings::setRightMargin(double t) { setMargin(right_, t, left_, printer_.paperWidth()); }
void ReportPageSettings::setTopMargin(double t) { setMargin(top_, t, bottom_, printer_.paperHeight()); }
void ReportPageSettings::setBottomMargin(double t) { setMargin(bottom_, t, top_, printer_.paperHeight()); }

// --- the report -------------------------------------------------------------------------------

ActiveReport::ActiveReport(const QString& name) : name_(name) {}

// Closes an open preview and pops an hourglass cursor that setMousePointer pushed.
ActiveReport::~ActiveReport()
{
    if (preview_)
        preview_->done(0);
    if (cursorPushed_ && qApp)
        QApplication::restoreOverrideCursor();
}

// Returns the previous driver so the caller can restore it.
ActiveReport::PreviewDriver ActiveReport::SetPreviewDriver(PreviewDriver driver)
{
    PreviewDriver previous = std::move(previewDriver());
    previewDriver() = std::move(driver);
    return previous;
}

bool ActiveReport::fire(const char* procedure, const std::function<void()>& handler)
{
    return RunGuarded(name_, QString::fromLatin1(procedure), handler);
}

void ActiveReport::load()
{
    if (loaded_)
        return;
    // Set before design runs, so accessors called from design or Initialize, which all call load,
    // return at once. The printer is made first because the page settings keep a reference to it.
    loaded_ = true;
    printer_ = std::make_unique<ReportPrinter>();
    page_ = std::make_unique<ReportPageSettings>(*printer_);
    design();
    fire("ActiveReport_Initialize", [this] { ActiveReport_Initialize(); });
}

void ActiveReport::unload()
{
    if (!loaded_)
        return;
    // The window is closed and Terminate fired while the report's state still exists; everything
    // is then reset, and the next accessor loads again.
    closeWindow();
    fire("ActiveReport_Terminate", [this] { ActiveReport_Terminate(); });
    setMousePointer(vbDefault);
    loaded_ = false;
    sections_.clear();
    tools_.clear();
    pages_.clear();
    page_.reset();
    printer_.reset();
    caption_.clear();
    documentName_.clear();
    windowState_ = ddWindowNormal;
    zoom_ = 100;
    dataRows_ = 1;
}

void ActiveReport::setMousePointer(int pointer)
{
    mousePointer_ = pointer;
    if (!qApp)
        return;
    // The override cursor is pushed at most once, and cursorPushed_ makes each restore match one
    // push.
    if (pointer == vbHourglass && !cursorPushed_) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        cursorPushed_ = true;
    } else if (pointer != vbHourglass && cursorPushed_) {
        QApplication::restoreOverrideCursor();
        cursorPushed_ = false;
    }
}

ReportPrinter& ActiveReport::printer()
{
    load();
    return *printer_;
}

ReportPageSettings& ActiveReport::pageSettings()
{
    load();
    return *page_;
}

std::vector<std::unique_ptr<ReportSection>>& ActiveReport::sections()
{
    load();
    return sections_;
}

// Names compare case-insensitively; a missing name throws SubscriptOutOfRange.
ReportSection& ActiveReport::section(const QString& name)
{
    for (auto& s : sections())
        if (s->name().compare(name, Qt::CaseInsensitive) == 0)
            return *s;
    throw VbError::SubscriptOutOfRange();
}

std::vector<ReportTool>& ActiveReport::toolbarTools()
{
    load();
    return tools_;
}

// Does not call load, so it only touches the sections list as it stands.
ReportSection& ActiveReport::addSection(const QString& name, ReportSectionKind kind)
{
    sections_.push_back(std::make_unique<ReportSection>(name, kind));
    return *sections_.back();
}

void ActiveReport::Restart()
{
    pages_.clear();
    cancelled_ = false;
}

void ActiveReport::Cancel() { cancelled_ = true; }

// closingByCode_ is set only while done runs, so a close query raised during it reports
// ddCloseByCode.
void ActiveReport::closeWindow()
{
    if (!preview_)
        return;
    closingByCode_ = true;
    preview_->done(0);
    closingByCode_ = false;
}

// Lays the report out on pages: the page header at the top margin, the detail section once per
// row for as long as it fits above the page footer, the page footer at the bottom margin.
bool ActiveReport::run()
{
    // ReportStart may call Cancel, and then nothing is laid out and ReportEnd is not fired.
    load();
    pages_.clear();
    cancelled_ = false;
    fire("ActiveReport_ReportStart", [this] { ActiveReport_ReportStart(); });
    if (!cancelled_ && dataRows_ <= 0)
        fire("ActiveReport_NoData", [this] { ActiveReport_NoData(); });
    // Only the first section of each kind is used.
    const auto find = [this](ReportSectionKind kind) -> const ReportSection* {
        for (const auto& s : sections_)
            if (s->kind() == kind)
                return s.get();
        return nullptr;
    };
    const ReportSection* header = find(ddPageHeader);
    const ReportSection* detail = find(ddDetail);
    const ReportSection* footer = find(ddPageFooter);
    double y = 0, footerTop = 0;
    int onPage = 0;
    const auto finishPage = [&] {
        if (footer)
            pages_.back().sections.push_back({footer, footerTop});
    };
    const auto newPage = [&] {
        pages_.push_back({});
        fire("ActiveReport_PageStart", [this] { ActiveReport_PageStart(); });
        pages_.back().leftMargin = page_->leftMargin();
        y = page_->topMargin();
        // The footer's top is fixed by the paper and the bottom margin, not by the content: paper
        // 15000, bottom margin 1000, footer 500 gives 13500.
        footerTop = printer_->paperHeight() - page_->bottomMargin() - (footer ? footer->height : 0);
        if (header) {
            pages_.back().sections.push_back({header, y});
            y += header->height;
        }
        onPage = 0;
    };
    if (!cancelled_) {
        newPage();
        // Without a detail section, a single page holds only the header and footer.
        for (int row = 0; detail && row < dataRows_ && !cancelled_; ++row) {
            // Requiring one detail on the page first stops a detail taller than the space from
            // opening new pages forever. With top margin 1000, header 500, detail 1000 and
            // footerTop 13500, rows go at 1500 to 12500, twelve a page.
            if (onPage > 0 && y + detail->height > footerTop) {
                finishPage();
                newPage();
            }
            pages_.back().sections.push_back({detail, y});
            y += detail->height;
            ++onPage;
        }
        finishPage();
    }
    if (!cancelled_)
        fire("ActiveReport_ReportEnd", [this] { ActiveReport_ReportEnd(); });
    // A cancel at any point, including one inside ReportEnd, leaves no pages and returns false.
    if (cancelled_)
        pages_.clear();
    return !cancelled_;
}

void ActiveReport::paintPage(QPainter& p, int page, double dpi) const
{
    // Twips to device pixels at 1440 twips an inch; each placed section's visible controls are
    // drawn at the page's left margin and the section's top.
    const double s = dpi / 1440.0;
    const Page& pg = pages_.at(size_t(page));
    for (const Placed& placed : pg.sections)
        for (const auto& c : placed.section->controls)
            if (c->visible)
                c->paint(p, QPointF(pg.leftMargin * s, placed.top * s), s);
}

void ActiveReport::paintAll(QPrinter* printer) const
{
    QPainter p;
    // A printer that cannot start painting raises error 482.
    if (!p.begin(printer))
        throw VbError(482, QStringLiteral("印刷を開始できません。"));
    for (int i = 0; i < pageCount(); ++i) {
        if (i > 0)
            printer->newPage();
        paintPage(p, i, printer->resolution());
    }
    p.end();
}

QImage ActiveReport::pageImage(int page, double dpi) const
{
    const double s = dpi / 1440.0;
    // The image is at least 1 × 1 pixel and starts white.
    QImage img(qMax(1, int(printer_->paperWidth() * s)), qMax(1, int(printer_->paperHeight() * s)),
               QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    paintPage(p, page, dpi);
    return img;
}

void ActiveReport::raiseError(const std::exception& e)
{
    // Only a RunTimeError carries a number; any other exception reports 0. The Error procedure may
    // set cancelDisplay to suppress the message box.
    const auto* r = dynamic_cast<const RunTimeError*>(&e);
    const int number = r ? r->number() : 0;
    const QString description = DescribeError(e);
    bool cancelDisplay = false;
    fire("ActiveReport_Error", [&] { ActiveReport_Error(number, description, cancelDisplay); });
    if (!cancelDisplay)
        MsgBox(description, vbCritical, caption_);
}

// The printer of a job; a preview without any printer lays its pages out on the paper of a
// PDF printer instead (printing from the preview then writes a file).
std::unique_ptr<QPrinter> ActiveReport::jobPrinter(bool forPreview)
{
    PrintSettings s = printer_->settings();
    s.documentName = documentName_;
    std::unique_ptr<QPrinter> p;
    try {
        p = Printers().makePrinter(s);
    } catch (const VbError&) {
        // The PDF fallback is used only for a preview with no printers installed; otherwise the
        // error goes up.
        if (!forPreview || !Printers().printerNames().isEmpty())
            throw;
        p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        ApplyPrintSettings(*p, s);
    }
    // Full-page mode puts the painter's origin at the paper's edge, so the report's own margins
    // are the only ones applied.
    p->setFullPage(true);
    return p;
}

void ActiveReport::PrintReport(bool)
{
    // A cancelled run prints nothing and raises no error.
    if (!run())
        return;
    try {
        std::unique_ptr<QPrinter> job = jobPrinter(false);
        paintAll(job.get());
    } catch (const std::exception& e) {
        raiseError(e);
    }
}

void ActiveReport::Show(int)
{
    if (!run())
        return;
    try {
        std::unique_ptr<QPrinter> job = jobPrinter(true);
        QPrintPreviewDialog dialog(job.get());
        // preview_ points to this stack dialog only while Show runs, and is reset on both paths so
        // that closeWindow and the destructor never reach a destroyed dialog.
        preview_ = &dialog;
        dialog.setWindowTitle(caption_);
        if (auto* toolbar = dialog.findChild<QToolBar*>()) {
            for (const ReportTool& tool : tools_) {
                QAction* a = toolbar->addAction(tool.caption);
                // Each action captures its own copy of the tool.
                connect(a, &QAction::triggered, &dialog,
                        [this, tool] { fire("ActiveReport_ToolbarClick", [&] { ActiveReport_ToolbarClick(tool); }); });
            }
        }
        if (auto* view = dialog.findChild<QPrintPreviewWidget*>()) {
            view->setZoomMode(QPrintPreviewWidget::CustomZoom);
            view->setZoomFactor(zoom_ / 100.0);
        }
        // Painting errors are reported through raiseError and do not propagate into Qt's signal
        // code.
        connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [this](QPrinter* printer) {
            try {
                paintAll(printer);
            } catch (const std::exception& e) {
                raiseError(e);
            }
        });
        // The filter is owned by the dialog; a nonzero cancel from QueryClose keeps the preview
        // open.
        dialog.installEventFilter(new CloseFilter(&dialog, [this] {
            int cancel = 0;
            const int mode = closingByCode_ ? ddCloseByCode : ddCloseBox;
            fire("ActiveReport_QueryClose", [&] { ActiveReport_QueryClose(cancel, mode); });
            return cancel == 0;
        }));
        if (windowState_ == ddWindowMaximized)
            dialog.setWindowState(Qt::WindowMaximized);
        if (previewDriver()) {
            // A copy is run, so a SetPreviewDriver call inside the driver does not destroy the
            // running function; a dialog still visible afterwards is closed as if by code.
            PreviewDriver driver = previewDriver();
            dialog.show();
            driver(*this, dialog);
            if (dialog.isVisible())
                closeWindow();
        } else {
            dialog.exec();
        }
        preview_ = nullptr;
    } catch (const std::exception& e) {
        preview_ = nullptr;
        raiseError(e);
    }
}
