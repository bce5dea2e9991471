#pragma once
// The process-wide registry of SOAP types: record classes (type and element
// classes), array types, enumerations and named simple types, in registration
// order. A type that several units declare alike is registered once per unit;
// a look-up by XML name finds the first.

#include "platform/soap/TypeInfo.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <unordered_map>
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
    // Two names as one key: (unit, class name) or (namespace, XML name).
    struct NamePair {
        QStringView first;
        QStringView second;
        friend bool operator==(const NamePair& a, const NamePair& b) {
            return a.first == b.first && a.second == b.second;
        }
    };
    // Not noexcept on purpose: the standard library then keeps each key's hash beside it,
    // instead of hashing the neighbours' keys again on every look-up and insertion.
    struct NamePairHash {
        std::size_t operator()(const NamePair& k) const;
    };

    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::vector<QString> units_;  // the units of the types, each once
    // Keys view the registered types' own names.
    std::unordered_map<NamePair, const TypeInfo*, NamePairHash> byClass_;
    // The types of one XML name in order; most names have one, kept without a list of its own.
    struct XmlTypes {
        const TypeInfo* first = nullptr;
        std::vector<const TypeInfo*> later;
    };
    std::unordered_map<NamePair, XmlTypes, NamePairHash> byXml_;
};

// The one type registry of the process.
TypeRegistry& typeRegistry();

}  // namespace vx::soap
