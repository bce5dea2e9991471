/*
 * Links one unit of the build's contract tables into the SOAP registries in two phases.
 * UnitStrings turns the unit's string and namespace rows into QStrings. UnitBuilder then creates
 * every type, links fields, items and bases, seals the records, and builds the interfaces with
 * their operations, all as objects it owns. registerUnit checks the registries for clashes with
 * those names, and only afterwards moves the interfaces and then the types into them, so a clash
 * leaves the registries untouched.
 */
#include "services/TableRegistrar.h"

#include "services/ContractError.h"

#include "platform/soap/LastingText.h"

#include <memory>
#include <vector>

namespace vx::services {

using namespace vx::soap;
using namespace vx::services::tables;

namespace {

// The tables' text as the registered names view it: copied once per process, not per name.
const QChar* namesText(const ContractTables& t) {
    static const char16_t* const text = lastingText(t.text);  // per load of this library
    return reinterpret_cast<const QChar*>(text);
}

// One unit's strings and namespaces, made once each and shared by every name that uses them.
class UnitStrings {
public:
    // Strings are filled first because the namespace parts refer to them through str(). Each
    // string views the lasting copy of the text through fromRawData, without copying its
    // characters.
    UnitStrings(const ContractTables& t, const UnitRow& unit, const NamespaceHosts& hosts) {
        const QChar* text = namesText(t);
        strings_.reserve(unit.stringCount);
        for (const StringRow& s : t.strings.subspan(unit.firstString, unit.stringCount))
            strings_.push_back(QString::fromRawData(text + s.offset, static_cast<qsizetype>(s.size)));
        namespaces_.reserve(unit.namespaceCount);
        for (const NamespaceRow& n : t.namespaces.subspan(unit.firstNamespace, unit.namespaceCount)) {
            const auto parts = t.namespaceParts.subspan(n.firstPart, n.partCount);
            const auto expand = [&](const NamespacePartRow& p) {
                return hosts.expand(static_cast<NamespacePart::Kind>(p.kind), p.text == kNone ? QString() : str(p.text));
            };
            // A one-part namespace, such as a plain literal or a lone $DEFAULT_NS, is expanded
            // without building a joined string.
            if (parts.size() == 1) {
                namespaces_.push_back(expand(parts.front()));
                continue;
            }
            QString value;
            for (const NamespacePartRow& p : parts) value += expand(p);
            namespaces_.push_back(std::move(value));
        }
    }
    const QString& str(std::int32_t index) const { return strings_[static_cast<std::size_t>(index)]; }
    QString optional(std::int32_t index) const { return index == kNone ? QString() : str(index); }
    const QString& ns(std::int32_t index) const { return namespaces_[static_cast<std::size_t>(index)]; }
    QString optionalNs(std::int32_t index) const { return index == kNone ? QString() : ns(index); }

private:
    std::vector<QString> strings_;
    std::vector<QString> namespaces_;
};

// Builds the unit's types and interfaces from its rows; nothing is registered yet.
class UnitBuilder {
public:
    // s_ must be built before unitName_, which reads it, and the members are declared in that
    // order.
    UnitBuilder(const ContractTables& t, const UnitRow& unit, const NamespaceHosts& hosts)
        : t_(t), unit_(unit), s_(t, unit, hosts), unitName_(s_.str(unit.name)) {}

    void build() {
        createTypes();
        linkTypes();
        buildInterfaces();
    }
    std::vector<std::unique_ptr<TypeInfo>>& types() { return types_; }
    std::vector<std::unique_ptr<InterfaceInfo>>& interfaces() { return interfaces_; }
    const QString& unitName() const { return unitName_; }
    QString source() const { return s_.str(unit_.source); }

private:
    // A reference >= 0 indexes types_, so it is valid only for types already created. A negative
    // reference names a built-in; for example, -3 gives builtinOf(-3) = 1. kNone is not a type,
    // and callers screen it out, as for a procedure's result.
    const TypeInfo* type(std::int32_t ref) const {
        if (ref >= 0) return types_[static_cast<std::size_t>(ref)].get();
        return &BuiltinType::of(static_cast<Builtin>(builtinOf(ref)));
    }
    void createTypes();
    void linkTypes();
    void seal(std::size_t index);
    void buildInterfaces();

