/*
 * Generates the WSDL document for one interface, with its types grouped into one XML schema per
 * target namespace. generate runs three steps in a fixed order. collect walks every operation's
 * parameter and result types, plus all types of the interface's unit. It places each type in its
 * namespace's Schema and records the imports between schemas. For document style only,
 * addWrapperElements then adds the request and response wrapper elements, whose inline content is
 * deferred in closures. Last, writeDefinitions streams the definitions: schemas in import order,
 * then messages, portType, binding and service. It declares every namespace prefix assigned during
 * collection. soapEncodingSchema returns a fixed schema for the SOAP encoding namespace.
 */
#include "platform/soap/WsdlWriter.h"

#include "platform/soap/SoapError.h"
#include "platform/soap/TypeRegistry.h"
#include "platform/soap/XmlNamespaces.h"

#include <QHash>
#include <QSet>
#include <QXmlStreamWriter>

#include <deque>
#include <functional>
#include <vector>

namespace vx::soap {
namespace {

// A global element of a schema: a named type, or an inline type written by `body`.
struct ElementDecl {
    QString name;
    QString type;  // qualified type name; empty with an inline type
    bool nillable = false;
    // Called while the element's start tag is still open, so it can write an anonymous complexType
    // inside the element.
    std::function<void()> body;
};

// One per target namespace. types and elements keep insertion order, which is also the order they
// are written in. elementNames keeps the first declaration of each global element name.
// encodedArrays makes writeSchema declare the soapenc prefix.
struct Schema {
    QString ns;
    std::vector<const TypeInfo*> types;
    std::vector<ElementDecl> elements;
    QSet<QString> elementNames;
    std::vector<QString> imports;
    bool encodedArrays = false;

    // Imports of nothing, of the schema's own namespace and of the XML Schema namespace are
    // ignored. Repeats keep the position they first had.
    void import(const QString& other) {
        if (other.isEmpty() || other == ns || other == xmlns::kSchema) return;
        if (std::find(imports.begin(), imports.end(), other) == imports.end()) imports.push_back(other);
    }
};

// Accumulates all collection state in its members. wsdlDocument builds a fresh generator for each
// document.
class WsdlGenerator {
public:
    // out_ writes into text_; the style is read once and decides between rpc/encoded and
    // document/literal output throughout.
    WsdlGenerator(const InterfaceInfo& iface, const TypeRegistry& types)
        : iface_(iface), types_(types), rpc_(iface.style() == InvokeStyle::Rpc), out_(&text_) {}

    QByteArray generate(const QString& endpoint);

private:
    Schema& schema(const QString& ns);
    QString prefix(const QString& ns);
    QString typeName(const TypeInfo& type);
    void collect();
    void addType(const TypeInfo* type);
    void referenceType(Schema& from, const TypeInfo& type);
    void addWrapperElements();
    // A part element of a wrapper: local when it lies in the wrapper's namespace, else a reference.
    void writePartElement(const QString& name, const QString& ns, const TypeInfo& type, int flags,
                          const QString& itemName, bool optional);
    void addGlobalElement(const QString& ns, ElementDecl decl);

    std::vector<const Schema*> schemasInImportOrder() const;
    void writeSchema(const Schema& s);
    void writeType(const TypeInfo& type);
    void writeRecord(const RecordType& type);
    void writeField(const FieldInfo& field);
    void writeArray(const ArrayType& type);
    void writeItemSequence(const ArrayType& type, const QString& itemName);
    void writeDefinitions(const QString& endpoint);

