/*
 * Checks values against field types, gives fields their starting values, and implements Record's
 * assignment and typed reads. Every assignment ends in set(int, Value). There, integers are
 * widened to the field's number type, null is refused for a non-nillable unstructured field, and
 * valueMismatch checks the rest. Only then are the value and its presence flag stored. Text
 * assignment parses through valueFromText first, and newRecord and newArray build the child before
 * passing it to the same set.
 */
#include "platform/soap/Record.h"

#include "platform/soap/Array.h"
#include "platform/soap/SoapError.h"
#include "platform/soap/ValueText.h"

#include <limits>

namespace vx::soap {
namespace {

// kNames is indexed by v.index(), so its entries must follow the order of Value's alternatives.
QString heldKind(const Value& v) {
    static const char* const kNames[] = {"null", "text", "an integer", "a boolean", "a float", "a decimal",
                                         "a dateTime", "an enumeration value", "bytes", "a record", "an array"};
    return QString::fromLatin1(kNames[v.index()]);
}

// Long and any other type accept every qint64; only Int, Short and UnsignedByte have narrower
// limits checked here.
bool inRange(Builtin b, qint64 n) {
    switch (b) {
        case Builtin::Int: return n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max();
        case Builtin::Short: return n >= -32768 && n <= 32767;
        case Builtin::UnsignedByte: return n >= 0 && n <= 255;
        default: return true;
    }
}

// A record fits when its type derives from the declared record type, or its class derives from the
// declared class.
bool recordFits(const RecordType& declared, const RecordType& actual) {
    return actual.derivesFrom(declared) || actual.typeClass().derivesFrom(declared.typeClass());
}

// Widens numbers to the field's number type, so that set("Peso", 12) works on a decimal.
Value widened(const TypeInfo& type, Value value) {
    // Record, array and enumeration fields get the value unchanged; valueMismatch judges them
    // later.
    if (type.kind() == TypeKind::Record || type.kind() == TypeKind::Array || type.kind() == TypeKind::Enum) return value;
    // Only integers are widened. For example, 7 becomes the Decimal "7" for a decimal field, and
    // 7.0 for a double or float field.
    if (const auto* n = std::get_if<qint64>(&value)) {
        if (type.valueType() == Builtin::Decimal) return Decimal::fromInteger(*n);
        if (type.valueType() == Builtin::Double || type.valueType() == Builtin::Float)
            return static_cast<double>(*n);
    }
    return value;
}

}  // namespace

QString valueMismatch(const TypeInfo& type, const Value& value) {
    // Null always passes here; Record::set checks nillability before calling this.
    if (isNull(value)) return {};
    const auto expected = [&](const char* what) {
        return QStringLiteral("takes %1, not %2").arg(QString::fromLatin1(what), heldKind(value));
    };
    switch (type.kind()) {
        case TypeKind::Record: {
            const auto* r = std::get_if<std::unique_ptr<Record>>(&value);
            if (!r || !*r) return expected("a record");
            if (!recordFits(static_cast<const RecordType&>(type), (*r)->type()))
                return QStringLiteral("takes a %1 record, not %2").arg(type.xmlName(), (*r)->type().className());
            return {};
        }
        case TypeKind::Array: {
            const auto* a = std::get_if<std::unique_ptr<Array>>(&value);
            if (!a || !*a) return expected("an array");
            // An array matches when it has the same type object, or another type with the same XML
            // name.
            if (&(*a)->type() != &type && (*a)->type().xmlName() != type.xmlName())
                return QStringLiteral("takes an %1, not an %2").arg(type.xmlName(), (*a)->type().xmlName());
            return {};
        }
        case TypeKind::Enum: {
            const auto* e = std::get_if<EnumValue>(&value);
            if (!e) return expected("an enumeration value");
            // The ordinal must lie in [0, count): with three values, ordinal 3 is refused.
            if (e->ordinal < 0 || e->ordinal >= static_cast<const EnumType&>(type).count())
                return QStringLiteral("has no value with ordinal %1").arg(e->ordinal);
            return {};
        }
        case TypeKind::Builtin:
        case TypeKind::Simple:
            break;
    }
    const Builtin b = type.valueType();
    switch (b) {
        case Builtin::String:
        case Builtin::Xml:
            return std::holds_alternative<QString>(value) ? QString() : expected("text");
        case Builtin::AnyType:
            // Accepts alternatives up to index 8 except enumeration values, and so refuses records
            // and arrays.
            return value.index() <= 8 && !std::holds_alternative<EnumValue>(value) ? QString() : expected("a simple value");
        case Builtin::Int:
        case Builtin::Long:
        case Builtin::Short:
        case Builtin::UnsignedByte: {
            const auto* n = std::get_if<qint64>(&value);
            if (!n) return expected("an integer");
            // For example, 300 for an UnsignedByte field reports that 300 is out of its range.
            if (!inRange(b, *n)) return QStringLiteral("takes %1, and %2 is out of its range").arg(builtinName(b)).arg(*n);
            return {};
        }
        case Builtin::Boolean: return std::holds_alternative<bool>(value) ? QString() : expected("a boolean");
        case Builtin::Double:
        case Builtin::Float: return std::holds_alternative<double>(value) ? QString() : expected("a float");
        case Builtin::Decimal: return std::holds_alternative<Decimal>(value) ? QString() : expected("a decimal");
        case Builtin::DateTime: return std::holds_alternative<DateTime>(value) ? QString() : expected("a dateTime");
        case Builtin::Base64Binary: return std::holds_alternative<QByteArray>(value) ? QString() : expected("bytes");
    }
    // Reached for a value type not handled above; no mismatch is reported for it.
    return {};
}

Value defaultValue(const TypeInfo& type) {
    switch (type.kind()) {
        case TypeKind::Record:
        // Record and array fields start null until newRecord, newArray or set fills them.
        case TypeKind::Array: return {};
        // An enumeration field starts at its first value, ordinal 0.
        case TypeKind::Enum: return EnumValue{0};
        case TypeKind::Builtin:
        case TypeKind::Simple: break;
    }
    switch (type.valueType()) {
        case Builtin::String: return QString();
        case Builtin::Int:
        case Builtin::Long:
        case Builtin::Short:
        case Builtin::UnsignedByte: return qint64{0};
        case Builtin::Boolean: return false;
        case Builtin::Double:
        case Builtin::Float: return 0.0;
        // Held as objects that exist once assigned.
        case Builtin::Decimal:
        case Builtin::DateTime:
        case Builtin::AnyType:
        case Builtin::Base64Binary:
        case Builtin::Xml: return {};
    }
    return {};
}

// Every presence flag starts false, so optional fields are not written until they are assigned.
Record::Record(const RecordType& type) : type_(&type), specified_(static_cast<std::size_t>(type.fieldCount()), false) {
    if (!type.sealed()) throw SoapError(QStringLiteral("Record type '%1' is not sealed").arg(type.className()));
    values_.reserve(static_cast<std::size_t>(type.fieldCount()));
    // Values are pushed in field order, so a value's index matches its field's index.
    for (int i = 0; i < type.fieldCount(); ++i) values_.push_back(defaultValue(*type.field(i).type));
}

Record::~Record() = default;

int Record::indexOf(QStringView name) const {
    const int i = type_->indexOf(name);
    // Throws instead of returning -1, so callers can index values_ directly with the result.
    if (i < 0) throw SoapError(QStringLiteral("Record '%1' has no field '%2'").arg(type_->className(), name.toString()));
    return i;
}

void Record::set(int index, Value value) {
    const FieldInfo& f = field(index);
    // Widening runs before both checks, so an integer given to a decimal field is checked as a
    // Decimal.
    value = widened(*f.type, std::move(value));
    // Null is accepted for fields whose type isStructured() and for nillable fields.
    if (isNull(value) && !f.type->isStructured() && !f.nillable())
        throw SoapError(QStringLiteral("Field '%1' of '%2' is not nillable").arg(f.name, type_->className()));
    if (const QString why = valueMismatch(*f.type, value); !why.isEmpty())
        throw SoapError(QStringLiteral("Field '%1' of '%2' %3").arg(f.name, type_->className(), why));
    // Storing only after both checks means a throw leaves the old value and flag untouched.
    values_[index] = std::move(value);
    // Any successful assignment sets the flag, including null and the default value.
    specified_[index] = true;
}

void Record::set(QStringView name, const QString& text) {
    const int i = indexOf(name);
    const TypeInfo& t = *field(i).type;
    // Fields whose type isStructured() cannot be parsed from text.
    if (t.isStructured())
        throw SoapError(QStringLiteral("Field '%1' of '%2' holds no text").arg(name.toString(), type_->className()));
    QString error;
    // On a parse failure valueFromText returns no value and puts the reason in `error`.
    auto v = valueFromText(t, text, &error);
    if (!v) throw SoapError(QStringLiteral("Field '%1' of '%2': %3").arg(name.toString(), type_->className(), error));
    set(i, std::move(*v));
}

// Goes through set, so nil on a non-nillable unstructured field throws.
void Record::setNil(int index) { set(index, Value()); }

Record& Record::newRecord(int index, const RecordType* type) {
    const FieldInfo& f = field(index);
    if (f.type->kind() != TypeKind::Record)
        throw SoapError(QStringLiteral("Field '%1' of '%2' holds no record").arg(f.name, type_->className()));
    // Uses `type` when it is given, else the field's own record type. set then checks derivation,
    // and on a mismatch it throws and the child is destroyed.
    auto child = (type ? *type : static_cast<const RecordType&>(*f.type)).create();
    // The reference is taken before the move; the child stays at the same address because values_
    // owns it through a unique_ptr.
    Record& ref = *child;
    set(index, Value(std::move(child)));
    return ref;
}

Array& Record::newArray(int index) {
    const FieldInfo& f = field(index);
    if (f.type->kind() != TypeKind::Array)
        throw SoapError(QStringLiteral("Field '%1' of '%2' holds no array").arg(f.name, type_->className()));
    // The new array is empty and of exactly the field's array type.
    auto a = std::make_unique<Array>(static_cast<const ArrayType&>(*f.type));
    Array& ref = *a;
    set(index, Value(std::move(a)));
    return ref;
}

namespace {

template <typename T>
const T& held(const Record& r, QStringView name, const char* what) {
    const Value& v = r.value(name);
    if (const T* p = std::get_if<T>(&v)) return *p;
    throw SoapError(QStringLiteral("Field '%1' of '%2' holds no %3")
                        .arg(name.toString(), r.type().className(), QString::fromLatin1(what)));
}

}  // namespace

QString Record::text(QStringView name) const {
    const Value& v = value(name);
    // Null reads as empty text, while the typed reads below throw on null.
    if (isNull(v)) return {};
    // The name is resolved a second time to get the field type that valueToText formats with.
    return valueToText(*field(indexOf(name)).type, v);
}
qint64 Record::integer(QStringView name) const { return held<qint64>(*this, name, "integer"); }
bool Record::boolean(QStringView name) const { return held<bool>(*this, name, "boolean"); }
const Decimal& Record::decimal(QStringView name) const { return held<Decimal>(*this, name, "decimal"); }
const DateTime& Record::dateTime(QStringView name) const { return held<DateTime>(*this, name, "dateTime"); }
int Record::enumOrdinal(QStringView name) const { return held<EnumValue>(*this, name, "enumeration value").ordinal; }

const Record* Record::record(QStringView name) const {
    const auto* p = std::get_if<std::unique_ptr<Record>>(&value(name));
    // Null, or any non-record value, gives nullptr instead of throwing; an unknown name still
    // throws.
    return p ? p->get() : nullptr;
}
Record* Record::record(QStringView name) {
    // This overload indexes values_ directly so that the caller can change the child in place.
    auto* p = std::get_if<std::unique_ptr<Record>>(&values_[indexOf(name)]);
    return p ? p->get() : nullptr;
}
const Array* Record::array(QStringView name) const {
    const auto* p = std::get_if<std::unique_ptr<Array>>(&value(name));
    return p ? p->get() : nullptr;
}
Array* Record::array(QStringView name) {
    // As in the record overload, a field that holds no array gives nullptr, and an unknown name
    // throws.
    auto* p = std::get_if<std::unique_ptr<Array>>(&values_[indexOf(name)]);
    return p ? p->get() : nullptr;
}

}  // namespace vx::soap
