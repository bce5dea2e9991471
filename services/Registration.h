#pragma once
// What the module's load sequence calls: the service units' initialisations in
// their order (the SOAP registrations, the bank-slip map between WS_PamCard and
// U_AverbacaoSeguroATM), and at unload their finalisations in reverse order.

#include "services/NamespaceHosts.h"

#include <QString>

#include <span>
#include <vector>

namespace vx::services {

class ServiceUnit;
struct UnitContext;

// The service units in load order.
std::span<ServiceUnit* const> serviceUnits();

// A unit that could not be initialised, and why.
struct UnitFailure {
    QString unit;
    QString message;
};

// Initialises the given units in order, each whatever the others did: a unit
// that fails is left out and reported, every other one is in place (the
// bank-slip map among them).
std::vector<UnitFailure> registerUnits(std::span<ServiceUnit* const> units, const UnitContext& context);

// Initialises every service unit (each at most once while started), with the
// placeholder hosts or the caller's. When units fail, every other one is
// still initialised; then a ContractError names each failed unit and why.
void registerAll();
void registerAll(const NamespaceHosts& hosts);
// Finalises them in reverse order: frees the bank-slip map. The SOAP
// registrations stay; they end with the registries.
void finalizeAll();

}  // namespace vx::services
