/*
 * Implements a query dataset that reads a statement's result on demand into a shared cell store
 * and lets callers browse, edit and write rows back. Params rebuilds named parameters from the SQL
 * text and keeps the earlier types and values. Field reads and writes through its owning Query by
 * column index. open hands a Loader to the connection's cursor; the Loader appends each row's
 * cells and a Record pointing at them, decides the field types, and later tells observers about
 * rows fetched beyond the first packet. Navigation and row access call readTo to pull more rows as
 * needed, and edits go through a buffer that post either keeps as a cached change or writes at
 * once through the update statements.
 */
#include "platform/db/Query.h"

#include "platform/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/Connection.h"

#include <algorithm>
#include <limits>

namespace vx::db {

// --- parameters ----------------------------------------------------------------

Param* Params::findParam(const QString& name) const {
    // The comparison ignores letter case, so ':Id' and ':ID' find the same parameter, and the
    // first match in list order wins.
    for (const auto& p : items_)
        if (p->name().compare(name, Qt::CaseInsensitive) == 0) return p.get();
    return nullptr;
}

// Unlike findParam, a missing name is an error here rather than a null result.
Param& Params::paramByName(const QString& name) const {
    if (Param* p = findParam(name)) return *p;
    throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
}

// Builds a fresh list in the order of `names`, looking each name up in the still-current items_
// before it is replaced. For example, old [A:Integer=5, B] and new names [B, C] give B with its
// old type and value and a new untyped C, while A is dropped.
void Params::rebuild(const std::vector<std::string>& names) {
    std::vector<std::unique_ptr<Param>> next;
    for (const std::string& n : names) {
        const QString name = QString::fromStdString(n);
        auto p = std::make_unique<Param>(name);
        // items_ is only swapped at the end, so this lookup sees the old list; a name repeated in
        // `names` gets a separate Param each time, each copying the same old type and value.
        if (const Param* old = findParam(name)) {
            p->setDataType(old->dataType());
            p->setValue(old->value());
        }
        next.push_back(std::move(p));
    }
    items_ = std::move(next);
}

// --- fields ----------------------------------------------------------------------

Variant Field::value() const { return owner_.currentValue(index()); }
// Goes through originalValue, which gives null for inserted rows and for the row being inserted.
Variant Field::oldValue() const { return owner_.originalValue(index()); }

// Null gives an empty string for every type. DateTime values held as text come back unchanged, and
// other dates go through formatDate, whose second argument is true only for DateTime.
QString Field::textOf(const Variant& v, FieldType type) {
    if (v.isNull()) return {};
    switch (type) {
    case FieldType::Date: return formatDate(v.toDateTime(), false);
    case FieldType::DateTime: return v.kind() == Variant::Kind::Text ? v.toString() : formatDate(v.toDateTime(), true);
    default: return v.toString();
    }
}

QString Field::asString() const { return textOf(value(), type_); }

double Field::asFloat() const { return value().toDouble(); }
long long Field::asInteger() const { return value().toInt(); }
DateTime Field::asDateTime() const { return value().toDateTime(); }

// Coerces v to the field type before storing. For numeric types, text is read as a number and
// empty text becomes null. For date types, text is parsed and a plain number is turned into a
// DateTime. For strings, numbers and dates become their text and empty text becomes null. Other
// kinds pass through unchanged.
void Field::setValue(const Variant& v) {
    // Read-only, calculated and lookup fields throw here, before any coercion.
    if (!canModify())
        throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(displayLabel()));
    Variant stored = v;
    switch (type_) {
    case FieldType::Float:
    case FieldType::Integer:
    case FieldType::Currency:
        if (v.kind() == Variant::Kind::Text) stored = v.text().empty() ? Variant() : Variant(v.toDouble());
        break;
    case FieldType::DateTime:
    case FieldType::Date:
        if (v.kind() == Variant::Kind::Text) stored = v.text().empty() ? Variant() : Variant(v.toDateTime());
        else if (v.kind() == Variant::Kind::Number) stored = Variant(DateTime{v.number()});
        break;
    case FieldType::String:
        if (v.kind() == Variant::Kind::Number || v.kind() == Variant::Kind::Date) stored = Variant(v.toString());
        if (stored.kind() == Variant::Kind::Text && stored.text().empty()) stored = Variant();
        break;
    default: break;
    }
    // assign throws unless the dataset is in Edit or Insert state, so the value only ever lands in
    // the edit buffer.
    owner_.assign(index_, stored);
}

// Blank or whitespace-only text clears numeric and date fields instead of failing to parse. Other
// types store the text as given, and setValue turns empty text into null for strings.
void Field::setAsString(const QString& text) {
    switch (type_) {
    case FieldType::Float:
    case FieldType::Integer:
    case FieldType::Currency: {
        if (text.trimmed().isEmpty()) return clear();
        double d = 0;
        if (!parseNumber(text, d))
            throw EDatabaseError(QStringLiteral("'%1' não é um número válido.").arg(text));
        return setValue(Variant(d));
    }
    case FieldType::Date:
    case FieldType::DateTime: {
        if (text.trimmed().isEmpty()) return clear();
        DateTime dt;
        if (!parseDate(text, dt)) throw EDatabaseError(QStringLiteral("'%1' não é uma data válida.").arg(text));
        return setValue(Variant(dt));
    }
    default: return setValue(Variant(text));
    }
}

