// The lookup dialogs on a real database, driven as a user drives them.
#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/FrameworkFixture.h"
#include "platform/ui/ColumnFit.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>

using namespace vx::framework;

namespace {

// Drives the three lookup dialogs against a real database the way a user would. Each test
// registers a callback with whenModal that types, clicks and presses keys while the dialog is open
// inside Open, and the value Open returns once the dialog closes is then checked.
// TF_PesquisaGlobal2 and TF_PesquisaGlobal5 share FieldSearchLookup and search through their field
// and operator combos over the statement passed to Open. TF_PesquisaGlobal instead runs the
// statement set on its Query through a :WordSearch parameter. modalsSeen, failures and boxes come
// from the fixture and are checked after Open returns.
const QString kRepresentantes = QStringLiteral(
    "SELECT CODIGO_REPRESENTANTE \"Código\", RAZAO_SOCIAL \"Razão Social\", TIPO_AGENTE FROM VOREX_FIN.REPRESENTANTE");
// ROWID as the first column lets the tests check which dialog hides it.
const QString kUsuarios = QStringLiteral("SELECT ROWID, USERNAME, NOME FROM VOREX_RH.FUNCIONARIO");

class LookupTest : public vx::test::FrameworkFixture {
protected:
    // Pressing Return in the search text runs the search, the way a user would, instead of
    // clicking a button.
    void search(FieldSearchLookup& d, const QString& text) {
        d.Word_Search->setText(text);
        QTest::keyClick(d.Word_Search, Qt::Key_Return);
    }
    // First-column values of every record as doubles, in the query's current order.
    std::vector<double> codes(vx::db::Query& q) {
        std::vector<double> out;
        for (int r = 0; r < q.recordCount(); ++r) out.push_back(q.valueAt(r, 0).toDouble());
        return out;
    }
};

}  // namespace

TEST_F(LookupTest, CancelAndEscapeGiveNull) {
    TF_PesquisaGlobal5 d(nullptr);
    // The Cancel button closes the word-search style and Escape in the grid closes the single
    // style; both make Open return a null Variant.
    whenModal([](QWidget& w) { static_cast<TF_PesquisaGlobal5&>(w).B_Cancela->click(); });
    EXPECT_TRUE(d.Open(kRepresentantes, 1, 2, 3, pgStyle::pgWordSearch).isNull());
    whenModal([](QWidget& w) { QTest::keyClick(static_cast<TF_PesquisaGlobal5&>(w).DBGrid1, Qt::Key_Escape); });
    EXPECT_TRUE(d.Open(kRepresentantes, 1, 2, 3, pgStyle::pgSingle).isNull());
    // The query is closed once the dialog has closed.
    EXPECT_FALSE(d.Query->active());
    EXPECT_EQ(modalsSeen, 2);
}

TEST_F(LookupTest, FifthDialogConfirmsASearchThatFindsExactlyOneRow) {
    TF_PesquisaGlobal5 d(nullptr);
    std::vector<std::vector<double>> seen;
    whenModal([&](QWidget&) {
        EXPECT_EQ(d.focusWidget(), d.Word_Search);  // word search: the text has the focus
        search(d, QStringLiteral("xyz"));                       // none: stays open on an empty grid
        seen.push_back(codes(*d.Query));
        search(d, QStringLiteral("vendedor"));                  // two: stays open on the first
        seen.push_back(codes(*d.Query));
        EXPECT_EQ(d.Query->recNo(), 1);
        EXPECT_EQ(d.focusWidget(), d.DBGrid1);
        EXPECT_TRUE(d.isVisible());
        search(d, QStringLiteral("promo"));                     // one: confirmed at once
    });
    // The callback runs three searches; the one-row match closes the dialog, and that row's code,
    // 30, is returned.
    const vx::db::Variant v = d.Open(kRepresentantes, 1, 2, 1, pgStyle::pgWordSearch, QStringLiteral("Código"));
    EXPECT_EQ(v.toDouble(), 30);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].empty());
    EXPECT_EQ(seen[1], (std::vector<double>{20, 21}));
}

