// The filter dialog: value formatting by field class, pattern and period
// buttons, the sort list, and the OK step with the database's check.
#include "framework/C_FiltroGlobal.h"
#include "framework/BrowseFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QToolButton>

using vx::framework::TF_FiltroGlobal;

namespace {

// Dates are written "dd/mm/yyyy" whatever the machine's locale; restored afterwards.
struct DateSettings {
    // Copies the process-wide format settings before the constructor body changes them. Members
    // are initialised before the body runs, so the destructor puts back exactly what the machine
    // had.
    vx::db::FormatSettings saved = vx::db::FormatSettings::current();
    // Only the date separator is forced; every other format setting stays as it was.
    DateSettings() { vx::db::FormatSettings::current().dateSeparator = QLatin1Char('/'); }
    ~DateSettings() { vx::db::FormatSettings::current() = saved; }
};

// Every test or case builds its own fixture, so each starts with a freshly opened query and a
// dialog whose lists were filled once, with an empty memo and no prompts or boxes carried over.
struct FilterFixture : vx::test::BrowseFixture {
    // Constructed before the dialog and destroyed after it, since members are destroyed in reverse
    // order, so the slash separator holds for the dialog's whole life.
    DateSettings dates;
    FilterFixture() {
        // Joins the sales-team table with a single user row, so the result carries a text, a
        // numeric and a date column for the tests to pick from.
        q = fx.query({QStringLiteral("SELECT E.ID_EQUIPE_VENDA, E.CODIGO_EQUIPE_VENDA, E.DESCRICAO, U.DATA_CADASTRO "
                                     "FROM VOREX_VEN.EQUIPE_VENDA E, VOREX.USUARIO U WHERE U.USERNAME = 'DEMO'")});
        q->open();
        // The dialog wraps this text when it builds its statement; the OK-step test expects it
        // inside "SELECT * FROM ( ... ) X".
        dialog.SQL_MAINTABLE = q->sqlText();
        // The return value is ignored. The OK-step test shows that with an empty memo, no extra
        // condition and no sort list, this call returns the bare wrapped statement.
        dialog.Filtro(q.get(), true);  // fills the lists; nothing to filter yet
        // Clears whatever result the call above left, so the later checks of result() see only
        // what a test itself did.
        dialog.setResult(0);
    }
    void select(const QString& field) {
        // at(0) presumes the name is in the where list; every caller passes one of the query's own
        // columns.
        const auto items = dialog.ListFieldWhere->findItems(field, Qt::MatchExactly);
        dialog.ListFieldWhere->setCurrentItem(items.at(0));
    }
    // findChild searches all descendants, so a button on any tab page can be reached by its object
    // name.
    void click(const QString& button) { dialog.findChild<QToolButton*>(button)->click(); }
    // The memo collects each condition a button appends; tests compare its whole text, leading
    // spaces included.
    QString memo() const { return dialog.MemoWhere->toPlainText(); }

    std::unique_ptr<vx::db::Query> q;
    TF_FiltroGlobal dialog;
};

}  // namespace

