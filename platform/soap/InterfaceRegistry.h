#pragma once
// The process-wide registry of invokable service interfaces. Registration runs
// in steps: the interface, its default SOAP action, its invoke
// options, then method and parameter information per operation.

#include "platform/soap/InterfaceInfo.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

namespace vx::soap {

class InterfaceRegistry {
public:
    InterfaceRegistry() = default;
    InterfaceRegistry(const InterfaceRegistry&) = delete;
    InterfaceRegistry& operator=(const InterfaceRegistry&) = delete;

    // Registers an interface with its namespace, encoding and operations. Throws when the name is taken.
    InterfaceInfo& registerInterface(std::unique_ptr<InterfaceInfo> iface);
    void registerDefaultSoapAction(QStringView iface, std::optional<QString> pattern);
    void registerInvokeOptions(QStringView iface, InvokeStyle style);
    void registerMethodInfo(QStringView iface, QStringView operation, const QString& returnName, const PartInfo& result);
    void registerParamInfo(QStringView iface, QStringView operation, QStringView param, const PartInfo& info);

    // Null when not registered.
    const InterfaceInfo* find(QStringView name) const;
    // Every interface registered in the namespace, in order.
    std::vector<const InterfaceInfo*> findByNamespace(QStringView ns) const;
    int size() const { return static_cast<int>(interfaces_.size()); }
    const InterfaceInfo& at(int index) const { return *interfaces_[index]; }

    // Forgets every registration (tests; the end of the registries' life).
    void clear() { interfaces_.clear(); }

private:
    InterfaceInfo& mutableInterface(QStringView name);
    OperationInfo& mutableOperation(QStringView iface, QStringView operation);
    std::vector<std::unique_ptr<InterfaceInfo>> interfaces_;
};

// The one interface registry of the process.
InterfaceRegistry& interfaceRegistry();

}  // namespace vx::soap
