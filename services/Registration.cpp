/*
 * Drives the service units through their start counters. registerUnits starts each unit in the
 * fixed order of serviceUnits and collects failures instead of stopping. registerAll turns those
 * failures into one ContractError, and finalizeAll stops the units in reverse order.
 */
#include "services/Registration.h"

#include "services/ContractError.h"
#include "services/Units.h"

#include "platform/soap/InterfaceRegistry.h"
#include "platform/soap/TypeRegistry.h"

#include <QStringList>

#include <array>
#include <exception>

namespace vx::services {

std::span<ServiceUnit* const> serviceUnits() {
    // Each entry is the address that a unit's accessor returns, and the array is built once, on
    // the first call.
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

std::vector<UnitFailure> registerUnits(std::span<ServiceUnit* const> units, const UnitContext& context) {
    std::vector<UnitFailure> failures;
    for (ServiceUnit* unit : units) {
        // Only vx::Exception and std::exception are caught; any other exception leaves the loop
        // and reaches the caller.
        try {
            unit->initialize(context);
        } catch (const vx::Exception& e) {
            failures.push_back({unit->name(), e.message()});
        } catch (const std::exception& e) {
            failures.push_back({unit->name(), QString::fromLocal8Bit(e.what())});
        }
    }
    return failures;
}

void registerAll(const NamespaceHosts& hosts) {
    const UnitContext context{hosts, soap::interfaceRegistry(), soap::typeRegistry()};
    const std::vector<UnitFailure> failures = registerUnits(serviceUnits(), context);
    if (failures.empty()) return;
    QStringList lines;
    for (const UnitFailure& f : failures) lines << QStringLiteral("%1: %2").arg(f.unit, f.message);
    // With two failures the message begins "2 of 14 service units did not register", followed by
    // one "unit: message" line per failure.
    throw ContractError(QStringLiteral("%1 of %2 service units did not register; the others did.\n%3")
                            .arg(failures.size())
                            .arg(serviceUnits().size())
                            .arg(lines.join(QLatin1Char('\n'))));
}

void finalizeAll() {
    const auto units = serviceUnits();
    // Reverse order stops the later units before the ones that started earlier.
    for (auto it = units.rbegin(); it != units.rend(); ++it) (*it)->finalize();
}

}  // namespace vx::services
