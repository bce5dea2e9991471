/*
 * Creates the demo's logins and employees. officeUsers writes the fixed DEMO and CONSULTA logins,
 * then a scale-dependent number of generated office users, each with a USUARIO row, an optional
 * rights row, a person entity and an FUNCIONARIO row; drivers writes employees that have a CNH but
 * no login. Most rows draw values from the context's random stream through rnd_, so the order of
 * calls and of the bound values fixes what a seed produces. userNames_ records every login one
 * Staff hands out, which keeps uniqueUserName from repeating one, including the two fixed names.
 */
#include "dbserver/DemoSteps.h"

#include "dbserver/DemoCalendar.h"
#include "dbserver/DemoDocuments.h"
#include "dbserver/DemoText.h"
#include "platform/db/Variant.h"

#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vx::dbserver::demo {

namespace {

using vx::db::Variant;

// Users with their logins, rights and employees; drivers are employees
// without a login.
class Staff {
public:
    // rnd_ binds to the generator the context hands out, so draws here advance that same generator
    // rather than a copy.
    explicit Staff(DemoContext& ctx) : ctx_(ctx), rnd_(ctx.rnd()) {}

    std::vector<Employee> officeUsers()
    {
        std::vector<Employee> officeUsers;
        // Fixed logins: DEMO may do everything, CONSULTA may only look.
        userNames_.insert("DEMO");
        // Registering both names before the loop makes uniqueUserName step past them: a generated
        // base of "DEMO" would become "DEMO2".
        userNames_.insert("CONSULTA");
        addUser("DEMO", "Usuário de Demonstração", "demo@campoverde.com.br", std::array<int, 3>{0, 0, 0});
        addUser("CONSULTA", "Usuário de Consulta", "consulta@campoverde.com.br", std::array<int, 3>{1, 1, 1});
        // These two employees get no entity and stay out of the returned list, so later steps only
        // see the generated users.
        addEmployee("DEMO", "Usuário de Demonstração", "Demonstração", std::nullopt, {});
        addEmployee("CONSULTA", "Usuário de Consulta", "Auditoria", std::nullopt, {});

        constexpr std::array<const char*, 6> roles = {
            "Assistente Comercial", "Analista de Vendas", "Analista de Faturamento",
            "Assistente de Logística", "Gerente Comercial", "Auxiliar Administrativo",
        };
        // Scale 1 gives 6 users and scale 3 gives 6 + 2·2 = 10; roles repeat by i % 6, so user 6
        // gets the first role again.
        const int count = 6 + 2 * (ctx_.scale() - 1);
        for (int i = 0; i < count; ++i) {
            const PersonName n = makePersonName(rnd_);
            const std::string userName = uniqueUserName(n);
            // Rights rows: most users have one; the second has none (all
            // rights by default) and the first may not delete.
            std::optional<std::array<int, 3>> denied = std::array<int, 3>{0, 0, 0};
            // chance(20) is drawn only for i ≥ 2, because the first two users never reach it;
            // changing these conditions shifts every later random value.
            if (i == 0)
                denied = std::array<int, 3>{0, 0, 1};
            else if (i == 1 || rnd_.chance(20))
                denied.reset();
            addUser(userName, n.full, slug(n.first) + "." + slug(n.last) + "@campoverde.com.br", denied);
            // Office users' entities all use city index 0.
            const long long entity = addPersonEntity(n, 0);
            officeUsers.push_back(Employee{addEmployee(userName, n.full, roles[static_cast<std::size_t>(i) % roles.size()],
                                                       entity, {}),
                                           userName, n.full});
        }
        return officeUsers;
    }

    std::vector<Employee> drivers()
    {
        std::vector<Employee> drivers;
        // Six drivers per scale step, each with an entity in a randomly drawn city.
        for (int i = 0; i < 6 * ctx_.scale(); ++i) {
            const PersonName n = makePersonName(rnd_, 10);
            const long long entity = addPersonEntity(n, ctx_.randomCity());
            // An empty userName makes addEmployee write a null USERNAME, and the CNH from makeCnh
            // is what fills the licence columns there.
            drivers.push_back(Employee{addEmployee({}, n.full, "Motorista Carreteiro", entity, makeCnh(rnd_)), {}, n.full});
        }
        return drivers;
    }

private:
    void addUser(const std::string& userName, const std::string& name, const std::string& email,
                 const std::optional<std::array<int, 3>>& denied)
    {
        // The registration date is up to 120 days after the base day, drawn for DEMO and CONSULTA
        // too.
        ctx_.exec("INSERT INTO VOREX.USUARIO (USERNAME, NOME, E_MAIL, ATIVO, DATA_CADASTRO) "
                  "VALUES (:USERNAME, :NOME, :E_MAIL, 1, :DATA)",
                  {{"USERNAME", userName}, {"NOME", name}, {"E_MAIL", email},
                   {"DATA", plusDays(day(2024, 8, 5, 10), rnd_.between(0, 120))}});
        // Without a denied array no USUARIO_PERMISSAO row is written at all.
        if (denied)
            ctx_.exec("INSERT INTO VOREX.USUARIO_PERMISSAO (USERNAME, NO_INSERT, NO_UPDATE, NO_DELETE) "
                      "VALUES (:USERNAME, :NO_INSERT, :NO_UPDATE, :NO_DELETE)",
                      {{"USERNAME", userName}, {"NO_INSERT", (*denied)[0]}, {"NO_UPDATE", (*denied)[1]},
                       {"NO_DELETE", (*denied)[2]}});
    }

