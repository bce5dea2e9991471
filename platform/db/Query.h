#pragma once
// The query dataset: SQL text held as lines, named parameters, fields,
// navigation with bookmarks, editing states, events, and cached updates
// written back through an update-statement object.

#include "platform/db/CellStore.h"
#include "platform/db/Variant.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vx::db {

struct BoundParam;
class Cursor;
class Database;
class Query;

enum class DataSetState { Inactive, Browse, Edit, Insert };
enum class UpdateStatus : std::uint8_t { Unmodified, Modified, Inserted, Deleted };

// A named parameter of a statement.
class Param {
public:
    explicit Param(QString name) : name_(std::move(name)) {}
    const QString& name() const { return name_; }
    FieldType dataType() const { return type_; }
    void setDataType(FieldType t) { type_ = t; }
    const Variant& value() const { return value_; }
    void setValue(const Variant& v) { value_ = v; }
    bool isNull() const { return value_.isNull(); }
    void clear() { value_ = Variant(); }

    void setAsFloat(double v) { type_ = FieldType::Float; value_ = Variant(v); }
    void setAsInteger(long long v) { type_ = FieldType::Integer; value_ = Variant(v); }
    void setAsString(const QString& v) { type_ = FieldType::String; value_ = Variant(v); }
    void setAsDateTime(DateTime v) { type_ = FieldType::DateTime; value_ = Variant(v); }
    double asFloat() const { return value_.toDouble(); }
    QString asString() const { return value_.toString(); }

private:
    QString name_;
    FieldType type_ = FieldType::Unknown;
    Variant value_;
};

class Params {
public:
    int count() const { return static_cast<int>(items_.size()); }
    Param& operator[](int i) { return *items_.at(static_cast<std::size_t>(i)); }
    const Param& operator[](int i) const { return *items_.at(static_cast<std::size_t>(i)); }
    Param* findParam(const QString& name) const;   // letter case ignored; null when absent
    Param& paramByName(const QString& name) const; // throws "Parameter 'X' not found"
    // Rebuilds the list for new names, keeping the type and value of names that remain.
    void rebuild(const std::vector<std::string>& names);

private:
    std::vector<std::unique_ptr<Param>> items_;
};

class Field;

// How a field is shown and edited: kept by the dataset under the field's name,
// so that it survives closing and reopening (the fields are rebuilt at open).
struct FieldDef {
    QString displayLabel;   // empty: the field name
    QString displayFormat;  // "#,##0.00", "0.00", "dd/mm/yyyy"; empty: the plain text form
    bool required = false;  // post refuses a null value
    bool readOnly = false;  // assignments are refused
    bool visible = true;
    int size = 0;           // 0: as the database declares
    std::function<void(Field&)> onChange;  // after every assignment
};

// Data fields come from the statement's columns; calculated and lookup fields
// are defined on the dataset and come after them.
enum class FieldKind { Data, Calculated, Lookup };

// A field of the current record.
class Field {
public:
    Field(Query& owner, int index, QString name, FieldType type, int size)
        : owner_(owner), index_(index), name_(std::move(name)), type_(type), size_(size) {}

    const QString& fieldName() const { return name_; }
    int index() const;
    FieldType dataType() const { return type_; }
    int size() const;
    FieldKind kind() const { return kind_; }
    Query& dataSet() const { return owner_; }

    // --- presentation and rules (kept by the dataset, see FieldDef) -------------
    QString displayLabel() const;
    QString displayFormat() const;
    bool required() const;
    bool readOnly() const;
    bool visible() const;
    void setDisplayLabel(const QString& label);
    void setDisplayFormat(const QString& format);
    void setRequired(bool on);
    void setReadOnly(bool on);
    void setVisible(bool on);
    void setOnChange(std::function<void(Field&)> hook);
    // Whether the value can be assigned (read-only, calculated and lookup fields cannot).
    bool canModify() const { return kind_ == FieldKind::Data && !readOnly(); }
    // The text of any value of this field as shown (display format applied).
    QString displayTextOf(const Variant& v) const;
    bool isBlob() const { return type_ == FieldType::Memo || type_ == FieldType::Graphic || type_ == FieldType::Blob; }

