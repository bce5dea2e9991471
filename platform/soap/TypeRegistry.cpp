/*
 * Keeps every registered type. types_ owns them, byClass_ maps a unit and class name to one type,
 * and byXml_ maps a namespace and XML name to the first type registered under it plus any later
 * ones. add validates a type and fills all three. The find methods read the maps, and summary
 * counts distinct XML types per namespace. One shared registry is reached through typeRegistry().
 */
#include "platform/soap/TypeRegistry.h"

#include "platform/soap/NameHash.h"
#include "platform/soap/SoapError.h"

#include <QHash>
#include <QSet>


namespace vx::soap {
namespace {

QString key(QStringView a, QStringView b) {
    QString k;
    k.reserve(a.size() + b.size() + 1);
    k.append(a);
    // The newline separator keeps pairs such as (ab, c) and (a, bc) apart.
    k.append(u'\n');
    k.append(b);
    return k;
}

}  // namespace

std::size_t TypeRegistry::NamePairHash::operator()(const NamePair& k) const {
    // The second name (class or XML name) tells keys apart; of the first (unit or a long
    // namespace URI) its length and last characters suffice.
    return static_cast<std::size_t>(hashName(k.second, hashName(k.first.right(8), static_cast<std::uint64_t>(k.first.size()))));
}

// Sized for the module's contracts, so that registering does not rehash on the way.
TypeRegistry::TypeRegistry() {
    byClass_.reserve(4096);
    byXml_.reserve(4096);
    types_.reserve(4096);
}

const TypeInfo& TypeRegistry::add(std::unique_ptr<TypeInfo> type) {
    if (!type) throw SoapError("No type to register");
    // Built-ins come from BuiltinType::of and are never stored here, so the Builtin case in
    // summary counts nothing.
    if (type->kind() == TypeKind::Builtin) throw SoapError("Built-in types are not registered");
    if (type->kind() == TypeKind::Record && !static_cast<const RecordType&>(*type).sealed())
        throw SoapError(QStringLiteral("Record type '%1' must be sealed before it is registered").arg(type->className()));
    if (type->kind() == TypeKind::Array && !static_cast<const ArrayType&>(*type).hasItemType())
        throw SoapError(QStringLiteral("Array type '%1' has no item type").arg(type->className()));
    const TypeInfo* raw = type.get();
    // The unit and class pair must be new. On a duplicate, nothing has been inserted yet, so the
    // registry stays unchanged and the type is destroyed along with the parameter.
    if (!byClass_.try_emplace(NamePair{raw->unit(), raw->className()}, raw).second)
        throw SoapError(QStringLiteral("Unit '%1' already registered the class '%2'").arg(raw->unit(), raw->className()));
    types_.push_back(std::move(type));
    // Several types can share a namespace and XML name, such as an element class and its type
    // class. The first one registered stays the answer of findXml.
    XmlTypes& same = byXml_[NamePair{raw->ns(), raw->xmlName()}];
    if (same.first) same.later.push_back(raw);
    else same.first = raw;
    return *raw;
}

const TypeInfo* TypeRegistry::findClass(QStringView unit, QStringView className) const {
    const auto it = byClass_.find(NamePair{unit, className});
    return it == byClass_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::findAllXml(QStringView xmlName, QStringView ns) const {
    const auto it = byXml_.find(NamePair{ns, xmlName});
    if (it == byXml_.end()) return {};
    // The first type comes before the later ones, all in registration order.
    std::vector<const TypeInfo*> all{it->second.first};
    all.insert(all.end(), it->second.later.begin(), it->second.later.end());
    return all;
}

const TypeInfo* TypeRegistry::findXml(QStringView xmlName, QStringView ns) const {
    const auto it = byXml_.find(NamePair{ns, xmlName});
    return it == byXml_.end() ? nullptr : it->second.first;
}

std::vector<const TypeInfo*> TypeRegistry::typesOfUnit(QStringView unit) const {
    std::vector<const TypeInfo*> found;
    for (const auto& t : types_)
        if (t->unit() == unit) found.push_back(t.get());
    return found;
}

bool TypeRegistry::hasUnit(QStringView unit) const {
    for (const QString& u : units_)
        if (u == unit) return true;
    return false;
}

std::vector<NamespaceSummary> TypeRegistry::summary() const {
    std::vector<NamespaceSummary> list;
    QHash<QString, std::size_t> index;
    QSet<QString> seen;  // kind + ns + XML name
    for (const auto& t : types_) {
        // Namespaces are listed in the order in which their first type was registered.
        auto it = index.constFind(t->ns());
        if (it == index.cend()) {
            it = index.insert(t->ns(), list.size());
            list.push_back(NamespaceSummary{t->ns()});
        }
        // Kind is part of the key. An element class sharing its type class's XML name therefore
        // counts once, while a record and an enumeration with the same name count once each.
        const QString k = QString::number(static_cast<int>(t->kind())) + u'\n' + key(t->ns(), t->xmlName());
        if (seen.contains(k)) continue;
        seen.insert(k);
        NamespaceSummary& s = list[it.value()];
        switch (t->kind()) {
            case TypeKind::Record: ++s.records; break;
            case TypeKind::Array: ++s.arrays; break;
            case TypeKind::Enum: ++s.enums; break;
            case TypeKind::Simple: ++s.simple; break;
            case TypeKind::Builtin: break;
        }
    }
    return list;
}

void TypeRegistry::clear() {
    byXml_.clear();
    byClass_.clear();
    units_.clear();
    // Clearing types_ destroys every type, so pointers returned by earlier look-ups must not be
    // used afterwards.
    types_.clear();
}


TypeRegistry& typeRegistry() {
    // The registry is constructed on the first call. Function-local static initialization is
    // thread-safe since C++11.
    static TypeRegistry registry;
    return registry;
}

}  // namespace vx::soap
