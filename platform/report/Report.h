#pragma once
// Banded reports: the design of a report (page set-up, bands, elements) bound
// to the rows of any Qt item model.
//
// Units. Positions and sizes of bands and elements are screen pixels at 96 per
// inch (kDpi), the units report designs are drawn in; page margins are in
// millimetres. Fonts are given in points and mapped to installed fonts
// (reportFont in Fonts.h).
//
// Data. A report reads one model (a QAbstractItemModel, rows = records). A
// column is found by its field name: the horizontal header's FieldNameRole
// when the model gives one, else its Qt::DisplayRole header. Values are the
// model's Qt::DisplayRole text. QueryModel (QueryModel.h) is such a model over
// a query; any other model that names its columns this way plugs in as well.
//
// Use:
//     Report r;
//     r.setModel(&model);
//     Band& detail = r.addBand(BandKind::Detail, "DetailBand1", 17);
//     detail.add(ElementKind::DBText, "QRDBText1", {10, 1, 80, 14}).fieldName = "CODIGO";
//     Layout pages = layoutReport(r);           // Layout.h: the pages as laid out
//     exportPdf(r, "/tmp/x.pdf");               // Output.h: PDF, printer, preview
//
// The layout (Layout.h) is the result that tests and outputs read: pages ->
// bands -> elements with their final geometry and text.

#include <QAbstractItemModel>
#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QMarginsF>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace vx::report {

inline constexpr double kDpi = 96.0;
// Header role (horizontal) that names the field of a column.
inline constexpr int FieldNameRole = Qt::UserRole + 1;

enum class Orientation { Portrait, Landscape };

struct PageSetup {
    // A4 only: the reports of this application print on A4.
    Orientation orientation = Orientation::Portrait;
    QMarginsF marginsMm{10, 10, 10, 10};  // left, top, right, bottom

    QSizeF paperPx() const;       // the sheet in design pixels, turned by the orientation
    QMarginsF marginsPx() const;
    double printableWidthPx() const { return paperPx().width() - marginsPx().left() - marginsPx().right(); }
};

enum class BandKind { PageHeader, ColumnHeader, Detail, PageFooter };
enum class ElementKind {
    Label,    // fixed caption
    DBText,   // one line: the value of `fieldName` in the current row
    Memo,     // several lines (the value of `fieldName`, or `caption`), word-wrapped; grows its band
    Image,    // `image` stretched into the box
    Line,     // horizontal line through the middle of the box
    SysData   // printing date-time or page number (`sysData`), after `caption`
};
enum class SysDataKind { DateTime, PageNumber, PageNumberOfTotal };

struct FontSpec {
    QString family = QStringLiteral("MS Sans Serif");
    double pointSize = 8;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;
};

struct Element {
    ElementKind kind = ElementKind::Label;
    QString name;
    QRectF geometry;              // left, top, width, height within the band
    QString caption;              // Label text; Memo text without field; SysData prefix
    QString fieldName;            // DBText, Memo
    SysDataKind sysData = SysDataKind::DateTime;
    FontSpec font;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool autoSize = true;         // width follows the text (not for Memo)
    bool alignToBand = false;     // the box spans the band; `alignment` places the text in it
    bool transparent = true;      // else the box is filled with `background`
    QColor background = Qt::white;
    QImage image;
    bool enabled = true;
    int tag = 0;
};

class Band;
class Report;

// Called before a band is placed; clearing `print` leaves it out this time.
using BandEvent = std::function<void(Band& band, bool& print)>;
// Called once before the layout starts; clearing `print` gives no pages.
using ReportEvent = std::function<void(Report& report, bool& print)>;

class Band {
public:
    Band(BandKind kind, QString name, double bandHeight) : height(bandHeight), kind_(kind), name_(std::move(name)) {}
    BandKind kind() const { return kind_; }
    const QString& name() const { return name_; }

    double height;
    QColor color;                 // invalid: transparent
    bool frameTop = false;        // a line along the band's top edge
    bool printOnFirstPage = true; // page header
    bool printOnLastPage = true;  // page footer
    bool enabled = true;
    BandEvent beforePrint;

    // Adds an element; the reference stays valid as long as the band.
    Element& add(ElementKind kind, const QString& name, const QRectF& geometry);
    Element* element(const QString& name);
    void remove(const QString& name);
    const std::vector<std::unique_ptr<Element>>& elements() const { return elements_; }

private:
    BandKind kind_;
    QString name_;
    std::vector<std::unique_ptr<Element>> elements_;
};

class Report {
public:
    Report() = default;
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    QString name;
    QString title;                // the preview's caption and the PDF's title
    PageSetup page;
    bool printIfEmpty = true;     // off: an empty model gives no page at all
    QDateTime printDateTime;      // invalid: the time the layout starts
    ReportEvent beforePrint;

    void setModel(const QAbstractItemModel* model) { model_ = model; }
    const QAbstractItemModel* model() const { return model_.data(); }
    int rowCount() const;
    // The model's column of a field (letter case ignored); -1 when absent.
    int columnOf(const QString& fieldName) const;
    // The text of a field in a row; empty without a model, column or row.
    QString fieldText(int row, const QString& fieldName) const;

    // Bands in the order added; one band of each kind is laid out (the first enabled).
    Band& addBand(BandKind kind, const QString& name, double height);
    Band* band(const QString& name);
    Band* bandOf(BandKind kind);
    const std::vector<std::unique_ptr<Band>>& bands() const { return bands_; }
    Element* element(const QString& name);  // in any band

private:
    QPointer<const QAbstractItemModel> model_;
    std::vector<std::unique_ptr<Band>> bands_;
};

}  // namespace vx::report
