/*
 * Keeps registered interfaces in registration order, each owned through a unique_ptr. Later
 * registration steps find their interface by name and change it in place. Each of those steps
 * throws SoapError when the named interface, operation or parameter is missing. So
 * registerInterface must come first, and the interface must already list its operations and
 * parameters.
 */
#include "platform/soap/InterfaceRegistry.h"

#include "platform/soap/SoapError.h"

namespace vx::soap {

InterfaceInfo& InterfaceRegistry::registerInterface(std::unique_ptr<InterfaceInfo> iface) {
    // A null pointer is refused before it is dereferenced for its name.
    if (!iface) throw SoapError("No interface to register");
    // Names are unique. On a duplicate, the registry stays unchanged and the rejected interface is
    // destroyed with `iface`.
    if (find(iface->name())) throw SoapError(QStringLiteral("Interface '%1' is already registered").arg(iface->name()));
    interfaces_.push_back(std::move(iface));
    // Each InterfaceInfo sits in its own heap object, so the returned reference survives later
    // growth of the vector until clear().
    return *interfaces_.back();
}

void InterfaceRegistry::registerDefaultSoapAction(QStringView iface, std::optional<QString> pattern) {
    // Passing no pattern removes an earlier one, after which soapActionFor returns empty text.
    mutableInterface(iface).setSoapActionPattern(std::move(pattern));
}

void InterfaceRegistry::registerInvokeOptions(QStringView iface, InvokeStyle style) {
    mutableInterface(iface).setStyle(style);
}

void InterfaceRegistry::registerMethodInfo(QStringView iface, QStringView operation, const QString& returnName,
                                           const PartInfo& result) {
    OperationInfo& op = mutableOperation(iface, operation);
    // This flag lets returnElementName prefer returnName over the style default.
    op.methodInfoRegistered = true;
    op.returnName = returnName;
    op.resultInfo = result;
    // The flag is set here whatever the caller passed in `result`.
    op.resultInfo.registered = true;
}

void InterfaceRegistry::registerParamInfo(QStringView iface, QStringView operation, QStringView param,
                                          const PartInfo& info) {
    OperationInfo& op = mutableOperation(iface, operation);
    for (ParamInfo& p : op.params) {
        if (p.name == param) {
            p.info = info;
            p.info.registered = true;
            return;
        }
    }
    // Reached only when no parameter matched; parameters of the operation that were found have
    // returned above.
    throw SoapError(QStringLiteral("Operation '%1.%2' has no parameter '%3'")
                        .arg(iface.toString(), operation.toString(), param.toString()));
}

const InterfaceInfo* InterfaceRegistry::find(QStringView name) const {
    for (const auto& i : interfaces_)
        if (i->name() == name) return i.get();
    return nullptr;
}

std::vector<const InterfaceInfo*> InterfaceRegistry::findByNamespace(QStringView ns) const {
    std::vector<const InterfaceInfo*> found;
    // Unlike names, a namespace may be shared, so every match is collected, not just the first.
    for (const auto& i : interfaces_)
        if (i->ns() == ns) found.push_back(i.get());
    return found;
}

InterfaceInfo& InterfaceRegistry::mutableInterface(QStringView name) {
    for (auto& i : interfaces_)
        if (i->name() == name) return *i;
    throw SoapError(QStringLiteral("Interface '%1' is not registered").arg(name.toString()));
}

OperationInfo& InterfaceRegistry::mutableOperation(QStringView iface, QStringView operation) {
    OperationInfo* op = mutableInterface(iface).mutableOperation(operation);
    if (!op) throw SoapError(QStringLiteral("Interface '%1' has no operation '%2'").arg(iface.toString(), operation.toString()));
    return *op;
}

InterfaceRegistry& interfaceRegistry() {
    // A function-local static: built on the first call, with initialization that C++ makes
    // thread-safe, and living until the process ends.
    static InterfaceRegistry registry;
    return registry;
}

}  // namespace vx::soap