    const ContractTables& t_;
    const UnitRow& unit_;
    const UnitStrings s_;
    const QString unitName_;
    std::span<const TypeRow> rows_ = t_.types.subspan(unit_.firstType, unit_.typeCount);
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::vector<std::unique_ptr<InterfaceInfo>> interfaces_;
};

void UnitBuilder::createTypes() {
    types_.reserve(rows_.size());
    for (const TypeRow& r : rows_) {
        const QString& className = s_.str(r.className);
        switch (r.kind) {
            case TypeKind::Record:
                types_.push_back(std::make_unique<RecordType>(unitName_, className, s_.str(r.xmlName), s_.ns(r.ns)));
                break;
            case TypeKind::Element: {
                // An element's base is the index of its type class, which must already be in
                // types_, so the class has to come earlier in the unit's rows. The element reuses
                // the class's XML name and namespace.
                auto* typeClass = static_cast<RecordType*>(types_[static_cast<std::size_t>(r.base)].get());
                auto element = std::make_unique<RecordType>(unitName_, className, typeClass->xmlName(), typeClass->ns());
                element->setElementOf(typeClass);
                types_.push_back(std::move(element));
                break;
            }
            case TypeKind::Array: {
                auto array = std::make_unique<ArrayType>(unitName_, className, s_.str(r.xmlName), s_.ns(r.ns));
                array->setItemName(s_.optional(r.itemName));
                types_.push_back(std::move(array));
                break;
            }
            case TypeKind::Enum: {
                auto e = std::make_unique<EnumType>(unitName_, className, s_.str(r.xmlName), s_.ns(r.ns));
                e->reserveValues(static_cast<int>(r.count));
                for (const ValueRow& v : t_.values.subspan(r.first, r.count)) e->addValue(s_.str(v.name), s_.optional(v.xmlName));
                types_.push_back(std::move(e));
                break;
            }
            case TypeKind::Simple:
                types_.push_back(std::make_unique<SimpleType>(unitName_, className, s_.str(r.xmlName), s_.ns(r.ns),
                                                              static_cast<Builtin>(r.item)));
                break;
        }
    }
}

// Runs after createTypes, so a field, item or base may refer to any type of the unit, even one
// listed later.
void UnitBuilder::linkTypes() {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const TypeRow& r = rows_[i];
        if (r.kind == TypeKind::Array) {
            static_cast<ArrayType*>(types_[i].get())->setItemType(type(r.item));
        } else if (r.kind == TypeKind::Record) {
            auto* record = static_cast<RecordType*>(types_[i].get());
            if (r.base != kNone) record->setBase(static_cast<const RecordType*>(type(r.base)));
            record->reserveFields(static_cast<int>(r.count));
            for (const FieldRow& f : t_.fields.subspan(r.first, r.count)) {
                FieldInfo& field = record->addField(s_.str(f.name), type(f.type), f.flags);
                if (f.elementName != kNone) field.elementName = s_.str(f.elementName);
                if (f.itemName != kNone) field.itemName = s_.str(f.itemName);
                if (f.ns != kNone) field.ns = s_.ns(f.ns);
            }
        }
    }
    // Sealing waits for a second pass so that every record, bases included, has its fields before
    // any record is sealed. An element's base is its type class, so sealing an element seals that
    // class first.
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].kind == TypeKind::Record || rows_[i].kind == TypeKind::Element) seal(i);
}

// A base is sealed before the records that derive from it; the tables hold no cycles.
void UnitBuilder::seal(std::size_t index) {
    auto* record = static_cast<RecordType*>(types_[index].get());
    // An already sealed record returns at once, so a base reached both directly and through a
    // derived record is sealed only once.
    if (record->sealed()) return;
    if (rows_[index].base != kNone) seal(static_cast<std::size_t>(rows_[index].base));
    record->seal();
}

