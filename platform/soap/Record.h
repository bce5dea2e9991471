#pragma once
// A remotable record: an object of a registered record class with one value per
// field (the base class's fields first) and, for each optional field, its
// presence flag. Assigning an optional field — any value, defaults included —
// sets the flag; only then is the field written. A record owns the records, arrays
// and values of its fields and destroys them with itself.

#include "platform/soap/TypeInfo.h"
#include "platform/soap/Value.h"

#include <QStringView>

#include <memory>
#include <vector>

namespace vx::soap {

class Array;

class Record {
public:
    explicit Record(const RecordType& type);
    virtual ~Record();
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    // A record of the class (through the class's factory).
    static std::unique_ptr<Record> create(const RecordType& type) { return type.create(); }

    const RecordType& type() const { return *type_; }
    int fieldCount() const { return type_->fieldCount(); }
    const FieldInfo& field(int index) const { return type_->field(index); }
    // Throws when the record has no such field.
    int indexOf(QStringView name) const;

    const Value& value(int index) const { return values_[index]; }
    const Value& value(QStringView name) const { return values_[indexOf(name)]; }
    // The presence flag of an optional field (false for a field without the flag).
    bool isSpecified(int index) const { return specified_[index]; }
    bool isSpecified(QStringView name) const { return specified_[indexOf(name)]; }
    // Whether the field is written: always for a field that is not optional.
    bool isStored(int index) const { return !field(index).optional() || specified_[index]; }

    // Assigns a value; throws SoapError when it does not fit the field's type.
    void set(int index, Value value);
    void set(QStringView name, Value value) { set(indexOf(name), std::move(value)); }
    // Convenience for the usual types (the field decides how the value is held).
    void set(QStringView name, const QString& text);
    void set(QStringView name, const char* text) { set(name, QString::fromUtf8(text)); }
    void set(QStringView name, int number) { set(indexOf(name), Value(qint64{number})); }
    void set(QStringView name, qint64 number) { set(indexOf(name), Value(number)); }
    void set(QStringView name, bool flag) { set(indexOf(name), Value(flag)); }
    void set(QStringView name, double number) { set(indexOf(name), Value(number)); }
    // Assigns null: a nil marker for a nillable field.
    void setNil(int index);
    void setNil(QStringView name) { setNil(indexOf(name)); }
    // Assigns a new record of the field's record class (or of `type`, derived from it).
    Record& newRecord(int index, const RecordType* type = nullptr);
    Record& newRecord(QStringView name, const RecordType* type = nullptr) { return newRecord(indexOf(name), type); }
    // Assigns a new empty array of the field's array type.
    Array& newArray(int index);
    Array& newArray(QStringView name) { return newArray(indexOf(name)); }

    // Typed reads; they throw when the field holds something else.
    QString text(QStringView name) const;
    qint64 integer(QStringView name) const;
    bool boolean(QStringView name) const;
    const Decimal& decimal(QStringView name) const;
    const DateTime& dateTime(QStringView name) const;
    int enumOrdinal(QStringView name) const;
    // Null when the field holds no record / array.
    const Record* record(QStringView name) const;
    Record* record(QStringView name);
    const Array* array(QStringView name) const;
    Array* array(QStringView name);

private:
    const RecordType* type_;
    std::vector<Value> values_;
    std::vector<bool> specified_;
};

// Whether `value` can be held by a field, parameter or item of `type`; the reason otherwise.
QString valueMismatch(const TypeInfo& type, const Value& value);
// The value a field of `type` holds before it is assigned.
Value defaultValue(const TypeInfo& type);

}  // namespace vx::soap
