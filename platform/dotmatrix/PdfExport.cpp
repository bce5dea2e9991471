/*
 * Writes a job as a PDF by drawing each page with the same PageRenderer the preview uses, at 300
 * device units per inch. Each PDF page takes the sheet size of its own page, so a page with an
 * item below the form comes out longer.
 */
#include "platform/dotmatrix/PdfExport.h"

#include "platform/Exception.h"
#include "platform/dotmatrix/PageRenderer.h"

#include <QFile>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace vx::dotmatrix {

namespace {

// Passed to the renderer as its units per inch, so 1/300 inch is the drawing step.
constexpr int kPdfResolution = 300;

QPageSize pageSizeOf(const QSizeF& inches) {
    // ExactMatch keeps the sheet's own size instead of letting it snap to a nearby standard size.
    return QPageSize(inches, QPageSize::Inch, QString(), QPageSize::ExactMatch);
}

}  // namespace

void writePdf(const PageModel& job, QIODevice& device) {
    // Fonts need the GUI half of Qt, even when nothing is shown.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw Exception(QStringLiteral("O PDF da impressão precisa de uma aplicação Qt com interface gráfica (QGuiApplication)."));
    const PageRenderer renderer(job.setup);
    QPdfWriter writer(&device);
    writer.setResolution(kPdfResolution);
    writer.setTitle(job.title);
    writer.setCreator(QStringLiteral("Vorex"));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // The first page is opened by painter.begin, so its size must be set before that call.
    writer.setPageSize(pageSizeOf(renderer.sheetInches(job.pages.front())));
    QPainter painter;
    if (!painter.begin(&writer)) throw Exception(QStringLiteral("Não foi possível gerar o PDF da impressão."));
    for (std::size_t i = 0; i < job.pages.size(); ++i) {
        // A later page's size is set before newPage, so that the new page is created at that size.
        if (i > 0) {
            writer.setPageSize(pageSizeOf(renderer.sheetInches(job.pages[i])));
            writer.newPage();
        }
        renderer.render(painter, job.pages[i], writer.resolution());
    }
    painter.end();
}

void writePdf(const PageModel& job, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("Não foi possível gravar \"%1\": %2").arg(path, file.errorString()));
    writePdf(job, file);
    // The flush is checked after writing, so a failed write throws an Exception that names the
    // path.
    if (!file.flush() || file.error() != QFileDevice::NoError)
        throw Exception(QStringLiteral("Não foi possível gravar \"%1\": %2").arg(path, file.errorString()));
}

}  // namespace vx::dotmatrix