void UnitBuilder::buildInterfaces() {
    interfaces_.reserve(unit_.interfaceCount);
    for (const InterfaceRow& r : t_.interfaces.subspan(unit_.firstInterface, unit_.interfaceCount)) {
        std::optional<QString> encoding;
        if (r.encoding != kNone) encoding = s_.str(r.encoding);
        auto iface = std::make_unique<InterfaceInfo>(unitName_, s_.str(r.name), s_.ns(r.ns), std::move(encoding));
        // What the registry's steps would set later is set on the interface before it is registered.
        if (r.action != kNone) iface->setSoapActionPattern(s_.ns(r.action));
        if (r.document) iface->setStyle(InvokeStyle::Document);
        iface->reserveOperations(static_cast<int>(r.operationCount));
        for (const OperationRow& o : t_.operations.subspan(r.firstOperation, r.operationCount)) {
            OperationInfo op;
            op.name = s_.str(o.name);
            if (o.result != kNone) op.result = type(o.result);
            // Method information is taken from the row only when methodInfo is set; otherwise
            // returnName and resultInfo keep their defaults.
            if (o.methodInfo) {
                op.methodInfoRegistered = true;
                op.returnName = s_.optional(o.returnName);
                op.resultInfo = PartInfo{true, s_.optionalNs(o.resultNs), s_.optional(o.resultItem), o.resultFlags};
            }
            op.params.reserve(o.paramCount);
            for (const ParamRow& p : t_.params.subspan(o.firstParam, o.paramCount)) {
                ParamInfo param;
                param.name = s_.str(p.name);
                param.type = type(p.type);
                param.direction = static_cast<ParamDirection>(p.direction);
                // Likewise, parameter information is filled in only when the row's info byte is
                // set.
                if (p.info) param.info = PartInfo{true, s_.optionalNs(p.ns), s_.optional(p.itemName), p.flags};
                op.params.push_back(std::move(param));
            }
            iface->addOperation(std::move(op));
        }
        interfaces_.push_back(std::move(iface));
    }
}

}  // namespace

// Scans every unit of the tables by name and returns the first match. A unit's name index is
// relative to its firstString.
const UnitRow* contractTableUnit(QStringView name) {
    const ContractTables& t = contractTables();
    for (const UnitRow& u : t.units) {
        const StringRow& s = t.strings[u.firstString + static_cast<std::uint32_t>(u.name)];
        if (QStringView(t.text.substr(s.offset, s.size)) == name) return &u;
    }
    return nullptr;
}

// The builder owns every created object until the moves below, so if a clash check throws, the
// objects are destroyed with the builder and nothing reaches the registries.
RegistrationCounts TableRegistrar::registerUnit(const UnitRow& unit) const {
    UnitBuilder builder(contractTables(), unit, hosts_);
    builder.build();
    auto& types = builder.types();
    auto& interfaces = builder.interfaces();
    const QString& unitName = builder.unitName();
    // Every interface name is checked against the whole interface registry, while classes are
    // checked only within this unit's name.
    for (const auto& i : interfaces)
        if (interfaces_.find(i->name()))
            throw ContractError(QStringLiteral("%1: unit %2: interface '%3' is already registered").arg(builder.source(), unitName, i->name()));
    // Only a unit that registered types before can clash with itself.
    if (types_.hasUnit(unitName))
        for (const auto& t : types)
            if (types_.findClass(unitName, t->className()))
                throw ContractError(QStringLiteral("%1: unit %2: class '%3' is already registered").arg(builder.source(), unitName, t->className()));

    RegistrationCounts counts;
    for (auto& i : interfaces) {
        // The operation count is read before the move hands the interface to the registry.
        counts.operations += static_cast<int>(i->operations().size());
        interfaces_.registerInterface(std::move(i));
        ++counts.interfaces;
    }
    // Types are added in the unit's row order, after all interfaces.
    for (auto& t : types) {
        types_.add(std::move(t));
        ++counts.types;
    }
    return counts;
}

}  // namespace vx::services
