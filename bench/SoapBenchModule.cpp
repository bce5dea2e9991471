// A stand-in module for the load benchmark: the same code with or without the
// service registrations at load. Unloading forgets what loading registered, so
// that every load starts from empty registries.
#include "services/Registration.h"

#include "platform/soap/InterfaceRegistry.h"
#include "platform/soap/TypeRegistry.h"

namespace {

__attribute__((constructor)) void load() {
#ifdef VOREX_BENCH_WITH_REGISTRATIONS
    vx::services::registerAll();
#endif
}

__attribute__((destructor)) void unload() {
    vx::services::finalizeAll();
    vx::soap::interfaceRegistry().clear();
    vx::soap::typeRegistry().clear();
}

}  // namespace

// Keeps the registration code in both builds of the module.
extern "C" __attribute__((visibility("default"))) void* vorex_bench_register_entry() {
    return reinterpret_cast<void*>(static_cast<void (*)()>(&vx::services::registerAll));
}