// Reads the per-column flag that assign sets for blob fields; an index past that vector, such as a
// calculated field, reads as unmodified.
bool Field::modified() const {
    const auto i = static_cast<std::size_t>(index_);
    return i < owner_.blobModified_.size() && owner_.blobModified_[i];
}

// --- loading -----------------------------------------------------------------------

class Query::Loader : public RowSink {
public:
    explicit Loader(Query& q) : q_(q) {}
    // Kept until finish, which creates one Field per column from it.
    void columns(const std::vector<ColumnInfo>& cols) override {
        cols_ = cols;
    }
    void row(const RowReader& reader, int n) override;
    // Rows read after the open are announced to the observers.
    void batchDone() override {
        const std::size_t count = q_.records_.size();
        // Before opened() nothing is announced, so rows read during open are covered by the Opened
        // event alone.
        if (!opened_ || count <= announced_) return;
        // eventRow_ points at the first new row. For example, with 64 rows announced and 320 now
        // read, eventRow is 64 and 320 becomes the announced count.
        q_.eventRow_ = static_cast<int>(announced_);
        announced_ = count;
        q_.notify(DataSetEvent::RowsFetched);
    }
    // The dataset is open with the rows read so far.
    void opened() {
        opened_ = true;
        announced_ = q_.records_.size();
    }
    // Expression columns have no declared type: their first value among the
    // rows read at open decides.
    void finish() {
        // Runs once after the open packet. A column of unknown type is scanned across the loaded
        // rows and takes the type of its first non-null value; it defaults to String when every
        // loaded value is null or no rows came.
        for (std::size_t i = 0; i < cols_.size(); ++i) {
            FieldType t = cols_[i].type;
            if (t == FieldType::Unknown) {
                t = FieldType::String;
                for (const Record& r : q_.records_) {
                    const Variant v = q_.cellOf(r, static_cast<int>(i));
                    if (v.isNull()) continue;
                    t = v.kind() == Variant::Kind::Number ? FieldType::Float
                        : v.kind() == Variant::Kind::Date ? FieldType::DateTime
                        : v.kind() == Variant::Kind::Binary ? FieldType::Blob
                                                            : FieldType::String;
                    break;
                }
            }
            // A data field's index is its column position, which is how cellOf finds its value
            // within a record's block.
            q_.fields_.push_back(std::make_unique<Field>(q_, static_cast<int>(i), QString::fromStdString(cols_[i].name),
                                                         t, cols_[i].size));
        }
    }

private:
    Query& q_;
    std::vector<ColumnInfo> cols_;
    bool opened_ = false;
    std::size_t announced_ = 0;
};


// Appends the row's cells to the shared store and records only where the row starts, so a Record
// stays 16 bytes whatever the column count; a row's cells are contiguous and in column order.
void Query::Loader::row(const RowReader& reader, int n) {
    CellStore& cells = q_.cells_;
    Record r;
    // Bookmarks come from a counter that rises with every row, which keeps records_ sorted by id
    // while rows are only appended.
    r.id = q_.nextId_++;
    r.cells = cells.size();
    for (int i = 0; i < n; ++i) {
        switch (reader.kind(i)) {
        case RowReader::Kind::Number: cells.appendNumber(reader.number(i)); break;
        case RowReader::Kind::Text: cells.appendText(reader.text(i)); break;
        case RowReader::Kind::Date: cells.appendDate(reader.date(i)); break;
        case RowReader::Kind::Binary: cells.appendBinary(reader.text(i)); break;
        case RowReader::Kind::Null: cells.appendNull(); break;
        }
    }
    q_.records_.push_back(r);
}

// Copies a row's current cells into a vector ordered like fields_; edit uses it as the starting
// buffer.
std::vector<Variant> Query::rowValues(const Record& r) const {
    std::vector<Variant> values;
    values.reserve(fields_.size());
    for (std::size_t i = 0; i < fields_.size(); ++i) values.push_back(cellOf(r, static_cast<int>(i)));
    return values;
}

// Appends the values as a new block at the end of the store and returns where it starts. Earlier
// blocks stay in place, so a Record's original index stays readable after its current cells move.
CellStore::Index Query::storeRow(const std::vector<Variant>& values) {
    const CellStore::Index at = cells_.size();
    for (const Variant& v : values) cells_.append(v);
    return at;
}

// --- query -------------------------------------------------------------------------

Query::Query(QObject* owner) : QObject(owner), databaseName_(), sessionName_(QStringLiteral("Default")) {}

Query::~Query() {
    // Observers let go first, whatever the state of the controls.
    const std::vector<DataSetObserver*> watching = observers_;
    observers_.clear();
    for (DataSetObserver* o : watching) o->dataSetEvent(*this, DataSetEvent::Destroying, nullptr);
    // Destruction never throws: a failing close is ignored here.
    try {
        close();
    } catch (...) {
    }
}

