// Cargo integration, cargoes interface. Its contract may be missing from a build: then it registers nothing.
#include "services/Units.h"

namespace vx::services::units {

ServiceUnit& WSCargas() {
    static ContractUnit unit(QStringLiteral("WSCargas"), true);
    return unit;
}

}  // namespace vx::services::units
