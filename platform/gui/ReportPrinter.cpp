/*
 * Maps the DMPAPER and DMBIN codes of print settings to Qt page sizes and paper sources, and back
 * again. It supplies the printer system the program reaches through Printers(): Qt's own by
 * default, created the first time it is asked for, and replaceable through SetPrinterSystem.
 * ReportPrinter checks each code it is given and fills its settings from the current system's
 * description of a device. makePrinter then turns those settings into a QPrinter through
 * ApplyPrintSettings. setupDialog sends the user's choice back into the settings through
 * CodeOfPageSize and BinOfPaperSource.
 */
#include "platform/gui/ReportPrinter.h"

#include "platform/gui/Handler.h"

#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <array>
#include <utility>

namespace {

// DMBIN codes and Qt's paper sources, as Qt's Windows printing maps them.
constexpr std::array<std::pair<int, QPrinter::PaperSource>, 13> kBins = {{
    {1, QPrinter::OnlyOne},
    {2, QPrinter::Lower},
    {3, QPrinter::Middle},
    {4, QPrinter::Manual},
    {5, QPrinter::Envelope},
    {6, QPrinter::EnvelopeManual},
    {7, QPrinter::Auto},
    {8, QPrinter::Tractor},
    {9, QPrinter::SmallFormat},
    {10, QPrinter::LargeFormat},
    {11, QPrinter::LargeCapacity},
    {14, QPrinter::Cassette},
    {15, QPrinter::FormSource},
}};

// The default paper size of a device whose Qt default page size has no code, and the size a
// ReportPrinter starts with before any device is set.
constexpr int kDefaultPaper = 9;   // A4, the paper of a machine without printers
// The only bin QtPrinterSystem offers, and what BinOfPaperSource returns for a source that is not
// in kBins; kBins maps it to QPrinter::Auto.
constexpr int kAutoBin = 7;

VbError noPrinter() { return VbError(482, QStringLiteral("使用できるプリンタがありません。")); }

// CUPS printers through QPrinterInfo. CUPS has no printer ports, and Qt does not list a
// printer's input slots outside Windows: every printer offers the automatic bin alone.
class QtPrinterSystem : public PrinterSystem {
public:
    QStringList printerNames() const override { return QPrinterInfo::availablePrinterNames(); }
    QString defaultPrinterName() const override { return QPrinterInfo::defaultPrinterName(); }

    std::optional<PrinterDeviceInfo> device(const QString& name) const override
    {
        const QPrinterInfo qi = QPrinterInfo::printerInfo(name);
        if (qi.isNull())
            return std::nullopt;
        PrinterDeviceInfo d;
        d.name = qi.printerName();
        for (const QPageSize& size : qi.supportedPageSizes()) {
            const int code = size.windowsId();
            // Sizes with a code of 0 or below are skipped, and so is any later size whose code is
            // already listed; when two sizes share code 9, only the first one's name is kept.
            bool known = code <= 0;   // a size without a code cannot be stored
            for (const PaperSizeEntry& e : d.paperSizes)
                known = known || e.code == code;
            if (!known)
                d.paperSizes.push_back({code, size.name()});
        }
        // A default page size without a code falls back to code 9.
        d.defaultPaperSize = qi.defaultPageSize().windowsId() > 0 ? qi.defaultPageSize().windowsId() : kDefaultPaper;
        d.paperBins.push_back({kAutoBin, QStringLiteral("自動")});
        d.defaultPaperBin = kAutoBin;
        return d;
    }

    std::unique_ptr<QPrinter> makePrinter(const PrintSettings& s) override
    {
        // An empty device name means the system default printer. When there is no default printer
        // either, name stays empty and VbError 482 is thrown.
        const QString name = s.deviceName.isEmpty() ? defaultPrinterName() : s.deviceName;
        const QPrinterInfo qi = QPrinterInfo::printerInfo(name);
        if (name.isEmpty() || qi.isNull())
            throw noPrinter();
        // HighResolution makes the QPrinter work at the printer's resolution instead of the
        // screen's.
        auto printer = std::make_unique<QPrinter>(qi, QPrinter::HighResolution);
        ApplyPrintSettings(*printer, s);
        return printer;
    }

