#pragma once
// What the type registry knows of a type: XML Schema built-ins, named simple
// types, record classes (with their fields), array types and enumerations.
// Types are built, linked and sealed by whoever registers them; once in the
// registry they are only read.

#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <vector>

namespace vx::soap {

class Record;
class RecordType;

enum class TypeKind { Builtin, Simple, Record, Array, Enum };

// The XML Schema built-in types a field or parameter can take. `Xml` is an XML
// fragment held as text (the content of a field that refers to another schema's element).
enum class Builtin { String, Int, Long, Short, UnsignedByte, Boolean, Decimal, DateTime, AnyType, Double, Float,
                     Base64Binary, Xml };

// Flag bits of fields, parameters and results, as registered.
namespace FieldFlag {
inline constexpr int Optional = 1;
inline constexpr int Unbounded = 2;
inline constexpr int Nillable = 4;
inline constexpr int Unqualified = 8;
inline constexpr int Reference = 128;
}  // namespace FieldFlag

class TypeInfo {
public:
    virtual ~TypeInfo() = default;
    TypeInfo(const TypeInfo&) = delete;
    TypeInfo& operator=(const TypeInfo&) = delete;

    TypeKind kind() const { return kind_; }
    // The class name inside the unit that declared it; for built-ins the XML name.
    const QString& className() const { return className_; }
    const QString& unit() const { return unit_; }
    const QString& xmlName() const { return xmlName_; }
    const QString& ns() const { return ns_; }
    // The XML name registered as external name when the class name differs from it; else empty.
    QString externalName() const { return className_ == xmlName_ ? QString() : xmlName_; }

    // The built-in type whose text form this type's values take (enumerations: String).
    virtual Builtin valueType() const = 0;
    // Values held by pointer in a record (records, arrays) or as null when never assigned.
    bool isStructured() const { return kind_ == TypeKind::Record || kind_ == TypeKind::Array; }

protected:
    TypeInfo(TypeKind kind, QString unit, QString className, QString xmlName, QString ns);

private:
    TypeKind kind_;
    QString className_;
    QString unit_;
    QString xmlName_;
    QString ns_;
};

class BuiltinType final : public TypeInfo {
public:
    Builtin valueType() const override { return builtin_; }
    // The shared description of a built-in type (XML Schema namespace).
    static const BuiltinType& of(Builtin builtin);
    // Null when `xmlName` is no built-in name ("string", "int", ..., "xml").
    static const BuiltinType* byName(QStringView xmlName);

private:
    BuiltinType(Builtin builtin, const char* name);
    Builtin builtin_;
};

// A named simple type: a restriction of a built-in type under its own name.
class SimpleType final : public TypeInfo {
public:
    SimpleType(QString unit, QString className, QString xmlName, QString ns, Builtin base)
        : TypeInfo(TypeKind::Simple, std::move(unit), std::move(className), std::move(xmlName), std::move(ns)),
          base_(base) {}
    Builtin valueType() const override { return base_; }

private:
    Builtin base_;
};

class EnumType final : public TypeInfo {
public:
    EnumType(QString unit, QString className, QString xmlName, QString ns)
        : TypeInfo(TypeKind::Enum, std::move(unit), std::move(className), std::move(xmlName), std::move(ns)) {}
    Builtin valueType() const override { return Builtin::String; }

    // Values in ordinal order; `xmlName` empty when the identifier travels as it is.
    void addValue(QString name, QString xmlName = {});
    void reserveValues(int count) {
        names_.reserve(static_cast<std::size_t>(count));
        texts_.reserve(static_cast<std::size_t>(count));
    }
    int count() const { return static_cast<int>(names_.size()); }
    const QString& name(int ordinal) const { return names_.at(ordinal); }
    // The text a value travels as.
    const QString& text(int ordinal) const { return texts_.at(ordinal); }
    // -1 when no value travels as `text`.
    int ordinalOf(QStringView text) const;

private:
    std::vector<QString> names_;
    std::vector<QString> texts_;
};

class ArrayType final : public TypeInfo {
public:
    ArrayType(QString unit, QString className, QString xmlName, QString ns)
        : TypeInfo(TypeKind::Array, std::move(unit), std::move(className), std::move(xmlName), std::move(ns)) {}
    Builtin valueType() const override { return Builtin::AnyType; }

