// The application's own statements, in its Oracle dialect exactly as the
// screens and routines send them, run on a fresh database with a small fixture.
#include "db/Fixture.h"

#include "platform/db/postgres/PgConnection.h"
#include "platform/db/sqlite/Connection.h"
#include "platform/Exception.h"
#include "platform/db/sqlite/OracleValues.h"

#include <gtest/gtest.h>

using namespace vx::db;
using vx::test::SalesFixture;
using vx::db::BoundParam;

namespace {

const char* kExtraFixture = R"SQL(
INSERT INTO VOREX.VOREX_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*USER NAME', 'DEMO', 2);
INSERT INTO VOREX.VOREX_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*LANGUAGE', '3', 1);
INSERT INTO VOREX.VOREX_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*bde*LOWER', 'x', 0);
INSERT INTO VOREX.VOREX_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('OTHER', 'y', 0);
INSERT INTO VOREX.VOREX_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*DEFAULT COMPANY*BDE*', '2', 3);
INSERT INTO VOREX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NUMERO_NOTA, CODIGO_EMPRESA, DATA_EMISSAO) VALUES (500, 1, 1, '2024-03-05 00:00:00');
INSERT INTO VOREX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NUMERO_NOTA, CODIGO_EMPRESA, DATA_EMISSAO) VALUES (501, 2, 1, '2024-03-05 00:00:00');
INSERT INTO VOREX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, TIPO, DESCRICAO) VALUES (1, 'AV', 'À Vista');
INSERT INTO VOREX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, TIPO, DESCRICAO) VALUES (2, 'CO', 'Cobrança');
INSERT INTO VOREX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, ID_ESPECIE_COBRANCA, VALOR, DATA_VENCIMENTO) VALUES (1, 1, 2, 10, '2024-04-05 00:00:00');
INSERT INTO VOREX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, ID_ESPECIE_COBRANCA, VALOR, DATA_VENCIMENTO) VALUES (2, 1, 2, 10, '2024-05-05 00:00:00');
INSERT INTO VOREX_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) VALUES (1, 500);
INSERT INTO VOREX_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) VALUES (2, 500);
INSERT INTO VOREX_FIS.INCONSISTENCIA_PENDENTE (ID_INCONSISTENCIA_PENDENTE, USERNAME, DATA, ESPECIE, DESCRICAO_ERRO) VALUES (1, 'DEMO', '2024-03-05 00:00:00', 'NF', 'Conta contábil não informada');
INSERT INTO VOREX_FIS.INCONSISTENCIA_PENDENTE (ID_INCONSISTENCIA_PENDENTE, USERNAME, DATA, ESPECIE, DESCRICAO_ERRO) VALUES (2, 'OUTRO', '2024-03-06 00:00:00', 'NF', 'De outro usuário');
)SQL";

using Params = std::vector<std::pair<QString, Variant>>;

struct Case {
    const char* name;
    QStringList sql;
    Params params;
    // A query: its rows, fields joined by "|" in their text forms.
    QStringList rows = {};
    // A statement: a check query and the single value it must give afterwards.
    const char* check = nullptr;
    const char* checkValue = nullptr;
    // A query whose rows are not listed (they vary, or are binary): the
    // columns it must give, in order, and how many rows.
    QStringList columns = {};
    int rowCount = -1;
    // Run first, on the same session.
    const char* before = nullptr;
};

const QStringList kEquipe = {"SELECT /*PRG #4387*/ E.*,", "       G.DESCRICAO GRUPO",
                             "  FROM VOREX_VEN.EQUIPE_VENDA E,", "       VOREX_FIN.GRUPO_REGIAO_VENDA G",
                             " WHERE E.ID_GRUPO_REGIAO_VENDA = G.ID_GRUPO_REGIAO_VENDA (+)",
                             " ORDER BY ID_EQUIPE_VENDA"};

QStringList decodeTipo() {
    return {"       DECODE(R.TIPO_AGENTE,", "              'G',", "              'Gerente',", "              'S',",
            "              'Supervisor',", "              'V',", "              'Vendedor',", "              'R',",
            "              'Representante',", "              'D',", "              'Filial',", "              'P',",
            "              'Suplente',", "              'T',", "              'Promotor',", "              'M',",
            "              'Demonstrador',", "              'O',", "              'Operador de Telemarketing',",
            "              'A',", "              'Atendente') TIPO,"};
}

QStringList membros() {
    QStringList s = {"SELECT EVM.ID_EQUIPE_VENDA_MEMBRO,", "       EVM.ID_EQUIPE_VENDA,",
                     "       EVM.CODIGO_REPRESENTANTE,", "       R.NOME_FANTASIA NOME,"};
    s << decodeTipo();
    s << QStringList{"       R.FONE,", "       R.FAX,", "       R.FONE_CELULAR,", "       R.E_MAIL",
                     "  FROM VOREX_FIN.REPRESENTANTE       R,", "       VOREX_VEN.EQUIPE_VENDA        EV,",
                     "       VOREX_VEN.EQUIPE_VENDA_MEMBRO EVM", " WHERE EVM.ID_EQUIPE_VENDA = EV.ID_EQUIPE_VENDA",
                     "   AND EVM.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE",
                     "   AND EV.ID_EQUIPE_VENDA = :ID_EQUIPE_VENDA", " ORDER BY EVM.CODIGO_REPRESENTANTE"};
    return s;
}

// The member candidates of a team, as one text, wrapped by the lookup dialog.
QStringList candidatosMembro(int team) {
    const QString decode =
        "DECODE(R.TIPO_AGENTE, 'G', 'Gerente', 'S', 'Supervisor', 'V', 'Vendedor', 'R', 'Representante', 'D', "
        "'Filial', 'P', 'Suplente', 'T', 'Promotor', 'M', 'Demonstrador', 'O', 'Operador de Telemarketing', 'A', "
        "'Atendente') \"Tipo\" ";
    const QString text =
        "SELECT R.razao_social \"Razão Social\", R.Codigo_Representante \"Código\", " + decode +
        "FROM VOREX_FIN.Representante R WHERE R.TIPO_AGENTE IN ('G', 'S') AND NOT EXISTS (SELECT CODIGO_REPRESENTANTE "
        "FROM VOREX_VEN.EQUIPE_VENDA_MEMBRO WHERE CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE AND ID_EQUIPE_VENDA = " +
        QString::number(team) + ")" + " UNION ALL " +
        "SELECT R.razao_social \"Razão Social\", R.Codigo_Representante \"Código\", " + decode +
        "  FROM VOREX_FIN.Representante R WHERE R.TIPO_AGENTE NOT IN ('G', 'S')   AND NOT EXISTS (SELECT "
        "CODIGO_REPRESENTANTE                     FROM VOREX_VEN.EQUIPE_VENDA_MEMBRO,                           "
        "VOREX.CONFIG_VOREX                     WHERE CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE                    ) ";
    return {"SELECT * FROM (", text, ")", "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"Razão Social\""};
}

