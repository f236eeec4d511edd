/*
 * Report lays out a page whose detail section holds a single image, with empty header and footer,
 * and adds a close tool to the toolbar. base_ is created in Initialize and released in Terminate,
 * and the error handler uses it in between. Error and no-data events show a message, cancel the
 * report and close a maximized window. CenterReport runs at report start and at each page start to
 * move the page onto the middle of the paper.
 */
#include "results/Report.h"

#include "platform/core/MsgBox.h"
#include "platform/gui/Handler.h"

#include <cmath>

namespace {
const QString kClose = QStringLiteral("閉じる");
}

Report::Report() : ActiveReport(QStringLiteral("Report")) {}

Report& gReport()
{
    static Report* report = new Report;   // lives as long as the program
    return *report;
}

// This is valid only after design() has run: Image1 is the first control of the Detail section.
ReportImage& Report::Image1() { return static_cast<ReportImage&>(*section(QStringLiteral("Detail")).controls.at(0)); }

void Report::design()
{
    // The header and footer take no height, so the detail section fills the page.
    addSection(QStringLiteral("PageHeader"), ddPageHeader).height = 0;
    ReportSection& detail = addSection(QStringLiteral("Detail"), ddDetail);
    detail.height = 10000;
    ReportImage& image = detail.add<ReportImage>(QStringLiteral("Image1"));
    // 13333 by 10000 twips gives the image a 4:3 shape.
    image.width = 13333;
    image.height = 10000;
    addSection(QStringLiteral("PageFooter"), ddPageFooter).height = 0;
    // Half-inch top and bottom margins: the 10000-twip detail fits a landscape A4 or letter page.
    pageSettings().setTopMargin(720);
    pageSettings().setBottomMargin(720);
}

void Report::ActiveReport_Initialize()
{
    base_ = std::make_unique<cBase>();
    setWindowState(ddWindowMaximized);
    setZoom(100);
    // ToolbarClick finds this tool by comparing its caption with kClose.
    toolbarTools().push_back({kClose, 0});
}

void Report::ActiveReport_Terminate() { base_.reset(); }

void Report::ActiveReport_ToolbarClick(const ReportTool& tool)
{
    if (tool.caption == kClose)
        closeWindow();
}

void Report::ActiveReport_Error(int number, const QString& description, bool& cancelDisplay)
{
    setMousePointer(vbDefault);
    // This dereferences base_, so it needs Initialize to have run and Terminate not yet.
    MsgBox(QStringLiteral("[Error:") + base_->CvtStr(Variant(int32_t(number))) + QStringLiteral("]  ") +
               base_->CvtStr(Variant(description)),
           vbCritical, caption());
    cancelDisplay = true;
    Cancel();
    // Initialize maximizes the window, so only a report still shown that way is closed here.
    if (windowState() == ddWindowMaximized)
        closeWindow();
}

void Report::ActiveReport_NoData()
{
    setMousePointer(vbDefault);
    MsgBox(QStringLiteral("印刷データがありません。"), vbInformation, caption());
    Cancel();
    if (windowState() == ddWindowMaximized)
        closeWindow();
}

void Report::ActiveReport_QueryClose(int& cancel, int closeMode)
{
    // Only the close box is handled: the window is closed here, and cancel = 1 stops the default
    // close.
    if (closeMode != ddCloseBox)
        return;
    closeWindow();
    cancel = 1;
}

void Report::ActiveReport_PageStart() { CenterReport(); }

void Report::ActiveReport_ReportStart()
{
    setMousePointer(vbHourglass);
    CenterReport();
}

void Report::ActiveReport_ReportEnd() { setMousePointer(vbDefault); }

// Centres the page across the paper: the free width right of the rightmost control is split
// into the left margin, the right margin becomes 0.
void Report::CenterReport()
{
    double rightmost = 0;
    for (const auto& s : sections())
        for (const auto& c : s->controls) {
            try {
                double right = 0;
                if (c->typeName() == QLatin1String("Line")) {
                    const auto& line = static_cast<const ReportLine&>(*c);
                    // For a line, the right edge is the larger of x1 and x2, whichever end it is
                    // drawn from.
                    right = line.x1 < line.x2 ? line.x2 : line.x1;
                } else {
                    right = c->left + c->width;
                }
                if (right > rightmost)
                    rightmost = right;
            } catch (const std::exception&) {}
        }
    // For example, a paper width of 16838 twips and a rightmost edge of 13333 leave 3505 free,
    // giving a left margin of 1752.5. When nothing is free, both margins stay as they are.
    const int32_t free = int32_t(std::nearbyint(printer().paperWidth() - rightmost));
    if (free <= 0)
        return;
    // Both margins are tried even when the first setter throws, so at most one message is shown.
    bool refused = false;
    try {
        pageSettings().setLeftMargin(free / 2.0);
    } catch (const std::exception&) {
        refused = true;
    }
    try {
        pageSettings().setRightMargin(0);
    } catch (const std::exception&) {
        refused = true;
    }
    if (refused)
        MsgBox(QStringLiteral("帳票ﾚｲｱｳﾄが小さいためﾏｰｼﾞﾝを設定できません。") + QStringLiteral("\r\n") +
                   QStringLiteral("既定のﾏｰｼﾞﾝに設定します。"),
               vbOKOnly);
}
