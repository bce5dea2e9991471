/*
 * Lays out a listing's grid columns on a report, writes the listed rows as a semicolon-separated
 * CSV file, and previews the report with a CSV button added beside the PDF one. placeListingColumn
 * grows the header and detail bands one column at a time and may turn the page to landscape, which
 * is why it calls widenLines and shifts the footer. writeListingCsv reads back the placed columns
 * by their left edges, and previewListing runs it from its button on the same report object.
 */
#include "framework/ListingPreview.h"

#include "data/ModuleApplication.h"
#include "platform/Exception.h"
#include "platform/report/Output.h"
#include "platform/report/PreviewDialog.h"

#include <QBoxLayout>
#include <QFile>
#include <QPushButton>

#include <algorithm>

namespace vx::framework {

using vx::report::ElementKind;

namespace {
// The distance, in pixels, that the four footer texts move right when placeListingColumn turns the
// page to landscape.
constexpr double kLandscapeShift = 328;

// The box layout, among `root` and the layouts inside it, that holds `w`.
QBoxLayout* layoutHolding(QLayout* root, QWidget* w) {
    // The search is depth-first. A widget item's layout() is null, so that branch returns null
    // here and the loop goes on to the next item.
    if (!root) return nullptr;
    if (auto* box = qobject_cast<QBoxLayout*>(root); box && box->indexOf(w) >= 0) return box;
    for (int i = 0; i < root->count(); ++i)
        if (QBoxLayout* found = layoutHolding(root->itemAt(i)->layout(), w)) return found;
    return nullptr;
}

// Sets every line element in every band to the printable width, so that after the turn its lines
// span the landscape page.
void widenLines(vx::report::Report& report) {
    const double width = report.page.printableWidthPx();
    for (const auto& band : report.bands())
        for (const auto& e : band->elements())
            if (e->kind == ElementKind::Line) e->geometry.setWidth(width);
}
}  // namespace

bool placeListingColumn(vx::report::Report& report, vx::report::Band& header, vx::report::Band& detail,
                        const MovingFooter& footer, const QString& title, const QString& fieldName, int width,
                        Qt::Alignment titleAlignment, Qt::Alignment valueAlignment) {
    // Each heading whose right edge passes `left` moves it 10 pixels past that edge. Example:
    // headings ending at 120 and then 250 give 130 and then 260. With no headings, `left` stays 1.
    double left = 1;
    for (const auto& e : header.elements())
        if (left < e->geometry.left() + e->geometry.width()) left = e->geometry.left() + e->geometry.width() + 10;
    // The names are numbered from the detail band's element count, so an empty detail band gets
    // QRLabelColuna1 and QRDBTextColuna1.
    const int n = static_cast<int>(detail.elements().size()) + 1;
    const QString labelName = QStringLiteral("QRLabelColuna%1").arg(n);
    const QString textName = QStringLiteral("QRDBTextColuna%1").arg(n);
    vx::report::Element& label = header.add(ElementKind::Label, labelName, {left, 2, double(width), 14});
    label.autoSize = false;
    label.caption = title;
    label.font.bold = true;
    label.transparent = true;
    label.alignment = titleAlignment;
    vx::report::Element& text = detail.add(ElementKind::DBText, textName, {left, 0, double(width), 14});
    text.autoSize = false;
    text.fieldName = fieldName;
    text.alignment = valueAlignment;
    const double right = left + width;
    // The page turns only once. A later column on a landscape page skips this block and is tested
    // by the width check below.
    if (right > report.page.printableWidthPx() && report.page.orientation == vx::report::Orientation::Portrait) {
        report.page.orientation = vx::report::Orientation::Landscape;
        widenLines(report);
        for (vx::report::Element* e : {footer.label5, footer.sysData1, footer.label6, footer.sysData2})
            e->geometry.translate(kLandscapeShift, 0);
    }
    // If the column is still too wide after the turn, both new elements are removed by name, and
    // the page stays landscape.
    if (right > report.page.printableWidthPx()) {
        header.remove(labelName);
        detail.remove(textName);
        return false;
    }
    return true;
}

void writeListingCsv(const vx::report::Report& report, const QString& path) {
    const vx::report::Band* header = nullptr;
    const vx::report::Band* detail = nullptr;
    for (const auto& b : report.bands()) {
        // Only the first column-header band and the first detail band are read.
        if (b->kind() == vx::report::BandKind::ColumnHeader && !header) header = b.get();
        if (b->kind() == vx::report::BandKind::Detail && !detail) detail = b.get();
    }
    std::vector<const vx::report::Element*> texts, labels;
    if (detail)
        for (const auto& e : detail->elements())
            if (e->kind == ElementKind::DBText && e->enabled) texts.push_back(e.get());
    // The CSV columns follow their left-to-right print order, not the order in which they were
    // added.
    std::sort(texts.begin(), texts.end(),
              [](const auto* a, const auto* b) { return a->geometry.left() < b->geometry.left(); });
    // Quotes a value only when it holds ';', '"' or a line break, and doubles any inner quote.
    // Example: a;b becomes "a;b".
    auto cell = [](QString v) {
        if (v.contains(QLatin1Char(';')) || v.contains(QLatin1Char('"')) || v.contains(QLatin1Char('\n')) ||
            v.contains(QLatin1Char('\r'))) {
            v.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            v = QLatin1Char('"') + v + QLatin1Char('"');
        }
        return v;
    };
    QString out;
    QStringList headings;
    for (const auto* t : texts) {
        QString caption = t->fieldName;
        // A heading is the caption of a label with exactly the same left edge, and the last such
        // label wins. With no such label, the heading is the field name.
        if (header)
            for (const auto& e : header->elements())
                if (e->kind == ElementKind::Label && e->geometry.left() == t->geometry.left()) caption = e->caption;
        headings << cell(caption);
    }
    out += headings.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    for (int r = 0; r < report.rowCount(); ++r) {
        QStringList line;
        for (const auto* t : texts) line << cell(report.fieldText(r, t->fieldName));
        out += line.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw vx::Exception(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(path, file.errorString()));
    file.write("\xEF\xBB\xBF");
    file.write(out.toUtf8());
    if (!file.flush()) throw vx::Exception(QStringLiteral("Não foi possível gravar o arquivo \"%1\"").arg(path));
}

void previewListing(vx::report::Report& report, QWidget* parent) {
    vx::ui::Application& app = vx::data::moduleApplication();
    auto engine = std::make_unique<vx::report::LayoutEngine>(report);
    engine->layoutNextPage();
    // Only the first page is laid out here. A suppressed or pageless report shows the empty-report
    // message, and no preview opens.
    if (engine->layout().suppressed || engine->layout().pageCount() == 0) {
        app.message(vx::ui::MessageKind::Information, vx::ui::Buttons::Ok, vx::report::emptyReportMessage());
        return;
    }
    vx::report::PreviewDialog dialog(std::move(engine), parent);
    if (auto* pdf = dialog.findChild<QPushButton*>(QStringLiteral("B_SalvarPdf"))) {
        auto* csv = new QPushButton(QStringLiteral("Salvar &CSV"), pdf->parentWidget());  // Qt parent ownership
        csv->setObjectName(QStringLiteral("B_SalvarCsv"));
        // If no box layout holds the PDF button, the CSV button is still created but is not placed
        // in any layout.
        if (QBoxLayout* box = layoutHolding(pdf->parentWidget()->layout(), pdf)) box->insertWidget(box->indexOf(pdf) + 1, csv);
        // The handler holds report and dialog by reference, and both outlive it because exec below
        // blocks until the dialog closes. An empty path from the file dialog writes nothing.
        vx::ui::connectGuarded(app, csv, &QPushButton::clicked, &dialog, [&report, &dialog](bool) {
            const vx::report::Element* title = report.element(QStringLiteral("QRLabel1"));
            // The offered name is the QRLabel1 caption when that label has text, otherwise the
            // report title, followed by .csv.
            const QString name = title && !title->caption.isEmpty() ? title->caption : report.title;
            const QString path = vx::report::askSaveFileName(
                &dialog, {QStringLiteral("CsvFileDialog"), QStringLiteral("Salvar como CSV"), name + QStringLiteral(".csv"),
                          QStringLiteral("Planilha CSV (*.csv)"), QStringLiteral("csv")});
            if (!path.isEmpty()) writeListingCsv(report, path);
        });
    }
    dialog.exec();
}

}  // namespace vx::framework
