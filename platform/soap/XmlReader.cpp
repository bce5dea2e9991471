/*
 * Turns XML into the typed values of the registries. XmlValueReader reads one element as a value
 * of a declared type, recordFromXml reads a whole document whose root is a record, and
 * readResponse picks the result and out parameters out of a SOAP response. readElement keeps an
 * explicit stack of frames, one per open record or array. For each start element, begin decides
 * whether it becomes a finished value or a new frame. Every element met on the way, including
 * those skipped or captured, goes through countElement, so one reader's element cap spans all the
 * values it reads. Errors are thrown as SoapError with the position, and SOAP faults as SoapFault.
 */
#include "platform/soap/XmlReader.h"

#include "platform/soap/Array.h"
#include "platform/soap/Record.h"
#include "platform/soap/SoapError.h"
#include "platform/soap/TypeRegistry.h"
#include "platform/soap/ValueText.h"
#include "platform/soap/XmlNamespaces.h"

#include <QXmlStreamWriter>

namespace vx::soap {

// An open record or array whose child elements are being read.
struct XmlValueReader::Frame {
    // Exactly one of the two pointers is set in an open frame; both point into the value tree
    // owned by the root.
    Record* record = nullptr;
    Array* array = nullptr;
    // Index of the field last matched in this record, passed to indexOfElement as the place to
    // start looking for the next one.
    int hint = 0;
};

// A value read from one start element; a record or array still to be filled comes with its frame.
struct XmlValueReader::Begun {
    Value value;
    // True for records and arrays, whose children readElement still has to read; false when begin
    // has already consumed the element through its end tag.
    bool open = false;
    Frame frame;
};

void XmlValueReader::fail(const QString& message) const {
    throw SoapError(QStringLiteral("Line %1, column %2: %3").arg(in_.lineNumber()).arg(in_.columnNumber()).arg(message));
}

void XmlValueReader::checkWellFormed() const {
    if (in_.hasError()) fail(QStringLiteral("the XML is not well-formed: %1").arg(in_.errorString()));
}

void XmlValueReader::checkText(qsizetype size, QStringView element) const {
    if (size > limits_.maxTextChars)
        fail(QStringLiteral("element '%1' holds more than %2 characters").arg(element).arg(limits_.maxTextChars));
}

// elements_ is never reset, so when readResponse reads several values with one reader, the cap
// covers all of them together. Depth counts from the value being read: with kMaxDepth 256, a start
// element at depth 255 passes and one at depth 256 fails.
void XmlValueReader::countElement(int depth) {
    if (depth >= kMaxDepth) fail(QStringLiteral("element '%1' is nested deeper than %2 levels").arg(in_.name()).arg(kMaxDepth));
    if (++elements_ > limits_.maxElements)
        fail(QStringLiteral("the document holds more than %1 elements").arg(limits_.maxElements));
}

// level counts open elements below the skipped one, and the end tag seen at level 0 is the skipped
// element's own, so the reader stops on it. With depth 3, a child is counted at depth 4 and a
// grandchild at depth 5.
void XmlValueReader::skip(int depth) {
    int level = 0;
    while (true) {
        const auto token = in_.readNext();
        checkWellFormed();
        if (token == QXmlStreamReader::StartElement) {
            countElement(depth + ++level);
        } else if (token == QXmlStreamReader::EndElement) {
            if (level-- == 0) return;
        } else if (token == QXmlStreamReader::EndDocument || token == QXmlStreamReader::Invalid) {
            fail(QStringLiteral("the document ends inside an element"));
        }
    }
}

// The check comes before the append, so an array holds at most maxArrayItems items.
void XmlValueReader::append(Array& items, Value value) {
    if (items.size() >= limits_.maxArrayItems)
        fail(QStringLiteral("array '%1' holds more than %2 items").arg(items.type().xmlName()).arg(limits_.maxArrayItems));
    items.append(std::move(value));
}

// Returns the record type an xsi:type attribute asks for. It returns the declared type when there
// is no registry, no attribute or no match. The prefix is dropped without being resolved, so
// "ns2:Car" and "Car" both look for "Car".
const RecordType& XmlValueReader::actualRecordType(const RecordType& declared) const {
    if (!types_) return declared;
    const QXmlStreamAttributes attributes = in_.attributes();
    const QStringView typeName = attributes.value(xmlns::kSchemaInstance, QStringLiteral("type"));
    if (typeName.isEmpty()) return declared;
    // The reader resolves prefixes of names only: the type is found by its local name,
    // first in the declared type's namespace, and must derive from the declared class.
    const QStringView local = typeName.mid(typeName.indexOf(u':') + 1);
    // A match in the declared type's namespace wins over one found by the scan below.
    for (const TypeInfo* t : types_->findAllXml(local, declared.ns())) {
        if (t->kind() == TypeKind::Record && static_cast<const RecordType*>(t)->derivesFrom(declared.typeClass()))
            return *static_cast<const RecordType*>(t);
    }
    // Otherwise any registered record with that local name, in any namespace, is taken in registry
    // order; a type that does not derive from the declared class is passed over.
    for (int i = 0; i < types_->size(); ++i) {
        const TypeInfo& t = types_->at(i);
        if (t.kind() == TypeKind::Record && t.xmlName() == local &&
            static_cast<const RecordType&>(t).derivesFrom(declared.typeClass()))
            return static_cast<const RecordType&>(t);
    }
    return declared;
}

// Returns the element's content as XML text when it has child elements, or when `outer` is set, in
// which case the element itself is serialized too. Otherwise it returns only the character data,
// unescaped. The reader is left on the element's end tag.
QString XmlValueReader::capture(bool outer) {
    const QString element = in_.name().toString();
    QString xml;
    QString plain;
    bool hadElements = outer;
    QXmlStreamWriter out(&xml);
    int level = 0;
    const auto copyStart = [&] {
        // Declarations go on the element itself: an open parent start tag is closed first.
        out.writeCharacters(QString());
        // The captured root keeps its prefix (attribute values may use it in qualified
        // names), also when an ancestor outside the captured part declared it.
        bool ownPrefixDeclared = level > 0 || in_.prefix().isEmpty();
        for (const auto& d : in_.namespaceDeclarations()) {
            out.writeNamespace(d.namespaceUri().toString(), d.prefix().toString());
            ownPrefixDeclared = ownPrefixDeclared || d.prefix() == in_.prefix();
        }
        // Below the captured root, the stream writer finds or makes a prefix for each namespace by
        // itself.
        if (!ownPrefixDeclared) out.writeNamespace(in_.namespaceUri().toString(), in_.prefix().toString());
        out.writeStartElement(in_.namespaceUri().toString(), in_.name().toString());
        for (const auto& a : in_.attributes())
            out.writeAttribute(a.namespaceUri().toString(), a.name().toString(), a.value().toString());
    };
    // With `outer`, the captured element's own start tag is copied as well, as for an element
    // reference; otherwise only what lies inside it is copied.
    if (outer) copyStart();
    while (true) {
        const auto token = in_.readNext();
        checkWellFormed();
        if (token == QXmlStreamReader::StartElement) {
            // Depth is counted from the captured element, whose own depth in the document is not
            // known here.
            countElement(++level);
            hadElements = true;
            copyStart();
        } else if (token == QXmlStreamReader::EndElement) {
            if (level == 0) break;
            --level;
            out.writeEndElement();
        } else if (token == QXmlStreamReader::Characters) {
            out.writeCharacters(in_.text().toString());
            plain += in_.text();
            // The cap is checked against the serialized size, which escaping can make larger than
            // the text itself.
            checkText(xml.size(), element);
        } else if (token == QXmlStreamReader::EndDocument || token == QXmlStreamReader::Invalid) {
            checkWellFormed();
            fail(QStringLiteral("the document ends inside an element"));
        }
    }
    if (outer) out.writeEndElement();
    // For example, "<a>1 &amp; 2</a>" gives "1 & 2", while "<a>x<b/></a>" gives "x<b/>".
    return hadElements ? xml : plain;
}

// Returns an open Begun for records and arrays, and a finished value for everything else, which is
// read to its end tag here. A nil marker ("true" or "1") yields the empty value, but only when the
// flags include Nillable.
XmlValueReader::Begun XmlValueReader::begin(const TypeInfo& type, int flags) {
    const QString element = in_.name().toString();
    Begun b;
    const QXmlStreamAttributes attributes = in_.attributes();
    const QStringView nil = attributes.value(xmlns::kSchemaInstance, QStringLiteral("nil"));
    if (nil == u"true" || nil == u"1") {
        if (!(flags & FieldFlag::Nillable))
            fail(QStringLiteral("element '%1' carries a nil marker, but it is not nillable").arg(element));
        // Children of a nil element are still counted and skipped, with depth taken relative to 0.
        skip(0);
        return b;
    }
    switch (type.kind()) {
        case TypeKind::Record: {
            // xsi:type may select a derived record class; the record is created empty and filled
            // later by readElement.
            const RecordType& actual = actualRecordType(static_cast<const RecordType&>(type));
            auto record = actual.create();
            b.frame.record = record.get();
            b.value = std::move(record);
            b.open = true;
            return b;
        }
        case TypeKind::Array: {
            auto array = std::make_unique<Array>(static_cast<const ArrayType&>(type));
            b.frame.array = array.get();
            b.value = std::move(array);
            b.open = true;
            return b;
        }
        case TypeKind::Enum:
        case TypeKind::Simple:
        case TypeKind::Builtin:
            break;
    }
    const Builtin builtin = type.valueType();
    if (builtin == Builtin::Xml) {
        // An element reference keeps its own tag; other XML values keep only their content.
        b.value = capture(flags & FieldFlag::Reference);
        return b;
    }
    if (builtin == Builtin::AnyType) {
        // An untyped value keeps the type its xsi:type names, else its text.
        const QString typeName = attributes.value(xmlns::kSchemaInstance, QStringLiteral("type")).toString();
        const QString text = capture(false);
        // xsi:type "xsd:int" with the text "42" is parsed as that builtin. A name that is no
        // builtin, or that names anyType or the XML type, keeps the captured text as a string.
        const BuiltinType* named = BuiltinType::byName(typeName.mid(typeName.indexOf(u':') + 1));
        if (named && named->valueType() != Builtin::AnyType && named->valueType() != Builtin::Xml) {
            QString error;
            if (auto v = valueFromText(*named, text, &error)) {
                b.value = std::move(*v);
                return b;
            }
            fail(QStringLiteral("element '%1': %2").arg(element, error));
        }
        b.value = text;
        return b;
    }
    // A child element here is an error, not something to skip.
    const QString text = in_.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    if (in_.hasError()) {
        // Both error codes are reported as child elements where plain text was expected; any other
        // error is a well-formedness failure.
        if (in_.error() == QXmlStreamReader::CustomError || in_.error() == QXmlStreamReader::UnexpectedElementError)
            fail(QStringLiteral("element '%1' holds elements where %2 text is expected").arg(element, type.xmlName()));
        checkWellFormed();
    }
    checkText(text.size(), element);
    QString error;
    auto v = valueFromText(type, text, &error);
    if (!v) fail(QStringLiteral("element '%1': %2").arg(element, error));
    b.value = std::move(*v);
    return b;
}

// Walks the tree without recursion. Each start element is handed to begin, finished values are
// stored at once, and records and arrays are pushed as frames. begin reads every element that is
// not open through its end tag, so any end tag seen in this loop closes the top frame, and the
// root's end tag empties the stack.
Value XmlValueReader::readElement(const TypeInfo& type, int flags) {
    Begun first = begin(type, flags);
    if (!first.open) return std::move(first.value);
    // The root owns everything read below it: a failure destroys the whole tree.
    Value root = std::move(first.value);
    std::vector<Frame> stack;
    stack.push_back(first.frame);
    while (!stack.empty()) {
        const auto token = in_.readNext();
        checkWellFormed();
        if (token == QXmlStreamReader::EndElement) {
            stack.pop_back();
            continue;
        }
        if (token == QXmlStreamReader::EndDocument || token == QXmlStreamReader::Invalid)
            fail(QStringLiteral("the document ends inside an element"));
        if (token != QXmlStreamReader::StartElement) continue;
        // Children of the root are at depth 1, so with kMaxDepth 256 at most 255 levels below the
        // root are read.
        const int depth = static_cast<int>(stack.size());
        countElement(depth);
        Frame& top = stack.back();
        Begun next;
        if (top.record) {
            Record& record = *top.record;
            // A negative index means the record has no field for this element name.
            const int index = record.type().indexOfElement(in_.name(), top.hint);
            if (index < 0) {
                skip(depth);  // unknown elements are skipped, as deep as known ones may go
                continue;
            }
            top.hint = index;
            const FieldInfo& field = record.field(index);
            // An unbounded array field is written as repeated sibling elements without a wrapper.
            // The same array gains one item per element, and the first such element creates it.
            if (field.unbounded() && field.type->kind() == TypeKind::Array) {
                // Repeated elements without a wrapper: one item each.
                Array* items = record.array(field.name);
                if (!items) items = &record.newArray(index);
                next = begin(items->type().itemType(), field.flags & ~FieldFlag::Unbounded);
                // These items are capped by maxArrayItems just like the items of wrapped arrays.
                append(*items, std::move(next.value));
            } else {
                next = begin(*field.type, field.flags);
                try {
                    // set may refuse the value; the error is rethrown with the element name and
                    // position.
                    record.set(index, std::move(next.value));
                } catch (const SoapError& e) {
                    fail(QStringLiteral("element '%1': %2").arg(field.elementName, e.message()));
                }
            }
        } else {
            Array& items = *top.array;
            // Items of a wrapped array may always be nil.
            next = begin(items.type().itemType(), FieldFlag::Nillable);
            append(items, std::move(next.value));
        }
        // Pushed after the value has moved into its parent: the frame's pointer still reaches the
        // same object, which the root tree now owns.
        if (next.open) stack.push_back(next.frame);
    }
    return root;
}

namespace {

// The same message shape as XmlValueReader::fail, for code that reads without a value reader.
[[noreturn]] void documentError(const QXmlStreamReader& in, const QString& what) {
    throw SoapError(QStringLiteral("Line %1, column %2: %3").arg(in.lineNumber()).arg(in.columnNumber()).arg(what));
}

// Checks the document's size and moves to its root element. A document type
// declaration is refused: SOAP messages carry none, and it is where entities
// that expand without bound would be declared.
void startDocument(QXmlStreamReader& in, const QByteArray& xml, const ReadLimits& limits) {
    if (xml.size() > limits.maxDocumentBytes)
        throw SoapError(QStringLiteral("The document has %1 bytes; at most %2 are read")
                            .arg(xml.size())
                            .arg(limits.maxDocumentBytes));
    // Stops at the root's start tag, passing over comments and processing instructions before it.
    // If the document ends or breaks first, the reader is left at the end or in error, and callers
    // check for that.
    while (!in.atEnd()) {
        const auto token = in.readNext();
        if (token == QXmlStreamReader::DTD)
            documentError(in, QStringLiteral("a document type declaration is not allowed in a SOAP message"));
        if (token == QXmlStreamReader::StartElement) return;
    }
}

}  // namespace

// Content after the root is read through, so an error there still fails the whole call. Returns
// null when the value read is not a record, as for a nil root.
std::unique_ptr<Record> recordFromXml(const RecordType& type, const QByteArray& xml, const ReadLimits& limits) {
    QXmlStreamReader in(xml);
    startDocument(in, xml, limits);
    if (in.hasError() || !in.isStartElement())
        throw SoapError(QStringLiteral("Line %1: the XML is not well-formed: %2")
                            .arg(in.lineNumber())
                            .arg(in.hasError() ? in.errorString() : QStringLiteral("no root element")));
    // The global registry lets xsi:type on any record select a registered derived class.
    XmlValueReader reader(in, &typeRegistry(), limits);
    Value v = reader.readElement(type, FieldFlag::Nillable);
    while (!in.atEnd()) in.readNext();
    if (in.hasError())
        throw SoapError(QStringLiteral("Line %1: the XML is not well-formed: %2").arg(in.lineNumber()).arg(in.errorString()));
    auto* r = std::get_if<std::unique_ptr<Record>>(&v);
    return r ? std::move(*r) : nullptr;
}

// Linear search in which the first pair with that name wins; the pointer refers into outParams.
const Value* Response::outParam(QStringView name) const {
    for (const auto& [n, v] : outParams)
        if (n == name) return &v;
    return nullptr;
}

namespace {

// Moves to the next start element among the children of the current element; false at its end.
bool nextChild(QXmlStreamReader& in) {
    // Callers must have read each child through its end tag before the next call; otherwise this
    // would step into that child's own children. It also returns false at end of input or on an
    // XML error, which callers then check.
    while (!in.atEnd()) {
        const auto t = in.readNext();
        if (t == QXmlStreamReader::StartElement) return true;
        if (t == QXmlStreamReader::EndElement) return false;
    }
    return false;
}

[[noreturn]] void responseError(const QXmlStreamReader& in, const QString& what) { documentError(in, what); }

// Reads to the end of the current element without recursion, under the nesting
// limit of records; `text` (optional) collects the text of the element and of
// every element below it.
void readThrough(QXmlStreamReader& in, const ReadLimits& limits, QString* text = nullptr) {
    // depth counts open children, and the end tag seen at depth 0 is the element's own, so the
    // reader stops on it. No element count is kept here.
    const QString element = in.name().toString();
    int depth = 0;
    while (!in.atEnd()) {
        const auto token = in.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (++depth >= XmlValueReader::kMaxDepth)
                responseError(in, QStringLiteral("element '%1' is nested deeper than %2 levels")
                                      .arg(in.name())
                                      .arg(XmlValueReader::kMaxDepth));
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth-- == 0) return;
        } else if (text && token == QXmlStreamReader::Characters) {
            *text += in.text();
            // The cap applies to the text gathered so far across all nested elements.
            if (text->size() > limits.maxTextChars)
                responseError(in, QStringLiteral("element '%1' holds more than %2 characters")
                                      .arg(element)
                                      .arg(limits.maxTextChars));
        }
    }
}

