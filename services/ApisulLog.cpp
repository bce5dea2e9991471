// Trip monitoring requests: contracts/ApisulLog.contract.
#include "services/Units.h"

namespace vx::services::units {

ServiceUnit& ApisulLog() {
    static ContractUnit unit(QStringLiteral("ApisulLog"), false);
    return unit;
}

}  // namespace vx::services::units
