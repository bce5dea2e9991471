#pragma once
// A read-only item model over a query, for reports: one column per field in
// field order, the field's name as header (Qt::DisplayRole and FieldNameRole),
// the field's display text as value. Follows the query's opening, closing and
// row changes; forgets a query that is destroyed.

#include "platform/db/Query.h"

#include <QAbstractTableModel>
#include <QPointer>

namespace vx::report {

class QueryModel : public QAbstractTableModel, public vx::db::DataSetObserver {
public:
    explicit QueryModel(QObject* parent = nullptr, vx::db::Query* query = nullptr);
    ~QueryModel() override;

    void setQuery(vx::db::Query* query);
    vx::db::Query* query() const { return query_.data(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void dataSetEvent(vx::db::Query& query, vx::db::DataSetEvent event, vx::db::Field* field) override;

private:
    bool ready() const { return query_ && query_->active(); }
    QPointer<vx::db::Query> query_;
    QMetaObject::Connection destroyed_;
};

}  // namespace vx::report
