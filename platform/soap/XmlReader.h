#pragma once
// Reads XML back into records, as a tolerant reader: present fields are
// assigned (which sets their presence flags), unknown elements are skipped,
// enumeration values are found by name. The tree is read iteratively with a
// nesting limit that no document can exceed. A failure names the element and
// destroys what was built so far.

#include "platform/soap/InterfaceInfo.h"
#include "platform/soap/TypeInfo.h"
#include "platform/soap/Value.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <memory>
#include <utility>
#include <vector>

namespace vx::soap {

class Record;
class TypeRegistry;

// How much one document may make the reader hold. A SOAP message carries no
// document type declaration (so no entity of its own can expand), and these
// caps bound what is left: the document's size, the text of one value, the
// elements read (values, and what is skipped or captured on the way) and the
// items of one array. Nesting is bounded by XmlValueReader::kMaxDepth, also
// inside elements that are skipped.
struct ReadLimits {
    qsizetype maxDocumentBytes = 64 * 1024 * 1024;
    qsizetype maxTextChars = 16 * 1024 * 1024;
    qsizetype maxElements = 1000000;
    qsizetype maxArrayItems = 100000;
};

class XmlValueReader {
public:
    static constexpr int kMaxDepth = 256;

    // `types` resolves xsi:type to derived record classes (null: not resolved).
    explicit XmlValueReader(QXmlStreamReader& in, const TypeRegistry* types = nullptr, const ReadLimits& limits = {})
        : in_(in), types_(types), limits_(limits) {}

    // Reads the element at which the reader stands (a start element) as a value of
    // `type`; returns with the reader at that element's end.
    Value readElement(const TypeInfo& type, int flags);

private:
    struct Frame;
    struct Begun;
    Begun begin(const TypeInfo& type, int flags);
    const RecordType& actualRecordType(const RecordType& declared) const;
    QString capture(bool outer);
    [[noreturn]] void fail(const QString& message) const;
    void checkWellFormed() const;
    void checkText(qsizetype size, QStringView element) const;
    // Counts a start element read at `depth` levels below the value being read.
    void countElement(int depth);
    // Skips the element at which the reader stands (at `depth`), under the same caps.
    void skip(int depth);
    void append(Array& items, Value value);

    QXmlStreamReader& in_;
    const TypeRegistry* types_;
    ReadLimits limits_;
    qsizetype elements_ = 0;
};

// A record from a document whose root element is the record.
std::unique_ptr<Record> recordFromXml(const RecordType& type, const QByteArray& xml, const ReadLimits& limits = {});

// What a response carried back: the result and the out and in-out parameters by name.
struct Response {
    Value result;
    std::vector<std::pair<QString, Value>> outParams;
    const Value* outParam(QStringView name) const;
};

// Reads a SOAP 1.1 response of `operation`; a SOAP fault is thrown as SoapFault.
Response readResponse(const InterfaceInfo& iface, const OperationInfo& operation, const QByteArray& xml,
                      const ReadLimits& limits = {});

}  // namespace vx::soap
