/*
 * Turns one parsed contract unit into type and interface descriptions and adds them to the
 * registrar's registries. UnitBuilder works in three passes over the declarations. createTypes
 * makes one type object per declaration in file order. linkTypes then resolves array items, record
 * bases and fields, and seals records with their bases first. buildInterfaces creates operations
 * and parameters and checks attribute values that are registered only later. registerUnit runs the
 * whole build and the duplicate-name checks before it registers anything, so an error in either
 * step throws while the registries are still untouched.
 */
#include "services/ContractRegistrar.h"

#include "services/ContractError.h"

#include "platform/soap/NameHash.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace vx::services {

using namespace vx::soap;

namespace {

// Attribute keys as QLatin1String, the key type ContractAttributes takes, so lookups need no
// conversion.
constexpr QLatin1String kXml{"xml"}, kNs{"ns"}, kOf{"of"}, kItem{"item"}, kItemName{"itemname"}, kBase{"base"},
    kExternal{"external"}, kFlags{"flags"}, kReturns{"returns"}, kReturn{"return"}, kRFlags{"rflags"}, kRNs{"rns"},
    kRItem{"ritem"}, kDir{"dir"}, kReg{"reg"}, kEncoding{"encoding"}, kAction{"action"}, kStyle{"style"};

// Lets QStringView serve as an unordered_map key; equality still compares the characters, so two
// views of different text with the same content match.
struct ViewHash {
    std::size_t operator()(QStringView v) const noexcept { return static_cast<std::size_t>(hashName(v)); }
};

// Keys are views, so the text each key looks at must outlive the map entry.
template <typename T>
using ViewMap = std::unordered_map<QStringView, T, ViewHash>;

// Builds the unit's types and interfaces from their declarations; nothing is registered yet.
class UnitBuilder {
public:
    // Only references to the unit, source name and hosts are kept, so all three must outlive the
    // builder; only the unit name is copied.
    UnitBuilder(const ContractUnitText& unit, const QString& source, const NamespaceHosts& hosts)
        : unit_(unit), unitName_(unit.name.toString()), source_(source), hosts_(hosts) {}

    // Runs createTypes, linkTypes and buildInterfaces in that order; each pass relies on lookups
    // filled by the one before it.
    void build();
    std::vector<std::unique_ptr<TypeInfo>>& types() { return types_; }
    std::vector<std::unique_ptr<InterfaceInfo>>& interfaces() { return interfaces_; }
    const QString& unitName() const { return unitName_; }
    // An expansion the build already checked; taken from the cache.
    QString expanded(QStringView raw) { return ns(0, raw); }

private:
    // Adds file, line and unit to the message, giving for example "a.txt:12: unit core: unknown
    // type 'Foo'".
    [[noreturn]] void fail(int line, const QString& message) const {
        throw ContractError(QStringLiteral("%1:%2: unit %3: %4").arg(source_).arg(line).arg(unitName_, message));
    }
    QString ns(int line, QStringView raw);
    QString text(QStringView view);
    int number(int line, const ContractAttributes& a, QLatin1String key) const;
    const TypeInfo* resolve(int line, QStringView name);
    void createTypes();
    void linkTypes();
    void sealRecord(RecordType* record, int depth);
    void buildInterfaces();

