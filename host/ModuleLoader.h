#pragma once
// Loads the module library with dlopen and reaches its exports by name, as
// any host of the module does. Unloads it (LibExit, then dlclose) on destruction.

#include <QString>

#include <cstdint>

namespace vx::host {

class ModuleLoader {
public:
    using DBSyncFn = void (*)(std::int32_t, std::uint32_t, std::int32_t);
    using LibExitFn = void (*)();

    // Throws std::runtime_error with dlerror's text when the library or an export is missing.
    explicit ModuleLoader(const QString& path);
    ~ModuleLoader();
    ModuleLoader(const ModuleLoader&) = delete;
    ModuleLoader& operator=(const ModuleLoader&) = delete;

    void dbSync(std::uint32_t handle) const { dbSync_(0, handle, 0); }
    // An export added by a later version; null when absent.
    void* symbol(const char* name) const;

    static QString defaultPath();

private:
    void* handle_ = nullptr;
    DBSyncFn dbSync_ = nullptr;
    LibExitFn libExit_ = nullptr;
};

}  // namespace vx::host
