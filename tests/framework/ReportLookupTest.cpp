// The multi-select lookup for reports, driven as a user drives it.
#include "framework/C_PesquisaGlobal5Report.h"
#include "framework/FrameworkFixture.h"

#include <QTest>

using namespace vx::framework;

namespace {

// Agents of kind V or T in code order, with a leading SEL column of 0 for the ticks; with the
// fixture's data the tests expect codes 20 and 30 among active rows, and 21 only once inactive
// rows are shown.
const QString kAgentes = QStringLiteral(
    "SELECT 0 SEL, CODIGO_REPRESENTANTE, RAZAO_SOCIAL, ATIVO FROM VOREX_FIN.REPRESENTANTE WHERE TIPO_AGENTE IN ('V', 'T') "
    "ORDER BY CODIGO_REPRESENTANTE");

// Each test gets a new lookup in d, so the parameters one test sets and the rows it ticks never
// reach another test.
class ReportLookupTest : public vx::test::FrameworkFixture {
protected:
    // Marks representative 21 inactive so that the active filter has a row to hide: the tests see
    // 20 and 30 under "Ativos" and 20, 21, 30 once inactive rows are included.
    ReportLookupTest() : d(nullptr) { db.db.exec("UPDATE VOREX_FIN.REPRESENTANTE SET ATIVO = 0 WHERE CODIGO_REPRESENTANTE = 21;"); }
    // Must run before Open, which reads these parameters and clears them once the dialog closes,
    // as the tests that check Sql is empty afterwards show.
    void multi(const QString& sql) {
        d.parametrosPesquisa.Sql = sql;
        d.parametrosPesquisa.utilizaMultiplasSelecao = true;
        d.parametrosPesquisa.DefaultField = 2;
    }
    // Reads CODIGO_REPRESENTANTE of every row of the query's current result, in row order, so a
    // test can compare the grid after each filter change; the field's index is looked up once by
    // name.
    std::vector<double> codes() {
        std::vector<double> out;
        const int f = d.Query->fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).index();
        for (int r = 0; r < d.Query->recordCount(); ++r) out.push_back(d.Query->valueAt(r, f).toDouble());
        return out;
    }
    TF_PesquisaGlobal5Report d;
};

}  // namespace

// No modal step is set: a single row is returned as the choice without any user input and without
// being ticked, and Open then clears Sql and closes the query.
TEST_F(ReportLookupTest, OneRowFoundConfirmsAtOnceEvenUnticked) {
    multi(QStringLiteral("SELECT 0 SEL, CODIGO_REPRESENTANTE, RAZAO_SOCIAL FROM VOREX_FIN.REPRESENTANTE WHERE CODIGO_REPRESENTANTE = 30"));
    const auto chosen = d.Open();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, QStringList{"30"});
    EXPECT_TRUE(d.parametrosPesquisa.Sql.isEmpty());  // reset after OK
    EXPECT_FALSE(d.Query->active());
}

// Row 1 is ticked twice and so ends unticked, leaving rows 2 and 0, codes 30 and 20, ticked in
// that order; the result lists them as 20 then 30, by row, not by the order they were ticked.
TEST_F(ReportLookupTest, TwoOfThreeTickedComeBackInRowOrder) {
    multi(kAgentes);
    d.parametrosPesquisa.nomeCampoAtivo = QStringLiteral("ATIVO");
    // The step runs inside the dialog's own event loop, which Open starts and Return ends.
    whenModal([&](QWidget&) {
        QApplication::processEvents();  // the first search runs once the dialog shows
        d.chkInativos->click();          // both states
        EXPECT_EQ(codes(), (std::vector<double>{20, 21, 30}));
        EXPECT_FALSE(d.cxGrid1DBTableView1->isColumnHidden(TF_PesquisaGlobal5Report::kTickColumn));
        EXPECT_TRUE(d.cxGrid1DBTableView1->isColumnHidden(3));  // ATIVO
        EXPECT_TRUE(d.cxGrid1DBTableView1->isColumnHidden(TF_PesquisaGlobal5Report::kActiveColumn));
        d.toggleTick(2);
        d.toggleTick(0);
        d.toggleTick(1);
        d.toggleTick(1);
        QTest::keyClick(d.cxGrid1DBTableView1, Qt::Key_Return);
    });
    const auto chosen = d.Open();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, (QStringList{"20", "30"}));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM VOREX_FIN.REPRESENTANTE"), 6);  // ticks are never written
}

