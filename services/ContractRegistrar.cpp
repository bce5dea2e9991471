#include "services/ContractRegistrar.h"

#include "services/ContractError.h"

#include <QHash>

#include <memory>
#include <vector>

namespace vx::services {

using namespace vx::soap;

namespace {

// Builds the unit's types and interfaces from their declarations; nothing is registered yet.
class UnitBuilder {
public:
    UnitBuilder(const ContractUnitText& unit, const QString& source, const NamespaceHosts& hosts)
        : unit_(unit), source_(source), hosts_(hosts) {}

    void build();
    std::vector<std::unique_ptr<TypeInfo>> takeTypes() { return std::move(types_); }
    std::vector<std::unique_ptr<InterfaceInfo>>& interfaces() { return interfaces_; }

private:
    [[noreturn]] void fail(int line, const QString& message) const {
        throw ContractError(QStringLiteral("%1:%2: unit %3: %4").arg(source_).arg(line).arg(unit_.name, message));
    }
    QString ns(int line, const QString& raw);
    int number(int line, const ContractAttributes& a, const char* key) const;
    const TypeInfo* resolve(int line, const QString& name);
    void createTypes();
    void linkTypes();
    void sealRecord(RecordType* record, int depth);
    void buildInterfaces();

    const ContractUnitText& unit_;
    const QString& source_;
    const NamespaceHosts& hosts_;
    std::vector<std::unique_ptr<TypeInfo>> types_;
    QHash<QString, TypeInfo*> byClass_;
    QHash<QString, QString> expanded_;  // namespace values seen in this unit
    std::vector<std::unique_ptr<InterfaceInfo>> interfaces_;
};

QString UnitBuilder::ns(int line, const QString& raw) {
    auto it = expanded_.constFind(raw);
    if (it != expanded_.cend()) return *it;
    try {
        return *expanded_.insert(raw, hosts_.expand(raw));
    } catch (const ContractError& e) {
        fail(line, e.message());
    }
}

int UnitBuilder::number(int line, const ContractAttributes& a, const char* key) const {
    const QString k = QLatin1String(key);
    if (!a.has(k)) return 0;
    bool ok = false;
    const int n = a.value(k).toInt(&ok);
    if (!ok || n < 0 || n > 255) fail(line, QStringLiteral("%1= must be a number of flag bits").arg(k));
    return n;
}

const TypeInfo* UnitBuilder::resolve(int line, const QString& name) {
    if (const BuiltinType* b = BuiltinType::byName(name)) return b;
    if (name.endsWith(QStringLiteral("[]"))) {
        const QString itemName = name.chopped(2);
        const TypeInfo* item = resolve(line, itemName);
        for (const auto& t : types_) {
            if (t->kind() != TypeKind::Array) continue;
            const auto* a = static_cast<const ArrayType*>(t.get());
            if (a->hasItemType() && &a->itemType() == item) return a;
        }
        fail(line, QStringLiteral("no array type with items of '%1' is declared for '%2'").arg(itemName, name));
    }
    const auto it = byClass_.constFind(name);
    if (it == byClass_.cend()) fail(line, QStringLiteral("unknown type '%1'").arg(name));
    return *it;
}

void UnitBuilder::createTypes() {
    for (const ContractType& d : unit_.types) {
        if (byClass_.contains(d.className)) fail(d.line, QStringLiteral("class '%1' declared twice").arg(d.className));
        const ContractAttributes& a = d.attributes;
        const QString xml = a.has(QStringLiteral("xml")) ? a.value(QStringLiteral("xml")) : a.value(QStringLiteral("external"));
        std::unique_ptr<TypeInfo> type;
        switch (d.kind) {
            case ContractType::Kind::Record:
                type = std::make_unique<RecordType>(unit_.name, d.className, xml, ns(d.line, a.value(QStringLiteral("ns"))));
                break;
            case ContractType::Kind::Element: {
                const auto it = byClass_.constFind(a.value(QStringLiteral("of")));
                if (it == byClass_.cend() || (*it)->kind() != TypeKind::Record)
                    fail(d.line, QStringLiteral("element '%1' must follow its record type class '%2'")
                                     .arg(d.className, a.value(QStringLiteral("of"))));
                auto* typeClass = static_cast<RecordType*>(*it);
                auto element = std::make_unique<RecordType>(unit_.name, d.className, typeClass->xmlName(), typeClass->ns());
                element->setElementOf(typeClass);
                type = std::move(element);
                break;
            }
            case ContractType::Kind::Array: {
                auto array = std::make_unique<ArrayType>(unit_.name, d.className, xml, ns(d.line, a.value(QStringLiteral("ns"))));
                array->setItemName(a.value(QStringLiteral("itemname")));
                type = std::move(array);
                break;
            }
            case ContractType::Kind::Enum: {
                auto e = std::make_unique<EnumType>(unit_.name, d.className, xml, ns(d.line, a.value(QStringLiteral("ns"))));
                if (d.values.empty()) fail(d.line, QStringLiteral("enumeration '%1' has no values").arg(d.className));
                for (const ContractValue& v : d.values) {
                    if (e->ordinalOf(v.xmlName.isEmpty() ? v.name : v.xmlName) >= 0)
                        fail(v.line, QStringLiteral("value '%1' given twice").arg(v.name));
                    e->addValue(v.name, v.xmlName);
                }
                type = std::move(e);
                break;
            }
            case ContractType::Kind::Simple: {
                const BuiltinType* base = BuiltinType::byName(a.value(QStringLiteral("base")));
                if (!base || base->valueType() == Builtin::Xml)
                    fail(d.line, QStringLiteral("base '%1' is no XML Schema built-in type").arg(a.value(QStringLiteral("base"))));
                type = std::make_unique<SimpleType>(unit_.name, d.className, xml, ns(d.line, a.value(QStringLiteral("ns"))),
                                                    base->valueType());
                break;
            }
        }
        byClass_.insert(d.className, type.get());
        types_.push_back(std::move(type));
    }
}

void UnitBuilder::linkTypes() {
    // Array items first: `T[]` names in fields are found through them.
    for (std::size_t i = 0; i < unit_.types.size(); ++i) {
        const ContractType& d = unit_.types[i];
        if (d.kind != ContractType::Kind::Array) continue;
        const QString item = d.attributes.value(QStringLiteral("item"));
        if (item.endsWith(QStringLiteral("[]"))) fail(d.line, QStringLiteral("arrays of arrays are not supported"));
        static_cast<ArrayType*>(types_[i].get())->setItemType(resolve(d.line, item));
    }
    for (std::size_t i = 0; i < unit_.types.size(); ++i) {
        const ContractType& d = unit_.types[i];
        if (d.kind != ContractType::Kind::Record) continue;
        auto* record = static_cast<RecordType*>(types_[i].get());
        if (d.attributes.has(QStringLiteral("base"))) {
            const TypeInfo* base = resolve(d.line, d.attributes.value(QStringLiteral("base")));
            if (base->kind() != TypeKind::Record) fail(d.line, QStringLiteral("base of '%1' is no record").arg(d.className));
            record->setBase(static_cast<const RecordType*>(base));
        }
        for (const ContractField& f : d.fields) {
            FieldInfo& field = record->addField(f.name, resolve(f.line, f.type), number(f.line, f.attributes, "flags"));
            if (f.attributes.has(QStringLiteral("xml"))) field.elementName = f.attributes.value(QStringLiteral("xml"));
            field.itemName = f.attributes.value(QStringLiteral("item"));
            if (f.attributes.has(QStringLiteral("ns"))) field.ns = ns(f.line, f.attributes.value(QStringLiteral("ns")));
            if (!field.itemName.isEmpty() && field.type->kind() != TypeKind::Array)
                fail(f.line, QStringLiteral("item= is for array fields only"));
        }
    }
    for (std::size_t i = 0; i < unit_.types.size(); ++i)
        if (types_[i]->kind() == TypeKind::Record) sealRecord(static_cast<RecordType*>(types_[i].get()), 0);
}

void UnitBuilder::sealRecord(RecordType* record, int depth) {
    if (record->sealed()) return;
    if (depth > 64) fail(0, QStringLiteral("record '%1' derives from itself").arg(record->className()));
    if (record->base()) {
        const auto it = byClass_.constFind(record->base()->className());
        if (it != byClass_.cend() && *it == record->base()) sealRecord(static_cast<RecordType*>(*it), depth + 1);
    }
    record->seal();
}

void UnitBuilder::buildInterfaces() {
    for (const ContractInterface& d : unit_.interfaces) {
        const ContractAttributes& a = d.attributes;
        std::optional<QString> encoding;
        if (a.has(QStringLiteral("encoding"))) encoding = a.value(QStringLiteral("encoding"));
        if (a.has(QStringLiteral("action"))) ns(d.line, a.value(QStringLiteral("action")));
        auto iface = std::make_unique<InterfaceInfo>(unit_.name, d.name, ns(d.line, a.value(QStringLiteral("ns"))), encoding);
        for (const ContractOperation& o : d.operations) {
            if (iface->operation(o.name)) fail(o.line, QStringLiteral("operation '%1' declared twice").arg(o.name));
            // Method and parameter information is registered later; its values are checked now.
            number(o.line, o.attributes, "rflags");
            if (o.attributes.has(QStringLiteral("rns"))) ns(o.line, o.attributes.value(QStringLiteral("rns")));
            OperationInfo op;
            op.name = o.name;
            if (o.attributes.has(QStringLiteral("returns"))) op.result = resolve(o.line, o.attributes.value(QStringLiteral("returns")));
            for (const ContractParam& p : o.params) {
                if (op.param(p.name)) fail(p.line, QStringLiteral("parameter '%1' declared twice").arg(p.name));
                number(p.line, p.attributes, "flags");
                if (p.attributes.has(QStringLiteral("ns"))) ns(p.line, p.attributes.value(QStringLiteral("ns")));
                ParamInfo param;
                param.name = p.name;
                param.type = resolve(p.line, p.type);
                const QString dir = p.attributes.value(QStringLiteral("dir"));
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

}  // namespace

RegistrationCounts ContractRegistrar::registerUnit(const ContractUnitText& unit, const QString& source) const {
    UnitBuilder builder(unit, source, hosts_);
    builder.build();
    auto types = builder.takeTypes();
    auto& interfaces = builder.interfaces();
    for (const auto& i : interfaces)
        if (interfaces_.find(i->name()))
            throw ContractError(QStringLiteral("%1: unit %2: interface '%3' is already registered").arg(source, unit.name, i->name()));
    for (const auto& t : types)
        if (types_.findClass(unit.name, t->className()))
            throw ContractError(QStringLiteral("%1: unit %2: class '%3' is already registered").arg(source, unit.name, t->className()));

    RegistrationCounts counts;
    for (std::size_t k = 0; k < interfaces.size(); ++k) {
        const ContractInterface& d = unit.interfaces[k];
        const QString name = interfaces[k]->name();
        const QString ifaceNs = interfaces[k]->ns();
        counts.operations += static_cast<int>(interfaces[k]->operations().size());
        interfaces_.registerInterface(std::move(interfaces[k]));
        ++counts.interfaces;
        std::optional<QString> action;
        if (d.attributes.has(QStringLiteral("action"))) action = hosts_.expand(d.attributes.value(QStringLiteral("action")));
        interfaces_.registerDefaultSoapAction(name, action);
        if (d.attributes.value(QStringLiteral("style")) == u"document") interfaces_.registerInvokeOptions(name, InvokeStyle::Document);
        for (const ContractOperation& o : d.operations) {
            const ContractAttributes& a = o.attributes;
            if (a.has(QStringLiteral("return")) || a.has(QStringLiteral("rflags")) || a.has(QStringLiteral("rns")) ||
                a.has(QStringLiteral("ritem"))) {
                PartInfo result;
                result.flags = a.value(QStringLiteral("rflags")).toInt();
                if (a.has(QStringLiteral("rns"))) result.ns = hosts_.expand(a.value(QStringLiteral("rns")));
                result.itemName = a.value(QStringLiteral("ritem"));
                interfaces_.registerMethodInfo(name, o.name, a.value(QStringLiteral("return")), result);
            }
            for (const ContractParam& p : o.params) {
                const ContractAttributes& pa = p.attributes;
                if (!pa.has(QStringLiteral("reg")) && !pa.has(QStringLiteral("ns")) && !pa.has(QStringLiteral("item")) &&
                    !pa.has(QStringLiteral("flags")))
                    continue;
                PartInfo info;
                info.flags = pa.value(QStringLiteral("flags")).toInt();
                if (pa.has(QStringLiteral("ns"))) info.ns = hosts_.expand(pa.value(QStringLiteral("ns")));
                info.itemName = pa.value(QStringLiteral("item"));
                interfaces_.registerParamInfo(name, o.name, p.name, info);
            }
        }
    }
    for (auto& t : types) {
        types_.add(std::move(t));
        ++counts.types;
    }
    return counts;
}

}  // namespace vx::services
