/*
 * Implements the type descriptions: the shared built-in types, enumeration value tables, field
 * namespace rules, and the building and sealing of record types. A record type collects fields
 * through addField, then seal() fixes its full field list with the base's fields first, which
 * needs the base sealed beforehand. After sealing, field(i) reads either one record's own vector
 * or a list of pointers, and create() makes the record object.
 */
#include "platform/soap/TypeInfo.h"

#include "platform/soap/Record.h"
#include "platform/soap/SoapError.h"
#include "platform/soap/XmlNamespaces.h"

#include <array>

namespace vx::soap {
namespace {

struct BuiltinName {
    Builtin builtin;
    const char* name;
};

// builtinName indexes this table by the enum value. Its order must therefore match the declaration
// order of Builtin, as must the array in BuiltinType::of.
constexpr std::array<BuiltinName, 13> kBuiltinNames{{{Builtin::String, "string"},
                                                     {Builtin::Int, "int"},
                                                     {Builtin::Long, "long"},
                                                     {Builtin::Short, "short"},
                                                     {Builtin::UnsignedByte, "unsignedByte"},
                                                     {Builtin::Boolean, "boolean"},
                                                     {Builtin::Decimal, "decimal"},
                                                     {Builtin::DateTime, "dateTime"},
                                                     {Builtin::AnyType, "anyType"},
                                                     {Builtin::Double, "double"},
                                                     {Builtin::Float, "float"},
                                                     {Builtin::Base64Binary, "base64Binary"},
                                                     {Builtin::Xml, "xml"}}};

}  // namespace

TypeInfo::TypeInfo(TypeKind kind, QString unit, QString className, QString xmlName, QString ns)
    : kind_(kind), className_(std::move(className)), unit_(std::move(unit)), xmlName_(std::move(xmlName)),
      ns_(std::move(ns)) {}

QString builtinName(Builtin builtin) { return QString::fromLatin1(kBuiltinNames[static_cast<int>(builtin)].name); }

BuiltinType::BuiltinType(Builtin builtin, const char* name)
    : TypeInfo(TypeKind::Builtin, QString(), QString::fromLatin1(name), QString::fromLatin1(name), xmlns::kSchema),
      builtin_(builtin) {}

const BuiltinType& BuiltinType::of(Builtin builtin) {
    // Built once, on first use; read-only afterwards.
    static const std::array<BuiltinType, 13> types = [] {
        return std::array<BuiltinType, 13>{
            BuiltinType(Builtin::String, "string"),      BuiltinType(Builtin::Int, "int"),
            BuiltinType(Builtin::Long, "long"),          BuiltinType(Builtin::Short, "short"),
            BuiltinType(Builtin::UnsignedByte, "unsignedByte"), BuiltinType(Builtin::Boolean, "boolean"),
            BuiltinType(Builtin::Decimal, "decimal"),    BuiltinType(Builtin::DateTime, "dateTime"),
            BuiltinType(Builtin::AnyType, "anyType"),    BuiltinType(Builtin::Double, "double"),
            BuiltinType(Builtin::Float, "float"),        BuiltinType(Builtin::Base64Binary, "base64Binary"),
            BuiltinType(Builtin::Xml, "xml")};
    }();
    return types[static_cast<int>(builtin)];
}

const BuiltinType* BuiltinType::byName(QStringView xmlName) {
    // Asked for every field type, most of them class names: the length and the first
    // letter rule out nearly all before the names are compared.
    const qsizetype n = xmlName.size();
    // 3 and 12 are the lengths of the shortest and longest names in kBuiltinNames (int and xml,
    // base64Binary).
    if (n < 3 || n > 12) return nullptr;
    const char16_t first = xmlName.utf16()[0];
    for (const BuiltinName& b : kBuiltinNames) {
        const QLatin1String name(b.name);
        if (name.size() == n && char16_t(name.front().unicode()) == first && xmlName == name) return &of(b.builtin);
    }
    return nullptr;
}

void EnumType::addValue(QString name, QString xmlName) {
    // The ternary reads name before name is moved on the next line, so the text falls back to the
    // identifier when no XML name was given.
    texts_.push_back(xmlName.isEmpty() ? name : std::move(xmlName));
    names_.push_back(std::move(name));
}

int EnumType::ordinalOf(QStringView text) const {
    for (std::size_t i = 0; i < texts_.size(); ++i)
        if (texts_[i] == text) return static_cast<int>(i);
    return -1;
}

QString FieldInfo::elementNamespace() const {
    // Unqualified is checked before reference, so an unqualified reference field still gets no
    // namespace.
    if (unqualified()) return {};
    if (reference() && !ns.isEmpty()) return ns;
    return declaringType->ns();
}

const QString& FieldInfo::effectiveItemName() const {
    // A non-array field returns its own itemName, which may be empty. An array field without a
    // registered item name falls back to the array type's item name.
    if (!itemName.isEmpty() || type->kind() != TypeKind::Array) return itemName;
    return static_cast<const ArrayType*>(type)->itemName();
}

void RecordType::setElementOf(const RecordType* typeClass) {
    elementOf_ = typeClass;
    // Setting the base as well makes derivesFrom(typeClass) true and lets seal take over the type
    // class's fields.
    base_ = typeClass;
}

FieldInfo& RecordType::addField(QString name, const TypeInfo* type, int flags) {
    if (sealed_) throw SoapError(QStringLiteral("Record type '%1' is sealed").arg(className()));
    // The element name starts as the name: both share one string.
    QString elementName = name;
    // The returned reference points into ownFields_. A later addField can invalidate it unless
    // reserveFields made room.
    ownFields_.push_back(FieldInfo{std::move(name), std::move(elementName), type, flags, {}, {}, nullptr});
    return ownFields_.back();
}

void RecordType::seal() {
    if (sealed_) return;
    // The base must be sealed first because its fieldCount_ and field list are read below.
    if (base_ && !base_->sealed())
        throw SoapError(QStringLiteral("Record type '%1': base '%2' is not sealed").arg(className(), base_->className()));
    for (FieldInfo& f : ownFields_) {
        if (!f.type) throw SoapError(QStringLiteral("Field '%1' of '%2' has no type").arg(f.name, className()));
        f.declaringType = this;
    }
    // For example, a base with 3 fields and a record with 2 own fields give fieldCount_ 5: fields
    // 0 to 2 come from the base and 3 and 4 are the record's own.
    const int inherited = base_ ? base_->fieldCount_ : 0;
    fieldCount_ = inherited + static_cast<int>(ownFields_.size());
    // Most records derive from nothing, and element classes add nothing: no list of their own.
    if (inherited == 0) {
        own_ = this;
    } else if (ownFields_.empty()) {
        // A record that adds nothing reads its fields where its base does: the base's own_ when
        // that is set, else a copy of the base's pointer list.
        own_ = base_->own_;
        if (!own_) fields_ = base_->fields_;
    } else {
        fields_.reserve(static_cast<std::size_t>(fieldCount_));
        // These pointers stay valid because addField throws once a type is sealed, so the
        // ownFields_ of a sealed type never grows again.
        for (int i = 0; i < inherited; ++i) fields_.push_back(&base_->field(i));
        for (const FieldInfo& f : ownFields_) fields_.push_back(&f);
    }
    sealed_ = true;
}

bool RecordType::derivesFrom(const RecordType& other) const {
    for (const RecordType* t = this; t; t = t->base_)
        if (t == &other) return true;
    return false;
}

int RecordType::indexOf(QStringView name) const {
    for (int i = 0; i < fieldCount_; ++i)
        if (field(i).name == name) return i;
    return -1;
}

int RecordType::indexOfElement(QStringView elementName, int hint) const {
    const int n = fieldCount();
    if (n == 0) return -1;
    // An out-of-range hint starts the search at 0. With 5 fields and hint 3, the fields are
    // checked in the order 3, 4, 0, 1, 2.
    if (hint < 0 || hint >= n) hint = 0;
    for (int k = 0; k < n; ++k) {
        const int i = (hint + k) % n;
        if (field(i).elementName == elementName) return i;
    }
    return -1;
}

std::unique_ptr<Record> RecordType::create() const {
    // A registered factory decides the object made. Without one, a plain Record is created.
    if (factory_) return factory_(*this);
    return std::make_unique<Record>(*this);
}

}  // namespace vx::soap
