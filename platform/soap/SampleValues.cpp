/*
 * Builds sample values by walking type descriptions. sample() picks a value by type kind,
 * fill(Record) assigns one to each field, and fill(Call) assigns one to each sent parameter,
 * recursing through sample() into nested records and arrays. path_ holds the record type classes
 * being filled on the current descent and is restored as each fill returns. budget_ counts down
 * once for each record created and is never restored, so it bounds all records made by one object.
 */
#include "platform/soap/SampleValues.h"

#include "platform/soap/Array.h"
#include "platform/soap/Record.h"
#include "platform/soap/XmlNamespaces.h"

namespace vx::soap {

Value SampleValues::sample(const TypeInfo& type, int flags, const QString& ns) {
    switch (type.kind()) {
        case TypeKind::Record: {
            const auto& r = static_cast<const RecordType&>(type);
            // A type already on path_ (an ancestor being filled) or a spent budget yields null,
            // which stops recursion through self-referencing types. The caller then decides
            // whether the field stays unset.
            if (path_.contains(&r.typeClass()) || budget_ <= 0) return {};
            --budget_;
            auto record = r.create();
            fill(*record);
            return record;
        }
        case TypeKind::Array: {
            const auto& a = static_cast<const ArrayType&>(type);
            auto array = std::make_unique<Array>(a);
            // When the item is a record blocked by path_ or the budget, the array is returned
            // empty rather than holding a null item.
            Value item = sample(a.itemType());
            if (!isNull(item)) array->append(std::move(item));
            return array;
        }
        // Ordinal 0 is the first value in ordinal order.
        case TypeKind::Enum: return EnumValue{0};
        case TypeKind::Simple:
        case TypeKind::Builtin: break;
    }
    switch (type.valueType()) {
        case Builtin::String:
        case Builtin::AnyType: return QStringLiteral("sample");
        case Builtin::Int:
        case Builtin::Long:
        case Builtin::Short:
        case Builtin::UnsignedByte: return qint64{1};
        case Builtin::Boolean: return true;
        case Builtin::Decimal: return Decimal::fromUnits(150, 2);
        case Builtin::DateTime: return *DateTime::fromText(u"2024-01-31T10:20:30-03:00");
        case Builtin::Double:
        case Builtin::Float: return 1.5;
        case Builtin::Base64Binary: return QByteArray("sample");
        case Builtin::Xml:
            // A plain Xml field gets a generic fragment. A reference gets an element in its own
            // namespace, or a schema element when that namespace is the XML Schema one.
            if (!(flags & FieldFlag::Reference)) return QStringLiteral("<sample/>");
            if (ns == xmlns::kSchema) return QStringLiteral("<xsd:schema xmlns:xsd=\"%1\"/>").arg(ns);
            return QStringLiteral("<x:sample xmlns:x=\"%1\"/>").arg(ns);
    }
    return {};
}

void SampleValues::fill(Record& record) {
    const TypeInfo* key = &record.type().typeClass();
    // The type class is the key, so an element class and its type class count as the same record
    // on the path.
    path_.insert(key);
    for (int i = 0; i < record.fieldCount(); ++i) {
        const FieldInfo& f = record.field(i);
        Value v = sample(*f.type, f.flags, f.ns);
        // What cannot be filled stays unassigned, unless a nil marker must stand for it.
        if (isNull(v) && (f.optional() || !f.nillable())) continue;
        record.set(i, std::move(v));
    }
    // Removing the key after the loop blocks only ancestors, so the same type can still appear in
    // sibling fields.
    path_.remove(key);
}

void SampleValues::fill(Call& call) {
    const bool document = call.iface().style() == InvokeStyle::Document;
    for (const ParamInfo& p : call.operation().params) {
        if (!p.sent()) continue;
        Value v = sample(*p.type, p.info.flags, p.info.ns);
        // A required part in another namespace refers to that schema's element. When
        // its record is left unfilled (the budget is spent) it goes as an empty
        // element: strict peers refuse a nil marker on such a reference.
        const int flags = p.info.flags;
        const bool reference = document && !(flags & FieldFlag::Unqualified) && !p.info.ns.isEmpty() &&
                               p.info.ns != call.iface().ns();
        if (isNull(v) && reference && !(flags & FieldFlag::Optional) && flags & FieldFlag::Nillable &&
            p.type->kind() == TypeKind::Record)
            v = static_cast<const RecordType&>(*p.type).create();
        // Unlike record fields, a parameter whose value is still null is set on the call anyway.
        call.set(p.name, std::move(v));
    }
}

}  // namespace vx::soap
