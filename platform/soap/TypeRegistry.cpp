#include "platform/soap/TypeRegistry.h"

#include "platform/soap/SoapError.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace vx::soap {
namespace {

QString key(QStringView a, QStringView b) {
    QString k;
    k.reserve(a.size() + b.size() + 1);
    k.append(a);
    k.append(u'\n');
    k.append(b);
    return k;
}

TypeIndex::Key classKey(const TypeInfo& t) { return {t.unit(), t.className()}; }
TypeIndex::Key xmlKey(const TypeInfo& t) { return {t.ns(), t.xmlName()}; }

// Room for the module's contracts (about 1,100 types), so that registering does not grow on the way;
// small enough to stay in the cache.
constexpr std::size_t kSlots = 2048;

}  // namespace

TypeRegistry::TypeRegistry() : byClass_(&classKey, kSlots), byXml_(&xmlKey, kSlots) { types_.reserve(kSlots * 3 / 4); }

const TypeInfo& TypeRegistry::add(std::unique_ptr<TypeInfo> type) {
    if (!type) throw SoapError("No type to register");
    if (type->kind() == TypeKind::Builtin) throw SoapError("Built-in types are not registered");
    if (type->kind() == TypeKind::Record && !static_cast<const RecordType&>(*type).sealed())
        throw SoapError(QStringLiteral("Record type '%1' must be sealed before it is registered").arg(type->className()));
    if (type->kind() == TypeKind::Array && !static_cast<const ArrayType&>(*type).hasItemType())
        throw SoapError(QStringLiteral("Array type '%1' has no item type").arg(type->className()));
    const TypeInfo& added = *type;
    if (byClass_.insertUnique(added))
        throw SoapError(QStringLiteral("Unit '%1' already registered the class '%2'").arg(added.unit(), added.className()));
    types_.push_back(std::move(type));
    if (!hasUnit(added.unit())) units_.push_back(added.unit());
    byXml_.insert(added);
    return added;
}

const TypeInfo* TypeRegistry::findClass(QStringView unit, QStringView className) const {
    return byClass_.find(unit, className);
}

std::vector<const TypeInfo*> TypeRegistry::findAllXml(QStringView xmlName, QStringView ns) const {
    return byXml_.findAll(ns, xmlName);
}

const TypeInfo* TypeRegistry::findXml(QStringView xmlName, QStringView ns) const { return byXml_.find(ns, xmlName); }

std::vector<const TypeInfo*> TypeRegistry::typesOfUnit(QStringView unit) const {
    std::vector<const TypeInfo*> found;
    for (const auto& t : types_)
        if (t->unit() == unit) found.push_back(t.get());
    return found;
}

bool TypeRegistry::hasUnit(QStringView unit) const {
    // The unit being registered is the last one, most of the time.
    return std::find(units_.rbegin(), units_.rend(), unit) != units_.rend();
}

std::vector<NamespaceSummary> TypeRegistry::summary() const {
    std::vector<NamespaceSummary> list;
    QHash<QString, std::size_t> index;
    QSet<QString> seen;  // kind + ns + XML name
    for (const auto& t : types_) {
        auto it = index.constFind(t->ns());
        if (it == index.cend()) {
            it = index.insert(t->ns(), list.size());
            list.push_back(NamespaceSummary{t->ns()});
        }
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
    types_.clear();
}


TypeRegistry& typeRegistry() {
    static TypeRegistry registry;
    return registry;
}

}  // namespace vx::soap
