/*
 * Paints a finished Layout on a device. PageRenderer draws one page's bands and elements in design
 * pixels, and paintAll scales a painter from design pixels to the device's resolution, starts a
 * new device page before every page after the first, and ends the painter before throwing on
 * failure. writePdf and printLayout both paint through paintAll. exportPdf, printReport and
 * printToDefaultPrinter lay out the whole report first; previewReport lays out only the first page
 * and passes the engine to the preview. Failures are thrown as Exception.
 */
#include "platform/report/Output.h"

#include "platform/Exception.h"
#include "platform/report/PreviewDialog.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QtTranslations.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace vx::report {

namespace {

// Always A4, whatever paperPx says. Margins are zero because placed rectangles are measured from
// the sheet's corner and already include the report's margins.
QPageLayout pageLayoutOf(const Layout& layout) {
    return QPageLayout(QPageSize(QPageSize::A4),
                       layout.orientation == Orientation::Portrait ? QPageLayout::Portrait : QPageLayout::Landscape,
                       QMarginsF(0, 0, 0, 0));
}

// The cast yields null both with no application and with a plain QCoreApplication.
void requireGui() {
    // Fonts need the GUI half of Qt, even when nothing is shown.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw Exception(QStringLiteral("O relatório precisa de uma aplicação Qt com interface gráfica."));
}

// Paints every page on a device whose painter origin is the sheet's corner.
template <typename Device, typename NewPage>
void paintAll(const Layout& layout, Device& device, NewPage newPage, const QString& failure) {
    QPainter painter;
    if (!painter.begin(&device)) throw Exception(failure);
    // Maps design pixels to device pixels: a PDF at 300 dpi gets a scale of 300 / kDpi.
    const double scale = device.resolution() / kDpi;
    PageRenderer renderer;
    for (int i = 0; i < layout.pageCount(); ++i) {
        // The painter is ended before throwing, so the device is not left painting.
        if (i > 0 && !newPage()) {
            painter.end();
            throw Exception(failure);
        }
        // save/restore gives each page an unscaled painter to scale again.
        painter.save();
        painter.scale(scale, scale);
        renderer.paint(painter, layout, i);
        painter.restore();
    }
    painter.end();
}

}  // namespace

QString emptyReportMessage() { return QStringLiteral("Não há dados para imprimir."); }

// Plain antialiasing is off so lines and fills stay crisp, while text stays smoothed.
void PageRenderer::paint(QPainter& painter, const Layout& layout, int pageIndex) {
    const Page& page = layout.pages.at(static_cast<std::size_t>(pageIndex));
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QPen line(Qt::black, 1);
    for (const PlacedBand& b : page.bands) {
        // A white or invalid band colour means no fill.
        if (b.color.isValid() && b.color != Qt::white) painter.fillRect(b.rect, b.color);
        if (b.frameTop) {
            painter.setPen(line);
            painter.drawLine(QLineF(b.rect.topLeft(), b.rect.topRight()));
        }
        for (const PlacedElement& e : b.elements) {
            // An element's background is filled only when it is not transparent.
            if (!e.transparent && e.background.isValid()) painter.fillRect(e.rect, e.background);
            switch (e.kind) {
            // A line is drawn level through the vertical centre of its box, whatever its height.
            case ElementKind::Line: {
                painter.setPen(line);
                const double y = e.rect.center().y();
                painter.drawLine(QLineF(e.rect.left(), y, e.rect.right(), y));
                break;
            }
            case ElementKind::Image:
                if (!e.image.isNull()) painter.drawImage(e.rect, e.image);
                break;
            // Every other kind is text: memos wrap from the top of their box, all others stay on
            // one line centred vertically.
            default: {
                if (e.text.isEmpty()) break;
                painter.setFont(fonts_.font(e.font));
                painter.setPen(e.font.color);
                int flags = static_cast<int>(e.alignment);
                if (e.kind == ElementKind::Memo) flags |= Qt::TextWordWrap;
                else flags |= Qt::AlignVCenter | Qt::TextSingleLine;
                if (e.kind == ElementKind::Memo) flags |= Qt::AlignTop;
                painter.drawText(e.rect, flags, e.text);
                break;
            }
            }
        }
    }
}

