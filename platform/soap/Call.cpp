/*
 * Builds SOAP requests for a registered operation. The constructor gives each parameter a default
 * value, the setters replace it after checking it against the declared type, and writeBody writes
 * the sent parameters under the operation's element. envelope wraps that body in an Envelope and
 * Body in the interface's encoding, while bodyDocument gives the body alone as UTF-8. The
 * interface and operation are held by pointer, so they must outlive the call.
 */
#include "platform/soap/Call.h"

#include "platform/soap/Array.h"
#include "platform/soap/InterfaceRegistry.h"
#include "platform/soap/Record.h"
#include "platform/soap/SoapError.h"
#include "platform/soap/ValueText.h"
#include "platform/soap/XmlNamespaces.h"
#include "platform/soap/XmlWriter.h"

namespace vx::soap {

Call::Call(const InterfaceInfo& iface, const OperationInfo& operation) : iface_(&iface), operation_(&operation) {
    args_.reserve(operation.params.size());
    // Every parameter gets a slot, sent or not, so an index from indexOf reads args_ directly.
    for (const ParamInfo& p : operation.params) args_.push_back(defaultValue(*p.type));
}

Call Call::of(QStringView iface, QStringView operation) {
    const InterfaceInfo* i = interfaceRegistry().find(iface);
    if (!i) throw SoapError(QStringLiteral("Interface '%1' is not registered").arg(iface.toString()));
    const OperationInfo* op = i->operation(operation);
    if (!op) throw SoapError(QStringLiteral("Interface '%1' has no operation '%2'").arg(iface.toString(), operation.toString()));
    return Call(*i, *op);
}

int Call::indexOf(QStringView param) const {
    // Names compare exactly, letter case included.
    for (std::size_t i = 0; i < operation_->params.size(); ++i)
        if (operation_->params[i].name == param) return static_cast<int>(i);
    throw SoapError(QStringLiteral("Operation '%1' has no parameter '%2'").arg(operation_->name, param.toString()));
}

void Call::set(QStringView param, Value value) {
    const int i = indexOf(param);
    const TypeInfo& type = *operation_->params[i].type;
    // Integers are widened as in Array::append: setting 10 on a decimal parameter stores Decimal
    // 10.
    if (const auto* n = std::get_if<qint64>(&value); n && !type.isStructured()) {
        if (type.valueType() == Builtin::Decimal) value = Decimal::fromInteger(*n);
        else if (type.valueType() == Builtin::Double || type.valueType() == Builtin::Float) value = static_cast<double>(*n);
    }
    if (const QString why = valueMismatch(type, value); !why.isEmpty())
        throw SoapError(QStringLiteral("Parameter '%1' of '%2' %3").arg(param.toString(), operation_->name, why));
    args_[i] = std::move(value);
}

void Call::setText(QStringView param, const QString& text) {
    const int i = indexOf(param);
    QString error;
    // On failure valueFromText gives no value and fills `error`, which goes into the exception.
    auto v = valueFromText(*operation_->params[i].type, text, &error);
    if (!v) throw SoapError(QStringLiteral("Parameter '%1' of '%2': %3").arg(param.toString(), operation_->name, error));
    args_[i] = std::move(*v);
}

Record& Call::newRecord(QStringView param, const RecordType* type) {
    const int i = indexOf(param);
    const TypeInfo& declared = *operation_->params[i].type;
    if (declared.kind() != TypeKind::Record)
        throw SoapError(QStringLiteral("Parameter '%1' of '%2' takes no record").arg(param.toString(), operation_->name));
    // A given `type` is created in place of the declared record type.
    auto r = (type ? *type : static_cast<const RecordType&>(declared)).create();
    Record& ref = *r;
    set(param, Value(std::move(r)));
    return ref;
}

Array& Call::newArray(QStringView param) {
    const int i = indexOf(param);
    const TypeInfo& declared = *operation_->params[i].type;
    if (declared.kind() != TypeKind::Array)
        throw SoapError(QStringLiteral("Parameter '%1' of '%2' takes no array").arg(param.toString(), operation_->name));
    auto a = std::make_unique<Array>(static_cast<const ArrayType&>(declared));
    Array& ref = *a;
    // Stored without valueMismatch, since the array is built from the declared array type itself.
    args_[i] = Value(std::move(a));
    return ref;
}

std::vector<const TypeInfo*> Call::paramTypes() const {
    std::vector<const TypeInfo*> types;
    for (const ParamInfo& p : operation_->params)
        if (p.sent()) types.push_back(p.type);
    return types;
}

void Call::writeBody(QXmlStreamWriter& out) const {
    const bool rpc = iface_->style() == InvokeStyle::Rpc;
    XmlValueWriter writer(out, rpc ? Encoding::Encoded : Encoding::Literal);
    // The namespaces go on the operation's element: close an open parent start tag first.
    out.writeCharacters(QString());
    writer.declareNamespace(iface_->ns());
    for (const ParamInfo& p : operation_->params)
        if (p.sent() && !p.info.ns.isEmpty()) writer.declareNamespace(p.info.ns);
    writer.declareNamespaces(paramTypes());
    out.writeStartElement(iface_->ns(), operation_->name);
    // RPC style marks the call element with SOAP-ENV:encodingStyle pointing at the SOAP encoding
    // namespace.
    if (rpc) out.writeAttribute(QString(xmlns::kEnvelope), QStringLiteral("encodingStyle"), QString(xmlns::kEncoding));
    for (std::size_t i = 0; i < operation_->params.size(); ++i) {
        const ParamInfo& p = operation_->params[i];
        if (!p.sent()) continue;
        if (rpc) {
            // RPC parameters are written without a namespace and are nillable whatever their own
            // flags.
            writer.writeElement(QString(), p.name, *p.type, args_[i], p.info.flags | FieldFlag::Nillable);
            continue;
        }
        const bool unqualified = p.info.flags & FieldFlag::Unqualified;
        // Literal parameters: Unqualified gives no namespace; otherwise the parameter's own
        // namespace, or the interface's when it has none.
        const QString ns = unqualified ? QString() : (p.info.ns.isEmpty() ? iface_->ns() : p.info.ns);
        writer.writeElement(ns, p.name, *p.type, args_[i], p.info.flags, p.info.itemName);
    }
    out.writeEndElement();
}

QByteArray Call::envelope() const {
    QString text;
    QXmlStreamWriter out(&text);
    // Declared before the first start tag, these namespaces land on the Envelope element.
    out.writeNamespace(QString(xmlns::kEnvelope), QStringLiteral("SOAP-ENV"));
    out.writeNamespace(QString(xmlns::kSchema), QStringLiteral("xsd"));
    out.writeNamespace(QString(xmlns::kSchemaInstance), QStringLiteral("xsi"));
    if (iface_->style() == InvokeStyle::Rpc) out.writeNamespace(QString(xmlns::kEncoding), QStringLiteral("SOAP-ENC"));
    out.writeStartElement(QString(xmlns::kEnvelope), QStringLiteral("Envelope"));
    out.writeStartElement(QString(xmlns::kEnvelope), QStringLiteral("Body"));
    writeBody(out);
    out.writeEndElement();
    out.writeEndElement();
    // The same encoding name goes into the XML declaration and into the byte encoding, so the two
    // agree.
    const QString encoding = iface_->encoding().value_or(QStringLiteral("utf-8"));
    return encodeXmlText(QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(encoding) + text, encoding);
}

QByteArray Call::bodyDocument() const {
    QString text;
    QXmlStreamWriter out(&text);
    out.writeNamespace(QString(xmlns::kSchema), QStringLiteral("xsd"));
    out.writeNamespace(QString(xmlns::kSchemaInstance), QStringLiteral("xsi"));
    // With no Envelope element here, RPC needs the envelope and encoding prefixes declared on the
    // body for its encodingStyle attribute and encoded values.
    if (iface_->style() == InvokeStyle::Rpc) {
        out.writeNamespace(QString(xmlns::kEnvelope), QStringLiteral("SOAP-ENV"));
        out.writeNamespace(QString(xmlns::kEncoding), QStringLiteral("SOAP-ENC"));
    }
    writeBody(out);
    // Written without an XML declaration; the bytes are UTF-8 whatever the interface's encoding.
    return text.toUtf8();
}

}  // namespace vx::soap
