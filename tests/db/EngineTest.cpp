// The dataset engine: parameters, fields and their text forms, navigation,
// bookmarks, states, events, cached updates, transactions, sessions and handles.
#include "db/Fixture.h"

#include "platform/Exception.h"

#include <gtest/gtest.h>

using namespace vx::db;
using vx::test::SalesFixture;

namespace {

// Lists the teams with their region group's description. The outer join keeps teams without a
// group, and the ORDER BY puts the ids 1, 2, 3 in that order.
const QStringList kTeams = {"SELECT /*PRG #4387*/ E.*,", "       G.DESCRICAO GRUPO",
                            "  FROM VOREX_VEN.EQUIPE_VENDA E,", "       VOREX_FIN.GRUPO_REGIAO_VENDA G",
                            " WHERE E.ID_GRUPO_REGIAO_VENDA = G.ID_GRUPO_REGIAO_VENDA (+)",
                            " ORDER BY ID_EQUIPE_VENDA"};

// Wires up cached updates: edits stay in the query until applyUpdates. Modify and delete find the
// stored row by OLD_ID_EQUIPE_VENDA, the key as it was read, so an edit that changes the key still
// reaches the original row.
void attachTeamUpdates(Query& q, UpdateSQL& upd) {
    upd.insertSQL = {"insert /*PRG #4387*/ into VOREX_VEN.EQUIPE_VENDA", "  (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, ",
                     "DESCRICAO)", "values", "  (:ID_EQUIPE_VENDA, :CODIGO_EQUIPE_VENDA, :DESCRICAO)"};
    upd.modifySQL = {"update /*PRG #4387*/ VOREX_VEN.EQUIPE_VENDA", "set", "  ID_EQUIPE_VENDA = :ID_EQUIPE_VENDA,",
                     "  CODIGO_EQUIPE_VENDA = :CODIGO_EQUIPE_VENDA,", "  DESCRICAO = :DESCRICAO", "where",
                     "  ID_EQUIPE_VENDA = :OLD_ID_EQUIPE_VENDA"};
    upd.deleteSQL = {"delete /*PRG #4387*/ from VOREX_VEN.EQUIPE_VENDA", "where",
                     "  ID_EQUIPE_VENDA = :OLD_ID_EQUIPE_VENDA"};
    q.setCachedUpdates(true);
    q.setUpdateObject(&upd);
}

// Runs f and returns the message of any vx::Exception it throws, or an empty string if it throws
// nothing. Other exception types pass through to the test.
QString errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const vx::Exception& e) {
        return e.message();
    }
    return {};
}

}  // namespace

TEST(QueryParams, ParsedByNameIgnoringCaseQuotesAndComments) {
    Query q;
    // Skipped by the parser: the quoted ':not_a_param', the identifier "col:x", both comments and
    // the c::text cast. :Id and :ID are one parameter, kept under the first spelling, and :other
    // appears twice but counts once. That leaves 2.
    q.setSQL({"select :Id, ':not_a_param', \"col:x\" -- :comment", "from dual where a = :ID and b = :other /* :c */",
              "and c::text = :other"});
    ASSERT_EQ(q.params().count(), 2);
    EXPECT_EQ(q.params()[0].name(), "Id");
    EXPECT_EQ(q.params()[1].name(), "other");
    EXPECT_NE(q.params().findParam("id"), nullptr);
}

TEST(QueryParams, ChangingTextKeepsValuesOfRemainingNames) {
    Query q;
    q.setSQL({"select * from t where a = :A and b = :B"});
    q.paramByName("A").setAsFloat(7);
    q.paramByName("B").setAsString("x");
    // Only :a remains, and it matches the old A when case is ignored, so it keeps the value 7 and
    // the Float type. B is dropped.
    q.setSQL({"select * from (select * from t where a = :a) X order by 1"});
    ASSERT_EQ(q.params().count(), 1);
    EXPECT_EQ(q.params()[0].asFloat(), 7);
    EXPECT_EQ(q.params()[0].dataType(), FieldType::Float);
}

TEST(QueryText, LinesEndWithCrLf) {
    Query q;
    q.setSQL({"SELECT 1", "FROM DUAL"});
    // The last line gets a CRLF too, not only the line breaks between lines.
    EXPECT_EQ(q.sqlText(), "SELECT 1\r\nFROM DUAL\r\n");
}

