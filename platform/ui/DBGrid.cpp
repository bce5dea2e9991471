/*
 * Shows a dataset as a grid through a columns model that sits over the dataset's shared model. The
 * grid's current row and the dataset's cursor follow each other: syncToCursor moves the view to
 * the cursor, and currentRowChanged moves the cursor to the view. The flag syncing_ keeps either
 * direction from echoing back into the other. Column widths and visibility are applied again after
 * each reset of the columns model, and an optional ColumnFitter refits the columns when the set of
 * fields changes. Multi-row selection is handed out as bookmarks in row order.
 */
#include "platform/ui/DBGrid.h"

#include "platform/ui/Application.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace vx::ui {

DBGrid::DBGrid(QWidget* parent) : TableView(parent), columns_(this) {
    setModel(&columns_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);  // large lists scroll without measuring rows
    verticalHeader()->setVisible(false);
    horizontalHeader()->setSectionsClickable(true);
    // A title click reports a designed column when there are columns; otherwise it makes one from
    // the field's name, used as both field and title.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (!onTitleClick) return;
        GridColumn column;
        if (!columns_.columns().empty()) column = columns_.columns().at(static_cast<std::size_t>(section));
        else column = GridColumn{columnFieldName(section), columnFieldName(section)};
        guardedCall([&] { onTitleClick(column); });
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) {
        if (onDoubleClick) guardedCall([&] { onDoubleClick(); });
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) { currentRowChanged(current); });
    // A reset of the columns model sets the header's sections afresh, so the designed widths and
    // hidden columns are applied again.
    connect(&columns_, &QAbstractItemModel::modelReset, this, [this] { applyColumnLayout(); });
}

DBGrid::~DBGrid() {
    // Dropped explicitly so that neither lambda runs while the grid is being torn down.
    disconnect(modelCursor_);
    disconnect(sourceChanged_);
}

vx::db::Query* DBGrid::dataSet() const {
    DataSetModel* m = columns_.dataSetModel();
    return m ? m->dataSet() : nullptr;
}

void DBGrid::setDataSource(DataSource* ds) {
    disconnect(sourceChanged_);
    source_ = ds;
    if (ds) sourceChanged_ = connect(ds, &DataSource::dataSetChanged, this, [this] { bind(); });
    bind();
}

// Each call first drops the old model's cursor connection, so that only the current dataset's
// model drives the grid.
void DBGrid::bind() {
    disconnect(modelCursor_);
    vx::db::Query* q = source_ ? source_->dataSet() : nullptr;
    // DataSetModel::of gives the one model of that dataset, so this grid shares its rows with
    // every other view of the same dataset.
    DataSetModel* m = q ? &DataSetModel::of(*q) : nullptr;
    columns_.setDataSetModel(m);
    if (m) modelCursor_ = connect(m, &DataSetModel::currentRowChanged, this, [this] { syncToCursor(); });
    // Brings the view to the new dataset's cursor at once, without waiting for the cursor to move.
    syncToCursor();
}

void DBGrid::setColumns(std::vector<GridColumn> columns) {
    columns_.setColumns(std::move(columns));
    applyColumnLayout();
}

void DBGrid::applyColumnLayout() {
    const auto& cols = columns_.columns();
    for (std::size_t i = 0; i < cols.size(); ++i) {
        // A width of zero or less leaves the header's own width; visibility is set for every
        // column.
        if (cols[i].width > 0) setColumnWidth(static_cast<int>(i), cols[i].width);
        setColumnHidden(static_cast<int>(i), !cols[i].visible);
    }
    if (!fitter_) return;
    // A new statement: its columns are fitted anew. The same fields again (a
    // search, a sort) keep the widths the user is looking at.
    QStringList fields;
    for (int c = 0; c < columns_.columnCount(); ++c) fields << columnFieldName(c);
    if (fields == fittedFields_) return;
    fittedFields_ = fields;
    fitter_->fit();
}

void DBGrid::setFitColumnsToWidth(bool on) {
    if (on == fitColumnsToWidth()) return;
    // Interactive mode lets the user drag the widths the fitter sets. Clearing fittedFields_ makes
    // the following applyColumnLayout fit now.
    if (on) {
        horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        fitter_ = new ColumnFitter(*this, [this] { return columnNeeds(); });  // Qt parent ownership
        fittedFields_.clear();
        applyColumnLayout();
    } else {
        // Taken off the grid first, so it is no longer its child while deletion waits for the
        // event loop.
        fitter_->setParent(nullptr);
        fitter_->deleteLater();
        fitter_ = nullptr;
    }
}

int DBGrid::preferredWidth() const {
    const std::vector<ColumnNeed> needs = columnNeeds();
    // Room for the frame on both sides and for a vertical scroll bar, whether one is shown or not.
    int width = 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (verticalHeader()->isVisible()) width += verticalHeader()->sizeHint().width();
    for (std::size_t c = 0; c < needs.size(); ++c)
        if (!isColumnHidden(static_cast<int>(c))) width += std::max(needs[c].width, needs[c].minimum);
    return width;
}