TEST_F(LookupTest, TwoSearchesLeaveOneWhereLineAndATitleClickKeepsTheSearch) {
    TF_PesquisaGlobal5 d(nullptr);
    whenModal([&](QWidget&) {
        // With the identical case, the column and value are used as typed, so the WHERE line has
        // no Upper or Lower around the column.
        d.RadioIdentico->setChecked(true);
        d.ComboBox2->setCurrentText(QStringLiteral("Contendo"));
        d.Word_Search->setText(QStringLiteral("e"));
        // Each B_Localiza click rewrites the line under the WHERE marker, so the second search
        // replaces the first rather than adding a condition.
        d.B_Localiza->click();
        d.Word_Search->setText(QStringLiteral("o"));
        d.B_Localiza->click();
        EXPECT_EQ(d.Query->sql().filter(QStringLiteral("WHERE")).size(), 2);  // the marker and one line
        EXPECT_EQ(d.Query->sql().filter(QStringLiteral("WHERE \"")).size(), 1);
        d.DBGrid1->horizontalHeader()->sectionClicked(1);  // "Razão Social"
        // A second click on the same title leaves the sort ascending, unlike the first dialog,
        // whose title clicks toggle.
        d.DBGrid1->horizontalHeader()->sectionClicked(1);
        // mid(3) skips the three lines that wrap the caller's statement, leaving the markers, the
        // kept search and the new sort.
        EXPECT_EQ(d.Query->sql().mid(3),
                  (QStringList{"/* Clausula WHERE */", "WHERE \"Razão Social\" LIKE '%o%' ", "/* Clausula ORDER BY */",
                               "ORDER BY \"Razão Social\""}));
        EXPECT_EQ(codes(*d.Query), (std::vector<double>{30, 11, 21, 20}));  // ascending both times
        d.B_Cancela->click();
    });
    d.Open(kRepresentantes, 1, 2, 1, pgStyle::pgWordSearch, QStringLiteral("Código"));
    d.RadioMaiuscula->setChecked(true);
}

TEST_F(LookupTest, DefaultFieldAndOperatorArePreselectedPerDialog) {
    TF_PesquisaGlobal2 d2(nullptr);
    TF_PesquisaGlobal5 d5(nullptr);
    QStringList chosen;
    whenModal([&](QWidget&) {
        // The preselected field and operator are read while the dialog is showing, before it is
        // cancelled.
        chosen << d2.ComboBox1->currentText() << d2.ComboBox2->currentText();
        EXPECT_EQ(d2.focusWidget(), d2.Word_Search);
        d2.B_Cancela->click();
    });
    // Both dialogs get the same statement and arguments, so any difference in the preselected
    // values comes from the dialog class.
    d2.Open(kRepresentantes, 1, 1, 1, pgStyle::pgWordSearch);
    whenModal([&](QWidget&) {
        chosen << d5.ComboBox1->currentText() << d5.ComboBox2->currentText();
        d5.B_Cancela->click();
    });
    d5.Open(kRepresentantes, 1, 1, 1, pgStyle::pgWordSearch);
    // Both dialogs preselect Código, the first column's title. The operator differs: Contendo in
    // the second dialog and Iniciado in the fifth.
    EXPECT_EQ(chosen, (QStringList{"Código", "Contendo", "Código", "Iniciado"}));
}

