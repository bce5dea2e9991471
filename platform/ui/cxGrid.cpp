/*
 * Implements the data grid: a widget that stacks an optional band header, a table view built
 * lazily, and a summary footer in a vertical layout. Its items (cxGridColumn) hold the column
 * settings. They are turned into GridColumn entries of the GridColumnsModel that sits between the
 * view and the dataset's shared model: appended one by one by createColumn, and rebuilt as a whole
 * on each bind. applyLayout pushes item widths and visibility onto the view after model resets and
 * column inserts. The delegate draws and toggles check-box items. The footer and band header paint
 * from the horizontal header's section positions and repaint when a section is resized.
 */
#include "platform/ui/cxGrid.h"

#include "platform/ui/Application.h"
#include "platform/ui/TableView.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace vx::ui {

class cxGridDBTableView::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(cxGridDBTableView& view) : QStyledItemDelegate(&view), view_(view) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Columns beyond the items, such as the field columns shown when the grid defines none,
        // get the default drawing.
        if (index.column() >= view_.itemCount()) return;
        const cxGridColumn& item = view_.item(index.column());
        if (item.checkBox) {
            option->features |= QStyleOptionViewItem::HasCheckIndicator;
            // Checked only when the edit value, read as a string, equals valueChecked; anything
            // else, null included, shows Unchecked.
            option->checkState = index.data(Qt::EditRole).toString() == item.valueChecked ? Qt::Checked : Qt::Unchecked;
            option->text.clear();
        }
        // The handler may leave either colour invalid; that colour then stays as the style gives
        // it.
        if (view_.onCustomDrawCell) {
            QColor background, text;
            view_.onCustomDrawCell(index.row(), item, background, text);
            if (background.isValid()) option->backgroundBrush = background;
            if (text.isValid()) option->palette.setColor(QPalette::Text, text);
        }
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        // A click or the space bar (as on any check box) toggles the value.
        const bool toggle =
            event->type() == QEvent::MouseButtonRelease ||
            (event->type() == QEvent::KeyPress &&
             (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space || static_cast<QKeyEvent*>(event)->key() == Qt::Key_Select));
        // Only for check-box items in cells whose flags allow editing; every other event goes to
        // the default handling.
        if (index.column() < view_.itemCount() && view_.item(index.column()).checkBox && toggle &&
            (model->flags(index) & Qt::ItemIsEditable)) {
            const cxGridColumn& item = view_.item(index.column());
            const bool on = index.data(Qt::EditRole).toString() == item.valueChecked;
            // Writes valueUnchecked when the cell equals valueChecked, and valueChecked otherwise.
            // A cell holding neither value therefore becomes checked on the first toggle.
            model->setData(index, on ? item.valueUnchecked : item.valueChecked, Qt::EditRole);
            return true;
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

private:
    cxGridDBTableView& view_;
};

// The summaries under their columns.
class cxGridDBTableView::Footer : public QWidget {
public:
    explicit Footer(cxGridDBTableView& view) : QWidget(&view), view_(view) {
        setFixedHeight(fontMetrics().height() + 6);
        setObjectName(QStringLiteral("Footer"));
    }

protected:
    // Each visible section gets its summary right-aligned, inset 2 pixels on each side. The
    // sections follow horizontal scrolling through sectionViewportPosition.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        const QHeaderView* h = view_.view()->horizontalHeader();
        // The footer spans the whole widget while section positions are measured in the viewport,
        // so a visible row header's width is added to line them up.
        const int offset = view_.view()->verticalHeader()->isVisible() ? view_.view()->verticalHeader()->width() : 0;
        for (int i = 0; i < view_.itemCount(); ++i) {
            if (h->isSectionHidden(i)) continue;
            const QRect r(offset + h->sectionViewportPosition(i) + 2, 0, h->sectionSize(i) - 4, height());
            p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, view_.footerText(i));
        }
    }

private:
    cxGridDBTableView& view_;
};

