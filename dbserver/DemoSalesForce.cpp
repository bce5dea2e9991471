/*
 * Inserts the demo sales representatives and returns their codes grouped by agent type. run
 * repeats the whole kAgentMix once per scale unit, numbering agents from 101 upward. addAgent
 * draws the city, the kind of holder, the document and the contacts for each agent in turn from
 * the shared Random.
 */
#include "dbserver/DemoSteps.h"

#include "dbserver/DemoCalendar.h"
#include "dbserver/DemoDocuments.h"
#include "dbserver/DemoText.h"
#include "platform/db/Variant.h"

#include <array>
#include <string>

namespace vx::dbserver::demo {

namespace {

using vx::db::Variant;

// The ten agent types and how many of each a scale-1 sales force holds.
struct AgentMix {
    char type;
    int count;
};

// One round inserts 40 agents, so scale 2 gives 80 agents with codes 101 to 180.
constexpr std::array<AgentMix, 10> kAgentMix = {{
    {'G', 3}, {'S', 5}, {'V', 12}, {'R', 8}, {'D', 2},
    {'P', 2}, {'T', 2}, {'M', 2}, {'O', 2}, {'A', 2},
}};

// The representatives: people, representation firms and the company's own
// branches, with their documents and contacts.
class SalesForce {
public:
    explicit SalesForce(DemoContext& ctx) : ctx_(ctx), rnd_(ctx.rnd()) {}

    AgentsByType run()
    {
        // Codes are pre-incremented, so the first agent is 101.
        int code = 100;
        for (int round = 0; round < ctx_.scale(); ++round) {
            for (const auto& mix : kAgentMix) {
                for (int k = 0; k < mix.count; ++k)
                    addAgent(++code, mix.type);
            }
        }
        return agents_;
    }

private:
    void addAgent(int code, char type)
    {
        const std::size_t ci = ctx_.randomCity();
        const City& c = ctx_.city(ci);
        // Type D is always a company and uses the branch wording below; type R is a company six
        // times in ten; every other type is a person with a CPF.
        const bool company = type == 'D' || (type == 'R' && rnd_.chance(60));
        std::string name, tradeName, document, email;
        if (type == 'D') {
            name = "Agropecuária Campo Verde Ltda - Filial " + str(c.name);
            tradeName = "Filial " + str(c.name);
            // The branch document takes a drawn number from 2 to 30 as an extra argument to
            // makeCnpj.
            document = makeCnpj(rnd_, rnd_.between(2, 30));
            email = "filial." + slug(c.name) + "@campoverde.com.br";
        } else if (company) {
            const PersonName n = makePersonName(rnd_);
            name = n.first + " " + n.last + " Representações Comerciais Ltda";
            tradeName = n.first + " " + n.last + " Representações";
            document = makeCnpj(rnd_);
            email = "contato@" + slug(n.last) + "representacoes.com.br";
        } else {
            const PersonName n = makePersonName(rnd_);
            name = n.full;
            tradeName = n.first + " " + n.last;
            document = makeCpf(rnd_);
            email = personEmail(rnd_, n);
        }
        // Field types always get a mobile number and a commission from 0.5 to 5.0; the others get
        // a mobile only half the time and no commission.
        const bool field = type == 'V' || type == 'R' || type == 'G' || type == 'S' || type == 'P';
        ctx_.exec("INSERT INTO VOREX_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, NOME_FANTASIA, TIPO_AGENTE, "
                  "CPF_CNPJ, ENDERECO, NUMERO, BAIRRO, CEP, CIDADE, UF, FONE, FAX, FONE_CELULAR, E_MAIL, "
                  "PERCENTUAL_COMISSAO, ATIVO, DATA_CADASTRO) "
                  "VALUES (:CODIGO, :RAZAO_SOCIAL, :NOME_FANTASIA, :TIPO, :DOC, :ENDERECO, :NUMERO, :BAIRRO, :CEP, "
                  ":CIDADE, :UF, :FONE, :FAX, :CELULAR, :E_MAIL, :COMISSAO, :ATIVO, :DATA)",
                  {{"CODIGO", code},
                   {"RAZAO_SOCIAL", name},
                   {"NOME_FANTASIA", tradeName},
                   {"TIPO", std::string(1, type)},
                   {"DOC", document},
                   {"ENDERECO", str(rnd_.pick(kStreets))},
                   {"NUMERO", std::to_string(rnd_.between(10, 3900))},
                   {"BAIRRO", str(rnd_.pick(kNeighbourhoods))},
                   {"CEP", ctx_.randomCep(ci)},
                   {"CIDADE", str(c.name)},
                   {"UF", str(c.uf)},
                   {"FONE", rnd_.chance(85) ? Variant(makeLandline(rnd_, c.ddd)) : Variant()},
                   {"FAX", company && rnd_.chance(50) ? Variant(makeLandline(rnd_, c.ddd)) : Variant()},
                   {"CELULAR", field || rnd_.chance(50) ? Variant(makeMobile(rnd_, c.ddd)) : Variant()},
                   {"E_MAIL", rnd_.chance(90) ? Variant(email) : Variant()},
                   {"COMISSAO", field ? Variant(rnd_.amount(0.5, 5.0)) : Variant()},
                   {"ATIVO", rnd_.chance(92) ? 1 : 0},
                   {"DATA", plusDays(day(2019, 2, 1), rnd_.between(0, 2000))}});
        // The code is recorded under its type so later steps can pick agents of a given type.
        agents_[type].push_back(code);
    }

    DemoContext& ctx_;
    Random& rnd_;
    AgentsByType agents_;
};

}  // namespace

// Runs once on a temporary SalesForce and returns its codes by type.
AgentsByType addSalesForce(DemoContext& ctx) { return SalesForce(ctx).run(); }

}  // namespace vx::dbserver::demo
