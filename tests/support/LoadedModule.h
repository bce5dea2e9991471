#pragma once
// The built module loaded the way a host loads it (dlopen, exports by name),
// and unloaded (LibExit, then dlclose) when the object goes.

#include <dlfcn.h>

#include <cstdint>
#include <stdexcept>

namespace vx::test {

class LoadedModule {
public:
    using DBSyncFn = void (*)(std::int32_t, std::uint32_t, std::int32_t);
    using LibExitFn = void (*)();

    LoadedModule() {
        handle_ = dlopen(VOREX_LIB_DIR "/libvorex_module.so", RTLD_NOW | RTLD_LOCAL);
        if (!handle_) throw std::runtime_error(dlerror());
        dbSync = reinterpret_cast<DBSyncFn>(dlsym(handle_, "DBSync"));
        libExit = reinterpret_cast<LibExitFn>(dlsym(handle_, "LibExit"));
    }
    ~LoadedModule() {
        if (libExit) libExit();
        dlclose(handle_);
    }
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    // An export by name, as the given function type; null when absent.
    template <typename Fn>
    Fn exported(const char* name) const {
        return reinterpret_cast<Fn>(dlsym(handle_, name));
    }

    DBSyncFn dbSync = nullptr;
    LibExitFn libExit = nullptr;

private:
    void* handle_ = nullptr;
};

}  // namespace vx::test
