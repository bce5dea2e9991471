#pragma once
// A call of a registered operation: the values of its in and in-out parameters,
// written as the SOAP 1.1 request the registration prescribes (document/literal:
// the operation's element in the interface namespace with one child per sent
// parameter; RPC: a SOAP-encoded call element), with its SOAPAction value.

#include "platform/soap/InterfaceInfo.h"
#include "platform/soap/Value.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QXmlStreamWriter>

#include <vector>

namespace vx::soap {

class Array;
class Record;

class Call {
public:
    Call(const InterfaceInfo& iface, const OperationInfo& operation);
    // From the interface registry; throws when the interface or operation is unknown.
    static Call of(QStringView iface, QStringView operation);

    const InterfaceInfo& iface() const { return *iface_; }
    const OperationInfo& operation() const { return *operation_; }

    // Throws when the operation has no such parameter.
    int indexOf(QStringView param) const;
    const Value& arg(int index) const { return args_[index]; }
    const Value& arg(QStringView param) const { return args_[indexOf(param)]; }
    void set(QStringView param, Value value);
    // Parses `text` for the parameter's type.
    void setText(QStringView param, const QString& text);
    Record& newRecord(QStringView param, const RecordType* type = nullptr);
    Array& newArray(QStringView param);

    // The SOAPAction header value.
    QString soapAction() const { return iface_->soapActionFor(operation_->name); }
    // The request envelope, in the interface's registered encoding (UTF-8 without one).
    QByteArray envelope() const;
    // The request body element alone, as a document of its own (UTF-8).
    QByteArray bodyDocument() const;
    // Writes the body element (the operation's element) with its parameters.
    void writeBody(QXmlStreamWriter& out) const;

private:
    std::vector<const TypeInfo*> paramTypes() const;

    const InterfaceInfo* iface_;
    const OperationInfo* operation_;
    std::vector<Value> args_;
};

}  // namespace vx::soap