    void setItemType(const TypeInfo* type) { itemType_ = type; }
    void setItemName(const QString& name) { itemName_ = name; }
    const TypeInfo& itemType() const { return *itemType_; }
    bool hasItemType() const { return itemType_ != nullptr; }
    // The registered item name, empty when none was registered.
    const QString& registeredItemName() const { return itemName_; }
    // The element name of each item: the registered item name, else the item type's XML name.
    const QString& itemName() const { return itemName_.isEmpty() ? itemType_->xmlName() : itemName_; }

private:
    const TypeInfo* itemType_ = nullptr;
    QString itemName_;
};

struct FieldInfo {
    QString name;           // property name
    QString elementName;    // element name on the wire (the name unless registered otherwise)
    const TypeInfo* type = nullptr;
    int flags = 0;
    QString itemName;       // item name registered for an array field, empty when none
    QString ns;             // namespace of a reference field's element
    const RecordType* declaringType = nullptr;

    bool optional() const { return flags & FieldFlag::Optional; }
    bool unbounded() const { return flags & FieldFlag::Unbounded; }
    bool nillable() const { return flags & FieldFlag::Nillable; }
    bool unqualified() const { return flags & FieldFlag::Unqualified; }
    bool reference() const { return flags & FieldFlag::Reference; }
    // The namespace of the field's element: none when unqualified, the registered one for a
    // reference, else the namespace of the record type that declares the field.
    QString elementNamespace() const;
    // The item element name of an array field.
    const QString& effectiveItemName() const;
};

// Creates the record object of a record class; the registry's default makes a plain Record.
using RecordFactory = std::function<std::unique_ptr<Record>(const RecordType&)>;

class RecordType final : public TypeInfo {
public:
    RecordType(QString unit, QString className, QString xmlName, QString ns)
        : TypeInfo(TypeKind::Record, std::move(unit), std::move(className), std::move(xmlName), std::move(ns)) {}
    Builtin valueType() const override { return Builtin::AnyType; }

    // Building (before the type is sealed).
    void setBase(const RecordType* base) { base_ = base; }
    // An element class: derives from its type class, adds no fields, same XML name and namespace.
    void setElementOf(const RecordType* typeClass);
    FieldInfo& addField(QString name, const TypeInfo* type, int flags);
    void reserveFields(int count) { ownFields_.reserve(static_cast<std::size_t>(count)); }
    void setFactory(RecordFactory factory) { factory_ = std::move(factory); }
    // Orders the fields, the base's first; the base must be sealed already.
    void seal();

    const RecordType* base() const { return base_; }
    bool isElementClass() const { return elementOf_ != nullptr; }
    // The type class of an element class; the record type itself otherwise.
    const RecordType& typeClass() const { return elementOf_ ? *elementOf_ : *this; }
    bool derivesFrom(const RecordType& other) const;

    const std::vector<FieldInfo>& ownFields() const { return ownFields_; }
    // All fields, the base's first (valid once sealed).
    int fieldCount() const { return fieldCount_; }
    const FieldInfo& field(int index) const { return own_ ? own_->ownFields_[index] : *fields_[index]; }
    // -1 when the record has no such field.
    int indexOf(QStringView name) const;
    // Fields usually arrive in order: the search starts at `hint` and wraps around.
    int indexOfElement(QStringView elementName, int hint = 0) const;
    bool sealed() const { return sealed_; }

    std::unique_ptr<Record> create() const;

private:
    const RecordType* base_ = nullptr;
    const RecordType* elementOf_ = nullptr;
    std::vector<FieldInfo> ownFields_;
    // When all the fields are one record's own fields (no base with fields of its own, or
    // an element class), they are read there: `own_` is that record. Otherwise `fields_` lists them.
    const RecordType* own_ = nullptr;
    std::vector<const FieldInfo*> fields_;
    int fieldCount_ = 0;
    RecordFactory factory_;
    bool sealed_ = false;
};

// "string", "int", ... for built-ins; the qualified-name-free XML name otherwise.
QString builtinName(Builtin builtin);

}  // namespace vx::soap