    bool setupDialog(QWidget* owner, PrintSettings& s) override
    {
        const QString name = s.deviceName.isEmpty() ? defaultPrinterName() : s.deviceName;
        // Unlike makePrinter, this does not refuse a printer name that is missing or empty; the
        // dialog opens over whatever printerInfo returns for it.
        QPrinter printer(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
        ApplyPrintSettings(printer, s);
        QPrintDialog dialog(&printer, owner);
        // Without the print-to-file option, the user can only accept a real printer, so its name
        // can be stored as the device.
        dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // The dialog has no port choice, so the port is cleared only when the user picked another
        // device. It is left empty and not taken from the device's port list.
        if (printer.printerName() != s.deviceName) {
            s.deviceName = printer.printerName();
            s.port.clear();
        }
        // A size the dialog returns without a code is stored as 256, and a source without a code
        // as bin 7.
        s.paperSize = CodeOfPageSize(printer.pageLayout().pageSize());
        s.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
        s.paperBin = BinOfPaperSource(printer.paperSource());
        return true;
    }
};

// Empty until the first call to Printers() or SetPrinterSystem; it holds the system for the whole
// process.
std::unique_ptr<PrinterSystem>& current()
{
    static std::unique_ptr<PrinterSystem> system;
    return system;
}

}   // namespace

std::unique_ptr<PrinterSystem> MakeQtPrinterSystem() { return std::make_unique<QtPrinterSystem>(); }

PrinterSystem& Printers()
{
    // An empty slot, whether never filled or emptied by SetPrinterSystem(nullptr), gets a fresh Qt
    // system here. This is how passing nullptr restores Qt's system.
    if (!current())
        current() = MakeQtPrinterSystem();
    return *current();
}

std::unique_ptr<PrinterSystem> SetPrinterSystem(std::unique_ptr<PrinterSystem> system)
{
    // The previous system may be null when Printers() was never called.
    std::unique_ptr<PrinterSystem> previous = std::move(current());
    current() = std::move(system);
    return previous;
}

std::optional<QPageSize> PageSizeOfCode(int code)
{
    // 256, the user-defined size, has no fixed dimensions, so it maps to no page size, just like 0
    // or a negative code.
    if (code <= 0 || code == 256)
        return std::nullopt;
    // QPageSize::id(int) looks the code up among Qt's Windows ids; an unknown code comes back as
    // Custom.
    const QPageSize::PageSizeId id = QPageSize::id(code);
    if (id == QPageSize::Custom)
        return std::nullopt;
    return QPageSize(id);
}

int CodeOfPageSize(const QPageSize& size)
{
    const int code = size.windowsId();
    return code > 0 ? code : 256;
}

int PaperSourceOfBin(int bin)
{
    // Linear search of the table; a code that is not listed, such as 12, gives -1.
    for (const auto& [code, source] : kBins)
        if (code == bin)
            return int(source);
    return -1;
}

void ApplyPrintSettings(QPrinter& printer, const PrintSettings& s)
{
    printer.setDocName(s.documentName);
    // A code without a page size, such as 256, leaves the printer's current page size as it is.
    if (const auto size = PageSizeOfCode(s.paperSize))
        printer.setPageSize(*size);
    // Any orientation other than 2 is applied as portrait.
    printer.setPageOrientation(s.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    // A bin without a paper source leaves the printer's paper source unchanged.
    if (const int source = PaperSourceOfBin(s.paperBin); source >= 0)
        printer.setPaperSource(QPrinter::PaperSource(source));
}

int BinOfPaperSource(int source)
{
    for (const auto& [code, s] : kBins)
        if (int(s) == source)
            return code;
    return kAutoBin;
}

// --- ReportPrinter ----------------------------------------------------------------------------

ReportPrinter::ReportPrinter()
{
    // These are set before the device, so a machine without printers still has A4 and the
    // automatic bin. setDeviceName replaces them with the device's defaults.
    s_.paperSize = kDefaultPaper;
    s_.paperBin = kAutoBin;
    const QString name = Printers().defaultPrinterName();
    // With no default printer, deviceName stays empty and info() gives nothing: no ports, no sizes
    // and no bins.
    if (!name.isEmpty())
        setDeviceName(name);
}

std::optional<PrinterDeviceInfo> ReportPrinter::info() const
{
    if (s_.deviceName.isEmpty())
        return std::nullopt;
    return Printers().device(s_.deviceName);
}

void ReportPrinter::setDeviceName(const QString& name)
{
    // The name must be known both to device() and to printerNames(). The settings are assigned
    // only after this check, so a refused name changes nothing.
    const std::optional<PrinterDeviceInfo> d = Printers().device(name);
    if (!d || !Printers().printerNames().contains(name))
        throw VbError(482, QStringLiteral("プリンタ \"") + name + QStringLiteral("\" が見つかりません。"));
    s_.deviceName = name;
    // The first port the device lists, or none; QtPrinterSystem lists no ports, so with it the
    // port is always empty.
    s_.port = d->ports.isEmpty() ? QString() : d->ports.front();
    // Switching devices replaces any paper size and bin chosen earlier with the new device's
    // defaults; orientation and document name are kept.
    s_.paperSize = d->defaultPaperSize;
    s_.paperBin = d->defaultPaperBin;
}

int ReportPrinter::deviceCount() const { return int(Printers().printerNames().size()); }

QString ReportPrinter::deviceNameAt(int index) const
{
    // The list is read again on each call, so an index is checked against the printers installed
    // at that moment.
    const QStringList names = Printers().printerNames();
    if (index < 0 || index >= names.size())
        throw VbError::SubscriptOutOfRange();
    return names.at(index);
}

int ReportPrinter::portCount() const
{
    const auto d = info();
    return d ? int(d->ports.size()) : 0;
}

QString ReportPrinter::portName(int index) const
{
    const auto d = info();
    if (!d || index < 0 || index >= d->ports.size())
        throw VbError::SubscriptOutOfRange();
    return d->ports.at(index);
}

void ReportPrinter::setPaperSize(int code)
{
    // 256 is accepted even though it has no page size; any other code must map to a Qt page size.
    // Neither is checked against the device's paperSizes list.
    if (code != 256 && !PageSizeOfCode(code))
        throw VbError::InvalidPropertyValue();
    s_.paperSize = code;
}

void ReportPrinter::setPaperBin(int code)
{
    // Only the lower bound is checked. A bin that is missing from kBins, such as 12, is stored,
    // but ApplyPrintSettings then leaves the paper source untouched.
    if (code < 1)
        throw VbError::InvalidPropertyValue();
    s_.paperBin = code;
}

void ReportPrinter::setOrientation(int orientation)
{
    if (orientation != 1 && orientation != 2)
        throw VbError::InvalidPropertyValue();
    s_.orientation = orientation;
}

std::vector<PaperSizeEntry> ReportPrinter::paperSizes() const
{
    const auto d = info();
    return d ? d->paperSizes : std::vector<PaperSizeEntry>{};
}

std::vector<PaperBinEntry> ReportPrinter::paperBins() const
{
    const auto d = info();
    return d ? d->paperBins : std::vector<PaperBinEntry>{};
}

bool ReportPrinter::setup(QWidget* owner)
{
    // The dialog works on a copy, so cancelling leaves the settings unchanged; the document name
    // passes through the copy unchanged.
    PrintSettings s = s_;
    if (!Printers().setupDialog(owner, s))
        return false;
    s_ = s;
    return true;
}

namespace {
// The paper of a code in points; A4 for a code without a page size.
QSizeF paperPoints(int code) { return PageSizeOfCode(code).value_or(QPageSize(QPageSize::A4)).size(QPageSize::Point); }
}   // namespace

double ReportPrinter::paperWidth() const
{
    const QSizeF pt = paperPoints(s_.paperSize);
    // Points times 20 gives twips. A4 is about 595 × 842 pt, so portrait width is about 11900
    // twips; with orientation 2 the height, about 16840, is returned instead.
    return (s_.orientation == 2 ? pt.height() : pt.width()) * 20.0;
}

double ReportPrinter::paperHeight() const
{
    const QSizeF pt = paperPoints(s_.paperSize);
    return (s_.orientation == 2 ? pt.width() : pt.height()) * 20.0;
}
