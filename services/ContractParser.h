#pragma once
// Reads the text form of service contracts (contracts/FORMAT.md) into plain
// declarations, in file order. Nothing is resolved or registered here: type
// names and namespace placeholders stay as written. The declarations view the
// text: they are valid while the text and the Contract live.

#include <QString>
#include <QStringView>

#include <array>
#include <deque>
#include <vector>

namespace vx::services {

// The key=value attributes of a line; bare words (`reg`) are keys with an empty value.
class ContractAttributes {
public:
    bool has(QLatin1String key) const;
    bool has(QStringView key) const;
    QStringView value(QLatin1String key) const;  // empty when absent
    // Lines carry a handful of attributes; more than kCapacity is refused by the reader.
    // `key` is one of the reader's own literals.
    static constexpr int kCapacity = 5;
    bool add(QLatin1String key, QStringView value);
    int size() const { return count_; }

private:
    struct Item {
        QLatin1String key;
        QStringView value;
    };
    std::array<Item, kCapacity> items_{};
    int count_ = 0;
};

struct ContractParam {
    int line = 0;
    QStringView name;
    QStringView type;
    ContractAttributes attributes;
};

struct ContractOperation {
    int line = 0;
    QStringView name;
    ContractAttributes attributes;
    std::vector<ContractParam> params;
};

struct ContractInterface {
    int line = 0;
    QStringView name;
    ContractAttributes attributes;
    std::vector<ContractOperation> operations;
};

struct ContractField {
    int line = 0;
    QStringView name;
    QStringView type;
    ContractAttributes attributes;
};

struct ContractValue {
    int line = 0;
    QStringView name;
    QStringView xmlName;
};

// A record, element, array, enumeration or simple type declaration.
struct ContractType {
    enum class Kind { Record, Element, Array, Enum, Simple };
    int line = 0;
    Kind kind = Kind::Record;
    QStringView className;
    ContractAttributes attributes;
    std::vector<ContractField> fields;  // records
    std::vector<ContractValue> values;  // enumerations
};

struct ContractUnitText {
    int line = 0;
    QStringView name;
    std::vector<ContractInterface> interfaces;
    std::vector<ContractType> types;
};

struct Contract {
    QString source;  // file name, for messages
    std::vector<ContractUnitText> units;
    std::deque<QString> unescaped;  // quoted values that held escapes
    // Null when the contract has no such unit.
    const ContractUnitText* unit(QStringView name) const;
};

// Throws ContractError ("file:line: message") on a line it cannot read.
// `text` must outlive the returned contract.
Contract parseContract(QStringView text, const QString& source);

}  // namespace vx::services
