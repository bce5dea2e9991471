/*
 * Presents a DataSetModel to a grid, either with every field as a column or with a chosen list of
 * GridColumns that name fields. Rows pass through unchanged, so the source's row signals are
 * mirrored one for one. Columns are mapped by field name on each lookup through sourceColumn(). A
 * column whose field the dataset lacks maps to -1 and shows nothing. Replacing the source or the
 * column list resets the model.
 */
#include "platform/ui/GridColumnsModel.h"

namespace vx::ui {

GridColumnsModel::GridColumnsModel(QObject* parent) : QAbstractProxyModel(parent) {}

void GridColumnsModel::setDataSetModel(DataSetModel* model) {
    beginResetModel();
    // The old model's connections are dropped first; if they stayed, its signals would keep
    // driving this model's begin/end calls after the switch.
    for (const auto& c : connections_) disconnect(c);
    connections_.clear();
    source_ = model;
    QAbstractProxyModel::setSourceModel(model);
    if (model) watch(model);
    endResetModel();
}

void GridColumnsModel::watch(DataSetModel* m) {
    auto keep = [this](QMetaObject::Connection c) { connections_.push_back(std::move(c)); };
    keep(connect(m, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); }));
    keep(connect(m, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); }));
    keep(connect(m, &QAbstractItemModel::rowsAboutToBeInserted, this,
                 [this](const QModelIndex&, int first, int last) { beginInsertRows({}, first, last); }));
    keep(connect(m, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); }));
    keep(connect(m, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                 [this](const QModelIndex&, int first, int last) { beginRemoveRows({}, first, last); }));
    keep(connect(m, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); }));
    keep(connect(m, &QAbstractItemModel::dataChanged, this,
                 [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                     // A change is widened to every column of the affected rows, because a source
                     // column may appear at any place, more than once, or not at all. With no
                     // columns there is no valid index to emit.
                     if (columnCount() == 0) return;
                     emit dataChanged(index(topLeft.row(), 0), index(bottomRight.row(), columnCount() - 1), roles);
                 }));
    keep(connect(m, &QAbstractItemModel::headerDataChanged, this,
                 [this](Qt::Orientation o, int first, int last) {
                     // Only vertical header changes, the row indicator, are forwarded.
                     if (o == Qt::Vertical) emit headerDataChanged(o, first, last);
                 }));
    keep(connect(m, &QAbstractItemModel::layoutChanged, this, [this] { emit layoutChanged(); }));
}

void GridColumnsModel::setColumns(std::vector<GridColumn> columns) {
    beginResetModel();
    columns_ = std::move(columns);
    endResetModel();
}

void GridColumnsModel::appendColumn(GridColumn column) {
    // While no column is chosen the model shows every field, so the first chosen column changes
    // the whole column set and needs a reset. When no fields are shown, adding it is a plain
    // insertion.
    if (columns_.empty() && columnCount() > 0) {
        // The first chosen column replaces every field of the dataset.
        setColumns({std::move(column)});
        return;
    }
    const int at = static_cast<int>(columns_.size());
    beginInsertColumns({}, at, at);
    columns_.push_back(std::move(column));
    endInsertColumns();
}

int GridColumnsModel::sourceColumn(int column) const {
    if (!source_ || column < 0) return -1;
    if (columns_.empty()) return column < source_->columnCount() ? column : -1;
    if (column >= static_cast<int>(columns_.size())) return -1;
    // The field is looked up by name on every call, so the mapping follows the dataset's current
    // fields.
    return source_->columnOfField(columns_[static_cast<std::size_t>(column)].fieldName);
}

QModelIndex GridColumnsModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return {};
    return createIndex(row, column);
}

QModelIndex GridColumnsModel::parent(const QModelIndex&) const { return {}; }

int GridColumnsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !source_ ? 0 : source_->rowCount();
}

int GridColumnsModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    if (!columns_.empty()) return static_cast<int>(columns_.size());
    return source_ ? source_->columnCount() : 0;
}

QModelIndex GridColumnsModel::mapToSource(const QModelIndex& proxyIndex) const {
    if (!proxyIndex.isValid() || !source_) return {};
    const int c = sourceColumn(proxyIndex.column());
    return c < 0 ? QModelIndex() : source_->index(proxyIndex.row(), c);
}

QModelIndex GridColumnsModel::mapFromSource(const QModelIndex& sourceIndex) const {
    if (!sourceIndex.isValid()) return {};
    // A linear scan; when two columns name the same field, the first one wins.
    for (int c = 0; c < columnCount(); ++c)
        if (sourceColumn(c) == sourceIndex.column()) return index(sourceIndex.row(), c);
    return {};
}

QVariant GridColumnsModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::TextAlignmentRole && !columns_.empty() && index.isValid()) {
        const GridColumn& c = columns_[static_cast<std::size_t>(index.column())];
        // A column's own alignment is combined with vertical centring; without one, the source's
        // alignment applies.
        if (c.alignment) return static_cast<int>(*c.alignment | Qt::AlignVCenter);
    }
    const QModelIndex s = mapToSource(index);
    return s.isValid() ? source_->data(s, role) : QVariant();
}

QVariant GridColumnsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) return source_ ? source_->headerData(section, orientation, role) : QVariant();
    if (!columns_.empty() && section >= 0 && section < static_cast<int>(columns_.size())) {
        const GridColumn& c = columns_[static_cast<std::size_t>(section)];
        if (role == Qt::DisplayRole) return c.title;
        if (role == Qt::TextAlignmentRole) return static_cast<int>(c.titleAlignment | Qt::AlignVCenter);
        // For chosen columns only the title and its alignment are given; every other horizontal
        // role is empty.
        return {};
    }
    return source_ ? source_->headerData(sourceColumn(section), orientation, role) : QVariant();
}

}  // namespace vx::ui