TEST(FilterDialog, ComparisonValuesAreFormattedByFieldClass) {
    struct Case {
        const char* field;
        const char* button;
        const char* typed;
        const char* appended;
    };
    // Each row picks a field, queues the text for the next input prompt and clicks a comparison
    // button. An empty expectation means the value was refused. For example, "O'Brien " keeps its
    // trailing space and doubles its quote; " 150 " on the numeric field is trimmed and left
    // unquoted; "cem" is not a number and becomes a quoted literal. " 2/2/2024 " is trimmed and
    // padded to 02/02/2024 inside TO_DATE.
    const Case cases[] = {
        {"DESCRICAO", "SpeedButton3", "O'Brien ", " \"DESCRICAO\" = 'O''Brien '"},
        {"CODIGO_EQUIPE_VENDA", "SpeedButton16", " 150 ", " \"CODIGO_EQUIPE_VENDA\" > 150"},
        {"CODIGO_EQUIPE_VENDA", "SpeedButton14", "-2.5", " \"CODIGO_EQUIPE_VENDA\" < -2.5"},
        {"CODIGO_EQUIPE_VENDA", "SpeedButton6", "cem", " \"CODIGO_EQUIPE_VENDA\" <> 'cem'"},
        {"DATA_CADASTRO", "SpeedButton15", "02/02/2024", " \"DATA_CADASTRO\" >= TO_DATE('02/02/2024', 'DD-MM-YYYY')"},
        {"DATA_CADASTRO", "SpeedButton13", "31/02/2024", ""},
        // A time or another separator is no date of the criterion's style: refused, nothing dropped silently.
        {"DATA_CADASTRO", "SpeedButton15", "02/02/2024 10:30", ""},
        {"DATA_CADASTRO", "SpeedButton15", "02-02-2024", ""},
        {"DATA_CADASTRO", "SpeedButton15", "02.02.2024", ""},
        {"DATA_CADASTRO", "SpeedButton15", " 2/2/2024 ", " \"DATA_CADASTRO\" >= TO_DATE('02/02/2024', 'DD-MM-YYYY')"},
        {"DESCRICAO", "SpeedButton3", "", ""},
    };
    // A fresh fixture per case means the memo holds only what this one click appended.
    for (const Case& c : cases) {
        FilterFixture f;
        f.select(QString::fromUtf8(c.field));
        // The scripted boxes answer the dialog's next input prompt with this text, so it must be
        // queued before the click that asks for it.
        f.boxes->input(QString::fromUtf8(c.typed));
        f.click(QString::fromUtf8(c.button));
        // Streaming the button and the typed value names the failing row in the test output.
        EXPECT_EQ(f.memo(), QString::fromUtf8(c.appended)) << c.button << " " << c.typed;
    }
    // The same refused dates, now through the equality button: whichever comparison is used, the
    // refusal is one error box that names the DD/MM/AAAA style.
    for (const char* typed : {"31/02/2024", "02/02/2024 10:30", "02-02-2024"}) {
        FilterFixture f;
        f.select(QStringLiteral("DATA_CADASTRO"));
        f.boxes->input(QString::fromUtf8(typed));
        f.click(QStringLiteral("SpeedButton3"));
        // ASSERT, so the index below runs only when exactly one box was shown.
        ASSERT_EQ(f.boxes->shown().size(), 1u) << typed;
        EXPECT_EQ(f.boxes->shown()[0].text, QStringLiteral("Data Inválida!\n\rEstilo válido : DD/MM/AAAA"));
        EXPECT_EQ(f.boxes->shown()[0].kind, vx::ui::MessageKind::Error);
    }
}

TEST(FilterDialog, WithoutAFieldButtonsRefuseAndPatternsQuoteTheirValue) {
    FilterFixture f;
    // Three clicks with no field chosen give two message boxes and one failure through the
    // application's exception handler, and none of them writes to the memo.
    f.boxes->input(QStringLiteral("x"));
    f.click(QStringLiteral("SpeedButton3"));
    f.click(QStringLiteral("SpeedButton12"));
    f.click(QStringLiteral("SpeedButton11"));
    ASSERT_EQ(f.boxes->shown().size(), 2u);
    EXPECT_EQ(f.boxes->shown()[0].text, QStringLiteral("Selecione um campo disponível!"));
    EXPECT_EQ(f.boxes->shown()[1].text, QStringLiteral("Selecione um campo disponível!"));
    EXPECT_EQ(f.failures, QStringList{QStringLiteral("Nenhum campo foi selecionado !")});
    EXPECT_EQ(f.memo(), QString());

    // Once a field is chosen, pattern buttons chain into one memo. " d'agua " becomes 'd''agua%':
    // trimmed, quote doubled, % after. SUL becomes '%SUL', and _X becomes '%_X%' with its
    // underscore left as typed. By the expected text, SpeedButton9 inserts AND and SpeedButton8
    // inserts OR between the conditions.
    f.select(QStringLiteral("DESCRICAO"));
    f.boxes->input(QStringLiteral(" d'agua "));
    f.click(QStringLiteral("SpeedButton7"));
    f.click(QStringLiteral("SpeedButton9"));
    f.boxes->input(QStringLiteral("SUL"));
    f.click(QStringLiteral("SpeedButton10"));
    f.click(QStringLiteral("SpeedButton8"));
    f.boxes->input(QStringLiteral("_X"));
    f.click(QStringLiteral("SpeedButton11"));
    EXPECT_EQ(f.memo(), QStringLiteral(" \"DESCRICAO\" like 'd''agua%' AND  \"DESCRICAO\" like '%SUL' OR "
                                       " \"DESCRICAO\" like '%_X%'"));
}

