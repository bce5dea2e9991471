// The administrators' tools, run as programs: vorex-dbgen and vorex-sql.
#include "support/TestDatabase.h"

#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

vx::test::ToolRun run(const QString& program, const QStringList& args, const QByteArray& input = {},
                      const QStringList& environment = {}) {
    return vx::test::runTool(program, args, input, {environment, {}, false});
}

}  // namespace

TEST(VorexSql, QueryRowsComeOutAsATabSeparatedTable) {
    vx::test::TestDatabase db;
    db.exec("INSERT INTO VOREX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (7, 'Linha\tcom tab');");
    const vx::test::ToolRun r = run("vorex-sql", {"--db", QString::fromStdString(db.path()), "--nparam", "c=7", "-e",
                                    "select codigo_empresa, razao_social from vorex_fis.empresa where codigo_empresa = :c"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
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
    const vx::test::ToolRun r = run("vorex-sql", {"--db", QString::fromStdString(db.path()), "--param", "nome=Sul"}, script);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "DESCRICAO\nSul\n\nE\n3\n");
}

TEST(VorexSql, ErrorsComeBackAsOracleTextWithFailureExit) {
    vx::test::TestDatabase db;
    const vx::test::ToolRun bad = run("vorex-sql", {"--db", QString::fromStdString(db.path()), "-e", "select * from vorex.nada"});
    EXPECT_NE(bad.code, 0);
    EXPECT_EQ(bad.err.trimmed(), "ORA-00942: table or view does not exist");
    const vx::test::ToolRun number = run("vorex-sql", {"--db", QString::fromStdString(db.path()), "--nparam", "x=abc", "-e", "select 1 from dual"});
    EXPECT_NE(number.code, 0);
    // A missing file is a file problem, not a server error.
    const vx::test::ToolRun missing = run("vorex-sql", {"--db", "/nonexistent/file.db", "-e", "select 1 from dual"});
    EXPECT_NE(missing.code, 0);
    EXPECT_EQ(missing.err.trimmed(), "vorex-sql: the folder of /nonexistent/file.db does not exist");
}

TEST(VorexDbgen, SameSeedSameDataAndEveryCaseCovered) {
    QTemporaryDir dir;
    const QStringList env{QStringLiteral("VOREX_ROLE_PASSWORD=") + vx::test::kTestRolePassword};
    const QString a = dir.filePath("a.db"), b = dir.filePath("b.db");
    ASSERT_EQ(run("vorex-dbgen", {"--db", a, "--scale", "1", "--seed", "7"}, {}, env).code, 0);
    ASSERT_EQ(run("vorex-dbgen", {"--db", b, "--scale", "1", "--seed", "7"}, {}, env).code, 0);
    const QString dump = "select numero_ctrc, quempaga, observacao from vorex_pec.frete_ctrc order by numero_ctrc";
    const vx::test::ToolRun da = run("vorex-sql", {"--db", a, "-e", dump});
    const vx::test::ToolRun dbb = run("vorex-sql", {"--db", b, "-e", dump});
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
    for (const auto& [sql, expected] : checks) {
        const vx::test::ToolRun r = run("vorex-sql", {"--db", a, "-e", sql});
        ASSERT_EQ(r.code, 0) << sql.toStdString() << r.err.toStdString();
        const QString value = r.out.section('\n', 1, 1);
        if (expected.isEmpty()) EXPECT_GT(value.toInt(), 0) << sql.toStdString();
        else EXPECT_EQ(value, expected) << sql.toStdString();
    }
    // An existing database is not overwritten.
    EXPECT_NE(run("vorex-dbgen", {"--db", a, "--scale", "1"}, {}, env).code, 0);
}
