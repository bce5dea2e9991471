/*
 * Presents a vx::db::Query as a Qt table model, one per dataset, shared by all its views. The
 * model observes the dataset and turns each dataset event into the matching model signal: a reset,
 * row inserts or removals, data and header changes. It also reports cursor moves as
 * currentRowChanged, with lastRow_ holding the row last announced. Rows are those fetched so far,
 * and views ask for more through fetchMore. Writes from views go through guardedCall, and
 * update-record handlers run when the dataset is about to post.
 */
#include "platform/ui/DataSetModel.h"

#include "platform/ui/Application.h"

#include <QDateTime>

namespace vx::ui {

using vx::db::DataSetEvent;
using vx::db::DataSetState;
using vx::db::FieldType;

DataSetModel& DataSetModel::of(vx::db::Query& dataSet) {
    // Only a direct child counts, so the model is found again even when other objects are children
    // of the dataset.
    if (auto* m = dataSet.findChild<DataSetModel*>(QString(), Qt::FindDirectChildrenOnly)) return *m;
    return *new DataSetModel(dataSet);  // Qt parent ownership: the dataset's child
}

DataSetModel::DataSetModel(vx::db::Query& dataSet) : QAbstractTableModel(&dataSet), q_(&dataSet) {
    q_->addObserver(this);
    // The cursor at creation counts as already announced.
    lastRow_ = currentRow();
}

DataSetModel::~DataSetModel() {
    // After Destroying, q_ is null, so an observer is never removed from a dataset that is going
    // away.
    if (q_) q_->removeObserver(this);
}

int DataSetModel::columnOfField(const QString& fieldName) const {
    if (!q_ || !q_->active()) return -1;
    const vx::db::Field* f = q_->findField(fieldName);
    return f ? f->index() : -1;
}

vx::db::Field* DataSetModel::fieldAt(int column) const {
    if (!q_ || !q_->active() || column < 0 || column >= q_->allFieldCount()) return nullptr;
    return &q_->field(column);
}

// recNo counts from 1; a closed dataset, or recNo 0, gives -1.
int DataSetModel::currentRow() const { return q_ && q_->active() ? q_->recNo() - 1 : -1; }

void DataSetModel::setCurrentRow(int row) {
    // While a row goes, views move their current row off it; the dataset is
    // in the middle of deleting its current record and must stay on it.
    if (!q_ || !q_->active() || removing_ || row == currentRow()) return;
    q_->setRecNo(row + 1);
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
    // Only fetched rows count; canFetchMore and fetchMore let the views load the rest as they
    // scroll.
    return parent.isValid() || !q_ || !q_->active() ? 0 : q_->fetchedCount();
}

bool DataSetModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && q_ && q_->active() && !q_->allFetched();
}

void DataSetModel::fetchMore(const QModelIndex& parent) {
    if (canFetchMore(parent)) guardedCall([this] { q_->fetchMore(); });
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !q_ || !q_->active() ? 0 : q_->allFieldCount();
}

