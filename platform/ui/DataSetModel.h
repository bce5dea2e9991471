#pragma once
// The one Qt item model over a dataset, shared by every view of it: grids,
// lookup combos, the data-bound controls of a form and the report engine.
// One column per field (data fields, then calculated and lookup fields), one
// row per record; the dataset's cursor is the model's current row.
//
// The model belongs to its dataset (a child object) and follows it by row:
// an edit repaints one row, an insertion or deletion moves only the rows
// after it; opening, closing and bulk changes reset the model. When the
// dataset goes away the model empties itself and goes with it.

#include "platform/db/Query.h"

#include <QAbstractTableModel>
#include <QPointer>

#include <functional>
#include <vector>

namespace vx::ui {

class DataSetModel : public QAbstractTableModel, public vx::db::DataSetObserver {
    Q_OBJECT

public:
    // The raw value: double, QString, QDateTime or QByteArray; null as an invalid QVariant.
    static constexpr int ValueRole = Qt::UserRole + 1;
    // Horizontal header: the field name of a column (reports find columns by it).
    static constexpr int FieldNameRole = Qt::UserRole + 1;

    // The model of `dataSet`, created on first use.
    static DataSetModel& of(vx::db::Query& dataSet);
    ~DataSetModel() override;

    vx::db::Query* dataSet() const { return q_; }
    int columnOfField(const QString& fieldName) const;  // -1 when absent or closed
    vx::db::Field* fieldAt(int column) const;            // null when absent
    // The dataset's current row (0-based), -1 when closed or empty.
    int currentRow() const;
    // Moves the dataset to `row`; a pending edit is posted first and may fail
    // (throws). Ignored while a row is being removed.
    void setCurrentRow(int row);

    // The rows the dataset has read; a view asks for more as it scrolls.
    int rowCount(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;  // a failure reaches the application's handler
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Puts the dataset into edit on that row and assigns the text; a failure
    // reaches the application's handler and gives false.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Horizontal: the fields' display labels. Vertical: the row indicator of
    // the current row ("▶" browsing, "I" editing, "*" inserting).
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static QVariant toQVariant(const vx::db::Variant& v);

    // Before a post, controls write what they hold into their fields. A
    // handler's failure stops the post (it propagates to the caller of post);
    // the handler goes with `owner`.
    void addUpdateRecordHandler(QObject* owner, std::function<void()> handler);

signals:
    void currentRowChanged(int row);
    void stateChanged();

private:
    explicit DataSetModel(vx::db::Query& dataSet);
    void dataSetEvent(vx::db::Query& dataSet, vx::db::DataSetEvent event, vx::db::Field* field) override;
    void rowChanged(int row);
    void followCursor();

    vx::db::Query* q_;
    int lastRow_ = -1;
    bool removing_ = false;  // between RowDeleting and RowDeleted
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> updaters_;
};

}  // namespace vx::ui
