// The sales-team screens' statements, exactly as the screens send them, run
// through queries on "Data_Base" against a database built from the schema,
// with their rows and their effects checked on the database.
#include "db/Fixture.h"
#include "sales_teams/TeamStatements.h"
#include "sales_teams/TeamsFixture.h"
#include "support/QtPrinting.h"

#include "platform/Exception.h"
#include "platform/db/Session.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <utility>
#include <vector>

namespace {

using namespace vx::test::teams;
using vx::db::Query;
using vx::db::Variant;



using Params = std::vector<std::pair<QString, Variant>>;

// The fixture, plus the statement runners the tests share.
class TeamsDb {
public:
    // Each TeamsDb loads the fixture into its own database, which is why the loops below build one
    // per case to keep cases independent.
    TeamsDb() { fx.db.exec(vx::test::kTeamsFixture); }

    // Sets parameters as the screens do: numbers as floating point, texts as text.
    static void bind(Query& q, const Params& params) {
        for (const auto& [name, value] : params) {
            vx::db::Param& p = q.paramByName(name);
            // A null is bound as an empty floating-point parameter, so the statement receives a
            // typed NULL; the "no code" case below relies on this to reach ORA-01400.
            if (value.isNull()) {
                p.setDataType(vx::db::FieldType::Float);
                p.clear();
            } else if (value.kind() == Variant::Kind::Number) {
                p.setAsFloat(value.number());
            } else {
                p.setAsString(value.toString());
            }
        }
    }
    // Runs on the "Data_Base" alias unless another one is given; the two-session test passes the
    // second alias to run on the other connection.
    void exec(const QStringList& sql, const Params& params = {}, const QString& alias = QStringLiteral("Data_Base")) {
        auto q = fx.query(sql);
        q->setDatabaseName(alias);
        bind(*q, params);
        q->execSQL();
    }
    // Rows, fields joined by "|" in their text forms.
    QStringList rows(const QStringList& sql, const Params& params = {}) {
        auto q = fx.query(sql);
        bind(*q, params);
        q->open();
        QStringList out;
        // Each row becomes one string, so whole result sets compare with a single EXPECT_EQ.
        for (q->first(); !q->eof(); q->next()) {
            QStringList values;
            for (int i = 0; i < q->fieldCount(); ++i) values << q->field(i).asString();
            out << values.join(QLatin1Char('|'));
        }
        return out;
    }
    // A check through a connection of its own: what another user sees.
    QStringList seen(const std::string& sql) {
        // The observer connection is opened on first use and reused, so it sees only what other
        // sessions have committed.
        if (!observer) observer = fx.db.openAnother("OBSERVADOR");
        return vx::test::rowsOf(*observer, sql, QLatin1Char('|'));
    }
    // proximoSequencial yields one row with one value, which is the sequence's next number.
    double next(const QString& sequence) { return rows(proximoSequencial(sequence)).at(0).toDouble(); }
    // mensagemErro takes the raw server message as parameter "1" and returns the user-facing text
    // as its only row.
    QString translated(const QString& raw) { return rows(mensagemErro(), {{QStringLiteral("1"), raw}}).at(0); }
    // Returns the database error's message, or an empty string when the statement succeeds, so an
    // unexpected success fails the comparison visibly.
    QString failureOf(const QStringList& sql, const Params& params) {
        try {
            exec(sql, params);
        } catch (const vx::EDatabaseError& e) {
            return e.message();
        }
        return {};
    }

