// The server killed in the middle of a save (a team with its members and
// users, one transaction): after the restart the team is there whole or not
// at all, and the session that was saving says its connection was lost.
#include "db/StatementOutcome.h"
#include "server_faults/LocalServer.h"
#include "support/TestDatabase.h"

#include "platform/Exception.h"
#include "platform/db/postgres/PgConnection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

constexpr int kMembers = 4000;
constexpr int kUsers = 40;
constexpr int kTeam = 9001;

using vx::test::failureOf;

double count(vx::db::Connection& c, const std::string& table) {
    return c.execute("SELECT COUNT(*) FROM " + table + " WHERE ID_EQUIPE_VENDA = " + std::to_string(kTeam))
        .rows.at(0)[0]
        .toDouble();
}

TEST(ServerCrash, ASaveCutByTheServersDeathIsWholeOrAbsentAfterTheRestart) {
    ASSERT_TRUE(vx::test::TestDatabase::onServer()) << "needs VOREX_TEST_ENGINE=postgres and the local server";
    ASSERT_TRUE(vx::test::testServerIsTheLocalCluster())
        << "VOREX_TEST_SERVER must be this checkout's cluster (scripts/pg-server): only that one is stopped here";
    vx::test::TestDatabase db;
    // The agents the members refer to, in the server's own SQL (a fixture, not the save).
    dynamic_cast<vx::db::postgres::PgConnection&>(db.connection())
        .runServerStatement("INSERT INTO vorex_fin.representante (codigo_representante, razao_social, tipo_agente) "
                            "SELECT g, 'Agente ' || g, 'V' FROM generate_series(1, " + std::to_string(kMembers) + ") g");
    const auto saving = db.openAnother();

    vx::test::ServerOutage outage;
    std::atomic<int> stored = 0;
    std::atomic<bool> cut = false, killed = false;
    // The server goes down once a good part of the save has reached it.
    std::thread killer([&] {
        while (stored < kMembers / 4) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        cut = outage.cut();
        killed = true;
    });
    std::string failure;
    try {
        saving->startTransaction();
        saving->execute("INSERT INTO VOREX_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO) "
                        "VALUES (" + std::to_string(kTeam) + ", " + std::to_string(kTeam) + ", 'Equipe interrompida')");
        for (int u = 1; u <= kUsers; ++u)
            saving->execute("INSERT INTO VOREX_VEN.EQUIPE_VENDA_USUARIO (ID_EQUIPE_VENDA_USUARIO, ID_EQUIPE_VENDA, USERNAME) "
                            "VALUES (:id, :team, :name)",
                            {{"id", vx::db::Variant(u)}, {"team", vx::db::Variant(kTeam)},
                             {"name", vx::db::Variant("USUARIO" + std::to_string(u))}});
        for (int m = 1; m <= kMembers; ++m) {
            saving->execute("INSERT INTO VOREX_VEN.EQUIPE_VENDA_MEMBRO (ID_EQUIPE_VENDA_MEMBRO, ID_EQUIPE_VENDA, "
                            "CODIGO_REPRESENTANTE) VALUES (:id, :team, :agent)",
                            {{"id", vx::db::Variant(m)}, {"team", vx::db::Variant(kTeam)}, {"agent", vx::db::Variant(m)}});
            ++stored;
        }
        // A fast machine may reach the end first: the commit then comes once the server is down.
        while (!killed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        saving->commit();
    } catch (const vx::EDatabaseError& e) {
        failure = e.message().toStdString();
    }
    stored = kMembers;  // a save that failed early still lets the killer go
    killer.join();
    ASSERT_TRUE(cut) << "scripts/pg-server crash failed";
    ASSERT_TRUE(outage.restart()) << "scripts/pg-server start failed";

    // The save met the loss; the session's next statement finds no connection.
    EXPECT_EQ(failure.substr(0, 9), "ORA-03113") << failure;
    EXPECT_FALSE(saving->inTransaction());
    EXPECT_TRUE(saving->lost());
    EXPECT_EQ(failureOf(*saving, "SELECT COUNT(*) FROM VOREX_VEN.EQUIPE_VENDA"), "ORA-03114: not connected to ORACLE");

    // Whole or absent, never a part.
    const auto after = db.openAnother();
    const double teams = count(*after, "VOREX_VEN.EQUIPE_VENDA");
    const double members = count(*after, "VOREX_VEN.EQUIPE_VENDA_MEMBRO");
    const double users = count(*after, "VOREX_VEN.EQUIPE_VENDA_USUARIO");
    if (teams == 0) {
        EXPECT_EQ(members, 0);
        EXPECT_EQ(users, 0);
    } else {
        EXPECT_EQ(members, kMembers);
        EXPECT_EQ(users, kUsers);
    }
    // Cut before its commit, the save was rolled back by the server.
    EXPECT_EQ(teams, 0);
    // Both failures have the message table's words for users.
    for (const auto& [raw, shown] :
         {std::pair<std::string, std::string>{failure, "A conexão com o banco de dados foi perdida. A operação não foi "
                                                       "concluída e nada dela foi gravado."},
          {"ORA-03114: not connected to ORACLE", "Sem conexão com o banco de dados. Reconecte-se para continuar; nada "
                                                 "foi gravado."}})
        EXPECT_EQ(after->execute("SELECT VOREX.PKG_ERRO.MENSAGEM_ERRO(:M) FROM DUAL", {{"M", vx::db::Variant(raw)}})
                      .rows.at(0)[0]
                      .toUtf8(),
                  shown)
            << raw;
}

}  // namespace
