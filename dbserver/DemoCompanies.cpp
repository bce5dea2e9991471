/*
 * Writes the three companies and the single configuration row. Each company gets its listed names
 * and city, plus random documents, street, number, postal code and phone, and only company 1 gets
 * the logo image. addCompanies draws from the random stream, while addConfiguration writes fixed
 * values only.
 */
#include "dbserver/DemoSteps.h"

#include "dbserver/CompanyLogo.h"
#include "dbserver/DemoCalendar.h"
#include "dbserver/DemoDocuments.h"
#include "dbserver/DemoText.h"
#include "platform/db/Variant.h"

#include <array>
#include <string>

namespace vx::dbserver::demo {

using vx::db::Bytes;
using vx::db::Variant;

void addCompanies(DemoContext& ctx)
{
    Random& rnd = ctx.rnd();
    // What a company row takes from the list; every other value is drawn.
    struct Company {
        int code;
        const char* name;
        const char* tradeName;
        // Index into kCities. It also picks the postal code from that city's reference codes, so
        // addReferenceData must have run first.
        std::size_t city;
        bool logo;
    };
    // Company 1 has a logo; the others print without one.
    constexpr std::array<Company, 3> list = {{
        {1, "Agropecuária Campo Verde Ltda", "Campo Verde", 0, true},
        {2, "Campo Verde Transportes e Logística Ltda", "CV Transportes", 15, false},
        {3, "Cerealista Vale do Ivaí Ltda", "Vale do Ivaí Cereais", 1, false},
    }};
    for (const auto& co : list) {
        const City& ci = ctx.city(co.city);
        // Values are drawn in the order of the list, CNPJ first; LOGOTIPO binds an empty Variant
        // for a company without a logo.
        ctx.exec("INSERT INTO VOREX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CNPJ, "
                 "INSCRICAO_ESTADUAL, ENDERECO, NUMERO, BAIRRO, CEP, CIDADE, UF, FONE, E_MAIL, LOGOTIPO) "
                 "VALUES (:CODIGO, :RAZAO_SOCIAL, :NOME_FANTASIA, :CNPJ, :IE, :ENDERECO, :NUMERO, :BAIRRO, "
                 ":CEP, :CIDADE, :UF, :FONE, :E_MAIL, :LOGOTIPO)",
                 {{"CODIGO", co.code},
                  {"RAZAO_SOCIAL", co.name},
                  {"NOME_FANTASIA", co.tradeName},
                  {"CNPJ", makeCnpj(rnd)},
                  {"IE", makeStateRegistration(rnd, ci.uf)},
                  {"ENDERECO", str(rnd.pick(kStreets))},
                  {"NUMERO", std::to_string(rnd.between(100, 3500))},
                  {"BAIRRO", "Parque Industrial"},
                  {"CEP", ctx.randomCep(co.city)},
                  {"CIDADE", str(ci.name)},
                  {"UF", str(ci.uf)},
                  {"FONE", makeLandline(rnd, ci.ddd)},
                  {"E_MAIL", "contato@" + slug(co.tradeName) + ".com.br"},
                  {"LOGOTIPO", co.logo ? Variant(Bytes{companyLogoPng()}) : Variant()}});
    }
}

// The row with ID 1 is what generateDemoData counts to refuse a database that already holds demo
// data; its default company 1 matches the first company inserted above.
void addConfiguration(DemoContext& ctx)
{
    ctx.exec("INSERT INTO VOREX.CONFIG_VOREX (ID, NOME_SISTEMA, VERSAO, CODIGO_EMPRESA_PADRAO, "
             "ALIQUOTA_ICMS_PADRAO, DIAS_VENCIMENTO, DATA_INSTALACAO) "
             "VALUES (1, :NOME, :VERSAO, :EMPRESA, :ALIQUOTA, :DIAS, :DATA)",
             {{"NOME", "Vorex - Gestão Comercial e Fretes"},
              {"VERSAO", "3.8.2"},
              {"EMPRESA", 1},
              {"ALIQUOTA", 12.0},
              {"DIAS", 30},
              {"DATA", day(2024, 8, 5, 9, 30)}});
}

}  // namespace vx::dbserver::demo
