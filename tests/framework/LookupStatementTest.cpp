// The lookups' statements: comparisons written from typed text, the search
// line between the markers, sorts, and the injection corpus run against a
// real database, where the literal must answer exactly as a bind parameter.
#include "framework/LookupStatement.h"
#include "platform/Exception.h"
#include "platform/db/sqlite/OracleTokenizer.h"
#include "db/Fixture.h"

#include <gtest/gtest.h>

using namespace vx::framework;
using namespace vx::framework::lookup;
namespace rw = vx::db::sqlite::rewrite;

// Checks the statement builders behind the lookups, then runs their output on a database.
// Predicado writes one comparison from an operator name and typed text, and searchColumn and
// searchValue apply the case option. wrappedStatement puts the caller's statement inside marker
// comments, and insertWhereLine and replaceOrderBy rewrite the single line after each marker, so
// repeated searches and sorts replace rather than pile up. toggledSortStatement handles the first
// dialog's title clicks on raw text. The injection tests tokenize each built statement to show
// typed text becomes one string literal, then compare its rows with the same search bound as a
// parameter.
TEST(Predicado, WritesEachOperatorWithTheValueTrimmedAndItsQuotesDoubled) {
    struct Case {
        const char* op;
        QString value;
        QString expected;
    };
    // Traced: the value is trimmed, NUL characters are dropped (a, NUL, b gives ab), and each
    // quote is doubled, so '' becomes '''''' with its enclosing pair. The LIKE operators add % on
    // the sides the operator names, and every result ends with one blank.
    const Case cases[] = {
        {"Contendo", "abc", "LIKE '%abc%' "},
        {"Iniciado", "  abc ", "LIKE 'abc%' "},
        {"Finalizado", "abc", "LIKE '%abc' "},
        {"=", "d'avila", "= 'd''avila' "},
        {"<", "10", "< '10' "},
        {"<=", "''", "<= '''''' "},
        {">", "a", "> 'a' "},
        {">=", "a", ">= 'a' "},
        {"<>", "x", "<> 'x' "},
        {"Contendo", "50%_x", "LIKE '%50%_x%' "},  // wildcards keep their meaning
        {"Contendo", "", "LIKE '%%' "},
        {"=", QString("a") + QChar(0) + "b", "= 'ab' "},
    };
    for (const Case& c : cases) EXPECT_EQ(Predicado(QString::fromLatin1(c.op), c.value), c.expected) << c.op;
}

TEST(LookupText, CaseFoldsOnlyTheLettersAToZ) {
    // Only A to Z and a to z change case; ç, ã and the other accented letters stay as they are in
    // both directions.
    EXPECT_EQ(upperAscii(QStringLiteral("ação maçã x'y")), QStringLiteral("AçãO MAçã X'Y"));
    EXPECT_EQ(lowerAscii(QStringLiteral("AÇÃO Maçã")), QStringLiteral("aÇÃo maçã"));
    EXPECT_EQ(searchValue(QStringLiteral("AbC"), SearchCase::Identical), QStringLiteral("AbC"));
    // searchColumn double-quotes the identifier, doubling any quote inside it, and wraps it in
    // Upper or Lower unless the option is Identical.
    EXPECT_EQ(searchColumn(QStringLiteral("Razão Social"), SearchCase::Upper), QStringLiteral("Upper(\"Razão Social\")"));
    EXPECT_EQ(searchColumn(QStringLiteral("NOME"), SearchCase::Lower), QStringLiteral("Lower(\"NOME\")"));
    EXPECT_EQ(searchColumn(QStringLiteral("A\"B"), SearchCase::Identical), QStringLiteral("\"A\"\"B\""));
}

TEST(LookupStatement, WrapsTheCallersStatementBetweenTheMarkers) {
    // The caller's statement becomes a subquery, followed by the WHERE and ORDER BY marker lines
    // with nothing after them yet.
    EXPECT_EQ(wrappedStatement(QStringLiteral("SELECT 1 X FROM DUAL")),
              (QStringList{"SELECT * FROM (", "SELECT 1 X FROM DUAL", ")", "/* Clausula WHERE */", "/* Clausula ORDER BY */"}));
    // A sort column is trimmed and quoted into an ORDER BY line after the last marker.
    EXPECT_EQ(wrappedStatement(QStringLiteral("S"), QStringLiteral("  NOME ")).last(), QStringLiteral("ORDER BY \"NOME\""));
    // The report form aliases the subquery as T and selects T.*, with the same two markers.
    EXPECT_EQ(reportStatement(QStringLiteral("S")),
              (QStringList{"SELECT T.*  FROM (", "S", ") T ", "/* Clausula WHERE */", "/* Clausula ORDER BY */"}));
}

