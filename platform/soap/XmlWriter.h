#pragma once
// Writes records and values as the registrations prescribe: document/literal
// (element namespaces and flags as registered, optional fields only once
// assigned, nil markers for nillable nulls, array wrappers with item elements or
// repeated elements for unbounded fields) or SOAP encoding for RPC style
// (unqualified accessors with xsi:type, SOAP arrays).

#include "platform/soap/TypeInfo.h"
#include "platform/soap/Value.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QXmlStreamWriter>

#include <vector>

namespace vx::soap {

class Record;

enum class Encoding { Literal, Encoded };

// The namespaces reachable from some types (fields, bases, array items), in first-seen order.
std::vector<QString> reachableNamespaces(const std::vector<const TypeInfo*>& roots);

class XmlValueWriter {
public:
    // Deeper nesting than this is refused (a record tree that contains itself).
    static constexpr int kMaxDepth = 256;

    XmlValueWriter(QXmlStreamWriter& out, Encoding encoding);

    // Declares a prefix for each namespace reachable from `roots` on the element just started.
    void declareNamespaces(const std::vector<const TypeInfo*>& roots);
    // Declares one namespace on the element just started (no-op when already declared).
    void declareNamespace(const QString& ns);

    // One element (or, for an unbounded array field, one element per item) holding `value`.
    void writeElement(const QString& ns, const QString& name, const TypeInfo& type, const Value& value, int flags,
                      const QString& itemName = {});
    // The fields of a record, as child elements of the element being written.
    void writeRecordContent(const Record& record);
    // A record as an element named after its XML name in its namespace.
    void writeRecord(const Record& record);

    Encoding encoding() const { return encoding_; }
    // "prefix:name" of a type, for xsi:type and array types.
    QString qualifiedName(const TypeInfo& type);

private:
    void writeOne(const QString& ns, const QString& name, const TypeInfo& type, const Value& value, int flags,
                  const QString& itemName);
    void writeNil(const QString& ns, const QString& name, const TypeInfo& type);
    void writeArrayItems(const TypeInfo& arrayType, const Value& value, const QString& itemName);
    void writeTypeAttribute(const TypeInfo& type);
    void writeFragment(const QString& xml, bool asElement);

    QXmlStreamWriter& out_;
    Encoding encoding_;
    QHash<QString, QString> prefixes_;  // declared at the root of what is being written
    int depth_ = 0;
    int localPrefixes_ = 0;
};

// A record as an XML document of its own (UTF-8).
QByteArray recordToXml(const Record& record, Encoding encoding = Encoding::Literal);

// Text in the named encoding: UTF-8, or ISO-8859-1 / Latin-1 with character
// references for what that encoding cannot hold.
QByteArray encodeXmlText(const QString& text, const QString& encodingName);

}  // namespace vx::soap
