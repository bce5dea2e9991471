// The service that takes an XML document: contracts/WSIntegracaoSafeTrace.contract.
#include "services/Units.h"

namespace vx::services::units {

ServiceUnit& WSIntegracaoSafeTrace() {
    static ContractUnit unit(QStringLiteral("WSIntegracaoSafeTrace"), false);
    return unit;
}

}  // namespace vx::services::units
