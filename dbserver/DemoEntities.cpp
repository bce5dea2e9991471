/*
 * Creates the producers with their rural properties and the non-rural businesses, scaled by
 * ctx.scale(), and returns them sorted into the groups of Parties. Entities::run makes the two
 * passes; addEntity inserts one row and returns the Entity with its id, city, rural flag and
 * address, and addProperty inserts a property under an owner. Property postal codes come from the
 * reference data, which must already be filled. Every value comes from the shared stream in a
 * fixed order.
 */
#include "dbserver/DemoSteps.h"

#include "dbserver/DemoCalendar.h"
#include "dbserver/DemoDocuments.h"
#include "dbserver/DemoText.h"
#include "platform/db/Variant.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace vx::dbserver::demo {

namespace {

using vx::db::Variant;

constexpr std::array<std::string_view, 24> kFarmNames = {
    "Fazenda Santa Rita", "Fazenda São João", "Sítio Boa Esperança", "Fazenda Três Irmãos",
    "Fazenda Bela Vista", "Sítio Santo Antônio", "Fazenda Água Limpa", "Fazenda Pôr do Sol",
    "Fazenda Primavera", "Estância Recanto Verde", "Fazenda Capão Alto", "Sítio São Francisco",
    "Fazenda Nossa Senhora Aparecida", "Fazenda Rio Claro", "Fazenda Boa Vista do Ivaí",
    "Fazenda Santa Helena", "Sítio Palmital", "Fazenda Ribeirão Bonito", "Fazenda Cachoeira",
    "Fazenda Barra Grande", "Estância Vale do Sol", "Fazenda Morro Alto", "Fazenda Campo Bom",
    "Sítio Alvorada",
};

// Business customers and suppliers: a trade and a proper name make the
// registered name ("Frigorífico" + "Bom Pasto" + " Ltda").
constexpr std::array<std::string_view, 12> kTrades = {
    "Frigorífico", "Cerealista", "Comercial Agropecuária", "Laticínios", "Cooperativa Agroindustrial",
    "Casa Agropecuária", "Indústria de Rações", "Armazéns Gerais", "Agroindustrial", "Distribuidora de Insumos",
    "Nutrição Animal", "Comércio de Cereais",
};

constexpr std::array<std::string_view, 20> kBusinessNames = {
    "Bom Pasto", "Vale Verde", "Santa Clara", "Terra Roxa", "Boa Safra", "Campo Novo", "Nova Aliança",
    "Rio Paraná", "Horizonte", "Cerrado", "Planalto", "Três Fronteiras", "Serra Dourada", "Primavera",
    "Sol Nascente", "Estrela do Sul", "Ouro Verde", "Araguaia", "Paranapanema", "Iguaçu",
};

// Each form starts with a space because it is appended right after the proper name; Ltda is listed
// twice.
constexpr std::array<std::string_view, 5> kLegalForms = {" Ltda", " Ltda", " S.A.", " Eireli", " Ltda - ME"};

// Producers with their rural properties, and the businesses that send and
// receive the goods.
class Entities {
public:
    explicit Entities(DemoContext& ctx) : ctx_(ctx), rnd_(ctx.rnd()) {}