TEST(QueryOpen, FieldsTypesAndOuterJoinRows) {
    SalesFixture fx;
    auto q = fx.query(kTeams);
    q->open();
    // The DESCRICAO size of 60 comes from the column definition. On row 2 the group is null:
    // asString gives "" and asFloat gives 0, not an error.
    EXPECT_EQ(q->recordCount(), 3);  // the outer join keeps teams without a group
    EXPECT_EQ(q->fieldNames(), (QStringList{"ID_EQUIPE_VENDA", "CODIGO_EQUIPE_VENDA", "DESCRICAO",
                                             "AGENDA_CARREGAMENTO", "ID_GRUPO_REGIAO_VENDA", "GRUPO"}));
    EXPECT_EQ(q->fieldByName("codigo_equipe_venda").dataType(), FieldType::Float);
    EXPECT_EQ(q->fieldByName("DESCRICAO").dataType(), FieldType::String);
    EXPECT_EQ(q->fieldByName("DESCRICAO").size(), 60);
    EXPECT_EQ(q->fieldByName("GRUPO").asString(), "Sul");
    q->next();
    EXPECT_TRUE(q->fieldByName("GRUPO").isNull());
    EXPECT_EQ(q->fieldByName("GRUPO").asString(), "");
    EXPECT_EQ(q->fieldByName("ID_GRUPO_REGIAO_VENDA").asFloat(), 0);
    EXPECT_EQ(q->fieldByName("DESCRICAO").asString(), QString::fromUtf8("SÓ VENDEDORES"));
}

TEST(QueryOpen, UnknownFieldAndClosedDatasetFailClearly) {
    SalesFixture fx;
    auto q = fx.query(kTeams);
    // Asking for any field before open() already fails, even for a name that might exist.
    EXPECT_FALSE(errorOf([&] { q->fieldByName("X"); }).isEmpty());
    q->open();
    EXPECT_TRUE(errorOf([&] { q->fieldByName("NOPE"); }).contains("Field 'NOPE' not found"));
    q->close();
    EXPECT_TRUE(errorOf([&] { q->next(); }).contains("closed dataset"));
}

TEST(FieldText, NumbersDatesAndNullFollowFormatSettings) {
    SalesFixture fx;
    const vx::test::ScopedFormatSettings restoreAtTheEnd;  // also when an assertion fails
    FormatSettings& fs = FormatSettings::current();
    fs.decimalSeparator = QLatin1Char(',');
    fs.dateSeparator = QLatin1Char('/');
    auto q = fx.query({"SELECT 1234.5 V, 2.0 W, TO_DATE('05/03/2024', 'DD-MM-YYYY') D,",
                       " TO_DATE('05/03/2024 14:30', 'DD/MM/YYYY HH24:MI') T, NULL N FROM DUAL"});
    q->open();
    // With a decimal comma, 1234.5 is written "1234,5". 2.0 loses its trailing zero and becomes
    // "2". A date without a time shows only the date, while 14:30 adds the seconds. Null gives "".
    EXPECT_EQ(q->fieldByName("V").asString(), "1234,5");
    EXPECT_EQ(q->fieldByName("W").asString(), "2");
    EXPECT_EQ(q->fieldByName("D").dataType(), FieldType::DateTime);
    EXPECT_EQ(q->fieldByName("D").asString(), "05/03/2024");
    EXPECT_EQ(q->fieldByName("T").asString(), "05/03/2024 14:30:00");
    EXPECT_EQ(q->fieldByName("N").asString(), "");
    EXPECT_EQ(q->fieldByName("N").asFloat(), 0);
    // 1234.5 read as an integer gives 1234.
    EXPECT_EQ(q->fieldByName("V").asInteger(), 1234);
}

TEST(FieldText, TheFormatGuardRestoresTheSettingsAfterAFailure) {
    const FormatSettings before = FormatSettings::current();
    try {
        const vx::test::ScopedFormatSettings guard;
        FormatSettings::current().decimalSeparator = QLatin1Char('#');
        FormatSettings::current().shortDateFormat = QStringLiteral("yyyy");
        throw vx::Exception("falhou no meio");
    } catch (const vx::Exception&) {
    }
    // The guard's destructor ran during unwinding, so both changed settings are back to the values
    // read before the try.
    EXPECT_EQ(FormatSettings::current().decimalSeparator, before.decimalSeparator);
    EXPECT_EQ(FormatSettings::current().shortDateFormat, before.shortDateFormat);
}

