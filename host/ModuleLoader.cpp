/*
 * Loads the module library, resolves DBSync and LibExit at construction, and calls LibExit before
 * dlclose on destruction. Other exports are looked up by name when asked for.
 */
#include "host/ModuleLoader.h"

#include <QCoreApplication>

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace vx::host {

QString ModuleLoader::defaultPath() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/libvorex_module.so");
}

ModuleLoader::ModuleLoader(const QString& path) {
    // RTLD_NOW resolves every symbol at load time, so unresolved ones fail here rather than at
    // first call.
    handle_ = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) throw std::runtime_error(std::string("cannot load the module: ") + dlerror());
    dbSync_ = reinterpret_cast<DBSyncFn>(dlsym(handle_, "DBSync"));
    libExit_ = reinterpret_cast<LibExitFn>(dlsym(handle_, "LibExit"));
    // The library is closed before throwing, because the destructor does not run for a constructor
    // that throws.
    if (!dbSync_ || !libExit_) {
        dlclose(handle_);
        handle_ = nullptr;
        throw std::runtime_error("the module lacks DBSync or LibExit");
    }
}

ModuleLoader::~ModuleLoader() {
    if (!handle_) return;
    libExit_();
    dlclose(handle_);
}

void* ModuleLoader::symbol(const char* name) const { return dlsym(handle_, name); }

}  // namespace vx::host
