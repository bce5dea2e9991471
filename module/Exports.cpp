// The functions the host calls by name. Nothing else of the module is visible.
#include "data/ModuleApplication.h"
#include "data/U_Datamodule_Library.h"
#include "framework/U_Erro.h"
#include "platform/Exception.h"
#include "freight_print/U_Impressao_Frete_CTRC_Castelvo.h"
#include "freight_print/U_Impressao_Frete_CTRC_Dunmora.h"
#include "module/ModuleLifecycle.h"

#include <cstdint>

#define VOREX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

int languageFrom(const QString& text) {
    bool ok = false;
    const int language = text.trimmed().toInt(&ok);
    return ok ? language : 1;
}

}  // namespace

// Attaches the module to the host's session (the handle of its open connection).
VOREX_EXPORT void DBSync(std::int32_t /*ignored*/, std::uint32_t hostHandle, std::int32_t /*ignored*/) {
    using vx::data::DataModule_Library;
    auto& app = vx::data::moduleApplication();
    app.handleNeeded();
    // Every later failure of the module's screens reaches the error dialog.
    app.setOnException([](const std::exception& E) {
        if (!vx::framework::F_Erro) throw vx::Exception(vx::framework::TF_Erro::messageOf(E));
        vx::framework::F_Erro->Translate(nullptr, E);
    });
    vx::db::Database& db = *DataModule_Library->Database1;
    db.closeDataSets();
    db.close();
    db.setHandle(hostHandle);
    const QString params = DataModule_Library->GetParametrosSessao();
    db.setHandle(0);
    db.setParamsText(params);
    db.setHandle(hostHandle);
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(
        languageFrom(db.paramValue(QStringLiteral("LANGUAGE"))));
}

// Frees the shared objects; the host unloads the module next.
VOREX_EXPORT void LibExit() { vx::module::libExit(); }

// Print the bills selected on the host's freight-bill screen; the argument is
// the address of the host's variable that refers to that screen, passed on unchanged.
VOREX_EXPORT void ex_Impressao_Frete_CTRC_Castelvo(TF_Fretes_CTRC** F_Fretes_CTRC) {
    vx::freight::Impressao_Frete_CTRC_Castelvo(F_Fretes_CTRC);
}

VOREX_EXPORT void ex_impressao_frete_ctrc_dunmora(TF_Fretes_CTRC** F_Fretes_CTRC) {
    vx::freight::Impressao_Frete_CTRC_Dunmora(F_Fretes_CTRC);
}