    Variant value() const;      // current value (the edit buffer while editing)
    Variant oldValue() const;   // the value as read from the database
    bool isNull() const { return value().isNull(); }
    QString asString() const;   // module-wide formats; null gives ""
    double asFloat() const;     // null gives 0
    long long asInteger() const;
    DateTime asDateTime() const;
    Variant asVariant() const { return value(); }
    // The display form: the display format when one is set, else dates without
    // a zero time and numbers without trailing zeros.
    QString displayText() const { return displayTextOf(value()); }
    // The text form of a value of this field's type.
    static QString textOf(const Variant& v, FieldType type);

    void setValue(const Variant& v);
    void setAsString(const QString& text);
    void setAsFloat(double v) { setValue(Variant(v)); }
    void setAsInteger(long long v) { setValue(Variant(v)); }
    void setAsDateTime(DateTime v) { setValue(Variant(v)); }
    void clear() { setValue(Variant()); }

    // Binary-large-object fields: whether the value was assigned while editing.
    bool modified() const;

private:
    friend class Query;
    Query& owner_;
    int index_;  // data fields: the column; others: the place among the defined fields
    QString name_;
    FieldType type_;
    int size_;
    FieldKind kind_ = FieldKind::Data;
};

// Insert, modify and delete statements for a dataset with cached updates.
// ":FIELD" binds the field's current value, ":OLD_FIELD" its value as read.
//
// lockSQL, when set, runs before the modify statement of each changed record:
// it selects the record's row FOR UPDATE (so a save waits for another
// session's save of the same row) with the columns the modify writes. When
// the row is gone or one of those columns no longer holds the value read when
// the edit began, another user changed the record meanwhile: the save fails
// ("Record changed by another user") instead of overwriting that change.
class UpdateSQL : public QObject {
public:
    using QObject::QObject;
    QStringList insertSQL, modifySQL, deleteSQL, lockSQL;
    QString modifyText() const { return modifySQL.join(QString()); }
};

using Bookmark = std::uint64_t;

// Notifications for data-aware controls. Row events name their row in
// Query::eventRow(); RowDeleting comes before the row goes, RowDeleted after.
// UpdateRecord asks controls to write what they hold before a post.
// RowsFetched: rows read from the database were added at the end, from
// eventRow() on. Destroying is the last event: observers let go of the dataset.
enum class DataSetEvent {
    Opened, Closed, Scrolled, StateChanged, FieldChanged, RecordsChanged,
    RowInserted, RowDeleting, RowDeleted, UpdateRecord, Destroying, RowsFetched
};
class DataSetObserver {
public:
    virtual ~DataSetObserver() = default;
    virtual void dataSetEvent(Query& dataSet, DataSetEvent event, Field* field) = 0;
};

class Query : public QObject {
public:
    explicit Query(QObject* owner = nullptr);
    ~Query() override;

    // --- statement ---------------------------------------------------------
    const QStringList& sql() const { return sql_; }
    void setSQL(const QStringList& lines);
    void setSQLText(const QString& text);   // split at line breaks
    void addSQL(const QString& line);
    void clearSQL();
    // The lines joined, each ended by CR LF.
    QString sqlText() const;

    const QString& databaseName() const { return databaseName_; }
    void setDatabaseName(const QString& alias) { databaseName_ = alias; }
    const QString& sessionName() const { return sessionName_; }
    void setSessionName(const QString& name) { sessionName_ = name; }
    Database& database() const;  // throws when no database has the alias

    Params& params() { return params_; }
    const Params& params() const { return params_; }
    Param& paramByName(const QString& name) { return params_.paramByName(name); }

    UpdateSQL* updateObject() const { return updateObject_; }
    void setUpdateObject(UpdateSQL* u) { updateObject_ = u; }
    bool cachedUpdates() const { return cachedUpdates_; }
    void setCachedUpdates(bool on);

    // --- open / close / run -------------------------------------------------
    void open();
    void close();
    bool active() const { return state_ != DataSetState::Inactive; }
    void setActive(bool on) { on ? open() : close(); }
    void execSQL();
    void prepare();   // translates the text; errors show at once
    int rowsAffected() const { return rowsAffected_; }