    const InterfaceInfo& iface_;
    const TypeRegistry& types_;
    const bool rpc_;
    QString text_;
    QXmlStreamWriter out_;
    std::deque<Schema> schemas_;  // references stay valid while schemas are added
    // Namespace to prefix. The xsd and soapenc prefixes are never stored here.
    QHash<QString, QString> prefixes_;
    // Guards both against describing a type twice and against endless recursion through types that
    // refer to each other.
    QSet<const TypeInfo*> added_;
};

// Creating a schema also assigns its namespace a prefix, so the namespace is declared on the root
// and on every schema.
Schema& WsdlGenerator::schema(const QString& ns) {
    for (Schema& s : schemas_)
        if (s.ns == ns) return s;
    Schema created;
    created.ns = ns;
    schemas_.push_back(std::move(created));
    prefix(ns);
    return schemas_.back();
}

// The interface namespace gets "tns". Any other namespace gets "ns" plus the stored count plus
// one. collect stores tns first, so the first other namespace becomes ns2 and the next ns3.
QString WsdlGenerator::prefix(const QString& ns) {
    if (ns == xmlns::kSchema) return QStringLiteral("xsd");
    if (ns == xmlns::kEncoding) return QStringLiteral("soapenc");
    auto it = prefixes_.constFind(ns);
    if (it != prefixes_.cend()) return *it;
    const QString p = ns == iface_.ns() ? QStringLiteral("tns") : QStringLiteral("ns%1").arg(prefixes_.size() + 1);
    prefixes_.insert(ns, p);
    return p;
}

// A record is named by its type class, so an element class refers to its type class's complexType.
// Example: a record Order in the tns namespace gives "tns:Order". The Xml built-in is written as
// xsd:anyType.
QString WsdlGenerator::typeName(const TypeInfo& type) {
    if (type.kind() == TypeKind::Builtin)
        return QStringLiteral("xsd:") + (type.valueType() == Builtin::Xml ? QStringLiteral("anyType") : type.xmlName());
    const TypeInfo& named = type.kind() == TypeKind::Record ? static_cast<const RecordType&>(type).typeClass() : type;
    return prefix(named.ns()) + u':' + named.xmlName();
}

void WsdlGenerator::referenceType(Schema& from, const TypeInfo& type) {
    if (type.kind() != TypeKind::Builtin) from.import(type.ns());
}

// An element class becomes a nillable global element typed by its type class, with no complexType
// of its own. Records are compared by XML name within their schema, so a record that several units
// register alike is written once.
void WsdlGenerator::addType(const TypeInfo* type) {
    if (!type || type->kind() == TypeKind::Builtin || added_.contains(type)) return;
    added_.insert(type);
    if (type->kind() == TypeKind::Record) {
        const auto* r = static_cast<const RecordType*>(type);
        if (r->isElementClass()) {
            // Declared as a global element of its type class's type.
            addType(&r->typeClass());
            addGlobalElement(r->ns(), ElementDecl{r->xmlName(), typeName(r->typeClass()), true, {}});
            return;
        }
        Schema& s = schema(r->ns());
        if (std::find_if(s.types.begin(), s.types.end(), [r](const TypeInfo* t) {
                return t->kind() == TypeKind::Record && t->xmlName() == r->xmlName();
            }) != s.types.end())
            return;  // declared alike already
        s.types.push_back(r);
        if (r->base()) {
            addType(r->base());
            referenceType(schema(r->ns()), *r->base());
        }
        // A field marked unbounded whose type is an array is described through its item type,
        // since writeField writes it as a repeated item element. Reference fields are written as
        // xsd:any, so their namespace is not imported. For arrays, the item's namespace is
        // imported too, because an inline item sequence names the item type in this schema.
        for (const FieldInfo& f : r->ownFields()) {
            const TypeInfo* t = f.type;
            if (f.unbounded() && t->kind() == TypeKind::Array) t = &static_cast<const ArrayType*>(t)->itemType();
            addType(t);
            if (!f.reference()) referenceType(schema(r->ns()), *t);
            if (t->kind() == TypeKind::Array) referenceType(schema(r->ns()), static_cast<const ArrayType*>(t)->itemType());
        }
        return;
    }
    // Other kinds are compared by kind and XML name.
    Schema& s = schema(type->ns());
    for (const TypeInfo* t : s.types)
        if (t->kind() == type->kind() && t->xmlName() == type->xmlName()) return;
    s.types.push_back(type);
    if (type->kind() == TypeKind::Array) {
        const auto* a = static_cast<const ArrayType*>(type);
        addType(&a->itemType());
        referenceType(schema(type->ns()), a->itemType());
        // In rpc style arrays restrict soapenc:Array. Their schema therefore imports the encoding
        // namespace and flags it for the prefix declaration.
        if (rpc_) {
            schema(type->ns()).import(QString(xmlns::kEncoding));
            schema(type->ns()).encodedArrays = true;
        }
    }
}

// For a named type, the namespace whose prefix matches the part before the colon is imported.
// Example: "ns2:Order" imports the namespace mapped to ns2. xsd types find no stored prefix and
// add no import.
void WsdlGenerator::addGlobalElement(const QString& ns, ElementDecl decl) {
    Schema& s = schema(ns);
    if (s.elementNames.contains(decl.name)) return;  // a name can be declared once; the first stays
    s.elementNames.insert(decl.name);
    if (!decl.type.isEmpty()) {
        const qsizetype colon = decl.type.indexOf(u':');
        const QString p = decl.type.left(colon);
        for (auto it = prefixes_.cbegin(); it != prefixes_.cend(); ++it)
            if (it.value() == p) s.import(it.key());
    }
    s.elements.push_back(std::move(decl));
}

// The interface namespace is given its prefix first so it becomes tns. The unit's own types come
// after the operations' types, so types that no operation uses are described as well.
void WsdlGenerator::collect() {
    prefix(iface_.ns());
    for (const OperationInfo& op : iface_.operations()) {
        for (const ParamInfo& p : op.params) addType(p.type);
        addType(op.result);
    }
    for (const TypeInfo* t : types_.typesOfUnit(iface_.unit())) addType(t);
}

// An array whose item name differs from the array type's own item name is written as an anonymous
// item sequence rather than by its type name. The ref form carries only minOccurs, because the
// type and nillable flag sit on the global element it names.
void WsdlGenerator::writePartElement(const QString& name, const QString& ns, const TypeInfo& type, int flags,
                                     const QString& itemName, bool optional) {
    const bool unqualified = flags & FieldFlag::Unqualified;
    const bool inlineArray = type.kind() == TypeKind::Array && !itemName.isEmpty() &&
                             itemName != static_cast<const ArrayType&>(type).itemName();
    // itemName is captured by copy, so the closure does not depend on the caller's string.
    const auto writeTypeOf = [this, &type, inlineArray, itemName] {
        if (!inlineArray) {
            out_.writeAttribute(QStringLiteral("type"), typeName(type));
            return;
        }
        out_.writeStartElement(QString(xmlns::kSchema), QStringLiteral("complexType"));
        writeItemSequence(static_cast<const ArrayType&>(type), itemName);
        out_.writeEndElement();
    };
    const bool nillable = flags & FieldFlag::Nillable;
    out_.writeStartElement(QString(xmlns::kSchema), QStringLiteral("element"));
    if (unqualified || ns == iface_.ns()) {
        out_.writeAttribute(QStringLiteral("name"), name);
        if (unqualified) out_.writeAttribute(QStringLiteral("form"), QStringLiteral("unqualified"));
        if (optional) out_.writeAttribute(QStringLiteral("minOccurs"), QStringLiteral("0"));
        if (nillable) out_.writeAttribute(QStringLiteral("nillable"), QStringLiteral("true"));
        writeTypeOf();
    } else {
        out_.writeAttribute(QStringLiteral("ref"), prefix(ns) + u':' + name);
        if (optional) out_.writeAttribute(QStringLiteral("minOccurs"), QStringLiteral("0"));
    }
    out_.writeEndElement();
}

// The wrapper bodies are closures that writeSchema runs later. They keep pointers into the
// interface's operations, which the generator holds by reference for its whole life.
void WsdlGenerator::addWrapperElements() {
    Schema& own = schema(iface_.ns());
    for (const OperationInfo& op : iface_.operations()) {
        // Parts in another namespace are global elements there, referred to from the wrapper.
        const auto partNamespace = [this](const PartInfo& info) {
            if (info.flags & FieldFlag::Unqualified) return QString();
            return info.ns.isEmpty() ? iface_.ns() : info.ns;
        };
        for (const ParamInfo& p : op.params) {
            const QString ns = partNamespace(p.info);
            if (!ns.isEmpty() && ns != iface_.ns())
                addGlobalElement(ns, ElementDecl{p.name, typeName(*p.type), bool(p.info.flags & FieldFlag::Nillable), {}});
            if (!ns.isEmpty()) own.import(ns);
            referenceType(own, *p.type);
        }
        const QString returnName = op.returnElementName(InvokeStyle::Document);
        if (op.result) {
            const QString ns = partNamespace(op.resultInfo);
            if (!ns.isEmpty() && ns != iface_.ns())
                addGlobalElement(ns, ElementDecl{returnName, typeName(*op.result),
                                                 bool(op.resultInfo.flags & FieldFlag::Nillable), {}});
            if (!ns.isEmpty()) own.import(ns);
            referenceType(own, *op.result);
        }
        const OperationInfo* o = &op;
        addGlobalElement(iface_.ns(), ElementDecl{op.name, {}, false, [this, o, partNamespace] {
            out_.writeStartElement(QString(xmlns::kSchema), QStringLiteral("complexType"));
            out_.writeStartElement(QString(xmlns::kSchema), QStringLiteral("sequence"));
            for (const ParamInfo& p : o->params) {
                // Only sent parameters go into the request wrapper. A part may be absent when it
                // is marked optional, or when it is structured and not nillable.
                if (!p.sent()) continue;
                const bool optional = p.info.flags & FieldFlag::Optional ||
                                      (p.type->isStructured() && !(p.info.flags & FieldFlag::Nillable));
                writePartElement(p.name, partNamespace(p.info), *p.type, p.info.flags, p.info.itemName, optional);
            }
            out_.writeEndElement();
            out_.writeEndElement();
        }});
        addGlobalElement(iface_.ns(), ElementDecl{op.name + QStringLiteral("Response"), {}, false,
                                                  [this, o, partNamespace, returnName] {
            out_.writeStartElement(QString(xmlns::kSchema), QStringLiteral("complexType"));
            out_.writeStartElement(QString(xmlns::kSchema), QStringLiteral("sequence"));
            // The result element is always written with minOccurs 0.
            if (o->result)
                writePartElement(returnName, partNamespace(o->resultInfo), *o->result, o->resultInfo.flags,
                                 o->resultInfo.itemName, true);
            out_.writeEndElement();
            out_.writeEndElement();
        }});
    }
}

// Items may occur any number of times, including none. Structured and string items are nillable,
// so null items can be sent.
void WsdlGenerator::writeItemSequence(const ArrayType& type, const QString& itemName) {
    const TypeInfo& item = type.itemType();
    out_.writeStartElement(QString(xmlns::kSchema), QStringLiteral("sequence"));
    out_.writeStartElement(QString(xmlns::kSchema), QStringLiteral("element"));
    out_.writeAttribute(QStringLiteral("name"), itemName);
    out_.writeAttribute(QStringLiteral("type"), typeName(item));
    out_.writeAttribute(QStringLiteral("minOccurs"), QStringLiteral("0"));
    out_.writeAttribute(QStringLiteral("maxOccurs"), QStringLiteral("unbounded"));
    if (item.isStructured() || item.valueType() == Builtin::String)
        out_.writeAttribute(QStringLiteral("nillable"), QStringLiteral("true"));
    out_.writeEndElement();
    out_.writeEndElement();
}

// Document style writes a named sequence of item elements. Rpc style restricts soapenc:Array and
// gives the wsdl:arrayType attribute as the item type name followed by "[]", for example
// "xsd:int[]".
void WsdlGenerator::writeArray(const ArrayType& type) {
    out_.writeStartElement(QString(xmlns::kSchema), QStringLiteral("complexType"));
    out_.writeAttribute(QStringLiteral("name"), type.xmlName());
    if (!rpc_) {
        writeItemSequence(type, type.itemName());
    } else {
        out_.writeStartElement(QString(xmlns::kSchema), QStringLiteral("complexContent"));
        out_.writeStartElement(QString(xmlns::kSchema), QStringLiteral("restriction"));
        out_.writeAttribute(QStringLiteral("base"), QStringLiteral("soapenc:Array"));
        out_.writeStartElement(QString(xmlns::kSchema), QStringLiteral("attribute"));
        out_.writeAttribute(QStringLiteral("ref"), QStringLiteral("soapenc:arrayType"));
        out_.writeAttribute(QString(xmlns::kWsdl), QStringLiteral("arrayType"), typeName(type.itemType()) + QStringLiteral("[]"));
        out_.writeEndElement();
        out_.writeEndElement();
        out_.writeEndElement();
    }
    out_.writeEndElement();
}

void WsdlGenerator::writeField(const FieldInfo& f) {
    // A reference field is an open slot. It is limited to the field's namespace when one is set,
    // and validated laxly.
    if (f.reference()) {
        out_.writeStartElement(QString(xmlns::kSchema), QStringLiteral("any"));
        if (!f.ns.isEmpty()) out_.writeAttribute(QStringLiteral("namespace"), f.ns);
        out_.writeAttribute(QStringLiteral("processContents"), QStringLiteral("lax"));
        if (f.optional()) out_.writeAttribute(QStringLiteral("minOccurs"), QStringLiteral("0"));
        out_.writeEndElement();
        return;
    }
    const TypeInfo* type = f.type;
    const bool repeated = f.unbounded() && type->kind() == TypeKind::Array;
    if (repeated) type = &static_cast<const ArrayType*>(type)->itemType();
    out_.writeStartElement(QString(xmlns::kSchema), QStringLiteral("element"));
    out_.writeAttribute(QStringLiteral("name"), f.elementName);
    // Inline item sequences are written only in document style; rpc arrays always use their named
    // type.
    const bool inlineArray = !rpc_ && !repeated && type->kind() == TypeKind::Array && !f.itemName.isEmpty() &&
                             f.itemName != static_cast<const ArrayType*>(type)->itemName();
    if (!inlineArray) out_.writeAttribute(QStringLiteral("type"), typeName(*type));
    // Optional fields may be absent; structured values that are null and not nillable are left out.
    if (f.optional() || repeated || (type->isStructured() && !f.nillable()) ||
        (!f.nillable() && (type->valueType() == Builtin::Decimal || type->valueType() == Builtin::DateTime ||
                           type->valueType() == Builtin::AnyType || type->valueType() == Builtin::Base64Binary)))
        out_.writeAttribute(QStringLiteral("minOccurs"), QStringLiteral("0"));
    // An unbounded array field becomes a repeated item element instead of one element wrapping an
    // array.
    if (repeated) out_.writeAttribute(QStringLiteral("maxOccurs"), QStringLiteral("unbounded"));
    if (f.nillable()) out_.writeAttribute(QStringLiteral("nillable"), QStringLiteral("true"));
    // In rpc style every schema already has unqualified element form, so the attribute is written
    // only for document style.
    if (f.unqualified() && !rpc_) out_.writeAttribute(QStringLiteral("form"), QStringLiteral("unqualified"));
    if (inlineArray) {
        out_.writeStartElement(QString(xmlns::kSchema), QStringLiteral("complexType"));
        writeItemSequence(*static_cast<const ArrayType*>(type), f.itemName);
        out_.writeEndElement();
    }
    out_.writeEndElement();
}

// With a base, only the record's own fields go into the extension; the inherited fields come from
// the base type.
void WsdlGenerator::writeRecord(const RecordType& type) {
    out_.writeStartElement(QString(xmlns::kSchema), QStringLiteral("complexType"));
    out_.writeAttribute(QStringLiteral("name"), type.xmlName());
    if (type.base()) {
        out_.writeStartElement(QString(xmlns::kSchema), QStringLiteral("complexContent"));
        out_.writeStartElement(QString(xmlns::kSchema), QStringLiteral("extension"));
        out_.writeAttribute(QStringLiteral("base"), typeName(*type.base()));
    }
    out_.writeStartElement(QString(xmlns::kSchema), QStringLiteral("sequence"));
    for (const FieldInfo& f : type.ownFields()) writeField(f);
    out_.writeEndElement();
    if (type.base()) {
        out_.writeEndElement();
        out_.writeEndElement();
    }
    out_.writeEndElement();
}

void WsdlGenerator::writeType(const TypeInfo& type) {
    switch (type.kind()) {
        case TypeKind::Record: writeRecord(static_cast<const RecordType&>(type)); return;
        case TypeKind::Array: writeArray(static_cast<const ArrayType&>(type)); return;
        case TypeKind::Enum: {
            const auto& e = static_cast<const EnumType&>(type);
            out_.writeStartElement(QString(xmlns::kSchema), QStringLiteral("simpleType"));
            out_.writeAttribute(QStringLiteral("name"), e.xmlName());
            out_.writeStartElement(QString(xmlns::kSchema), QStringLiteral("restriction"));
            out_.writeAttribute(QStringLiteral("base"), QStringLiteral("xsd:string"));
            // Enumeration values are listed in ordinal order, 0 to count minus one, matching the
            // ordinals that EnumValue carries.
            for (int i = 0; i < e.count(); ++i) {
                out_.writeEmptyElement(QString(xmlns::kSchema), QStringLiteral("enumeration"));
                out_.writeAttribute(QStringLiteral("value"), e.text(i));
            }
            out_.writeEndElement();
            out_.writeEndElement();
            return;
        }
        case TypeKind::Simple:
            out_.writeStartElement(QString(xmlns::kSchema), QStringLiteral("simpleType"));
            out_.writeAttribute(QStringLiteral("name"), type.xmlName());
            out_.writeEmptyElement(QString(xmlns::kSchema), QStringLiteral("restriction"));
            // A named simple type restricts its built-in type, which typeName writes with the xsd
            // prefix.
            out_.writeAttribute(QStringLiteral("base"), typeName(BuiltinType::of(type.valueType())));
            out_.writeEndElement();
            return;
        case TypeKind::Builtin: return;
    }
}

// The schemas with content, each after the ones it imports where the imports
// allow it (a cycle keeps the order of collection), since some loaders build
// the schemas of a document one by one in document order.
std::vector<const Schema*> WsdlGenerator::schemasInImportOrder() const {
    // Depth-first from each schema in collection order. visiting breaks cycles: if A imports B and
    // B imports A, placing A first places B, B's import of A returns at once, and B comes before
    // A. Empty schemas are skipped, but their imports are still placed.
    std::vector<const Schema*> order;
    QSet<QString> placed, visiting;
    std::function<void(const Schema&)> place = [&](const Schema& s) {
        if (placed.contains(s.ns) || visiting.contains(s.ns)) return;
        visiting.insert(s.ns);
        for (const QString& ns : s.imports)
            for (const Schema& other : schemas_)
                if (other.ns == ns) place(other);
        visiting.remove(s.ns);
        placed.insert(s.ns);
        if (!s.types.empty() || !s.elements.empty()) order.push_back(&s);
    };
    for (const Schema& s : schemas_) place(s);
    return order;
}

// writeCharacters with an empty string ends the parent's open start tag, so the namespace
// declarations that follow land on the schema element.
void WsdlGenerator::writeSchema(const Schema& s) {
    // Every prefix the schema uses is declared on it, so that it stands alone. The
    // parent's start tag is closed first: declarations made while it is open go to it.
    out_.writeCharacters(QString());
    out_.writeNamespace(QString(xmlns::kSchema), QStringLiteral("xsd"));
    out_.writeNamespace(QString(xmlns::kWsdl), QStringLiteral("wsdl"));
    if (s.encodedArrays) out_.writeNamespace(QString(xmlns::kEncoding), QStringLiteral("soapenc"));
    for (auto it = prefixes_.cbegin(); it != prefixes_.cend(); ++it) out_.writeNamespace(it.key(), it.value());
    out_.writeStartElement(QString(xmlns::kSchema), QStringLiteral("schema"));
    out_.writeAttribute(QStringLiteral("targetNamespace"), s.ns);
    out_.writeAttribute(QStringLiteral("elementFormDefault"), rpc_ ? QStringLiteral("unqualified") : QStringLiteral("qualified"));
    for (const QString& ns : s.imports) {
        out_.writeEmptyElement(QString(xmlns::kSchema), QStringLiteral("import"));
        out_.writeAttribute(QStringLiteral("namespace"), ns);
        // Only the encoding namespace gets a schemaLocation, naming the file constant
        // kSoapEncodingSchemaFile.
        if (ns == xmlns::kEncoding) out_.writeAttribute(QStringLiteral("schemaLocation"), QLatin1String(kSoapEncodingSchemaFile));
    }
    for (const TypeInfo* t : s.types) writeType(*t);
    // Each global element's body, if it has one, writes the element's inline type inside its start
    // tag.
    for (const ElementDecl& e : s.elements) {
        out_.writeStartElement(QString(xmlns::kSchema), QStringLiteral("element"));
        out_.writeAttribute(QStringLiteral("name"), e.name);
        if (!e.type.isEmpty()) out_.writeAttribute(QStringLiteral("type"), e.type);
        if (e.nillable) out_.writeAttribute(QStringLiteral("nillable"), QStringLiteral("true"));
        if (e.body) e.body();
        out_.writeEndElement();
    }
    out_.writeEndElement();
}

void WsdlGenerator::writeDefinitions(const QString& endpoint) {
    const QString tns = QStringLiteral("tns:");
    const QString bindingStyle = rpc_ ? QStringLiteral("rpc") : QStringLiteral("document");
    out_.setAutoFormatting(true);
    out_.writeStartDocument();
    // The namespaces are declared before the definitions start tag opens, so they land on the root
    // element. This includes every prefix that collection assigned.
    out_.writeNamespace(QString(xmlns::kWsdl), QStringLiteral("wsdl"));
    out_.writeNamespace(QString(xmlns::kWsdlSoap), QStringLiteral("soap"));
    out_.writeNamespace(QString(xmlns::kSchema), QStringLiteral("xsd"));
    if (rpc_) out_.writeNamespace(QString(xmlns::kEncoding), QStringLiteral("soapenc"));
    for (auto it = prefixes_.cbegin(); it != prefixes_.cend(); ++it) out_.writeNamespace(it.key(), it.value());
    out_.writeStartElement(QString(xmlns::kWsdl), QStringLiteral("definitions"));
    out_.writeAttribute(QStringLiteral("name"), iface_.name());
    out_.writeAttribute(QStringLiteral("targetNamespace"), iface_.ns());

    out_.writeStartElement(QString(xmlns::kWsdl), QStringLiteral("types"));
    for (const Schema* s : schemasInImportOrder()) writeSchema(*s);
    out_.writeEndElement();

    const auto message = [this](const QString& name) {
        out_.writeStartElement(QString(xmlns::kWsdl), QStringLiteral("message"));
        out_.writeAttribute(QStringLiteral("name"), name);
    };
    const auto part = [this](const QString& name, const QString& attribute, const QString& value) {
        out_.writeEmptyElement(QString(xmlns::kWsdl), QStringLiteral("part"));
        out_.writeAttribute(QStringLiteral("name"), name);
        out_.writeAttribute(attribute, value);
    };
    // Rpc messages have one part per sent parameter, named by type. The response part list starts
    // with "return", followed by the returned parameters. Document messages have a single
    // "parameters" part naming the wrapper element.
    for (const OperationInfo& op : iface_.operations()) {
        message(op.name + QStringLiteral("Request"));
        if (rpc_) {
            for (const ParamInfo& p : op.params)
                if (p.sent()) part(p.name, QStringLiteral("type"), typeName(*p.type));
        } else {
            part(QStringLiteral("parameters"), QStringLiteral("element"), tns + op.name);
        }
        out_.writeEndElement();
        message(op.name + QStringLiteral("Response"));
        if (rpc_) {
            if (op.result) part(QStringLiteral("return"), QStringLiteral("type"), typeName(*op.result));
            for (const ParamInfo& p : op.params)
                if (p.returned()) part(p.name, QStringLiteral("type"), typeName(*p.type));
        } else {
            part(QStringLiteral("parameters"), QStringLiteral("element"), tns + op.name + QStringLiteral("Response"));
        }
        out_.writeEndElement();
    }

    out_.writeStartElement(QString(xmlns::kWsdl), QStringLiteral("portType"));
    out_.writeAttribute(QStringLiteral("name"), iface_.name());
    for (const OperationInfo& op : iface_.operations()) {
        out_.writeStartElement(QString(xmlns::kWsdl), QStringLiteral("operation"));
        out_.writeAttribute(QStringLiteral("name"), op.name);
        out_.writeEmptyElement(QString(xmlns::kWsdl), QStringLiteral("input"));
        out_.writeAttribute(QStringLiteral("message"), tns + op.name + QStringLiteral("Request"));
        out_.writeEmptyElement(QString(xmlns::kWsdl), QStringLiteral("output"));
        out_.writeAttribute(QStringLiteral("message"), tns + op.name + QStringLiteral("Response"));
        out_.writeEndElement();
    }
    out_.writeEndElement();

    out_.writeStartElement(QString(xmlns::kWsdl), QStringLiteral("binding"));
    out_.writeAttribute(QStringLiteral("name"), iface_.name() + QStringLiteral("Binding"));
    out_.writeAttribute(QStringLiteral("type"), tns + iface_.name());
    out_.writeEmptyElement(QString(xmlns::kWsdlSoap), QStringLiteral("binding"));
    out_.writeAttribute(QStringLiteral("style"), bindingStyle);
    out_.writeAttribute(QStringLiteral("transport"), QString(xmlns::kHttpTransport));
    // Literal use for document style. Encoded use names the encoding style and the interface
    // namespace.
    const auto body = [this] {
        out_.writeEmptyElement(QString(xmlns::kWsdlSoap), QStringLiteral("body"));
        if (!rpc_) {
            out_.writeAttribute(QStringLiteral("use"), QStringLiteral("literal"));
            return;
        }
        out_.writeAttribute(QStringLiteral("use"), QStringLiteral("encoded"));
        out_.writeAttribute(QStringLiteral("encodingStyle"), QString(xmlns::kEncoding));
        out_.writeAttribute(QStringLiteral("namespace"), iface_.ns());
    };
    for (const OperationInfo& op : iface_.operations()) {
        out_.writeStartElement(QString(xmlns::kWsdl), QStringLiteral("operation"));
        out_.writeAttribute(QStringLiteral("name"), op.name);
        out_.writeEmptyElement(QString(xmlns::kWsdlSoap), QStringLiteral("operation"));
        out_.writeAttribute(QStringLiteral("soapAction"), iface_.soapActionFor(op.name));
        out_.writeAttribute(QStringLiteral("style"), bindingStyle);
        out_.writeStartElement(QString(xmlns::kWsdl), QStringLiteral("input"));
        body();
        out_.writeEndElement();
        out_.writeStartElement(QString(xmlns::kWsdl), QStringLiteral("output"));
        body();
        out_.writeEndElement();
        out_.writeEndElement();
    }
    out_.writeEndElement();

    out_.writeStartElement(QString(xmlns::kWsdl), QStringLiteral("service"));
    out_.writeAttribute(QStringLiteral("name"), iface_.name() + QStringLiteral("Service"));
    out_.writeStartElement(QString(xmlns::kWsdl), QStringLiteral("port"));
    out_.writeAttribute(QStringLiteral("name"), iface_.name() + QStringLiteral("Port"));
    out_.writeAttribute(QStringLiteral("binding"), tns + iface_.name() + QStringLiteral("Binding"));
    out_.writeEmptyElement(QString(xmlns::kWsdlSoap), QStringLiteral("address"));
    out_.writeAttribute(QStringLiteral("location"), endpoint);
    out_.writeEndElement();
    out_.writeEndElement();

    out_.writeEndElement();
    out_.writeEndDocument();
}

// collect must run before the wrappers and before writing, because it assigns the prefixes that
// both use. The wrapper closures run inside writeDefinitions. The result is text_ encoded as
// UTF-8.
QByteArray WsdlGenerator::generate(const QString& endpoint) {
    collect();
    if (!rpc_) addWrapperElements();
    writeDefinitions(endpoint);
    return text_.toUtf8();
}

}  // namespace

QByteArray wsdlDocument(const InterfaceInfo& iface, const TypeRegistry& types, const QString& endpoint) {
    return WsdlGenerator(iface, types).generate(endpoint);
}

// Returns a fixed schema for the SOAP encoding namespace, declaring Array, Struct and their
// attributes.
QByteArray soapEncodingSchema() {
    // Written for offline tools, which cannot fetch the schema from its namespace's address.
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<xsd:schema xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"\n"
        "            xmlns:tns=\"http://schemas.xmlsoap.org/soap/encoding/\"\n"
        "            targetNamespace=\"http://schemas.xmlsoap.org/soap/encoding/\">\n"
        "  <xsd:attributeGroup name=\"commonAttributes\">\n"
        "    <xsd:attribute name=\"id\" type=\"xsd:ID\"/>\n"
        "    <xsd:attribute name=\"href\" type=\"xsd:anyURI\"/>\n"
        "    <xsd:anyAttribute namespace=\"##other\" processContents=\"lax\"/>\n"
        "  </xsd:attributeGroup>\n"
        "  <xsd:attribute name=\"arrayType\" type=\"xsd:string\"/>\n"
        "  <xsd:attribute name=\"offset\" type=\"xsd:string\"/>\n"
        "  <xsd:attribute name=\"position\" type=\"xsd:string\"/>\n"
        "  <xsd:attributeGroup name=\"arrayAttributes\">\n"
        "    <xsd:attribute ref=\"tns:arrayType\"/>\n"
        "    <xsd:attribute ref=\"tns:offset\"/>\n"
        "  </xsd:attributeGroup>\n"
        "  <xsd:complexType name=\"Array\">\n"
        "    <xsd:sequence>\n"
        "      <xsd:any namespace=\"##any\" minOccurs=\"0\" maxOccurs=\"unbounded\" processContents=\"lax\"/>\n"
        "    </xsd:sequence>\n"
        "    <xsd:attributeGroup ref=\"tns:arrayAttributes\"/>\n"
        "    <xsd:attributeGroup ref=\"tns:commonAttributes\"/>\n"
        "  </xsd:complexType>\n"
        "  <xsd:complexType name=\"Struct\">\n"
        "    <xsd:sequence>\n"
        "      <xsd:any namespace=\"##any\" minOccurs=\"0\" maxOccurs=\"unbounded\" processContents=\"lax\"/>\n"
        "    </xsd:sequence>\n"
        "    <xsd:attributeGroup ref=\"tns:commonAttributes\"/>\n"
        "  </xsd:complexType>\n"
        "</xsd:schema>\n");
}

}  // namespace vx::soap
