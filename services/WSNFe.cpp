// Cargo integration, NF-e interface. Its contract may be missing from a build: then it registers nothing.
#include "services/Units.h"

namespace vx::services::units {

ServiceUnit& WSNFe() {
    static ContractUnit unit(QStringLiteral("WSNFe"), true);
    return unit;
}

}  // namespace vx::services::units