TEST_F(LookupTest, RowIdIsHiddenOnlyByTheFifthDialog) {
    TF_PesquisaGlobal2 d2(nullptr);
    TF_PesquisaGlobal5 d5(nullptr);
    whenModal([&](QWidget&) {
        // The second dialog shows ROWID as an ordinary column and offers it first among the search
        // fields; findText here ignores case.
        EXPECT_FALSE(d2.DBGrid1->isColumnHidden(0));
        EXPECT_EQ(d2.ComboBox1->findText(QStringLiteral("ROWID"), Qt::MatchFixedString), 0);
        d2.B_OK->click();
    });
    // OK with a current row confirms, so Open returns a value.
    EXPECT_FALSE(d2.Open(kUsuarios, 2, 2, 1, pgStyle::pgWordSearch).isNull());
    whenModal([&](QWidget&) {
        // The fifth dialog hides ROWID in the grid and leaves it out of the field combo.
        EXPECT_TRUE(d5.DBGrid1->isColumnHidden(0));
        EXPECT_FALSE(d5.DBGrid1->isColumnHidden(1));
        EXPECT_EQ(d5.ComboBox1->findText(QStringLiteral("ROWID"), Qt::MatchFixedString), -1);
        d5.ComboBox1->setCurrentText(QStringLiteral("NOME"));
        d5.ComboBox2->setCurrentText(QStringLiteral("Contendo"));
        d5.Word_Search->setText(QStringLiteral("a"));
        d5.B_Localiza->click();
        EXPECT_TRUE(d5.DBGrid1->isColumnHidden(0));  // after every opening
        d5.DBGrid1->setFocus();
        QTest::keyClick(d5.DBGrid1, Qt::Key_Return);  // Enter outside the search text confirms
    });
    // The confirmed value comes from the row that is current after the NOME search for a.
    EXPECT_EQ(d5.Open(kUsuarios, 2, 2, 1, pgStyle::pgWordSearch).toString(), QStringLiteral("ANA"));
}

TEST_F(LookupTest, StatementThatFailsToOpenPropagatesAndTheDialogIsNotShown) {
    TF_PesquisaGlobal5 d5(nullptr);
    TF_PesquisaGlobal2 d2(nullptr);
    // The statement fails when Open opens the query, and the EDatabaseError reaches the caller of
    // Open.
    EXPECT_THROW(d5.Open(QStringLiteral("SELECT NADA FROM VOREX.NAO_EXISTE"), 1, 1, 1, pgStyle::pgSingle), vx::EDatabaseError);
    EXPECT_THROW(d2.Open(QStringLiteral("SELECT NADA FROM VOREX.NAO_EXISTE"), 1, 1, 1, pgStyle::pgSingle), vx::EDatabaseError);
    TF_PesquisaGlobal d(nullptr);
    // The first dialog runs whatever statement is set on its Query, so its Open throws the same
    // way.
    d.Query->setSQL({QStringLiteral("SELECT X FROM VOREX.NAO_EXISTE")});
    EXPECT_THROW(d.Open(), vx::EDatabaseError);
    // Pending events are processed so that a dialog shown late would still be counted before
    // modalsSeen is checked.
    QApplication::processEvents();
    EXPECT_EQ(modalsSeen, 0);
    EXPECT_FALSE(d5.isVisible());
}