TEST(Navigation, BofEofRecNoAndLocate) {
    SalesFixture fx;
    auto q = fx.query(kTeams);
    q->open();
    EXPECT_TRUE(q->bof());
    EXPECT_FALSE(q->eof());
    EXPECT_EQ(q->recNo(), 1);
    // After last() eof is already true. A further next() stays on record 3.
    q->last();
    EXPECT_TRUE(q->eof());
    EXPECT_EQ(q->recNo(), 3);
    q->next();
    EXPECT_EQ(q->recNo(), 3);
    q->prior();
    EXPECT_EQ(q->recNo(), 2);
    EXPECT_TRUE(q->locate("CODIGO_EQUIPE_VENDA", {Variant(300)}));
    EXPECT_EQ(q->fieldByName("ID_EQUIPE_VENDA").asInteger(), 3);
    // A case-insensitive partial match: "equipe" matches "EQUIPE SUL" on record 1.
    EXPECT_TRUE(q->locate("DESCRICAO", {Variant("equipe")}, true, true));
    EXPECT_EQ(q->recNo(), 1);
    EXPECT_FALSE(q->locate("CODIGO_EQUIPE_VENDA", {Variant(999)}));
    auto empty = fx.query({"SELECT * FROM VOREX_VEN.EQUIPE_VENDA WHERE 1 = 0"});
    empty->open();
    // An empty dataset is at bof and eof together, with record number 0.
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_TRUE(empty->eof() && empty->bof());
    EXPECT_EQ(empty->recNo(), 0);
}

TEST(Bookmarks, FollowRowOrderAndDieWithTheirRow) {
    SalesFixture fx;
    auto q = fx.query(kTeams);
    UpdateSQL upd;
    attachTeamUpdates(*q, upd);
    q->open();
    const Bookmark first = q->bookmark();
    q->last();
    const Bookmark third = q->bookmark();
    q->prior();
    const Bookmark second = q->bookmark();
    // Bookmarks compare in row order: negative for an earlier row, positive for a later one, 0 for
    // the same row.
    EXPECT_LT(q->compareBookmarks(first, second), 0);
    EXPECT_GT(q->compareBookmarks(third, second), 0);
    EXPECT_EQ(q->compareBookmarks(second, second), 0);
    q->gotoBookmark(first);
    EXPECT_EQ(q->fieldByName("CODIGO_EQUIPE_VENDA").asInteger(), 100);
    q->gotoBookmark(second);
    // Deleting a row invalidates only its own bookmark. Going to the dead bookmark fails, while
    // third stays usable.
    q->deleteRecord();
    EXPECT_FALSE(q->bookmarkValid(second));
    EXPECT_TRUE(q->bookmarkValid(third));
    EXPECT_FALSE(errorOf([&] { q->gotoBookmark(second); }).isEmpty());
}

TEST(Events, OrderOfOpenInsertPostDelete) {
    SalesFixture fx;
    auto q = fx.query(kTeams);
    UpdateSQL upd;
    attachTeamUpdates(*q, upd);
    QStringList log;
    auto rec = [&](const char* name) { return [&log, name](Query&) { log << name; }; };
    q->beforeOpen = rec("beforeOpen");
    q->afterOpen = rec("afterOpen");
    q->afterScroll = rec("afterScroll");
    q->afterInsert = rec("afterInsert");
    q->beforePost = rec("beforePost");
    q->afterPost = rec("afterPost");
    q->beforeDelete = rec("beforeDelete");
    q->afterDelete = rec("afterDelete");
    // open() logs beforeOpen, afterOpen and an afterScroll for the first row. append() adds only
    // afterInsert. deleteRecord() ends with another afterScroll for the row it moves to.
    q->open();
    q->append();
    q->fieldByName("ID_EQUIPE_VENDA").setAsFloat(50);
    q->fieldByName("CODIGO_EQUIPE_VENDA").setAsString("500");
    q->post();
    q->deleteRecord();
    EXPECT_EQ(log, (QStringList{"beforeOpen", "afterOpen", "afterScroll", "afterInsert", "beforePost", "afterPost",
                                "beforeDelete", "afterDelete", "afterScroll"}));
}

