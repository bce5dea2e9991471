/*
 * Sets up a throwaway database loaded with a small sales-team data set and exposes it through a
 * Database component that the default session knows under the alias "Data_Base", so any Query
 * naming that alias runs against it. SalesFixture builds the pieces in a fixed order and takes
 * them down in reverse: the database and its seed rows, then the session handle, then the
 * component. ScopedFormatSettings is a separate guard for tests that change the module-wide format
 * settings.
 */
#pragma once
// A small sales-team fixture on a fresh database, and a Database component
// attached to it under the alias "Data_Base", as the module uses it.

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Variant.h"
#include "support/TestDatabase.h"

#include <memory>

namespace vx::test {

// The module-wide format settings as they were, put back when the guard goes,
// however the test ends.
class ScopedFormatSettings {
public:
    // The snapshot is taken when the guard is built, so it must be declared before the test
    // changes anything. The destructor assigns it back through current().
    ScopedFormatSettings() : saved_(db::FormatSettings::current()) {}
    ~ScopedFormatSettings() { db::FormatSettings::current() = saved_; }
    // Copying is deleted so that each snapshot is written back exactly once. A copy would restore
    // the same snapshot again at its own destruction, possibly after a later guard had already
    // restored its own.
    ScopedFormatSettings(const ScopedFormatSettings&) = delete;
    ScopedFormatSettings& operator=(const ScopedFormatSettings&) = delete;

private:
    db::FormatSettings saved_;
};

// Seed rows, run in one exec call. Team 1 has a sales region, members 11 and 20, and three users,
// one of whom sees the team's orders. Team 2 has only member 21 and one user. Team 3 has no
// members and no users. Representatives 10, 30 and 31 belong to no team. Employee 3 has a NULL
// username. CONSULTA has the insert and update flags set but not the delete flag.
inline const char* kSalesFixture = R"SQL(
INSERT INTO VOREX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Transportes Água Clara Ltda');
INSERT INTO VOREX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'Distribuidora São João');
INSERT INTO VOREX.USUARIO (USERNAME, NOME) VALUES ('DEMO', 'Usuário de demonstração');
INSERT INTO VOREX.USUARIO (USERNAME, NOME) VALUES ('CONSULTA', 'Somente consulta');
INSERT INTO VOREX.USUARIO_PERMISSAO (USERNAME, NO_INSERT, NO_UPDATE, NO_DELETE) VALUES ('CONSULTA', 1, 1, 0);
INSERT INTO VOREX.CONFIG_VOREX (ID, NOME_SISTEMA, VERSAO) VALUES (1, 'Gestão', '1.0');
INSERT INTO VOREX_FIN.GRUPO_REGIAO_VENDA (ID_GRUPO_REGIAO_VENDA, DESCRICAO) VALUES (1, 'Sul');
INSERT INTO VOREX_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, NOME_FANTASIA, TIPO_AGENTE, FONE) VALUES (10, 'Gerente Geral SA', 'Gerente Geral', 'G', '1111');
INSERT INTO VOREX_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, NOME_FANTASIA, TIPO_AGENTE) VALUES (11, 'Supervisora Ltda', 'Supervisora', 'S');
INSERT INTO VOREX_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, NOME_FANTASIA, TIPO_AGENTE) VALUES (20, 'Vendedor Um ME', 'Vendedor Um', 'V');
INSERT INTO VOREX_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, NOME_FANTASIA, TIPO_AGENTE) VALUES (21, 'Vendedor Dois ME', 'Vendedor Dois', 'V');
INSERT INTO VOREX_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, NOME_FANTASIA, TIPO_AGENTE) VALUES (30, 'Promotora ME', 'Promotora', 'T');
INSERT INTO VOREX_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, NOME_FANTASIA, TIPO_AGENTE) VALUES (31, 'Agente X', 'Agente X', 'A');
INSERT INTO VOREX_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO, AGENDA_CARREGAMENTO, ID_GRUPO_REGIAO_VENDA) VALUES (1, 100, 'EQUIPE SUL', 'SEG-QUA', 1);
INSERT INTO VOREX_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO) VALUES (2, 200, 'SÓ VENDEDORES');
INSERT INTO VOREX_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO) VALUES (3, 300, 'SEM MEMBROS');
INSERT INTO VOREX_VEN.EQUIPE_VENDA_MEMBRO (ID_EQUIPE_VENDA_MEMBRO, ID_EQUIPE_VENDA, CODIGO_REPRESENTANTE) VALUES (101, 1, 11);
INSERT INTO VOREX_VEN.EQUIPE_VENDA_MEMBRO (ID_EQUIPE_VENDA_MEMBRO, ID_EQUIPE_VENDA, CODIGO_REPRESENTANTE) VALUES (102, 1, 20);
INSERT INTO VOREX_VEN.EQUIPE_VENDA_MEMBRO (ID_EQUIPE_VENDA_MEMBRO, ID_EQUIPE_VENDA, CODIGO_REPRESENTANTE) VALUES (103, 2, 21);
INSERT INTO VOREX_VEN.EQUIPE_VENDA_USUARIO (ID_EQUIPE_VENDA_USUARIO, ID_EQUIPE_VENDA, USERNAME, VISUALIZA_PEDIDO_EQUIPE) VALUES (101, 1, 'ANA', 1);
INSERT INTO VOREX_VEN.EQUIPE_VENDA_USUARIO (ID_EQUIPE_VENDA_USUARIO, ID_EQUIPE_VENDA, USERNAME, VISUALIZA_PEDIDO_EQUIPE) VALUES (102, 1, 'BRUNO', 0);
INSERT INTO VOREX_VEN.EQUIPE_VENDA_USUARIO (ID_EQUIPE_VENDA_USUARIO, ID_EQUIPE_VENDA, USERNAME, VISUALIZA_PEDIDO_EQUIPE) VALUES (103, 1, 'CARLA', 0);
INSERT INTO VOREX_VEN.EQUIPE_VENDA_USUARIO (ID_EQUIPE_VENDA_USUARIO, ID_EQUIPE_VENDA, USERNAME, VISUALIZA_PEDIDO_EQUIPE) VALUES (104, 2, 'DANI', 1);
INSERT INTO VOREX_RH.FUNCIONARIO (ID_FUNCIONARIO, USERNAME, NOME) VALUES (1, 'ANA', 'Ana Souza');
INSERT INTO VOREX_RH.FUNCIONARIO (ID_FUNCIONARIO, USERNAME, NOME) VALUES (2, 'EDU', 'Eduardo Lima');
INSERT INTO VOREX_RH.FUNCIONARIO (ID_FUNCIONARIO, USERNAME, NOME) VALUES (3, NULL, 'Motorista Sem Login');
)SQL";