TEST_F(LookupTest, FirstDialogSearchesThroughItsParameterAndTogglesTheSort) {
    TF_PesquisaGlobal d(nullptr);
    // The second line filters through the :WordSearch bind parameter, so typed text never becomes
    // part of the SQL.
    d.Query->setSQL({QStringLiteral("SELECT CODIGO_REPRESENTANTE, RAZAO_SOCIAL FROM VOREX_FIN.REPRESENTANTE"),
                     QStringLiteral("WHERE UPPER(RAZAO_SOCIAL) LIKE :WordSearch")});
    // ResultField 2 makes Open return the second column, RAZAO_SOCIAL.
    d.ResultField = 2;
    d.WordSearch = true;
    std::vector<std::vector<double>> seen;
    whenModal([&](QWidget&) {
        seen.push_back(codes(*d.Query));  // the empty text matches every row
        d.Word_Search->setText(QStringLiteral("  ven' or '1'='1"));
        d.B_Pesquisa->click();
        seen.push_back(codes(*d.Query));  // a bind parameter: nothing matches
        // With RadioButton2 checked, ven matches only codes 20 and 21. Return in the text runs the
        // search and moves the focus to the grid.
        d.RadioButton2->setChecked(true);
        d.Word_Search->setText(QStringLiteral("ven"));
        QTest::keyClick(d.Word_Search, Qt::Key_Return);
        EXPECT_EQ(d.focusWidget(), d.DBGrid1);
        seen.push_back(codes(*d.Query));
        // The first title click sorts by RAZAO_SOCIAL ascending, putting 21 before 20. The second
        // click toggles to descending (20, 21) and leaves the DESC marker in the text.
        d.DBGrid1->horizontalHeader()->sectionClicked(1);
        seen.push_back(codes(*d.Query));
        d.DBGrid1->horizontalHeader()->sectionClicked(1);
        seen.push_back(codes(*d.Query));
        EXPECT_TRUE(d.Query->sqlText().contains(QStringLiteral("order by \"RAZAO_SOCIAL\" DESC /* ORDER DESC */")));
        // Return in the grid confirms the current row, which is code 20 after the descending sort.
        QTest::keyClick(d.DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(d.Open().toString(), QStringLiteral("Vendedor Um ME"));
    // GetResults reads the confirmed row's columns by position, counting from 1.
    EXPECT_EQ(d.GetResults(1).toDouble(), 20);
    EXPECT_EQ(d.GetResults(2).toString(), QStringLiteral("Vendedor Um ME"));
    EXPECT_EQ(seen, (std::vector<std::vector<double>>{{10, 11, 20, 21, 30, 31}, {}, {20, 21}, {21, 20}, {20, 21}}));
    EXPECT_FALSE(d.Query->active());
}

TEST_F(LookupTest, FirstDialogTitleClickThatFailsPutsTheStatementBack) {
    TF_PesquisaGlobal d(nullptr);
    d.Query->setSQL({QStringLiteral("SELECT CODIGO_REPRESENTANTE, RAZAO_SOCIAL FROM VOREX_FIN.REPRESENTANTE")});
    // A column the statement does not have: the routine tells the user and aborts silently.
    bool aborted = false;
    whenModal([&](QWidget&) {
        try {
            SortGridByColumn(d.DBGrid1, QStringLiteral("NAO_EXISTE"));
        } catch (const vx::EAbort&) {
            aborted = true;
        }
        // The original one-line statement is back and the query is open again, so the dialog stays
        // usable after the failed sort.
        EXPECT_EQ(d.Query->sql(), QStringList{"SELECT CODIGO_REPRESENTANTE, RAZAO_SOCIAL FROM VOREX_FIN.REPRESENTANTE"});
        EXPECT_TRUE(d.Query->active());
        d.B_Cancela->click();
    });
    EXPECT_TRUE(d.Open().isNull());
    EXPECT_TRUE(aborted);
    // Exactly one box, checked by its text and by its error kind.
    ASSERT_EQ(boxes->shown().size(), 1u);
    EXPECT_EQ(boxes->shown()[0].text, QStringLiteral("Erro no filtro!"));
    EXPECT_EQ(boxes->shown()[0].kind, vx::ui::MessageKind::Error);
}

TEST_F(LookupTest, InjectionCorpusTypedIntoTheSearchBoxChangesNothing) {
    // Counting rows before and after shows that no typed text ran against the table as a
    // statement.
    const double before = db.scalar("SELECT COUNT(*) FROM VOREX_FIN.REPRESENTANTE");
    QString longText;
    while (longText.size() < 10000) longText += QStringLiteral("') union select 1, 2, 3 from dual -- ");
    // Repeated union text cut to exactly 10000 characters.
    longText.truncate(10000);
    const QStringList corpus{QStringLiteral("'"), QStringLiteral("' or '1'='1"), QStringLiteral("--"),
                             QStringLiteral("/*"), QStringLiteral("; DELETE FROM VOREX_FIN.REPRESENTANTE"),
                             QStringLiteral("') union select username, nome, 1 from vorex.usuario --"),
                             QStringLiteral("x") + QChar(0) + QStringLiteral("'; drop table x"), longText};
    TF_PesquisaGlobal2 d(nullptr);
    whenModal([&](QWidget&) {
        for (const QString& typed : corpus) {
            // Each text is tried with a LIKE operator and with =.
            for (const QString& op : {QStringLiteral("Contendo"), QStringLiteral("=")}) {
                d.ComboBox2->setCurrentText(op);
                d.Word_Search->setText(typed);
                d.B_Pesquisa->click();
                EXPECT_TRUE(d.Query->active()) << typed.left(30).toStdString();
                // No corpus string is a Razão Social in the data, so every search, taken
                // literally, finds no row.
                EXPECT_EQ(d.Query->recordCount(), 0) << typed.left(30).toStdString();
                EXPECT_EQ(d.Word_Search->text(), typed);  // what the user typed stays
                // Exactly one WHERE Upper line after each search: the default case option wraps
                // the column in Upper, and each new search replaces the old line.
                EXPECT_EQ(d.Query->sql().filter(QStringLiteral("WHERE Upper")).size(), 1);
            }
        }
        d.B_Cancela->click();
    });
    d.Open(kRepresentantes, 1, 2, 1, pgStyle::pgWordSearch);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QStringLiteral("\n")).toStdString();
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM VOREX_FIN.REPRESENTANTE"), before);
}

TEST_F(LookupTest, ColumnsShareTheDialogByTheirContentsAndNoTitleIsCut) {
    // Row 40 has a Razão Social far longer than any other, so the agents statement needs more than
    // the dialog's design width.
    db.db.exec("INSERT INTO VOREX_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, NOME_FANTASIA, TIPO_AGENTE) "
               "VALUES (40, 'Cooperativa Agroindustrial dos Produtores de Grãos e Sementes do Vale do Rio Verde e Região Ltda', 'Coop', 'R');");
    const QString users = QStringLiteral(
        "SELECT DISTINCT f.username \"Usuário\", f.nome \"Nome funcionário\" FROM vorex_rh.funcionario f");
    const QString agents = QStringLiteral(
        "SELECT R.CODIGO_REPRESENTANTE \"Código\", R.RAZAO_SOCIAL \"Razão Social\" FROM VOREX_FIN.REPRESENTANTE R");
    struct Case {
        const QString& sql;
        bool wider;  // contents that need more than the design width
    };
    // The narrow case runs again after the wide one, so the dialog must return to its design width
    // instead of keeping the widened size.
    const Case cases[] = {{users, false}, {agents, true}, {users, false}};
    TF_PesquisaGlobal2 second(nullptr);
    TF_PesquisaGlobal5 fifth(nullptr);
    for (FieldSearchLookup* d : {static_cast<FieldSearchLookup*>(&second), static_cast<FieldSearchLookup*>(&fifth)}) {
        // The design width is read before any open and is the baseline for every case.
        const int design = d->width();
        for (const Case& c : cases) {
            SCOPED_TRACE(d->objectName().toStdString() + (c.wider ? " wide" : " narrow"));
            whenModal([&](QWidget&) {
                // Pending events run first, so the widths are read after the dialog has finished
                // laying itself out.
                QApplication::processEvents();
                vx::ui::DBGrid& grid = *d->DBGrid1;
                int total = 0;
                for (int col = 0; col < grid.model()->columnCount(); ++col) {
                    // Hidden columns take no space and are left out of the sum.
                    if (grid.isColumnHidden(col)) continue;
                    total += grid.columnWidth(col);
                    EXPECT_GE(grid.columnWidth(col), vx::ui::headerWidth(grid, col)) << col;  // the title whole
                    if (!c.wider) {
                        EXPECT_GE(grid.columnWidth(col), vx::ui::contentsWidth(grid, col)) << col;  // the rows whole
                    }
                }
                EXPECT_EQ(total, grid.viewport()->width());  // no empty half
                if (c.wider) {
                    EXPECT_GT(d->width(), design);
                } else {
                    EXPECT_EQ(d->width(), design);
                }
                d->B_Cancela->click();
            });
            if (d == &second) second.Open(c.sql, 1, 1, 1, pgStyle::pgWordSearch);
            else fifth.Open(c.sql, 1, 1, 1, pgStyle::pgWordSearch);
        }
    }
    // Two dialogs, three cases each.
    EXPECT_EQ(modalsSeen, 6);
}
