#pragma once
// A small contract registered by hand for the SOAP layer's tests: records with
// every flag, a derived record whose base lies in another namespace, an element
// class, arrays (wrapped, unbounded, of simple values), an enumeration, a record
// that nests itself, and an RPC interface. Records count their instances.

#include "platform/soap/InterfaceRegistry.h"
#include "platform/soap/Record.h"
#include "platform/soap/TypeRegistry.h"
#include "soap/XmlOutline.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace vx::soap::test {

inline const QString kNsA = QStringLiteral("urn:test:a");
inline const QString kNsB = QStringLiteral("urn:test:b");
inline const QString kNsService = QStringLiteral("urn:test:service");
inline constexpr const char* kUnit = "TestUnit";

// Live records of the test contract (constructed minus destroyed).
inline int& liveRecords() {
    static int count = 0;
    return count;
}

class CountedRecord : public Record {
public:
    explicit CountedRecord(const RecordType& type) : Record(type) { ++liveRecords(); }
    ~CountedRecord() override { --liveRecords(); }
};

class SoapFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static const RecordType& record(const char* className);
    static const ArrayType& array(const char* className);
    static const EnumType& enumeration(const char* className);
    static const InterfaceInfo& iface(const char* name);

    std::unique_ptr<Record> newRecord(const char* className) const { return record(className).create(); }
};


}  // namespace vx::soap::test
