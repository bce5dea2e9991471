// The report engine over 10,000 rows: layout plus PDF, against QPdfWriter
// painting the same texts at the same places in a bare loop. Also how long
// the preview's first page takes, against the whole layout.
#include "bench/RatioReporter.h"
#include "platform/report/Fonts.h"
#include "platform/report/Layout.h"
#include "platform/report/Output.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using namespace vx::report;

namespace {

constexpr int kRows = 10000;
constexpr int kColumns = 6;
// These names serve both as the model's header labels and as the detail elements' field names, so
// they must match each other.
const char* const kFields[kColumns] = {"CODIGO_EMPRESA", "DATA", "CHAVE", "ESPECIE", "DOCUMENTO", "DESCRICAO"};
// Left edges and widths in report units. Each column ends 6 to 8 units before the next one starts;
// the last ends at 380 + 330 = 710.
constexpr double kLeft[kColumns] = {0, 56, 126, 186, 282, 380};
constexpr double kWidth[kColumns] = {48, 64, 52, 90, 90, 330};

// The data is deterministic. Row 30, for example, gives 1, "03/02/2026", 100030, "NF Saída",
// "1-000030".
std::unique_ptr<QStandardItemModel> rows() {
    auto m = std::make_unique<QStandardItemModel>(kRows, kColumns);
    QStringList headers;
    for (const char* f : kFields) headers << QLatin1String(f);
    m->setHorizontalHeaderLabels(headers);
    for (int r = 0; r < kRows; ++r) {
        m->setItem(r, 0, new QStandardItem(QString::number(1 + r % 3)));
        m->setItem(r, 1, new QStandardItem(QStringLiteral("%1/02/2026").arg(1 + r % 28, 2, 10, QLatin1Char('0'))));
        m->setItem(r, 2, new QStandardItem(QString::number(100000 + r)));
        m->setItem(r, 3, new QStandardItem(r % 2 ? QStringLiteral("CTRC") : QStringLiteral("NF Saída")));
        m->setItem(r, 4, new QStandardItem(QStringLiteral("1-%1").arg(r, 6, 10, QLatin1Char('0'))));
        m->setItem(r, 5, new QStandardItem(QStringLiteral("Conta contábil não informada para o documento %1").arg(r)));
    }
    return m;
}

FontSpec arial8() {
    FontSpec f;
    f.family = QStringLiteral("Arial");
    return f;
}

// A listing: title, column headings, one line per row, page number at the foot.
void design(Report& r, const QAbstractItemModel& model) {
    r.title = QStringLiteral("Relação");
    // A fixed print time, so every run prints the same text.
    r.printDateTime = QDateTime(QDate(2026, 3, 9), QTime(10, 0));
    // Only the model's address is passed, so the model must outlive the report.
    r.setModel(&model);
    Band& header = r.addBand(BandKind::PageHeader, QStringLiteral("Header"), 40);
    Element& title = header.add(ElementKind::Label, QStringLiteral("Title"), {0, 4, 300, 20});
    title.caption = r.title;
    title.autoSize = false;
    Band& columns = r.addBand(BandKind::ColumnHeader, QStringLiteral("Columns"), 18);
    Band& detail = r.addBand(BandKind::Detail, QStringLiteral("Detail"), 17);
    for (int c = 0; c < kColumns; ++c) {
        Element& h = columns.add(ElementKind::Label, QStringLiteral("H%1").arg(c), {kLeft[c], 2, kWidth[c], 14});
        h.caption = QLatin1String(kFields[c]);
        h.autoSize = false;
        h.font = arial8();
        Element& t = detail.add(ElementKind::DBText, QStringLiteral("T%1").arg(c), {kLeft[c], 1, kWidth[c], 14});
        t.fieldName = QLatin1String(kFields[c]);
        t.autoSize = false;
        t.font = arial8();
    }
    Band& footer = r.addBand(BandKind::PageFooter, QStringLiteral("Footer"), 30);
    Element& page = footer.add(ElementKind::SysData, QStringLiteral("Page"), {600, 8, 100, 14});
    page.sysData = SysDataKind::PageNumberOfTotal;
    page.autoSize = false;
    page.font = arial8();
}

// Writes the PDF to a temporary file and reads it back. Unlike bareLoop, which writes into a
// memory buffer, this side's timing includes that file I/O.
QByteArray ours(const QAbstractItemModel& model) {
    Report r;
    design(r, model);
    const Layout l = layoutReport(r);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.pdf"));
    writePdf(l, path);
    // Declared after dir, so the file is closed before the directory is removed.
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The same texts at the same places, straight onto QPdfWriter.
QByteArray bareLoop(const QAbstractItemModel& model) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QPdfWriter writer(&out);
    writer.setResolution(300);
    // Zero margins on the writer: the report's own margins are added by hand to every position
    // below.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    // A default Report, used only for its page geometry, so both sides use the same paper and
    // margins.
    Report geometry;  // the page's size and margins only
    const QSizeF paper = geometry.page.paperPx();
    const QMarginsF m = geometry.page.marginsPx();
    // Rows per page: the usable height minus the header, column-header and footer bands, divided
    // by the detail height and truncated. A usable height of 1000, for example, gives (1000 - 88)
    // / 17 = 53.
    const int perPage = static_cast<int>((paper.height() - m.top() - m.bottom() - 40 - 18 - 30) / 17);
    // Ceiling division. At 53 rows per page, 10,000 rows take 189 pages, the last with 36 rows.
    const int pages = (kRows + perPage - 1) / perPage;
    const QFont font = reportFont(arial8());
    QPainter p(&writer);
    // Converts report units to the writer's 300 dpi device units.
    const double scale = writer.resolution() / kDpi;
    int row = 0;
    for (int page = 1; page <= pages; ++page) {
        // QPdfWriter already has a first page, so a new page is needed only from the second page
        // on.
        if (page > 1) writer.newPage();
        // save and restore around each page keep the scale from piling up page after page.
        p.save();
        p.scale(scale, scale);
        p.setFont(font);
        double y = m.top();
        p.drawText(QRectF(m.left(), y + 4, 300, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Relação"));
        y += 40;
        for (int c = 0; c < kColumns; ++c)
            p.drawText(QRectF(m.left() + kLeft[c], y + 2, kWidth[c], 14), Qt::AlignLeft | Qt::AlignVCenter,
                       QLatin1String(kFields[c]));
        y += 18;
        // row carries over from page to page, and stops the last page at kRows.
        for (int i = 0; i < perPage && row < kRows; ++i, ++row) {
            for (int c = 0; c < kColumns; ++c)
                p.drawText(QRectF(m.left() + kLeft[c], y + 1, kWidth[c], 14), Qt::AlignLeft | Qt::AlignVCenter,
                           model.data(model.index(row, c)).toString());
            y += 17;
        }
        // The footer band's top, bottom margin minus its 30-unit height, plus the element's offset
        // of 8 from design.
        p.drawText(QRectF(m.left() + 600, paper.height() - m.bottom() - 30 + 8, 100, 14),
                   Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Página %1 de %2").arg(page).arg(pages));
        p.restore();
    }
    // Ending the painter finishes the PDF into the buffer before its bytes are returned.
    p.end();
    return out.data();
}

// Set in main before the benchmarks run, and reset there while the QApplication still exists.
std::unique_ptr<QStandardItemModel> model;

void BM_Report_LayoutAndPdf(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ours(*model).size());
}

void BM_BareLoop_QPdfWriter(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(bareLoop(*model).size());
}

void BM_Report_LayoutOnly(benchmark::State& state) {
    for (auto _ : state) {
        Report r;
        design(r, *model);
        benchmark::DoNotOptimize(layoutReport(r).pageCount());
    }
}

// What the preview waits for before it shows page 1.
void BM_Report_FirstPageOnly(benchmark::State& state) {
    for (auto _ : state) {
        Report r;
        design(r, *model);
        // Lays out the first page only. layout() then holds just the pages produced so far.
        LayoutEngine engine(r);
        engine.layoutNextPage();
        benchmark::DoNotOptimize(engine.layout().pageCount());
    }
}

BENCHMARK(BM_Report_LayoutAndPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLoop_QPdfWriter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Report_LayoutOnly)->Unit(benchmark::kMillisecond);
// Timed in microseconds because a single page takes far less than the full layout.
BENCHMARK(BM_Report_FirstPageOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Without a display the offscreen platform is used; a platform that is already set is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    model = rows();
    // Runs each side once before timing and prints the two PDF sizes, which shows that both
    // produce output of comparable size.
    std::printf("report: %d rows, %lld bytes of PDF (bare loop %lld)\n", kRows,
                static_cast<long long>(ours(*model).size()), static_cast<long long>(bareLoop(*model).size()));
    vx::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("report_layout_pdf", "BM_Report_LayoutAndPdf", "BM_BareLoop_QPdfWriter");
    reporter.printRatio("report_first_page_vs_layout", "BM_Report_FirstPageOnly", "BM_Report_LayoutOnly");
    model.reset();
    benchmark::Shutdown();
    return 0;
}
