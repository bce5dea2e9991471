#pragma once
// A unit of the module that does work at load and unload. Its start counter
// guards the work: only the first start initialises, only the last stop finalises.

#include "services/NamespaceHosts.h"

#include "platform/soap/InterfaceRegistry.h"
#include "platform/soap/TypeRegistry.h"

#include <QString>

namespace vx::services {

struct UnitContext {
    const NamespaceHosts& hosts;
    soap::InterfaceRegistry& interfaces;
    soap::TypeRegistry& types;
};

class ServiceUnit {
public:
    explicit ServiceUnit(QString name) : name_(std::move(name)) {}
    virtual ~ServiceUnit() = default;
    ServiceUnit(const ServiceUnit&) = delete;
    ServiceUnit& operator=(const ServiceUnit&) = delete;

    const QString& name() const { return name_; }
    int startCount() const { return startCount_; }

    void initialize(const UnitContext& context);
    void finalize();

protected:
    virtual void doInitialize(const UnitContext& context) = 0;
    virtual void doFinalize() {}

private:
    QString name_;
    int startCount_ = 0;
};

// A service unit whose registrations come from its contract, as the build wrote it into tables.
class ContractUnit final : public ServiceUnit {
public:
    // `optional`: a missing contract registers nothing instead of failing the load.
    ContractUnit(QString name, bool optional) : ServiceUnit(std::move(name)), optional_(optional) {}

    // Whether the contract file was found (and so registered).
    bool hasContract() const;
    int registeredTypes() const { return registeredTypes_; }
    int registeredInterfaces() const { return registeredInterfaces_; }

protected:
    void doInitialize(const UnitContext& context) override;

private:
    bool optional_;
    int registeredTypes_ = 0;
    int registeredInterfaces_ = 0;
};

}  // namespace vx::services