// No nomeCampoAtivo is set and the statement is not multi-select: the filter appears only because
// the statement's text contains ATIVO, and nomeCampoAtivo is then filled in from it.
TEST_F(ReportLookupTest, AtivoInTheTextShowsTheFilterAndInactiveRowsAreRed) {
    // "INATIVO" only in a condition: the text mentions ATIVO, so the filter works on a column of that name.
    d.parametrosPesquisa.Sql = QStringLiteral(
        "SELECT CODIGO_REPRESENTANTE, RAZAO_SOCIAL, ATIVO FROM VOREX_FIN.REPRESENTANTE WHERE 'INATIVO' IS NOT NULL "
        "AND TIPO_AGENTE IN ('V', 'T') ORDER BY CODIGO_REPRESENTANTE");
    // The result is the name column: the test expects "Vendedor Dois ME", not a code.
    d.parametrosPesquisa.ResultField = 2;
    QColor text, background;
    std::vector<QColor> colours;
    whenModal([&](QWidget&) {
        QApplication::processEvents();
        EXPECT_TRUE(d.activeFilterShown());
        EXPECT_EQ(d.parametrosPesquisa.nomeCampoAtivo, QStringLiteral("ATIVO"));
        EXPECT_EQ(codes(), (std::vector<double>{20, 30}));  // "Ativos" only
        EXPECT_EQ(d.Query->sql().last(), QStringLiteral(" AND ATIVO = 1 "));
        EXPECT_TRUE(d.pnlMultiplasSelecao->isHidden());
        d.chkInativos->click();
        EXPECT_EQ(codes(), (std::vector<double>{20, 21, 30}));
        for (int row = 0; row < 3; ++row) {
            // Row 0 is the current row and draws white on the selection colour; row 1, code 21, is
            // inactive and draws red; row 2 draws black.
            d.cxGrid1DBTableView1CustomDrawCell(row, text, background);
            colours.push_back(text);
        }
        d.cxGrid1DBTableView1CustomDrawCell(0, text, background);
        EXPECT_EQ(background, QColor(10, 36, 106));
        d.chkAtivos->click();  // "Inativos" only
        EXPECT_EQ(codes(), (std::vector<double>{21}));
        // One row confirms.
    });
    const auto chosen = d.Open();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, QStringList{"Vendedor Dois ME"});
    EXPECT_EQ(colours, (std::vector<QColor>{Qt::white, Qt::red, Qt::black}));
}

// Unticking "Ativos" while "Inativos" is unticked leaves no state: one information box is shown,
// no statement runs, and Cancel makes Open return none and resets the parameters to their
// defaults.
TEST_F(ReportLookupTest, BothStatesUntickedTellsTheUserAndDoesNotSearch) {
    multi(kAgentes);
    whenModal([&](QWidget&) {
        QApplication::processEvents();
        // Kept so that the check after the click proves that no new statement ran.
        const QStringList before = d.Query->sql();
        d.chkAtivos->click();
        EXPECT_EQ(d.Query->sql(), before);
        EXPECT_EQ(codes(), (std::vector<double>{20, 30}));  // the grid keeps its rows
        d.B_Cancela->click();
    });
    EXPECT_FALSE(d.Open());
    ASSERT_EQ(boxes->shown().size(), 1u);
    EXPECT_EQ(boxes->shown()[0].text, QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
    EXPECT_EQ(boxes->shown()[0].kind, vx::ui::MessageKind::Information);
    EXPECT_TRUE(d.parametrosPesquisa.Sql.isEmpty());  // Cancel reset the parameters
    EXPECT_FALSE(d.parametrosPesquisa.utilizaMultiplasSelecao);
    EXPECT_EQ(d.parametrosPesquisa.DefaultOperator, 3);
}

// Rows are codes 20, 21 and 30; after clearing, row 0 is ticked and inverting leaves rows 1 and 2
// ticked, which gives 21 and 30.
TEST_F(ReportLookupTest, SelectAllClearAndInvert) {
    multi(kAgentes);
    d.parametrosPesquisa.nomeCampoAtivo = QStringLiteral("ATIVO");
    std::vector<QStringList> ticks;
    // Records the tick column's text for every row, one list for each action.
    auto look = [&] {
        QStringList t;
        for (int r = 0; r < d.Query->recordCount(); ++r) t << d.Query->textAt(r, 0);
        ticks.push_back(t);
    };
    whenModal([&](QWidget&) {
        QApplication::processEvents();
        d.chkInativos->click();
        d.Query->setRecNo(2);
        d.b_SelecionarTodos->click();
        look();
        EXPECT_EQ(d.Query->recNo(), 2);
        d.b_DesmarcarTodos->click();
        look();
        d.toggleTick(0);
        d.b_InverterSelecao->click();
        look();
        d.B_OK->click();
    });
    const auto chosen = d.Open();
    EXPECT_EQ(ticks, (std::vector<QStringList>{{"1", "1", "1"}, {"0", "0", "0"}, {"0", "1", "1"}}));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, (QStringList{"21", "30"}));
}

// Open fails before any dialog shows: no modal form is seen, the one failure recorded carries the
// server's error code, and the parameters are still reset.
TEST_F(ReportLookupTest, AFailingStatementIsReportedAndGivesNone) {
    d.parametrosPesquisa.Sql = QStringLiteral("SELECT X FROM VOREX.NAO_EXISTE");
    EXPECT_FALSE(d.Open());
    EXPECT_EQ(modalsSeen, 0);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].startsWith(QStringLiteral("ORA-00942")));
    EXPECT_TRUE(d.parametrosPesquisa.Sql.isEmpty());
}
