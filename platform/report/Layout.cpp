/*
 * Lays a Report out as pages of placed bands and elements, one page per call of layoutNextPage.
 * The first call runs start, which copies the title and page setup, formats the print time, lets
 * the report's beforePrint veto printing, and counts the model's rows. row_ then walks those rows
 * across calls: each page gets the page header, the column header, as many detail rows as fit
 * above the footer, and the footer. Once every row is used, finish marks the layout complete and
 * writes the page total into "Página n de ?" texts. Font metrics and each band's enabled elements
 * are cached for the engine's life.
 */
#include "platform/report/Layout.h"

#include <QStringList>

#include <algorithm>

namespace vx::report {

// Linear search; the first element with that name wins, and nullptr means no match.
const PlacedElement* PlacedBand::element(const QString& name) const {
    for (const PlacedElement& e : elements)
        if (e.name == name) return &e;
    return nullptr;
}

// The pointers point into this page's bands vector and stay valid only while that vector is not
// changed.
std::vector<const PlacedBand*> Page::bandsOf(BandKind kind) const {
    std::vector<const PlacedBand*> out;
    for (const PlacedBand& b : bands)
        if (b.kind == kind) out.push_back(&b);
    return out;
}

const PlacedBand* Page::band(const QString& name) const {
    for (const PlacedBand& b : bands)
        if (b.name == name) return &b;
    return nullptr;
}

// at() throws std::out_of_range for a bad page index; empty texts, as of lines and images, are
// left out.
QStringList Layout::texts(int pageIndex) const {
    QStringList out;
    for (const PlacedBand& b : pages.at(static_cast<std::size_t>(pageIndex)).bands)
        for (const PlacedElement& e : b.elements)
            if (!e.text.isEmpty()) out << e.text;
    return out;
}

LayoutEngine::LayoutEngine(Report& report) : report_(report) {}

// Specs with the same key share one entry; std::map keeps references valid across later inserts,
// so callers may hold the returned reference.
const QFontMetricsF& LayoutEngine::metrics(const FontSpec& font) {
    const QString key = FontCache::keyOf(font);
    auto it = metrics_.find(key);
    if (it == metrics_.end()) it = metrics_.emplace(key, QFontMetricsF(fonts_.font(font))).first;
    return it->second;
}

// Built once per band address: only enabled elements are kept, so a disabled element is never
// placed. DBText and Memo get the model column of their field; every other kind gets -1. Later
// changes to a band's elements are not seen by this engine.
const std::vector<LayoutEngine::Resolved>& LayoutEngine::resolved(const Band& band) {
    auto it = resolved_.find(&band);
    if (it == resolved_.end()) {
        std::vector<Resolved> list;
        for (const auto& e : band.elements()) {
            if (!e->enabled) continue;
            const bool bound = e->kind == ElementKind::DBText || e->kind == ElementKind::Memo;
            list.push_back({e.get(), bound ? report_.columnOf(e->fieldName) : -1});
        }
        it = resolved_.emplace(&band, std::move(list)).first;
    }
    return it->second;
}

// beforePrint runs before rowCount is read, so the event may change the model and the counted rows
// reflect it.
void LayoutEngine::start() {
    started_ = true;
    const PageSetup& page = report_.page;
    layout_.title = report_.title;
    layout_.orientation = page.orientation;
    layout_.paperPx = page.paperPx();
    layout_.marginsPx = page.marginsPx();
    // Formatted once, so every page shows the same time.
    const QDateTime at = report_.printDateTime.isValid() ? report_.printDateTime : QDateTime::currentDateTime();
    printedAt_ = at.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    bool print = true;
    if (report_.beforePrint) report_.beforePrint(report_, print);
    rows_ = report_.rowCount();
    row_ = 0;
    // A suppressed report finishes with no pages, so the first layoutNextPage already returns
    // false.
    if (!print || (rows_ == 0 && !report_.printIfEmpty)) {
        layout_.suppressed = true;
        finish();
    }
}

// Keeps everything up to the last space and replaces the "?" after it: "Total: Página 3 de ?" on a
// 5-page layout becomes "Total: Página 3 de 5", the caption prefix untouched.
void LayoutEngine::finish() {
    layout_.complete = true;
    const QString total = QString::number(layout_.pageCount());
    for (Page& p : layout_.pages)
        for (PlacedBand& b : p.bands)
            for (PlacedElement& e : b.elements)
                if (e.sysData == SysDataKind::PageNumberOfTotal)
                    e.text = e.text.left(e.text.lastIndexOf(QLatin1Char(' ')) + 1) + total;
}

// A bound element with no field name shows its caption. It shows nothing when there is no model,
// its column is -1, or the row lies outside 0 to rows_ - 1; headers of an empty model pass row -1
// and so get empty field texts.
QString LayoutEngine::textOf(const Element& e, int column, int row, int pageNumber) const {
    switch (e.kind) {
    case ElementKind::Label: return e.caption;
    case ElementKind::DBText:
    case ElementKind::Memo: {
        if (e.fieldName.isEmpty()) return e.caption;
        const QAbstractItemModel* m = report_.model();
        if (!m || column < 0 || row < 0 || row >= rows_) return {};
        return m->data(m->index(row, column), Qt::DisplayRole).toString();
    }
    case ElementKind::SysData:
        switch (e.sysData) {
        case SysDataKind::DateTime: return e.caption + printedAt_;
        case SysDataKind::PageNumber: return e.caption + QString::number(pageNumber);
        case SysDataKind::PageNumberOfTotal:
            // The total is written when the last page is done.
            return e.caption + QStringLiteral("Página %1 de ?").arg(pageNumber);
        }
        break;
    case ElementKind::Image:
    case ElementKind::Line: break;
    }
    return {};
}

// Wraps the text at the element's width (at least 1 px) in a box 1e7 px high, so the measured
// height is not capped; empty text needs no height.
double LayoutEngine::memoHeight(const Element& e, const QString& text) {
    if (text.isEmpty()) return 0;
    const QRectF box(0, 0, std::max(1.0, e.geometry.width()), 1e7);
    return metrics(e.font).boundingRect(box, static_cast<int>(e.alignment | Qt::TextWordWrap), text).height();
}

// Only memos grow a band, and page number 0 is passed because a memo's text does not use it.
// Example: a 40 px band with a 20 px memo whose text needs 50 px grows to 40 + 50 - 20 = 70 px; a
// memo needing less than its design height leaves the band at 40.
double LayoutEngine::bandHeight(const Band& band, int row) {
    double height = band.height;
    for (const Resolved& r : resolved(band)) {
        if (r.element->kind != ElementKind::Memo) continue;
        const double needed = memoHeight(*r.element, textOf(*r.element, r.column, row, 0));
        // The band keeps what lies below the memo in the design.
        height = std::max(height, band.height + needed - r.element->geometry.height());
    }
    return height;
}

// The band spans the printable width from the left margin at the given top, and each element's
// design geometry, relative to the band, is shifted by that corner.
void LayoutEngine::place(const Band& band, double top, double height, int row, Page& page) {
    const double left = layout_.marginsPx.left();
    const double width = report_.page.printableWidthPx();
    PlacedBand placed;
    placed.name = band.name();
    placed.kind = band.kind();
    placed.rect = QRectF(left, top, width, height);
    placed.color = band.color;
    placed.frameTop = band.frameTop;
    placed.row = band.kind() == BandKind::Detail ? row : -1;
    placed.elements.reserve(band.elements().size());
    for (const Resolved& r : resolved(band)) {
        const Element& e = *r.element;
        PlacedElement out;
        out.name = e.name;
        out.kind = e.kind;
        out.font = e.font;
        out.alignment = e.alignment;
        out.transparent = e.transparent;
        out.background = e.background;
        out.text = textOf(e, r.column, row, page.number);
        // Only page-total texts are marked, so finish rewrites nothing else.
        if (e.kind == ElementKind::SysData && e.sysData == SysDataKind::PageNumberOfTotal) out.sysData = e.sysData;
        QRectF rect = e.geometry.translated(left, top);
        // alignToBand stretches the element across the band. autoSize fits the width to the text
        // plus 1 px, keeping the right edge for right alignment, the centre for centred text and
        // the left edge otherwise, with at least one line of height.
        if (e.alignToBand) {
            rect.setLeft(left);
            rect.setWidth(width);
        } else if (e.autoSize) {
            const double w = metrics(e.font).horizontalAdvance(out.text) + 1;
            if (e.alignment & Qt::AlignRight) rect.setLeft(rect.right() - w);
            else if (e.alignment & Qt::AlignHCenter) rect.setLeft(rect.center().x() - w / 2);
            rect.setWidth(w);
            rect.setHeight(std::max(rect.height(), metrics(e.font).height()));
        }
        // Grows the memo's box to its text, matching the height bandHeight added to the band.
        if (e.kind == ElementKind::Memo) rect.setHeight(std::max(rect.height(), memoHeight(e, out.text)));
        if (e.kind == ElementKind::Image) out.image = e.image;
        out.rect = rect;
        placed.elements.push_back(std::move(out));
    }
    page.bands.push_back(std::move(placed));
}

// Called every time a band is about to be placed, once per detail row, so the event can decide row
// by row.
bool LayoutEngine::wanted(Band& band) {
    bool print = true;
    if (band.beforePrint) band.beforePrint(band, print);
    return print;
}

// footerTop is both where the footer goes and the limit for detail rows; with no footer it is the
// bottom margin.
bool LayoutEngine::layoutNextPage() {
    if (!started_) start();
    if (layout_.complete) return false;

    Page page;
    page.number = layout_.pageCount() + 1;
    const double paperHeight = layout_.paperPx.height();
    double y = layout_.marginsPx.top();
    Band* footer = report_.bandOf(BandKind::PageFooter);
    const double footerTop = paperHeight - layout_.marginsPx.bottom() - (footer ? footer->height : 0);

    // The header is left off page 1 unless printOnFirstPage is set; its row is the next unplaced
    // one, clamped to the last row.
    if (Band* header = report_.bandOf(BandKind::PageHeader); header && (page.number > 1 || header->printOnFirstPage)) {
        const int row = std::min(row_, rows_ - 1);
        if (wanted(*header)) {
            place(*header, y, header->height, row, page);
            y += header->height;
        }
    }
    if (Band* columns = report_.bandOf(BandKind::ColumnHeader); columns && wanted(*columns)) {
        place(*columns, y, columns->height, std::min(row_, rows_ - 1), page);
        y += columns->height;
    }
    if (Band* detail = report_.bandOf(BandKind::Detail)) {
        bool placedAny = false;
        // A row that does not fit stays for the next page, unless nothing has been placed on this
        // one yet. Example: y = 700, footerTop = 750, h = 60 breaks once a row is on the page.
        // row_ advances even when the band is vetoed, so a vetoed row is skipped, not retried.
        while (row_ < rows_) {
            const double h = bandHeight(*detail, row_);
            // A band taller than a whole page still goes on a page of its own.
            if (y + h > footerTop && placedAny) break;
            if (wanted(*detail)) {
                place(*detail, y, h, row_, page);
                y += h;
                placedAny = true;
            }
            ++row_;
        }
    } else {
        // With no detail band every row counts as used, so the report has one page.
        row_ = rows_;
    }
    const bool last = row_ >= rows_;
    // On the last page the footer needs printOnLastPage; its row is the last one used, -1 when
    // there are no rows.
    if (footer && (!last || footer->printOnLastPage) && wanted(*footer))
        place(*footer, footerTop, footer->height, std::min(row_, rows_) - 1, page);
    layout_.pages.push_back(std::move(page));
    // finish runs after this page is pushed, so the total includes it.
    if (last) finish();
    return !layout_.complete;
}

// Lays out every page at once; the engine and its caches end with the call.
Layout layoutReport(Report& report) {
    LayoutEngine engine(report);
    engine.layoutAll();
    return engine.takeLayout();
}

}  // namespace vx::report
