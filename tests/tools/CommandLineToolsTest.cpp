// The administrators' tools, run as programs: vorex-dbgen and vorex-sql.
#include "support/TestDatabase.h"

#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

vx::test::ToolRun run(const QString& program, const QStringList& args, const QByteArray& input = {},
                      const QStringList& environment = {}) {
    // Starts the program with `input` on standard input and `environment` added to its
    // environment; the last flag stays false, unlike the Permissions tests' unprivileged runs.
    return vx::test::runTool(program, args, input, {environment, {}, false});
}

}  // namespace

TEST(VorexSql, QueryRowsComeOutAsATabSeparatedTable) {
    vx::test::TestDatabase db;
    // The name holds a real tab, the same character the tool uses between columns.
    db.exec("INSERT INTO VOREX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (7, 'Linha\tcom tab');");
    const vx::test::ToolRun r = run("vorex-sql", {"--db", QString::fromStdString(db.path()), "--nparam", "c=7", "-e",
                                    "select codigo_empresa, razao_social from vorex_fis.empresa where codigo_empresa = :c"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // A header of column names, then tab-separated rows; the tab inside the value comes out as
    // backslash-t, so the columns stay unambiguous.
    EXPECT_EQ(r.out, "CODIGO_EMPRESA\tRAZAO_SOCIAL\n7\tLinha\\tcom tab\n");
}

TEST(VorexSql, ScriptRunsStatementsAndSlashTerminatedBlocks) {
    vx::test::TestDatabase db;
    const QByteArray script =
        "insert into vorex_fin.grupo_regiao_venda (id_grupo_regiao_venda, descricao) values (1, :nome);\n"
        "BEGIN\n"
        "  VOREX.PKG_VOREX.SET_EMPRESA(3);\n"
        "END;\n"
        "/\n"
        "select descricao from vorex_fin.grupo_regiao_venda;\n"
        "select vorex.pkg_vorex.get_empresa e from dual;\n";
    // No -e: the script comes on standard input, and --param binds :nome as text.
    const vx::test::ToolRun r = run("vorex-sql", {"--db", QString::fromStdString(db.path()), "--param", "nome=Sul"}, script);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // Only queries print; the two result tables, each a header and its rows, are split by a blank
    // line, and the 3 shows the block's SET_EMPRESA ran in the same session that get_empresa
    // reads.
    EXPECT_EQ(r.out, "DESCRICAO\nSul\n\nE\n3\n");
}

TEST(VorexSql, ErrorsComeBackAsOracleTextWithFailureExit) {
    vx::test::TestDatabase db;
    const vx::test::ToolRun bad = run("vorex-sql", {"--db", QString::fromStdString(db.path()), "-e", "select * from vorex.nada"});
    EXPECT_NE(bad.code, 0);
    EXPECT_EQ(bad.err.trimmed(), "ORA-00942: table or view does not exist");
    // --nparam needs a number, so x=abc ends with a failure exit.
    const vx::test::ToolRun number = run("vorex-sql", {"--db", QString::fromStdString(db.path()), "--nparam", "x=abc", "-e", "select 1 from dual"});
    EXPECT_NE(number.code, 0);
    // A missing file is a file problem, not a server error.
    const vx::test::ToolRun missing = run("vorex-sql", {"--db", "/nonexistent/file.db", "-e", "select 1 from dual"});
    EXPECT_NE(missing.code, 0);
    EXPECT_EQ(missing.err.trimmed(), "vorex-sql: the folder of /nonexistent/file.db does not exist");
}

// The session's transaction: each script runs on a fresh database, and what
// it left is read afterwards through a connection of its own.
TEST(VorexSql, ScriptKeepsOneTransactionUntilCommitOrRollback) {
    auto insert = [](int id) {
        return "insert into vorex_fin.grupo_regiao_venda (id_grupo_regiao_venda, descricao) values (" +
               std::to_string(id) + ", 'g" + std::to_string(id) + "');\n";
    };
    const std::string i1 = insert(1), i2 = insert(2), i3 = insert(3);
    // Changes row 1, then fails on row 2 (a mandatory column emptied).
    const std::string failing =
        "update vorex_fin.grupo_regiao_venda set descricao = case when id_grupo_regiao_venda = 2 then null "
        "else 'mudou' end;\n";
    struct Case {
        const char* reason;
        std::string script;
        QStringList options;
        // Each kept row as id:descricao, joined by spaces, e.g. "1:g1 2:g2", the form the rows
        // read back below are put into.
        std::string rows;       // id:descricao of what stays, in key order
        int code = 0;
        QString error = {};     // start of standard error
    };
    // Traced, the fourth case inserts rows 1 and 2, then the update fails on row 2 with ORA-01407
    // and is undone whole, so row 1 keeps g1. Row 3 never appears, so the script stops at the
    // failure, and both earlier inserts are committed even though the exit is 1.
    const Case cases[] = {
        {"rollback undoes the statements since the last commit", i1 + "commit;\n" + i2 + i3 + "rollback;\n", {}, "1:g1"},
        {"a rollback after a commit keeps what was committed", i1 + i2 + "COMMIT;\n" + "ROLLBACK;\n", {}, "1:g1 2:g2"},
        {"a definition commits the pending change and itself",
         i1 + "create table vorex_fin.teste_script (n number);\n" + i2 + "rollback;\n" +
             "insert into vorex_fin.grupo_regiao_venda select count(*) + 9, 'tabela' from vorex_fin.teste_script;\n",
         {}, "1:g1 9:tabela"},
        {"a failing statement undoes only itself; the end commits what came before", i1 + i2 + failing + i3, {},
         "1:g1 2:g2", 1, "ORA-01407"},
        {"the failure leaves the transaction open: --rollback-at-end undoes it", i1 + "commit;\n" + i2 + failing,
         {"--rollback-at-end"}, "1:g1", 1, "ORA-01407"},
        {"the end of the script commits", i1 + i2, {}, "1:g1 2:g2"},
        {"--rollback-at-end rolls back what is not committed", i1 + "commit;\n" + i2, {"--rollback-at-end"}, "1:g1"},
        {"a block opens the transaction too",
         "begin\n" + i1 + "end;\n/\nrollback;\n" + i2, {}, "2:g2"},
        {"SET AUTOCOMMIT ON: every statement is committed, rollback undoes nothing",
         "SET AUTOCOMMIT ON\n" + i1 + i2 + "rollback;\n", {"--rollback-at-end"}, "1:g1 2:g2"},
        {"set autocommit on; in small letters with a semicolon", "set autocommit on;\n" + i1 + "rollback;\n", {}, "1:g1"},
        {"what is pending when autocommit is switched on goes with the next statement",
         i1 + "Set AutoCommit On\n" + i2 + "rollback;\n", {}, "1:g1 2:g2"},
        {"SET AUTOCOMMIT OFF goes back to one transaction",
         "set autocommit on\n" + i1 + "set autocommit off;\n" + i2 + "rollback;\n", {}, "1:g1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // A new database per case, so no case sees rows another left.
        vx::test::TestDatabase db;
        const vx::test::ToolRun r = run("vorex-sql", QStringList{"--db", QString::fromStdString(db.path())} + c.options,
                                        QByteArray::fromStdString(c.script));
        EXPECT_EQ(r.code, c.code) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith(c.error)) << r.err.toStdString();
        // Read through a connection of its own after the tool has exited, so only what the tool
        // committed is seen.
        const auto fresh = db.openAnother();
        const QStringList rows = vx::test::rowsOf(
            *fresh, "select id_grupo_regiao_venda, descricao from vorex_fin.grupo_regiao_venda order by 1", ':');
        EXPECT_EQ(rows.join(' ').toStdString(), c.rows);
    }
}

TEST(VorexSql, SingleStatementIsCommittedUnlessRolledBackAtTheEnd) {
    const QString insert = "insert into vorex_fin.grupo_regiao_venda (id_grupo_regiao_venda, descricao) values (1, 'g1')";
    // Once without and once with --rollback-at-end, each on a new database.
    for (const bool rollback : {false, true}) {
        SCOPED_TRACE(rollback ? "--rollback-at-end" : "default");
        vx::test::TestDatabase db;
        QStringList args{"--db", QString::fromStdString(db.path()), "-e", insert};
        if (rollback) args << "--rollback-at-end";
        EXPECT_EQ(run("vorex-sql", args).code, 0);
        const auto fresh = db.openAnother();
        EXPECT_EQ(fresh->execute("select count(*) from vorex_fin.grupo_regiao_venda").rows[0][0].toDouble(),
                  rollback ? 0 : 1);
    }
}

TEST(VorexDbgen, SameSeedSameDataAndEveryCaseCovered) {
    QTemporaryDir dir;
    // The test role password reaches vorex-dbgen through its environment.
    const QStringList env{QStringLiteral("VOREX_ROLE_PASSWORD=") + vx::test::kTestRolePassword};
    const QString a = dir.filePath("a.db"), b = dir.filePath("b.db");
    // Two databases from the same seed and scale; ASSERT stops the test if either fails, as
    // comparing them would then mean nothing.
    ASSERT_EQ(run("vorex-dbgen", {"--db", a, "--scale", "1", "--seed", "7"}, {}, env).code, 0);
    ASSERT_EQ(run("vorex-dbgen", {"--db", b, "--scale", "1", "--seed", "7"}, {}, env).code, 0);
    const QString dump = "select numero_ctrc, quempaga, observacao from vorex_pec.frete_ctrc order by numero_ctrc";
    const vx::test::ToolRun da = run("vorex-sql", {"--db", a, "-e", dump});
    const vx::test::ToolRun dbb = run("vorex-sql", {"--db", b, "-e", dump});
    // Same seed, same rows: the ordered dumps must be equal byte for byte.
    EXPECT_EQ(da.out, dbb.out);
    // The cases the screens and prints need are all there.
    const std::pair<QString, QString> checks[] = {
        {"select count(distinct quempaga) from vorex_pec.frete_ctrc where quempaga in (0, 1, 3)", "3"},
        {"select count(*) from vorex_pec.frete_ctrc where id_consignatario is null", ""},
        {"select count(*) from vorex_pec.frete_ctrc where endereco_destinatario is null", ""},
        {"select count(*) from vorex_pec.frete_ctrc where id_transportadora is null and id_motorista is null", ""},
        {"select count(*) from vorex_pec.frete_ctrc where instr(observacao, chr(10)) > 0", ""},
        {"select count(distinct tipo_agente) from vorex_fin.representante", "10"},
        {"select count(*) from vorex.config_vorex", "1"},
    };
    // An empty expected value asks only for a count above zero; any other must match the text
    // exactly.
    for (const auto& [sql, expected] : checks) {
        const vx::test::ToolRun r = run("vorex-sql", {"--db", a, "-e", sql});
        ASSERT_EQ(r.code, 0) << sql.toStdString() << r.err.toStdString();
        // The second output line, the value under the header.
        const QString value = r.out.section('\n', 1, 1);
        if (expected.isEmpty()) EXPECT_GT(value.toInt(), 0) << sql.toStdString();
        else EXPECT_EQ(value, expected) << sql.toStdString();
    }
    // An existing database is not overwritten.
    EXPECT_NE(run("vorex-dbgen", {"--db", a, "--scale", "1"}, {}, env).code, 0);
}
