// NF-e documents addressed to the company, application server (RPC): contracts/WS_MDE.contract.
#include "services/Units.h"

namespace vx::services::units {

ServiceUnit& WS_MDE() {
    static ContractUnit unit(QStringLiteral("WS_MDE"), false);
    return unit;
}

}  // namespace vx::services::units
