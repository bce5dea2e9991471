/*
 * Each function builds a fresh list or string from literals on every call, so the functions share
 * no state and can be called in any order. Statements come as a list of lines because the screens
 * keep them line by line, so breaks and trailing blanks must match exactly. Update and delete
 * statements find their row through an OLD_ bind of the key, while the new values go in plain
 * binds. The candidate lists splice the team key into the text instead of binding it, and asLookup
 * wraps any of them as the lookup dialog sends it.
 */
#pragma once
// The statements of the sales-team screens, line by line as the screens hold
// and send them (program tags included). The statement tests run them on a
// real database; the screen tests check that the screens hold these very texts.

#include <QString>
#include <QStringList>

namespace vx::test::teams {

// --- browse: main query and its update statements --------------------------

inline QStringList equipeSelect() {
    // The (+) marks an Oracle outer join, so a team with no region group still lists, with GRUPO
    // null; rows come in key order.
    return {QStringLiteral("SELECT /*PRG #4387*/ E.*,"),
            QStringLiteral("       G.DESCRICAO GRUPO"),
            QStringLiteral("  FROM VOREX_VEN.EQUIPE_VENDA E,"),
            QStringLiteral("       VOREX_FIN.GRUPO_REGIAO_VENDA G"),
            QStringLiteral(" WHERE E.ID_GRUPO_REGIAO_VENDA = G.ID_GRUPO_REGIAO_VENDA (+)"),
            QStringLiteral(" ORDER BY ID_EQUIPE_VENDA")};
}

// The column list is broken after "CODIGO_EQUIPE_VENDA, " with its trailing blank kept, because a
// line-by-line comparison with the screen's text would fail on any other split.
inline QStringList equipeInsert() {
    return {QStringLiteral("insert /*PRG #4387*/ into VOREX_VEN.EQUIPE_VENDA"),
            QStringLiteral("  (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, "), QStringLiteral("DESCRICAO)"),
            QStringLiteral("values"), QStringLiteral("  (:ID_EQUIPE_VENDA, :CODIGO_EQUIPE_VENDA, :DESCRICAO)")};
}

// The key itself is in the set list, so a changed ID_EQUIPE_VENDA is written while the row is
// still found by its OLD_ value.
inline QStringList equipeModify() {
    return {QStringLiteral("update /*PRG #4387*/ VOREX_VEN.EQUIPE_VENDA"),
            QStringLiteral("set"),
            QStringLiteral("  ID_EQUIPE_VENDA = :ID_EQUIPE_VENDA,"),
            QStringLiteral("  CODIGO_EQUIPE_VENDA = :CODIGO_EQUIPE_VENDA,"),
            QStringLiteral("  DESCRICAO = :DESCRICAO"),
            QStringLiteral("where"),
            QStringLiteral("  ID_EQUIPE_VENDA = :OLD_ID_EQUIPE_VENDA")};
}

// Run before the modify statement: the row locked, with the columns the modify writes.
inline QStringList equipeLock() {
    // FOR UPDATE holds the row until the transaction ends, and the column list is the modify's set
    // list.
    return {QStringLiteral("SELECT /*PRG #4387*/ ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO"),
            QStringLiteral("  FROM VOREX_VEN.EQUIPE_VENDA"),
            QStringLiteral(" WHERE ID_EQUIPE_VENDA = :OLD_ID_EQUIPE_VENDA"),
            QStringLiteral("   FOR UPDATE")};
}

// Deletes by the OLD_ key, so the row goes even if the key field was edited before the delete.
inline QStringList equipeDelete() {
    return {QStringLiteral("delete /*PRG #4387*/ from VOREX_VEN.EQUIPE_VENDA"), QStringLiteral("where"),
            QStringLiteral("  ID_EQUIPE_VENDA = :OLD_ID_EQUIPE_VENDA")};
}

// --- copy ---------------------------------------------------------------------

// The copy dialog's check of the typed code.
inline QStringList codigoExistente() {
    // Yields one row whose QTDE is the number of teams already holding the bound code; zero means
    // no team has it.
    return {QStringLiteral("SELECT COUNT(*) QTDE FROM VOREX_VEN.EQUIPE_VENDA WHERE CODIGO_EQUIPE_VENDA = :CODIGO")};
}

// The copy block, each line padded by blanks as the screen sends it.
inline QStringList copiaEquipe() {
    // An anonymous PL/SQL block that copies team :id_equipe_venda to new key :n_id_equipe_venda.
    // The team row takes the typed code and description, and the source's agenda_carregamento and
    // id_grupo_regiao_venda. Only members whose representative has tipo_agente G or S are copied.
    // Users are copied only when the source has at least one such member. Example: source team 3
    // with members of types G, S and V copied to 9 gives team 9 two members, and all of team 3's
    // users. The block's own commit makes the copy permanent once it runs.
    return {QStringLiteral(" begin                                                                                     "),
            QStringLiteral("     insert into vorex_ven.equipe_venda                                                    "),
            QStringLiteral("       (id_equipe_venda, codigo_equipe_venda, descricao, agenda_carregamento, id_grupo_regiao_venda)"),
            QStringLiteral("     select :n_id_equipe_venda,                                                            "),
            QStringLiteral("            :codigo_equipe_venda,                                                          "),
            QStringLiteral("            :descricao,                                                                    "),
            QStringLiteral("            agenda_carregamento,                                                           "),
            QStringLiteral("            id_grupo_regiao_venda                                                          "),
            QStringLiteral("       from vorex_ven.equipe_venda e1                                                      "),
            QStringLiteral("      where e1.id_equipe_venda = :id_equipe_venda;                                         "),
            QStringLiteral("     insert into vorex_ven.equipe_venda_membro                                             "),
            QStringLiteral("       (id_equipe_venda_membro, id_equipe_venda, codigo_representante)                     "),
            QStringLiteral("     select vorex_Ven.Sq_Equipe_Venda_Membro.Nextval,                                      "),
            QStringLiteral("            :n_id_equipe_venda,                                                            "),
            QStringLiteral("            e1.codigo_representante                                                        "),
            QStringLiteral("       from vorex_ven.equipe_venda_membro e1 ,                                             "),
            QStringLiteral("            vorex_fin.representante r                                                      "),
            QStringLiteral("     where r.codigo_representante = e1.codigo_representante                                "),
            QStringLiteral("       and r.tipo_agente in ('G','S')                                                      "),
            QStringLiteral("       and e1.id_equipe_venda = :id_equipe_venda;                                          "),
            QStringLiteral("      insert into vorex_ven.equipe_venda_usuario                                           "),
            QStringLiteral("        (id_equipe_venda_usuario, id_equipe_venda, username, visualiza_pedido_equipe)      "),
            QStringLiteral("      select vorex_ven.sq_equipe_venda_usuario.Nextval,                                    "),
            QStringLiteral("             :n_id_equipe_venda,                                                           "),
            QStringLiteral("             username,                                                                     "),
            QStringLiteral("             visualiza_pedido_equipe                                                       "),
            QStringLiteral("        from vorex_ven.equipe_venda_usuario e1                                             "),
            QStringLiteral("       where e1.id_equipe_venda = :id_equipe_venda                                         "),
            QStringLiteral("          and exists (select 1                                                             "),
            QStringLiteral("                        from vorex_ven.equipe_venda_membro e2,                             "),
            QStringLiteral("                             vorex_fin.representante r                                     "),
            QStringLiteral("                        where r.codigo_representante = e2.codigo_representante            "),
            QStringLiteral("                          and r.tipo_agente in ('G','S')                                   "),
            QStringLiteral("                          and e2.id_equipe_venda = e1.id_equipe_venda);                    "),
            QStringLiteral("    commit;                                                                                "),
            QStringLiteral(" end;                                                                                      ")};
}

// --- detail: members ------------------------------------------------------------

inline QStringList equipeMembroSelect() {
    // The inner joins drop members whose representative row is absent. DECODE with no default
    // gives a null TIPO for any letter outside the ten listed.
    return {QStringLiteral("SELECT EVM.ID_EQUIPE_VENDA_MEMBRO,"),
            QStringLiteral("       EVM.ID_EQUIPE_VENDA,"),
            QStringLiteral("       EVM.CODIGO_REPRESENTANTE,"),
            QStringLiteral("       R.NOME_FANTASIA NOME,"),
            QStringLiteral("       DECODE(R.TIPO_AGENTE,"),
            QStringLiteral("              'G',"),
            QStringLiteral("              'Gerente',"),
            QStringLiteral("              'S',"),
            QStringLiteral("              'Supervisor',"),
            QStringLiteral("              'V',"),
            QStringLiteral("              'Vendedor',"),
            QStringLiteral("              'R',"),
            QStringLiteral("              'Representante',"),
            QStringLiteral("              'D',"),
            QStringLiteral("              'Filial',"),
            QStringLiteral("              'P',"),
            QStringLiteral("              'Suplente',"),
            QStringLiteral("              'T',"),
            QStringLiteral("              'Promotor',"),
            QStringLiteral("              'M',"),
            QStringLiteral("              'Demonstrador',"),
            QStringLiteral("              'O',"),
            QStringLiteral("              'Operador de Telemarketing',"),
            QStringLiteral("              'A',"),
            QStringLiteral("              'Atendente') TIPO,"),
            QStringLiteral("       R.FONE,"),
            QStringLiteral("       R.FAX,"),
            QStringLiteral("       R.FONE_CELULAR,"),
            QStringLiteral("       R.E_MAIL"),
            QStringLiteral("  FROM VOREX_FIN.REPRESENTANTE       R,"),
            QStringLiteral("       VOREX_VEN.EQUIPE_VENDA        EV,"),
            QStringLiteral("       VOREX_VEN.EQUIPE_VENDA_MEMBRO EVM"),
            QStringLiteral(" WHERE EVM.ID_EQUIPE_VENDA = EV.ID_EQUIPE_VENDA"),
            QStringLiteral("   AND EVM.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE"),
            QStringLiteral("   AND EV.ID_EQUIPE_VENDA = :ID_EQUIPE_VENDA"),
            QStringLiteral(" ORDER BY EVM.CODIGO_REPRESENTANTE")};
}

// The member statements carry a different program tag from the browse ones; this select and the
// users' select carry none.
inline QStringList equipeMembroInsert() {
    // The tag follows "into" here, not "insert" as in the browse insert; the comparison needs it
    // exactly so.
    return {QStringLiteral("insert into /*PRG #4388*/ VOREX_VEN.EQUIPE_VENDA_MEMBRO"),
            QStringLiteral("  (ID_EQUIPE_VENDA_MEMBRO, ID_EQUIPE_VENDA, "), QStringLiteral("CODIGO_REPRESENTANTE)"),
            QStringLiteral("values"), QStringLiteral("  (:ID_EQUIPE_VENDA_MEMBRO, :ID_EQUIPE_VENDA, "),
            QStringLiteral(":CODIGO_REPRESENTANTE)")};
}

// The member key is both set and matched through its OLD_ bind, as in the team modify.
inline QStringList equipeMembroModify() {
    return {QStringLiteral("update /*PRG #4388*/ VOREX_VEN.EQUIPE_VENDA_MEMBRO"),
            QStringLiteral("set"),
            QStringLiteral("  ID_EQUIPE_VENDA_MEMBRO = :ID_EQUIPE_VENDA_MEMBRO,"),
            QStringLiteral("  ID_EQUIPE_VENDA = :ID_EQUIPE_VENDA,"),
            QStringLiteral("  CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"),
            QStringLiteral("where"),
            QStringLiteral("  ID_EQUIPE_VENDA_MEMBRO = :OLD_ID_EQUIPE_VENDA_MEMBRO")};
}

// One member row goes per call, found by its OLD_ key.
inline QStringList equipeMembroDelete() {
    return {QStringLiteral("delete /*PRG #4388*/ from VOREX_VEN.EQUIPE_VENDA_MEMBRO"), QStringLiteral("where"),
            QStringLiteral("  ID_EQUIPE_VENDA_MEMBRO = :OLD_ID_EQUIPE_VENDA_MEMBRO")};
}

// --- detail: users ------------------------------------------------------------------

inline QStringList equipeUsuarioSelect() {
    // All of the user columns, lower case as the screen holds them, with the team bound and rows
    // in username order.
    return {QStringLiteral("select equ.*"), QStringLiteral("  from vorex_ven.equipe_venda_usuario equ"),
            QStringLiteral(" where equ.id_equipe_venda = :id_equipe_venda"), QStringLiteral("order by equ.username")};
}

// The break after "USERNAME, " with its trailing blank is part of the text compared line by line.
inline QStringList equipeUsuarioInsert() {
    return {QStringLiteral("insert into /*PRG #4388*/ vorex_ven.equipe_venda_usuario"),
            QStringLiteral("  (ID_EQUIPE_VENDA_USUARIO, ID_EQUIPE_VENDA, USERNAME, "),
            QStringLiteral("VISUALIZA_PEDIDO_EQUIPE)"), QStringLiteral("values"),
            QStringLiteral("  (:ID_EQUIPE_VENDA_USUARIO, :ID_EQUIPE_VENDA, :USERNAME, "),
            QStringLiteral(":VISUALIZA_PEDIDO_EQUIPE)")};
}

// Unlike the team and member modify, the row's own key is not in the set list, only matched
// through OLD_ID_EQUIPE_VENDA_USUARIO.
inline QStringList equipeUsuarioModify() {
    return {QStringLiteral("update /*PRG #4388*/ vorex_ven.equipe_venda_usuario"),
            QStringLiteral("set"),
            QStringLiteral("  ID_EQUIPE_VENDA = :ID_EQUIPE_VENDA,"),
            QStringLiteral("  USERNAME = :USERNAME,"),
            QStringLiteral("  VISUALIZA_PEDIDO_EQUIPE = :VISUALIZA_PEDIDO_EQUIPE"),
            QStringLiteral("where"),
            QStringLiteral("  ID_EQUIPE_VENDA_USUARIO = :OLD_ID_EQUIPE_VENDA_USUARIO")};
}

// One user row goes per call, found by its OLD_ key.
inline QStringList equipeUsuarioDelete() {
    return {QStringLiteral("delete /*PRG #4388*/ from vorex_ven.equipe_venda_usuario"), QStringLiteral("where"),
            QStringLiteral("  ID_EQUIPE_VENDA_USUARIO = :OLD_ID_EQUIPE_VENDA_USUARIO")};
}

// --- detail: candidate lists (one text each; K is the team key) -----------------

inline QString tipoAgenteDecode() {
    // The same letter-to-label mapping as the member select, on one line; its trailing blank lets
    // the caller append the "Tipo" alias directly.
    return QStringLiteral("DECODE(R.TIPO_AGENTE, 'G', 'Gerente', 'S', 'Supervisor', 'V', 'Vendedor', "
                          "'R', 'Representante', 'D', 'Filial', 'P', 'Suplente', 'T', 'Promotor', "
                          "'M', 'Demonstrador', 'O', 'Operador de Telemarketing', 'A', 'Atendente') ");
}

// Two selects joined by UNION ALL. The first lists G and S agents not yet in team k; the second
// lists every other agent type, and its subquery does not use k. Example: k "7" gives "AND
// ID_EQUIPE_VENDA = 7)" ahead of " UNION ALL ".
inline QString candidatosMembro(const QString& k) {
    // Built once and used in both halves so the two column lists stay the same, as UNION ALL
    // requires.
    const QString columns = QStringLiteral("SELECT R.razao_social \"Razão Social\", ") +
                            QStringLiteral("R.Codigo_Representante \"Código\", ") + tipoAgenteDecode() +
                            QStringLiteral("\"Tipo\" ");
    // k goes into the text as given, so it must already be the key written as SQL.
    return columns + QStringLiteral("FROM VOREX_FIN.Representante R ") +
           QStringLiteral("WHERE R.TIPO_AGENTE IN ('G', 'S') ") +
           QStringLiteral("AND NOT EXISTS (SELECT CODIGO_REPRESENTANTE ") +
           QStringLiteral("FROM VOREX_VEN.EQUIPE_VENDA_MEMBRO ") +
           QStringLiteral("WHERE CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE ") +
           QStringLiteral("AND ID_EQUIPE_VENDA = ") + k + QStringLiteral(")") + QStringLiteral(" UNION ALL ") +
           columns + QStringLiteral("  FROM VOREX_FIN.Representante R") +
           QStringLiteral(" WHERE R.TIPO_AGENTE NOT IN ('G', 'S')") +
           QStringLiteral("   AND NOT EXISTS (SELECT CODIGO_REPRESENTANTE") +
           QStringLiteral("                     FROM VOREX_VEN.EQUIPE_VENDA_MEMBRO, ") +
           QStringLiteral("                          VOREX.CONFIG_VOREX ") +
           QStringLiteral("                    WHERE CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE ") +
           QStringLiteral("                   ) ");
}

// Lists employees whose username is not yet among team k's users; k is spliced as text, as in
// candidatosMembro.
inline QString candidatosUsuario(const QString& k) {
    // DISTINCT keeps one row per username and name pair.
    return QStringLiteral("SELECT DISTINCT ") + QStringLiteral("f.username \"Usuário\", ") +
           QStringLiteral("f.nome \"Nome funcionário\" ") + QStringLiteral("FROM vorex_rh.funcionario f ") +
           QStringLiteral("WHERE NOT EXISTS(select 1 ") + QStringLiteral("from vorex_ven.equipe_venda_usuario equ ") +
           QStringLiteral("WHERE equ.username = f.username ") + QStringLiteral("AND equ.id_equipe_venda = ") + k +
           QStringLiteral(")");
}

// A statement as the lookup dialog wraps it, optionally with a search line.
inline QStringList asLookup(const QString& sql, const QString& orderField, const QString& whereLine = {}) {
    // Wrapping the statement as a subquery lets the ORDER BY name a quoted column alias such as
    // "Código".
    QStringList lines = {QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(")"),
                         QStringLiteral("/* Clausula WHERE */")};
    // An empty whereLine adds no line at all, so the result is six lines without it and seven with
    // it, the search line between the two markers.
    if (!whereLine.isEmpty()) lines << whereLine;
    // The field is quoted, so it must match the alias exactly, including case and accents:
    // "Usuário" gives ORDER BY "Usuário".
    lines << QStringLiteral("/* Clausula ORDER BY */") << QStringLiteral("ORDER BY \"") + orderField + QStringLiteral("\"");
    return lines;
}

// --- shared routines the screens call ---------------------------------------------

inline QStringList proximoSequencial(const QString& sequence) {
    // The sequence name is spliced as text: "S" gives "SELECT S.NEXTVAL SEQUENCIAL FROM DUAL".
    // Each run takes the next value, so a key taken this way is not reused even when the row is
    // not saved.
    return {QStringLiteral("SELECT ") + sequence + QStringLiteral(".NEXTVAL SEQUENCIAL FROM DUAL")};
}

// SYSDATE is the database server's clock, returned in a column named "Data".
inline QStringList dataServidor() { return {QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL")}; }

inline QStringList mensagemErro() {
    // The error code goes in the positional bind :1, and the package function's text comes back in
    // MENSAGEM.
    return {QStringLiteral("select vorex.pkg_erro.mensagem_erro(:1) mensagem from dual")};
}

}  // namespace vx::test::teams
