#pragma once
// A plain data grid on a dataset: one row per record over the dataset's
// shared model, the current row following the dataset's cursor, columns with
// field, title, alignment, width and visibility, an optional row indicator,
// optional multi-row selection kept in bookmark (row) order, title clicks and
// double clicks for the form. Enter moves to the next column.

#include "platform/db/Query.h"
#include "platform/ui/ColumnFit.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/GridColumnsModel.h"
#include "platform/ui/TableView.h"

#include <QPointer>
#include <QTableView>

#include <functional>
#include <vector>

namespace vx::ui {

class DBGrid : public TableView {
public:
    explicit DBGrid(QWidget* parent = nullptr);
    ~DBGrid() override;

    void setDataSource(DataSource* ds);
    DataSource* dataSource() const { return source_; }
    vx::db::Query* dataSet() const;

    // Columns shown; without any, every field of the dataset.
    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn>& columns() const { return columns_.columns(); }
    GridColumnsModel& columnsModel() { return columns_; }
    void setColumnVisible(int column, bool visible);
    // The field name behind a column (the field's own name without columns).
    QString columnFieldName(int column) const;

    void setMultiSelect(bool on);
    bool multiSelect() const { return multiSelect_; }
    // Selected rows as bookmarks, in row order whatever the order of picking.
    int selectedCount() const;
    vx::db::Bookmark selectedBookmark(int i) const;
    std::vector<vx::db::Bookmark> selectedBookmarks() const;
    void selectBookmarks(const std::vector<vx::db::Bookmark>& marks);

    // Columns without a width of their own share the grid's width by their
    // contents, each at least as wide as its header's caption; refitted for a
    // new set of fields, at each showing and when the grid is resized.
    void setFitColumnsToWidth(bool on);
    bool fitColumnsToWidth() const { return fitter_ != nullptr; }
    // The width at which every shown column has its designed width or shows
    // its contents whole: columns, indicator, frame and a vertical scroll bar.
    int preferredWidth() const;

    // A read-only grid never edits its cells.
    void setReadOnly(bool on);
    bool readOnly() const { return readOnly_; }
    // The row indicator at the left ("▶", "I", "*").
    void setIndicator(bool on);
    bool indicator() const { return indicator_; }

    // Selected column (the grid's own notion, moved by the Enter key).
    int selectedColumn() const;
    void setSelectedColumn(int c);

    std::function<void(const GridColumn& column)> onTitleClick;
    std::function<void()> onDoubleClick;

    void syncToCursor();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void bind();
    void currentRowChanged(const QModelIndex& current);
    void applyColumnLayout();
    std::vector<ColumnNeed> columnNeeds() const;

    GridColumnsModel columns_;
    QPointer<DataSource> source_;
    QMetaObject::Connection modelCursor_, sourceChanged_;
    bool multiSelect_ = false;
    bool readOnly_ = false;
    bool indicator_ = false;
    bool syncing_ = false;
    bool syncPending_ = false;
    ColumnFitter* fitter_ = nullptr;  // a child of the grid
    QStringList fittedFields_;        // the fields the columns were last fitted for
};

}  // namespace vx::ui
