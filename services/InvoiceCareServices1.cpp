// NF-e retrieval service: contracts/InvoiceCareServices1.contract.
#include "services/Units.h"

namespace vx::services::units {

ServiceUnit& InvoiceCareServices1() {
    static ContractUnit unit(QStringLiteral("InvoiceCareServices1"), false);
    return unit;
}

}  // namespace vx::services::units
