#include "platform/ui/DBGrid.h"

#include <QHeaderView>
#include <QLocale>

#include <algorithm>

namespace vx::ui {

DataSetTableModel::DataSetTableModel(DBGrid& grid) : grid_(grid) {}

DataSetTableModel::~DataSetTableModel() {
    if (q_) q_->removeObserver(this);
}

void DataSetTableModel::attach(vx::db::Query* q) {
    beginResetModel();
    if (q_) q_->removeObserver(this);
    q_ = q;
    if (q_) q_->addObserver(this);
    endResetModel();
}

int DataSetTableModel::fieldIndex(int column) const {
    if (!q_ || !q_->active()) return -1;
    if (grid_.columns_.empty()) return column < q_->fieldCount() ? column : -1;
    if (column < 0 || column >= static_cast<int>(grid_.columns_.size())) return -1;
    const vx::db::Field* f = q_->findField(grid_.columns_[static_cast<std::size_t>(column)].fieldName);
    return f ? f->index() : -1;
}

int DataSetTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !q_ || !q_->active()) return 0;
    return q_->recordCount();
}

int DataSetTableModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    if (!grid_.columns_.empty()) return static_cast<int>(grid_.columns_.size());
    return q_ && q_->active() ? q_->fieldCount() : 0;
}

QVariant DataSetTableModel::data(const QModelIndex& index, int role) const {
    const int f = fieldIndex(index.column());
    if (f < 0) return {};
    if (role == Qt::DisplayRole) {
        const bool money = index.column() < static_cast<int>(grid_.columns_.size()) &&
                           grid_.columns_[static_cast<std::size_t>(index.column())].format == ColumnFormat::Money;
        if (!money) return q_->textAt(index.row(), f);
        const vx::db::Variant value = q_->valueAt(index.row(), f);
        return value.isNull() ? QString() : QLocale().toString(value.toDouble(), 'f', 2);
    }
    if (role == Qt::TextAlignmentRole) {
        const vx::db::FieldType t = q_->field(f).dataType();
        const bool number = t == vx::db::FieldType::Float || t == vx::db::FieldType::Integer;
        return static_cast<int>((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    return {};
}

QVariant DataSetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::DisplayRole) {
        if (!grid_.columns_.empty() && section < static_cast<int>(grid_.columns_.size()))
            return grid_.columns_[static_cast<std::size_t>(section)].title;
        const int f = fieldIndex(section);
        return f >= 0 ? q_->field(f).fieldName() : QVariant();
    }
    if (role == Qt::TextAlignmentRole && !grid_.columns_.empty() && section < static_cast<int>(grid_.columns_.size()))
        return static_cast<int>(grid_.columns_[static_cast<std::size_t>(section)].titleAlignment | Qt::AlignVCenter);
    return {};
}

void DataSetTableModel::dataSetEvent(vx::db::Query&, vx::db::DataSetEvent e, vx::db::Field*) {
    switch (e) {
    case vx::db::DataSetEvent::Opened:
    case vx::db::DataSetEvent::Closed:
    case vx::db::DataSetEvent::RecordsChanged:
    case vx::db::DataSetEvent::StateChanged:
        beginResetModel();
        endResetModel();
        grid_.syncToCursor();
        break;
    case vx::db::DataSetEvent::FieldChanged:
        if (q_->recNo() > 0) emit dataChanged(index(q_->recNo() - 1, 0), index(q_->recNo() - 1, columnCount() - 1));
        break;
    case vx::db::DataSetEvent::Scrolled: grid_.syncToCursor(); break;
    }
}

DBGrid::DBGrid(QWidget* parent) : QTableView(parent), model_(*this) {
    setModel(&model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (!onTitleClick) return;
        if (!columns_.empty()) {
            onTitleClick(columns_.at(static_cast<std::size_t>(section)));
        } else if (const int f = model_.fieldIndex(section); f >= 0) {
            onTitleClick(GridColumn{dataSet()->field(f).fieldName(), dataSet()->field(f).fieldName()});
        }
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) {
        if (onDoubleClick) onDoubleClick();
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) { currentRowChanged(current); });
}

DBGrid::~DBGrid() { model_.attach(nullptr); }

void DBGrid::setDataSource(DataSource* ds) {
    source_ = ds;
    model_.attach(ds ? ds->dataSet() : nullptr);
}

void DBGrid::setColumns(std::vector<GridColumn> columns) {
    model_.attach(model_.dataSet());  // reset around the change
    columns_ = std::move(columns);
    model_.attach(model_.dataSet());
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].width > 0) setColumnWidth(static_cast<int>(i), columns_[i].width);
}

void DBGrid::setMultiSelect(bool on) {
    multiSelect_ = on;
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

std::vector<vx::db::Bookmark> DBGrid::selectedBookmarks() const {
    std::vector<vx::db::Bookmark> marks;
    vx::db::Query* q = dataSet();
    if (!q || !q->active()) return marks;
    std::vector<int> rows;
    for (const QModelIndex& i : selectionModel()->selectedRows()) rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    for (int r : rows) marks.push_back(q->bookmarkAt(r));
    return marks;
}

int DBGrid::selectedCount() const { return static_cast<int>(selectedBookmarks().size()); }

vx::db::Bookmark DBGrid::selectedBookmark(int i) const { return selectedBookmarks().at(static_cast<std::size_t>(i)); }

void DBGrid::selectBookmarks(const std::vector<vx::db::Bookmark>& marks) {
    vx::db::Query* q = dataSet();
    if (!q) return;
    std::vector<int> rows;
    for (vx::db::Bookmark b : marks)
        if (const int row = q->rowOfBookmark(b); row >= 0) rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    // Neighbouring rows form one range: a selection of thousands of rows stays cheap.
    QItemSelection selection;
    const int lastColumn = std::max(0, model_.columnCount() - 1);
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t j = i;
        while (j + 1 < rows.size() && rows[j + 1] <= rows[j] + 1) ++j;
        selection.select(model_.index(rows[i], 0), model_.index(rows[j], lastColumn));
        i = j + 1;
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int DBGrid::selectedColumn() const { return currentIndex().isValid() ? currentIndex().column() : 0; }

void DBGrid::setSelectedColumn(int c) {
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    selectionModel()->setCurrentIndex(model_.index(row, c), QItemSelectionModel::NoUpdate);
}

void DBGrid::syncToCursor() {
    vx::db::Query* q = dataSet();
    if (!q || !q->active() || q->recNo() == 0 || syncing_) return;
    // A hidden grid follows the cursor when it is shown (a print walks
    // thousands of rows with the grid closed).
    if (!isVisible()) {
        syncPending_ = true;
        return;
    }
    syncPending_ = false;
    syncing_ = true;
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    const QModelIndex target = model_.index(q->recNo() - 1, column);
    if (multiSelect_) selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
    else selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    syncing_ = false;
}

void DBGrid::showEvent(QShowEvent* event) {
    QTableView::showEvent(event);
    if (syncPending_) syncToCursor();
}

void DBGrid::currentRowChanged(const QModelIndex& current) {
    vx::db::Query* q = dataSet();
    if (syncing_ || !q || !q->active() || !current.isValid()) return;
    if (q->recNo() == current.row() + 1) return;
    syncing_ = true;
    try {
        q->setRecNo(current.row() + 1);
    } catch (...) {
        syncing_ = false;
        throw;
    }
    syncing_ = false;
}

}  // namespace vx::ui