QStringList copyBlock() {
    return {" begin ", "     insert into vorex_ven.equipe_venda",
            "       (id_equipe_venda, codigo_equipe_venda, descricao, agenda_carregamento, id_grupo_regiao_venda)",
            "     select :n_id_equipe_venda,", "            :codigo_equipe_venda,", "            :descricao,",
            "            agenda_carregamento,", "            id_grupo_regiao_venda",
            "       from vorex_ven.equipe_venda e1", "      where e1.id_equipe_venda = :id_equipe_venda;",
            "     insert into vorex_ven.equipe_venda_membro",
            "       (id_equipe_venda_membro, id_equipe_venda, codigo_representante)",
            "     select vorex_Ven.Sq_Equipe_Venda_Membro.Nextval,", "            :n_id_equipe_venda,",
            "            e1.codigo_representante", "       from vorex_ven.equipe_venda_membro e1 ,",
            "            vorex_fin.representante r", "     where r.codigo_representante = e1.codigo_representante",
            "       and r.tipo_agente in ('G','S')", "       and e1.id_equipe_venda = :id_equipe_venda;",
            "      insert into vorex_ven.equipe_venda_usuario",
            "        (id_equipe_venda_usuario, id_equipe_venda, username, visualiza_pedido_equipe)",
            "      select vorex_ven.sq_equipe_venda_usuario.Nextval,", "             :n_id_equipe_venda,",
            "             username,", "             visualiza_pedido_equipe",
            "        from vorex_ven.equipe_venda_usuario e1", "       where e1.id_equipe_venda = :id_equipe_venda",
            "          and exists (select 1", "                        from vorex_ven.equipe_venda_membro e2,",
            "                             vorex_fin.representante r",
            "                        where r.codigo_representante = e2.codigo_representante",
            "                          and r.tipo_agente in ('G','S')",
            "                          and e2.id_equipe_venda = e1.id_equipe_venda);", "    commit; ", " end; "};
}

QStringList paymentKind() {
    return {"SELECT DISTINCT TMP.tipo",
            " FROM ( ",
            "SELECT EC.TIPO ",
            "   FROM VOREX_FIN.RELACIONAMENTO_TITULO_RECEBER RC,",
            "   VOREX_FIN.ESPECIE_COBRANCA EC,     ",
            "VOREX_FIN.TITULO_RECEBER TR    ",
            "  WHERE TR.ID_ESPECIE_COBRANCA = EC.ID_ESPECIE_COBRANCA ",
            "    AND TR.SEQUENCIAL_TITULO_RECEBER = RC.SEQUENCIAL_TITULO_RECEBER  ",
            "    AND RC.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_FRETE  ) TMP"};
}

const QString kPerms =
    "SELECT NVL(vorex.pkg_vorex.get_NO_INSERT,0) NO_INSERT, NVL(vorex.pkg_vorex.get_NO_UPDATE,0) NO_UPDATE, "
    "NVL(vorex.pkg_vorex.get_NO_DELETE,0) NO_DELETE from DUAL";