    const ContractUnitText& unit_;
    const QString unitName_;
    const QString& source_;
    const NamespaceHosts& hosts_;
    std::vector<std::unique_ptr<TypeInfo>> types_;
    ViewMap<TypeInfo*> byClass_;          // keys view the types' own class names
    ViewMap<const ArrayType*> byItem_;    // array types by their item's class name
    ViewMap<QString> expanded_;           // namespace values as written -> expanded
    // Pointing into the map is safe across later inserts because unordered_map nodes do not move
    // when it rehashes.
    const std::pair<const QStringView, QString>* last_ = nullptr;  // the latest of expanded_
    std::vector<std::unique_ptr<InterfaceInfo>> interfaces_;
};

// Expands a namespace value as written, at most once per distinct value; later calls, including
// those made through expanded(), return the cached result.
QString UnitBuilder::ns(int line, QStringView raw) {
    // Neighbouring declarations mostly share their namespace: the last one is checked first.
    if (last_ && raw == last_->first) return last_->second;
    auto it = expanded_.find(raw);
    if (it == expanded_.end()) {
        try {
            // The key is the raw view into the contract text, so the cache is only good while that
            // text lives.
            it = expanded_.emplace(raw, hosts_.expand(raw)).first;
        } catch (const ContractError& e) {
            // The hosts' error has no location, so it is thrown again with this declaration's
            // line.
            fail(line, e.message());
        }
    }
    last_ = &*it;
    return it->second;
}

QString UnitBuilder::text(QStringView view) { return view.toString(); }

// Returns 0 when the key is absent. A key present with an empty value skips the fast path, toInt
// fails on it, and that is an error.
int UnitBuilder::number(int line, const ContractAttributes& a, QLatin1String key) const {
    if (!a.has(key)) return 0;
    const QStringView digits = a.value(key);
    // Flag values are a digit or three; anything else takes the general conversion.
    if (!digits.isEmpty() && digits.size() <= 3) {
        int n = 0;
        bool plain = true;
        for (const QChar c : digits) {
            if (c < u'0' || c > u'9') {
                plain = false;
                break;
            }
            // For example, "12" gives 1*10+2 = 12, while "300" reads as 300 and fails the 255
            // limit below.
            n = n * 10 + (c.unicode() - u'0');
        }
        if (plain) {
            if (n > 255) fail(line, QStringLiteral("%1= must be a number of flag bits").arg(key));
            return n;
        }
    }
    // Longer or non-digit values such as "+5" or "0010" go through toInt and face the same 0..255
    // range.
    bool ok = false;
    const int n = digits.toInt(&ok);
    if (!ok || n < 0 || n > 255) fail(line, QStringLiteral("%1= must be a number of flag bits").arg(key));
    return n;
}

// Accepts a built-in name, a class declared in this unit, or "T[]" meaning an array type declared
// with items of T. It must run after linkTypes' array pass, which fills byItem_.
const TypeInfo* UnitBuilder::resolve(int line, QStringView name) {
    if (name.endsWith(u"[]")) {
        const QStringView itemName = name.chopped(2);
        if (const BuiltinType* b = BuiltinType::byName(itemName)) {
            // byItem_ holds only arrays of declared classes, so arrays of built-ins are found by
            // scanning; the first such array in declaration order wins.
            for (const auto& t : types_)
                if (t->kind() == TypeKind::Array && &static_cast<const ArrayType*>(t.get())->itemType() == b)
                    return t.get();
        } else if (const auto it = byItem_.find(itemName); it != byItem_.end()) {
            return it->second;
        }
        // fail never returns, so reaching the end of resolve always throws.
        fail(line, QStringLiteral("no array type with items of '%1' is declared").arg(itemName));
    }
    if (const BuiltinType* b = BuiltinType::byName(name)) return b;
    if (const auto it = byClass_.find(name); it != byClass_.end()) return it->second;
    fail(line, QStringLiteral("unknown type '%1'").arg(name));
}

// byClass_ holds only declarations seen so far, so an element can only refer to a record declared
// above it.
void UnitBuilder::createTypes() {
    types_.reserve(unit_.types.size());
    byClass_.reserve(unit_.types.size());
    for (const ContractType& d : unit_.types) {
        // Compares the class names' text, so a name repeated anywhere in the unit is rejected.
        if (byClass_.count(d.className)) fail(d.line, QStringLiteral("class '%1' declared twice").arg(d.className));
        const ContractAttributes& a = d.attributes;
        QString className = text(d.className);
        // Uses xml= if present, otherwise external=; when neither is given the view is empty.
        const QStringView xmlView = a.has(kXml) ? a.value(kXml) : a.value(kExternal);
        // The XML name is mostly the class name: the two then share one string.
        QString xml = xmlView == d.className ? className : text(xmlView);
        std::unique_ptr<TypeInfo> type;
        switch (d.kind) {
            case ContractType::Kind::Record:
                type = std::make_unique<RecordType>(unitName_, std::move(className), std::move(xml), ns(d.line, a.value(kNs)));
                break;
            case ContractType::Kind::Element: {
                // An element takes the XML name and namespace of its record, not its own xml=
                // value.
                const auto found = byClass_.find(a.value(kOf));
                TypeInfo* typeClass = found == byClass_.end() ? nullptr : found->second;
                if (!typeClass || typeClass->kind() != TypeKind::Record)
                    fail(d.line, QStringLiteral("element '%1' must follow its record type class '%2'")
                                     .arg(d.className, a.value(kOf)));
                auto element = std::make_unique<RecordType>(unitName_, std::move(className), typeClass->xmlName(), typeClass->ns());
                element->setElementOf(static_cast<RecordType*>(typeClass));
                type = std::move(element);
                break;
            }
            case ContractType::Kind::Array: {
                auto array = std::make_unique<ArrayType>(unitName_, std::move(className), std::move(xml), ns(d.line, a.value(kNs)));
                array->setItemName(a.value(kItemName).toString());
                type = std::move(array);
                break;
            }
            case ContractType::Kind::Enum: {
                auto e = std::make_unique<EnumType>(unitName_, std::move(className), std::move(xml), ns(d.line, a.value(kNs)));
                // An enumeration with no values is refused before any value is added.
                if (d.values.empty()) fail(d.line, QStringLiteral("enumeration '%1' has no values").arg(d.className));
                e->reserveValues(static_cast<int>(d.values.size()));
                for (const ContractValue& v : d.values) {
                    // A value is looked up by its XML name, or by its name when it has none, and
                    // rejected when ordinalOf already finds it.
                    if (e->ordinalOf(v.xmlName.isEmpty() ? v.name : v.xmlName) >= 0)
                        fail(v.line, QStringLiteral("value '%1' given twice").arg(v.name));
                    e->addValue(text(v.name), text(v.xmlName));
                }
                type = std::move(e);
                break;
            }
            case ContractType::Kind::Simple: {
                // The base must name a built-in type whose value type is not Builtin::Xml.
                const BuiltinType* base = BuiltinType::byName(a.value(kBase));
                if (!base || base->valueType() == Builtin::Xml)
                    fail(d.line, QStringLiteral("base '%1' is no XML Schema built-in type").arg(a.value(kBase)));
                type = std::make_unique<SimpleType>(unitName_, std::move(className), std::move(xml), ns(d.line, a.value(kNs)),
                                                    base->valueType());
                break;
            }
        }
        // The key views the class name the new type owns, which stays put when the unique_ptr
        // moves into types_.
        byClass_.emplace(type->className(), type.get());
        types_.push_back(std::move(type));
    }
}

// types_[i] belongs to unit_.types[i] because createTypes pushes exactly one type per declaration
// in order, and the casts below rely on that.
void UnitBuilder::linkTypes() {
    // Array items first: `T[]` names in fields are found through them.
    for (std::size_t i = 0; i < unit_.types.size(); ++i) {
        const ContractType& d = unit_.types[i];
        if (d.kind != ContractType::Kind::Array) continue;
        const QStringView item = d.attributes.value(kItem);
        if (item.endsWith(u"[]")) fail(d.line, QStringLiteral("arrays of arrays are not supported"));
        auto* array = static_cast<ArrayType*>(types_[i].get());
        array->setItemType(resolve(d.line, item));
        // emplace keeps an existing entry, so for two arrays of the same class the first one is
        // used for "T[]".
        if (array->itemType().kind() != TypeKind::Builtin) byItem_.emplace(array->itemType().className(), array);
    }
    for (std::size_t i = 0; i < unit_.types.size(); ++i) {
        const ContractType& d = unit_.types[i];
        if (d.kind != ContractType::Kind::Record) continue;
        auto* record = static_cast<RecordType*>(types_[i].get());
        // resolve only returns built-ins, this unit's classes or arrays, so only a record declared
        // in this unit passes as a base.
        if (d.attributes.has(kBase)) {
            const TypeInfo* base = resolve(d.line, d.attributes.value(kBase));
            if (base->kind() != TypeKind::Record) fail(d.line, QStringLiteral("base of '%1' is no record").arg(d.className));
            record->setBase(static_cast<const RecordType*>(base));
        }
        record->reserveFields(static_cast<int>(d.fields.size()));
        for (const ContractField& f : d.fields) {
            FieldInfo& field = record->addField(text(f.name), resolve(f.line, f.type), number(f.line, f.attributes, kFlags));
            if (f.attributes.has(kXml)) field.elementName = text(f.attributes.value(kXml));
            if (f.attributes.has(kItem)) {
                if (field.type->kind() != TypeKind::Array) fail(f.line, QStringLiteral("item= is for array fields only"));
                field.itemName = text(f.attributes.value(kItem));
            }
            if (f.attributes.has(kNs)) field.ns = ns(f.line, f.attributes.value(kNs));
        }
    }
    // Sealing runs only after every record has its fields and base, so sealing a base sees it
    // complete.
    for (const auto& t : types_)
        if (t->kind() == TypeKind::Record) sealRecord(static_cast<RecordType*>(t.get()), 0);
}

// Seals the base chain from the root down; a record that is already sealed is skipped, so each
// record is sealed once.
void UnitBuilder::sealRecord(RecordType* record, int depth) {
    if (record->sealed()) return;
    // A cycle such as A based on B based on A recurses until depth 65 and fails here. A chain
    // deeper than 64 records fails the same way, and the unit's line is used because records keep
    // no line.
    if (depth > 64) fail(unit_.line, QStringLiteral("record '%1' derives from itself").arg(record->className()));
    if (const RecordType* base = record->base()) {
        const auto own = byClass_.find(base->className());
        // Only a base that is this very object in byClass_ is sealed from here.
        if (own != byClass_.end() && own->second == base) sealRecord(static_cast<RecordType*>(own->second), depth + 1);
    }
    record->seal();
}

// Interfaces are pushed one per declaration in order, and registerUnit pairs them with
// unit_.interfaces by index.
void UnitBuilder::buildInterfaces() {
    for (const ContractInterface& d : unit_.interfaces) {
        const ContractAttributes& a = d.attributes;
        std::optional<QString> encoding;
        if (a.has(kEncoding)) encoding = a.value(kEncoding).toString();
        // The action is only expanded here so that a bad value fails during the build;
        // registerUnit later reads it from the cache.
        if (a.has(kAction)) ns(d.line, a.value(kAction));
        auto iface = std::make_unique<InterfaceInfo>(unitName_, d.name.toString(), ns(d.line, a.value(kNs)), encoding);
        for (const ContractOperation& o : d.operations) {
            if (iface->operation(o.name)) fail(o.line, QStringLiteral("operation '%1' declared twice").arg(o.name));
            // Method and parameter information is registered later; its values are checked now.
            number(o.line, o.attributes, kRFlags);
            if (o.attributes.has(kRNs)) ns(o.line, o.attributes.value(kRNs));
            OperationInfo op;
            op.name = o.name.toString();
            if (o.attributes.has(kReturns)) op.result = resolve(o.line, o.attributes.value(kReturns));
            op.params.reserve(o.params.size());
            for (const ContractParam& p : o.params) {
                if (op.param(p.name)) fail(p.line, QStringLiteral("parameter '%1' declared twice").arg(p.name));
                number(p.line, p.attributes, kFlags);
                if (p.attributes.has(kNs)) ns(p.line, p.attributes.value(kNs));
                ParamInfo param;
                param.name = text(p.name);
                param.type = resolve(p.line, p.type);
                const QStringView dir = p.attributes.value(kDir);
                // "inout" gives InOut and "out" gives Out; any other value, or no dir= at all,
                // gives In.
                param.direction = dir == u"inout" ? ParamDirection::InOut : dir == u"out" ? ParamDirection::Out : ParamDirection::In;
                op.params.push_back(std::move(param));
            }
            iface->addOperation(std::move(op));
        }
        interfaces_.push_back(std::move(iface));
    }
}

void UnitBuilder::build() {
    createTypes();
    linkTypes();
    buildInterfaces();
}

// An operation gets method information registered only when it carries one of these result
// attributes.
bool hasMethodInfo(const ContractAttributes& a) { return a.has(kReturn) || a.has(kRFlags) || a.has(kRNs) || a.has(kRItem); }
// A parameter gets part information registered only when it carries one of these attributes.
bool hasParamInfo(const ContractAttributes& a) { return a.has(kReg) || a.has(kNs) || a.has(kItem) || a.has(kFlags); }

}  // namespace

