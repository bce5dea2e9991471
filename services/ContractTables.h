#pragma once
// The service contracts as tables, written at build time from contracts/ by
// vorex-contract-tables (the contracts read and checked by ContractParser and
// ContractRegistrar there), so that loading links them into the registries
// without reading any text. The rows hold numbers only: indices into the
// other tables and into one UTF-16 text, so the tables need no relocation
// when the library is loaded.

#include <cstdint>
#include <span>
#include <string_view>

namespace vx::services::tables {

// An absent string, namespace or base type.
inline constexpr std::int32_t kNone = -1;
// A type reference: >= 0 the index of a type of the same unit; otherwise a
// built-in type, builtinRef(b) = -2 - b (kNone: no type, a procedure's result).
constexpr std::int32_t builtinRef(int builtin) { return -2 - builtin; }
constexpr int builtinOf(std::int32_t ref) { return -2 - ref; }

// Strings and namespaces are numbered per unit: index k of a unit is row
// firstString + k (firstNamespace + k).
struct StringRow {
    std::uint32_t offset;  // in text, UTF-16 units
    std::uint32_t size;
};

struct NamespacePartRow {
    std::uint8_t kind;  // NamespacePart::Kind
    std::int32_t text;  // string: the literal or the placeholder's argument; kNone without one
};

struct NamespaceRow {
    std::uint32_t firstPart;
    std::uint32_t partCount;
};

enum class TypeKind : std::uint8_t { Record, Element, Array, Enum, Simple };

struct TypeRow {
    TypeKind kind;
    std::int32_t className;
    std::int32_t xmlName;     // records, arrays, enumerations, simple types
    std::int32_t ns;          // namespace; elements take their type class's
    std::int32_t base;        // records: the base record or kNone; elements: the type class
    std::int32_t item;        // arrays: the item type reference; simple types: the built-in base
    std::int32_t itemName;    // arrays: the registered item name or kNone
    std::uint32_t first;      // records: their first field; enumerations: their first value
    std::uint32_t count;
};

struct FieldRow {
    std::int32_t name;
    std::int32_t elementName;  // kNone: the name
    std::int32_t type;
    std::int32_t flags;
    std::int32_t itemName;     // kNone: none registered
    std::int32_t ns;           // namespace, or kNone
};

struct ValueRow {
    std::int32_t name;
    std::int32_t xmlName;  // kNone: travels as its name
};

struct InterfaceRow {
    std::int32_t name;
    std::int32_t ns;
    std::int32_t encoding;  // string or kNone
    std::int32_t action;    // namespace (the default SOAP action pattern) or kNone
    std::uint8_t document;  // document invoke options registered
    std::uint32_t firstOperation;
    std::uint32_t operationCount;
};

// Method information (returnName, resultFlags, resultNs, resultItem) is
// registered when methodInfo is set; parameter information likewise.
struct OperationRow {
    std::int32_t name;
    std::int32_t result;  // type reference, kNone for a procedure
    std::uint8_t methodInfo;
    std::int32_t returnName;  // string or kNone
    std::int32_t resultFlags;
    std::int32_t resultNs;    // namespace or kNone
    std::int32_t resultItem;  // string or kNone
    std::uint32_t firstParam;
    std::uint32_t paramCount;
};

struct ParamRow {
    std::int32_t name;
    std::int32_t type;
    std::uint8_t direction;  // soap::ParamDirection
    std::uint8_t info;
    std::int32_t flags;
    std::int32_t ns;        // namespace or kNone
    std::int32_t itemName;  // string or kNone
};

struct UnitRow {
    std::int32_t name;    // string of the unit
    std::int32_t source;  // string: the contract file, for messages
    std::uint32_t firstString, stringCount;
    std::uint32_t firstNamespace, namespaceCount;
    std::uint32_t firstType, typeCount;
    std::uint32_t firstInterface, interfaceCount;
};

struct ContractTables {
    std::u16string_view text;
    std::span<const StringRow> strings;
    std::span<const NamespacePartRow> namespaceParts;
    std::span<const NamespaceRow> namespaces;
    std::span<const TypeRow> types;
    std::span<const FieldRow> fields;
    std::span<const ValueRow> values;
    std::span<const InterfaceRow> interfaces;
    std::span<const OperationRow> operations;
    std::span<const ParamRow> params;
    std::span<const UnitRow> units;
};

// The tables of every contract file of the build (generated source).
const ContractTables& contractTables();

}  // namespace vx::services::tables
