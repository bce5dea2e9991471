/*
 * Inserts the reference rows the later demo steps depend on: cities with their postal codes,
 * region groups, cargo natures and collection kinds. Keys are pushed into ctx.reference in table
 * order, so position i of each key list belongs to entry i of kCities or kCargoes. The freight
 * bills read the cargo keys with at() and pick plate cities from the city keys.
 */
#include "dbserver/DemoSteps.h"

#include "dbserver/DemoDocuments.h"
#include "dbserver/DemoText.h"

#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vx::dbserver::demo {

namespace {

// Places, region groups, cargo natures and collection kinds.
class ReferenceData {
public:
    explicit ReferenceData(DemoContext& ctx) : ctx_(ctx), rnd_(ctx.rnd()) {}

    void run()
    {
        // cityIds, cepsByCity and ruralCepByCity are filled in the same loop, so all three share
        // the kCities index.
        for (std::size_t i = 0; i < kCities.size(); ++i) {
            const long long id = ctx_.nextKey("VOREX_FIN.SQ_CIDADE");
            ctx_.reference.cityIds.push_back(id);
            ctx_.exec("INSERT INTO VOREX_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF) VALUES (:ID, :DESCRICAO, :UF)",
                      {{"ID", id}, {"DESCRICAO", str(ctx_.city(i).name)}, {"UF", str(ctx_.city(i).uf)}});
            postalCodes(i, id);
        }

        for (const auto group : kRegionGroups) {
            const long long id = ctx_.nextKey("VOREX_FIN.SQ_GRUPO_REGIAO_VENDA");
            ctx_.reference.groupIds.push_back(id);
            ctx_.exec("INSERT INTO VOREX_FIN.GRUPO_REGIAO_VENDA (ID_GRUPO_REGIAO_VENDA, DESCRICAO) VALUES (:ID, :DESCRICAO)",
                      {{"ID", id}, {"DESCRICAO", str(group)}});
        }

        // The position in cargoIds matches the index into kCargoes, which chargesFor returns as
        // ch.cargo.
        for (const auto& cargo : kCargoes) {
            const long long id = ctx_.nextKey("VOREX_PEC.SQ_NATUREZA_CARGA");
            ctx_.reference.cargoIds.push_back(id);
            ctx_.exec("INSERT INTO VOREX_PEC.NATUREZA_CARGA (ID_NATUREZA_CARGA, DESCRICAO) VALUES (:ID, :DESCRICAO)",
                      {{"ID", id}, {"DESCRICAO", str(cargo.nature)}});
        }

        struct Kind {
            int id;
            const char* type;
            const char* description;
        };
        // The ids are the same constants addTitles uses, so receivables refer to these rows
        // without a lookup.
        constexpr std::array<Kind, 6> kinds = {{
            {kKindCash, "AV", "À Vista"},
            {kKindCollection, "CO", "Cobrança Bancária"},
            {kKindWallet, "CA", "Carteira"},
            {kKindCheque, "CH", "Cheque-Pré"},
            {kKindCredit, "CT", "Cartão de Crédito"},
            {kKindDebit, "CD", "Cartão de Débito"},
        }};
        for (const auto& k : kinds)
            ctx_.exec("INSERT INTO VOREX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, TIPO, DESCRICAO) "
                      "VALUES (:ID, :TIPO, :DESCRICAO)",
                      {{"ID", k.id}, {"TIPO", k.type}, {"DESCRICAO", k.description}});
    }

    // Four street codes and the rural code of a city.
    void postalCodes(std::size_t cityIndex, long long cityId)
    {
        // Each city gets four street codes with distinct suffixes, plus one rural code.
        std::vector<std::string> ceps;
        const int base = ctx_.city(cityIndex).cepBase;
        std::set<int> used;
        for (int k = 0; k < 4; ++k) {
            int suffix = 0;
            // Suffixes are multiples of 10 from 0 to 890. There are 90 possible values, so
            // redrawing until the set accepts a new one always finds four distinct suffixes.
            do {
                suffix = rnd_.between(0, 89) * 10;
            } while (!used.insert(suffix).second);
            const std::string cep = formatCep(base, suffix);
            ceps.push_back(cep);
            ctx_.exec("INSERT INTO VOREX_FIN.CEP (CEP, CODIGO_CIDADE, LOGRADOURO, BAIRRO) "
                      "VALUES (:CEP, :CIDADE, :LOGRADOURO, :BAIRRO)",
                      {{"CEP", cep}, {"CIDADE", cityId}, {"LOGRADOURO", str(rnd_.pick(kStreets))},
                       {"BAIRRO", str(rnd_.pick(kNeighbourhoods))}});
        }
        // The rural code uses base + 89 with suffix 999, apart from the street codes' base and
        // suffix range.
        const std::string rural = formatCep(base + 89, 999);
        ctx_.reference.ruralCepByCity.push_back(rural);
        ctx_.exec("INSERT INTO VOREX_FIN.CEP (CEP, CODIGO_CIDADE, LOGRADOURO, BAIRRO) "
                  "VALUES (:CEP, :CIDADE, :LOGRADOURO, :BAIRRO)",
                  {{"CEP", rural}, {"CIDADE", cityId}, {"LOGRADOURO", "Zona Rural"}, {"BAIRRO", "Zona Rural"}});
        // The list is moved in only after its last use, at the index of this city.
        ctx_.reference.cepsByCity.push_back(std::move(ceps));
    }

private:
    DemoContext& ctx_;
    Random& rnd_;
};

}  // namespace

void addReferenceData(DemoContext& ctx) { ReferenceData(ctx).run(); }

}  // namespace vx::dbserver::demo