void Query::setSQL(const QStringList& lines) {
    // The open result belongs to the old text, so it is closed first; parameters are then rebuilt
    // from the names parsed out of the new text.
    if (active()) close();
    sql_ = lines;
    params_.rebuild(parameterNames(sqlText().toStdString()));
}

void Query::setSQLText(const QString& text) {
    QString t = text;
    // Line breaks become LF before splitting. One trailing empty line is dropped, so "a\nb\n"
    // gives two lines, while an empty text still gives one empty line.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = t.split(QLatin1Char('\n'));
    if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
    setSQL(lines);
}

// Goes through setSQL, so adding a line closes an open dataset and rebuilds the parameters.
void Query::addSQL(const QString& line) {
    QStringList lines = sql_;
    lines << line;
    setSQL(lines);
}

void Query::clearSQL() { setSQL({}); }

// Every line, the last included, ends in CR LF; this text is what gets parsed for parameter names
// and sent to the connection.
QString Query::sqlText() const {
    QString text;
    for (const QString& line : sql_) text += line + QStringLiteral("\r\n");
    return text;
}

Database& Query::database() const {
    // Looks up the session and then the database by alias on every call. A missing session and a
    // missing database both throw the same error.
    Session* session = Session::find(sessionName_);
    Database* db = session ? session->findDatabase(databaseName_) : nullptr;
    if (!db) throw EDatabaseError(QStringLiteral("Database '%1' not found").arg(databaseName_));
    return *db;
}

void Query::setCachedUpdates(bool on) {
    if (on == cachedUpdates_) return;
    // Turning caching off throws pending cached changes away through cancelUpdates rather than
    // writing them.
    if (!on && updatesPending()) cancelUpdates();
    cachedUpdates_ = on;
}

namespace {
// Converts the parameters, in list order, into connection bindings carrying name, value and type.
std::vector<BoundParam> boundParams(const Params& params) {
    std::vector<BoundParam> out;
    out.reserve(static_cast<std::size_t>(params.count()));
    for (int i = 0; i < params.count(); ++i)
        out.push_back({params[i].name().toStdString(), params[i].value(), params[i].dataType()});
    return out;
}
}  // namespace

namespace {
// A row list kept for the next open on this thread, as the cell store keeps
// its blocks: reopening a large result fills memory that is already mapped.
constexpr std::size_t kMaxSpareRowBytes = std::size_t{256} << 20;
// One list per thread and per row type, created on first use in each thread.
template <typename Row>
std::vector<Row>& spareRows() {
    thread_local std::vector<Row> rows;
    return rows;
}
}  // namespace

// Takes the spare list only when it has more capacity than the current one; the swap leaves the
// smaller, empty list as the new spare.
void Query::takeSpareRows() {
    records_.clear();
    auto& spare = spareRows<Record>();
    if (spare.capacity() > records_.capacity()) records_.swap(spare);
}

void Query::giveSpareRows() {
    records_.clear();
    auto& spare = spareRows<Record>();
    // Keeps the larger of the two lists for the thread, but not one over kMaxSpareRowBytes; with
    // 16-byte records that limit is 16,777,216 rows.
    if (records_.capacity() > spare.capacity() && records_.capacity() * sizeof(Record) <= kMaxSpareRowBytes)
        records_.swap(spare);
    // Empties whichever list the dataset keeps after the swap.
    records_.clear();
}

void Query::open() {
    if (active()) return;
    // Order matters here. The handler and the master parameters run before the database lookup, so
    // they can still change the text or the bindings. Earlier state is then dropped, and only
    // kOpenPacket rows are read before fields are built from them.
    if (beforeOpen) beforeOpen(*this);
    bindMasterParams();
    Database& db = database();
    Connection& conn = db.connection();
    fields_.clear();
    takeSpareRows();
    deleted_.clear();
    cells_.clear();
    idsAscending_ = true;
    // Bookmarks of an earlier open are never taken for today's rows, until the
    // numbers run out after billions of rows; then they start again.
    if (nextId_ > 0xF0000000u) nextId_ = 1;
    // A new Loader is made for each open, so its announced count and column list start fresh.
    loader_ = std::make_unique<Loader>(*this);
    try {
        unread_ = conn.openCursor(sqlText().toStdString(), boundParams(params_), *loader_);
        unread_->fetch(kOpenPacket);
        loader_->finish();
    } catch (...) {
        // A failure while opening, during the first fetch or while typing the columns undoes the
        // partial open and rethrows; state_ is still Inactive, so the dataset stays closed.
        unread_.reset();
        loader_.reset();
        fields_.clear();
        records_.clear();
        throw;
    }
    // A statement without columns, such as an update, yields no fields: the cursor is dropped and
    // the open fails.
    if (fields_.empty()) {
        unread_.reset();
        loader_.reset();
        records_.clear();
        throw EDatabaseError(QStringLiteral("Query returned no result set"));
    }
    // Called only after the first packet, so RowsFetched covers later fetches only.
    loader_->opened();
    openOn_ = &db;
    db.registerDataSet(this);
    state_ = DataSetState::Browse;
    // The cursor starts on row 0 with bof set, or at -1 with both bof and eof set when nothing
    // came.
    cursor_ = records_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = records_.empty();
    blobModified_.assign(fields_.size(), false);
    notify(DataSetEvent::Opened);
    if (afterOpen) afterOpen(*this);
    if (afterScroll) afterScroll(*this);
}