// The fixture database plus a "Data_Base" component attached to it.
class SalesFixture {
public:
    // The seed script runs on the TestDatabase before its shared connection is registered with the
    // default session. The handle that registration returns is what ties the "Data_Base"
    // component, and any Query naming that alias, to this database.
    explicit SalesFixture(const std::string& user = "DEMO") : db(user) {
        db.exec(kSalesFixture);
        handle = vx::db::Session::defaultSession().registerConnection(db.shared());
        database = std::make_unique<vx::db::Database>();
        database->setDatabaseName(QStringLiteral("Data_Base"));
        database->setHandle(handle);
    }
    // The component is destroyed first, so it never holds a handle that has already been released
    // from the default session.
    ~SalesFixture() {
        database.reset();
        vx::db::Session::defaultSession().releaseHandle(handle);
    }
    // Returns a Query that has not been executed and that the caller owns. It reaches this
    // database only through the "Data_Base" alias that the component carries.
    std::unique_ptr<vx::db::Query> query(const QStringList& lines) const {
        auto q = std::make_unique<vx::db::Query>();
        q->setDatabaseName(QStringLiteral("Data_Base"));
        q->setSQL(lines);
        return q;
    }
    vx::db::Connection& connection() { return db.connection(); }
    // Runs sql straight on the connection, bypassing the component, and reads row 0, column 0 as a
    // double. A result with no rows gives -1.
    double scalar(const std::string& sql) {
        const auto rs = db.connection().execute(sql);
        return rs.rows.empty() ? -1 : rs.rows[0][0].toDouble();
    }

    // Declared first, so it is built before handle and database and destroyed after them.
    TestDatabase db;
    // Stays 0 until the constructor registers the connection.
    vx::db::DbHandle handle = 0;
    std::unique_ptr<vx::db::Database> database;
};

}  // namespace vx::test