TEST(Events, FailingBeforePostKeepsTheRecordInEditWithTypedValues) {
    SalesFixture fx;
    auto q = fx.query(kTeams);
    UpdateSQL upd;
    attachTeamUpdates(*q, upd);
    // A throwing beforePost aborts the post. The record stays in Insert state, and the text
    // already typed is kept for the user to complete.
    q->beforePost = [](Query& d) {
        if (d.fieldByName("CODIGO_EQUIPE_VENDA").asString().trimmed().isEmpty()) throw vx::Exception("sem código");
    };
    q->open();
    q->insert();
    q->fieldByName("DESCRICAO").setAsString("NOVA");
    EXPECT_EQ(errorOf([&] { q->post(); }), "sem código");
    EXPECT_EQ(q->state(), DataSetState::Insert);
    EXPECT_EQ(q->fieldByName("DESCRICAO").asString(), "NOVA");
}

TEST(CachedUpdates, ModifyBindsOldValuesAndApplyWritesTheDatabase) {
    SalesFixture fx;
    auto q = fx.query(kTeams);
    UpdateSQL upd;
    attachTeamUpdates(*q, upd);
    q->open();
    q->last();  // team 3 has no members: its key may change
    q->edit();
    // The key itself changes from 3 to 77. oldValue still reports 3, and that is the value bound
    // to OLD_ID_EQUIPE_VENDA.
    q->fieldByName("ID_EQUIPE_VENDA").setAsFloat(77);  // the key itself changes: OLD_ finds the row
    q->fieldByName("DESCRICAO").setAsString("RENOMEADA");
    EXPECT_EQ(q->fieldByName("ID_EQUIPE_VENDA").oldValue().toDouble(), 3);
    q->post();
    EXPECT_TRUE(q->updatesPending());
    // After post() the change is only cached: the database has no row 77 until applyUpdates runs.
    // commitUpdates then clears the pending state.
    EXPECT_EQ(fx.scalar("SELECT COUNT(*) FROM VOREX_VEN.EQUIPE_VENDA WHERE ID_EQUIPE_VENDA = 77"), 0);
    q->applyUpdates();
    q->commitUpdates();
    EXPECT_FALSE(q->updatesPending());
    EXPECT_EQ(fx.scalar("SELECT COUNT(*) FROM VOREX_VEN.EQUIPE_VENDA WHERE ID_EQUIPE_VENDA = 77 AND DESCRICAO = "
                        "'RENOMEADA'"),
              1);
    EXPECT_EQ(fx.scalar("SELECT COUNT(*) FROM VOREX_VEN.EQUIPE_VENDA WHERE ID_EQUIPE_VENDA = 3"), 0);
}

TEST(CachedUpdates, CancelUpdatesRestoresEditedDeletedAndDropsInserted) {
    SalesFixture fx;
    auto q = fx.query(kTeams);
    UpdateSQL upd;
    attachTeamUpdates(*q, upd);
    q->open();
    q->edit();
    q->fieldByName("DESCRICAO").setAsString("MUDOU");
    q->post();
    q->next();
    q->deleteRecord();
    q->append();
    q->fieldByName("ID_EQUIPE_VENDA").setAsFloat(9);
    q->fieldByName("CODIGO_EQUIPE_VENDA").setAsFloat(900);
    q->post();
    // Three rows: one edited, one deleted, one appended. After cancelUpdates there are again three
    // rows, with the first description and the second code restored, and the appended row dropped.
    // The database was never written.
    EXPECT_EQ(q->recordCount(), 3);
    q->cancelUpdates();
    EXPECT_FALSE(q->updatesPending());
    ASSERT_EQ(q->recordCount(), 3);
    q->first();
    EXPECT_EQ(q->fieldByName("DESCRICAO").asString(), "EQUIPE SUL");
    q->next();
    EXPECT_EQ(q->fieldByName("CODIGO_EQUIPE_VENDA").asInteger(), 200);
    EXPECT_EQ(fx.scalar("SELECT COUNT(*) FROM VOREX_VEN.EQUIPE_VENDA"), 3);
}

TEST(CachedUpdates, FailedApplyInsideTransactionRollsBackAndKeepsTheCache) {
    SalesFixture fx;
    auto q = fx.query(kTeams);
    UpdateSQL upd;
    attachTeamUpdates(*q, upd);
    q->open();
    q->edit();
    q->fieldByName("DESCRICAO").setAsString("PRIMEIRA");
    q->post();
    q->next();
    q->edit();
    // 100 is team 1's code, so this edit is the one that fails when applied.
    q->fieldByName("CODIGO_EQUIPE_VENDA").setAsFloat(100);  // duplicate team code
    q->post();
    fx.database->startTransaction();
    const QString msg = errorOf([&] { q->applyUpdates(); });
    // The rollback also undoes the first edit, which had already been written by applyUpdates. The
    // cache stays pending, so the changes can be corrected and applied again.
    fx.database->rollback();
    EXPECT_EQ(msg, "ORA-00001: unique constraint (VOREX_VEN.EQUIPE_VENDA.CODIGO_EQUIPE_VENDA) violated");
    EXPECT_TRUE(q->updatesPending());
    EXPECT_EQ(fx.scalar("SELECT COUNT(*) FROM VOREX_VEN.EQUIPE_VENDA WHERE DESCRICAO = 'PRIMEIRA'"), 0);
}

