// Route planning service: contracts/U_RoterizacaoVisilogWS.contract.
#include "services/Units.h"

namespace vx::services::units {

ServiceUnit& U_RoterizacaoVisilogWS() {
    static ContractUnit unit(QStringLiteral("U_RoterizacaoVisilogWS"), false);
    return unit;
}

}  // namespace vx::services::units
