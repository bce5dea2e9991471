// Postal-code lookup of the application server (RPC): contracts/WS_CEP.contract.
#include "services/Units.h"

namespace vx::services::units {

ServiceUnit& WS_CEP() {
    static ContractUnit unit(QStringLiteral("WS_CEP"), false);
    return unit;
}

}  // namespace vx::services::units