TEST(FilterDialog, PeriodOnADateStopsAtAnInvalidFirstValue) {
    FilterFixture f;
    f.select(QStringLiteral("DATA_CADASTRO"));
    f.boxes->input(QStringLiteral("31/02/2024"));
    f.boxes->input(QStringLiteral("01/03/2024"));
    f.click(QStringLiteral("SpeedButton12"));
    // asked() counts input prompts. One prompt means the dialog stops as soon as the first value
    // fails the date check and never asks for the period's end, so the queued second value goes
    // unused.
    EXPECT_EQ(f.boxes->asked().size(), 1u);
    EXPECT_EQ(f.memo(), QString());
    // A second fixture, so the first one's prompt count and memo do not mix into these checks.
    FilterFixture g;
    g.select(QStringLiteral("DESCRICAO"));
    g.click(QStringLiteral("SpeedButton12"));  // both inputs cancelled: empty literals
    // The start and end of the period are asked for in two separate prompts.
    EXPECT_EQ(g.boxes->asked().size(), 2u);
    EXPECT_EQ(g.memo(), QStringLiteral(" \"DESCRICAO\" BETWEEN '' AND ''"));
}

TEST(FilterDialog, SortListTravelsAsCommaTextAndBuildsTheOrderClause) {
    FilterFixture f;
    // Picks a column from the available sort list, sets the descending box and adds it. The chosen
    // column then leaves the available list, as checked below for DESCRICAO.
    auto pick = [&](const QString& name, bool desc) {
        f.dialog.ListFieldOrder->setCurrentItem(f.dialog.ListFieldOrder->findItems(name, Qt::MatchExactly).at(0));
        f.dialog.ckDesc->setChecked(desc);
        f.dialog.B_adiciona->click();
    };
    pick(QStringLiteral("CODIGO_EQUIPE_VENDA"), false);
    pick(QStringLiteral("DESCRICAO"), true);
    // The entry containing a space comes back quoted; the bare name does not.
    EXPECT_EQ(f.dialog.orderCommaText(), QStringLiteral("CODIGO_EQUIPE_VENDA,\"DESCRICAO desc\""));
    // In the order clause only the field name is quoted, and desc stays outside: "DESCRICAO desc"
    // becomes "DESCRICAO" desc, while the ascending entry passes as it is.
    EXPECT_EQ(f.dialog.orderClause(), QStringLiteral("CODIGO_EQUIPE_VENDA,\"DESCRICAO\" desc"));
    EXPECT_TRUE(f.dialog.ListFieldOrder->findItems(QStringLiteral("DESCRICAO"), Qt::MatchExactly).isEmpty());
    // Back from comma text, and removed again: the bare name returns.
    f.dialog.setOrderCommaText(f.dialog.orderCommaText());
    // Two entries after reading the comma text back, so setting replaces the selected list rather
    // than adding to it.
    ASSERT_EQ(f.dialog.ListFieldOrderSelect->count(), 2);
    EXPECT_EQ(f.dialog.ListFieldOrderSelect->item(1)->text(), QStringLiteral("DESCRICAO desc"));
    f.dialog.ListFieldOrderSelect->setCurrentRow(1);
    // Removing "DESCRICAO desc" puts back the bare name, without the suffix, in the available
    // list.
    f.dialog.B_Remove->click();
    EXPECT_EQ(f.dialog.ListFieldOrder->findItems(QStringLiteral("DESCRICAO"), Qt::MatchExactly).size(), 1);
    // A quoted item keeps its inner spaces and turns "" into one quote. Unquoted text splits on
    // commas and spaces alike, so "C D" yields two items.
    EXPECT_EQ(TF_FiltroGlobal::fromCommaText(QStringLiteral("\"A \"\"x\"\" b\", C D")),
              (QStringList{QStringLiteral("A \"x\" b"), QStringLiteral("C"), QStringLiteral("D")}));
}

