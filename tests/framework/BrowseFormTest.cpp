// The browse form: rights, filtering, title-click sort, row refresh, printing.
#include "framework/C_FiltroGlobal.h"
#include "framework/BrowseFixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>

using vx::test::TestTeamsScreen;

// Each case builds its own fixture and screen, so the rights come from that user's session. DEMO
// may insert and delete and gets the caption "&Altera". CONSULTA may delete but not insert and
// gets "&Visualiza". The change button stays enabled for both.
TEST(BrowseForm, RightsFromTheServerSetCaptionsItemsAndShortcuts) {
    struct Case {
        const char* user;
        bool novo, exclui;
        const char* altera;
    };
    for (const Case& c : {Case{"DEMO", true, true, "&Altera"}, Case{"CONSULTA", false, true, "&Visualiza"}}) {
        vx::test::BrowseFixture f(c.user);
        TestTeamsScreen screen;
        int novos = 0;
        // Counts clicks of B_Novo, so the Insert key at the end shows whether the shortcut got
        // past the button's enabled state.
        QObject::connect(screen.B_Novo, &QToolButton::clicked, &screen, [&] { ++novos; });
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
        // Exceptions caught by the application handler are collected in failures, and joining them
        // with '|' prints every one in the assertion message.
        EXPECT_TRUE(f.failures.isEmpty()) << f.failures.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(screen.NO_Insert, !c.novo);
        EXPECT_EQ(screen.B_Novo->isEnabled(), c.novo);
        EXPECT_EQ(screen.PopupMenu1->item(QStringLiteral("Novo1"))->isEnabled(), c.novo);
        EXPECT_EQ(screen.B_Exclui->isEnabled(), c.exclui);
        EXPECT_EQ(screen.B_Altera->text(), QString::fromUtf8(c.altera));
        EXPECT_TRUE(screen.B_Altera->isEnabled());
        EXPECT_TRUE(screen.Q_Teste->active());
        // Key clicks go to the active window, so the screen is activated first for the Insert
        // press to reach its shortcut handling.
        QApplication::setActiveWindow(&screen);
        QTest::keyClick(&screen, Qt::Key_Insert);
        // The expected count is 1 for DEMO and 0 for CONSULTA, because with insert refused the
        // shortcut must not fire the disabled button.
        EXPECT_EQ(novos, c.novo ? 1 : 0) << c.user;
    }
}

// The filter dialog opens on the stored criterion and order. Editing the memo and then cancelling
// must leave the query text and both remembered values as they were.
TEST(BrowseForm, CancellingTheFilterKeepsEverything) {
    vx::test::BrowseFixture f;
    TestTeamsScreen screen;
    screen.show();
    screen.ULTIMO_CRITERIO_Filtro = QStringLiteral(" \"ID_EQUIPE_VENDA\" > 1");
    screen.ULTIMO_ORDER_BY_Filtro = QStringLiteral("DESCRICAO");
    const QString before = screen.Q_Teste->sqlText();
    // The step is queued before the filter click, because that click does not return until the
    // modal dialog closed by this step is gone.
    f.whenModal([](QWidget& w) {
        auto* d = dynamic_cast<vx::framework::TF_FiltroGlobal*>(&w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->MemoWhere->toPlainText(), QStringLiteral(" \"ID_EQUIPE_VENDA\" > 1"));
        d->MemoWhere->setPlainText(QStringLiteral("something else"));
        d->B_Cancela->click();
    });
    screen.B_Filtro->click();
    EXPECT_EQ(screen.Q_Teste->sqlText(), before);
    EXPECT_EQ(screen.ULTIMO_CRITERIO_Filtro, QStringLiteral(" \"ID_EQUIPE_VENDA\" > 1"));
    EXPECT_EQ(screen.ULTIMO_ORDER_BY_Filtro, QStringLiteral("DESCRICAO"));
}