void Query::close() {
    if (!active()) return;
    if (beforeClose) beforeClose(*this);
    // openOn_ is a guarded pointer, so a database destroyed while the dataset was open is skipped.
    if (openOn_) openOn_->unregisterDataSet(this);
    openOn_.clear();
    state_ = DataSetState::Inactive;
    unread_.reset();
    loader_.reset();
    fields_.clear();
    // Rows go to the thread's spare list before the cell store is cleared.
    giveSpareRows();
    deleted_.clear();
    cells_.clear();
    buffer_.clear();
    cursor_ = -1;
    bof_ = eof_ = true;
    notify(DataSetEvent::Closed);
    if (afterClose) afterClose(*this);
}

// Runs the statement without a result set and records the connection's change count; the dataset
// need not be open.
void Query::execSQL() {
    Connection& conn = database().connection();
    conn.execute(sqlText().toStdString(), boundParams(params_));
    rowsAffected_ = conn.changes();
}

void Query::prepare() { database().connection().prepare(sqlText().toStdString()); }

// Data fields are searched first, ignoring case. Calculated and lookup fields are seen only while
// open, so a name shared with a data field resolves to the data field.
Field* Query::findField(const QString& name) const {
    for (const auto& f : fields_)
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0) return f.get();
    if (!active()) return nullptr;
    for (const auto& f : virtualFields_)
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0) return f.get();
    return nullptr;
}

Field& Query::fieldByName(const QString& name) const {
    if (Field* f = findField(name)) return *f;
    throw EDatabaseError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
}

QStringList Query::fieldNames() const {
    QStringList names;
    for (const auto& f : fields_) names << f->fieldName();
    return names;
}

void Query::checkActive() const {
    if (!active()) throw EDatabaseError(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(objectName()));
}

Variant Query::currentValue(int field) const {
    // Indexes past the data fields are virtual and are computed for the cursor row.
    if (field >= fieldCount()) return virtualValue(field - fieldCount(), cursor_);
    // While editing or inserting, data values come from the buffer; otherwise they come from the
    // cursor's record, or null when the cursor is outside the rows.
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return buffer_.at(static_cast<std::size_t>(field));
    if (cursor_ < 0 || cursor_ >= static_cast<int>(records_.size())) return Variant();
    return cellOf(records_[static_cast<std::size_t>(cursor_)], field);
}

// Gives the cells as read: the original block when the row was changed in the cache, else its
// current cells. Inserted rows and the row being inserted have no original and give null.
Variant Query::originalValue(int field) const {
    if (field >= fieldCount()) return virtualValue(field - fieldCount(), cursor_);
    if (cursor_ < 0 || cursor_ >= static_cast<int>(records_.size())) return Variant();
    const Record& r = records_[static_cast<std::size_t>(cursor_)];
    if (r.status == UpdateStatus::Inserted || (state_ == DataSetState::Insert)) return Variant();
    return originalCellOf(r, field);
}

// Writes only to the edit buffer, and buffer_.at throws for an index past it. Blob columns are
// flagged for Field::modified; then observers hear of the change and the field's onChange hook
// runs, in that order.
void Query::assign(int field, const Variant& v) {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        throw EDatabaseError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(objectName()));
    const auto i = static_cast<std::size_t>(field);
    buffer_.at(i) = v;
    if (fields_[i]->isBlob()) blobModified_[i] = true;
    notify(DataSetEvent::FieldChanged, fields_[i].get());
    if (const FieldDef* def = findFieldDef(fields_[i]->fieldName()); def && def->onChange) def->onChange(*fields_[i]);
}

void Query::notify(DataSetEvent e, Field* f) {
    // Nothing is sent while disableControls is in effect. The loop runs over a copy, so observers
    // may add or remove themselves during an event.
    if (controlsDisabled_ > 0 || observers_.empty()) return;
    const std::vector<DataSetObserver*> copy = observers_;
    for (DataSetObserver* o : copy) o->dataSetEvent(*this, e, f);
}

void Query::enableControls() {
    // Only the call that brings the count back to zero sends RecordsChanged, so controls refresh
    // once after a bulk change; calls at zero do nothing.
    if (controlsDisabled_ > 0 && --controlsDisabled_ == 0) notify(DataSetEvent::RecordsChanged);
}

void Query::addObserver(DataSetObserver* o) {
    // An observer is registered at most once.
    if (std::find(observers_.begin(), observers_.end(), o) == observers_.end()) observers_.push_back(o);
}

void Query::removeObserver(DataSetObserver* o) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), o), observers_.end());
}

void Query::scrolled() {
    notify(DataSetEvent::Scrolled);
    if (afterScroll) afterScroll(*this);
}

// --- navigation --------------------------------------------------------------------

void Query::first() {
    checkActive();
    // A pending edit or insert is posted before the cursor moves.
    checkBrowseMode();
    cursor_ = records_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = records_.empty();
    scrolled();
}

