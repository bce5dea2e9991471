// The functions the host calls by name. Nothing else of the module is visible.
#include "data/ModuleApplication.h"
#include "data/U_Datamodule_Library.h"
#include "framework/U_Erro.h"
#include "platform/Exception.h"
#include "platform/ui/QtTranslations.h"
#include "freight_print/U_Impressao_Frete_CTRC_Castelvo.h"
#include "freight_print/U_Impressao_Frete_CTRC_Dunmora.h"
#include "module/ClockCheck.h"
#include "module/ModuleLifecycle.h"
#include "data/SharedRoutines.h"
#include "sales_teams/U_Equipe.h"

#include <cstdint>
#include <memory>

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
    const int language = languageFrom(db.paramValue(QStringLiteral("LANGUAGE")));
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(language);
    // Qt's own texts (standard buttons, file and print dialogs, text menus)
    // speak the session's language, not the system locale's.
    vx::ui::installQtTranslations(vx::ui::interfaceLanguageOf(language));
    // A connection lost later can no longer ask the server for its message.
    if (vx::framework::F_Erro) vx::framework::F_Erro->fetchLostConnectionMessages();
}

// Frees the shared objects; the host unloads the module next.
VOREX_EXPORT void LibExit() { vx::module::libExit(); }

// Opens the sales-team screen. A modal screen is shown only when the local
// clock is within 3 hours of the server's, and is freed when it closes; a
// modeless one lives until the module is unloaded.
VOREX_EXPORT void ex_equipe(std::int32_t /*ignored*/, std::uint8_t modal) {
    using vx::sales::F_Equipe;
    using vx::sales::TF_Equipe;
    auto& app = vx::data::moduleApplication();
    F_Equipe = app.createForm<TF_Equipe>();
    const vx::db::DateTime server = vx::data::GetDataServidor();
    const vx::db::DateTime local = vx::db::nowLocal();
    if (!modal) {
        F_Equipe->show();
        return;
    }
    const std::unique_ptr<TF_Equipe> form(F_Equipe);
    if (vx::module::clockDiffersFromServer(server, local))
        app.message(vx::ui::MessageKind::Warning, vx::ui::Buttons::Ok,
                    QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
    else
        form->exec();
}

// Print the bills selected on the host's freight-bill screen; the argument is
// the address of the host's variable that refers to that screen, passed on unchanged.
VOREX_EXPORT void ex_Impressao_Frete_CTRC_Castelvo(TF_Fretes_CTRC** F_Fretes_CTRC) {
    vx::freight::Impressao_Frete_CTRC_Castelvo(F_Fretes_CTRC);
}

VOREX_EXPORT void ex_impressao_frete_ctrc_dunmora(TF_Fretes_CTRC** F_Fretes_CTRC) {
    vx::freight::Impressao_Frete_CTRC_Dunmora(F_Fretes_CTRC);
}
