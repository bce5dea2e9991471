#pragma once
// The module's own application object (created at load, destroyed at unload).

#include "platform/ui/Application.h"

namespace vx::data {

inline vx::ui::Application* ModuleApplication = nullptr;

// The application object, created on first use (a module used without its
// load sequence, as in tests, gets one too).
vx::ui::Application& moduleApplication();

}  // namespace vx::data
