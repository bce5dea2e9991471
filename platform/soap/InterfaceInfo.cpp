/*
 * Looks up operations and parameters by name, taking the first match in registration order. It
 * also derives return element names and SOAP actions from what was registered.
 */
#include "platform/soap/InterfaceInfo.h"

namespace vx::soap {

QString OperationInfo::returnElementName(InvokeStyle style) const {
    // A method registration with an empty return name still falls back to the style's default
    // name.
    if (methodInfoRegistered && !returnName.isEmpty()) return returnName;
    return style == InvokeStyle::Document ? name + QStringLiteral("Result") : QStringLiteral("return");
}

const ParamInfo* OperationInfo::param(QStringView paramName) const {
    for (const ParamInfo& p : params)
        if (p.name == paramName) return &p;
    return nullptr;
}

const OperationInfo* InterfaceInfo::operation(QStringView opName) const {
    for (const OperationInfo& op : operations_)
        if (op.name == opName) return &op;
    return nullptr;
}

OperationInfo* InterfaceInfo::mutableOperation(QStringView opName) {
    for (OperationInfo& op : operations_)
        if (op.name == opName) return &op;
    return nullptr;
}

QString InterfaceInfo::soapActionFor(QStringView opName) const {
    if (!soapAction_) return {};
    QString action = *soapAction_;
    // Replaces every occurrence of the placeholder: the pattern "urn:svc#%operationName%" with
    // "Get" gives "urn:svc#Get".
    action.replace(QStringLiteral("%operationName%"), opName.toString());
    return action;
}

OperationInfo& InterfaceInfo::addOperation(OperationInfo op) {
    // The reference stays valid only until the vector reallocates, unless reserveOperations made
    // room first.
    operations_.push_back(std::move(op));
    return operations_.back();
}

}  // namespace vx::soap