TEST(CachedUpdates, StatementTouchingNoRowIsAFailure) {
    SalesFixture fx;
    auto q = fx.query(kTeams);
    UpdateSQL upd;
    attachTeamUpdates(*q, upd);
    q->open();
    // The row is deleted behind the query's back. The cached modify then changes no row, and that
    // is reported as "Update failed".
    fx.connection().execute("DELETE FROM VOREX_VEN.EQUIPE_VENDA WHERE ID_EQUIPE_VENDA = 3");
    q->last();
    q->edit();
    q->fieldByName("DESCRICAO").setAsString("SUMIU");
    q->post();
    EXPECT_EQ(errorOf([&] { q->applyUpdates(); }), "Update failed");
}

TEST(CachedUpdates, RefreshThroughNoOpStatementLeavesRowUnchanged) {
    SalesFixture fx;
    auto q = fx.query(kTeams);
    UpdateSQL upd;
    attachTeamUpdates(*q, upd);
    q->open();
    fx.connection().execute("UPDATE VOREX_VEN.EQUIPE_VENDA SET DESCRICAO = 'NOVO NOME' WHERE ID_EQUIPE_VENDA = 1");
    // A statement that matches DUAL's single row but changes nothing. Applying it succeeds and
    // writes nothing to the team.
    upd.modifySQL = {"UPDATE DUAL SET DUMMY = DUMMY"};
    auto fresh = fx.query({"SELECT * FROM ( " + kTeams.join("\r\n") + " )", " WHERE ID_EQUIPE_VENDA = :pChaveUnica"});
    fresh->paramByName("pChaveUnica").setAsFloat(1);
    fresh->open();
    q->edit();
    // The edit buffer is filled with the row as read again from the database, field by field.
    // Applying and committing then leave the new name with nothing pending, back in Browse.
    for (int i = 0; i < fresh->fieldCount(); ++i) q->field(i).setValue(fresh->field(i).value());
    q->applyUpdates();
    q->commitUpdates();
    EXPECT_EQ(q->fieldByName("DESCRICAO").asString(), "NOVO NOME");
    EXPECT_FALSE(q->updatesPending());
    EXPECT_EQ(q->state(), DataSetState::Browse);
}

TEST(Transactions, HostTransactionIsSharedAndCommittedWithOurs) {
    SalesFixture fx;
    // The host opened a transaction on the shared connection.
    fx.connection().startTransaction();
    fx.connection().execute("INSERT INTO VOREX_FIN.GRUPO_REGIAO_VENDA (ID_GRUPO_REGIAO_VENDA, DESCRICAO) VALUES (2, 'Norte')");
    // The query's Database sees the transaction the host opened, and applyUpdates works inside it.
    // A single commit stores the host's insert and the team's edit together, as a second
    // connection confirms.
    EXPECT_TRUE(fx.database->inTransaction());
    auto q = fx.query(kTeams);
    UpdateSQL upd;
    attachTeamUpdates(*q, upd);
    q->open();
    q->edit();
    q->fieldByName("DESCRICAO").setAsString("JUNTO");
    q->post();
    q->applyUpdates();
    fx.database->commit();
    q->commitUpdates();
    EXPECT_FALSE(fx.connection().inTransaction());
    auto other = fx.db.openAnother();
    EXPECT_EQ(other->execute("SELECT COUNT(*) FROM VOREX_FIN.GRUPO_REGIAO_VENDA").rows[0][0].toDouble(), 2);
    EXPECT_EQ(other->execute("SELECT DESCRICAO FROM VOREX_VEN.EQUIPE_VENDA WHERE ID_EQUIPE_VENDA = 1").rows[0][0].toUtf8(),
              "JUNTO");
}

