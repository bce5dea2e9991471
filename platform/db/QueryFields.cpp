// Field presentation and rules, calculated and lookup fields, and the
// master/detail link of a dataset.
#include "platform/Exception.h"
#include "platform/db/Query.h"

namespace vx::db {

// --- field definitions --------------------------------------------------------

int Field::index() const { return kind_ == FieldKind::Data ? index_ : owner_.fieldCount() + index_; }

// Getters read the definition through findFieldDef, which never creates one. A field with no
// definition therefore gets its own size and name, an empty format, not required, not read-only,
// and visible. A stored size of zero or less also falls back to size_.
int Field::size() const {
    const FieldDef* def = owner_.findFieldDef(name_);
    return def && def->size > 0 ? def->size : size_;
}

QString Field::displayLabel() const {
    const FieldDef* def = owner_.findFieldDef(name_);
    return def && !def->displayLabel.isEmpty() ? def->displayLabel : name_;
}
QString Field::displayFormat() const {
    const FieldDef* def = owner_.findFieldDef(name_);
    return def ? def->displayFormat : QString();
}
bool Field::required() const {
    const FieldDef* def = owner_.findFieldDef(name_);
    return def && def->required;
}
bool Field::readOnly() const {
    const FieldDef* def = owner_.findFieldDef(name_);
    return def && def->readOnly;
}
bool Field::visible() const {
    const FieldDef* def = owner_.findFieldDef(name_);
    return !def || def->visible;
}
// Setters go through fieldDef, which creates the definition on first use, so after any setter the
// getters read stored values.
void Field::setDisplayLabel(const QString& label) { owner_.fieldDef(name_).displayLabel = label; }
void Field::setDisplayFormat(const QString& format) { owner_.fieldDef(name_).displayFormat = format; }
void Field::setRequired(bool on) { owner_.fieldDef(name_).required = on; }
void Field::setReadOnly(bool on) { owner_.fieldDef(name_).readOnly = on; }
void Field::setVisible(bool on) { owner_.fieldDef(name_).visible = on; }
void Field::setOnChange(std::function<void(Field&)> hook) { owner_.fieldDef(name_).onChange = std::move(hook); }

// Null gives empty text. With a format, date values and date or datetime fields go through
// formatDateWith, and numbers go through formatFloat. A text value in a date field is converted by
// toDateTime, which throws when the text is not a date.
QString Field::displayTextOf(const Variant& v) const {
    if (v.isNull()) return {};
    const QString format = displayFormat();
    if (format.isEmpty()) return textOf(v, type_);
    if (v.kind() == Variant::Kind::Date || type_ == FieldType::Date || type_ == FieldType::DateTime)
        return formatDateWith(v.toDateTime(), format);
    if (v.kind() == Variant::Kind::Number) return formatFloat(format, v.number());
    return textOf(v, type_);
}

// Names match case-insensitively, so "Price" and "PRICE" share one definition. Definitions sit
// behind unique_ptr, so a returned reference stays valid when a later append grows the vector.
FieldDef& Query::fieldDef(const QString& name) {
    for (auto& [n, def] : fieldDefs_)
        if (n.compare(name, Qt::CaseInsensitive) == 0) return *def;
    fieldDefs_.emplace_back(name, std::make_unique<FieldDef>());
    return *fieldDefs_.back().second;
}

const FieldDef* Query::findFieldDef(const QString& name) const {
    for (const auto& [n, def] : fieldDefs_)
        if (n.compare(name, Qt::CaseInsensitive) == 0) return def.get();
    return nullptr;
}

// Only the first fieldCount() buffer slots, the data fields, are checked. The first required field
// holding null throws with its display label.
void Query::checkRequired() {
    for (int i = 0; i < fieldCount(); ++i) {
        const Field& f = field(i);
        if (f.required() && buffer_.at(static_cast<std::size_t>(i)).isNull())
            throw EDatabaseError(QStringLiteral("Field '%1' must have a value").arg(f.displayLabel()));
    }
}

// --- calculated and lookup fields ------------------------------------------------

Field& Query::addCalculatedField(const QString& name, FieldType type, CalcFunction calc) {
    // The slot is the position in virtualFields_, and virtualDefs_ is appended in the same call,
    // so slot i matches in both. Field::index places the field after the data fields: slot 0 with
    // 5 data fields gives index 5.
    auto f = std::make_unique<Field>(*this, static_cast<int>(virtualFields_.size()), name, type, 0);
    f->kind_ = FieldKind::Calculated;
    VirtualField def;
    def.calc = std::move(calc);
    virtualDefs_.push_back(std::move(def));
    virtualFields_.push_back(std::move(f));
    return *virtualFields_.back();
}

Field& Query::addLookupField(const QString& name, const QString& keyField, Query& lookup, const QString& lookupKey,
                             const QString& resultField) {
    auto f = std::make_unique<Field>(*this, static_cast<int>(virtualFields_.size()), name, FieldType::String, 0);
    f->kind_ = FieldKind::Lookup;
    VirtualField def;
    def.keyField = keyField;
    def.lookup = &lookup;
    def.lookupKey = lookupKey;
    def.resultField = resultField;
    virtualDefs_.push_back(std::move(def));
    virtualFields_.push_back(std::move(f));
    return *virtualFields_.back();
}

namespace {
// Null never matches, not even null. Two numbers compare numerically; any other pair compares as
// text. So Number 1 matches Text "1", but Number 1.5 does not match Text "1.5" when the decimal
// separator is a comma.
bool sameKey(const Variant& a, const Variant& b) {
    if (a.isNull() || b.isNull()) return false;
    if (a.kind() == Variant::Kind::Number && b.kind() == Variant::Kind::Number) return a.number() == b.number();
    return a.toString() == b.toString();
}
}  // namespace

Variant Query::virtualValue(int slot, int row) const {
    // A bad slot or a negative row gives null. Rows are fetched up to row+1 first, so a row not
    // yet read can still be computed.
    if (slot < 0 || slot >= static_cast<int>(virtualDefs_.size()) || row < 0) return {};
    readTo(static_cast<std::size_t>(row) + 1);
    if (row >= fetchedCount()) return {};
    const VirtualField& def = virtualDefs_[static_cast<std::size_t>(slot)];
    // A calc function takes precedence over the lookup settings.
    if (def.calc) return def.calc(*this, row);
    const Field* key = findField(def.keyField);
    Query* lookup = def.lookup.data();
    if (!key || !lookup || !lookup->active()) return {};
    const Field* lookupKey = lookup->findField(def.lookupKey);
    const Field* result = lookup->findField(def.resultField);
    if (!lookupKey || !result) return {};
    const Variant wanted = valueAt(row, key->index());
    // This is a linear scan over the lookup's rows. The first row whose key matches returns its
    // result value, and no match gives null.
    for (int r = 0; r < lookup->recordCount(); ++r)
        if (sameKey(lookup->valueAt(r, lookupKey->index()), wanted)) return lookup->valueAt(r, result->index());
    return {};
}

// --- master/detail ----------------------------------------------------------------

class Query::MasterLink : public DataSetObserver {
public:
    // The link registers as the master's observer at once. It unregisters in its destructor unless
    // the master has announced it is destroying.
    MasterLink(Query& detail, Query& master) : detail_(detail), master_(&master) { master.addObserver(this); }
    ~MasterLink() override {
        if (master_) master_->removeObserver(this);
    }
    Query* master() const { return master_; }