std::vector<ColumnNeed> DBGrid::columnNeeds() const {
    std::vector<ColumnNeed> needs;
    const auto& cols = columns_.columns();
    for (int c = 0; c < columns_.columnCount(); ++c) {
        // Past the designed columns, or when there are none, a column has no designed width (0).
        const int designed = c < static_cast<int>(cols.size()) ? cols[static_cast<std::size_t>(c)].width : 0;
        const int header = headerWidth(*this, c);
        // A designed column keeps its width and is marked true; any other column needs its
        // contents or its caption, whichever is wider.
        if (designed > 0) needs.push_back({designed, header, true});
        else needs.push_back({std::max(header, contentsWidth(*this, c)), header, false});
    }
    return needs;
}

void DBGrid::setColumnVisible(int column, bool visible) {
    // Only designed columns can be hidden; an index out of range, or any index when there are no
    // columns, is ignored.
    if (column < 0 || column >= static_cast<int>(columns_.columns().size())) return;
    columns_.setColumnVisible(column, visible);
    setColumnHidden(column, !visible);
}

QString DBGrid::columnFieldName(int column) const {
    if (!columns_.columns().empty())
        return column >= 0 && column < static_cast<int>(columns_.columns().size())
                   ? columns_.columns()[static_cast<std::size_t>(column)].fieldName
                   : QString();
    const DataSetModel* m = columns_.dataSetModel();
    const vx::db::Field* f = m ? m->fieldAt(column) : nullptr;
    return f ? f->fieldName() : QString();
}

void DBGrid::setMultiSelect(bool on) {
    multiSelect_ = on;
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void DBGrid::setReadOnly(bool on) {
    readOnly_ = on;
    setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                       : QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                             QAbstractItemView::SelectedClicked);
}

void DBGrid::setIndicator(bool on) {
    indicator_ = on;
    verticalHeader()->setVisible(on);
}

std::vector<vx::db::Bookmark> DBGrid::selectedBookmarks() const {
    std::vector<vx::db::Bookmark> marks;
    vx::db::Query* q = dataSet();
    if (!q || !q->active()) return marks;
    std::vector<int> rows;
    // Selected ranges come in picking order and can overlap. Sorting and removing duplicates gives
    // row order: picking 5, then 2, then 5–6 yields rows 2, 5, 6.
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r) rows.push_back(r);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    marks.reserve(rows.size());
    for (int r : rows) marks.push_back(q->bookmarkAt(r));
    return marks;
}

// Each call builds the whole list again; selectedBookmark also throws std::out_of_range for an
// index outside it.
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
    const int lastColumn = std::max(0, columns_.columnCount() - 1);
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t j = i;
        while (j + 1 < rows.size() && rows[j + 1] <= rows[j] + 1) ++j;
        selection.select(columns_.index(rows[i], 0), columns_.index(rows[j], lastColumn));
        i = j + 1;
    }
    // Replaces the whole selection, and each range covers full rows.
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int DBGrid::selectedColumn() const { return currentIndex().isValid() ? currentIndex().column() : 0; }

void DBGrid::setSelectedColumn(int c) {
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    // NoUpdate moves only the current cell and leaves the selection as it is.
    selectionModel()->setCurrentIndex(columns_.index(row, c), QItemSelectionModel::NoUpdate);
}

void DBGrid::syncToCursor() {
    vx::db::Query* q = dataSet();
    // Stops when no record is current (recNo 0) or while currentRowChanged is already moving the
    // dataset, so nothing echoes back.
    if (!q || !q->active() || q->recNo() == 0 || syncing_) return;
    // A hidden grid follows the cursor when it is shown (a print walks
    // thousands of rows with the grid closed).
    if (!isVisible()) {
        syncPending_ = true;
        return;
    }
    syncPending_ = false;
    // Guards the view's currentRowChanged signal from sending this move back to the dataset.
    syncing_ = true;
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    // recNo counts from 1 and rows from 0: record 1 is row 0. The current column is kept.
    const QModelIndex target = columns_.index(q->recNo() - 1, column);
    // With multi-select only the current row moves, so the user's selection survives the cursor's
    // moves.
    if (multiSelect_) selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
    else selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    syncing_ = false;
}

void DBGrid::showEvent(QShowEvent* event) {
    TableView::showEvent(event);
    if (syncPending_) syncToCursor();
    if (fitter_) fitter_->fit();  // the rows of this showing
}

void DBGrid::keyPressEvent(QKeyEvent* event) {
    // Outside cell editing, Enter moves one column to the right and stays put on the last one.
    // Return and Enter are accepted here, so neither key goes on to the view.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        const int next = selectedColumn() + 1;
        if (next < columns_.columnCount()) setSelectedColumn(next);
        event->accept();
        return;
    }
    TableView::keyPressEvent(event);
}

void DBGrid::currentRowChanged(const QModelIndex& current) {
    DataSetModel* m = columns_.dataSetModel();
    // Ignored while syncToCursor is moving the view, and when the dataset is already on that row.
    if (syncing_ || !m || !current.isValid() || m->currentRow() == current.row()) return;
    syncing_ = true;
    // The result of guardedCall tells whether the dataset actually moved.
    const bool moved = guardedCall([&] { m->setCurrentRow(current.row()); });
    syncing_ = false;
    // The dataset stayed where it was (a pending edit failed to post): the
    // grid goes back to its row once the selection model is done.
    if (!moved) QTimer::singleShot(0, this, [this] { syncToCursor(); });
}

}  // namespace vx::ui