TEST(LookupStatement, TwoSearchesLeaveOneWhereLineAndASortKeepsTheSearch) {
    QStringList lines = wrappedStatement(QStringLiteral("SELECT NOME FROM T"), QStringLiteral("NOME"));
    insertWhereLine(lines, QStringLiteral("NOME"), SearchCase::Upper, QStringLiteral("Contendo"), QStringLiteral("ana"));
    // The second call replaces the line under the WHERE marker, and its Lower option folds the
    // typed BRU to bru.
    insertWhereLine(lines, QStringLiteral("NOME"), SearchCase::Lower, QStringLiteral("Iniciado"), QStringLiteral("BRU"));
    EXPECT_EQ(lines, (QStringList{"SELECT * FROM (", "SELECT NOME FROM T", ")", "/* Clausula WHERE */",
                                  "WHERE Lower(\"NOME\") LIKE 'bru%' ", "/* Clausula ORDER BY */", "ORDER BY \"NOME\""}));
    // Running replaceOrderBy twice still leaves one ORDER BY line, now holding the new column.
    replaceOrderBy(lines, QStringLiteral("CODIGO"));
    replaceOrderBy(lines, QStringLiteral("CODIGO"));
    EXPECT_EQ(lines.mid(3), (QStringList{"/* Clausula WHERE */", "WHERE Lower(\"NOME\") LIKE 'bru%' ",
                                         "/* Clausula ORDER BY */", "ORDER BY \"CODIGO\""}));
    // A new search keeps the sort, and the quote in O'Hara is doubled.
    insertWhereLine(lines, QStringLiteral("NOME"), SearchCase::Identical, QStringLiteral("="), QStringLiteral("O'Hara"));
    EXPECT_EQ(lines.mid(3), (QStringList{"/* Clausula WHERE */", "WHERE \"NOME\" = 'O''Hara' ",
                                         "/* Clausula ORDER BY */", "ORDER BY \"CODIGO\""}));
    // Without the marker lines there is nowhere to put the search, so insertWhereLine throws.
    QStringList plain{QStringLiteral("SELECT 1 FROM DUAL")};
    EXPECT_THROW(insertWhereLine(plain, QStringLiteral("X"), SearchCase::Upper, QStringLiteral("="), QStringLiteral("1")),
                 vx::Exception);
}

TEST(LookupStatement, ActiveFilterRowIdAndWordSearchParameter) {
    // The two flags choose which state passes the filter; with both true the line is empty and
    // nothing is added.
    EXPECT_EQ(activeFilterLine(QStringLiteral("ATIVO"), true, false), QStringLiteral(" AND ATIVO = 1 "));
    EXPECT_EQ(activeFilterLine(QStringLiteral("ATIVO"), false, true), QStringLiteral(" AND ATIVO = 0 "));
    EXPECT_EQ(activeFilterLine(QStringLiteral("ATIVO"), true, true), QString());
    // With no field given, a statement that mentions inativo implies the ATIVO field. A given
    // field is returned as it is, and a statement with neither gives an empty string.
    EXPECT_EQ(impliedActiveField({}, QStringLiteral("select x from t where inativo = 0")), QStringLiteral("ATIVO"));
    EXPECT_EQ(impliedActiveField(QStringLiteral("SITUACAO"), QStringLiteral("select ativo from t")), QStringLiteral("SITUACAO"));
    EXPECT_EQ(impliedActiveField({}, QStringLiteral("select x from t")), QString());
    // The match ignores case but must cover the whole word.
    EXPECT_TRUE(isRowId(QStringLiteral("RowId")));
    EXPECT_FALSE(isRowId(QStringLiteral("ROWID_X")));
    // For the first dialog's :WordSearch bind, the text is trimmed, uppercased in ASCII only, and
    // wrapped in % according to the mode.
    EXPECT_EQ(wordSearchParameter(QStringLiteral(" maçã "), WordSearchMode::Contains), QStringLiteral("%MAçã%"));
    EXPECT_EQ(wordSearchParameter(QStringLiteral("ab"), WordSearchMode::StartsWith), QStringLiteral("AB%"));
    EXPECT_EQ(wordSearchParameter(QStringLiteral("ab"), WordSearchMode::EndsWith), QStringLiteral("%AB"));
}

