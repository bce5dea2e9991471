/*
 * Serializes typed values to XML, as the counterpart of the reader. XmlValueWriter writes one
 * element per value through a QXmlStreamWriter in one of two forms: SOAP encoding (xsi:type on
 * values, SOAP-ENC arrays, unqualified field elements) or literal (qualified elements, unwrapped
 * unbounded arrays). Namespace prefixes live in a map that starts with four fixed entries and
 * grows as declareNamespace declares what reachableNamespaces finds. Those declarations must be
 * written before the root element starts, as recordToXml does. A shared depth counter, guarded per
 * element, bounds nesting at kMaxDepth, also inside copied XML fragments.
 */
#include "platform/soap/XmlWriter.h"

#include "platform/soap/Array.h"
#include "platform/soap/Record.h"
#include "platform/soap/SoapError.h"
#include "platform/soap/ValueText.h"
#include "platform/soap/XmlNamespaces.h"

#include <QSet>
#include <QXmlStreamReader>

namespace vx::soap {
namespace {

// Counts the nesting of the element being written; refuses trees deeper than the limit.
class DepthGuard {
public:
    // When the limit is crossed, the counter is restored here, because a constructor that throws
    // never runs its destructor.
    DepthGuard(int& depth, const QString& element) : depth_(depth) {
        if (++depth_ > XmlValueWriter::kMaxDepth) {
            --depth_;
            throw SoapError(QStringLiteral("Element '%1' is nested deeper than %2 levels")
                                .arg(element)
                                .arg(XmlValueWriter::kMaxDepth));
        }
    }
    ~DepthGuard() { --depth_; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& depth_;
};

// Compared trimmed and case-insensitively, so " Latin-1 " matches; any other name means UTF-8.
bool isLatin1Name(const QString& name) {
    const QString n = name.trimmed().toLower();
    return n == u"iso-8859-1" || n == u"latin1" || n == u"latin-1" || n == u"iso8859-1";
}

}  // namespace

// A depth-first walk from the roots that visits each type once, so recursive types end; it returns
// namespaces in first-seen order without duplicates. Builtins contribute none, and reference
// fields add their element's namespace besides their type's. The stack is filled in reverse so
// that roots and fields come out in declared order, and a base, pushed last, is taken before its
// record's fields.
std::vector<QString> reachableNamespaces(const std::vector<const TypeInfo*>& roots) {
    std::vector<QString> list;
    QSet<QString> seenNs;
    QSet<const TypeInfo*> seen;
    std::vector<const TypeInfo*> pending(roots.rbegin(), roots.rend());
    while (!pending.empty()) {
        const TypeInfo* t = pending.back();
        pending.pop_back();
        if (!t || seen.contains(t)) continue;
        seen.insert(t);
        if (t->kind() != TypeKind::Builtin && !seenNs.contains(t->ns())) {
            seenNs.insert(t->ns());
            list.push_back(t->ns());
        }
        if (t->kind() == TypeKind::Array) {
            pending.push_back(&static_cast<const ArrayType*>(t)->itemType());
        } else if (t->kind() == TypeKind::Record) {
            const auto* r = static_cast<const RecordType*>(t);
            for (int i = r->fieldCount() - 1; i >= 0; --i) {
                const FieldInfo& f = r->field(i);
                if (f.reference() && !f.ns.isEmpty() && !seenNs.contains(f.ns)) {
                    seenNs.insert(f.ns);
                    list.push_back(f.ns);
                }
                pending.push_back(f.type);
            }
            if (r->base()) pending.push_back(r->base());
        }
    }
    return list;
}

// The four fixed prefixes are only entered in the map; writing their declarations is up to the
// caller.
XmlValueWriter::XmlValueWriter(QXmlStreamWriter& out, Encoding encoding) : out_(out), encoding_(encoding) {
    prefixes_.insert(xmlns::kSchema, QStringLiteral("xsd"));
    prefixes_.insert(xmlns::kSchemaInstance, QStringLiteral("xsi"));
    prefixes_.insert(xmlns::kEncoding, QStringLiteral("SOAP-ENC"));
    prefixes_.insert(xmlns::kEnvelope, QStringLiteral("SOAP-ENV"));
}

void XmlValueWriter::declareNamespaces(const std::vector<const TypeInfo*>& roots) {
    for (const QString& ns : reachableNamespaces(roots)) declareNamespace(ns);
}

void XmlValueWriter::declareNamespace(const QString& ns) {
    if (ns.isEmpty() || prefixes_.contains(ns)) return;
    // The map starts with four entries, so generated prefixes begin at ns1; with one namespace
    // already declared, the next one gets ns2.
    const QString prefix = QStringLiteral("ns%1").arg(prefixes_.size() - 3);
    prefixes_.insert(ns, prefix);
    // Written before a start tag, the declaration lands on the next element; with a start tag
    // open, it lands on that one.
    out_.writeNamespace(ns, prefix);
}

QString XmlValueWriter::qualifiedName(const TypeInfo& type) {
    if (type.kind() == TypeKind::Builtin) {
        const Builtin b = type.valueType();
        // The XML type has no schema type of its own, so it is named xsd:anyType.
        return QStringLiteral("xsd:") + (b == Builtin::Xml ? QStringLiteral("anyType") : type.xmlName());
    }
    auto it = prefixes_.constFind(type.ns());
    if (it != prefixes_.cend()) return *it + u':' + type.xmlName();
    // Not reachable from the declared roots (a derived record): declared on this element only.
    const QString prefix = QStringLiteral("t%1").arg(++localPrefixes_);
    out_.writeNamespace(type.ns(), prefix);
    return prefix + u':' + type.xmlName();
}

void XmlValueWriter::writeTypeAttribute(const TypeInfo& type) {
    out_.writeAttribute(QString(xmlns::kSchemaInstance), QStringLiteral("type"), qualifiedName(type));
}

void XmlValueWriter::writeNil(const QString& ns, const QString& name, const TypeInfo& type) {
    out_.writeStartElement(ns, name);
    // Encoded nils carry their type, except for arrays.
    if (encoding_ == Encoding::Encoded && type.kind() != TypeKind::Array) writeTypeAttribute(type);
    out_.writeAttribute(QString(xmlns::kSchemaInstance), QStringLiteral("nil"), QStringLiteral("true"));
    out_.writeEndElement();
}

// A null value produces either a nil element or nothing at all: in literal encoding, a null
// without Nillable leaves the element out.
void XmlValueWriter::writeElement(const QString& ns, const QString& name, const TypeInfo& type, const Value& value,
                                  int flags, const QString& itemName) {
    if (isNull(value)) {
        // A nil marker where the registration allows it; SOAP encoding always marks nulls.
        if (flags & FieldFlag::Nillable || encoding_ == Encoding::Encoded) writeNil(ns, name, type);
        return;
    }
    // A literal field "tag" holding ["a", "b"] becomes "<tag>a</tag><tag>b</tag>" with no wrapper,
    // and an empty array writes nothing. This is the form that the reader's unbounded branch
    // collects again.
    if (flags & FieldFlag::Unbounded && type.kind() == TypeKind::Array && encoding_ == Encoding::Literal) {
        const auto& arrayType = static_cast<const ArrayType&>(type);
        const Array& items = *std::get<std::unique_ptr<Array>>(value);
        for (int i = 0; i < items.size(); ++i)
            writeElement(ns, name, arrayType.itemType(), items.at(i), flags & ~FieldFlag::Unbounded);
        return;
    }
    writeOne(ns, name, type, value, flags, itemName);
}

void XmlValueWriter::writeOne(const QString& ns, const QString& name, const TypeInfo& type, const Value& value,
                              int flags, const QString& itemName) {
    // The guard also covers fragments, whose elements are checked on top of this depth.
    const DepthGuard guard(depth_, name);
    // The fragment supplies the element itself, so `ns` and `name` are not written.
    if (type.valueType() == Builtin::Xml && !type.isStructured() && flags & FieldFlag::Reference) {
        // A reference to another schema's element: the fragment is that element.
        writeFragment(std::get<QString>(value), true);
        return;
    }
    out_.writeStartElement(ns, name);
    switch (type.kind()) {
        case TypeKind::Record: {
            const Record& record = *std::get<std::unique_ptr<Record>>(value);
            const auto& declared = static_cast<const RecordType&>(type);
            // In literal encoding, xsi:type is added only for a derived record, which the reader
            // resolves back through actualRecordType.
            if (encoding_ == Encoding::Encoded || &record.type().typeClass() != &declared.typeClass())
                writeTypeAttribute(record.type().typeClass());
            writeRecordContent(record);
            break;
        }
        case TypeKind::Array:
            writeArrayItems(type, value, itemName);
            break;
        case TypeKind::Enum:
        case TypeKind::Simple:
        case TypeKind::Builtin: {
            const Builtin b = type.valueType();
            if (b == Builtin::Xml) {
                writeFragment(std::get<QString>(value), false);
            } else if (b == Builtin::AnyType) {
                // An untyped value names its actual builtin type, which lets the reader's anyType
                // branch rebuild it.
                writeTypeAttribute(BuiltinType::of(anyValueType(value)));
                out_.writeCharacters(valueToText(BuiltinType::of(anyValueType(value)), value));
            } else {
                if (encoding_ == Encoding::Encoded) writeTypeAttribute(type);
                out_.writeCharacters(valueToText(type, value));
            }
            break;
        }
    }
    out_.writeEndElement();
}

// Encoded arrays get xsi:type SOAP-ENC:Array and an arrayType made of the item type's qualified
// name and the count, such as "ns1:Point[3]" for three items. Each item goes in an unqualified
// "item" element that may be nil.
void XmlValueWriter::writeArrayItems(const TypeInfo& type, const Value& value, const QString& itemName) {
    const auto& arrayType = static_cast<const ArrayType&>(type);
    const Array& items = *std::get<std::unique_ptr<Array>>(value);
    const TypeInfo& itemType = arrayType.itemType();
    if (encoding_ == Encoding::Encoded) {
        out_.writeAttribute(QString(xmlns::kSchemaInstance), QStringLiteral("type"), QStringLiteral("SOAP-ENC:Array"));
        out_.writeAttribute(QString(xmlns::kEncoding), QStringLiteral("arrayType"),
                            qualifiedName(itemType) + QStringLiteral("[%1]").arg(items.size()));
        const QString item = QStringLiteral("item");
        for (int i = 0; i < items.size(); ++i) writeElement(QString(), item, itemType, items.at(i), FieldFlag::Nillable);
        return;
    }
    // A field's own item name overrides the array type's.
    const QString& name = itemName.isEmpty() ? arrayType.itemName() : itemName;
    // Items of records and text may be null; value items may not.
    const int itemFlags = itemType.isStructured() || itemType.valueType() == Builtin::String ? FieldFlag::Nillable : 0;
    for (int i = 0; i < items.size(); ++i) writeElement(arrayType.ns(), name, itemType, items.at(i), itemFlags);
}

void XmlValueWriter::writeRecordContent(const Record& record) {
    const bool encoded = encoding_ == Encoding::Encoded;
    for (int i = 0; i < record.fieldCount(); ++i) {
        // Fields never stored are left out, which the reader sees as absent.
        if (!record.isStored(i)) continue;
        const FieldInfo& f = record.field(i);
        // Encoded field elements are unqualified; literal ones take the field's element namespace.
        writeElement(encoded ? QString() : f.elementNamespace(), f.elementName, *f.type, record.value(i), f.flags,
                     f.effectiveItemName());
    }
}

// Writes the record as a root element named after its actual class, with xsi:type only in encoded
// form.
void XmlValueWriter::writeRecord(const Record& record) {
    const RecordType& type = record.type().typeClass();
    const DepthGuard guard(depth_, type.xmlName());
    out_.writeStartElement(encoding_ == Encoding::Encoded ? QString() : type.ns(), type.xmlName());
    if (encoding_ == Encoding::Encoded) writeTypeAttribute(type);
    writeRecordContent(record);
    out_.writeEndElement();
}

// Copies XML text into the output element by element, so namespaces are re-declared and text is
// escaped again by the writer. With asElement the text must be one element; otherwise it may be
// mixed content, and whitespace-only text between top-level parts is dropped. Empty or blank text
// writes nothing. A parse error throws after whatever was read so far has been written.
void XmlValueWriter::writeFragment(const QString& xml, bool asElement) {
    if (xml.trimmed().isEmpty()) return;
    // Content that is not one element is read inside a wrapper that is not copied.
    QXmlStreamReader in(asElement ? xml : QStringLiteral("<fragment>") + xml + QStringLiteral("</fragment>"));
    const int wrapper = asElement ? 0 : 1;
    int level = 0;
    while (!in.atEnd()) {
        switch (in.readNext()) {
            case QXmlStreamReader::StartElement:
                if (++level <= wrapper) break;
                // depth_ already counts the enclosing element, and each fragment level adds one.
                if (depth_ + level > kMaxDepth)
                    throw SoapError(QStringLiteral("Element '%1' is nested deeper than %2 levels").arg(in.name()).arg(kMaxDepth));
                // The fragment's own declarations belong on its element, not on an open parent.
                out_.writeCharacters(QString());
                for (const auto& d : in.namespaceDeclarations())
                    out_.writeNamespace(d.namespaceUri().toString(), d.prefix().toString());
                out_.writeStartElement(in.namespaceUri().toString(), in.name().toString());
                for (const auto& a : in.attributes())
                    out_.writeAttribute(a.namespaceUri().toString(), a.name().toString(), a.value().toString());
                break;
            case QXmlStreamReader::EndElement:
                if (level-- > wrapper) out_.writeEndElement();
                break;
            case QXmlStreamReader::Characters:
                if (level > wrapper || !in.isWhitespace()) out_.writeCharacters(in.text().toString());
                break;
            default:
                break;
        }
    }
    if (in.hasError()) throw SoapError(QStringLiteral("XML fragment is not well-formed: %1").arg(in.errorString()));
}

// Always declares xsd and xsi, adds SOAP-ENC only for encoded output, then declares every
// namespace reachable from the record's actual type, all on the root. No XML declaration is
// written.
QByteArray recordToXml(const Record& record, Encoding encoding) {
    QString text;
    QXmlStreamWriter out(&text);
    XmlValueWriter writer(out, encoding);
    const RecordType& type = record.type().typeClass();
    // Namespaces go on the root element: declared before it starts, they apply to it.
    out.writeNamespace(QString(xmlns::kSchema), QStringLiteral("xsd"));
    out.writeNamespace(QString(xmlns::kSchemaInstance), QStringLiteral("xsi"));
    if (encoding == Encoding::Encoded) out.writeNamespace(QString(xmlns::kEncoding), QStringLiteral("SOAP-ENC"));
    for (const QString& ns : reachableNamespaces({&type})) writer.declareNamespace(ns);
    writer.writeRecord(record);
    return text.toUtf8();
}

// Latin-1 names give one byte per character up to U+00FF and a decimal character reference above
// it: "€" (U+20AC) becomes "&#8364;", and the surrogate pair for U+1F600 becomes the single
// reference "&#128512;". A lone surrogate is written as a reference to its own code unit.
QByteArray encodeXmlText(const QString& text, const QString& encodingName) {
    if (!isLatin1Name(encodingName)) return text.toUtf8();
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char32_t c = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()
                               ? QChar::surrogateToUcs4(text[i], text[i + 1])
                               : text[i].unicode();
        // Skips the low surrogate already consumed with its pair.
        if (c > 0xFFFF) ++i;
        if (c <= 0xFF) bytes += static_cast<char>(c);
        else bytes += "&#" + QByteArray::number(static_cast<quint32>(c)) + ';';
    }
    return bytes;
}

}  // namespace vx::soap
