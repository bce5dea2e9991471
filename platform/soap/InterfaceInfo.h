#pragma once
// A registered service interface: its namespace, encoding name, default SOAP
// action, invoke style and its operations in order, with the method and
// parameter information registered for them.

#include "platform/soap/TypeInfo.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace vx::soap {

enum class InvokeStyle { Document, Rpc };
enum class ParamDirection { In, InOut, Out };

// Parameter information, or the result part of method information.
struct PartInfo {
    bool registered = false;
    QString ns;        // the element's namespace; empty: the interface's (or none when unqualified)
    QString itemName;  // array item name
    int flags = 0;
};

struct ParamInfo {
    QString name;
    const TypeInfo* type = nullptr;
    ParamDirection direction = ParamDirection::In;
    PartInfo info;

    bool sent() const { return direction != ParamDirection::Out; }
    bool returned() const { return direction != ParamDirection::In; }
};

struct OperationInfo {
    QString name;
    std::vector<ParamInfo> params;
    const TypeInfo* result = nullptr;  // null: a procedure
    bool methodInfoRegistered = false;
    QString returnName;  // registered return element name
    PartInfo resultInfo;

    // The return element: the registered name, else "<operation>Result" in
    // document style and "return" in RPC style.
    QString returnElementName(InvokeStyle style) const;
    const ParamInfo* param(QStringView name) const;
};

class InterfaceInfo {
public:
    InterfaceInfo(QString unit, QString name, QString ns, std::optional<QString> encoding)
        : unit_(std::move(unit)), name_(std::move(name)), ns_(std::move(ns)), encoding_(std::move(encoding)) {}

    const QString& unit() const { return unit_; }
    const QString& name() const { return name_; }
    const QString& ns() const { return ns_; }
    // The encoding name as registered, or none.
    const std::optional<QString>& encoding() const { return encoding_; }
    // The default SOAP action pattern ("%operationName%" stands for the operation), or none.
    const std::optional<QString>& soapActionPattern() const { return soapAction_; }
    InvokeStyle style() const { return style_; }
    const std::vector<OperationInfo>& operations() const { return operations_; }
    // Null when the interface has no such operation.
    const OperationInfo* operation(QStringView name) const;
    // The SOAP action a call of `operation` sends: empty without a registered pattern.
    QString soapActionFor(QStringView operation) const;

    // Building (before and while registering).
    void setSoapActionPattern(std::optional<QString> pattern) { soapAction_ = std::move(pattern); }
    void setStyle(InvokeStyle style) { style_ = style; }
    OperationInfo& addOperation(OperationInfo op);
    void reserveOperations(int count) { operations_.reserve(static_cast<std::size_t>(count)); }
    OperationInfo* mutableOperation(QStringView name);

private:
    QString unit_;
    QString name_;
    QString ns_;
    std::optional<QString> encoding_;
    std::optional<QString> soapAction_;
    InvokeStyle style_ = InvokeStyle::Rpc;  // unless document invoke options are registered
    std::vector<OperationInfo> operations_;
};

}  // namespace vx::soap
