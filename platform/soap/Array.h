#pragma once
// A dynamic array of a registered array type. It owns its items; records held
// in it are destroyed one by one with the array.

#include "platform/soap/TypeInfo.h"
#include "platform/soap/Value.h"

#include <vector>

namespace vx::soap {

class Record;

class Array {
public:
    explicit Array(const ArrayType& type) : type_(&type) {}
    Array(const Array&) = delete;
    Array& operator=(const Array&) = delete;

    const ArrayType& type() const { return *type_; }
    int size() const { return static_cast<int>(items_.size()); }
    bool isEmpty() const { return items_.empty(); }
    const Value& at(int index) const { return items_.at(index); }
    Value& at(int index) { return items_.at(index); }
    void reserve(int count) { items_.reserve(count); }

    // Appends an item; throws SoapError when it does not fit the item type.
    void append(Value value);
    // Appends a new record of the item's record class (or of `type`, derived from it).
    Record& appendRecord(const RecordType* type = nullptr);
    const Record* recordAt(int index) const;

private:
    const ArrayType* type_;
    std::vector<Value> items_;
};

}  // namespace vx::soap