void Query::last() {
    checkActive();
    checkBrowseMode();
    // The whole result is read before moving, so the last row is the true last row.
    fetchAll();
    cursor_ = static_cast<int>(records_.size()) - 1;
    eof_ = true;
    bof_ = records_.empty();
    scrolled();
}

void Query::next() { moveBy(1); }
void Query::prior() { moveBy(-1); }

// Reads enough rows for the target, then clamps it. For example, cursor 5 with distance 10 and
// only 8 rows lands on row 7 with eof set, and a negative target lands on row 0 with bof set.
// Scrolled is sent only when the cursor actually moved, so moveBy(0) just clears the flags.
void Query::moveBy(int distance) {
    checkActive();
    checkBrowseMode();
    if (records_.empty()) {
        bof_ = eof_ = true;
        return;
    }
    const int target = cursor_ + distance;
    // The target is 0-based, so target + 1 rows must be there.
    if (target >= 0) readTo(static_cast<std::size_t>(target) + 1);
    const int lastIndex = static_cast<int>(records_.size()) - 1;
    bof_ = eof_ = false;
    if (target > lastIndex) {
        const bool moved = cursor_ != lastIndex;
        cursor_ = lastIndex;
        eof_ = true;
        if (moved) scrolled();
        return;
    }
    if (target < 0) {
        const bool moved = cursor_ != 0;
        cursor_ = 0;
        bof_ = true;
        if (moved) scrolled();
        return;
    }
    cursor_ = target;
    if (distance != 0) scrolled();
}

int Query::recordCount() const {
    // Asking for the largest count reads the rest of the result in packets.
    readTo(std::numeric_limits<std::size_t>::max());
    return static_cast<int>(records_.size());
}

bool Query::isEmpty() const {
    // Reading one row is enough to tell an empty result from one whose rows have not been read
    // yet.
    readTo(1);
    return records_.empty();
}

// With no cursor (closed, never opened, or already drained) the result counts as fully fetched.
bool Query::allFetched() const { return !unread_ || unread_->atEnd(); }

int Query::fetchMore(int rows) {
    // Returns 0 without using the cursor when closed, finished or asked for no rows.
    if (!active() || allFetched() || rows <= 0) return 0;
    return unread_->fetch(rows);
}

// Fetches in packets as large as possible until the cursor reports its end or the dataset closes.
void Query::fetchAll() {
    while (active() && !allFetched()) fetchMore(std::numeric_limits<int>::max());
}

void Query::readTo(std::size_t count) const {
    if (records_.size() >= count || allFetched()) return;
    // Fetches at least kFetchPacket rows at a time: needing 10 more gives a 256-row fetch, and
    // needing 1000 gives 1000. A request for the largest size is capped at INT_MAX below.
    const std::size_t wanted = std::max<std::size_t>(count - records_.size(), kFetchPacket);
    const_cast<Query&>(*this).fetchMore(static_cast<int>(std::min<std::size_t>(wanted, std::numeric_limits<int>::max())));
}

int Query::recNo() const {
    if (state_ == DataSetState::Inactive || records_.empty()) return 0;
    // The cursor is 0-based, so row 0 is record 1.
    return cursor_ + 1;
}

void Query::setRecNo(int n) {
    checkActive();
    checkBrowseMode();
    // Reads enough rows for n first; values out of range leave the cursor where it is, without an
    // error.
    if (n >= 1) readTo(static_cast<std::size_t>(n));
    if (n < 1 || n > static_cast<int>(records_.size())) return;
    cursor_ = n - 1;
    bof_ = eof_ = false;
    scrolled();
}

bool Query::locate(const QString& names, const std::vector<Variant>& values, bool caseInsensitive, bool partialKey) {
    checkActive();
    checkBrowseMode();
    std::vector<int> idx;
    // Names are split on ';' and trimmed, and an unknown name throws through fieldByName.
    for (const QString& n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) idx.push_back(fieldByName(n.trimmed()).index());
    if (idx.size() != values.size()) throw EDatabaseError(QStringLiteral("Locate: field and value counts differ"));
    // fetchMore with its default of kFetchPacket grows records_ inside the loop condition, so the
    // scan goes on into rows that were not loaded when the search began and stops at the first
    // full match.
    for (std::size_t r = 0; r < records_.size() || (!allFetched() && fetchMore() > 0); ++r) {
        bool match = true;
        for (std::size_t k = 0; k < idx.size() && match; ++k) {
            const Variant have = cellOf(records_[r], idx[k]);
            const Variant& want = values[k];
            // Null matches only null.
            if (have.isNull() || want.isNull()) {
                match = have.isNull() && want.isNull();
            } else if (fields_[static_cast<std::size_t>(idx[k])]->dataType() == FieldType::String ||
                       want.kind() == Variant::Kind::Text) {
                const QString a = have.toString(), b = want.toString();
                const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
                match = partialKey ? a.startsWith(b, cs) : a.compare(b, cs) == 0;
            } else {
                // Other values compare as doubles, so 2 and 2.0 match.
                match = have.toDouble() == want.toDouble();
            }
        }
        if (match) {
            cursor_ = static_cast<int>(r);
            bof_ = eof_ = false;
            scrolled();
            return true;
        }
    }
    return false;
}

