#include "module/ModuleLifecycle.h"

#include "data/ModuleApplication.h"
#include "data/U_Datamodule_Library.h"
#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/C_PesquisaGlobal5Report.h"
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

template <typename T>
void freeShared(T*& reference) {
    T* object = reference;
    reference = nullptr;
    delete object;  // owned by the application object until now (Qt parent ownership)
}
}  // namespace

void startUp() {
    auto& holder = applicationHolder();
    if (!holder) holder = std::make_unique<vx::ui::Application>();
    vx::data::ModuleApplication = holder.get();
    // The shared dialogs, owned by the application object and not shown.
    vx::framework::F_PesquisaGlobal = holder->createForm<vx::framework::TF_PesquisaGlobal>();
    vx::framework::F_PesquisaGlobal2 = holder->createForm<vx::framework::TF_PesquisaGlobal2>();
    vx::framework::F_PesquisaGlobal5 = holder->createForm<vx::framework::TF_PesquisaGlobal5>();
    vx::framework::F_PesquisaGlobal5Report = holder->createForm<vx::framework::TF_PesquisaGlobal5Report>();
    vx::framework::F_Erro = holder->createForm<vx::framework::TF_Erro>();
    // Owned by the application object, as every shared object of the module.
    vx::data::DataModule_Library = new vx::data::TDataModule_Library(holder.get());  // Qt parent ownership
    // Not a literal: the setting lives in the platform library and outlives the module.
    vx::db::FormatSettings::current().shortDateFormat = QString::fromLatin1("dd/mm/yyyy");
}

void libExit() {
    if (auto* app = vx::data::ModuleApplication) app->setOnException({});  // the handler's dialog is going away
    // Each reference is cleared before its object goes.
    freeShared(vx::framework::F_PesquisaGlobal);
    freeShared(vx::framework::F_PesquisaGlobal2);
    freeShared(vx::framework::F_PesquisaGlobal5);
    // F_PesquisaGlobal5Report stays: its owner, the application object, destroys it at unload.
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
    vx::framework::F_PesquisaGlobal = nullptr;
    vx::framework::F_PesquisaGlobal2 = nullptr;
    vx::framework::F_PesquisaGlobal5 = nullptr;
    vx::framework::F_PesquisaGlobal5Report = nullptr;  // destroyed with its owner below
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