TEST(FilterDialog, TheOkStepBuildsChecksAndRefuses) {
    struct Case {
        QString memo, extra, order;
        QString result;  // after the base "SELECT * FROM ( <stmt>) X"
        QString check;
    };
    // The sort part, with its marker comment, follows the where clause in both the returned text
    // and the check.
    const QString order = QStringLiteral("/* Clausula ORDER BY */ order by CODIGO_EQUIPE_VENDA");
    // The columns are memo, extra condition, sort list, the text after the base that Filtro
    // returns, and the check query's text. With nothing set, the result is the bare base and the
    // check adds " where 1 = 0". The memo and the extra condition are each bracketed and joined by
    // AND. The check appends "and 1 = 0", so the database parses the real criterion yet returns no
    // rows.
    const Case cases[] = {
        {{}, {}, {}, {}, QStringLiteral(" where 1 = 0")},
        {{}, QStringLiteral("ID_EQUIPE_VENDA > 1"), {}, QStringLiteral(" where (ID_EQUIPE_VENDA > 1)"),
         QStringLiteral(" where (ID_EQUIPE_VENDA > 1) and 1 = 0")},
        {QStringLiteral(" \"DESCRICAO\" like 'S%'"), QStringLiteral("ID_EQUIPE_VENDA > 1"),
         QStringLiteral("CODIGO_EQUIPE_VENDA"),
         QStringLiteral(" where ( \"DESCRICAO\" like 'S%') AND (ID_EQUIPE_VENDA > 1)") + order,
         QStringLiteral(" where ( \"DESCRICAO\" like 'S%') AND (ID_EQUIPE_VENDA > 1) and 1 = 0") + order},
    };
    for (const Case& c : cases) {
        FilterFixture f;
        f.dialog.MemoWhere->setPlainText(c.memo);
        f.dialog.CONDICAO_EXTRA = c.extra;
        f.dialog.setOrderCommaText(c.order);
        // The base is built from the query's own text, so the expectations hold whatever the
        // fixture's select looks like.
        const QString base = QStringLiteral("SELECT * FROM ( ") + f.q->sqlText() + QStringLiteral(") X");
        EXPECT_EQ(f.dialog.Filtro(f.q.get(), true), base + c.result);
        QString expected = base + c.check;
        // Normalising to LF first keeps a CRLF already in the text from becoming CR CR LF when the
        // lines are rejoined below.
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // The check query holds its text as lines each ending in CRLF, the last line included.
        EXPECT_EQ(f.dialog.Query1->sqlText(), expected.split(QLatin1Char('\n')).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        // A criterion the database accepts raises no box.
        EXPECT_TRUE(f.boxes->shown().empty());
    }
    // The filtered statement really filters, quotes and all.
    vx::test::BrowseFixture g;
    // Gives one row a description with an apostrophe, so the filter's doubled quote has something
    // real to match.
    g.fx.connection().execute("UPDATE VOREX_VEN.EQUIPE_VENDA SET DESCRICAO = 'D''AGUA' WHERE ID_EQUIPE_VENDA = 2");
    auto q = g.fx.query({QStringLiteral("SELECT * FROM VOREX_VEN.EQUIPE_VENDA")});
    q->open();
    // A fresh dialog whose lists were never filled: Filtro builds from SQL_MAINTABLE and the memo
    // alone.
    TF_FiltroGlobal d;
    d.SQL_MAINTABLE = q->sqlText();
    d.MemoWhere->setPlainText(QStringLiteral(" \"DESCRICAO\" = 'D''AGUA'"));
    // An empty query given the returned text, so what runs is exactly what Filtro produced.
    auto r = g.fx.query({});
    r->setSQLText(d.Filtro(q.get(), true));
    r->open();
    // Exactly one match shows the doubled quote reached the database as a single apostrophe.
    EXPECT_EQ(r->recordCount(), 1);
}

TEST(FilterDialog, ACriterionTheDatabaseRejectsShowsTheFilterErrorAndKeepsTheDialog) {
    // A dangling AND, a criterion that closes the wrapping bracket and adds a DELETE and another
    // SELECT, and an unknown column.
    const QString bad[] = {QStringLiteral(" \"DESCRICAO\" = 'X' AND "),
                           QStringLiteral("1=1); DELETE FROM VOREX_VEN.EQUIPE_VENDA; SELECT (1"),
                           QStringLiteral("NAO_EXISTE = 1")};
    for (const QString& criterion : bad) {
        FilterFixture f;
        f.dialog.MemoWhere->setPlainText(criterion);
        // In visible mode a refusal shows the filter error, followed by the server's ORA- text.
        f.dialog.B_OK->click();  // visible mode: the dialog stays open
        ASSERT_EQ(f.boxes->shown().size(), 1u) << criterion.toStdString();
        EXPECT_TRUE(f.boxes->shown()[0].text.startsWith(
            QStringLiteral("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\rORA-")))
            << f.boxes->shown()[0].text.toStdString();
        EXPECT_NE(f.dialog.result(), QDialog::Accepted);
        // The refusal reaches the user through the box only, not also through the exception
        // handler.
        EXPECT_TRUE(f.failures.isEmpty());  // a silent end after the message
        // The same criterion through Filtro in hidden mode throws EAbort instead of leaving a
        // dialog to correct.
        EXPECT_THROW(f.dialog.Filtro(f.q.get(), true), vx::EAbort);  // hidden mode ends the caller
        // The table still holds three rows after each criterion, so the DELETE in the second one
        // never took effect.
        EXPECT_EQ(f.fx.scalar("SELECT COUNT(*) FROM VOREX_VEN.EQUIPE_VENDA"), 3);
    }
}

TEST(FilterDialog, EveryFieldNameShowsWholeInItsList) {
    FilterFixture f;
    // A descending entry is longer than the bare name; the list that shows it must still fit it.
    f.dialog.setOrderCommaText(QStringLiteral("\"CODIGO_EQUIPE_VENDA desc\""));
    f.dialog.Filtro(f.q.get(), true);  // fills and fits the lists again, the sort entry included
    // Shown, so the lists get real geometry before widths are read.
    f.dialog.show();
    for (QWidget* page : {f.dialog.TabSheet1, f.dialog.TabSheet2}) {
        f.dialog.PageControl1->setCurrentWidget(page);
        // Lets the tab switch lay out before the visibility and widths below are read.
        QApplication::processEvents();
        for (QListWidget* list : {f.dialog.ListFieldWhere, f.dialog.ListFieldOrder, f.dialog.ListFieldOrderSelect}) {
            // Only the lists on the current page are visible; the others are checked when their
            // own page comes up.
            if (!list->isVisible()) continue;
            SCOPED_TRACE(list->objectName().toStdString());
            EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
            for (int i = 0; i < list->count(); ++i) {
                // Each item's text width is compared with the viewport, not the list's outer
                // width, which includes the frame.
                const QString text = list->item(i)->text();
                // The text with the item's own margins fits the list's inside.
                EXPECT_LE(list->fontMetrics().horizontalAdvance(text) + 6, list->viewport()->width()) << text.toStdString();
            }
        }
    }
    // The design width, or wider when the names need it; the height as designed.
    EXPECT_GE(f.dialog.width(), 477);
    // The height stays as designed, while the width may grow to fit long names.
    EXPECT_EQ(f.dialog.height(), 348);
    // Equal minimum and maximum widths fix the width, so it can only change from code.
    EXPECT_EQ(f.dialog.minimumWidth(), f.dialog.maximumWidth());
    // Hidden before the fixture is destroyed.
    f.dialog.hide();
}