std::vector<Case> cases() {
    return {
        {"session hand-over reads marker rows in order",
         {"select * from vorex.vorex_session where name like '*BDE*%' order by n_value"},
         {},
         {"*BDE*LANGUAGE|3|1", "*BDE*USER NAME|DEMO|2", "*BDE*DEFAULT COMPANY*BDE*|2|3"}},
        {"session hand-over deletes only marker rows",
         {"delete vorex.vorex_session where name like '*BDE*%'"},
         {},
         {},
         "SELECT COUNT(*) FROM VOREX.VOREX_SESSION",
         "2"},
        {"session settings procedure", {"BEGIN VOREX.SET_NLS_PARAMETERS; END;"}, {}, {},
         "SELECT TO_CHAR(TO_DATE('05/03/2024'), 'YYYY-MM-DD') FROM DUAL", "2024-03-05"},
        {"company of the session", {"BEGIN VOREX.PKG_VOREX.SET_EMPRESA(:empresa); END;"}, {{"empresa", 2.0}}, {},
         "select VOREX.PKG_VOREX.Get_Empresa EMPRESA from dual", "2"},
        {"company name", {"select RAZAO_SOCIAL NOME from VOREX_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"},
         {{"empresa", 1.0}}, {"Transportes Água Clara Ltda"}},
        {"company logo of the session's company",
         {"SELECT LOGOTIPO FROM VOREX_FIS.EMPRESA", " WHERE CODIGO_EMPRESA = VOREX.PKG_VOREX.GET_EMPRESA"}, {}, {},
         nullptr, nullptr, {"LOGOTIPO"}, 1, "BEGIN VOREX.PKG_VOREX.SET_EMPRESA(1); END;"},
        {"next sequence value", {"SELECT VOREX_VEN.SQ_EQUIPE_VENDA.NEXTVAL SEQUENCIAL FROM DUAL"}, {}, {"1"}},
        {"permissions of a user without rights row", {kPerms}, {}, {"0|0|0"}},
        {"error message of a known pattern",
         {"select vorex.pkg_erro.mensagem_erro(:1) mensagem from dual"},
         {{"1", "ORA-00001: unique constraint (VOREX_VEN.EQUIPE_VENDA.CODIGO_EQUIPE_VENDA) violated"}},
         {QString::fromUtf8("Já existe uma Equipe de Vendas com este código.")}},
        {"error message of an unknown text comes back readable",
         {"select vorex.pkg_erro.mensagem_erro(:1) mensagem from dual"},
         {{"1", "ORA-20123: Saldo insuficiente"}},
         {"Saldo insuficiente"}},
        {"inconsistencies are recorded for the session user",
         {QString("BEGIN") + "  VOREX_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;" + "END;"},
         {},
         {},
         "SELECT COUNT(*) FROM VOREX_FIS.INCONSISTENCIA_CONTABILIZACAO",
         "1"},
        {"inconsistencies are cleared",
         {QString("BEGIN") + "  VOREX_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;" +
          "  DELETE VOREX_FIS.INCONSISTENCIA_CONTABILIZACAO;" + "END;"},
         {},
         {},
         "SELECT COUNT(*) FROM VOREX_FIS.INCONSISTENCIA_PENDENTE",
         "1"},
        {"inconsistency report", {"select i.*,", "substr(i.descricao_erro, 1, 250) descricao",
                                  "from vorex_fis.inconsistencia_contabilizacao i", "order by i.data,", "i.especie"},
         {}, {}, nullptr, nullptr,
         {"DATA", "ESPECIE", "DOCUMENTO", "CODIGO_EMPRESA", "CHAVE", "DESCRICAO_ERRO", "USERNAME", "DESCRICAO"}, 0},
        {"teams with outer-joined group", kEquipe, {},
         {"1|100|EQUIPE SUL|SEG-QUA|1|Sul", QString::fromUtf8("2|200|SÓ VENDEDORES|||"), "3|300|SEM MEMBROS|||"}},
        {"team insert", {"insert /*PRG #4387*/ into VOREX_VEN.EQUIPE_VENDA", "  (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, ",
                         "DESCRICAO)", "values", "  (:ID_EQUIPE_VENDA, :CODIGO_EQUIPE_VENDA, :DESCRICAO)"},
         {{"ID_EQUIPE_VENDA", 9.0}, {"CODIGO_EQUIPE_VENDA", 900.0}, {"DESCRICAO", "NOVA"}}, {},
         "SELECT DESCRICAO FROM VOREX_VEN.EQUIPE_VENDA WHERE ID_EQUIPE_VENDA = 9", "NOVA"},
        {"team delete by old key", {"delete /*PRG #4387*/ from VOREX_VEN.EQUIPE_VENDA", "where",
                                    "  ID_EQUIPE_VENDA = :OLD_ID_EQUIPE_VENDA"},
         {{"OLD_ID_EQUIPE_VENDA", 3.0}}, {}, "SELECT COUNT(*) FROM VOREX_VEN.EQUIPE_VENDA", "2"},
        {"team copy block copies managers, supervisors and users", copyBlock(),
         {{"n_id_equipe_venda", 50.0}, {"codigo_equipe_venda", 5000.0}, {"descricao", "COPIA"}, {"id_equipe_venda", 1.0}},
         {},
         "SELECT COUNT(*) || '/' || (SELECT COUNT(*) FROM VOREX_VEN.EQUIPE_VENDA_USUARIO WHERE ID_EQUIPE_VENDA = 50) "
         "|| '/' || (SELECT AGENDA_CARREGAMENTO || ID_GRUPO_REGIAO_VENDA FROM VOREX_VEN.EQUIPE_VENDA WHERE "
         "ID_EQUIPE_VENDA = 50) FROM VOREX_VEN.EQUIPE_VENDA_MEMBRO WHERE ID_EQUIPE_VENDA = 50",
         "1/3/SEG-QUA1"},
        {"team copy of sellers only copies neither members nor users", copyBlock(),
         {{"n_id_equipe_venda", 51.0}, {"codigo_equipe_venda", 5001.0}, {"descricao", "C2"}, {"id_equipe_venda", 2.0}},
         {},
         "SELECT (SELECT COUNT(*) FROM VOREX_VEN.EQUIPE_VENDA_MEMBRO WHERE ID_EQUIPE_VENDA = 51) + (SELECT COUNT(*) "
         "FROM VOREX_VEN.EQUIPE_VENDA_USUARIO WHERE ID_EQUIPE_VENDA = 51) FROM DUAL",
         "0"},
        {"members with agent type names", membros(), {{"ID_EQUIPE_VENDA", 1.0}},
         {"101|1|11|Supervisora|Supervisor||||", "102|1|20|Vendedor Um|Vendedor||||"}},
        {"member candidates of team 1", candidatosMembro(1), {},
         {"Agente X|31|Atendente", "Gerente Geral SA|10|Gerente", "Promotora ME|30|Promotor"}},
        {"member candidates of team 2 include the supervisor of team 1", candidatosMembro(2), {},
         {"Agente X|31|Atendente", "Gerente Geral SA|10|Gerente", "Promotora ME|30|Promotor", "Supervisora Ltda|11|Supervisor"}},
        {"user candidates",
         {"SELECT * FROM (",
          QString("SELECT DISTINCT ") + "f.username \"Usuário\", " + "f.nome \"Nome funcionário\" " +
              "FROM vorex_rh.funcionario f " + "WHERE NOT EXISTS(select 1 " + "from vorex_ven.equipe_venda_usuario equ " +
              "WHERE equ.username = f.username " + "AND equ.id_equipe_venda = " + "1" + ")",
          ")", "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"Usuário\""},
         {},
         {"EDU|Eduardo Lima", "|Motorista Sem Login"}},  // nulls sort last, as on the server
        {"team users", {"select equ.*", "  from vorex_ven.equipe_venda_usuario equ",
                        " where equ.id_equipe_venda = :id_equipe_venda", "order by equ.username"},
         {{"id_equipe_venda", 1.0}}, {"101|1|ANA|1", "102|1|BRUNO|0", "103|1|CARLA|0"}},
        {"payment kind of a freight invoice", paymentKind(), {{"SEQUENCIAL_NOTA_FRETE", 500.0}}, {"CO"}},
        {"payment kind of an invoice without receivables", paymentKind(), {{"SEQUENCIAL_NOTA_FRETE", 501.0}}, {}},
        {"filter check statement",
         {"SELECT * FROM ( " + kEquipe.join("\r\n") + "\r\n) X where ( \"CODIGO_EQUIPE_VENDA\" = 100 ) and 1 = 0"},
         {}, {}, nullptr, nullptr,
         {"ID_EQUIPE_VENDA", "CODIGO_EQUIPE_VENDA", "DESCRICAO", "AGENDA_CARREGAMENTO", "ID_GRUPO_REGIAO_VENDA", "GRUPO"}, 0},
        {"filter with a date condition",
         {"SELECT * FROM ( " + kEquipe.join("\r\n") +
          "\r\n) X where ( \"CODIGO_EQUIPE_VENDA\" >= 100 AND TO_DATE('05/03/2024', 'DD-MM-YYYY') < SYSDATE )"
          "/* Clausula ORDER BY */ order by \"DESCRICAO\" desc"},
         {},
         {QString::fromUtf8("2|200|SÓ VENDEDORES|||"), "3|300|SEM MEMBROS|||", "1|100|EQUIPE SUL|SEG-QUA|1|Sul"}},
        {"title sort wraps the statement",
         {"SELECT * FROM (" + kEquipe.join("\r\n") + "\r\n) X", "/* Clausula ORDER BY */",
          "ORDER BY \"CODIGO_EQUIPE_VENDA\" DESC /* ORDER DESC */"},
         {},
         {"3|300|SEM MEMBROS|||", QString::fromUtf8("2|200|SÓ VENDEDORES|||"), "1|100|EQUIPE SUL|SEG-QUA|1|Sul"}},
        {"row refresh", {"SELECT * FROM ( " + kEquipe.join("\r\n") + " )", " WHERE ID_EQUIPE_VENDA = :pChaveUnica"},
         {{"pChaveUnica", 3.0}}, {"3|300|SEM MEMBROS|||"}},
        {"row refresh no-op statement", {"UPDATE DUAL SET DUMMY = DUMMY"}, {}, {}, "SELECT DUMMY FROM DUAL", "X"},
        {"server date", {"SELECT SYSDATE \"Data\" FROM DUAL", "  WHERE SYSDATE > TO_DATE('01/01/2020', 'DD/MM/YYYY')"},
         {}, {}, nullptr, nullptr, {"Data"}, 1},
        {"copy dialog code check",
         {"SELECT COUNT(*) QTDE FROM VOREX_VEN.EQUIPE_VENDA WHERE CODIGO_EQUIPE_VENDA = :CODIGO"},
         {{"CODIGO", 200.0}}, {"1"}},
        {"member insert", {"insert into /*PRG #4388*/ VOREX_VEN.EQUIPE_VENDA_MEMBRO",
                           "  (ID_EQUIPE_VENDA_MEMBRO, ID_EQUIPE_VENDA, ", "CODIGO_REPRESENTANTE)", "values",
                           "  (:ID_EQUIPE_VENDA_MEMBRO, :ID_EQUIPE_VENDA, ", ":CODIGO_REPRESENTANTE)"},
         {{"ID_EQUIPE_VENDA_MEMBRO", 900.0}, {"ID_EQUIPE_VENDA", 3.0}, {"CODIGO_REPRESENTANTE", 30.0}}, {},
         "SELECT CODIGO_REPRESENTANTE FROM VOREX_VEN.EQUIPE_VENDA_MEMBRO WHERE ID_EQUIPE_VENDA = 3", "30"},
        {"member modify by old key", {"update /*PRG #4388*/ VOREX_VEN.EQUIPE_VENDA_MEMBRO", "set",
                                      "  ID_EQUIPE_VENDA_MEMBRO = :ID_EQUIPE_VENDA_MEMBRO,",
                                      "  ID_EQUIPE_VENDA = :ID_EQUIPE_VENDA,",
                                      "  CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE", "where",
                                      "  ID_EQUIPE_VENDA_MEMBRO = :OLD_ID_EQUIPE_VENDA_MEMBRO"},
         {{"ID_EQUIPE_VENDA_MEMBRO", 905.0}, {"ID_EQUIPE_VENDA", 2.0}, {"CODIGO_REPRESENTANTE", 10.0},
          {"OLD_ID_EQUIPE_VENDA_MEMBRO", 103.0}},
         {}, "SELECT ID_EQUIPE_VENDA_MEMBRO || '/' || CODIGO_REPRESENTANTE FROM VOREX_VEN.EQUIPE_VENDA_MEMBRO WHERE ID_EQUIPE_VENDA = 2",
         "905/10"},
        {"member delete by old key", {"delete /*PRG #4388*/ from VOREX_VEN.EQUIPE_VENDA_MEMBRO", "where",
                                      "  ID_EQUIPE_VENDA_MEMBRO = :OLD_ID_EQUIPE_VENDA_MEMBRO"},
         {{"OLD_ID_EQUIPE_VENDA_MEMBRO", 101.0}}, {}, "SELECT COUNT(*) FROM VOREX_VEN.EQUIPE_VENDA_MEMBRO", "2"},
        {"user insert", {"insert into /*PRG #4388*/ vorex_ven.equipe_venda_usuario",
                         "  (ID_EQUIPE_VENDA_USUARIO, ID_EQUIPE_VENDA, USERNAME, ", "VISUALIZA_PEDIDO_EQUIPE)", "values",
                         "  (:ID_EQUIPE_VENDA_USUARIO, :ID_EQUIPE_VENDA, :USERNAME, ", ":VISUALIZA_PEDIDO_EQUIPE)"},
         {{"ID_EQUIPE_VENDA_USUARIO", 900.0}, {"ID_EQUIPE_VENDA", 3.0}, {"USERNAME", "EDU"}, {"VISUALIZA_PEDIDO_EQUIPE", 0.0}},
         {}, "SELECT USERNAME FROM VOREX_VEN.EQUIPE_VENDA_USUARIO WHERE ID_EQUIPE_VENDA = 3", "EDU"},
        {"user modify by old key", {"update /*PRG #4388*/ vorex_ven.equipe_venda_usuario", "set",
                                    "  ID_EQUIPE_VENDA = :ID_EQUIPE_VENDA,", "  USERNAME = :USERNAME,",
                                    "  VISUALIZA_PEDIDO_EQUIPE = :VISUALIZA_PEDIDO_EQUIPE", "where",
                                    "  ID_EQUIPE_VENDA_USUARIO = :OLD_ID_EQUIPE_VENDA_USUARIO"},
         {{"ID_EQUIPE_VENDA", 1.0}, {"USERNAME", "BRUNO"}, {"VISUALIZA_PEDIDO_EQUIPE", 1.0},
          {"OLD_ID_EQUIPE_VENDA_USUARIO", 102.0}},
         {}, "SELECT VISUALIZA_PEDIDO_EQUIPE FROM VOREX_VEN.EQUIPE_VENDA_USUARIO WHERE ID_EQUIPE_VENDA_USUARIO = 102", "1"},
        {"user delete by old key", {"delete /*PRG #4388*/ from vorex_ven.equipe_venda_usuario", "where",
                                    "  ID_EQUIPE_VENDA_USUARIO = :OLD_ID_EQUIPE_VENDA_USUARIO"},
         {{"OLD_ID_EQUIPE_VENDA_USUARIO", 104.0}}, {}, "SELECT COUNT(*) FROM VOREX_VEN.EQUIPE_VENDA_USUARIO", "3"},
        {"lookup search on upper-cased column",
         {"SELECT * FROM (", "select equ.* from vorex_ven.equipe_venda_usuario equ", ")", "/* Clausula WHERE */",
          "WHERE Upper(\"USERNAME\") LIKE 'B%' ", "/* Clausula ORDER BY */"},
         {},
         {"102|1|BRUNO|0"}},
    };
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
void PrintTo(const struct ErrorCase& c, std::ostream* os);

class StatementTable : public ::testing::TestWithParam<Case> {};

TEST_P(StatementTable, RunsWithTheExpectedOutcome) {
    const Case& c = GetParam();
    SalesFixture fx;
    fx.db.exec(kExtraFixture);
    if (c.before) fx.query({QString::fromUtf8(c.before)})->execSQL();
    auto q = fx.query(c.sql);
    for (const auto& [name, value] : c.params) {
        Param& p = q->paramByName(name);
        if (value.kind() == Variant::Kind::Number) p.setAsFloat(value.number());
        else p.setAsString(value.toString());
    }
    if (c.check) {
        q->execSQL();
        const auto rs = fx.connection().execute(c.check);
        ASSERT_EQ(rs.rows.size(), 1u);
        EXPECT_EQ(rs.rows[0][0].toString(), QString::fromUtf8(c.checkValue));
        return;
    }
    q->open();
    QStringList rows;
    for (q->first(); !q->eof(); q->next()) {
        QStringList values;
        for (int i = 0; i < q->fieldCount(); ++i) values << q->field(i).asString();
        rows << values.join('|');
        if (q->recNo() == q->recordCount()) break;
    }
    QStringList columns;
    for (int i = 0; i < q->fieldCount(); ++i) columns << q->field(i).fieldName();
    if (c.rowCount >= 0) {
        // Rows not listed: the columns and the number of rows tell.
        EXPECT_EQ(columns, c.columns);
        EXPECT_EQ(rows.size(), c.rowCount);
        return;
    }
    EXPECT_EQ(rows, c.rows);
}

INSTANTIATE_TEST_SUITE_P(Statements, StatementTable, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string n;
                             for (const char ch : std::string(info.param.name))
                                 n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return n;
                         });

