#pragma once
// Text forms of simple values on the wire, both ways, with the checks that a
// reader needs (ranges, lexical forms, enumeration names).

#include "platform/soap/TypeInfo.h"
#include "platform/soap/Value.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace vx::soap {

// The text of a simple, enumeration or built-in value (records and arrays have none).
QString valueToText(const TypeInfo& type, const Value& value);

// Parses `text` as a value of `type`; std::nullopt with `error` set when it is not one.
std::optional<Value> valueFromText(const TypeInfo& type, QStringView text, QString* error);

// The built-in type an untyped (anyType) scalar travels as.
Builtin anyValueType(const Value& value);

}  // namespace vx::soap