    void bind() {
        if (!master_ || !master_->active()) return;
        // Each detail parameter named like a master field takes that field's data type and current
        // value. Other parameters keep theirs.
        for (int i = 0; i < detail_.params().count(); ++i) {
            Param& p = detail_.params()[i];
            if (const Field* f = master_->findField(p.name())) {
                p.setDataType(f->dataType());
                p.setValue(f->value());
            }
        }
    }

    void dataSetEvent(Query&, DataSetEvent e, Field*) override {
        switch (e) {
        case DataSetEvent::Destroying: master_ = nullptr; break;
        case DataSetEvent::Opened:
        case DataSetEvent::Scrolled:
        case DataSetEvent::RecordsChanged:
        case DataSetEvent::RowDeleted:
            // The detail is not reopened unless the master is in Browse state, so it stays put
            // while the master row is being edited.
            if (master_->state() == DataSetState::Browse) refresh();
            break;
        case DataSetEvent::Closed: detail_.close(); break;
        default: break;
        }
    }

private:
    // The detail follows the master's current row when it is open.
    void refresh() {
        if (!detail_.active()) return;
        detail_.close();
        detail_.open();
    }

    Query& detail_;
    Query* master_;
};

// The deleter is defined here because MasterLink is a complete type only in this file.
void Query::MasterLinkDeleter::operator()(MasterLink* link) const { delete link; }

void Query::setMasterSource(Query* master) {
    // The old link is destroyed first, so it leaves the previous master's observer list before the
    // new one joins. A null master only detaches.
    masterLink_.reset();
    if (master) masterLink_.reset(new MasterLink(*this, *master));  // owned by masterLink_
}

Query* Query::masterSource() const { return masterLink_ ? masterLink_->master() : nullptr; }

void Query::bindMasterParams() {
    if (masterLink_) masterLink_->bind();
}

}  // namespace vx::db