    // Call this once: the collected parties are moved out at the end.
    Parties run()
    {
        // Producers (rural flag 1): people, and a few farming companies;
        // each has one or two properties, some registered with a CNPJ.
        for (int i = 0; i < 14 * ctx_.scale(); ++i) {
            // At scale 1, indices 6 and 13 are companies, two of the fourteen producers.
            const bool company = i % 7 == 6;
            const std::size_t ci = ctx_.randomCity();
            Entity e;
            if (company) {
                const std::string proper = str(rnd_.pick(kBusinessNames));
                e = addEntity("Agropecuária " + proper + str(rnd_.pick(kLegalForms)), "Agropecuária " + proper, true, 1, ci);
            } else {
                e = addEntity(makePersonName(rnd_).full, {}, false, 1, ci);
            }
            // Each producer gets one property, or two at 35 percent. A company always gets a
            // property CNPJ and skips the 15 percent draw, because || stops before it.
            for (int k = rnd_.chance(35) ? 2 : 1; k > 0; --k)
                e.properties.push_back(addProperty(e, company || rnd_.chance(15)));
            parties_.producers.push_back(std::move(e));
        }

        // Businesses: slaughterhouses, grain merchants, feed mills...; the
        // rural flag is 0, null or 2 (none of them rural).
        for (int i = 0; i < 16 * ctx_.scale(); ++i) {
            const std::string proper = str(rnd_.pick(kBusinessNames));
            const std::string trade = str(rnd_.pick(kTrades));
            // Cycle of four: index 0 gives flag 2, index 1 gives -1, which is bound as null, and
            // indices 2 and 3 give 0. At scale 1 that makes 4, 4 and 8 of the 16 businesses.
            const int flag = i % 4 == 0 ? 2 : (i % 4 == 1 ? -1 : 0);
            // The city is drawn before the legal form, as the data has always been made.
            const std::size_t ci = ctx_.randomCity();
            const std::string legalForm = str(rnd_.pick(kLegalForms));
            Entity e = addEntity(trade + " " + proper + legalForm, trade + " " + proper, true, flag, ci);
            (flag == 2 ? parties_.flag2 : (flag < 0 ? parties_.nullFlag : parties_.businesses)).push_back(std::move(e));
        }
        return std::move(parties_);
    }

private:
    // Fetches the key first, then draws street and number before the insert so the Entity keeps
    // the address, then binds the rest. A company gets a CNPJ, a state registration or ISENTO, a
    // landline and a contato@ mail; a person gets a CPF, an identity card, a mobile and a mail
    // built from the first word of the name.
    Entity addEntity(const std::string& name, const std::string& tradeName, bool company, int ruralFlag,
                     std::size_t cityIndex)
    {
        const City& ci = ctx_.city(cityIndex);
        Entity e;
        e.id = ctx_.nextKey("VOREX_VEN.SQ_ENTIDADE");
        e.name = name;
        e.city = cityIndex;
        e.ruralFlag = ruralFlag;
        const std::string street = str(rnd_.pick(kStreets));
        // About 8 percent of addresses have no number and are written s/n.
        const std::string number = rnd_.chance(8) ? "s/n" : std::to_string(rnd_.between(10, 4800));
        e.address = street + " " + number;
        // An empty trade name binds null, since persons pass none, and a negative flag binds null
        // too. COMPLEMENTO draws its room number only when the 15 percent chance hits, and the
        // registration day lies up to 1500 days after a fixed day.
        ctx_.exec("INSERT INTO VOREX_VEN.ENTIDADE (ID_ENTIDADE, NOME, NOME_FANTASIA, TIPO_PESSOA, CPF_CNPJ, RG_INSCRICAO, "
                  "ENDERECO, NUMERO, COMPLEMENTO, BAIRRO, CEP, CIDADE, UF, FONE, E_MAIL, PROPRIEDADE_RURAL, DATA_CADASTRO) "
                  "VALUES (:ID, :NOME, :FANTASIA, :TIPO, :DOC, :RG, :ENDERECO, :NUMERO, :COMPLEMENTO, :BAIRRO, :CEP, "
                  ":CIDADE, :UF, :FONE, :E_MAIL, :RURAL, :DATA)",
                  {{"ID", e.id},
                   {"NOME", name},
                   {"FANTASIA", tradeName.empty() ? Variant() : Variant(tradeName)},
                   {"TIPO", company ? "J" : "F"},
                   {"DOC", company ? makeCnpj(rnd_) : makeCpf(rnd_)},
                   {"RG", company ? (rnd_.chance(10) ? std::string("ISENTO") : makeStateRegistration(rnd_, ci.uf))
                                  : makeRg(rnd_)},
                   {"ENDERECO", street},
                   {"NUMERO", number},
                   {"COMPLEMENTO", rnd_.chance(15) ? Variant("Sala " + std::to_string(rnd_.between(1, 40))) : Variant()},
                   {"BAIRRO", str(rnd_.pick(kNeighbourhoods))},
                   {"CEP", ctx_.randomCep(cityIndex)},
                   {"CIDADE", str(ci.name)},
                   {"UF", str(ci.uf)},
                   {"FONE", company ? makeLandline(rnd_, ci.ddd) : makeMobile(rnd_, ci.ddd)},
                   {"E_MAIL", company ? "contato@" + slug(tradeName.empty() ? name : tradeName) + ".com.br"
                                      : slug(name.substr(0, name.find(' '))) + std::to_string(rnd_.between(1, 999)) + "@" +
                                            str(rnd_.pick(kEmailDomains))},
                   {"RURAL", ruralFlag < 0 ? Variant() : Variant(ruralFlag)},
                   {"DATA", plusDays(day(2020, 5, 4), rnd_.between(0, 1500))}});
        return e;
    }

    // Needs ruralCepByCity for the owner's city, looked up with at. The road number goes into
    // ENDERECO while NUMERO is always s/n, and the producer registration is ten random digits.
    long long addProperty(const Entity& owner, bool ownCnpj)
    {
        const long long id = ctx_.nextKey("VOREX_PEC.SQ_PROPRIEDADE_RURAL");
        const std::string road = str(rnd_.pick(kRuralRoads));
        ctx_.exec("INSERT INTO VOREX_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, DESCRICAO, ID_ENTIDADE, CEP, ENDERECO, "
                  "NUMERO, INSCRICAO_PRODUTOR, CNPJ_PROPRIEDADE, AREA_HECTARES) "
                  "VALUES (:ID, :DESCRICAO, :ENTIDADE, :CEP, :ENDERECO, :NUMERO, :INSCRICAO, :CNPJ, :AREA)",
                  {{"ID", id},
                   {"DESCRICAO", str(rnd_.pick(kFarmNames))},
                   {"ENTIDADE", owner.id},
                   {"CEP", ctx_.reference.ruralCepByCity.at(owner.city)},
                   {"ENDERECO", road + " " + std::to_string(rnd_.between(3, 140))},
                   {"NUMERO", "s/n"},
                   {"INSCRICAO", joinDigits(randomDigits(rnd_, 10), 0, 10)},
                   {"CNPJ", ownCnpj ? Variant(makeCnpj(rnd_)) : Variant()},
                   {"AREA", rnd_.amount(12, 4800)}});
        return id;
    }

    DemoContext& ctx_;
    Random& rnd_;
    Parties parties_;
};

}  // namespace

// A temporary Entities whose single run gives the result.
Parties addEntities(DemoContext& ctx) { return Entities(ctx).run(); }

}  // namespace vx::dbserver::demo
