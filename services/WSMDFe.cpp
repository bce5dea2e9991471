// Cargo integration, MDF-e interface. Its contract may be missing from a build: then it registers nothing.
#include "services/Units.h"

namespace vx::services::units {

ServiceUnit& WSMDFe() {
    static ContractUnit unit(QStringLiteral("WSMDFe"), true);
    return unit;
}

}  // namespace vx::services::units
