// Delivery monitoring, three bindings of one service: contracts/WSIntegracaoRavex.contract.
#include "services/Units.h"

namespace vx::services::units {

ServiceUnit& WSIntegracaoRavex() {
    static ContractUnit unit(QStringLiteral("WSIntegracaoRavex"), false);
    return unit;
}

}  // namespace vx::services::units