    long long addEmployee(const std::string& userName, const std::string& name, const char* role,
                          std::optional<long long> entity, const std::string& cnh)
    {
        const long long id = ctx_.nextKey("VOREX_RH.SQ_FUNCIONARIO");
        // A non-empty CNH decides all three licence columns: category "E" and an expiry 60 to 1800
        // days after referenceDay; without one they stay null and no expiry is drawn, which
        // changes the later draws.
        const bool drives = !cnh.empty();
        ctx_.exec("INSERT INTO VOREX_RH.FUNCIONARIO (ID_FUNCIONARIO, USERNAME, NOME, CARGO, CNH, CATEGORIA_CNH, "
                  "VALIDADE_CNH, DATA_ADMISSAO, ID_ENTIDADE) "
                  "VALUES (:ID, :USERNAME, :NOME, :CARGO, :CNH, :CATEGORIA, :VALIDADE, :ADMISSAO, :ENTIDADE)",
                  {{"ID", id},
                   {"USERNAME", userName.empty() ? Variant() : Variant(userName)},
                   {"NOME", name},
                   {"CARGO", role},
                   {"CNH", drives ? Variant(cnh) : Variant()},
                   {"CATEGORIA", drives ? Variant("E") : Variant()},
                   {"VALIDADE", drives ? Variant(plusDays(referenceDay(), rnd_.between(60, 1800))) : Variant()},
                   {"ADMISSAO", plusDays(day(2012, 3, 1), rnd_.between(0, 4000))},
                   {"ENTIDADE", entity ? Variant(*entity) : Variant()}});
        return id;
    }

    // A person entity for an employee: documents and phone for the prints.
    long long addPersonEntity(const PersonName& n, std::size_t cityIndex)
    {
        const City& ci = ctx_.city(cityIndex);
        const long long id = ctx_.nextKey("VOREX_VEN.SQ_ENTIDADE");
        // Braced bound values are evaluated in order, so the draws go CPF, RG, street, number,
        // neighbourhood, postal code, phone, e-mail, date; reordering them changes the data for a
        // seed.
        ctx_.exec("INSERT INTO VOREX_VEN.ENTIDADE (ID_ENTIDADE, NOME, TIPO_PESSOA, CPF_CNPJ, RG_INSCRICAO, ENDERECO, "
                  "NUMERO, BAIRRO, CEP, CIDADE, UF, FONE, E_MAIL, PROPRIEDADE_RURAL, DATA_CADASTRO) "
                  "VALUES (:ID, :NOME, 'F', :CPF, :RG, :ENDERECO, :NUMERO, :BAIRRO, :CEP, :CIDADE, :UF, :FONE, "
                  ":E_MAIL, 0, :DATA)",
                  {{"ID", id},
                   {"NOME", n.full},
                   {"CPF", makeCpf(rnd_)},
                   {"RG", makeRg(rnd_)},
                   {"ENDERECO", str(rnd_.pick(kStreets))},
                   {"NUMERO", std::to_string(rnd_.between(10, 2900))},
                   {"BAIRRO", str(rnd_.pick(kNeighbourhoods))},
                   {"CEP", ctx_.randomCep(cityIndex)},
                   {"CIDADE", str(ci.name)},
                   {"UF", str(ci.uf)},
                   {"FONE", makeMobile(rnd_, ci.ddd)},
                   {"E_MAIL", personEmail(rnd_, n)},
                   {"DATA", plusDays(day(2023, 1, 10), rnd_.between(0, 500))}});
        return id;
    }

    std::string uniqueUserName(const PersonName& n)
    {
        // With first name "Ana" and last name "Lima" the base is "A" + "LIMA" = "ALIMA";
        // upperAscii drops accents and spaces, and the cut to 28 characters comes before any
        // suffix.
        const std::string base = (upperAscii(n.first).substr(0, 1) + upperAscii(n.last)).substr(0, 28);
        std::string name = base;
        // insert fails for a taken name, so suffixes 2, 3, … are tried ("ALIMA2", "ALIMA3") until
        // one is new; the accepted name is already recorded.
        for (int k = 2; !userNames_.insert(name).second; ++k)
            name = base + std::to_string(k);
        return name;
    }

    DemoContext& ctx_;
    Random& rnd_;
    // Each Staff starts with an empty set, so addOfficeUsers and addDrivers do not share it.
    std::set<std::string> userNames_;
};

}  // namespace

// Each entry point builds its own Staff.
std::vector<Employee> addOfficeUsers(DemoContext& ctx) { return Staff(ctx).officeUsers(); }

std::vector<Employee> addDrivers(DemoContext& ctx) { return Staff(ctx).drivers(); }

}  // namespace vx::dbserver::demo
