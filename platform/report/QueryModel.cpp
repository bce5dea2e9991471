/*
 * Adapts a query to a Qt table model. setQuery registers the model as the query's observer and
 * watches the query's QObject destruction, and dataSetEvent turns the query's notifications into
 * model resets or a row update. Counts, cells and headers are read straight from the query while
 * it is set and active; otherwise the model is empty.
 */
#include "platform/report/QueryModel.h"

#include "platform/report/Report.h"

namespace vx::report {

// Going through setQuery sets up the observer and the destroyed connection; with a null query
// nothing is registered.
QueryModel::QueryModel(QObject* parent, vx::db::Query* query) : QAbstractTableModel(parent) { setQuery(query); }

QueryModel::~QueryModel() {
    // Unregisters so the query does not call back into a destroyed model; query_ is a QPointer, so
    // a destroyed query reads null here.
    if (query_) query_->removeObserver(this);
}

void QueryModel::setQuery(vx::db::Query* query) {
    beginResetModel();
    if (query_) query_->removeObserver(this);
    // Drops the previous query's destroyed handler, which would otherwise clear query_ after it
    // points elsewhere.
    QObject::disconnect(destroyed_);
    query_ = query;
    if (query_) {
        query_->addObserver(this);
        // Clearing query_ inside a reset tells views to drop their indexes before they read a
        // query that is going away.
        destroyed_ = connect(query_, &QObject::destroyed, this, [this] {
            beginResetModel();
            query_ = nullptr;
            endResetModel();
        });
    }
    endResetModel();
}

int QueryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !ready() ? 0 : query_->recordCount();
}

int QueryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !ready() ? 0 : query_->fieldCount();
}

QVariant QueryModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !ready() || !index.isValid()) return {};
    return query_->textAt(index.row(), index.column());
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || !ready() || section < 0 || section >= query_->fieldCount()) return {};
    if (role == Qt::DisplayRole || role == FieldNameRole) return query_->field(section).fieldName();
    return {};
}

void QueryModel::dataSetEvent(vx::db::Query&, vx::db::DataSetEvent event, vx::db::Field*) {
    switch (event) {
    case vx::db::DataSetEvent::Opened:
    case vx::db::DataSetEvent::Closed:
    case vx::db::DataSetEvent::RecordsChanged:
        beginResetModel();
        endResetModel();
        break;
    case vx::db::DataSetEvent::FieldChanged:
        // recNo counts from 1 and 0 means no current record: recNo 3 updates row 2, all columns.
        if (query_->recNo() > 0)
            emit dataChanged(index(query_->recNo() - 1, 0), index(query_->recNo() - 1, columnCount() - 1));
        break;
    case vx::db::DataSetEvent::RowInserted:
    case vx::db::DataSetEvent::RowDeleted:
        beginResetModel();
        endResetModel();
        break;
    case vx::db::DataSetEvent::Destroying:
        beginResetModel();
        query_ = nullptr;
        endResetModel();
        break;
    // The report's rows are the whole result (rowCount reads it all).
    case vx::db::DataSetEvent::RowsFetched:
    case vx::db::DataSetEvent::RowDeleting:
    case vx::db::DataSetEvent::UpdateRecord:
    case vx::db::DataSetEvent::Scrolled:
    case vx::db::DataSetEvent::StateChanged: break;
    }
}

}  // namespace vx::report
