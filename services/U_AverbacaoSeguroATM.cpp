// Cargo insurance endorsement (RPC, ISO-8859-1): contracts/U_AverbacaoSeguroATM.contract.
#include "services/Units.h"

namespace vx::services::units {

ServiceUnit& U_AverbacaoSeguroATM() {
    static ContractUnit unit(QStringLiteral("U_AverbacaoSeguroATM"), false);
    return unit;
}

}  // namespace vx::services::units