    // --- fields ---------------------------------------------------------------
    // Data fields (the statement's columns).
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    // Data fields followed by the calculated and lookup fields.
    int allFieldCount() const { return fieldCount() + static_cast<int>(virtualFields_.size()); }
    Field& field(int i) const {
        return i < fieldCount() ? *fields_.at(static_cast<std::size_t>(i))
                                : *virtualFields_.at(static_cast<std::size_t>(i - fieldCount()));
    }
    // Presentation and rules of a field by name, created on first use.
    FieldDef& fieldDef(const QString& name);
    const FieldDef* findFieldDef(const QString& name) const;
    // A field whose value a function gives for any row (0-based).
    using CalcFunction = std::function<Variant(const Query& dataSet, int row)>;
    Field& addCalculatedField(const QString& name, FieldType type, CalcFunction calc);
    // A field that shows `resultField` of the row of `lookup` whose `lookupKey`
    // equals this dataset's `keyField`.
    Field& addLookupField(const QString& name, const QString& keyField, Query& lookup, const QString& lookupKey,
                          const QString& resultField);

    // --- master/detail -------------------------------------------------------------
    // Parameters named as a field of the master take that field's value; the
    // dataset reopens when the master moves to another row or reopens.
    void setMasterSource(Query* master);
    Query* masterSource() const;
    Field* findField(const QString& name) const;
    Field& fieldByName(const QString& name) const;  // throws "Field 'X' not found"
    QStringList fieldNames() const;

    // --- navigation -------------------------------------------------------------
    void first();
    void last();
    void next();
    void prior();
    void moveBy(int distance);
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    int recNo() const;           // 1-based; 0 when empty
    void setRecNo(int n);
    // The rows of the result: a query reads its rows as they are needed (a
    // packet at open, more as the cursor, a view or a caller reaches them), so
    // a large result shows its first rows at once. Anything that needs them all
    // (the count, the last row, an edit) reads the rest first.
    int recordCount() const;
    // Rows read so far, and whether the database has no more.
    int fetchedCount() const { return static_cast<int>(records_.size()); }
    bool allFetched() const;
    // Reads up to `rows` more rows (RowsFetched tells observers); gives how many came.
    int fetchMore(int rows = kFetchPacket);
    void fetchAll();
    static constexpr int kOpenPacket = 64;
    static constexpr int kFetchPacket = 256;
    // Values of any row (0-based) without moving the cursor (for grids).
    Variant valueAt(int row, int field) const;
    QString textAt(int row, int field) const;
    Bookmark bookmarkAt(int row) const;
    int rowOfBookmark(Bookmark b) const { return indexOfBookmark(b); }
    bool isEmpty() const;
    // Field names separated by ";" and one value per field.
    bool locate(const QString& fieldNames, const std::vector<Variant>& values, bool caseInsensitive = false,
                bool partialKey = false);

    Bookmark bookmark() const;                       // of the current record
    void gotoBookmark(Bookmark b);                   // throws when it no longer exists
    bool bookmarkValid(Bookmark b) const;
    int compareBookmarks(Bookmark a, Bookmark b) const;  // by row order

    // --- editing ------------------------------------------------------------------
    DataSetState state() const { return state_; }
    void edit();
    void insert();
    void append();
    void post();
    void cancel();
    void deleteRecord();
    // Posts a pending edit or insert (what the framework calls "check browse mode").
    void checkBrowseMode();

    // --- cached updates ---------------------------------------------------------------
    bool updatesPending() const;
    UpdateStatus updateStatus() const;  // of the current record
    void applyUpdates();
    void commitUpdates();
    void cancelUpdates();

    // --- events ------------------------------------------------------------------
    using Handler = std::function<void(Query&)>;
    Handler beforeOpen, afterOpen, beforeClose, afterClose, beforeInsert, afterInsert, beforeEdit, afterEdit,
        beforePost, afterPost, beforeCancel, afterCancel, beforeDelete, afterDelete, afterScroll;