cxGridDBTableView::cxGridDBTableView(QWidget* parent) : QWidget(parent), columns_(this) {
    auto* layout = new QVBoxLayout(this);  // Qt parent ownership
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    footer_ = new Footer(*this);  // Qt parent ownership
    // Starts hidden; applyLayout shows it once an item has a summary, and setFooterVisible sets it
    // directly.
    footer_->setVisible(false);
    layout->addWidget(footer_);
    // Summaries are computed at paint time over the whole dataset, so any data change repaints the
    // footer.
    connect(&columns_, &QAbstractItemModel::dataChanged, footer_, qOverload<>(&QWidget::update));
}

// The table itself is built when the grid is first polished (just before it
// first shows) or asked for: most grids of a form sit on detail forms and tabs
// that a user may never open, and a table view with its two headers and model
// connections is the dearest widget a form creates.
QTableView* cxGridDBTableView::view() const { return const_cast<cxGridDBTableView*>(this)->ensureView(); }

QTableView* cxGridDBTableView::ensureView() {
    // Later calls return the table built by the first.
    if (view_) return view_;
    view_ = new TableView(this);  // Qt parent ownership
    view_->setObjectName(QStringLiteral("View"));
    view_->setModel(&columns_);
    view_->setItemDelegate(new Delegate(*this));  // Qt parent ownership
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->verticalHeader()->setVisible(false);
    view_->verticalHeader()->setDefaultSectionSize(20);
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Options set before the table existed take effect now.
    applyOptions();
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    // Inserted before the footer with stretch 1, so it takes all the spare height. In the banded
    // grid, the band header stays above it at index 0.
    layout->insertWidget(layout->indexOf(footer_), view_, 1);
    // Moving the view's current row moves the dataset's current row. When guardedCall reports
    // false, the view reselects the dataset's row. A row that is already current returns early.
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                DataSetModel* m = columns_.dataSetModel();
                if (!m || !current.isValid() || m->currentRow() == current.row()) return;
                if (!guardedCall([&] { m->setCurrentRow(current.row()); }))
                    view_->selectRow(m->currentRow());
            });
    connect(view_->horizontalHeader(), &QHeaderView::sectionResized, footer_, qOverload<>(&QWidget::update));
    // After the view's own connections: its sections exist when the layout is applied.
    connect(&columns_, &QAbstractItemModel::modelReset, this, [this] { applyLayout(); });
    connect(&columns_, &QAbstractItemModel::columnsInserted, this, [this] { applyLayout(); });
    // Hook for derived grids; the banded grid connects its band header here, since the header view
    // exists only from now on.
    viewCreated(*view_);
    // The first layout pass, for items created before the table.
    applyLayout();
    return view_;
}

bool cxGridDBTableView::event(QEvent* event) {
    // Polish comes just before the first showing, so the table exists by then even if nothing
    // asked for view().
    if (event->type() == QEvent::Polish) ensureView();
    return QWidget::event(event);
}

cxGridDBTableView::~cxGridDBTableView() { disconnect(sourceChanged_); }

void cxGridDBTableView::setDataSource(DataSource* ds) {
    // Only one data source is watched at a time: the previous connection goes before the new one
    // is made.
    disconnect(sourceChanged_);
    source_ = ds;
    if (ds) sourceChanged_ = connect(ds, &DataSource::dataSetChanged, this, [this] { bind(); });
    // Binds at once; a null source leaves the column model without a dataset model.
    bind();
}

void cxGridDBTableView::bind() {
    vx::db::Query* q = source_ ? source_->dataSet() : nullptr;
    // The grid owns only its column layer; the dataset model comes from DataSetModel::of for that
    // query.
    columns_.setDataSetModel(q ? &DataSetModel::of(*q) : nullptr);
    refreshItems();
}

vx::db::Query* cxGridDBTableView::dataSet() const {
    DataSetModel* m = columns_.dataSetModel();
    return m ? m->dataSet() : nullptr;
}

cxGridColumn& cxGridDBTableView::createColumn(const QString& name, const QString& fieldName, const QString& caption,
                                              int width) {
    cxGridColumn c;
    c.name = name;
    c.fieldName = fieldName;
    c.caption = caption;
    c.width = width;
    items_.push_back(c);
    // Appended rather than rebuilt, so views insert one section and keep the others.
    columns_.appendColumn(gridColumn(items_.back()));
    return items_.back();
}

