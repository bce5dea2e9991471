#pragma once
// A plain data grid on a dataset: one row per record, the current row
// following the dataset's cursor, optional multi-row selection kept in
// bookmark (row) order, title clicks and double clicks for the form.

#include "platform/db/Query.h"
#include "platform/ui/DataSource.h"

#include <QAbstractTableModel>
#include <QTableView>

#include <functional>
#include <vector>

namespace vx::ui {

// How a column shows its values: the field's own text, or an amount of money
// in the locale's form (two decimals, thousands grouped: "1.234,50").
enum class ColumnFormat { FieldText, Money };

struct GridColumn {
    QString fieldName;
    QString title;
    int width = 0;  // 0: as wide as the view chooses
    Qt::Alignment titleAlignment = Qt::AlignCenter;
    ColumnFormat format = ColumnFormat::FieldText;
};

class DBGrid;

class DataSetTableModel : public QAbstractTableModel, public vx::db::DataSetObserver {
public:
    explicit DataSetTableModel(DBGrid& grid);
    ~DataSetTableModel() override;
    void attach(vx::db::Query* q);
    vx::db::Query* dataSet() const { return q_; }
    int fieldIndex(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void dataSetEvent(vx::db::Query& q, vx::db::DataSetEvent e, vx::db::Field* f) override;

private:
    DBGrid& grid_;
    vx::db::Query* q_ = nullptr;
};

class DBGrid : public QTableView {
public:
    explicit DBGrid(QWidget* parent = nullptr);
    ~DBGrid() override;

    void setDataSource(DataSource* ds);
    DataSource* dataSource() const { return source_; }
    vx::db::Query* dataSet() const { return model_.dataSet(); }

    // Columns shown; without any, every field of the dataset.
    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn>& columns() const { return columns_; }

    void setMultiSelect(bool on);
    bool multiSelect() const { return multiSelect_; }
    // Selected rows as bookmarks, in row order whatever the order of picking.
    int selectedCount() const;
    vx::db::Bookmark selectedBookmark(int i) const;
    std::vector<vx::db::Bookmark> selectedBookmarks() const;
    void selectBookmarks(const std::vector<vx::db::Bookmark>& marks);

    void setReadOnly(bool on) { readOnly_ = on; }
    bool readOnly() const { return readOnly_; }

    // Selected column (the grid's own notion, moved by the Enter key on detail forms).
    int selectedColumn() const;
    void setSelectedColumn(int c);

    std::function<void(const GridColumn& column)> onTitleClick;
    std::function<void()> onDoubleClick;

    void syncToCursor();

protected:
    void showEvent(QShowEvent* event) override;

private:
    friend class DataSetTableModel;
    void currentRowChanged(const QModelIndex& current);

    DataSetTableModel model_;
    DataSource* source_ = nullptr;
    std::vector<GridColumn> columns_;
    bool multiSelect_ = false;
    bool readOnly_ = false;
    bool syncing_ = false;
    bool syncPending_ = false;
};

}  // namespace vx::ui
