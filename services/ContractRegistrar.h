#pragma once
// Registers one unit of a parsed contract: first its interfaces (with their
// SOAP action, invoke options, method and parameter information), then its
// types in the unit's order. Everything is resolved and checked before the
// registries are touched, so a faulty unit registers nothing.

#include "services/ContractParser.h"
#include "services/NamespaceHosts.h"

#include "platform/soap/InterfaceRegistry.h"
#include "platform/soap/TypeRegistry.h"

namespace vx::services {

struct RegistrationCounts {
    int interfaces = 0;
    int operations = 0;
    int types = 0;
};

class ContractRegistrar {
public:
    ContractRegistrar(const NamespaceHosts& hosts, soap::InterfaceRegistry& interfaces, soap::TypeRegistry& types)
        : hosts_(hosts), interfaces_(interfaces), types_(types) {}

    RegistrationCounts registerUnit(const ContractUnitText& unit, const QString& source) const;

private:
    const NamespaceHosts& hosts_;
    soap::InterfaceRegistry& interfaces_;
    soap::TypeRegistry& types_;
};

}  // namespace vx::services
