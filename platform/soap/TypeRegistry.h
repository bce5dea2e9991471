#pragma once
// The process-wide registry of SOAP types: record classes (type and element
// classes), array types, enumerations and named simple types, in registration
// order. A type that several units declare alike is registered once per unit;
// a look-up by XML name finds the first.

#include "platform/soap/TypeIndex.h"
#include "platform/soap/TypeInfo.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

namespace vx::soap {

// Per namespace: how many distinct XML names of each kind are registered.
struct NamespaceSummary {
    QString ns;
    int records = 0;
    int arrays = 0;
    int enums = 0;
    int simple = 0;
};

class TypeRegistry {
public:
    TypeRegistry();
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    // Takes a built, linked and (for records) sealed type. Throws when the unit
    // already registered a class of that name.
    const TypeInfo& add(std::unique_ptr<TypeInfo> type);

    // Null when not registered.
    const TypeInfo* findClass(QStringView unit, QStringView className) const;
    // The first type registered with this XML name and namespace (a type class before its element class).
    const TypeInfo* findXml(QStringView xmlName, QStringView ns) const;
    std::vector<const TypeInfo*> findAllXml(QStringView xmlName, QStringView ns) const;
    // The types one unit registered, in order.
    std::vector<const TypeInfo*> typesOfUnit(QStringView unit) const;
    // Whether the unit registered any type.
    bool hasUnit(QStringView unit) const;

    int size() const { return static_cast<int>(types_.size()); }
    const TypeInfo& at(int index) const { return *types_[index]; }
    // Namespaces in order of their first registration, with their counts.
    std::vector<NamespaceSummary> summary() const;

    // Forgets every registration (tests; the end of the registries' life).
    void clear();

private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::vector<QString> units_;  // the units of the types, each once
    // Both index the registered types by views of their own names.
    TypeIndex byClass_;
    TypeIndex byXml_;
};

// The one type registry of the process.
TypeRegistry& typeRegistry();

}  // namespace vx::soap