// The build throws before registration starts, and the duplicate checks below also run before any
// registry is changed.
RegistrationCounts ContractRegistrar::registerUnit(const ContractUnitText& unit, const QString& source) const {
    UnitBuilder builder(unit, source, hosts_);
    builder.build();
    auto& types = builder.types();
    auto& interfaces = builder.interfaces();
    const QString& unitName = builder.unitName();
    // Checks names against what is already registered; clashes inside the unit were caught during
    // the build.
    for (const auto& i : interfaces)
        if (interfaces_.find(i->name()))
            throw ContractError(QStringLiteral("%1: unit %2: interface '%3' is already registered").arg(source, unitName, i->name()));
    for (const auto& t : types)
        if (types_.findClass(unitName, t->className()))
            throw ContractError(QStringLiteral("%1: unit %2: class '%3' is already registered").arg(source, unitName, t->className()));

    RegistrationCounts counts;
    // interfaces[k] pairs with unit.interfaces[k] because buildInterfaces keeps declaration order.
    for (std::size_t k = 0; k < interfaces.size(); ++k) {
        const ContractInterface& d = unit.interfaces[k];
        // The name and operation count are taken before the interface is moved into the registry.
        const QString name = interfaces[k]->name();
        counts.operations += static_cast<int>(interfaces[k]->operations().size());
        interfaces_.registerInterface(std::move(interfaces[k]));
        ++counts.interfaces;
        std::optional<QString> action;
        // The value is already cached from buildInterfaces, so expanded() cannot fail here;
        // without action= an empty optional is registered.
        if (d.attributes.has(kAction)) action = builder.expanded(d.attributes.value(kAction));
        interfaces_.registerDefaultSoapAction(name, action);
        // Only style=document registers invoke options; any other style registers nothing.
        if (d.attributes.value(kStyle) == u"document") interfaces_.registerInvokeOptions(name, InvokeStyle::Document);
        for (const ContractOperation& o : d.operations) {
            const ContractAttributes& a = o.attributes;
            if (hasMethodInfo(a)) {
                PartInfo result;
                // An absent rflags= gives an empty string, which toInt turns into 0; present
                // values were range-checked by number during the build.
                result.flags = a.value(kRFlags).toInt();
                if (a.has(kRNs)) result.ns = builder.expanded(a.value(kRNs));
                result.itemName = a.value(kRItem).toString();
                interfaces_.registerMethodInfo(name, o.name, a.value(kReturn).toString(), result);
            }
            for (const ContractParam& p : o.params) {
                const ContractAttributes& pa = p.attributes;
                if (!hasParamInfo(pa)) continue;
                PartInfo info;
                info.flags = pa.value(kFlags).toInt();
                if (pa.has(kNs)) info.ns = builder.expanded(pa.value(kNs));
                info.itemName = pa.value(kItem).toString();
                interfaces_.registerParamInfo(name, o.name, p.name, info);
            }
        }
    }
    // Types are added last, after all interfaces and their method and parameter information.
    for (auto& t : types) {
        types_.add(std::move(t));
        ++counts.types;
    }
    return counts;
}

}  // namespace vx::services
