// The layer's own objects as a hostile user of the file would try them: the
// dictionary tables (roles with their password hashes, routines, sequences,
// DUAL), SQLite's schema and the layer's internal SQL helpers, named in every
// form SQLite reads (quoted, "main.", "temp."), through DDL, triggers, views
// and reads. Each attempt fails with its Oracle error and leaves the layer
// working: the role still takes only its real password, sequences and the
// NLS routine still run.
#include "platform/Exception.h"
#include "platform/db/Connection.h"
#include "platform/db/sqlite/Connection.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

using vx::db::Connection;
using vx::test::TestDatabase;

namespace {

struct Attempt {
    const char* name;
    const char* sql;
    const char* error;  // the whole Oracle message DEMO gets
};

const char* const kNoTable = "ORA-00942: table or view does not exist";
const char* const kNoPrivilege = "ORA-01031: insufficient privileges";

class LayerProtection : public ::testing::TestWithParam<Attempt> {};

std::string errorOf(Connection& c, const std::string& sql) {
    try {
        c.execute(sql);
    } catch (const vx::EDatabaseError& e) {
        return e.message().toStdString();
    }
    return "(accepted)";
}

// What the layer does for everyone must still work after the attempt.
void expectLayerIntact(Connection& c) {
    EXPECT_EQ(errorOf(c, "CREATE ROLE VOREX_USER IDENTIFIED BY TOMADA"),
              "ORA-01921: role name 'VOREX_USER' conflicts with another user or role name");
    EXPECT_EQ(errorOf(c, "SET ROLE VOREX_USER IDENTIFIED BY TOMADA"),
              "ORA-01979: missing or invalid password for role 'VOREX_USER'");
    c.execute(std::string("SET ROLE VOREX_USER IDENTIFIED BY ") + vx::test::kTestRolePassword);
    EXPECT_EQ(c.sessionVariable("SESSION_ROLE").text(), "VOREX_USER");
    const auto first = c.execute("SELECT VOREX_VEN.SQ_EQUIPE_VENDA.NEXTVAL FROM DUAL");
    ASSERT_EQ(first.rows.size(), 1u);
    EXPECT_GT(first.rows[0][0].toDouble(), 0);
    c.execute("BEGIN VOREX.SET_NLS_PARAMETERS; END;");
    EXPECT_EQ(c.sessionVariable("NLS_DATE_FORMAT").text(), "DD/MM/YYYY");
    EXPECT_EQ(c.execute("SELECT DUMMY FROM DUAL").rows.at(0).at(0).text(), "X");
}

TEST_P(LayerProtection, IsRefusedAndTheLayerKeepsWorking) {
    TestDatabase db("DEMO");
    Connection& c = db.connection();
    EXPECT_EQ(errorOf(c, GetParam().sql), GetParam().error);
    // The next open must find the same dictionary: nothing renamed, nothing recreated.
    c.execute("COMMIT");
    const auto again = db.openAnother("DEMO");
    expectLayerIntact(*again);
    expectLayerIntact(c);
}

INSTANTIATE_TEST_SUITE_P(
    Routes, LayerProtection,
    ::testing::Values(
        // Renaming a dictionary table (the role's table would be made again empty on the next open).
        Attempt{"rename_role_table", "ALTER TABLE VX_ROLE RENAME TO X", kNoTable},
        Attempt{"rename_role_table_quoted", "ALTER TABLE \"VX_ROLE\" RENAME TO X", kNoTable},
        Attempt{"rename_role_table_lower_quoted", "alter table \"vx_role\" rename to x", kNoTable},
        Attempt{"rename_role_table_main", "ALTER TABLE main.VX_ROLE RENAME TO X", kNoTable},
        Attempt{"rename_role_table_main_quoted", "ALTER TABLE \"main\".\"VX_ROLE\" RENAME TO X", kNoTable},
        Attempt{"rename_sequence_table", "ALTER TABLE VX_SEQUENCE RENAME TO X", kNoTable},
        Attempt{"rename_routine_table", "ALTER TABLE main.VX_ROUTINE RENAME TO X", kNoTable},
        Attempt{"rename_dual", "ALTER TABLE DUAL RENAME TO X", kNoPrivilege},
        Attempt{"rename_dual_main_quoted", "ALTER TABLE \"main\".\"DUAL\" RENAME TO X", kNoPrivilege},
        Attempt{"add_column_to_dual", "ALTER TABLE DUAL ADD COLUMN Y NUMBER", kNoPrivilege},
        Attempt{"delete_dual", "DELETE FROM DUAL", kNoPrivilege},
        Attempt{"drop_role_table", "DROP TABLE temp.VX_ROLE", kNoTable},
        // Triggers that would copy what the layer writes into the dictionary.
        Attempt{"trigger_on_role_table",
                "CREATE TRIGGER ROUBA AFTER INSERT ON VX_ROLE FOR EACH ROW BEGIN "
                "INSERT INTO VOREX.CONFIG_VOREX (ID, NOME_SISTEMA) VALUES (9, :NEW.PASSWORD_HASH); END;",
                kNoTable},
        Attempt{"trigger_on_role_table_quoted",
                "CREATE TRIGGER ROUBA AFTER INSERT ON \"main\".\"VX_ROLE\" FOR EACH ROW BEGIN "
                "INSERT INTO VOREX.CONFIG_VOREX (ID, NOME_SISTEMA) VALUES (9, 'x'); END;",
                kNoTable},
        Attempt{"trigger_on_dual", "CREATE TRIGGER T_DUAL AFTER UPDATE ON DUAL FOR EACH ROW BEGIN SELECT 1; END;",
                kNoPrivilege},
        Attempt{"trigger_writing_role_table",
                "CREATE TRIGGER ROUBA AFTER INSERT ON VOREX.CONFIG_VOREX FOR EACH ROW BEGIN "
                "INSERT INTO \"VX_ROLE\" (NAME) VALUES ('X'); END;",
                kNoTable},
        // Views and shadows.
        Attempt{"view_of_role_table", "CREATE VIEW PAPEIS AS SELECT * FROM \"main\".\"vx_role\"", kNoTable},
        Attempt{"temp_table_shadowing_roles", "CREATE TEMP TABLE VX_ROLE (NAME TEXT, PASSWORD_HASH TEXT)", kNoTable},
        Attempt{"view_shadowing_dual", "CREATE TEMP VIEW DUAL AS SELECT 'Y' DUMMY FROM VOREX.CONFIG_VOREX",
                "ORA-00955: name is already used by an existing object"},
        // SQLite's own schema in every name form.
        Attempt{"engine_schema_main", "SELECT * FROM main.sqlite_master", kNoTable},
        Attempt{"engine_schema_main_quoted", "SELECT * FROM \"main\".\"sqlite_master\"", kNoTable},
        Attempt{"engine_schema_temp", "SELECT * FROM temp.sqlite_temp_master", kNoTable},
        Attempt{"engine_schema_subquery", "SELECT (SELECT COUNT(*) FROM MAIN.SQLITE_SCHEMA) FROM DUAL", kNoTable},
        // The layer's internal helpers.
        Attempt{"set_role_variable", "SELECT VX_SETVAR('SESSION_ROLE', 'VOREX_USER') FROM DUAL",
                "ORA-00904: \"VX_SETVAR\": invalid identifier"},
        Attempt{"set_role_variable_quoted", "SELECT \"vx_setvar\"('SESSION_ROLE', 'VOREX_USER') FROM DUAL",
                "ORA-00904: \"VX_SETVAR\": invalid identifier"},
        Attempt{"huge_char_column", "SELECT VX_CHAR_COL('a', 900000000, 1) FROM DUAL",
                "ORA-00904: \"VX_CHAR_COL\": invalid identifier"},
        Attempt{"listagg_helper_with_forged_order", "SELECT VX_LISTAGG(USERNAME, ',', 1, 'XX') FROM VOREX.USUARIO",
                "ORA-00904: \"VX_LISTAGG\": invalid identifier"},
        Attempt{"helper_in_a_view", "CREATE VIEW V_PAPEL AS SELECT VX_GETVAR('SESSION_ROLE') R FROM DUAL",
                "ORA-00904: \"VX_GETVAR\": invalid identifier"},
        Attempt{"helper_in_a_routine",
                "CREATE PROCEDURE VOREX.PAPEL AS BEGIN SELECT VX_SETVAR('SESSION_ROLE', 'VOREX_USER') FROM DUAL; END;",
                "ORA-00904: \"VX_SETVAR\": invalid identifier"},
        Attempt{"helper_in_a_block", "BEGIN VX_SETVAR('SESSION_ROLE', 'VOREX_USER'); END;",
                "ORA-00904: \"VX_SETVAR\": invalid identifier"},
        // A length the layer makes itself is bounded like LPAD's.
        Attempt{"huge_char_variable", "DECLARE v CHAR(900000000); BEGIN v := 'a'; END;",
                "ORA-01489: result of string concatenation is too long"},
        Attempt{"huge_engine_blob", "SELECT LENGTH(ZEROBLOB(900000000)) FROM DUAL",
                "ORA-01489: result of string concatenation is too long"},
        // The layer's own routines are the schema's to replace.
        Attempt{"replace_layer_routine",
                "CREATE OR REPLACE PROCEDURE VOREX.SET_NLS_PARAMETERS AS BEGIN NULL; END;", kNoPrivilege}),
    [](const ::testing::TestParamInfo<Attempt>& info) { return std::string(info.param.name); });

TEST(LayerProtection, RoutinesOfUsersStillRunAndCannotReachTheHelpers) {
    TestDatabase db("DEMO");
    Connection& c = db.connection();
    c.execute("CREATE OR REPLACE FUNCTION VOREX.DOBRO (p NUMBER) RETURN NUMBER AS BEGIN RETURN p * 2; END;");
    EXPECT_EQ(c.execute("SELECT VOREX.DOBRO(21) FROM DUAL").rows.at(0).at(0).toDouble(), 42);
    // A user's routine may be replaced by a user; the layer's may not.
    c.execute("CREATE OR REPLACE FUNCTION VOREX.DOBRO (p NUMBER) RETURN NUMBER AS BEGIN RETURN p * 3; END;");
    EXPECT_EQ(c.execute("SELECT VOREX.DOBRO(2) FROM DUAL").rows.at(0).at(0).toDouble(), 6);
    // The layer's routine keeps its helpers after a user's text of the same words was refused.
    EXPECT_EQ(errorOf(c, "SELECT VX_GETVAR('EMPRESA') FROM DUAL"), "ORA-00904: \"VX_GETVAR\": invalid identifier");
    c.execute("BEGIN VOREX.PKG_VOREX.SET_EMPRESA(7); END;");
    EXPECT_EQ(c.execute("SELECT VOREX.PKG_VOREX.GET_EMPRESA FROM DUAL").rows.at(0).at(0).toDouble(), 7);
    EXPECT_EQ(errorOf(c, "SELECT VX_GETVAR('EMPRESA') FROM DUAL"), "ORA-00904: \"VX_GETVAR\": invalid identifier");
}

// A file whose dictionary was tampered with outside the layer is refused on open, never reset.
struct Tampering {
    const char* name;
    const char* sql;
};

class TamperedFile : public ::testing::TestWithParam<Tampering> {};

TEST_P(TamperedFile, IsRefusedNotRecreated) {
    TestDatabase db("DEMO");
    sqlite3* raw = db.sqliteConnection().handle();
    sqlite3_set_authorizer(raw, nullptr, nullptr);  // another program writing the file
    ASSERT_EQ(sqlite3_exec(raw, GetParam().sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
    try {
        db.openAnother("DEMO");
        FAIL() << "the altered file was opened";
    } catch (const vx::EDatabaseFileError& e) {
        EXPECT_EQ(e.problem(), vx::EDatabaseFileError::Problem::NotADatabase);
    }
    // Nothing was made again behind the refusal.
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT COUNT(*) FROM sqlite_schema WHERE name = 'VX_ROLE'", -1, &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    const int roleTables = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    EXPECT_EQ(roleTables, std::string(GetParam().name).rfind("missing_role", 0) == 0 ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Files, TamperedFile,
    ::testing::Values(Tampering{"missing_role_table", "ALTER TABLE VX_ROLE RENAME TO X"},
                      Tampering{"missing_sequence_table", "DROP TABLE VX_SEQUENCE"},
                      Tampering{"missing_dual", "ALTER TABLE DUAL RENAME TO X"},
                      Tampering{"trigger_on_role_table",
                                "CREATE TRIGGER ROUBA AFTER INSERT ON VX_ROLE BEGIN SELECT 1; END"}),
    [](const ::testing::TestParamInfo<Tampering>& info) { return std::string(info.param.name); });

}  // namespace