// The cursor row under edit shows its buffer, so grids display unsaved values; other rows are read
// ahead as needed and give null outside the result.
Variant Query::valueAt(int row, int field) const {
    if (field >= fieldCount()) return virtualValue(field - fieldCount(), row);
    if (row == cursor_ && (state_ == DataSetState::Edit || state_ == DataSetState::Insert))
        return buffer_.at(static_cast<std::size_t>(field));
    if (row >= 0) readTo(static_cast<std::size_t>(row) + 1);
    if (row < 0 || row >= static_cast<int>(records_.size())) return Variant();
    return cellOf(records_[static_cast<std::size_t>(row)], field);
}

QString Query::textAt(int row, int field) const {
    return Field::textOf(valueAt(row, field), this->field(field).dataType());
}

Bookmark Query::bookmarkAt(int row) const {
    if (row >= 0) readTo(static_cast<std::size_t>(row) + 1);
    // Bookmark 0 means no row, since the counter never hands out 0.
    if (row < 0 || row >= static_cast<int>(records_.size())) return 0;
    return records_[static_cast<std::size_t>(row)].id;
}

Bookmark Query::bookmark() const {
    if (cursor_ < 0 || cursor_ >= static_cast<int>(records_.size())) return 0;
    return records_[static_cast<std::size_t>(cursor_)].id;
}

int Query::indexOfBookmark(Bookmark b) const {
    // Rows read from the database carry ascending bookmarks; only an
    // insertion can break the order, and then the search walks the rows.
    if (idsAscending_) {
        // lower_bound relies on records_ being sorted by id, which idsAscending_ vouches for.
        const auto it = std::lower_bound(records_.begin(), records_.end(), b,
                                         [](const Record& r, Bookmark id) { return r.id < id; });
        return it != records_.end() && it->id == b ? static_cast<int>(it - records_.begin()) : -1;
    }
    for (std::size_t i = 0; i < records_.size(); ++i)
        if (records_[i].id == b) return static_cast<int>(i);
    return -1;
}

// 0 is never a row's bookmark, so it is refused without a search.
bool Query::bookmarkValid(Bookmark b) const { return b != 0 && indexOfBookmark(b) >= 0; }

void Query::gotoBookmark(Bookmark b) {
    checkActive();
    checkBrowseMode();
    const int i = indexOfBookmark(b);
    if (i < 0) throw EDatabaseError(QStringLiteral("%1: Record not found").arg(objectName()));
    cursor_ = i;
    bof_ = eof_ = false;
    scrolled();
}

int Query::compareBookmarks(Bookmark a, Bookmark b) const {
    // Bookmarks that no longer exist map to -1 and sort before every present row.
    const int ia = indexOfBookmark(a), ib = indexOfBookmark(b);
    return ia < ib ? -1 : ia > ib ? 1 : 0;
}

// --- editing -------------------------------------------------------------------------

void Query::edit() {
    checkActive();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return;
    // An empty dataset starts an insert instead.
    if (records_.empty()) return insert();
    if (beforeEdit) beforeEdit(*this);
    // The buffer starts as a copy of the row, and the blob flags are reset so modified() reports
    // only this edit's assignments.
    buffer_ = rowValues(records_[static_cast<std::size_t>(cursor_)]);
    blobModified_.assign(fields_.size(), false);
    state_ = DataSetState::Edit;
    notify(DataSetEvent::StateChanged);
    if (afterEdit) afterEdit(*this);
}

// Reads the whole result first, so fetched rows cannot arrive after the inserted one. The new
// record gets a fresh bookmark and a block of null cells, and is placed at `at` before the state
// changes.
void Query::beginInsert(int at) {
    checkActive();
    checkBrowseMode();
    fetchAll();
    if (beforeInsert) beforeInsert(*this);
    Record r;
    r.id = nextId_++;
    r.status = UpdateStatus::Inserted;
    buffer_.assign(fields_.size(), Variant());
    r.cells = storeRow(buffer_);
    // An insert anywhere but the end breaks bookmark order; the flag then stays false until open
    // or cancelUpdates restores order.
    idsAscending_ = idsAscending_ && at == static_cast<int>(records_.size());
    records_.insert(records_.begin() + at, r);
    // RowInserted is sent while the state is still Browse; StateChanged follows.
    eventRow_ = at;
    notify(DataSetEvent::RowInserted);
    cursor_ = at;
    bof_ = eof_ = false;
    blobModified_.assign(fields_.size(), false);
    state_ = DataSetState::Insert;
    notify(DataSetEvent::StateChanged);
    if (afterInsert) afterInsert(*this);
}

// Inserts before the current row, or at 0 when there is none.
void Query::insert() { beginInsert(cursor_ < 0 ? 0 : cursor_); }
void Query::append() {
    // After fetchAll, records_.size() is the true end, so the new row goes after every row of the
    // result.
    fetchAll();
    beginInsert(static_cast<int>(records_.size()));
}

void Query::checkBrowseMode() {
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) post();
}

