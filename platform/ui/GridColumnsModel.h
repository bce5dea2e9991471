#pragma once
// A view's own columns over the dataset's shared model: which fields it
// shows, in what order, under which titles and with which alignment. Rows
// and change notifications pass through one to one.

#include "platform/ui/DataSetModel.h"

#include <QAbstractProxyModel>
#include <QPointer>

#include <optional>
#include <vector>

namespace vx::ui {

struct GridColumn {
    QString fieldName;
    QString title;
    int width = 0;  // 0: as wide as the view chooses
    Qt::Alignment titleAlignment = Qt::AlignCenter;
    std::optional<Qt::Alignment> alignment{};  // of the values; unset: by the field's type
    bool visible = true;
};

class GridColumnsModel : public QAbstractProxyModel {
    Q_OBJECT

public:
    explicit GridColumnsModel(QObject* parent = nullptr);

    void setDataSetModel(DataSetModel* model);
    DataSetModel* dataSetModel() const { return source_; }
    // Without columns every field of the dataset is shown under its label.
    void setColumns(std::vector<GridColumn> columns);
    // One more column at the end: the views insert one section and keep the
    // others, instead of measuring every section again.
    void appendColumn(GridColumn column);
    const std::vector<GridColumn>& columns() const { return columns_; }
    // Changes what a view hides; the rows stay as they are.
    void setColumnVisible(int column, bool visible) { columns_.at(static_cast<std::size_t>(column)).visible = visible; }
    // The field column of the shared model behind a column of this one (-1: none).
    int sourceColumn(int column) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void watch(DataSetModel* model);

    QPointer<DataSetModel> source_;
    std::vector<GridColumn> columns_;
    std::vector<QMetaObject::Connection> connections_;
};

}  // namespace vx::ui