// Each statement fails on a row after others it already changed; inside the
// session's transaction it must undo exactly its own work, as on Oracle.
TEST(Transactions, FailingStatementUndoesOnlyItself) {
    struct Case {
        const char* reason;
        const char* statement;
        const char* error;  // start of the message
        // A query that counts the rows the failing statement had changed before its error. Its
        // count must be 0.
        const char* untouched;  // counts rows the statement would have changed: must stay 0
    };
    const Case cases[] = {
        {"a key repeated by the last row of an INSERT ... SELECT",
         "INSERT INTO VOREX_FIN.GRUPO_REGIAO_VENDA (ID_GRUPO_REGIAO_VENDA, DESCRICAO) "
         "SELECT CASE WHEN CODIGO_REPRESENTANTE = 31 THEN 1 ELSE CODIGO_REPRESENTANTE + 100 END, NOME_FANTASIA "
         "FROM VOREX_FIN.REPRESENTANTE ORDER BY CODIGO_REPRESENTANTE",
         "ORA-00001", "SELECT COUNT(*) FROM VOREX_FIN.GRUPO_REGIAO_VENDA WHERE ID_GRUPO_REGIAO_VENDA > 100"},
        {"a text that is no number, met on the last row of an UPDATE",
         "UPDATE VOREX_FIN.REPRESENTANTE SET FONE = TO_CHAR(TO_NUMBER(CASE WHEN CODIGO_REPRESENTANTE = 31 "
         "THEN 'x' ELSE '5' END))",
         "ORA-01722", "SELECT COUNT(*) FROM VOREX_FIN.REPRESENTANTE WHERE FONE = '5'"},
        {"a mandatory column emptied on the last row of an UPDATE",
         "UPDATE VOREX_FIN.REPRESENTANTE SET NOME_FANTASIA = 'Z', RAZAO_SOCIAL = CASE WHEN CODIGO_REPRESENTANTE = 31 "
         "THEN NULL ELSE 'Z' END",
         "ORA-01407", "SELECT COUNT(*) FROM VOREX_FIN.REPRESENTANTE WHERE NOME_FANTASIA = 'Z'"},
        {"a block whose second statement fails",
         "BEGIN\n"
         "  INSERT INTO VOREX_FIN.GRUPO_REGIAO_VENDA (ID_GRUPO_REGIAO_VENDA, DESCRICAO) VALUES (3, 'Leste');\n"
         "  INSERT INTO VOREX_FIN.GRUPO_REGIAO_VENDA (ID_GRUPO_REGIAO_VENDA, DESCRICAO) VALUES (1, 'Repetido');\n"
         "END;",
         "ORA-00001", "SELECT COUNT(*) FROM VOREX_FIN.GRUPO_REGIAO_VENDA WHERE ID_GRUPO_REGIAO_VENDA = 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        SalesFixture fx;
        auto& conn = fx.connection();
        // A fresh fixture for each case. The insert of group 2 is the transaction's earlier work.
        // It must survive the failing statement and disappear only with the rollback, leaving the
        // one group the data starts with.
        conn.startTransaction();
        conn.execute("INSERT INTO VOREX_FIN.GRUPO_REGIAO_VENDA (ID_GRUPO_REGIAO_VENDA, DESCRICAO) VALUES (2, 'Norte')");
        EXPECT_TRUE(errorOf([&] { conn.execute(c.statement); }).startsWith(c.error));
        EXPECT_EQ(fx.scalar(c.untouched), 0);
        // The transaction goes on with the earlier statement's work, and can still be undone.
        EXPECT_TRUE(conn.inTransaction());
        EXPECT_EQ(fx.scalar("SELECT COUNT(*) FROM VOREX_FIN.GRUPO_REGIAO_VENDA WHERE ID_GRUPO_REGIAO_VENDA = 2"), 1);
        conn.rollback();
        EXPECT_EQ(fx.scalar("SELECT COUNT(*) FROM VOREX_FIN.GRUPO_REGIAO_VENDA"), 1);
    }
}

// A reading program's own commands are whole lines between statements; the
// same words inside a statement or a block are the statement's.
TEST(Scripts, ClientCommandLinesComeOutAloneOnlyBetweenStatements) {
    // True for lines that begin with "PAUSE".
    const auto isCommand = [](const std::string& line) { return line.rfind("PAUSE", 0) == 0; };
    const std::string script = "PAUSE one\n"
                               "SELECT 1\n"
                               "PAUSE inside\n"
                               "FROM DUAL;\n"
                               "  PAUSE two;  \n"
                               "BEGIN\n"
                               "PAUSE in block;\n"
                               "END;\n"
                               "/\n"
                               "PAUSE three";
    // "  PAUSE two;  " comes out trimmed and without its semicolon. PAUSE lines inside the SELECT
    // or the block stay part of them. The block keeps "END;" and is closed by "/". The last
    // command needs no terminator.
    const std::vector<std::string> expected = {"PAUSE one", "SELECT 1\nPAUSE inside\nFROM DUAL", "PAUSE two",
                                               "BEGIN\nPAUSE in block;\nEND;", "PAUSE three"};
    EXPECT_EQ(Connection::splitScript(script, isCommand), expected);
    // Without the predicate nothing changes: the first line joins the statement after it.
    EXPECT_EQ(Connection::splitScript(script).front(), "PAUSE one\nSELECT 1\nPAUSE inside\nFROM DUAL");
}

TEST(Sequences, ValuesAreNeverGivenBackByRollback) {
    SalesFixture fx;
    auto& c = fx.connection();
    const double a = c.execute("SELECT VOREX_VEN.SQ_EQUIPE_VENDA.NEXTVAL S FROM DUAL").rows[0][0].toDouble();
    c.startTransaction();
    const double b = c.execute("SELECT vorex_ven.sq_equipe_venda.nextval S FROM DUAL").rows[0][0].toDouble();
    c.rollback();
    const double d = c.execute("SELECT VOREX_VEN.SQ_EQUIPE_VENDA.NEXTVAL S FROM DUAL").rows[0][0].toDouble();
    // The value drawn inside the rolled-back transaction is not reused, so the next one is a + 2.
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(d, a + 2);
    // Distinct per row inside INSERT ... SELECT; a second connection continues
    // after the first one's cached block (CACHE 20): a gap, never a repeat.
    c.execute("INSERT INTO VOREX_VEN.EQUIPE_VENDA_USUARIO (ID_EQUIPE_VENDA_USUARIO, ID_EQUIPE_VENDA, USERNAME) "
              "SELECT VOREX_VEN.SQ_EQUIPE_VENDA_USUARIO.NEXTVAL + 1000, 3, USERNAME FROM VOREX_VEN.EQUIPE_VENDA_USUARIO "
              "WHERE ID_EQUIPE_VENDA = 1");
    // Team 3 starts without members, so 3 distinct new ids means each copied row drew its own
    // value.
    EXPECT_EQ(fx.scalar("SELECT COUNT(DISTINCT ID_EQUIPE_VENDA_USUARIO) FROM VOREX_VEN.EQUIPE_VENDA_USUARIO WHERE "
                        "ID_EQUIPE_VENDA = 3"),
              3);
    auto other = fx.db.openAnother();
    // The first connection drew its values from a block of 20 starting at a, so the second
    // connection starts at a + 20.
    EXPECT_EQ(other->execute("SELECT VOREX_VEN.SQ_EQUIPE_VENDA.NEXTVAL FROM DUAL").rows[0][0].toDouble(), a + 20);
}

TEST(Sessions, HandleOfAnotherSessionIsRefused) {
    SalesFixture fx;
    Session other(QStringLiteral("Outra"));
    Database foreign(nullptr, &other);
    foreign.setDatabaseName(QStringLiteral("Foreign"));
    // The handle belongs to the default session, so a database in another session refuses it and
    // stays disconnected.
    EXPECT_EQ(errorOf([&] { foreign.setHandle(fx.handle); }), "Database handle owned by a different session");
    EXPECT_FALSE(foreign.connected());
}

TEST(Sessions, ClosingAnAttachedDatabaseClosesDatasetsButNotTheHostConnection) {
    SalesFixture fx;
    auto q = fx.query(kTeams);
    q->open();
    // Closing sets the handle to 0 and closes the open query. The host connection stays usable,
    // and giving the handle back lets the query open again.
    fx.database->close();
    EXPECT_FALSE(q->active());
    EXPECT_EQ(fx.database->handle(), 0u);
    EXPECT_EQ(fx.scalar("SELECT COUNT(*) FROM VOREX_VEN.EQUIPE_VENDA"), 3);  // still usable by its owner
    fx.database->setHandle(fx.handle);
    q->open();
    EXPECT_EQ(q->recordCount(), 3);
}

TEST(Sessions, OwnConnectionFromParamsRunsAfterConnect) {
    vx::test::TestDatabase file;
    file.exec(vx::test::kSalesFixture);
    Database db;
    db.setDatabaseName(QStringLiteral("Own_Base"));
    // Parameter names ignore case, and the first value wins: the later "server name=ignored" has
    // no effect.
    db.setParams({"SERVER NAME=" + QString::fromStdString(file.path()), "USER NAME=consulta", "server name=ignored"});
    EXPECT_EQ(db.paramValue("Server Name"), QString::fromStdString(file.path()));
    int connects = 0;
    // The database names "Own_Base", "own_base" and "OWN_BASE" all reach the same database. The
    // hook runs once, when the first query opens the connection, and sets company 2 before that
    // query reads it.
    db.afterConnect = [&](Database& d) {
        ++connects;
        auto q = std::make_unique<Query>();
        q->setDatabaseName(QStringLiteral("own_base"));
        q->setSQL({"BEGIN VOREX.PKG_VOREX.SET_EMPRESA(:empresa); END;"});
        q->paramByName("empresa").setAsFloat(2);
        q->execSQL();
        EXPECT_TRUE(d.ownsConnection());
    };
    Query q;
    q.setDatabaseName(QStringLiteral("OWN_BASE"));
    q.setSQL({"select VOREX.PKG_VOREX.Get_Empresa EMPRESA, USER U from dual"});
    q.open();  // opens the connection on demand
    EXPECT_EQ(connects, 1);
    EXPECT_EQ(q.fieldByName("EMPRESA").asInteger(), 2);
    EXPECT_EQ(q.fieldByName("U").asString(), "CONSULTA");
}

TEST(Blocks, AllOrNothingWithTheBlockParameters) {
    SalesFixture fx;
    auto q = fx.query({"BEGIN", " insert into vorex_fin.grupo_regiao_venda (id_grupo_regiao_venda, descricao) values (:id, :d);",
                       " insert into vorex_fin.grupo_regiao_venda (id_grupo_regiao_venda, descricao) values (:ID, 'dup');",
                       "END;"});
    q->paramByName("id").setAsFloat(5);
    q->paramByName("d").setAsString("Oeste");
    // :id and :ID are one parameter, so the second insert repeats key 5. The block fails as a
    // whole: the first insert is undone and no transaction is left open.
    EXPECT_TRUE(errorOf([&] { q->execSQL(); }).startsWith("ORA-00001"));
    EXPECT_EQ(fx.scalar("SELECT COUNT(*) FROM VOREX_FIN.GRUPO_REGIAO_VENDA"), 1);
    EXPECT_FALSE(fx.connection().inTransaction());
}

TEST(Statements, SecondStatementAfterSemicolonIsRefused) {
    SalesFixture fx;
    auto q = fx.query({"DELETE FROM VOREX_FIN.GRUPO_REGIAO_VENDA; DELETE FROM VOREX_FIS.EMPRESA"});
    // The text after the semicolon makes the whole statement fail, so the first DELETE never runs
    // either.
    EXPECT_TRUE(errorOf([&] { q->execSQL(); }).startsWith("ORA-00933"));
    EXPECT_EQ(fx.scalar("SELECT COUNT(*) FROM VOREX_FIN.GRUPO_REGIAO_VENDA"), 1);
}

TEST(Params, EmptyTextIsNullAndBadNumberIsRefused) {
    SalesFixture fx;
    auto q = fx.query({"insert into VOREX_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO)",
                       "values (:ID, :CODIGO, :DESCRICAO)"});
    q->paramByName("ID").setAsFloat(40);
    // Empty text bound as Float becomes null, which the mandatory column refuses. "12a" is sent as
    // is and fails as an invalid number.
    q->paramByName("CODIGO").setAsString("");
    q->paramByName("DESCRICAO").setAsString("X");
    q->paramByName("CODIGO").setDataType(FieldType::Float);
    EXPECT_EQ(errorOf([&] { q->execSQL(); }),
              "ORA-01400: cannot insert NULL into (\"VOREX_VEN\".\"EQUIPE_VENDA\".\"CODIGO_EQUIPE_VENDA\")");
    q->paramByName("CODIGO").setValue(Variant("12a"));
    EXPECT_EQ(errorOf([&] { q->execSQL(); }), "ORA-01722: invalid number");
    auto missing = fx.query({"select * from dual where dummy = :nothing"});
    ASSERT_NE(missing->params().findParam("nothing"), nullptr);
    EXPECT_TRUE(missing->params().findParam("nothing")->isNull());
    // A parameter never assigned binds as null, so "dummy = null" matches no row.
    EXPECT_NO_THROW(missing->open());  // an unassigned parameter is null
    EXPECT_TRUE(missing->isEmpty());   // and equals nothing
}
