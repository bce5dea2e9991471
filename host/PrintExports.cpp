/*
 * Turns named module exports into typed function pointers, throwing std::runtime_error when an
 * export is absent.
 */
#include "host/PrintExports.h"

#include <stdexcept>

namespace vx::host {

PrintExport printExport(const ModuleLoader& module, const QString& layout) {
    // Any layout other than "castelvo" selects the dunmora export. The names keep their exact
    // casing because lookup by name is case-sensitive.
    const char* name = layout == QLatin1String("castelvo") ? "ex_Impressao_Frete_CTRC_Castelvo"
                                                          : "ex_impressao_frete_ctrc_dunmora";
    auto* fn = reinterpret_cast<PrintExport>(module.symbol(name));
    if (!fn) throw std::runtime_error(std::string("the module lacks ") + name);
    return fn;
}

SalesTeamExport salesTeamExport(const ModuleLoader& module) {
    auto* fn = reinterpret_cast<SalesTeamExport>(module.symbol("ex_equipe"));
    if (!fn) throw std::runtime_error("the module lacks ex_equipe");
    return fn;
}

}  // namespace vx::host
