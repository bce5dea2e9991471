#pragma once
// What the module's load sequence calls: the service units' initialisations in
// their order (the SOAP registrations, the bank-slip map between WS_PamCard and
// U_AverbacaoSeguroATM), and at unload their finalisations in reverse order.

#include "services/NamespaceHosts.h"

#include <span>

namespace vx::services {

class ServiceUnit;

// The service units in load order.
std::span<ServiceUnit* const> serviceUnits();

// Initialises every service unit (each at most once while started), with the
// placeholder hosts or the caller's.
void registerAll();
void registerAll(const NamespaceHosts& hosts);
// Finalises them in reverse order: frees the bank-slip map. The SOAP
// registrations stay; they end with the registries.
void finalizeAll();

}  // namespace vx::services