// The criterion 'S%' keeps two of the three fixture teams, SÓ VENDEDORES and SEM MEMBROS, so the
// reopened query counts 2. GetSQLPrincipal still returns the plain base text ending in CRLF.
TEST(BrowseForm, FilterOkReopensAndACaseOnlyDifferenceDoesNothing) {
    vx::test::BrowseFixture f;
    TestTeamsScreen screen;
    screen.show();
    f.whenModal([](QWidget& w) {
        auto* d = static_cast<vx::framework::TF_FiltroGlobal*>(&w);
        d->MemoWhere->setPlainText(QStringLiteral(" \"descricao\" like 'S%'"));
        d->B_OK->click();
    });
    screen.B_Filtro->click();
    EXPECT_EQ(screen.Q_Teste->recordCount(), 2);
    EXPECT_EQ(screen.ULTIMO_CRITERIO_Filtro, QStringLiteral(" \"descricao\" like 'S%'"));
    EXPECT_EQ(screen.GetSQLPrincipal(), QStringLiteral("SELECT ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO FROM VOREX_VEN.EQUIPE_VENDA\r\n"));
    // The same criterion in other letters: the statement differs in case only.
    screen.Q_Teste->last();
    screen.ULTIMO_CRITERIO_Filtro = QStringLiteral(" \"DESCRICAO\" like 's%'");
    screen.AplicaFiltro(QString());
    EXPECT_EQ(screen.Q_Teste->recNo(), 2);  // not reopened
    EXPECT_EQ(screen.ULTIMA_CONDICAO_EXTRA, QString());
    // An extra condition applies at once and is kept.
    screen.ULTIMO_CRITERIO_Filtro = QString();
    screen.AplicaFiltro(QStringLiteral("ID_EQUIPE_VENDA = 3"));
    EXPECT_EQ(screen.Q_Teste->recordCount(), 1);
    EXPECT_EQ(screen.ULTIMA_CONDICAO_EXTRA, QStringLiteral("ID_EQUIPE_VENDA = 3"));
    // A failing hidden filter ends silently and leaves the query as it was.
    const QString before = screen.Q_Teste->sqlText();
    // "1 = " makes the rebuilt statement fail. AplicaFiltro is expected to end with EAbort, while
    // the query keeps its previous text and stays open.
    screen.ULTIMO_CRITERIO_Filtro = QStringLiteral("1 = ");
    EXPECT_THROW(screen.AplicaFiltro(QStringLiteral("ID_EQUIPE_VENDA = 2")), vx::EAbort);
    EXPECT_EQ(screen.Q_Teste->sqlText(), before);
    EXPECT_TRUE(screen.Q_Teste->active());
}

