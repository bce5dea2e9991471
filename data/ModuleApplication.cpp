/*
 * Returns the module's application object, throwing std::logic_error when ModuleApplication has
 * not been set.
 */
#include "data/ModuleApplication.h"

#include <stdexcept>

namespace vx::data {

vx::ui::Application& moduleApplication() {
    if (!ModuleApplication) throw std::logic_error("the module's application object does not exist");
    return *ModuleApplication;
}

}  // namespace vx::data