TEST(LookupStatement, TitleClickSortTogglesAndKeepsTheCondition) {
    const QString crlf = QStringLiteral("\r\n");
    // Each click gets the previous result back as the query's text (one line ended by CR LF).
    struct Step {
        QString field;
        QString expected;
    };
    auto run = [&](QString text, const std::vector<Step>& steps) {
        for (const Step& s : steps) {
            const QString n = toggledSortStatement(text, s.field);
            // The head keeps the blank before the old sort, so blanks pile up between clicks; they mean nothing.
            EXPECT_EQ(n.simplified(), s.expected.simplified());
            // The tail from the last " order by" must match exactly, including the direction
            // marker comment.
            EXPECT_TRUE(n.endsWith(s.expected.mid(s.expected.lastIndexOf(QStringLiteral(" order by")))));
            text = n + crlf;
        }
    };
    // Clicks on the same field toggle between ASC and DESC; a different field starts again at ASC.
    run(QStringLiteral("SELECT NOME FROM T") + crlf,
        {{"NOME", "SELECT NOME FROM T\r\n order by \"NOME\" ASC /* ORDER ASC */"},
         {"NOME", "SELECT NOME FROM T\r\n order by \"NOME\" DESC /* ORDER DESC */"},
         {"NOME", "SELECT NOME FROM T\r\n order by \"NOME\" ASC /* ORDER ASC */"},
         {"ID", "SELECT NOME FROM T\r\n order by \"ID\" ASC /* ORDER ASC */"}});
    // The WHERE keyword comes back in lower case, the condition is kept, and the sort follows it.
    run(QStringLiteral("SELECT NOME FROM T") + crlf + QStringLiteral("WHERE UPPER(NOME) LIKE :WordSearch") + crlf,
        {{"NOME", "SELECT NOME FROM T\r\n where UPPER(NOME) LIKE :WordSearch order by \"NOME\" ASC /* ORDER ASC */"},
         {"NOME", "SELECT NOME FROM T\r\n where UPPER(NOME) LIKE :WordSearch order by \"NOME\" DESC /* ORDER DESC */"}});
    // An existing ORDER BY is replaced, not extended.
    run(QStringLiteral("SELECT NOME FROM T") + crlf + QStringLiteral("ORDER BY ID") + crlf,
        {{"NOME", "SELECT NOME FROM T\r\n order by \"NOME\" ASC /* ORDER ASC */"}});
    // A statement already sorted on exactly the clicked identifier gets no second sort.
    EXPECT_EQ(toggledSortStatement(QStringLiteral("SELECT A FROM T order by \"A\"\r\n"), QStringLiteral("A")),
              QStringLiteral("SELECT A FROM T "));
}

// --- the injection corpus against a real database -------------------------------

