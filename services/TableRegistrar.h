#pragma once
// Registers one unit of the build's contract tables: first its interfaces (with
// their SOAP action, invoke options, method and parameter information), then
// its types in the unit's order, exactly as ContractRegistrar registers the
// unit from its text. The tables were checked when they were written; what is
// left to check is whether the registries already hold the unit's names, and
// then nothing is registered.

#include "services/ContractRegistrar.h"
#include "services/ContractTables.h"
#include "services/NamespaceHosts.h"

#include "platform/soap/InterfaceRegistry.h"
#include "platform/soap/TypeRegistry.h"

#include <QStringView>

namespace vx::services {

// The unit's row in the build's tables; null when no contract declares it.
const tables::UnitRow* contractTableUnit(QStringView name);

class TableRegistrar {
public:
    TableRegistrar(const NamespaceHosts& hosts, soap::InterfaceRegistry& interfaces, soap::TypeRegistry& types)
        : hosts_(hosts), interfaces_(interfaces), types_(types) {}

    RegistrationCounts registerUnit(const tables::UnitRow& unit) const;

private:
    const NamespaceHosts& hosts_;
    soap::InterfaceRegistry& interfaces_;
    soap::TypeRegistry& types_;
};

}  // namespace vx::services
