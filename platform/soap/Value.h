#pragma once
// The value of a field, parameter or array item. Records and arrays are owned
// through the value that holds them; the empty alternative is null (never
// assigned, or sent with a nil marker).

#include "platform/soap/DateTime.h"
#include "platform/soap/Decimal.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <variant>

namespace vx::soap {

class Record;
class Array;

// An enumeration value by ordinal (its text comes from the enumeration type).
struct EnumValue {
    int ordinal = 0;
    friend bool operator==(EnumValue a, EnumValue b) = default;
};

// string / anyType / xml: QString; int, long, short, unsignedByte: qint64;
// double, float: double; base64Binary: QByteArray (the bytes).
using Value = std::variant<std::monostate, QString, qint64, bool, double, Decimal, DateTime, EnumValue, QByteArray,
                           std::unique_ptr<Record>, std::unique_ptr<Array>>;

inline bool isNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }

}  // namespace vx::soap

// Whoever holds a Value may destroy it, which needs the complete owned types.
#include "platform/soap/Array.h"   // IWYU pragma: export
#include "platform/soap/Record.h"  // IWYU pragma: export