// The fixture descriptions sort as EQUIPE SUL, SEM MEMBROS, SÓ VENDEDORES. So the first row goes
// EQUIPE SUL (ascending), SÓ VENDEDORES (descending), then EQUIPE SUL again (ascending).
TEST(BrowseForm, ThreeTitleClicksSortUpDownUpOverTheInitialTextOnce) {
    vx::test::BrowseFixture f;
    TestTeamsScreen screen;
    screen.show();
    QStringList firstRows;
    const QString initial = screen.Q_Teste->sqlText();
    for (int click = 0; click < 3; ++click) {
        screen.OnCliqueTitulo(*screen.DBGrid1, vx::ui::GridColumn{QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")});
        screen.Q_Teste->first();
        firstRows << screen.Q_Teste->fieldByName(QStringLiteral("DESCRICAO")).asString();
    }
    EXPECT_EQ(firstRows, (QStringList{QStringLiteral("EQUIPE SUL"), QStringLiteral("SÓ VENDEDORES"), QStringLiteral("EQUIPE SUL")}));
    const QString text = screen.Q_Teste->sqlText();
    // After three clicks the initial text is wrapped once in SELECT * FROM (...) X with a single
    // marked ORDER BY. The table name counting 1 shows that repeated clicks replace the order
    // instead of nesting the statement.
    EXPECT_EQ(text, QStringLiteral("SELECT * FROM (") + initial + QStringLiteral(") X\r\n/* Clausula ORDER BY */\r\n"
                                                                                "ORDER BY \"DESCRICAO\" ASC /* ORDER ASC */\r\n"));
    EXPECT_EQ(text.count(QStringLiteral("VOREX_VEN.EQUIPE_VENDA")), 1);
    // After a descending sort the filter dialog offers the column, ascending.
    screen.OnCliqueTitulo(*screen.Q_Teste, QStringLiteral("DESCRICAO"));
    EXPECT_TRUE(screen.Q_Teste->sqlText().contains(QStringLiteral("DESC /* ORDER DESC */")));
    EXPECT_EQ(screen.ULTIMO_ORDER_BY_Filtro, QStringLiteral("\"DESCRICAO\""));
    vx::framework::TF_FiltroGlobal d;
    d.setOrderCommaText(screen.ULTIMO_ORDER_BY_Filtro);
    ASSERT_EQ(d.ListFieldOrderSelect->count(), 1);
    EXPECT_EQ(d.ListFieldOrderSelect->item(0)->text(), QStringLiteral("DESCRICAO"));
    // The title click of the grid lands here too.
    screen.DBGrid1->onTitleClick(vx::ui::GridColumn{QStringLiteral("CODIGO_EQUIPE_VENDA"), QString()});
    EXPECT_TRUE(screen.Q_Teste->sqlText().contains(QStringLiteral("ORDER BY \"CODIGO_EQUIPE_VENDA\" ASC")));
}

// Row 2 is changed on the server behind the dataset. AtualizaValueFields with the key field reads
// the row again without leaving pending updates, and the update object still holds an UPDATE on
// the table afterwards.
TEST(BrowseForm, RowRefreshReadsTheRowAgainOrChangesNothing) {
    vx::test::BrowseFixture f;
    TestTeamsScreen screen;
    screen.show();
    screen.Q_Teste->setRecNo(2);
    f.fx.connection().execute("UPDATE VOREX_VEN.EQUIPE_VENDA SET DESCRICAO = 'MUDOU NO SERVIDOR' WHERE ID_EQUIPE_VENDA = 2");
    screen.AtualizaValueFields(QStringLiteral("ID_EQUIPE_VENDA"));
    EXPECT_EQ(screen.Q_Teste->fieldByName(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("MUDOU NO SERVIDOR"));
    EXPECT_FALSE(screen.Q_Teste->updatesPending());
    EXPECT_EQ(screen.Upd_Teste->modifySQL.join(QString()).left(6), QStringLiteral("UPDATE"));
    EXPECT_TRUE(screen.Upd_Teste->modifySQL.join(QString()).contains(QStringLiteral("EQUIPE_VENDA")));
    // The row is gone from the database: nothing changes.
    f.fx.connection().execute("DELETE FROM VOREX_VEN.EQUIPE_VENDA_MEMBRO WHERE ID_EQUIPE_VENDA = 3");
    f.fx.connection().execute("DELETE FROM VOREX_VEN.EQUIPE_VENDA WHERE ID_EQUIPE_VENDA = 3");
    screen.Q_Teste->setRecNo(3);
    screen.AtualizaValueFields(QStringLiteral("ID_EQUIPE_VENDA"));
    EXPECT_EQ(screen.Q_Teste->fieldByName(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("SEM MEMBROS"));
    EXPECT_EQ(screen.Q_Teste->state(), vx::db::DataSetState::Browse);
    EXPECT_FALSE(screen.Q_Teste->updatesPending());
}

// Printing here opens no modal and shows no box. FormKeyPress takes the key by reference: Enter
// (13) is consumed by being set to 0, while 'a' passes through unchanged.
TEST(BrowseForm, PrintingWithoutAGridDoesNothingAndEnterMovesOn) {
    vx::test::BrowseFixture f;
    TestTeamsScreen screen;
    screen.show();
    screen.B_PrintClick();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(f.boxes->shown().empty());
    int key = 13;
    screen.FormKeyPress(key);
    EXPECT_EQ(key, 0);
    int other = 'a';
    screen.FormKeyPress(other);
    EXPECT_EQ(other, 'a');
}
