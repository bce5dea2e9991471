/*
 * Writes a fixed list of accounting inconsistencies still waiting for their users, one insert per
 * row, each dated back from the demo's reference day. It draws nothing from the random stream, so
 * running it as the last step leaves every earlier step's rows unchanged.
 */
#include "dbserver/DemoSteps.h"

#include "dbserver/DemoCalendar.h"

#include <array>

namespace vx::dbserver::demo {

// The online accounting's inconsistencies that its users have not looked at
// yet, as the accounting screens list them.
void addPendingInconsistencies(DemoContext& ctx)
{
    // One pending inconsistency as it is written: the user and company it belongs to, how many
    // days before the reference day it is dated, and the document it concerns.
    struct Pending {
        const char* user;
        int company;
        int daysAgo;
        const char* kind;
        const char* document;
        // In these rows the key is the document number without its series or separator, e.g.
        // '2215/2' gives 22152.
        long long key;
        const char* text;
    };
    constexpr std::array<Pending, 6> rows = {{
        {"DEMO", 1, 12, "NF Saída", "2-002215", 2215,
         "Conta contábil de receita não informada para a natureza de operação 5352."},
        {"DEMO", 1, 9, "CTRC", "1-003417", 3417,
         "Histórico padrão inexistente para o lançamento de ICMS sobre frete."},
        {"DEMO", 1, 9, "Título a Receber", "2215/2", 22152,
         "Espécie de cobrança sem conta contábil de clientes associada. Verifique o cadastro da espécie de "
         "cobrança e a configuração da contabilização automática para a empresa antes de reprocessar o "
         "período; os lançamentos deste título ficaram pendentes e não serão enviados à contabilidade "
         "enquanto a inconsistência não for corrigida pelo responsável."},
        {"DEMO", 2, 5, "NF Saída", "1-004318", 4318, "Centro de custo inativo na data do lançamento."},
        {"DEMO", 3, 2, "Baixa de Título", "9811/1", 98111, "Conta bancária sem conta contábil vinculada."},
        {"CONSULTA", 1, 3, "CTRC", "1-003420", 3420, "Período contábil fechado para a data de emissão."},
    }};
    // The id comes from the sequence inside the statement, so no key is fetched first. A row with
    // daysAgo 9 is dated 9 days before the reference day.
    for (const auto& r : rows)
        ctx.exec("INSERT INTO VOREX_FIS.INCONSISTENCIA_PENDENTE (ID_INCONSISTENCIA_PENDENTE, USERNAME, "
                 "CODIGO_EMPRESA, DATA, ESPECIE, DOCUMENTO, CHAVE, DESCRICAO_ERRO) "
                 "VALUES (VOREX_FIS.SQ_INCONSISTENCIA_PENDENTE.NEXTVAL, :USERNAME, :EMPRESA, :DATA, :ESPECIE, "
                 ":DOCUMENTO, :CHAVE, :DESCRICAO)",
                 {{"USERNAME", r.user},
                  {"EMPRESA", r.company},
                  {"DATA", plusDays(referenceDay(), -r.daysAgo)},
                  {"ESPECIE", r.kind},
                  {"DOCUMENTO", r.document},
                  {"CHAVE", r.key},
                  {"DESCRICAO", r.text}});
}

}  // namespace vx::dbserver::demo
