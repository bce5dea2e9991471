#include "dbserver/DemoSteps.h"

#include "dbserver/DemoText.h"
#include "platform/db/Variant.h"

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vx::dbserver::demo {

namespace {

using vx::db::Variant;

constexpr std::array<std::string_view, 6> kLoadingSchedules = {
    "SEG/QUA/SEX", "TER/QUI", "DIARIO", "SEMANAL", "QUINZENAL", "SEG A SAB",
};

// The hand-picked teams. Member tokens: "G0" / "S1" name the n-th manager or
// supervisor (who may be in several teams); any other letter takes the next
// agent of that type not yet in a team. Users: "DEMO", "CONSULTA" or "#n"
// for the n-th office employee, with ":1" when the user sees the team's orders.
struct TeamPlan {
    int code;
    std::string_view description;
    std::string_view schedule;   // empty: no loading schedule
    int group;                   // index into kRegionGroups, -1: none
    std::string_view members;
    std::string_view users;
};

constexpr std::array<TeamPlan, 7> kTeams = {{
    {10, "Vendas Internas Maringá", "SEG/QUA/SEX", 0, "V V V V", "DEMO:1"},
    {20, "Supervisão Oeste do Paraná", "", -1, "S0 R V", "#0:1 #1:0 #2:1"},
    {30, "Gerência Mato Grosso do Sul", "TER/QUI", 2, "G0 S1 V R T", "DEMO:0 #3:1"},
    {40, "Gerência Mato Grosso", "DIARIO", 3, "G0 G1 V M", "#4:0"},
    {50, "Televendas", "", -1, "G1 O A", "#1:1 #5:0"},
    {60, "Filiais e Representantes", "SEMANAL", 5, "S1 D R P", ""},
    {70, "Equipe Goiás (em formação)", "", 4, "", ""},
}};

// The teams, their members and the users who follow them.
class SalesTeams {
public:
    SalesTeams(DemoContext& ctx, const AgentsByType& agents, const std::vector<Employee>& officeUsers)
        : ctx_(ctx), rnd_(ctx.rnd()), agents_(agents), officeUsers_(officeUsers)
    {
    }

    void run()
    {
        for (const auto& [type, agents] : agents_) {
            if (type != 'G' && type != 'S')
                freeAgents_[type] = agents;
        }

        for (const auto& plan : kTeams) {
            const long long team = addTeam(plan.code, str(plan.description), str(plan.schedule), plan.group);
            for (const auto token : tokens(plan.members)) {
                const char type = token.front();
                if (type == 'G' || type == 'S') {
                    addMember(team, agents_.at(type).at(static_cast<std::size_t>(token[1] - '0')));
                } else if (const auto agent = takeFreeAgent(type)) {
                    addMember(team, *agent);
                }
            }
            for (const auto token : tokens(plan.users)) {
                const auto colon = token.find(':');
                const auto who = token.substr(0, colon);
                const int sees = token.substr(colon + 1) == "1" ? 1 : 0;
                const std::string userName =
                    who.front() == '#' ? officeUsers_.at(static_cast<std::size_t>(who[1] - '0')).userName : str(who);
                addTeamUser(team, userName, sees);
            }
        }

        // Bulk teams: a shared manager and supervisor, a few free agents,
        // some users; every other one without a regional group.
        constexpr std::array<std::string_view, 6> regions = {
            "Noroeste", "Vale do Ivaí", "Campos Gerais", "Sudoeste", "Alta Paulista", "Pantanal",
        };
        constexpr std::array<char, 8> bulkTypes = {'V', 'V', 'V', 'R', 'R', 'T', 'M', 'P'};
        int code = 70;
        for (int i = 0; i < 3 * (ctx_.scale() - 1); ++i) {
            code += 10;
            const std::string description =
                "Equipe " + str(regions[static_cast<std::size_t>(i) % regions.size()]) + " " + std::to_string(i / 6 + 1);
            // The group is drawn before the schedule, as the data has always been made.
            const int group = i % 2 == 0 ? rnd_.between(0, static_cast<int>(kRegionGroups.size()) - 1) : -1;
            const std::string schedule = rnd_.chance(50) ? str(rnd_.pick(kLoadingSchedules)) : std::string();
            const long long team = addTeam(code, description, schedule, group);
            addMember(team, rnd_.pick(agents_.at('G')));
            addMember(team, rnd_.pick(agents_.at('S')));
            for (int k = rnd_.between(2, 5); k > 0; --k) {
                if (const auto agent = takeFreeAgent(rnd_.pick(bulkTypes)))
                    addMember(team, *agent);
            }
            std::set<std::string> chosen;
            for (int k = rnd_.between(0, 3); k > 0; --k) {
                const std::string& userName = rnd_.pick(officeUsers_).userName;
                if (chosen.insert(userName).second)
                    addTeamUser(team, userName, rnd_.chance(50) ? 1 : 0);
            }
        }
    }

private:
    long long addTeam(int code, const std::string& description, const std::string& schedule, int group)
    {
        const long long id = ctx_.nextKey("VOREX_VEN.SQ_EQUIPE_VENDA");
        ctx_.exec("INSERT INTO VOREX_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO, "
                  "AGENDA_CARREGAMENTO, ID_GRUPO_REGIAO_VENDA) VALUES (:ID, :CODIGO, :DESCRICAO, :AGENDA, :GRUPO)",
                  {{"ID", id},
                   {"CODIGO", code},
                   {"DESCRICAO", description},
                   {"AGENDA", schedule.empty() ? Variant() : Variant(schedule)},
                   {"GRUPO", group < 0 ? Variant() : Variant(ctx_.reference.groupIds.at(static_cast<std::size_t>(group)))}});
        return id;
    }

    void addMember(long long team, int agent)
    {
        ctx_.exec("INSERT INTO VOREX_VEN.EQUIPE_VENDA_MEMBRO (ID_EQUIPE_VENDA_MEMBRO, ID_EQUIPE_VENDA, "
                  "CODIGO_REPRESENTANTE) VALUES (VOREX_VEN.SQ_EQUIPE_VENDA_MEMBRO.NEXTVAL, :EQUIPE, :REPRESENTANTE)",
                  {{"EQUIPE", team}, {"REPRESENTANTE", agent}});
    }

    void addTeamUser(long long team, const std::string& userName, int seesTeamOrders)
    {
        ctx_.exec("INSERT INTO VOREX_VEN.EQUIPE_VENDA_USUARIO (ID_EQUIPE_VENDA_USUARIO, ID_EQUIPE_VENDA, USERNAME, "
                  "VISUALIZA_PEDIDO_EQUIPE) VALUES (VOREX_VEN.SQ_EQUIPE_VENDA_USUARIO.NEXTVAL, :EQUIPE, :USERNAME, "
                  ":VISUALIZA)",
                  {{"EQUIPE", team}, {"USERNAME", userName}, {"VISUALIZA", seesTeamOrders}});
    }

    // Takes the next agent of a type other than G and S that is in no team yet.
    std::optional<int> takeFreeAgent(char type)
    {
        auto& pool = freeAgents_[type];
        if (pool.empty())
            return std::nullopt;
        const int agent = pool.front();
        pool.erase(pool.begin());
        return agent;
    }

    static std::vector<std::string_view> tokens(std::string_view text)
    {
        std::vector<std::string_view> out;
        while (!text.empty()) {
            const auto space = text.find(' ');
            const auto token = text.substr(0, space);
            if (!token.empty())
                out.push_back(token);
            if (space == std::string_view::npos)
                break;
            text.remove_prefix(space + 1);
        }
        return out;
    }

    DemoContext& ctx_;
    Random& rnd_;
    const AgentsByType& agents_;
    const std::vector<Employee>& officeUsers_;
    AgentsByType freeAgents_;   // agents of types other than G and S not yet in a team
};

}  // namespace

void addSalesTeams(DemoContext& ctx, const AgentsByType& agents, const std::vector<Employee>& officeUsers)
{
    SalesTeams(ctx, agents, officeUsers).run();
}

}  // namespace vx::dbserver::demo
