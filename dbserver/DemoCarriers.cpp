/*
 * Inserts the six carriers of kCarriers, each in its listed city with a random street, number,
 * CNPJ, state registration and landline. It returns their ids in list order for the freight bills.
 */
#include "dbserver/DemoSteps.h"

#include "dbserver/DemoDocuments.h"
#include "dbserver/DemoText.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace vx::dbserver::demo {

namespace {

struct Carrier {
    std::string_view name;
    std::size_t city;  // index into kCities
};

// Each city index must be valid for kCities, because ctx.city looks it up with at and throws
// otherwise.
constexpr std::array<Carrier, 6> kCarriers = {{
    {"Transportadora Boiadeira Estrela Ltda", 0},
    {"Rodoviário Cerrado Cargas Ltda", 15},
    {"Expresso Vale do Paranapanema Ltda", 9},
    {"Translima Transportes de Animais Ltda", 18},
    {"Rota Oeste Logística e Transportes S.A.", 2},
    {"Transportes Irmãos Bertolini Ltda", 28},
}};

}  // namespace

std::vector<long long> addCarriers(DemoContext& ctx)
{
    Random& rnd = ctx.rnd();
    std::vector<long long> carrierIds;
    for (const auto& carrier : kCarriers) {
        const City& ci = ctx.city(carrier.city);
        // The key is fetched before the insert so that it can be both bound and returned.
        const long long id = ctx.nextKey("VOREX_VEN.SQ_TRANSPORTADORA");
        // The braced list is evaluated left to right, so the draws run street, number, CNPJ,
        // registration, phone; reordering the entries changes every later value of the seed.
        ctx.exec("INSERT INTO VOREX_VEN.TRANSPORTADORA (ID_TRANSPORTADORA, RAZAO_SOCIAL, ENDERECO, NUMERO, BAIRRO, "
                 "CIDADE, UF, CGC, INSCRICAO_ESTADUAL, TELEFONE) "
                 "VALUES (:ID, :RAZAO_SOCIAL, :ENDERECO, :NUMERO, :BAIRRO, :CIDADE, :UF, :CGC, :IE, :TELEFONE)",
                 {{"ID", id},
                  {"RAZAO_SOCIAL", str(carrier.name)},
                  {"ENDERECO", str(rnd.pick(kStreets))},
                  {"NUMERO", std::to_string(rnd.between(100, 5200))},
                  {"BAIRRO", "Distrito Industrial"},
                  {"CIDADE", str(ci.name)},
                  {"UF", str(ci.uf)},
                  {"CGC", makeCnpj(rnd)},
                  {"IE", makeStateRegistration(rnd, ci.uf)},
                  {"TELEFONE", makeLandline(rnd, ci.ddd)}});
        carrierIds.push_back(id);
    }
    return carrierIds;
}

}  // namespace vx::dbserver::demo
