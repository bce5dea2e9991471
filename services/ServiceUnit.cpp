#include "services/ServiceUnit.h"

#include "services/ContractError.h"
#include "services/TableRegistrar.h"

#include <QtGlobal>

namespace vx::services {

void ServiceUnit::initialize(const UnitContext& context) {
    if (startCount_++ != 0) return;
    try {
        doInitialize(context);
    } catch (...) {
        startCount_ = 0;  // a failed start can be retried
        throw;
    }
}

void ServiceUnit::finalize() {
    if (startCount_ == 0) return;
    if (--startCount_ == 0) doFinalize();
}

bool ContractUnit::hasContract() const { return contractTableUnit(name()) != nullptr; }

void ContractUnit::doInitialize(const UnitContext& context) {
    // The registries belong to the platform library and outlive an unloaded module: a
    // module loaded again finds its unit's registrations in place and keeps them. Every
    // contract unit registers an interface, so its interfaces tell.
    int earlierInterfaces = 0;
    for (int i = 0; i < context.interfaces.size(); ++i) earlierInterfaces += context.interfaces.at(i).unit() == name();
    if (earlierInterfaces > 0) {
        registeredTypes_ = static_cast<int>(context.types.typesOfUnit(name()).size());
        registeredInterfaces_ = earlierInterfaces;
        return;
    }
    const tables::UnitRow* unit = contractTableUnit(name());
    if (!unit) {
        if (optional_) {
            qInfo("vorex: no contract for service unit %s; it registers nothing", qPrintable(name()));
            return;
        }
        throw ContractError(QStringLiteral("No contract file declares the unit %1").arg(name()));
    }
    // The contract was read and checked when the build wrote its tables: loading only links them.
    const RegistrationCounts counts = TableRegistrar(context.hosts, context.interfaces, context.types).registerUnit(*unit);
    registeredTypes_ = counts.types;
    registeredInterfaces_ = counts.interfaces;
}

}  // namespace vx::services