// The file is opened first, so a bad path fails before anything is painted.
void writePdf(const Layout& layout, const QString& path) {
    requireGui();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(path, file.errorString()));
    {
        // The inner scope destroys the writer, which uses the file as its device, before the file
        // is flushed and checked.
        QPdfWriter writer(&file);
        writer.setResolution(300);
        writer.setTitle(layout.title);
        writer.setCreator(QStringLiteral("Vorex"));
        writer.setPageLayout(pageLayoutOf(layout));
        paintAll(layout, writer, [&] { return writer.newPage(); },
                 QStringLiteral("Não foi possível gerar o PDF do relatório."));
    }
    // Errors during painting or writing surface here as the file's error string.
    if (!file.flush() || file.error() != QFileDevice::NoError)
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(path, file.errorString()));
}

void exportPdf(Report& report, const QString& path) { writePdf(layoutReport(report), path); }

void printLayout(const Layout& layout, QPrinter& printer) {
    requireGui();
    // A layout with no pages, as a suppressed report has, prints nothing and raises no error.
    if (layout.pageCount() == 0) return;
    // Full page puts the painter's origin at the paper's corner, where the layout measures from.
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(layout));
    // A document name set by the caller is kept.
    if (printer.docName().isEmpty()) printer.setDocName(layout.title);
    paintAll(layout, printer, [&] { return printer.newPage(); },
             QStringLiteral("Não foi possível imprimir o relatório na impressora \"%1\".").arg(printer.printerName()));
}

void printReport(Report& report, QPrinter& printer) { printLayout(layoutReport(report), printer); }

// The PDF name is the title, or the report's name when the title is empty, with characters that
// file names may not hold replaced by '_'. "Vendas 1/2" becomes "Vendas 1_2.pdf", and an empty
// name becomes "relatorio.pdf".
PrintDestination printToDefaultPrinter(Report& report) {
    requireGui();
    // Machines without a printer (batch runs, demos) can send reports to PDF files.
    const QString pdfFolder = QString::fromLocal8Bit(qgetenv("VOREX_REPORT_PDF_DIR"));
    if (!pdfFolder.isEmpty()) {
        QString name = report.title.isEmpty() ? report.name : report.title;
        name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
        const QString path = QDir(pdfFolder).absoluteFilePath((name.isEmpty() ? QStringLiteral("relatorio") : name) +
                                                              QStringLiteral(".pdf"));
        exportPdf(report, path);
        return {PrintDestination::Kind::File, path};
    }
    // Checked before any layout work, so a machine without a printer fails at once.
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        throw Exception(QStringLiteral("Nenhuma impressora está instalada. Instale uma impressora para imprimir o relatório."));
    QPrinter printer(info, QPrinter::HighResolution);
    printReport(report, printer);
    return {PrintDestination::Kind::Printer, info.printerName()};
}

QString printedMessage(const PrintDestination& destination) {
    return destination.kind == PrintDestination::Kind::Printer
               ? QStringLiteral("Relatório enviado para a impressora \"%1\".").arg(destination.name)
               : QStringLiteral("Relatório gravado no arquivo %1").arg(destination.name);
}

// The report's orientation is set before the dialog opens, and the translations are installed
// before the dialog is built.
bool printWithDialog(const Layout& layout, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(pageLayoutOf(layout));
    vx::ui::installQtTranslations();  // the dialog's texts in the session's language
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    if (dialog.exec() != QDialog::Accepted) return false;
    printLayout(layout, printer);
    return true;
}

// Only the first page is laid out here; the dialog takes over the engine and lays out the rest
// while it is open.
void previewReport(Report& report, QWidget* parent, vx::ui::Dialogs& dialogs) {
    requireGui();
    auto engine = std::make_unique<LayoutEngine>(report);
    // The first page decides: an empty report that prints nothing shows a message.
    engine->layoutNextPage();
    // A suppressed report has no pages, so either test shows the message instead of a preview.
    if (engine->layout().suppressed || engine->layout().pageCount() == 0) {
        dialogs.messageBox(vx::ui::MessageKind::Information, vx::ui::Buttons::Ok, emptyReportMessage());
        return;
    }
    PreviewDialog dialog(std::move(engine), parent);
    dialog.exec();
}

}  // namespace vx::report
