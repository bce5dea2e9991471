#pragma once
// The laid-out report: pages -> bands -> elements with their final geometry
// (design pixels on the sheet, origin at its top-left corner) and text. The
// outputs paint it; tests read it.
//
// LayoutEngine lays out page by page, so that a preview can show the first
// page while the rest is still being laid out. "Página n de m" texts get their
// total when the last page is done.

#include "platform/report/Fonts.h"
#include "platform/report/Report.h"

#include <QFont>
#include <QFontMetricsF>

#include <map>
#include <optional>

namespace vx::report {

struct PlacedElement {
    QString name;
    ElementKind kind = ElementKind::Label;
    QRectF rect;
    QString text;
    FontSpec font;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool transparent = true;
    QColor background;
    QImage image;
    std::optional<SysDataKind> sysData;  // texts that depend on the page count
};

struct PlacedBand {
    QString name;
    BandKind kind = BandKind::Detail;
    QRectF rect;
    QColor color;
    bool frameTop = false;
    int row = -1;  // the model row of a detail band
    std::vector<PlacedElement> elements;

    const PlacedElement* element(const QString& name) const;
};

struct Page {
    int number = 0;  // from 1
    std::vector<PlacedBand> bands;

    std::vector<const PlacedBand*> bandsOf(BandKind kind) const;
    const PlacedBand* band(const QString& name) const;
};

struct Layout {
    QString title;
    Orientation orientation = Orientation::Portrait;
    QSizeF paperPx;
    QMarginsF marginsPx;
    std::vector<Page> pages;
    bool complete = false;
    // Set when the report printed nothing because its model is empty and it
    // does not print when empty (or its before-print event said no).
    bool suppressed = false;

    int pageCount() const { return static_cast<int>(pages.size()); }
    // Every text of a page, in placing order (for tests and diagnostics).
    QStringList texts(int pageIndex) const;
};

class LayoutEngine {
public:
    explicit LayoutEngine(Report& report);
    LayoutEngine(const LayoutEngine&) = delete;
    LayoutEngine& operator=(const LayoutEngine&) = delete;

    // Lays out one more page; false once the layout is complete.
    bool layoutNextPage();
    void layoutAll() { while (layoutNextPage()) {} }
    const Layout& layout() const { return layout_; }
    Layout takeLayout() { return std::move(layout_); }

private:
    struct Resolved {
        const Element* element;
        int column;  // -1: no field
    };
    void start();
    void finish();
    // The band's height for a row, its memos grown to their text.
    double bandHeight(const Band& band, int row);
    void place(const Band& band, double top, double height, int row, Page& page);
    bool wanted(Band& band);
    QString textOf(const Element& e, int column, int row, int pageNumber) const;
    double memoHeight(const Element& e, const QString& text);
    const QFontMetricsF& metrics(const FontSpec& font);
    const std::vector<Resolved>& resolved(const Band& band);

    Report& report_;
    Layout layout_;
    bool started_ = false;
    int rows_ = 0;
    int row_ = 0;
    QString printedAt_;
    std::map<QString, QFontMetricsF> metrics_;
    FontCache fonts_;
    std::map<const Band*, std::vector<Resolved>> resolved_;
};

// Lays out the whole report.
Layout layoutReport(Report& report);

}  // namespace vx::report