struct ErrorCase {
    const char* name;
    const char* sql;
    const char* message;
    // The server names the violated constraint, as Oracle does; the embedded file cannot.
    const char* messageOnServer = nullptr;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.sql; }

class ServerErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ServerErrors, ComeBackAsOracleMessages) {
    SalesFixture fx;
    try {
        fx.connection().execute(GetParam().sql);
        FAIL() << "no error for " << GetParam().sql;
    } catch (const vx::EDatabaseError& e) {
        const ErrorCase& c = GetParam();
        EXPECT_EQ(e.message().toStdString(),
                  vx::test::TestDatabase::onServer() && c.messageOnServer ? c.messageOnServer : c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Errors, ServerErrors,
    ::testing::Values(
        ErrorCase{"unique", "insert into vorex_ven.equipe_venda (id_equipe_venda, codigo_equipe_venda) values (8, 100)",
                  "ORA-00001: unique constraint (VOREX_VEN.EQUIPE_VENDA.CODIGO_EQUIPE_VENDA) violated"},
        ErrorCase{"not_null", "insert into vorex_ven.equipe_venda (id_equipe_venda) values (8)",
                  "ORA-01400: cannot insert NULL into (\"VOREX_VEN\".\"EQUIPE_VENDA\".\"CODIGO_EQUIPE_VENDA\")"},
        ErrorCase{"parent_missing",
                  "insert into vorex_ven.equipe_venda_membro (id_equipe_venda_membro, id_equipe_venda, "
                  "codigo_representante) values (9, 99, 10)",
                  "ORA-02291: integrity constraint violated - parent key not found",
                  "ORA-02291: integrity constraint (VOREX_VEN.EQUIPE_VENDA_MEMBRO_ID_EQUIPE_VENDA_FKEY) violated - parent key "
                  "not found"},
        ErrorCase{"child_found", "delete vorex_ven.equipe_venda where id_equipe_venda = 1",
                  "ORA-02292: integrity constraint violated - child record found",
                  "ORA-02292: integrity constraint (VOREX_VEN.EQUIPE_VENDA_MEMBRO_ID_EQUIPE_VENDA_FKEY) violated - child record "
                  "found"},
        ErrorCase{"no_table", "select * from vorex_ven.nao_existe", "ORA-00942: table or view does not exist"},
        ErrorCase{"no_column", "select nao_existe from dual", "ORA-00904: \"NAO_EXISTE\": invalid identifier"},
        ErrorCase{"no_sequence", "select vorex_ven.sq_nao_existe.nextval from dual", "ORA-02289: sequence does not exist"},
        ErrorCase{"bad_number", "select to_number('12x') from dual", "ORA-01722: invalid number"},
        ErrorCase{"bad_month", "select to_date('05/13/2024', 'DD/MM/YYYY') from dual", "ORA-01843: not a valid month"},
        ErrorCase{"bad_date_text", "select to_date('ab/03/2024', 'DD/MM/YYYY') from dual",
                  "ORA-01858: a non-numeric character was found where a numeric was expected"},
        ErrorCase{"bad_day", "select to_date('32/01/2024', 'DD/MM/YYYY') from dual",
                  "ORA-01847: day of month must be between 1 and last day of month"},
        ErrorCase{"day_not_in_month", "select to_date('31/02/2024', 'DD/MM/YYYY') from dual",
                  "ORA-01839: date not valid for month specified"},
        ErrorCase{"raise_helper_refused", "select vx_raise(-20001, 'Equipe bloqueada') from dual",
                  "ORA-00904: \"VX_RAISE\": invalid identifier"},
        ErrorCase{"malformed", "select * from dual where", "ORA-00936: missing expression"},
        ErrorCase{"not_a_statement", "hello world", "ORA-00900: invalid SQL statement"},
        ErrorCase{"two_statements", "select 1 from dual; select 2 from dual", "ORA-00933: SQL command not properly ended"},
        // Oracle's types, kept by the dialect.
        ErrorCase{"division_by_zero", "select 1 / 0 from dual", "ORA-01476: divisor is equal to zero"},
        ErrorCase{"date_plus_date", "select sysdate + sysdate from dual", "ORA-00975: date + date not allowed"},
        ErrorCase{"text_into_number_column",
                  "update vorex_ven.equipe_venda set codigo_equipe_venda = 'abc' where id_equipe_venda = 1",
                  "ORA-01722: invalid number"},
        ErrorCase{"empty_text_into_not_null",
                  "insert into vorex_ven.equipe_venda (id_equipe_venda, codigo_equipe_venda) values (8, '')",
                  "ORA-01400: cannot insert NULL into (\"VOREX_VEN\".\"EQUIPE_VENDA\".\"CODIGO_EQUIPE_VENDA\")"},
        ErrorCase{"blank_trim_into_not_null",
                  "insert into vorex_ven.equipe_venda (id_equipe_venda, codigo_equipe_venda) values (8, trim('  '))",
                  "ORA-01400: cannot insert NULL into (\"VOREX_VEN\".\"EQUIPE_VENDA\".\"CODIGO_EQUIPE_VENDA\")"},
        ErrorCase{"garbage_into_date_column",
                  "insert into vorex_fis.inconsistencia_pendente (id_inconsistencia_pendente, username, data, especie) "
                  "values (9, 'X', 'lixo', 'NF')",
                  "ORA-01858: a non-numeric character was found where a numeric was expected"},
        ErrorCase{"number_into_date_column",
                  "insert into vorex_fis.inconsistencia_pendente (id_inconsistencia_pendente, username, data, especie) "
                  "values (9, 'X', 45000, 'NF')",
                  "ORA-00932: inconsistent datatypes: expected DATE got NUMBER"},
        ErrorCase{"bad_month_into_date_column",
                  "insert into vorex_fis.inconsistencia_pendente (id_inconsistencia_pendente, username, data, especie) "
                  "values (9, 'X', '10/13/2024', 'NF')",
                  "ORA-01843: not a valid month"},
        ErrorCase{"too_many_digits", "insert into vorex_mat.nota_saida (sequencial_nota_saida, numero_nota, codigo_empresa, data_emissao, "
                  "valor_total) values (9, 1, 1, sysdate, 12345678901234.5)",
                  "ORA-01438: value larger than specified precision allowed for this column"},
        ErrorCase{"text_too_long",
                  "update vorex_ven.equipe_venda set descricao = rpad('x', 61, 'x') where id_equipe_venda = 1",
                  "ORA-12899: value too large for column \"VOREX_VEN\".\"EQUIPE_VENDA\".\"DESCRICAO\" (actual: 61, "
                  "maximum: 60)"},
        ErrorCase{"text_too_long_in_characters",
                  "insert into vorex_ven.equipe_venda (id_equipe_venda, codigo_equipe_venda, agenda_carregamento) "
                  "values (8, 800, 'ÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇ')",
                  "ORA-12899: value too large for column \"VOREX_VEN\".\"EQUIPE_VENDA\".\"AGENDA_CARREGAMENTO\" "
                  "(actual: 21, maximum: 20)"},
        ErrorCase{"unknown_format_element", "select to_char(sysdate, 'DD/ZZ/YYYY') from dual",
                  "ORA-01821: date format not recognized"},
        ErrorCase{"bad_date_literal", "select date '2024-13-01' from dual", "ORA-01843: not a valid month"},
        // Hostile statements: refused with their Oracle error, nothing touched.
        ErrorCase{"call_helper_refused", "select vx_call() from dual", "ORA-00904: \"VX_CALL\": invalid identifier"},
        // 19 digits: more than the embedded engine holds exactly, refused before any use.
        ErrorCase{"raise_with_smallest_integer", "BEGIN RAISE_APPLICATION_ERROR(-9223372036854775808, 'x'); END;",
                  "ORA-01426: numeric overflow (more than 15 significant digits)"},
        ErrorCase{"huge_lpad", "select lpad('x', 100000000000) from dual",
                  "ORA-01489: result of string concatenation is too long"},
        ErrorCase{"huge_rpad", "select rpad('x', 4001, 'y') from dual",
                  "ORA-01489: result of string concatenation is too long"},
        ErrorCase{"role_hashes_hidden", "select * from vx_role", "ORA-00942: table or view does not exist"},
        ErrorCase{"routines_hidden", "update vx_routine set body = 'x'", "ORA-00942: table or view does not exist"},
        ErrorCase{"sequences_hidden", "delete from vx_sequence", "ORA-00942: table or view does not exist"},
        ErrorCase{"engine_schema_hidden", "select * from sqlite_master", "ORA-00942: table or view does not exist"},
        ErrorCase{"engine_schema_quoted", "select * from \"sqlite_schema\"", "ORA-00942: table or view does not exist"},
        ErrorCase{"pragma_refused", "pragma writable_schema = 1", "ORA-00900: invalid SQL statement"},
        ErrorCase{"attach_refused", "attach database 'x.db' as x", "ORA-00900: invalid SQL statement"},
        ErrorCase{"vacuum_into_refused", "vacuum into '/tmp/copia.db'", "ORA-00900: invalid SQL statement"},
        ErrorCase{"pragma_function_refused", "select * from pragma_table_info('DUAL')",
                  "ORA-00900: invalid SQL statement"},
        ErrorCase{"dual_insert_refused", "insert into dual values ('Y')", "ORA-01031: insufficient privileges"},
        ErrorCase{"dual_drop_refused", "drop table dual", "ORA-01031: insufficient privileges"},
        ErrorCase{"unbound_parameter", "select :valor from dual", "ORA-01008: not all variables bound"},
        ErrorCase{"update_to_null", "update vorex_ven.equipe_venda set codigo_equipe_venda = '' where id_equipe_venda = 1",
                  "ORA-01407: cannot update (\"VOREX_VEN\".\"EQUIPE_VENDA\".\"CODIGO_EQUIPE_VENDA\") to NULL"},
        // PL/SQL: the supported subset and a clear error beyond it
        ErrorCase{"raise_application_error", "BEGIN RAISE_APPLICATION_ERROR(-20001, 'Equipe bloqueada'); END;",
                  "ORA-20001: Equipe bloqueada"},
        ErrorCase{"cursor_outside_subset", "DECLARE CURSOR c IS SELECT 1 FROM DUAL; BEGIN NULL; END;",
                  "ORA-06550: line 1, column 9:\nPLS-00103: CURSOR is outside the supported PL/SQL subset"},
        ErrorCase{"loop_outside_subset", "BEGIN LOOP NULL; END LOOP; END;",
                  "ORA-06550: line 1, column 7:\nPLS-00103: LOOP is outside the supported PL/SQL subset"},
        // Insert column lists
        ErrorCase{"insert_unknown_column",
                  "insert into vorex_ven.equipe_venda (id_equipe_venda, nao_existe) values (8, 1)",
                  "ORA-00904: \"NAO_EXISTE\": invalid identifier"},
        ErrorCase{"insert_too_many_values",
                  "insert into vorex_ven.equipe_venda (id_equipe_venda, codigo_equipe_venda) values (8, 1, 2)",
                  "ORA-00913: too many values"},
        ErrorCase{"insert_not_enough_values",
                  "insert into vorex_ven.equipe_venda (id_equipe_venda, codigo_equipe_venda) values (8)",
                  "ORA-00947: not enough values"},
        ErrorCase{"wrong_role_password", "SET ROLE VOREX_USER IDENTIFIED BY WRONGPASSWORD",
                  "ORA-01979: missing or invalid password for role 'VOREX_USER'"}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

TEST(Roles, RightPasswordEnablesTheRoleAndIsNeverInMessages) {
    SalesFixture fx;
    EXPECT_NO_THROW(fx.connection().execute(std::string("SET ROLE VOREX_USER IDENTIFIED BY ") +
                                            vx::test::kTestRolePassword));
    try {
        fx.connection().execute("SET ROLE VOREX_USER IDENTIFIED BY SEGREDO123");
        FAIL();
    } catch (const vx::EDatabaseError& e) {
        EXPECT_FALSE(e.message().contains("SEGREDO123"));
    }
}

TEST(Functions, OracleScalarsBehaveAsOnTheServer) {
    SalesFixture fx;
    const auto row = fx.connection().execute(
        "select upper('ação') u, lower('ÁGUA') l, substr('abcdef', 0, 2) s0, substr('abcdef', -3) sn, "
        "nvl(null, 'x') n, decode(null, null, 'nulo', 'outro') d, trunc(to_date('05/03/2024 13:45', "
        "'DD/MM/YYYY HH24:MI')) t, to_char(to_date('2024-03-05', 'YYYY-MM-DD'), 'DD/MM/YYYY') c, "
        "to_date('5-3-24', 'DD-MM-YYYY') y from dual").rows.at(0);
    EXPECT_EQ(row[0].toString(), QString::fromUtf8("AÇÃO"));
    EXPECT_EQ(row[1].toString(), QString::fromUtf8("água"));
    EXPECT_EQ(row[2].toUtf8(), "ab");
    EXPECT_EQ(row[3].toUtf8(), "def");
    EXPECT_EQ(row[4].toUtf8(), "x");
    EXPECT_EQ(row[5].toUtf8(), "nulo");
    EXPECT_EQ(toDbText(row[6].toDateTime()), "2024-03-05 00:00:00");
    EXPECT_EQ(row[7].toUtf8(), "05/03/2024");
    // YYYY takes the year as written: two digits are the year 24, not 2024.
    EXPECT_EQ(toDbText(row[8].toDateTime()), "0024-03-05 00:00:00");
    // LIKE is case-sensitive, as on the server.
    EXPECT_EQ(fx.scalar("select count(*) from vorex.usuario where nome like 'usuário%'"), 0);
    // DECODE evaluates only the branch it takes.
    EXPECT_EQ(fx.scalar("select decode(1, 1, 5, 1 / 0) from dual"), 5);
}

// Oracle's meaning of dates, numbers, empty texts and session formats: each
// case runs its statements on the fixture and reads one value, in the text
// form the server gives it (dates as YYYY-MM-DD HH:MM:SS, numbers as TO_CHAR
// writes them without a format, null as <null>).
struct MeaningCase {
    const char* name;
    std::vector<const char*> setup;
    const char* query;
    const char* expected;
};

void PrintTo(const MeaningCase& c, std::ostream* os) { *os << c.query; }

std::string serverText(const Variant& v) {
    switch (v.kind()) {
    case Variant::Kind::Null: return "<null>";
    case Variant::Kind::Number: return vx::db::sqlite::oracleNumberText(v.number(), '.');
    case Variant::Kind::Date: return toDbText(v.date());
    default: return v.toUtf8();
    }
}

const char* kNls = "BEGIN VOREX.SET_NLS_PARAMETERS; END;";

std::vector<MeaningCase> meaningCases() {
    return {
        // Dates
        {"date plus days", {}, "select date '2024-01-31' + 1 from dual", "2024-02-01 00:00:00"},
        {"date minus days", {}, "select date '2024-03-01' - 1 from dual", "2024-02-29 00:00:00"},
        {"date plus hours", {}, "select date '2024-03-01' + 1/24 from dual", "2024-03-01 01:00:00"},
        {"number plus date", {}, "select 2 + date '2024-03-01' from dual", "2024-03-03 00:00:00"},
        {"date minus date is days", {}, "select date '2024-03-01' - date '2024-02-01' from dual", "29"},
        {"date difference with hours", {},
         "select to_date('05/03/2024 18:00', 'DD/MM/YYYY HH24:MI') - to_date('05/03/2024 06:00', 'DD/MM/YYYY HH24:MI') "
         "from dual", ".5"},
        {"sysdate minus one is yesterday", {}, "select trunc(sysdate) - trunc(sysdate - 1) from dual", "1"},
        {"trunc to month", {}, "select trunc(to_date('15/08/2024 13:45', 'DD/MM/YYYY HH24:MI'), 'MM') from dual",
         "2024-08-01 00:00:00"},
        {"trunc to year", {}, "select trunc(date '2024-08-15', 'YYYY') from dual", "2024-01-01 00:00:00"},
        {"trunc to hour", {}, "select trunc(to_date('15/08/2024 13:45', 'DD/MM/YYYY HH24:MI'), 'HH24') from dual",
         "2024-08-15 13:00:00"},
        {"round to day", {}, "select round(to_date('15/08/2024 13:45', 'DD/MM/YYYY HH24:MI')) from dual",
         "2024-08-16 00:00:00"},
        {"round to month before the 16th", {}, "select round(date '2024-08-15', 'MM') from dual", "2024-08-01 00:00:00"},
        {"round to month from the 16th", {}, "select round(date '2024-08-16', 'MM') from dual", "2024-09-01 00:00:00"},
        {"due date moved by thirty days",
         {"update vorex_fin.titulo_receber set data_vencimento = data_vencimento + 30 where sequencial_titulo_receber = 1"},
         "select data_vencimento from vorex_fin.titulo_receber where sequencial_titulo_receber = 1",
         "2024-05-05 00:00:00"},
        // Numbers
        {"exact division", {}, "select 7/2 from dual", "3.5"},
        {"whole division", {}, "select 6/3 from dual", "2"},
        {"division inside a product", {}, "select 2 * 7 / 4 from dual", "3.5"},
        {"decimal sum without leftovers", {}, "select 0.1 + 0.2 from dual", ".3"},
        {"aggregate sum without leftovers", {},
         "select sum(v) from (select 0.1 v from dual union all select 0.2 from dual union all select 0.7 from dual)",
         "1"},
        {"money rounds to the column's scale",
         {"update vorex_fin.titulo_receber set valor = 10.005 where sequencial_titulo_receber = 1"},
         "select valor from vorex_fin.titulo_receber where sequencial_titulo_receber = 1", "10.01"},
        {"a whole amount stays whole in a money column",
         {"update vorex_fin.titulo_receber set valor = -7 where sequencial_titulo_receber = 1"},
         "select valor from vorex_fin.titulo_receber where sequencial_titulo_receber = 1", "-7"},
        {"minus zero is stored as zero",
         {"update vorex_fin.titulo_receber set valor = -0.0 where sequencial_titulo_receber = 1"},
         "select to_char(valor) from vorex_fin.titulo_receber where sequencial_titulo_receber = 1", "0"},
        {"NUMBER(p) keeps integers",
         {"update vorex_fin.titulo_receber set parcela = 2.6 where sequencial_titulo_receber = 1"},
         "select parcela from vorex_fin.titulo_receber where sequencial_titulo_receber = 1", "3"},
        {"numeric text stored as a number",
         {"update vorex_fin.titulo_receber set valor = '12.5' where sequencial_titulo_receber = 1"},
         "select valor + 1 from vorex_fin.titulo_receber where sequencial_titulo_receber = 1", "13.5"},
        {"text takes part in arithmetic as a number", {}, "select '10' + 5 from dual", "15"},
        // Functions the screens and reports use
        {"add months keeps month ends", {}, "select add_months(date '2024-01-31', 1) from dual", "2024-02-29 00:00:00"},
        {"last day of month", {}, "select last_day(date '2023-02-10') from dual", "2023-02-28 00:00:00"},
        {"months between", {}, "select months_between(date '2024-03-31', date '2024-01-31') from dual", "2"},
        {"greatest of numbers", {}, "select greatest(3, 10, 7) from dual", "10"},
        {"least with a null", {}, "select nvl(to_char(least(3, null)), 'nulo') from dual", "nulo"},
        {"initcap", {}, "select initcap('joão da SILVA') from dual", "João Da Silva"},
        {"translate", {}, "select translate('a-b.c', '-.', '/') from dual", "a/bc"},
        {"replace with two arguments", {}, "select replace('a.b.c', '.') from dual", "abc"},
        {"instr from the end", {}, "select instr('abcabc', 'b', -1) from dual", "5"},
        {"ascii", {}, "select ascii('A') from dual", "65"},
        {"concat", {}, "select concat('a', 1) from dual", "a1"},
        {"current date is the session clock", {}, "select trunc(current_date) - trunc(sysdate) from dual", "0"},
        {"a table created by a statement gets typed columns",
         {"create table vorex.t_nova (id number(3), d date)", "insert into vorex.t_nova values (1.6, '05/03/2024')"},
         "select id || ' ' || to_char(d, 'YYYY-MM-DD') from vorex.t_nova", "2 2024-03-05"},
        // Sequences
        {"two NEXTVALs of one sequence in a row give one value", {},
         "select vorex_ven.sq_equipe_venda.nextval || '/' || vorex_ven.sq_equipe_venda.nextval from dual", "1/1"},
        // '' is null
        {"empty literal is null", {}, "select nvl('', 'x') from dual", "x"},
        {"length of empty is null", {}, "select length('') from dual", "<null>"},
        {"blank trim is null", {}, "select nvl(trim('   '), 'vazio') from dual", "vazio"},
        {"empty replace is null", {}, "select nvl(replace('aa', 'a'), 'vazio') from dual", "vazio"},
        {"to_date of empty is null", {}, "select nvl(to_char(to_date('')), 'nulo') from dual", "nulo"},
        // Out-of-range arguments are clamped, never converted out of range
        {"substr from far beyond the end", {}, "select nvl(substr('abc', 1e300), 'nulo') from dual", "nulo"},
        {"substr of a huge length", {}, "select substr('abc', 2, 1e300) from dual", "bc"},
        // Session formats
        {"date in text prints in the session format", {kNls},
         "select 'Venc: ' || data_vencimento from vorex_fin.titulo_receber where sequencial_titulo_receber = 1",
         "Venc: 05/04/2024"},
        {"text stored into a date goes through the session format",
         {kNls, "update vorex_fin.titulo_receber set data_vencimento = '10/06/2024' where sequencial_titulo_receber = 1"},
         "select data_vencimento from vorex_fin.titulo_receber where sequencial_titulo_receber = 1",
         "2024-06-10 00:00:00"},
        {"to_number with decimal comma", {kNls}, "select to_number('1,5') from dual", "1.5"},
        {"number in text with decimal comma", {kNls}, "select to_char(1234.5) from dual", "1234,5"},
        {"to_date without format", {kNls}, "select to_date('05/03/2024') from dual", "2024-03-05 00:00:00"},
        // Formats
        {"number format with groups", {kNls}, "select to_char(1234.5, 'FM9G990D00') from dual", "1.234,50"},
        {"number format with leading zero", {}, "select to_char(0.5, '990.99') from dual", "   0.50"},
        {"number format padded", {}, "select to_char(5, '999') from dual", "   5"},
        {"number format negative", {}, "select to_char(-12.3, 'FM999.90') from dual", "-12.30"},
        {"number too wide for its format", {}, "select to_char(12345, '999') from dual", "####"},
        {"month name in Portuguese", {kNls},
         "select to_char(date '2024-03-05', 'DD \"de\" FMMonth \"de\" YYYY') from dual", "05 de Março de 2024"},
        {"day names in Portuguese", {kNls}, "select to_char(date '2024-03-05', 'DY FMDay D DDD') from dual",
         "TER Terça-feira 3 65"},
        {"month abbreviation in English", {}, "select to_char(date '2024-03-05', 'Mon') from dual", "Mar"},
        {"twelve-hour clock", {},
         "select to_char(to_date('05/03/2024 15:07', 'DD/MM/YYYY HH24:MI'), 'HH:MI AM') from dual", "03:07 PM"},
        {"month name read back", {}, "select to_date('05-MAR-2024', 'DD-MON-YYYY') from dual", "2024-03-05 00:00:00"},
    };
}

class OracleMeaning : public ::testing::TestWithParam<MeaningCase> {};

TEST_P(OracleMeaning, GivesTheServersAnswer) {
    const MeaningCase& c = GetParam();
    SalesFixture fx;
    fx.db.exec(kExtraFixture);
    for (const char* statement : c.setup) fx.connection().execute(statement);
    const auto rs = fx.connection().execute(c.query);
    ASSERT_EQ(rs.rows.size(), 1u);
    EXPECT_EQ(serverText(rs.rows[0][0]), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Meaning, OracleMeaning, ::testing::ValuesIn(meaningCases()),
                         [](const ::testing::TestParamInfo<MeaningCase>& info) {
                             std::string n;
                             for (const char ch : std::string(info.param.name))
                                 n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return n;
                         });

// Dates written in a format and read back with the same format give the same text.
TEST(OracleMeaning, DatesRoundTripThroughTheirFormats) {
    SalesFixture fx;
    fx.connection().execute(kNls);
    const std::pair<const char*, const char*> cases[] = {
        {"05/03/2024", "DD/MM/YYYY"},
        {"2024-03-05 13:45:09", "YYYY-MM-DD HH24:MI:SS"},
        {"05/03/24", "DD/MM/RR"},
        {"05-MAR-2024", "DD-MON-YYYY"},
        {"05 de março de 2024", "DD \"de\" fmmonth \"de\" YYYY"},
        {"01:05 PM", "HH:MI AM"},
        {"31122024", "DDMMYYYY"},
        {"29/02/2024 23:59", "DD/MM/YYYY HH24:MI"},
    };
    for (const auto& [text, format] : cases) {
        const auto rs = fx.connection().execute("select to_char(to_date(:t, :f), :f) from dual",
                                                {{"t", Variant(text)}, {"f", Variant(format)}});
        EXPECT_EQ(serverText(rs.rows.at(0)[0]), text) << format;
    }
}

// What a hostile statement may try: a NUL that cuts the text, nesting that
// would exhaust the stack, statements that recreate the catalog while their
// own translation runs. Each fails with its error or runs, and never crashes.
TEST(HostileStatements, NulInsideAStatementIsRefusedAndDeletesNothing) {
    SalesFixture fx;
    const double before = fx.scalar("select count(*) from vorex.erro_mensagem");
    const std::string text = std::string("DELETE FROM VOREX.ERRO_MENSAGEM") + '\0' + " WHERE 1 = 0";
    try {
        fx.connection().execute(text);
        FAIL() << "no error";
    } catch (const vx::EDatabaseError& e) {
        EXPECT_EQ(e.message().toStdString(), "ORA-00911: invalid character");
    }
    EXPECT_EQ(fx.scalar("select count(*) from vorex.erro_mensagem"), before);
}

TEST(HostileStatements, DeepNestingFailsWithAnOracleError) {
    SalesFixture fx;
    const auto expectNestingError = [&fx](const std::string& sql) {
        try {
            fx.connection().execute(sql);
            FAIL() << "no error";
        } catch (const vx::EDatabaseError& e) {
            EXPECT_TRUE(e.message().startsWith("ORA-03001")) << e.message().toStdString();
        }
    };
    expectNestingError("select " + std::string(14000, '(') + "1" + std::string(14000, ')') + " from dual");
    std::string cases;
    for (int i = 0; i < 4000; ++i) cases += "case when 1 = 1 then ";
    cases += "1";
    for (int i = 0; i < 4000; ++i) cases += " end";
    expectNestingError("select " + cases + " from dual");
    std::string sum = "1";
    for (int i = 0; i < 20000; ++i) sum += " + 1";
    expectNestingError("select " + sum + " from dual");
    // Within the bounds the same shapes run.
    EXPECT_EQ(fx.scalar("select " + std::string(40, '(') + "1" + std::string(40, ')') + " from dual"), 1);
}

TEST(HostileStatements, LongConcatenationsAndManyParametersRun) {
    SalesFixture fx;
    std::string chain = "'a'";
    for (int i = 0; i < 3000; ++i) chain += " || 'a'";
    const auto rs = fx.connection().execute("select length(" + chain + ") from dual");
    EXPECT_EQ(rs.rows.at(0)[0].toDouble(), 3001);
    std::string list;
    for (int i = 0; i < 40000; ++i) list += (i ? ", :p" : ":p") + std::to_string(i % 20000);
    const std::string sql = "select count(*) from dual where 1 in (" + list + ")";
    // Each engine's translation numbers the parameters by first appearance.
    const std::vector<std::string>& params =
        vx::test::TestDatabase::onServer()
            ? dynamic_cast<vx::db::postgres::PgConnection&>(fx.connection()).translation(sql).params
            : fx.db.sqliteConnection().translation(sql).params;
    ASSERT_EQ(params.size(), 20000u);
    EXPECT_EQ(params.back(), "p19999");
}

TEST(HostileStatements, CreatingRolesAndRoutinesInsideABlockIsSafe) {
    SalesFixture fx;
    auto& c = fx.connection();
    c.execute("BEGIN CREATE ROLE R_A; CREATE ROLE R_B; END;");
    c.execute("CREATE PROCEDURE VOREX.CRIA_PAPEIS AS BEGIN CREATE ROLE R_C; CREATE ROLE R_D; END;");
    c.execute("BEGIN VOREX.CRIA_PAPEIS; END;");
    for (const char* role : {"R_A", "R_B", "R_C", "R_D"}) {
        try {
            c.execute(std::string("CREATE ROLE ") + role);
            FAIL() << role << " was not created";
        } catch (const vx::EDatabaseError& e) {
            EXPECT_TRUE(e.message().startsWith("ORA-01921")) << e.message().toStdString();
        }
    }
}

// Sequences reserve a block of values at once (CACHE, 20 by default): a
// second session continues after the first one's block, leaving a gap and
// never repeating a value; NOCACHE hands out consecutive values.
TEST(Sequences, BlocksOfValuesAreGapsNeverRepeats) {
    SalesFixture fx;
    auto& first = fx.connection();
    first.execute("CREATE SEQUENCE VOREX.SQ_CACHE START WITH 1 INCREMENT BY 1");
    first.execute("CREATE SEQUENCE VOREX.SQ_NOCACHE START WITH 10 INCREMENT BY 5 NOCACHE");
    first.execute("CREATE SEQUENCE VOREX.SQ_CACHE3 START WITH 1 INCREMENT BY 1 CACHE 3");
    const auto next = [](vx::db::Connection& c, const char* seq) {
        return c.execute(std::string("SELECT ") + seq + ".NEXTVAL FROM DUAL").rows.at(0)[0].toDouble();
    };
    EXPECT_EQ(next(first, "VOREX.SQ_CACHE"), 1);
    EXPECT_EQ(next(first, "VOREX.SQ_CACHE"), 2);
    EXPECT_EQ(next(first, "VOREX.SQ_NOCACHE"), 10);
    EXPECT_EQ(next(first, "VOREX.SQ_CACHE3"), 1);
    auto second = fx.db.openAnother();
    EXPECT_EQ(next(*second, "VOREX.SQ_CACHE"), 21);
    EXPECT_EQ(next(*second, "VOREX.SQ_NOCACHE"), 15);
    EXPECT_EQ(next(*second, "VOREX.SQ_CACHE3"), 4);
    EXPECT_EQ(next(first, "VOREX.SQ_CACHE3"), 2);
    EXPECT_EQ(next(first, "VOREX.SQ_CACHE3"), 3);
    EXPECT_EQ(next(first, "VOREX.SQ_CACHE3"), 7);  // the next free block
    EXPECT_EQ(next(first, "VOREX.SQ_NOCACHE"), 20);
    try {
        first.execute("CREATE SEQUENCE VOREX.SQ_RUIM CACHE 1");
        FAIL() << "no error";
    } catch (const vx::EDatabaseError& e) {
        EXPECT_TRUE(e.message().startsWith("ORA-04010")) << e.message().toStdString();
    }
}

}  // namespace