GridColumn cxGridDBTableView::gridColumn(const cxGridColumn& item) {
    GridColumn c;
    c.fieldName = item.fieldName;
    c.title = item.caption;
    c.width = item.width;
    // The value alignment stays unset, so values align by the field's type.
    c.titleAlignment = item.headerAlignment;
    c.visible = item.visible;
    return c;
}

void cxGridDBTableView::refreshItems() {
    std::vector<GridColumn> cols;
    cols.reserve(items_.size());
    for (const cxGridColumn& i : items_) cols.push_back(gridColumn(i));
    columns_.setColumns(std::move(cols));
}

void cxGridDBTableView::applyLayout() {
    // Item i is view column i: the items and the model's columns share one order.
    for (std::size_t i = 0; view_ && i < items_.size(); ++i) {  // without a table yet, it takes them when built
        view_->setColumnWidth(static_cast<int>(i), items_[i].width);
        view_->setColumnHidden(static_cast<int>(i), !items_[i].visible);
    }
    // With auto width, the fitter overrides the item widths just set.
    if (fitter_) fitter_->fit();
    const bool anySummary =
        std::any_of(items_.begin(), items_.end(), [](const cxGridColumn& c) { return c.footerKind != SummaryKind::None; });
    // Shown here when needed but never hidden here; only setFooterVisible hides it.
    if (anySummary && !footer_->isVisibleTo(this)) footer_->setVisible(true);
    footer_->update();
    layoutHeaderRows();
}

void cxGridDBTableView::setColumnAutoWidth(bool on) {
    autoWidth_ = on;
    applyOptions();
}

void cxGridDBTableView::setReadOnly(bool on) {
    readOnly_ = on;
    applyOptions();
}

void cxGridDBTableView::applyOptions() {
    if (!view_) return;  // the table takes them when it is built
    view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The fitter is created when auto width turns on and deleted on the next event-loop pass when
    // it turns off. Each item's own width is then restored.
    if (autoWidth_ && !fitter_) {
        fitter_ = new ColumnFitter(*view_, [this] { return columnNeeds(); });  // Qt parent ownership
        fitter_->fit();
    } else if (!autoWidth_ && fitter_) {
        fitter_->setParent(nullptr);
        fitter_->deleteLater();
        fitter_ = nullptr;
        for (std::size_t i = 0; i < items_.size(); ++i) view_->setColumnWidth(static_cast<int>(i), items_[i].width);
    }
    // Read-only removes every edit trigger; otherwise a double click, the edit key or any typed
    // key starts editing.
    view_->setEditTriggers(readOnly_ ? QAbstractItemView::NoEditTriggers
                                     : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                           QAbstractItemView::AnyKeyPressed);
}

// Gives one need per item. A fixed-width item gives its width, its header width, and a flag set
// when some visible item has no width. An item with width 0 or less asks for the larger of header
// and contents width, with the flag off. For example, widths 100 and 0 give {100, header, true}
// and {max(header, contents), header, false}.
std::vector<ColumnNeed> cxGridDBTableView::columnNeeds() const {
    const bool someTakeTheRest =
        std::any_of(items_.begin(), items_.end(), [](const cxGridColumn& c) { return c.visible && c.width <= 0; });
    std::vector<ColumnNeed> needs;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const int column = static_cast<int>(i);
        const int header = headerWidth(*view_, column);
        if (items_[i].width > 0) needs.push_back({items_[i].width, header, someTakeTheRest});
        else needs.push_back({std::max(header, contentsWidth(*view_, column)), header, false});
    }
    return needs;
}

void cxGridDBTableView::setFooterVisible(bool on) { footer_->setVisible(on); }

int cxGridDBTableView::columnWidthOnScreen(int item) const { return view()->columnWidth(item); }