void Query::post() {
    checkActive();
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
    // A write makes the connection read every open result to its end: this
    // one is read first, so no row arrives while the record below is held.
    fetchAll();
    // UpdateRecord lets controls push what they hold into the buffer before the required fields
    // are checked.
    notify(DataSetEvent::UpdateRecord);
    if (beforePost) beforePost(*this);
    checkRequired();
    Record& r = records_.at(static_cast<std::size_t>(cursor_));
    const bool inserting = state_ == DataSetState::Insert;
    if (cachedUpdates_) {
        // The first cached change of a read row keeps its original cells. Later edits move only
        // the current cells, so `original` stays the values as read.
        if (!inserting && r.status == UpdateStatus::Unmodified) {
            r.original = r.cells;
            r.status = UpdateStatus::Modified;
        }
        r.cells = storeRow(buffer_);
    } else {
        // Without a cache the change goes to the database at once; on failure the
        // record stays in its editing state with what the user typed.
        Record candidate = r;
        // The write uses a copy, so if applyRecord throws, r is untouched and the state stays Edit
        // or Insert with the buffer intact.
        if (!inserting && candidate.original == kNoCells) candidate.original = candidate.cells;
        candidate.cells = storeRow(buffer_);
        applyRecord(candidate, inserting ? UpdateStatus::Inserted : UpdateStatus::Modified);
        // After a successful write the new cells become the row as read, so the record is clean.
        r.cells = candidate.cells;
        r.original = kNoCells;
        r.status = UpdateStatus::Unmodified;
    }
    state_ = DataSetState::Browse;
    buffer_.clear();
    blobModified_.assign(fields_.size(), false);
    notify(DataSetEvent::StateChanged);
    if (afterPost) afterPost(*this);
}

void Query::cancel() {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
    if (beforeCancel) beforeCancel(*this);
    // Cancelling an insert removes its placeholder row and moves the cursor back one when that row
    // was last; its cells stay in the store.
    if (state_ == DataSetState::Insert) {
        eventRow_ = cursor_;
        notify(DataSetEvent::RowDeleting);
        records_.erase(records_.begin() + cursor_);
        notify(DataSetEvent::RowDeleted);
        if (cursor_ >= static_cast<int>(records_.size())) cursor_ = static_cast<int>(records_.size()) - 1;
    }
    state_ = DataSetState::Browse;
    buffer_.clear();
    blobModified_.assign(fields_.size(), false);
    eof_ = records_.empty();
    notify(DataSetEvent::StateChanged);
    if (afterCancel) afterCancel(*this);
}

void Query::deleteRecord() {
    checkActive();
    // Deleting during an insert just drops the new row.
    if (state_ == DataSetState::Insert) return cancel();
    if (records_.empty()) throw EDatabaseError(QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(objectName()));
    if (state_ == DataSetState::Edit) cancel();
    fetchAll();
    if (beforeDelete) beforeDelete(*this);
    Record& r = records_.at(static_cast<std::size_t>(cursor_));
    if (cachedUpdates_) {
        // A cached insert that is then deleted simply disappears; read rows go to deleted_ with
        // their original cells for applyUpdates.
        if (r.status != UpdateStatus::Inserted) {
            Record gone = r;
            if (gone.original == kNoCells) gone.original = gone.cells;
            gone.status = UpdateStatus::Deleted;
            deleted_.push_back(gone);
        }
    } else {
        // Without a cache the delete is written before the row is removed, so a failure leaves the
        // row in place.
        Record gone = r;
        if (gone.original == kNoCells) gone.original = gone.cells;
        applyRecord(gone, UpdateStatus::Deleted);
    }
    eventRow_ = cursor_;
    notify(DataSetEvent::RowDeleting);
    records_.erase(records_.begin() + cursor_);
    // The cursor keeps its index, which is now the next row, or steps back when the last row went;
    // bof is set on the first row and when the dataset becomes empty.
    if (cursor_ >= static_cast<int>(records_.size())) cursor_ = static_cast<int>(records_.size()) - 1;
    bof_ = cursor_ <= 0;
    eof_ = records_.empty();
    notify(DataSetEvent::RowDeleted);
    if (afterDelete) afterDelete(*this);
    scrolled();
}

// --- cached updates -------------------------------------------------------------------

bool Query::updatesPending() const {
    // Any cached deletion counts. So does any row not Unmodified, except the row being inserted,
    // which is not yet posted.
    if (!deleted_.empty()) return true;
    for (const Record& r : records_)
        if (r.status != UpdateStatus::Unmodified && !(state_ == DataSetState::Insert && &r == &records_[static_cast<std::size_t>(cursor_)]))
            return true;
    return false;
}

UpdateStatus Query::updateStatus() const {
    if (cursor_ < 0 || cursor_ >= static_cast<int>(records_.size())) return UpdateStatus::Unmodified;
    return records_[static_cast<std::size_t>(cursor_)].status;
}