QVariant DataSetModel::toQVariant(const vx::db::Variant& v) {
    switch (v.kind()) {
    case vx::db::Variant::Kind::Null: return {};
    case vx::db::Variant::Kind::Number: return v.number();
    case vx::db::Variant::Kind::Text: return v.toString();
    case vx::db::Variant::Kind::Date: {
        int y, m, d, hh, mm, ss;
        vx::db::dateTimeToParts(v.date(), y, m, d, hh, mm, ss);
        // A date is split into its parts and rebuilt as a QDateTime, to the second.
        return QDateTime(QDate(y, m, d), QTime(hh, mm, ss));
    }
    case vx::db::Variant::Kind::Binary:
        return QByteArray(v.bytes().data.data(), static_cast<qsizetype>(v.bytes().data.size()));
    }
    return {};
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    const vx::db::Field* f = fieldAt(index.column());
    if (!f || index.row() < 0 || index.row() >= q_->fetchedCount()) return {};
    switch (role) {
    // Shown text comes from the field's display format; EditRole gives the plain text to edit.
    case Qt::DisplayRole: return f->displayTextOf(q_->valueAt(index.row(), index.column()));
    case Qt::EditRole: return q_->textAt(index.row(), index.column());
    case ValueRole: return toQVariant(q_->valueAt(index.row(), index.column()));
    case Qt::TextAlignmentRole: {
        const FieldType t = f->dataType();
        const bool number = t == FieldType::Float || t == FieldType::Integer || t == FieldType::Currency;
        return static_cast<int>((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    default: return {};
    }
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    vx::db::Field* f = fieldAt(index.column());
    if (!f || role != Qt::EditRole) return false;
    return guardedCall([&] {
        // The cursor moves to the row first, so edit and the assignment apply to that record.
        setCurrentRow(index.row());
        q_->edit();
        f->setAsString(value.toString());
    });
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
    const vx::db::Field* f = fieldAt(index.column());
    if (!f) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (f->canModify()) flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == FieldNameRole && orientation == Qt::Horizontal) {
        const vx::db::Field* f = fieldAt(section);
        return f ? f->fieldName() : QVariant();
    }
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) {
        const vx::db::Field* f = fieldAt(section);
        return f ? f->displayLabel() : QVariant();
    }
    // Only the current row carries a mark, which depends on the dataset's state; every other row
    // gets an empty caption.
    if (section != currentRow()) return QString();
    switch (q_->state()) {
    case DataSetState::Edit: return QStringLiteral("I");
    case DataSetState::Insert: return QStringLiteral("*");
    default: return QStringLiteral("\u25B6");
    }
}

void DataSetModel::addUpdateRecordHandler(QObject* owner, std::function<void()> handler) {
    // Entries whose owner tests null are dropped before the new one is added.
    std::erase_if(updaters_, [](const auto& u) { return !u.first; });
    updaters_.emplace_back(owner, std::move(handler));
}

void DataSetModel::rowChanged(int row) {
    if (row < 0 || row >= rowCount()) return;
    // Covers every column of the row, and its vertical header too, where the state mark is.
    emit dataChanged(index(row, 0), index(row, std::max(0, columnCount() - 1)));
    emit headerDataChanged(Qt::Vertical, row, row);
}

void DataSetModel::followCursor() {
    const int row = currentRow();
    // Signals go out only when the cursor is on a new row. The old row's mark is cleared only
    // while that row still exists.
    if (row == lastRow_) return;
    const int old = lastRow_;
    lastRow_ = row;
    if (old >= 0 && old < rowCount()) emit headerDataChanged(Qt::Vertical, old, old);
    if (row >= 0) emit headerDataChanged(Qt::Vertical, row, row);
    emit currentRowChanged(row);
}

void DataSetModel::dataSetEvent(vx::db::Query&, DataSetEvent event, vx::db::Field*) {
    switch (event) {
    case DataSetEvent::Opened:
    case DataSetEvent::Closed:
    case DataSetEvent::RecordsChanged:
        beginResetModel();
        endResetModel();
        // No current row is ever -2, so the cursor is announced even when it is on the same row as
        // before the reset.
        lastRow_ = -2;  // announce the cursor afresh
        followCursor();
        break;
    case DataSetEvent::Scrolled: followCursor(); break;
    case DataSetEvent::StateChanged:
        rowChanged(currentRow());
        followCursor();
        emit stateChanged();
        break;
    case DataSetEvent::FieldChanged: rowChanged(currentRow()); break;
    case DataSetEvent::RowInserted:
        beginInsertRows({}, q_->eventRow(), q_->eventRow());
        endInsertRows();
        // The views' current row moved down with the rows after the new one:
        // the cursor, set on the new row next, is then announced to them.
        if (lastRow_ >= q_->eventRow()) ++lastRow_;
        break;
    case DataSetEvent::RowsFetched:
        // The new rows run from the event row to the last fetched one.
        beginInsertRows({}, q_->eventRow(), q_->fetchedCount() - 1);
        endInsertRows();
        break;
    case DataSetEvent::RowDeleting:
        // Removal is bracketed between RowDeleting and RowDeleted; until then removing_ keeps
        // setCurrentRow from moving the dataset.
        removing_ = true;
        beginRemoveRows({}, q_->eventRow(), q_->eventRow());
        break;
    case DataSetEvent::RowDeleted:
        endRemoveRows();
        removing_ = false;
        lastRow_ = -2;
        followCursor();
        break;
    case DataSetEvent::UpdateRecord: {
        // Called directly, not through a signal: a refusal unwinds to the poster.
        const auto handlers = updaters_;
        for (const auto& [owner, handler] : handlers)
            if (owner) handler();
        break;
    }
    case DataSetEvent::Destroying:
        beginResetModel();
        // Cleared inside the reset, so views see zero rows and zero columns from then on.
        q_ = nullptr;
        endResetModel();
        lastRow_ = -1;
        emit currentRowChanged(-1);
        break;
    }
}

}  // namespace vx::ui
