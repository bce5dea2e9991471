#pragma once
// The richer grid's table view and banded table view over a dataset's shared
// model: items (columns) with caption, field, width, visibility and header
// alignment, fit-to-width, footer summaries, check-box items with their
// checked and unchecked values, and a hook that colours cells. There is no
// group-by box.

#include "platform/ui/ColumnFit.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/GridColumnsModel.h"

#include <QColor>
#include <QPointer>
#include <QTableView>
#include <QWidget>

#include <deque>
#include <functional>
#include <vector>

namespace vx::ui {

enum class SummaryKind { None, Sum, Count, Min, Max, Average };

// One item of a table view. Change its properties, then call the view's
// refreshItems() (or create items before binding the data source).
struct cxGridColumn {
    QString name;        // component name
    QString caption;
    QString fieldName;
    int width = 64;
    bool visible = true;
    Qt::Alignment headerAlignment = Qt::AlignLeft;
    bool checkBox = false;  // shows a tick; the field holds valueChecked or valueUnchecked
    QString valueChecked = QStringLiteral("1"), valueUnchecked = QStringLiteral("0");
    SummaryKind footerKind = SummaryKind::None;
    QString footerFormat;  // "#,##0.00"; empty: the plain number
    int band = 0;          // banded views: the band the item sits in
};

class cxGridDBTableView : public QWidget {
public:
    explicit cxGridDBTableView(QWidget* parent = nullptr);
    ~cxGridDBTableView() override;

    void setDataSource(DataSource* ds);
    DataSource* dataSource() const { return source_; }
    vx::db::Query* dataSet() const;

    // The reference stays valid as long as the view.
    cxGridColumn& createColumn(const QString& name, const QString& fieldName, const QString& caption, int width = 64);
    int itemCount() const { return static_cast<int>(items_.size()); }
    cxGridColumn& item(int i) { return items_.at(static_cast<std::size_t>(i)); }
    const cxGridColumn& item(int i) const { return items_.at(static_cast<std::size_t>(i)); }
    void refreshItems();

    // Columns share the view's width instead of scrolling: items of width 0
    // take the rest (by their contents) while the others keep their widths;
    // without such an item every item grows or shrinks with the view in
    // proportion to its width. No header is ever cut.
    void setColumnAutoWidth(bool on);
    // Read-only (the default): no cell opens an editor; check-box items still toggle.
    void setReadOnly(bool on);
    void setFooterVisible(bool on);
    // The footer summary text of an item ("" without one).
    QString footerText(int item) const;
    // The width an item has on screen.
    int columnWidthOnScreen(int item) const;

    // Colours of a cell before it is drawn (row of the dataset, item).
    std::function<void(int row, const cxGridColumn& item, QColor& background, QColor& text)> onCustomDrawCell;

    QTableView* view() const;
    GridColumnsModel& columnsModel() { return columns_; }

protected:
    virtual void layoutHeaderRows() {}
    // The table has just been built: a derived view connects to it here.
    virtual void viewCreated(QTableView&) {}
    bool event(QEvent* event) override;
    QWidget* footer_;

private:
    class Delegate;
    class Footer;
    void bind();
    void applyLayout();   // widths, hidden items, footer, band row
    void applyOptions();  // auto width, read-only
    static GridColumn gridColumn(const cxGridColumn& item);
    QTableView* ensureView();
    std::vector<ColumnNeed> columnNeeds() const;

    QTableView* view_ = nullptr;
    ColumnFitter* fitter_ = nullptr;  // a child of the table, while the columns share its width
    bool autoWidth_ = false;
    bool readOnly_ = true;
    GridColumnsModel columns_;
    std::deque<cxGridColumn> items_;  // references to items stay valid
    QPointer<DataSource> source_;
    QMetaObject::Connection sourceChanged_;
};

struct cxGridBand {
    QString caption;
    bool visible = true;
};

// A table view whose items sit under bands, shown as one more header row.
class cxGridDBBandedTableView : public cxGridDBTableView {
public:
    explicit cxGridDBBandedTableView(QWidget* parent = nullptr);
    cxGridBand& addBand(const QString& caption);
    int bandCount() const { return static_cast<int>(bands_.size()); }
    cxGridBand& band(int i) { return bands_.at(static_cast<std::size_t>(i)); }

protected:
    void viewCreated(QTableView& view) override;

private:
    class BandHeader;
    std::vector<cxGridBand> bands_;
    QWidget* bandHeader_;
};

}  // namespace vx::ui