// Never returns normally: it always ends by throwing, either a SoapFault or an error. Only
// faultcode and faultstring are kept, trimmed, and other children such as detail are read through.
// A fault without faultcode gives an empty code.
void readFault(QXmlStreamReader& in, const ReadLimits& limits) {
    QString code, text;
    while (nextChild(in)) {
        const QStringView name = in.name();
        if (name == u"faultcode") readThrough(in, limits, &code);
        else if (name == u"faultstring") readThrough(in, limits, &text);
        else readThrough(in, limits);
    }
    if (in.hasError()) responseError(in, QStringLiteral("the XML is not well-formed: %1").arg(in.errorString()));
    throw SoapFault(code.trimmed(), text.trimmed());
}

}  // namespace

// Expects Envelope, then optional headers, then Body, whose first child is the response wrapper;
// the wrapper's children are the returned parameters and the result. Envelope and Body are matched
// by local name only.
Response readResponse(const InterfaceInfo& iface, const OperationInfo& operation, const QByteArray& xml,
                      const ReadLimits& limits) {
    QXmlStreamReader in(xml);
    const auto wellFormed = [&] {
        if (in.hasError()) responseError(in, QStringLiteral("the XML is not well-formed: %1").arg(in.errorString()));
    };
    startDocument(in, xml, limits);
    wellFormed();
    if (!in.isStartElement() || in.name() != u"Envelope")
        responseError(in, QStringLiteral("element '%1' is not a SOAP envelope").arg(in.name()));
    bool bodySeen = false;
    Response response;
    const bool rpc = iface.style() == InvokeStyle::Rpc;
    const QString returnName = operation.returnElementName(iface.style());
    while (nextChild(in)) {
        if (in.name() != u"Body") {
            readThrough(in, limits);  // headers
            continue;
        }
        bodySeen = true;
        // An empty Body gives an empty Response.
        if (!nextChild(in)) break;
        // A Fault as the first body child is thrown from within readFault.
        if (in.name() == u"Fault") readFault(in, limits);
        XmlValueReader reader(in, &typeRegistry(), limits);
        bool resultRead = false;
        // This steps into the wrapper's children; elements after the wrapper inside Body are never
        // read as values.
        while (nextChild(in)) {
            const QString name = in.name().toString();
            const ParamInfo* param = operation.param(name);
            if (param && param->returned()) {
                // Registered flags apply only in document style; rpc values and unregistered ones
                // may always be nil.
                const int flags = param->info.registered && !rpc ? param->info.flags : FieldFlag::Nillable;
                response.outParams.emplace_back(name, reader.readElement(*param->type, flags));
            } else if (operation.result && !resultRead && (rpc || name == returnName || !operation.methodInfoRegistered)) {
                const int flags = operation.resultInfo.registered && !rpc ? operation.resultInfo.flags : FieldFlag::Nillable;
                response.result = reader.readElement(*operation.result, flags);
                resultRead = true;
            } else {
                readThrough(in, limits);
            }
            wellFormed();
        }
        wellFormed();
        break;
    }
    while (!in.atEnd()) in.readNext();
    // Because the rest of the document has been drained, errors after the Body or after the
    // wrapper surface here.
    wellFormed();
    // A missing Body is reported only after the whole document has proved well-formed.
    if (!bodySeen) throw SoapError("The SOAP envelope has no Body");
    return response;
}

}  // namespace vx::soap