    vx::test::SalesFixture fx;
    std::shared_ptr<vx::db::Connection> observer;
};

// The four parameters of the copy block: the new team's key, its code, its description and the
// source team's key.
Params copyParams(double newKey, double code, const QString& description, double source) {
    return {{QStringLiteral("n_id_equipe_venda"), newKey},
            {QStringLiteral("codigo_equipe_venda"), code},
            {QStringLiteral("descricao"), description},
            {QStringLiteral("id_equipe_venda"), source}};
}

// The key is cast to long long so to_string writes "1" and not "1.000000"; NULL columns add
// nothing to the concatenation, so a team without agenda or group reads "900|NOVA||".
std::string teamRows(double key) {
    return "select codigo_equipe_venda || '|' || descricao || '|' || agenda_carregamento || '|' || "
           "id_grupo_regiao_venda from vorex_ven.equipe_venda where id_equipe_venda = " +
           std::to_string(static_cast<long long>(key));
}
// Ordered by representative code so the expected lists are stable.
std::string memberRows(double key) {
    return "select id_equipe_venda_membro || '|' || codigo_representante from vorex_ven.equipe_venda_membro "
           "where id_equipe_venda = " + std::to_string(static_cast<long long>(key)) + " order by codigo_representante";
}
// Ordered by user name so the expected lists are stable.
std::string userRows(double key) {
    return "select id_equipe_venda_usuario || '|' || username || '|' || visualiza_pedido_equipe "
           "from vorex_ven.equipe_venda_usuario where id_equipe_venda = " +
           std::to_string(static_cast<long long>(key)) + " order by username";
}

// --- browse ----------------------------------------------------------------------

TEST(BrowseStatements, ListsEveryTeamInKeyOrderWithItsGroup) {
    // Each row is key, code, description, agenda, group id and group name; teams without a group
    // leave the last three empty.
    TeamsDb t;
    EXPECT_EQ(t.rows(equipeSelect()),
              (QStringList{"1|100|EQUIPE SUL|SEG-QUA|1|Sul", QString::fromUtf8("2|200|SÓ VENDEDORES|||"),
                           "3|300|SEM MEMBROS|||"}));
}

TEST(BrowseStatements, InsertModifyAndDeleteByTheOldKey) {
    TeamsDb t;
    // The key comes from the sequence, as the screens take it before inserting.
    const double key = t.next(QStringLiteral("VOREX_VEN.SQ_EQUIPE_VENDA"));
    t.exec(equipeInsert(), {{"ID_EQUIPE_VENDA", key}, {"CODIGO_EQUIPE_VENDA", 900.0}, {"DESCRICAO", "NOVA"}});
    EXPECT_EQ(t.seen(teamRows(key)), QStringList{"900|NOVA||"});

    // The row is found by OLD_ID_EQUIPE_VENDA, so the old key can differ from the new one.
    t.exec(equipeModify(), {{"ID_EQUIPE_VENDA", key}, {"CODIGO_EQUIPE_VENDA", 901.0}, {"DESCRICAO", "NOVA II"},
                            {"OLD_ID_EQUIPE_VENDA", key}});
    EXPECT_EQ(t.seen(teamRows(key)), QStringList{"901|NOVA II||"});
    // The other columns of a team are left as they are by a change.
    t.exec(equipeModify(), {{"ID_EQUIPE_VENDA", 1.0}, {"CODIGO_EQUIPE_VENDA", 101.0}, {"DESCRICAO", "SUL"},
                            {"OLD_ID_EQUIPE_VENDA", 1.0}});
    EXPECT_EQ(t.seen(teamRows(1)), QStringList{"101|SUL|SEG-QUA|1"});

    // The delete uses only the old key.
    t.exec(equipeDelete(), {{"OLD_ID_EQUIPE_VENDA", key}});
    EXPECT_TRUE(t.seen(teamRows(key)).isEmpty());
}

TEST(BrowseStatements, TeamFailuresComeBackAsTheServersMessages) {
    struct Case {
        const char* name;
        QStringList sql;
        Params params;
        const char* raw;
        const char* translated;
        // The server names the violated constraint, as Oracle does; the embedded file cannot.
        const char* rawOnServer = nullptr;
    };
    // Team 1 has members and team 3 has only users, so both foreign keys on the team are
    // exercised.
    const Case cases[] = {
        {"code in use", equipeInsert(), {{"ID_EQUIPE_VENDA", 50.0}, {"CODIGO_EQUIPE_VENDA", 200.0}, {"DESCRICAO", "X"}},
         "ORA-00001: unique constraint (VOREX_VEN.EQUIPE_VENDA.CODIGO_EQUIPE_VENDA) violated",
         "Já existe uma Equipe de Vendas com este código."},
        {"no code", equipeInsert(), {{"ID_EQUIPE_VENDA", 50.0}, {"CODIGO_EQUIPE_VENDA", Variant()}, {"DESCRICAO", "X"}},
         "ORA-01400: cannot insert NULL into (\"VOREX_VEN\".\"EQUIPE_VENDA\".\"CODIGO_EQUIPE_VENDA\")",
         "Informe o código da Equipe de Vendas."},
        {"team with members", equipeDelete(), {{"OLD_ID_EQUIPE_VENDA", 1.0}},
         "ORA-02292: integrity constraint violated - child record found",
         "Este registro não pode ser excluído, pois possui registros dependentes.",
         "ORA-02292: integrity constraint (VOREX_VEN.EQUIPE_VENDA_MEMBRO_ID_EQUIPE_VENDA_FKEY) violated - child record found"},
        {"team with users only", equipeDelete(), {{"OLD_ID_EQUIPE_VENDA", 3.0}},
         "ORA-02292: integrity constraint violated - child record found",
         "Este registro não pode ser excluído, pois possui registros dependentes.",
         "ORA-02292: integrity constraint (VOREX_VEN.EQUIPE_VENDA_USUARIO_ID_EQUIPE_VENDA_FKEY) violated - child record found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TeamsDb t;
        // A count and code-sum signature of the teams, compared after the failure to prove nothing
        // changed.
        const QStringList before = t.seen("select count(*) || '/' || sum(codigo_equipe_venda) from vorex_ven.equipe_venda");
        const QString raw = t.failureOf(c.sql, c.params);
        // The server's message names the constraint when rawOnServer is given; otherwise both
        // databases must return c.raw.
        EXPECT_EQ(raw, QString::fromUtf8(vx::test::TestDatabase::onServer() && c.rawOnServer ? c.rawOnServer : c.raw));
        EXPECT_EQ(t.translated(raw), QString::fromUtf8(c.translated));
        EXPECT_EQ(t.seen("select count(*) || '/' || sum(codigo_equipe_venda) from vorex_ven.equipe_venda"), before);
    }
}

// Sequence names are matched without regard to case: the mixed spelling returns the upper
// spelling's value plus one, so both reach the same sequence.
TEST(BrowseStatements, KeysComeFromTheSequencesWhateverTheirSpelling) {
    TeamsDb t;
    const std::pair<const char*, const char*> pairs[] = {
        {"VOREX_VEN.SQ_EQUIPE_VENDA", "vorex_ven.sq_equipe_venda"},
        {"VOREX_VEN.SQ_EQUIPE_VENDA_MEMBRO", "vorex_Ven.Sq_Equipe_Venda_Membro"},
        {"VOREX_VEN.SQ_EQUIPE_VENDA_USUARIO", "vorex_ven.sq_equipe_venda_usuario"},
    };
    for (const auto& [upper, mixed] : pairs) {
        const double first = t.next(QString::fromLatin1(upper));
        EXPECT_EQ(t.next(QString::fromLatin1(mixed)), first + 1) << upper;
    }
}

TEST(BrowseStatements, ServerDateIsTheServersClock) {
    TeamsDb t;
    // The server clock is set four hours behind, so dataServidor must not return the local time.
    t.fx.connection().setServerClockOffset(-4 * 3600);
    auto q = t.fx.query(dataServidor());
    q->open();
    const double server = q->fieldByName(QStringLiteral("Data")).asDateTime().days;
    const double local = vx::db::nowLocal().days;
    // Four hours is 4/24 of a day; the tolerance is one minute.
    EXPECT_NEAR(local - server, 4.0 / 24, 1.0 / (24 * 60));
}

// --- copy ------------------------------------------------------------------------------

TEST(CopyStatements, CodeCheckCountsTeamsOfTheTypedCode) {
    TeamsDb t;
    // Code 200 belongs to team 2 and 999 to no team.
    EXPECT_EQ(t.rows(codigoExistente(), {{"CODIGO", 200.0}}), QStringList{"1"});
    EXPECT_EQ(t.rows(codigoExistente(), {{"CODIGO", 999.0}}), QStringList{"0"});
}

TEST(CopyStatements, CopiesManagersSupervisorsAndEveryUserWithTheHiddenColumns) {
    TeamsDb t;
    const double key = t.next(QStringLiteral("vorex_ven.sq_equipe_venda"));
    // Copies team 1 to code 5000 under the key just taken.
    t.exec(copiaEquipe(), copyParams(key, 5000, QStringLiteral("CÓPIA SUL"), 1));

    // Another session sees the copy: the block committed it.
    EXPECT_EQ(t.seen(teamRows(key)), QStringList{QString::fromUtf8("5000|CÓPIA SUL|SEG-QUA|1")});
    // Manager 10 and supervisor 11, not seller 20; keys from the members' sequence.
    EXPECT_EQ(t.seen(memberRows(key)), (QStringList{"1|10", "2|11"}));
    EXPECT_EQ(t.seen(userRows(key)), (QStringList{"1|ANA|1", "2|BRUNO|0", "3|CARLA|0"}));
    // The source team is untouched.
    EXPECT_EQ(t.seen(memberRows(1)), (QStringList{"100|10", "101|11", "102|20"}));
    EXPECT_EQ(t.seen(userRows(1)).size(), 3);
    // The block took exactly one member key per copied member, one user key per user.
    EXPECT_EQ(t.next(QStringLiteral("VOREX_VEN.SQ_EQUIPE_VENDA_MEMBRO")), 3);
    EXPECT_EQ(t.next(QStringLiteral("VOREX_VEN.SQ_EQUIPE_VENDA_USUARIO")), 4);
    // The copy appears in the browse list after the others.
    EXPECT_EQ(t.rows(equipeSelect()).last(), QString::fromUtf8("%1|5000|CÓPIA SUL|SEG-QUA|1|Sul").arg(key));
}

TEST(CopyStatements, SourcesWithoutManagersOrSupervisorsGiveABareTeam) {
    const std::pair<double, const char*> sources[] = {
        {2, "sellers and a promoter with a user"},
        {3, "no member, one user"},
    };
    for (const auto& [source, name] : sources) {
        SCOPED_TRACE(name);
        TeamsDb t;
        const double key = t.next(QStringLiteral("vorex_ven.sq_equipe_venda"));
        t.exec(copiaEquipe(), copyParams(key, 7000, QStringLiteral("NOVA"), source));
        // Teams 2 and 3 have neither agenda nor group themselves, so the copy has neither, and no
        // member or user is copied.
        EXPECT_EQ(t.seen(teamRows(key)), QStringList{"7000|NOVA||"});
        EXPECT_TRUE(t.seen(memberRows(key)).isEmpty());
        EXPECT_TRUE(t.seen(userRows(key)).isEmpty());
    }
}

TEST(CopyStatements, AFailingBlockKeepsNothingOfTheCopy) {
    struct Case {
        const char* name;
        const char* prepare;  // what makes one step of the block fail
        double code;
        const char* raw;
    };
    // Code 300 belongs to team 3; member key 2 and user key 3 are the keys the copy would take for
    // its second member and third user, so each case fails at a different step.
    const Case cases[] = {
        {"team: code in use", "", 300,
         "ORA-00001: unique constraint (VOREX_VEN.EQUIPE_VENDA.CODIGO_EQUIPE_VENDA) violated"},
        {"members: key taken",
         "INSERT INTO VOREX_VEN.EQUIPE_VENDA_MEMBRO (ID_EQUIPE_VENDA_MEMBRO, ID_EQUIPE_VENDA, CODIGO_REPRESENTANTE) "
         "VALUES (2, 3, 12);",
         5000, "ORA-00001: unique constraint (VOREX_VEN.EQUIPE_VENDA_MEMBRO.ID_EQUIPE_VENDA_MEMBRO) violated"},
        {"users: key taken",
         "INSERT INTO VOREX_VEN.EQUIPE_VENDA_USUARIO (ID_EQUIPE_VENDA_USUARIO, ID_EQUIPE_VENDA, USERNAME, "
         "VISUALIZA_PEDIDO_EQUIPE) VALUES (3, 2, 'ZECA', 0);",
         5000, "ORA-00001: unique constraint (VOREX_VEN.EQUIPE_VENDA_USUARIO.ID_EQUIPE_VENDA_USUARIO) violated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TeamsDb t;
        // The first case needs no preparation: its code is already in use.
        if (*c.prepare) t.fx.db.exec(c.prepare);
        // One row counting teams, members and users, so any leftover of the copy changes it.
        const std::string census =
            "select (select count(*) from vorex_ven.equipe_venda) || '/' || (select count(*) from "
            "vorex_ven.equipe_venda_membro) || '/' || (select count(*) from vorex_ven.equipe_venda_usuario) from dual";
        const QStringList before = t.seen(census);
        // The key is taken before the block, as the screens do, so it is spent even when the block
        // fails.
        const double key = t.next(QStringLiteral("vorex_ven.sq_equipe_venda"));

        EXPECT_EQ(t.failureOf(copiaEquipe(), copyParams(key, c.code, QStringLiteral("COPIA"), 1)),
                  QString::fromUtf8(c.raw));

        EXPECT_EQ(t.seen(census), before);
        EXPECT_TRUE(t.seen(teamRows(key)).isEmpty());
        // The failed block leaves no transaction open on the connection.
        EXPECT_FALSE(t.fx.connection().inTransaction());
        // The team key is spent all the same.
        EXPECT_EQ(t.next(QStringLiteral("vorex_ven.sq_equipe_venda")), key + 1);
    }
}

// Two users pass the dialog's check for the same new code; the unique
// constraint decides between their blocks.
TEST(CopyStatements, TwoSessionsCopyingToOneCodeTheServerDecides) {
    TeamsDb t;
    auto other = t.fx.db.openAnother("OUTRO");
    // The second connection is registered with the default session to obtain a handle that a
    // Database object can use.
    const vx::db::DbHandle otherHandle = vx::db::Session::defaultSession().registerConnection(other);
    struct Release {
        vx::db::DbHandle h;
        // Releases the handle when the test ends, whatever the expectations found.
        ~Release() { vx::db::Session::defaultSession().releaseHandle(h); }
    } release{otherHandle};
    // A second alias bound to the other connection, so queries naming it run in that session.
    vx::db::Database second;
    second.setDatabaseName(QStringLiteral("Data_Base_Outro"));
    second.setHandle(otherHandle);

    auto check = [&](const QString& alias) {
        auto q = t.fx.query(codigoExistente());
        q->setDatabaseName(alias);
        q->paramByName(QStringLiteral("CODIGO")).setAsFloat(777);
        q->open();
        return q->field(0).asInteger();
    };
    auto nextOn = [&](const QString& alias) {
        auto q = t.fx.query(proximoSequencial(QStringLiteral("vorex_ven.sq_equipe_venda")));
        q->setDatabaseName(alias);
        q->open();
        return q->field(0).asFloat();
    };
    // Both sessions see code 777 as free, so the dialog's check alone cannot stop either copy.
    EXPECT_EQ(check(QStringLiteral("Data_Base")), 0);
    EXPECT_EQ(check(QStringLiteral("Data_Base_Outro")), 0);
    const double mine = nextOn(QStringLiteral("Data_Base"));
    const double theirs = nextOn(QStringLiteral("Data_Base_Outro"));
    // The sessions take different keys, so only the unique code can decide between them.
    EXPECT_NE(mine, theirs);

    t.exec(copiaEquipe(), copyParams(mine, 777, QStringLiteral("PRIMEIRA"), 1));
    QString loser;
    try {
        // The second copy runs on the other connection and is expected to throw.
        t.exec(copiaEquipe(), copyParams(theirs, 777, QStringLiteral("SEGUNDA"), 1), QStringLiteral("Data_Base_Outro"));
    } catch (const vx::EDatabaseError& e) {
        loser = e.message();
    }
    EXPECT_EQ(loser, "ORA-00001: unique constraint (VOREX_VEN.EQUIPE_VENDA.CODIGO_EQUIPE_VENDA) violated");
    EXPECT_EQ(t.translated(loser), QString::fromUtf8("Já existe uma Equipe de Vendas com este código."));
    EXPECT_EQ(t.seen(teamRows(mine)), QStringList{"777|PRIMEIRA|SEG-QUA|1"});
    EXPECT_EQ(t.seen(memberRows(mine)).size(), 2);
    EXPECT_EQ(t.seen(userRows(mine)).size(), 3);
    EXPECT_TRUE(t.seen(teamRows(theirs)).isEmpty());
    EXPECT_TRUE(t.seen(memberRows(theirs)).isEmpty());
    EXPECT_TRUE(t.seen(userRows(theirs)).isEmpty());
    // The losing session is left without an open transaction.
    EXPECT_FALSE(other->inTransaction());
}

// --- detail: members and users -------------------------------------------------------------

TEST(DetailStatements, MembersShowTheirAgentTypeByName) {
    TeamsDb t;
    // Adds team 4 with every representative except 21 as a member, keyed 400 plus the
    // representative code, and gives representative 10 contact data.
    t.fx.db.exec(R"SQL(
INSERT INTO VOREX_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO) VALUES (4, 400, 'TODOS');
INSERT INTO VOREX_VEN.EQUIPE_VENDA_MEMBRO (ID_EQUIPE_VENDA_MEMBRO, ID_EQUIPE_VENDA, CODIGO_REPRESENTANTE) SELECT 400 + CODIGO_REPRESENTANTE, 4, CODIGO_REPRESENTANTE FROM VOREX_FIN.REPRESENTANTE WHERE CODIGO_REPRESENTANTE <> 21;
UPDATE VOREX_FIN.REPRESENTANTE SET FONE = '44 3000-1111', FAX = '44 3000-2222', FONE_CELULAR = '44 99999-0000', E_MAIL = 'ger@exemplo.com.br' WHERE CODIGO_REPRESENTANTE = 10;
)SQL");
    // Each row is member key, team, code, name, type name, phone, fax, mobile and e-mail, one row
    // per agent type.
    EXPECT_EQ(t.rows(equipeMembroSelect(), {{"ID_EQUIPE_VENDA", 4.0}}),
              (QStringList{"410|4|10|Gerente Geral|Gerente|44 3000-1111|44 3000-2222|44 99999-0000|ger@exemplo.com.br",
                           "411|4|11|Supervisora|Supervisor||||", "412|4|12|Supervisor Dois|Supervisor||||",
                           "420|4|20|Vendedor Um|Vendedor||||", "430|4|30|Promotora|Promotor||||",
                           "431|4|31|Agente X|Atendente||||", "440|4|40|Repr Norte|Representante||||",
                           "441|4|41|Filial Centro|Filial||||", "442|4|42|Suplente Ana|Suplente||||",
                           "443|4|43|Demo Bia|Demonstrador||||",
                           "444|4|44|Oper Cida|Operador de Telemarketing||||"}));
    // Team 3 has no members.
    EXPECT_TRUE(t.rows(equipeMembroSelect(), {{"ID_EQUIPE_VENDA", 3.0}}).isEmpty());
}

TEST(DetailStatements, MemberInsertModifyDelete) {
    TeamsDb t;
    const double key = t.next(QStringLiteral("VOREX_VEN.SQ_EQUIPE_VENDA_MEMBRO"));
    t.exec(equipeMembroInsert(), {{"ID_EQUIPE_VENDA_MEMBRO", key}, {"ID_EQUIPE_VENDA", 3.0}, {"CODIGO_REPRESENTANTE", 12.0}});
    EXPECT_EQ(t.seen(memberRows(3)), QStringList{QString("%1|12").arg(key)});
    t.exec(equipeMembroModify(), {{"ID_EQUIPE_VENDA_MEMBRO", key}, {"ID_EQUIPE_VENDA", 3.0},
                                  {"CODIGO_REPRESENTANTE", 10.0}, {"OLD_ID_EQUIPE_VENDA_MEMBRO", key}});
    EXPECT_EQ(t.seen(memberRows(3)), QStringList{QString("%1|10").arg(key)});
    t.exec(equipeMembroDelete(), {{"OLD_ID_EQUIPE_VENDA_MEMBRO", key}});
    EXPECT_TRUE(t.seen(memberRows(3)).isEmpty());
    // Team 1's three members are untouched.
    EXPECT_EQ(t.seen(memberRows(1)).size(), 3);
}

TEST(DetailStatements, UsersInNameOrderAndTheirInsertModifyDelete) {
    TeamsDb t;
    // Users are listed by name; AARON, inserted next, comes first for that reason.
    EXPECT_EQ(t.rows(equipeUsuarioSelect(), {{"id_equipe_venda", 1.0}}),
              (QStringList{"101|1|ANA|1", "102|1|BRUNO|0", "103|1|CARLA|0"}));
    const double key = t.next(QStringLiteral("VOREX_VEN.SQ_EQUIPE_VENDA_USUARIO"));
    t.exec(equipeUsuarioInsert(), {{"ID_EQUIPE_VENDA_USUARIO", key}, {"ID_EQUIPE_VENDA", 1.0}, {"USERNAME", "AARON"},
                                   {"VISUALIZA_PEDIDO_EQUIPE", 0.0}});
    EXPECT_EQ(t.rows(equipeUsuarioSelect(), {{"id_equipe_venda", 1.0}}).first(), QString("%1|1|AARON|0").arg(key));
    // Ticking "Visualizar Pedidos da Equipe" in the grid.
    t.exec(equipeUsuarioModify(), {{"ID_EQUIPE_VENDA", 1.0}, {"USERNAME", "AARON"}, {"VISUALIZA_PEDIDO_EQUIPE", 1.0},
                                   {"OLD_ID_EQUIPE_VENDA_USUARIO", key}});
    EXPECT_EQ(t.seen(userRows(1)).first(), QString("%1|AARON|1").arg(key));
    t.exec(equipeUsuarioDelete(), {{"OLD_ID_EQUIPE_VENDA_USUARIO", key}});
    EXPECT_EQ(t.seen(userRows(1)), (QStringList{"101|ANA|1", "102|BRUNO|0", "103|CARLA|0"}));
}

TEST(DetailStatements, DuplicateMembersAndUsersAreRefusedWithTheirMessages) {
    TeamsDb t;
    const QString member = t.failureOf(
        equipeMembroInsert(), {{"ID_EQUIPE_VENDA_MEMBRO", 900.0}, {"ID_EQUIPE_VENDA", 1.0}, {"CODIGO_REPRESENTANTE", 11.0}});
    EXPECT_TRUE(member.startsWith("ORA-00001: unique constraint (VOREX_VEN.EQUIPE_VENDA_MEMBRO.")) << member.toStdString();
    EXPECT_EQ(t.translated(member), QString::fromUtf8("Este representante já é membro desta Equipe de Vendas."));
    const QString user = t.failureOf(equipeUsuarioInsert(), {{"ID_EQUIPE_VENDA_USUARIO", 900.0}, {"ID_EQUIPE_VENDA", 1.0},
                                                             {"USERNAME", "ANA"}, {"VISUALIZA_PEDIDO_EQUIPE", 0.0}});
    EXPECT_TRUE(user.startsWith("ORA-00001: unique constraint (VOREX_VEN.EQUIPE_VENDA_USUARIO.")) << user.toStdString();
    EXPECT_EQ(t.translated(user), QString::fromUtf8("Este usuário já está vinculado a esta Equipe de Vendas."));
    // A flag of 2 is refused with ORA-02290, Oracle's check-constraint error.
    const QString flag = t.failureOf(equipeUsuarioModify(), {{"ID_EQUIPE_VENDA", 1.0}, {"USERNAME", "ANA"},
                                                             {"VISUALIZA_PEDIDO_EQUIPE", 2.0},
                                                             {"OLD_ID_EQUIPE_VENDA_USUARIO", 101.0}});
    EXPECT_TRUE(flag.startsWith("ORA-02290")) << flag.toStdString();
    // None of the three refused statements changed team 1's members or users.
    EXPECT_EQ(t.seen(memberRows(1)).size(), 3);
    EXPECT_EQ(t.seen(userRows(1)), (QStringList{"101|ANA|1", "102|BRUNO|0", "103|CARLA|0"}));
}

// --- detail: candidate lists, as the lookup dialog wraps them -----------------------------

const QString kRazaoSocial = QString::fromUtf8("Razão Social");
// Column titles the lookup sorts by; kRazaoSocial is the members' and kUsuario the users'.
const QString kUsuario = QString::fromUtf8("Usuário");

// The candidates offered to every team in these tests, in razão social order.
QStringList othersFree() {
    return {"Agente X|31|Atendente", "Demonstradora Bia|43|Demonstrador", "Filial Centro|41|Filial",
            "Operadora Cida|44|Operador de Telemarketing", QString::fromUtf8("Representações Norte|40|Representante")};
}

// Team 1 already holds 10 and 11, so only 12 of the supervisors and managers is offered; teams 2
// and 3 are offered all three.
TEST(CandidateStatements, MembersByTeam) {
    TeamsDb t;
    // Team 1 holds manager 10 and supervisor 11; supervisor 12 is in no team.
    // Sellers 20, 21 and promoter 30 are in teams and offered to none.
    QStringList team1 = othersFree();
    team1 << "Supervisor Dois Ltda|12|Supervisor" << "Suplente Ana|42|Suplente";
    EXPECT_EQ(t.rows(asLookup(candidatosMembro("1"), kRazaoSocial)), team1);

    QStringList team3 = othersFree();
    // "Gerente Geral SA" sorts between "Filial Centro" and "Operadora Cida", hence index 3.
    team3.insert(3, "Gerente Geral SA|10|Gerente");
    team3 << "Supervisor Dois Ltda|12|Supervisor" << "Supervisora Ltda|11|Supervisor" << "Suplente Ana|42|Suplente";
    EXPECT_EQ(t.rows(asLookup(candidatosMembro("3"), kRazaoSocial)), team3);
    EXPECT_EQ(t.rows(asLookup(candidatosMembro("2"), kRazaoSocial)), team3);
}

// Member 102 is seller 20 in team 1; once removed, 20 is offered to team 3 and to team 1 itself.
TEST(CandidateStatements, ASellerRemovedFromHisTeamIsOfferedAgain) {
    TeamsDb t;
    const auto codes = [&](const char* team) {
        QStringList out;
        for (const QString& row : t.rows(asLookup(candidatosMembro(team), kRazaoSocial))) out << row.section('|', 1, 1);
        return out;
    };
    EXPECT_FALSE(codes("3").contains("20"));
    t.exec(equipeMembroDelete(), {{"OLD_ID_EQUIPE_VENDA_MEMBRO", 102.0}});
    EXPECT_TRUE(codes("3").contains("20"));
    EXPECT_TRUE(codes("1").contains("20"));
}

TEST(CandidateStatements, WithoutAConfigurationRowMembersOfOtherTypesAreOfferedEverywhere) {
    // The sub-query's join with the configuration table gives nothing without its row.
    TeamsDb t;
    // With the configuration row gone, sellers 20 and 21 are offered, while 11, a member of team
    // 1, is still not.
    t.fx.db.exec("DELETE FROM VOREX.CONFIG_VOREX;");
    QStringList codes;
    for (const QString& row : t.rows(asLookup(candidatosMembro("1"), kRazaoSocial))) codes << row.section('|', 1, 1);
    EXPECT_TRUE(codes.contains("20"));
    EXPECT_TRUE(codes.contains("21"));
    EXPECT_FALSE(codes.contains("11"));
}

// The third argument is a WHERE clause on the wrapped candidates, and the second names the column
// to sort by.
TEST(CandidateStatements, LookupSearchesAndSortsTheCandidates) {
    TeamsDb t;
    EXPECT_EQ(t.rows(asLookup(candidatosMembro("3"), kRazaoSocial,
                              QStringLiteral("WHERE Upper(\"Razão Social\") LIKE 'SUPERVISOR%' "))),
              (QStringList{"Supervisor Dois Ltda|12|Supervisor", "Supervisora Ltda|11|Supervisor"}));
    EXPECT_EQ(t.rows(asLookup(candidatosMembro("3"), QString::fromUtf8("Código"),
                              QStringLiteral("WHERE Upper(\"Tipo\") LIKE 'GER%' "))),
              QStringList{"Gerente Geral SA|10|Gerente"});
}

TEST(CandidateStatements, UsersAreTheEmployeesNotYetUsersOfTheTeam) {
    TeamsDb t;
    // An employee listed twice under one login shows once.
    t.fx.db.exec("INSERT INTO VOREX_RH.FUNCIONARIO (ID_FUNCIONARIO, USERNAME, NOME) VALUES (4, 'EDU', 'Eduardo Lima');");
    // Team 1 already has ANA, BRUNO and CARLA; the employee with no login is offered with an empty
    // user name.
    EXPECT_EQ(t.rows(asLookup(candidatosUsuario("1"), kUsuario)),
              (QStringList{"EDU|Eduardo Lima", "|Motorista Sem Login"}));
    // Team 3 already has EDU, so ANA is offered instead.
    EXPECT_EQ(t.rows(asLookup(candidatosUsuario("3"), kUsuario)),
              (QStringList{"ANA|Ana Souza", "|Motorista Sem Login"}));
    EXPECT_EQ(t.rows(asLookup(candidatosUsuario("3"), kUsuario, QStringLiteral("WHERE Upper(\"Usuário\") LIKE 'A%' "))),
              QStringList{"ANA|Ana Souza"});
}

}  // namespace