QString cxGridDBTableView::footerText(int itemIndex) const {
    const cxGridColumn& c = item(itemIndex);
    const vx::db::Query* q = dataSet();
    // Empty for items without a summary, when there is no dataset or it is not active, or when the
    // field is not found.
    if (c.footerKind == SummaryKind::None || !q || !q->active()) return {};
    const vx::db::Field* f = q->findField(c.fieldName);
    if (!f) return {};
    // lo and hi start at the extremes, so the first counted value replaces both.
    double sum = 0, lo = std::numeric_limits<double>::max(), hi = std::numeric_limits<double>::lowest();
    int count = 0;
    for (int r = 0; r < q->recordCount(); ++r) {
        const vx::db::Variant v = q->valueAt(r, f->index());
        // Nulls are skipped and not counted; non-numeric values count as 0. For example, 2, null,
        // "x", 5 gives count 3, sum 7, min 0, max 5 and average 7/3.
        if (v.isNull()) continue;
        const double d = v.kind() == vx::db::Variant::Kind::Number ? v.number() : 0;
        sum += d;
        lo = std::min(lo, d);
        hi = std::max(hi, d);
        ++count;
    }
    double result = 0;
    switch (c.footerKind) {
    case SummaryKind::Sum: result = sum; break;
    // The count goes out as a plain integer, without footerFormat.
    case SummaryKind::Count: return QString::number(count);
    // With no non-null values, min, max and average all show 0.
    case SummaryKind::Min: result = count ? lo : 0; break;
    case SummaryKind::Max: result = count ? hi : 0; break;
    case SummaryKind::Average: result = count ? sum / count : 0; break;
    case SummaryKind::None: return {};
    }
    // Without a format of its own, the result goes through formatNumber; with one, through
    // formatFloat.
    return c.footerFormat.isEmpty() ? vx::db::formatNumber(result) : vx::db::formatFloat(c.footerFormat, result);
}

// --- banded view ------------------------------------------------------------------------

class cxGridDBBandedTableView::BandHeader : public QWidget {
public:
    explicit BandHeader(cxGridDBBandedTableView& view) : QWidget(&view), view_(view) {
        setFixedHeight(fontMetrics().height() + 6);
        setObjectName(QStringLiteral("BandHeader"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        const QHeaderView* h = view_.view()->horizontalHeader();
        for (int b = 0; b < view_.bandCount(); ++b) {
            if (!view_.band(b).visible) continue;
            // A band spans from the leftmost to the rightmost visible section of its items. For
            // example, items at 0 (width 80) and 80 (width 60) give 0 to 140, drawn one pixel
            // narrower so the right edge stays inside.
            int left = std::numeric_limits<int>::max(), right = std::numeric_limits<int>::min();
            for (int i = 0; i < view_.itemCount(); ++i) {
                if (view_.item(i).band != b || h->isSectionHidden(i)) continue;
                left = std::min(left, h->sectionViewportPosition(i));
                right = std::max(right, h->sectionViewportPosition(i) + h->sectionSize(i));
            }
            // A band with no visible item is not drawn.
            if (left >= right) continue;
            const QRect r(left, 0, right - left - 1, height() - 1);
            p.drawRect(r);
            p.drawText(r, Qt::AlignCenter, view_.band(b).caption);
        }
    }

private:
    cxGridDBBandedTableView& view_;
};

cxGridDBBandedTableView::cxGridDBBandedTableView(QWidget* parent) : cxGridDBTableView(parent) {
    bandHeader_ = new BandHeader(*this);  // Qt parent ownership
    // Index 0 puts the band header above the table and the footer.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, bandHeader_);
}

// Called once, from ensureView, after the table's header exists.
void cxGridDBBandedTableView::viewCreated(QTableView& view) {
    connect(view.horizontalHeader(), &QHeaderView::sectionResized, bandHeader_, qOverload<>(&QWidget::update));
}

cxGridBand& cxGridDBBandedTableView::addBand(const QString& caption) {
    bands_.push_back({caption, true});
    // Repaints so the caption appears once the band has visible items; a band with none draws
    // nothing.
    bandHeader_->update();
    return bands_.back();
}

}  // namespace vx::ui
