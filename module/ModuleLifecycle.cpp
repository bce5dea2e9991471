#include "module/ModuleLifecycle.h"

#include "data/ModuleApplication.h"
#include "data/U_Datamodule_Library.h"
#include "framework/U_Erro.h"
#include "platform/db/Variant.h"
#include "platform/soap/InterfaceRegistry.h"
#include "platform/soap/TypeRegistry.h"
#include "services/Registration.h"

#include <cstdio>
#include <exception>

#include <memory>

namespace vx::module {

namespace {
// The application object lives from load to unload.
std::unique_ptr<vx::ui::Application>& applicationHolder() {
    static std::unique_ptr<vx::ui::Application> holder;
    return holder;
}
}  // namespace

void startUp() {
    auto& holder = applicationHolder();
    if (!holder) holder = std::make_unique<vx::ui::Application>();
    vx::data::ModuleApplication = holder.get();
    vx::framework::F_Erro = holder->createForm<vx::framework::TF_Erro>();
    // Owned by the application object, as every shared object of the module.
    vx::data::DataModule_Library = new vx::data::TDataModule_Library(holder.get());  // Qt parent ownership
    // Not a literal: the setting lives in the platform library and outlives the module.
    vx::db::FormatSettings::current().shortDateFormat = QString::fromLatin1("dd/mm/yyyy");
}

void libExit() {
    if (auto* app = vx::data::ModuleApplication) app->setOnException({});  // the handler's dialog is going away
    if (auto* dialog = vx::framework::F_Erro) {
        vx::framework::F_Erro = nullptr;
        delete dialog;  // Qt parent ownership: the hidden window lets go of it
    }
    if (auto* dm = vx::data::DataModule_Library) {
        vx::data::DataModule_Library = nullptr;
        delete dm;  // closes Database1; the host's connection stays open
    }
}

void load() {
    // Service registrations and the bank-slip map come first, then the start-up block.
    // Nothing can reach the host from a library constructor: a contract that
    // fails to register is reported on standard error and the module loads without it.
    try {
        vx::services::registerAll();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vorex module: service registrations failed: %s\n", e.what());
    }
    startUp();
}

void unload() {
    vx::framework::F_Erro = nullptr;
    vx::data::DataModule_Library = nullptr;
    vx::data::ModuleApplication = nullptr;
    applicationHolder().reset();  // destroys whatever it still owns
    vx::services::finalizeAll();
    // The registries live in the platform library and outlive the module; the
    // module's registrations end with it (a later load registers them afresh).
    vx::soap::interfaceRegistry().clear();
    vx::soap::typeRegistry().clear();
}

}  // namespace vx::module

// One constructor and one destructor run the sequences, in this order.
__attribute__((constructor)) static void vorexModuleLoad() { vx::module::load(); }
__attribute__((destructor)) static void vorexModuleUnload() { vx::module::unload(); }
