/*
 * Appends to an array while keeping each item in line with the array type's item type. Integers
 * are widened to decimal or floating values for such scalar items, and anything valueMismatch
 * rejects throws SoapError before it is stored.
 */
#include "platform/soap/Array.h"

#include "platform/soap/Record.h"
#include "platform/soap/SoapError.h"

namespace vx::soap {

void Array::append(Value value) {
    const TypeInfo& item = type_->itemType();
    if (const auto* n = std::get_if<qint64>(&value)) {
        // For example, appending 5 to an array of decimals stores Decimal::fromInteger(5), not an
        // integer.
        if (item.valueType() == Builtin::Decimal && !item.isStructured()) value = Decimal::fromInteger(*n);
        else if ((item.valueType() == Builtin::Double || item.valueType() == Builtin::Float) && !item.isStructured())
            value = static_cast<double>(*n);
    }
    if (const QString why = valueMismatch(item, value); !why.isEmpty())
        throw SoapError(QStringLiteral("An item of '%1' %2").arg(type_->xmlName(), why));
    items_.push_back(std::move(value));
}

Record& Array::appendRecord(const RecordType* type) {
    if (type_->itemType().kind() != TypeKind::Record)
        throw SoapError(QStringLiteral("The items of '%1' are no records").arg(type_->xmlName()));
    auto r = (type ? *type : static_cast<const RecordType&>(type_->itemType())).create();
    // The reference is taken before the move and points at the record itself, which keeps its
    // address when the vector grows.
    Record& ref = *r;
    append(Value(std::move(r)));
    return ref;
}

const Record* Array::recordAt(int index) const {
    // at throws on an index out of range; an item that is not a record gives null.
    const auto* p = std::get_if<std::unique_ptr<Record>>(&items_.at(index));
    return p ? p->get() : nullptr;
}

}  // namespace vx::soap
