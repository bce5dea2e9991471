#pragma once
// Reads the text form of service contracts (contracts/FORMAT.md) into plain
// declarations, in file order. Nothing is resolved or registered here: type
// names and namespace placeholders stay as written.

#include <QHash>
#include <QString>
#include <QStringView>

#include <vector>

namespace vx::services {

// The key=value attributes of a line; bare words (`reg`) are keys with an empty value.
struct ContractAttributes {
    QHash<QString, QString> values;
    bool has(const QString& key) const { return values.contains(key); }
    QString value(const QString& key) const { return values.value(key); }
};

struct ContractParam {
    int line = 0;
    QString name;
    QString type;
    ContractAttributes attributes;
};

struct ContractOperation {
    int line = 0;
    QString name;
    ContractAttributes attributes;
    std::vector<ContractParam> params;
};

struct ContractInterface {
    int line = 0;
    QString name;
    ContractAttributes attributes;
    std::vector<ContractOperation> operations;
};

struct ContractField {
    int line = 0;
    QString name;
    QString type;
    ContractAttributes attributes;
};

struct ContractValue {
    int line = 0;
    QString name;
    QString xmlName;
};

// A record, element, array, enumeration or simple type declaration.
struct ContractType {
    enum class Kind { Record, Element, Array, Enum, Simple };
    int line = 0;
    Kind kind = Kind::Record;
    QString className;
    ContractAttributes attributes;
    std::vector<ContractField> fields;  // records
    std::vector<ContractValue> values;  // enumerations
};

struct ContractUnitText {
    int line = 0;
    QString name;
    std::vector<ContractInterface> interfaces;
    std::vector<ContractType> types;
};

struct Contract {
    QString source;  // file name, for messages
    std::vector<ContractUnitText> units;
    // Null when the contract has no such unit.
    const ContractUnitText* unit(QStringView name) const;
};

// Throws ContractError ("file:line: message") on a line it cannot read.
Contract parseContract(QStringView text, const QString& source);

}  // namespace vx::services
