// Cargo integration, CT-e interface. Its contract may be missing from a build: then it registers nothing.
#include "services/Units.h"

namespace vx::services::units {

ServiceUnit& WSCTe() {
    static ContractUnit unit(QStringLiteral("WSCTe"), true);
    return unit;
}

}  // namespace vx::services::units