    // The row of the last row event (0-based).
    int eventRow() const { return eventRow_; }
    void addObserver(DataSetObserver* o);
    void removeObserver(DataSetObserver* o);

    // Controls switch notifications off during bulk changes.
    void disableControls() { ++controlsDisabled_; }
    void enableControls();

private:
    friend class Field;
    class MasterLink;
    struct VirtualField {
        CalcFunction calc;  // calculated fields
        QString keyField, lookupKey, resultField;
        QPointer<Query> lookup;
    };
    Variant virtualValue(int slot, int row) const;
    void bindMasterParams();
    void checkRequired();
    static constexpr CellStore::Index kNoCells = ~CellStore::Index{0};
    // A row: where its current values start in the cell store, and where the
    // values as read start once it has been changed.
    struct Record {
        CellStore::Index cells = 0;
        CellStore::Index original = kNoCells;
        std::uint32_t id = 0;  // the row's bookmark
        UpdateStatus status = UpdateStatus::Unmodified;
    };
    static_assert(sizeof(Record) == 16);
    Variant cellOf(const Record& r, int field) const { return cells_.value(r.cells + static_cast<CellStore::Index>(field)); }
    Variant originalCellOf(const Record& r, int field) const {
        return r.original == kNoCells ? cellOf(r, field) : cells_.value(r.original + static_cast<CellStore::Index>(field));
    }
    std::vector<Variant> rowValues(const Record& r) const;
    CellStore::Index storeRow(const std::vector<Variant>& values);
    class Loader;
    // Reads rows until `count` are there or the result ends; const because
    // reading ahead changes no row anyone has seen.
    void readTo(std::size_t count) const;
    void takeSpareRows();  // at open: the row list a closed dataset left on this thread
    void giveSpareRows();  // at close: leaves the row list for the next open

    Variant currentValue(int field) const;
    Variant originalValue(int field) const;
    void assign(int field, const Variant& v);
    void checkActive() const;
    void notify(DataSetEvent e, Field* f = nullptr);
    void scrolled();
    void applyRecord(Record& r, UpdateStatus kind);
    void runUpdate(const QStringList& statement, const Record& r, bool useOriginalOnly);
    // The statement's text and its parameters bound from `r` (":OLD_" and `originalOnly`: the values as read).
    std::pair<std::string, std::vector<BoundParam>> boundStatement(const QStringList& statement, const Record& r,
                                                                   bool originalOnly) const;
    // lockSQL: the record's row locked and still holding the values read (see UpdateSQL).
    void checkUnchanged(const Record& r);
    int indexOfBookmark(Bookmark b) const;
    void beginInsert(int at);

    QStringList sql_;
    QString databaseName_;
    QString sessionName_;
    Params params_;
    QPointer<UpdateSQL> updateObject_;
    bool cachedUpdates_ = false;
    QPointer<Database> openOn_;

    std::vector<std::unique_ptr<Field>> fields_;
    std::unique_ptr<Loader> loader_;          // receives the rows of an open result
    std::unique_ptr<Cursor> unread_;      // the rows still to read; null once all are in
    CellStore cells_;
    std::vector<Record> records_;
    std::vector<Record> deleted_;
    int cursor_ = -1;
    bool bof_ = true, eof_ = true;
    std::uint32_t nextId_ = 1;  // bookmarks stay unique while the dataset is open
    bool idsAscending_ = true;  // records_ in bookmark order (binary search)

    DataSetState state_ = DataSetState::Inactive;
    std::vector<Variant> buffer_;        // edit buffer of the current record
    std::vector<bool> blobModified_;
    int rowsAffected_ = 0;

    std::vector<DataSetObserver*> observers_;
    int controlsDisabled_ = 0;
    int eventRow_ = -1;

    std::vector<std::pair<QString, std::unique_ptr<FieldDef>>> fieldDefs_;
    std::vector<std::unique_ptr<Field>> virtualFields_;
    std::vector<VirtualField> virtualDefs_;
    struct MasterLinkDeleter {
        void operator()(MasterLink* link) const;
    };
    std::unique_ptr<MasterLink, MasterLinkDeleter> masterLink_;
};

}  // namespace vx::db