namespace {

// Takes a string literal token, strips its enclosing quotes and turns each doubled quote back into
// one, giving the value SQL compares. The token must include both quotes.
QString stringContent(std::string_view token) {
    QString s = QString::fromUtf8(token.data(), static_cast<qsizetype>(token.size()));
    s = s.mid(1, s.size() - 2);
    s.replace(QStringLiteral("''"), QStringLiteral("'"));
    return s;
}

// A statement as the tokenizer sees it: token kinds in order, the text of each non-string token,
// and the decoded content of each string literal.
struct Shape {
    std::vector<rw::TokenKind> kinds;
    std::vector<std::string> texts;  // string literals left out
    std::vector<QString> literals;
};

// Only significant tokens count, and the whole joined statement is lexed in Strict mode.
Shape shapeOf(const QString& statement) {
    const std::string text = statement.toStdString();
    Shape s;
    for (const rw::Token& t : rw::tokenize(text, rw::LexMode::Strict)) {
        if (!t.significant()) continue;
        s.kinds.push_back(t.kind);
        if (t.kind == rw::TokenKind::String) s.literals.push_back(stringContent(t.text));
        else s.texts.emplace_back(t.text);
    }
    return s;
}

// Quotes, comments, statement separators, marker text, a bind-parameter name, NUL, line breaks,
// LIKE wildcards and a 10000-character repetition: 18 entries in all.
QStringList injectionCorpus() {
    QString longText;
    while (longText.size() < 10000) longText += QStringLiteral("' or '1'='1 -- ; /* ");
    longText.truncate(10000);
    return {QStringLiteral("'"),
            QStringLiteral("''"),
            QStringLiteral("D'AVILA"),
            QStringLiteral("' or '1'='1"),
            QStringLiteral("x' OR 1=1 --"),
            QStringLiteral("--"),
            QStringLiteral("/* comentário */"),
            QStringLiteral("*/ or 1=1 /*"),
            QStringLiteral("; DELETE FROM VOREX_FIN.REPRESENTANTE"),
            QStringLiteral("'; DELETE FROM VOREX_FIN.REPRESENTANTE; --"),
            QStringLiteral("') union select username, nome, 1 from vorex.usuario --"),
            QStringLiteral("\") union select 1, 2, 3 from dual --"),
            QStringLiteral(":WordSearch"),
            QStringLiteral("a") + QChar(0) + QStringLiteral("' or 1=1 --"),
            QStringLiteral("x\r\n/* Clausula ORDER BY */\r\nunion select 1,2,3 from dual"),
            QStringLiteral("%"),
            QStringLiteral("_"),
            longText};
}

}  // namespace

TEST(LookupInjection, TypedTextNeverChangesTheStatementAndAnswersAsABindParameter) {
    vx::test::SalesFixture f;
    // Adds rows whose names hold a quote, text shaped like a quoted OR condition, and a percent
    // sign, so the corpus has something to match.
    f.db.exec(
        "INSERT INTO VOREX_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, TIPO_AGENTE) VALUES (90, 'D''AVILA & FILHOS', 'V');\n"
        "INSERT INTO VOREX_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, TIPO_AGENTE) VALUES (91, ''' OR ''1''=''1', 'V');\n"
        "INSERT INTO VOREX_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, TIPO_AGENTE) VALUES (92, '50% DE DESCONTO', 'V');");
    const double before = f.scalar("SELECT COUNT(*) FROM VOREX_FIN.REPRESENTANTE");
    const QString caller = QStringLiteral(
        "SELECT CODIGO_REPRESENTANTE \"Código\", RAZAO_SOCIAL \"Razão Social\", TIPO_AGENTE FROM VOREX_FIN.REPRESENTANTE");
    // All nine operator names, crossed with the three case options.
    const QStringList operators{"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"};
    const SearchCase options[] = {SearchCase::Upper, SearchCase::Lower, SearchCase::Identical};

    int compared = 0;
    for (const QString& op : operators) {
        for (SearchCase option : options) {
            // A search for x gives the reference shape that every typed text must reproduce.
            QStringList benign = wrappedStatement(caller, QStringLiteral("Código"));
            insertWhereLine(benign, QStringLiteral("Razão Social"), option, op, QStringLiteral("x"));
            const Shape reference = shapeOf(benign.join(QStringLiteral("\r\n")));
            for (const QString& typed : injectionCorpus()) {
                QStringList lines = wrappedStatement(caller, QStringLiteral("Código"));
                insertWhereLine(lines, QStringLiteral("Razão Social"), option, op, typed);
                // Inserting twice checks that the second search replaces the first even when the
                // first held corpus text.
                insertWhereLine(lines, QStringLiteral("Razão Social"), option, op, typed);
                const Shape shape = shapeOf(lines.join(QStringLiteral("\r\n")));
                ASSERT_EQ(shape.kinds, reference.kinds) << op.toStdString() << " " << typed.left(40).toStdString();
                ASSERT_EQ(shape.texts, reference.texts) << op.toStdString() << " " << typed.left(40).toStdString();
                // Exactly one literal, so the typed text neither closed the string nor added
                // another one.
                ASSERT_EQ(shape.literals.size(), 1u);

                // The same comparison with the literal's content as a bind parameter.
                QString value = typed;
                // The expected pattern is built the way the literal is: NUL dropped, value
                // trimmed, case option applied and % placed by operator.
                value.remove(QChar(0));
                value = searchValue(value.trimmed(), option);
                const QString pattern = op == "Contendo"     ? "%" + value + "%"
                                        : op == "Iniciado"   ? value + "%"
                                        : op == "Finalizado" ? "%" + value
                                                             : value;
                EXPECT_EQ(shape.literals[0], pattern);
                const QString column = searchColumn(QStringLiteral("Razão Social"), option);
                // Contendo, Iniciado and Finalizado compare with LIKE; every other operator is
                // used as it is.
                const QString comparison = op.startsWith(QLatin1Char('C')) || op == "Iniciado" || op == "Finalizado"
                                               ? QStringLiteral("LIKE")
                                               : op;
                // The same subquery, condition and sort, with the value passed as the :P bind
                // parameter.
                auto bound = f.query({QStringLiteral("SELECT * FROM (") + caller + QStringLiteral(")"),
                                      QStringLiteral("WHERE ") + column + QLatin1Char(' ') + comparison + QStringLiteral(" :P"),
                                      QStringLiteral("ORDER BY \"Código\"")});
                bound->paramByName(QStringLiteral("P")).setAsString(pattern);
                bound->open();
                auto q = f.query(lines);
                try {
                    q->open();
                } catch (const std::exception& e) {
                    ADD_FAILURE() << e.what() << "\n" << lines.join("\n").left(600).toStdString();
                    return;
                }
                ASSERT_EQ(q->recordCount(), bound->recordCount()) << op.toStdString() << " " << typed.left(40).toStdString();
                // Same first-column values in the same order, since both statements sort by
                // Código.
                for (int r = 0; r < q->recordCount(); ++r) EXPECT_EQ(q->valueAt(r, 0), bound->valueAt(r, 0));
                ++compared;
            }
        }
    }
    // 9 operators × 3 options × 18 texts = 486 comparisons, so none was skipped.
    EXPECT_EQ(compared, 9 * 3 * static_cast<int>(injectionCorpus().size()));
    // No corpus text deleted a row.
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM VOREX_FIN.REPRESENTANTE"), before);
}