// Joins the lines like sqlText and binds every parameter from r. ':NAME' gets the current cell and
// ':OLD_NAME' the cell as read, and originalOnly makes every field use the values as read. A name
// that matches no field once OLD_ is removed is tried whole before failing.
std::pair<std::string, std::vector<BoundParam>> Query::boundStatement(const QStringList& statement, const Record& r,
                                                                     bool originalOnly) const {
    QString text;
    for (const QString& line : statement) text += line + QStringLiteral("\r\n");
    if (text.trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("%1: No SQL statement available for this update").arg(objectName()));
    std::vector<BoundParam> bound;
    for (const std::string& name : parameterNames(text.toStdString())) {
        const QString n = QString::fromStdString(name);
        const bool old = n.startsWith(QStringLiteral("OLD_"), Qt::CaseInsensitive);
        const QString fieldName = old ? n.mid(4) : n;
        const Field* f = findField(fieldName);
        if (!f) {
            // A parameter that names no field may still be a field called OLD_…
            if (const Field* direct = findField(n)) {
                bound.push_back({name, cellOf(r, direct->index()), direct->dataType()});
                continue;
            }
            throw EDatabaseError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), fieldName));
        }
        const Variant v = (old || originalOnly) ? originalCellOf(r, f->index()) : cellOf(r, f->index());
        bound.push_back({name, v, f->dataType()});
    }
    return {text.toStdString(), std::move(bound)};
}

void Query::runUpdate(const QStringList& statement, const Record& r, bool originalOnly) {
    const auto [text, bound] = boundStatement(statement, r, originalOnly);
    Connection& conn = database().connection();
    conn.execute(text, bound);
    rowsAffected_ = conn.changes();
    // Exactly one affected row counts as success; zero or several throw, and rowsAffected keeps
    // the reported count.
    if (rowsAffected_ != 1) throw EDatabaseError(QStringLiteral("Update failed"));
}

void Query::checkUnchanged(const Record& r) {
    // Runs lockSQL with the values as read, then compares each returned column, matched to a field
    // by name, with the record's original cell.
    const auto [text, bound] = boundStatement(updateObject_->lockSQL, r, true);
    const ResultSet now = database().connection().execute(text, bound);
    const auto changed = [this](const QString& what) {
        return EDatabaseError(QStringLiteral("Record changed by another user (%1: %2)").arg(objectName(), what));
    };
    if (now.rows.size() != 1) throw changed(QStringLiteral("the record is no longer there"));
    for (std::size_t c = 0; c < now.columns.size(); ++c) {
        const QString column = QString::fromStdString(now.columns[c].name);
        const Field* f = findField(column);
        if (!f) throw EDatabaseError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), column));
        if (!(originalCellOf(r, f->index()) == now.rows[0][c])) throw changed(column);
    }
}

void Query::applyRecord(Record& r, UpdateStatus kind) {
    if (!updateObject_)
        throw EDatabaseError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(objectName()));
    switch (kind) {
    // Inserts bind current values, deletes bind only the values as read, and modifies first run
    // the lock check when lockSQL has lines.
    case UpdateStatus::Inserted: runUpdate(updateObject_->insertSQL, r, false); break;
    case UpdateStatus::Modified:
        if (!updateObject_->lockSQL.isEmpty()) checkUnchanged(r);
        runUpdate(updateObject_->modifySQL, r, false);
        break;
    case UpdateStatus::Deleted: runUpdate(updateObject_->deleteSQL, r, true); break;
    case UpdateStatus::Unmodified: break;
    }
}

void Query::applyUpdates() {
    checkActive();
    checkBrowseMode();
    if (!cachedUpdates_) return;
    fetchAll();
    // Deletions first, then the rows in their order, as the cache lists them.
    for (Record& r : deleted_) applyRecord(r, UpdateStatus::Deleted);
    for (Record& r : records_)
        if (r.status != UpdateStatus::Unmodified) applyRecord(r, r.status);
}

void Query::commitUpdates() {
    if (!active()) return;
    // Current cells stay as they are; only the change marks and the deleted rows go.
    deleted_.clear();
    for (Record& r : records_) {
        r.status = UpdateStatus::Unmodified;
        r.original = kNoCells;
    }
}

// Rebuilds records_: cached inserts are dropped, modified rows get their read cells back, and
// deleted rows return. Sorting by bookmark restores the order in which rows were read, since ids
// rose with each fetched row.
void Query::cancelUpdates() {
    if (!active()) return;
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) cancel();
    fetchAll();
    std::vector<Record> kept;
    for (Record& r : records_) {
        if (r.status == UpdateStatus::Inserted) continue;
        if (r.status == UpdateStatus::Modified) {
            r.cells = r.original;
            r.original = kNoCells;
            r.status = UpdateStatus::Unmodified;
        }
        kept.push_back(std::move(r));
    }
    for (Record& r : deleted_) {
        r.cells = r.original;
        r.original = kNoCells;
        r.status = UpdateStatus::Unmodified;
        kept.push_back(std::move(r));
    }
    deleted_.clear();
    std::stable_sort(kept.begin(), kept.end(), [](const Record& a, const Record& b) { return a.id < b.id; });
    idsAscending_ = true;
    records_ = std::move(kept);
    // The cursor is clamped to the new length, so cursor 9 with 7 rows left goes to 6.
    if (cursor_ >= static_cast<int>(records_.size())) cursor_ = static_cast<int>(records_.size()) - 1;
    if (cursor_ < 0 && !records_.empty()) cursor_ = 0;
    bof_ = cursor_ <= 0;
    eof_ = records_.empty();
    notify(DataSetEvent::RecordsChanged);
}

}  // namespace vx::db
