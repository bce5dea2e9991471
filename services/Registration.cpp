#include "services/Registration.h"

#include "services/Units.h"

#include "platform/soap/InterfaceRegistry.h"
#include "platform/soap/TypeRegistry.h"

#include <array>

namespace vx::services {

std::span<ServiceUnit* const> serviceUnits() {
    static const std::array<ServiceUnit*, 14> order{
        &units::WS_CEP(),         &units::WSIntegracaoRavex(),
        &units::WSIntegracaoSafeTrace(), &units::WSCargas(),
        &units::WSNFe(),          &units::WSCTe(),
        &units::WSMDFe(),         &units::InvoiceCareServices1(),
        &units::WS_MDE(),         &units::U_RoterizacaoVisilogWS(),
        &units::ApisulLog(),      &units::WS_PamCard(),
        &units::U_MapeamentoDadosPlugBoleto(), &units::U_AverbacaoSeguroATM()};
    return order;
}

void registerAll() { registerAll(NamespaceHosts{}); }

void registerAll(const NamespaceHosts& hosts) {
    const UnitContext context{hosts, soap::interfaceRegistry(), soap::typeRegistry()};
    for (ServiceUnit* unit : serviceUnits()) unit->initialize(context);
}

void finalizeAll() {
    const auto units = serviceUnits();
    for (auto it = units.rbegin(); it != units.rend(); ++it) (*it)->finalize();
}

}  // namespace vx::services