TEST(LookupInjection, QuotesAreComparedLiterally) {
    vx::test::SalesFixture f;
    f.db.exec(
        "INSERT INTO VOREX_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, TIPO_AGENTE) VALUES (90, 'D''AVILA & FILHOS', 'V');\n"
        "INSERT INTO VOREX_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, TIPO_AGENTE) VALUES (91, ''' OR ''1''=''1', 'V');");
    struct Case {
        QString typed;
        QString op;
        std::vector<double> codes;
    };
    // Traced: d'av under Upper becomes LIKE 'D''AV%' and matches only row 90. The OR text compared
    // with = or Contendo matches only row 91, whose name is that text. A lone quote occurs in both
    // names, and the last text occurs in neither.
    const Case cases[] = {
        {"d'av", "Iniciado", {90}},
        {"' or '1'='1", "=", {91}},
        {"' or '1'='1", "Contendo", {91}},
        {"'", "Contendo", {90, 91}},
        {"x' or 'a'='a", "Contendo", {}},
    };
    for (const Case& c : cases) {
        QStringList lines = wrappedStatement(QStringLiteral("SELECT CODIGO_REPRESENTANTE, RAZAO_SOCIAL FROM VOREX_FIN.REPRESENTANTE"),
                                             QStringLiteral("CODIGO_REPRESENTANTE"));
        // Upper folds both the column and the value, so typed lower-case text still matches the
        // upper-case names.
        insertWhereLine(lines, QStringLiteral("RAZAO_SOCIAL"), SearchCase::Upper, c.op, c.typed);
        auto q = f.query(lines);
        q->open();
        std::vector<double> codes;
        for (int r = 0; r < q->recordCount(); ++r) codes.push_back(q->valueAt(r, 0).toDouble());
        EXPECT_EQ(codes, c.codes) << c.typed.toStdString();
    }
}
