// Freight payment service: contracts/WS_PamCard.contract.
#include "services/Units.h"

namespace vx::services::units {

ServiceUnit& WS_PamCard() {
    static ContractUnit unit(QStringLiteral("WS_PamCard"), false);
    return unit;
}

}  // namespace vx::services::units
