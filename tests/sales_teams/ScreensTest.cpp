// The sales-team browse, copy dialog and detail form on a real database:
// what they hold, what a user's clicks and keys do, and what is stored.
#include "sales_teams/TeamScreenFixture.h"
#include "sales_teams/TeamStatements.h"
#include "sales_teams/U_Equipe.h"
#include "sales_teams/U_Equipe_Copia.h"
#include "sales_teams/U_Equipe_Detalhe.h"
#include "sales_teams_export/ModalDriver.h"
#include "platform/ui/ColumnFit.h"
#include "platform/ui/cxGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

using namespace vx::test::teams;
using vx::sales::TF_Equipe;
using vx::test::Screens;
using vx::test::ModalDriver;
using vx::ui::Answer;
using vx::ui::MessageKind;

// Compares each statement the browse and detail forms hold with the text in TeamStatements, so a
// change to either side fails here before any row is read; the second half checks the list opened
// on the fixture's three teams.
TEST_F(Screens, BrowseHoldsItsStatementsAndListsTheTeams) {
    open();
    EXPECT_EQ(form_->objectName(), "F_Equipe");
    EXPECT_EQ(form_->windowTitle(), "Equipe de Vendas");
    EXPECT_EQ(form_->Q_Equipe->sql(), equipeSelect());
    EXPECT_EQ(form_->Upd_Equipe->insertSQL, equipeInsert());
    EXPECT_EQ(form_->Upd_Equipe->modifySQL, equipeModify());
    EXPECT_EQ(form_->Upd_Equipe->lockSQL, equipeLock());
    EXPECT_EQ(form_->Upd_Equipe->deleteSQL, equipeDelete());
    // Opening the browse is what creates the detail form behind this global; the assert stops the
    // test before the dereference below if it did not.
    ASSERT_NE(vx::sales::F_Equipe_Detalhe, nullptr);
    const vx::sales::TF_Equipe_Detalhe& d = *vx::sales::F_Equipe_Detalhe;
    EXPECT_EQ(d.Q_EquipeMembro->sql(), equipeMembroSelect());
    EXPECT_EQ(d.Upd_Equipe_Membro->insertSQL, equipeMembroInsert());
    EXPECT_EQ(d.Upd_Equipe_Membro->modifySQL, equipeMembroModify());
    EXPECT_EQ(d.Upd_Equipe_Membro->deleteSQL, equipeMembroDelete());
    EXPECT_EQ(d.Q_EquipeUsuario->sql(), equipeUsuarioSelect());
    EXPECT_EQ(d.Upd_EquipeUsuario->insertSQL, equipeUsuarioInsert());
    EXPECT_EQ(d.Upd_EquipeUsuario->modifySQL, equipeUsuarioModify());
    EXPECT_EQ(d.Upd_EquipeUsuario->deleteSQL, equipeUsuarioDelete());

    EXPECT_TRUE(form_->Q_Equipe->active());
    // The fixture holds teams 1, 2 and 3, so the dataset and the grid model must both report three
    // rows.
    EXPECT_EQ(form_->Q_Equipe->recordCount(), 3);
    EXPECT_EQ(form_->DBGrid1->model()->rowCount(), 3);
    EXPECT_TRUE(form_->B_Print->isEnabled());
    // The visible buttons stand side by side in tag order.
    const vx::ui::ToolButton* order[] = {form_->B_Novo,  form_->B_Altera, form_->B_Exclui, form_->B_Filtro,
                                         form_->B_Print, form_->B_Copiar, form_->B_Sair};
    // Each button's left edge must equal the previous one's right edge; for i = 1 that is
    // B_Altera.x == B_Novo.x + B_Novo.width, and streaming i names the failing pair.
    for (int i = 1; i < 7; ++i) EXPECT_EQ(order[i]->x(), order[i - 1]->x() + order[i - 1]->width()) << i;
}

TEST_F(Screens, AHiddenButtonLeavesNoGap) {
    // Hidden before open() runs, so whatever places the buttons sees B_Filtro already hidden and
    // must close the gap between B_Exclui and B_Print.
    form_->B_Filtro->hide();
    open();
    EXPECT_EQ(form_->B_Print->x(), form_->B_Exclui->x() + form_->B_Exclui->width());
    EXPECT_EQ(form_->B_Copiar->x(), form_->B_Print->x() + form_->B_Print->width());
}

TEST_F(Screens, TeamWithoutCodeIsRefusedAndStaysInEdit) {
    open();
    ModalDriver driver;
    QString shownError;
    // Runs when the modal named F_Equipe_Detalhe appears after B_Novo below; everything typed and
    // checked inside happens while that dialog is up.
    driver.when(QStringLiteral("F_Equipe_Detalhe"), [&](QWidget& w) {
        auto& d = static_cast<vx::sales::TF_Equipe_Detalhe&>(w);
        QTest::keyClicks(d.DBEdit2, QStringLiteral("SEM CODIGO"));
        // Registered inside the detail handler, so it serves only the error dialog that B_Grava
        // raises for the empty code; memoOf reads the message and close() returns control to the
        // detail.
        driver.when(QStringLiteral("F_Erro"), [&](QWidget& e) {
            shownError = memoOf(e);
            e.close();
        });
        d.B_Grava->click();
        // Still open, the record in insert with what was typed.
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(form_->Q_Equipe->state(), vx::db::DataSetState::Insert);
        EXPECT_EQ(form_->Q_Equipe->fieldByName(QStringLiteral("DESCRICAO")).asString(), "SEM CODIGO");
        // Queued before B_Sair because leaving a changed record asks whether to save; answering No
        // discards the insert.
        boxes_->answer(Answer::No);  // "Dados alterados. Deseja gravar o registro?"
        d.B_Sair->click();
    });
    form_->B_Novo->click();
    // Zero pending shows both the detail and the error handler ran, so the refusal was actually
    // reached.
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(shownError, QString::fromUtf8("Atenção! Informe o campo \"Equipe\" "));
    // Counted on the observer's own connection, so three means the refused team never reached the
    // database.
    EXPECT_EQ(seen("select count(*) from vorex_ven.equipe_venda"), "3");
    // The key was taken when the record was inserted.
    EXPECT_EQ(nextOnOwnSession("vorex_ven.sq_equipe_venda"), "5");
}

TEST_F(Screens, CopyTakesManagersSupervisorsAndUsersAndReopensTheList) {
    open();
    // Team 1 is the source: it has a manager, a supervisor and a seller as members, three users,
    // and an agenda and region group.
    selectTeam(1);
    ModalDriver driver;
    driver.when(QStringLiteral("F_Equipe_Copia"), [](QWidget& w) {
        auto& c = static_cast<vx::sales::TF_Equipe_Copia&>(w);
        QTest::keyClicks(c.edtCodigo, QStringLiteral("5000"));
        // Leading and trailing spaces and lower case are typed on purpose; the stored description
        // below is trimmed and upper-cased.
        vx::test::typeText(c.edtDescricao, QString::fromUtf8("  cópia sul  "));
        c.b_Copiar->click();
    });
    form_->B_Copiar->click();
    EXPECT_EQ(driver.pending(), 0);
    // The success notice is the only box shown, so the copy asked nothing else on the way.
    EXPECT_EQ(shownTexts(), QStringList{QString::fromUtf8("Cópia realizada com sucesso.")});
    EXPECT_EQ(boxes_->shown().at(0).kind, MessageKind::Information);
    // SEG-QUA and group 1 come from team 1, so the copy carried the columns the dialog does not
    // show.
    EXPECT_EQ(seen("select descricao || '/' || agenda_carregamento || '/' || id_grupo_regiao_venda from "
                   "vorex_ven.equipe_venda where codigo_equipe_venda = 5000"),
              QString::fromUtf8("CÓPIA SUL/SEG-QUA/1"));
    // Two of team 1's three members: only the manager and supervisor are copied, not the seller.
    EXPECT_EQ(seen("select count(*) from vorex_ven.equipe_venda_membro m, vorex_ven.equipe_venda e where "
                   "m.id_equipe_venda = e.id_equipe_venda and e.codigo_equipe_venda = 5000"),
              "2");
    // All three of team 1's users are copied.
    EXPECT_EQ(seen("select count(*) from vorex_ven.equipe_venda_usuario u, vorex_ven.equipe_venda e where "
                   "u.id_equipe_venda = e.id_equipe_venda and e.codigo_equipe_venda = 5000"),
              "3");
    // Four rows shows the list was reopened to include the copy; recNo 1 is where the reopened
    // list stands.
    EXPECT_EQ(form_->Q_Equipe->recordCount(), 4);
    EXPECT_EQ(form_->Q_Equipe->recNo(), 1);
    // Closing the copy dialog clears this global as well.
    EXPECT_EQ(vx::sales::F_Equipe_Copia, nullptr);
}

TEST_F(Screens, CancelledCopyTakesNoKeyAndAFailingBlockKeepsNothing) {
    open();
    selectTeam(1);
    {
        ModalDriver driver;
        driver.when(QStringLiteral("F_Equipe_Copia"), [](QWidget& w) {
            // Leaving through B_Sair instead of copying must show nothing and take no key from the
            // team sequence.
            static_cast<vx::sales::TF_Equipe_Copia&>(w).B_Sair->click();
        });
        form_->B_Copiar->click();
        EXPECT_TRUE(boxes_->shown().empty());
    }
    // A user key already taken makes the block's last step fail.
    db_.db.exec("INSERT INTO VOREX_VEN.EQUIPE_VENDA_USUARIO (ID_EQUIPE_VENDA_USUARIO, ID_EQUIPE_VENDA, USERNAME, "
                "VISUALIZA_PEDIDO_EQUIPE) VALUES (2, 2, 'ZECA', 0);");
    // Taken before the failing copy so the check below can prove the list was neither reopened nor
    // moved.
    const vx::db::Bookmark current = form_->Q_Equipe->bookmark();
    ModalDriver driver;
    driver.when(QStringLiteral("F_Equipe_Copia"), [](QWidget& w) {
        auto& c = static_cast<vx::sales::TF_Equipe_Copia&>(w);
        QTest::keyClicks(c.edtCodigo, QStringLiteral("6000"));
        QTest::keyClicks(c.edtDescricao, QStringLiteral("FALHA"));
        c.b_Copiar->click();
    });
    form_->B_Copiar->click();
    // The block's failure comes back as one warning with the translated duplicate message, not
    // through the error dialog.
    ASSERT_EQ(boxes_->shown().size(), 1u);
    EXPECT_EQ(boxes_->shown()[0].kind, MessageKind::Warning);
    EXPECT_EQ(boxes_->shown()[0].text,
              QString::fromUtf8("Registro já cadastrado. Já existe um registro com estes mesmos dados."));
    // Neither the team nor any of its members survive the failed block: no team 6000 and the
    // fixture's five members unchanged.
    EXPECT_EQ(seen("select count(*) from vorex_ven.equipe_venda where codigo_equipe_venda = 6000"), "0");
    EXPECT_EQ(seen("select count(*) from vorex_ven.equipe_venda_membro"), "5");
    // The list was not reopened; the cancelled copy took no key, the failed one took key 4.
    EXPECT_EQ(form_->Q_Equipe->bookmark(), current);
    EXPECT_EQ(nextOnOwnSession("vorex_ven.sq_equipe_venda"), "5");
}

// Team 3 starts with no members and one user, so the member delete is off and the user delete is
// on.
TEST_F(Screens, MembersAndUsersAreStoredAtOnceAndTheButtonsFollowTheLists) {
    open();
    selectTeam(3);
    ModalDriver driver;
    driver.when(QStringLiteral("F_Equipe_Detalhe"), [&](QWidget& w) {
        auto& d = static_cast<vx::sales::TF_Equipe_Detalhe&>(w);
        // The detail opens on its first page, the members.
        EXPECT_EQ(d.pgDados->currentIndex(), 0);
        EXPECT_TRUE(d.b_adicionaMembro->isEnabled());
        EXPECT_FALSE(d.b_excluiMembro->isEnabled());
        EXPECT_TRUE(d.b_excluiUsuario->isEnabled());  // team 3 has user EDU

        // A supervisor found by a search that matches one row, confirmed at once.
        driver.when(QStringLiteral("F_PesquisaGlobal5"), [](QWidget& lookup) {
            // The lookup's search box is found by its object name; a search matching one row
            // confirmed with Return picks it without further clicks.
            auto* search = lookup.findChild<QLineEdit*>(QStringLiteral("Word_Search"));
            QTest::keyClicks(search, QStringLiteral("SUPERVISOR D"));
            QTest::keyClick(search, Qt::Key_Return);
        });
        // The observer sees representative 12 right after the click, so adding a member is stored
        // without saving the team.
        d.b_adicionaMembro->click();
        EXPECT_EQ(seen("select codigo_representante from vorex_ven.equipe_venda_membro where id_equipe_venda = 3"), "12");
        EXPECT_TRUE(d.b_excluiMembro->isEnabled());
        // The new member's row shows the type name, not a code.
        EXPECT_EQ(d.Q_EquipeMembro->fieldByName(QStringLiteral("TIPO")).asString(), "Supervisor");

        driver.when(QStringLiteral("F_PesquisaGlobal5"), [](QWidget& lookup) {
            auto* search = lookup.findChild<QLineEdit*>(QStringLiteral("Word_Search"));
            QTest::keyClicks(search, QStringLiteral("ANA"));
            QTest::keyClick(search, Qt::Key_Return);
        });
        d.b_adicionaUsuario->click();
        // A user added this way is stored with VISUALIZA_PEDIDO_EQUIPE at 0.
        EXPECT_EQ(seen("select visualiza_pedido_equipe from vorex_ven.equipe_venda_usuario where id_equipe_venda = 3 "
                       "and username = 'ANA'"),
                  "0");

        // Queued for the confirmation that b_excluiMembro asks before deleting.
        boxes_->answer(Answer::Yes);
        d.b_excluiMembro->click();
        // The delete is stored at once as well, and the button turns off again with the list
        // empty.
        EXPECT_EQ(seen("select count(*) from vorex_ven.equipe_venda_membro where id_equipe_venda = 3"), "0");
        EXPECT_FALSE(d.b_excluiMembro->isEnabled());
        // Called directly because the disabled button cannot be clicked; the handler itself must
        // still guard the empty list.
        d.b_excluiMembroClick();  // the handler on an empty list (its button is disabled): the warning
        d.B_Sair->click();
    });
    form_->B_Altera->click();
    EXPECT_EQ(driver.pending(), 0);
    // The confirmation names the agent as the members list shows it, followed by the empty-list
    // warning from the direct call.
    EXPECT_EQ(shownTexts(), (QStringList{QString::fromUtf8("Deseja realmente excluir o agente Supervisor Dois?"),
                                         QString::fromUtf8("Nenhum registro encontrado para exclusão!")}));
}

TEST_F(Screens, TheUsersGridChangesAUserNameInPlaceAndStoresItAtOnce) {
    open();
    selectTeam(3);
    ModalDriver driver;
    driver.when(QStringLiteral("F_Equipe_Detalhe"), [&](QWidget& w) {
        auto& d = static_cast<vx::sales::TF_Equipe_Detalhe&>(w);
        // The cxGrid wrapper exposes the QTableView that holds the model being edited.
        QTableView* grid = d.DBTVUsuarios->view();
        ASSERT_TRUE(grid);
        QAbstractItemModel* model = grid->model();
        int column = -1;
        // The column is found by its title rather than a fixed index, so reordering the grid's
        // columns does not break the test.
        for (int c = 0; c < model->columnCount(); ++c) {
            if (model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == QString::fromUtf8("Usuário"))
                column = c;
        }
        ASSERT_GE(column, 0);
        const QModelIndex cell = model->index(0, column);
        EXPECT_TRUE(model->flags(cell) & Qt::ItemIsEditable);
        EXPECT_NE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        // setData on the model stands in for the user typing into the cell.
        EXPECT_TRUE(model->setData(cell, QStringLiteral("ZEZE"), Qt::EditRole));
        d.B_Sair->click();  // closing posts the row, and the post stores it
    });
    form_->B_Altera->click();
    EXPECT_EQ(driver.pending(), 0);
    // Team 3's only user EDU now reads ZEZE on another connection.
    EXPECT_EQ(seen("select username from vorex_ven.equipe_venda_usuario where id_equipe_venda = 3"), "ZEZE");
}

TEST_F(Screens, AnEmployeeWithoutAUserNameIsNotAddedAndTheUserIsToldWhy) {
    struct Case {
        const char* name;
        const char* search;  // by the employee's name; empty: cancel the lookup
        QStringList shown;
        const char* users;   // users of team 3 afterwards
    };
    // The cases run in this order on the same team 3, so the expected user count is cumulative: it
    // stays 1 after the first two and becomes 2 after ANA.
    const Case cases[] = {
        {"no user name", "MOTORISTA", {QString::fromUtf8("Funcionário sem usuário cadastrado.")}, "1"},
        {"cancelled", "", {}, "1"},
        {"with a user name", "ANA", {}, "2"},
    };
    open();
    selectTeam(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so each case compares only the boxes it produced itself.
        boxes_->clear();
        ModalDriver driver;
        driver.when(QStringLiteral("F_Equipe_Detalhe"), [&](QWidget& w) {
            auto& d = static_cast<vx::sales::TF_Equipe_Detalhe&>(w);
            driver.when(QStringLiteral("F_PesquisaGlobal5"), [&](QWidget& lookup) {
                // An empty search stands for the user cancelling the lookup dialog.
                if (!*c.search) {
                    static_cast<QDialog&>(lookup).reject();
                    return;
                }
                auto* fields = lookup.findChild<QComboBox*>(QStringLiteral("ComboBox1"));
                // Searching by employee name reaches MOTORISTA, an employee with no user name,
                // which cannot be searched by user.
                fields->setCurrentIndex(fields->findText(QString::fromUtf8("Nome funcionário")));
                auto* search = lookup.findChild<QLineEdit*>(QStringLiteral("Word_Search"));
                QTest::keyClicks(search, QString::fromUtf8(c.search));
                QTest::keyClick(search, Qt::Key_Return);  // one row: confirmed at once
            });
            d.b_adicionaUsuario->click();
            d.B_Sair->click();
        });
        form_->B_Altera->click();
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(shownTexts(), c.shown);
        if (!c.shown.isEmpty()) {
            // The refusal is shown as a warning, not an information box.
            EXPECT_EQ(boxes_->shown()[0].kind, MessageKind::Warning);
        }
        EXPECT_EQ(seen("select count(*) from vorex_ven.equipe_venda_usuario where id_equipe_venda = 3"), c.users);
    }
}

TEST_F(Screens, MembersAndUsersGridsHaveTheirDesignedWidthsAndUseTheWholeGrid) {
    open();
    selectTeam(1);
    ModalDriver driver;
    driver.when(QStringLiteral("F_Equipe_Detalhe"), [&](QWidget& w) {
        auto& d = static_cast<vx::sales::TF_Equipe_Detalhe&>(w);
        struct Grid {
            vx::ui::cxGridDBTableView* view;
            int tab;
            std::vector<int> widths;  // 0: the rest
        };
        const Grid grids[] = {
            {d.DBTVMembros, 0, {50, 0, 181, 115, 109, 100, 235}},  // Cód., Agente, Tipo, Fone, Fax, Celular, E-mail
            {d.DBTVUsuarios, 1, {433, 241}},                       // in proportion: nothing takes the rest
        };
        for (const Grid& g : grids) {
            // The page is switched and events processed so its grid is shown and laid out before
            // its widths are read.
            d.pgDados->setCurrentIndex(g.tab);
            QApplication::processEvents();
            QTableView& table = *g.view->view();
            SCOPED_TRACE(g.view->objectName().toStdString());
            ASSERT_EQ(table.model()->columnCount(), static_cast<int>(g.widths.size()));
            int total = 0;
            for (std::size_t c = 0; c < g.widths.size(); ++c) {
                const int column = static_cast<int>(c);
                total += table.columnWidth(column);
                // No column may be narrower than its own title.
                EXPECT_GE(table.columnWidth(column), vx::ui::headerWidth(table, column)) << c;  // no title cut
                // Exact widths hold only on the members page; the users page scales its columns
                // instead.
                if (g.tab == 0 && g.widths[c] > 0) {
                    EXPECT_EQ(table.columnWidth(column), g.widths[c]) << c;
                }
            }
            // The columns fill the viewport exactly: no gap on the right and no horizontal
            // scrolling.
            EXPECT_EQ(total, table.viewport()->width());
            if (g.tab == 0) {
                EXPECT_EQ(table.columnWidth(1), table.viewport()->width() - 790);  // "Agente" takes the rest
            } else {
                // 433 / 241 is about 1.797; the two user columns keep that ratio within 0.02
                // whatever the viewport width.
                EXPECT_NEAR(double(table.columnWidth(0)) / table.columnWidth(1), 433.0 / 241.0, 0.02);
            }
        }
        d.B_Sair->click();
    });
    form_->B_Altera->click();
    EXPECT_EQ(driver.pending(), 0);
}

TEST_F(Screens, DeletingATeamWithMembersShowsTheServersMessageAndDeletesNothing) {
    open();
    selectTeam(1);
    ModalDriver driver;
    QString shownError;
    driver.when(QStringLiteral("F_Erro"), [&](QWidget& e) {
        shownError = memoOf(e);
        e.close();
    });
    // Queued for the delete confirmation that Ctrl+Delete on the grid raises.
    boxes_->answer(Answer::Yes);  // "Deseja excluir registro?"
    QTest::keyClick(form_->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    // The confirmation is the only message box; the server's refusal goes through the error dialog
    // instead.
    EXPECT_EQ(shownTexts(), QStringList{"Deseja excluir registro?"});
    EXPECT_EQ(shownError, QString::fromUtf8("Este registro não pode ser excluído, pois possui registros dependentes."));
    EXPECT_EQ(seen("select count(*) from vorex_ven.equipe_venda"), "3");
    // The list still holds three rows, so the refused delete left no removed row behind.
    EXPECT_EQ(form_->Q_Equipe->recordCount(), 3);
}

// Ins on a team in the middle of the list, the new team saved: the list
// shows it where it was inserted, and it is the current row of the grid as of
// the dataset.
TEST_F(Screens, ANewlySavedTeamIsTheCurrentRow) {
    open();
    // Team 2 is the middle row, so the new team must appear between codes 100 and 200.
    selectTeam(2);
    ModalDriver driver;
    driver.when(QStringLiteral("F_Equipe_Detalhe"), [](QWidget& w) {
        auto& d = static_cast<vx::sales::TF_Equipe_Detalhe&>(w);
        QTest::keyClicks(d.DBEdit1, QStringLiteral("900"));
        d.DBEdit2->setFocus();
        QTest::keyClicks(d.DBEdit2, QStringLiteral("NOVA"));
        d.B_Grava->click();
    });
    // Keys sent with QTest reach the grid only while its window is active.
    QApplication::setActiveWindow(form_);
    QTest::keyClick(form_->DBGrid1, Qt::Key_Insert);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(listed(), (QStringList{QString::fromUtf8("100:EQUIPE SUL"), "900:NOVA", QString::fromUtf8("200:SÓ VENDEDORES"),
                                     "300:SEM MEMBROS"}));
    // The grid's current row and the dataset's agree on the new team 900.
    EXPECT_EQ(currentCodes(), (QStringList{"900", "900"}));
    EXPECT_EQ(seen("select descricao from vorex_ven.equipe_venda where codigo_equipe_venda = 900"), "NOVA");
}

// Team 3 has no members, so the members' "&Exclui" is disabled: Alt+E in the
// code types nothing, and neither do letters; Esc then closes without asking.
TEST_F(Screens, TheTeamCodeTakesNeitherAltLettersNorLetters) {
    open();
    selectTeam(3);
    ModalDriver driver;
    QString codeAfter;
    // Starts true so that a false result proves the handler really read the button state.
    bool exclui = true;
    driver.when(QStringLiteral("F_Equipe_Detalhe"), [&](QWidget& w) {
        auto& d = static_cast<vx::sales::TF_Equipe_Detalhe&>(w);
        QApplication::setActiveWindow(&d);
        exclui = d.b_excluiMembro->isEnabled();
        d.DBEdit1->setFocus();
        // The cursor goes to the end without a selection, so any accepted character would be
        // appended to 300.
        d.DBEdit1->end(false);
        // Alt+E is the accelerator of the members' disabled "&Exclui".
        QTest::keyClick(d.DBEdit1, Qt::Key_E, Qt::AltModifier);
        QTest::keyClicks(d.DBEdit1, QStringLiteral("abc"));
        // Still 300: neither the accelerator nor the letters changed the code.
        codeAfter = d.DBEdit1->text();
        QTest::keyClick(d.DBEdit1, Qt::Key_Escape);
    });
    QApplication::setActiveWindow(form_);
    // Alt+Return on the grid opens the detail on the current team.
    QTest::keyClick(form_->DBGrid1, Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_FALSE(exclui);
    EXPECT_EQ(codeAfter, "300");
    EXPECT_TRUE(boxes_->shown().empty());  // nothing changed: no prompt
    EXPECT_EQ(seen("select codigo_equipe_venda from vorex_ven.equipe_venda where id_equipe_venda = 3"), "300");
}

// A new team with the code of another, Esc, Yes: the server refuses, its
// message is shown, and the detail stays open in edit with what was typed.
// No then closes it, and the list holds exactly the database's rows again.
TEST_F(Screens, ARefusedSaveOnThePromptKeepsTheDetailOpenAndTheListTrue) {
    open();
    // The database's rows before the attempt; the list, the database and the cursor must all come
    // back to this.
    const QStringList before = stored();
    selectTeam(2);
    ModalDriver driver;
    QString shownError, codeAfter, descriptionAfter;
    bool openAfter = false, editingAfter = false;
    driver.when(QStringLiteral("F_Equipe_Detalhe"), [&](QWidget& w) {
        auto& d = static_cast<vx::sales::TF_Equipe_Detalhe&>(w);
        // Code 200 already belongs to team 2, so the server refuses the save.
        QTest::keyClicks(d.DBEdit1, QStringLiteral("200"));
        d.DBEdit2->setFocus();
        QTest::keyClicks(d.DBEdit2, QStringLiteral("DUPLICADA"));
        driver.when(QStringLiteral("F_Erro"), [&](QWidget& e) {
            shownError = memoOf(e);
            e.close();
        });
        // Yes to the save prompt that Esc raises; the save fails and the error handler above reads
        // the message.
        boxes_->answer(Answer::Yes);
        QApplication::setActiveWindow(&d);
        QTest::keyClick(d.DBEdit2, Qt::Key_Escape);
        openAfter = d.isVisible();
        // Read while the detail is still open after the refusal: the browse dataset remains in
        // edit.
        editingAfter = form_->Q_Equipe->state() == vx::db::DataSetState::Edit;
        codeAfter = d.DBEdit1->text();
        descriptionAfter = d.DBEdit2->text();
        // No at the second prompt discards what was typed and closes the detail.
        boxes_->answer(Answer::No);
        QApplication::setActiveWindow(&d);
        QTest::keyClick(d.DBEdit2, Qt::Key_Escape);
    });
    QApplication::setActiveWindow(form_);
    QTest::keyClick(form_->DBGrid1, Qt::Key_Insert);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(shownError, QString::fromUtf8("Já existe uma Equipe de Vendas com este código."));
    EXPECT_TRUE(openAfter);
    EXPECT_TRUE(editingAfter);
    EXPECT_EQ(codeAfter, "200");
    EXPECT_EQ(descriptionAfter, "DUPLICADA");
    // The prompt appears twice, once for each Esc.
    EXPECT_EQ(shownTexts(), QStringList(2, QStringLiteral("Dados alterados. Deseja gravar o registro?")));
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(listed(), before);
    EXPECT_EQ(currentCodes(), (QStringList{"200", "200"}));
    // No cached change is left waiting to be applied later.
    EXPECT_FALSE(form_->Q_Equipe->updatesPending());
}

// The server refuses each delete (the team has members or users): the list
// shows exactly the database's rows, on the team the user tried to delete,
// and the next delete of a team without dependents removes it from both.
TEST_F(Screens, ARefusedDeleteLeavesTheListAsTheDatabaseHoldsIt) {
    // Adds team 4 with no dependents and team 5 with a single user, so the last row is refused for
    // users only.
    db_.db.exec("INSERT INTO VOREX_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO) "
                "VALUES (4, 400, 'SEM NADA');\n"
                "INSERT INTO VOREX_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO) "
                "VALUES (5, 500, 'SO UM USUARIO');\n"
                "INSERT INTO VOREX_VEN.EQUIPE_VENDA_USUARIO (ID_EQUIPE_VENDA_USUARIO, ID_EQUIPE_VENDA, USERNAME, "
                "VISUALIZA_PEDIDO_EQUIPE) VALUES (900, 5, 'ANA', 0);");
    open();
    const QStringList before = stored();
    // Asserted first: if the list did not match the database at the start, the comparisons below
    // would mean nothing.
    ASSERT_EQ(listed(), before);
    ModalDriver driver;
    struct Refusal {
        double key;
        const char* code;
    };
    // The first row, one in the middle, the last row.
    for (const Refusal& r : {Refusal{1, "100"}, Refusal{3, "300"}, Refusal{5, "500"}}) {
        SCOPED_TRACE(r.code);
        selectTeam(r.key);
        QString shownError;
        driver.when(QStringLiteral("F_Erro"), [&](QWidget& e) {
            shownError = memoOf(e);
            e.close();
        });
        boxes_->answer(Answer::Yes);  // "Deseja excluir registro?"
        pressDelete();
        EXPECT_EQ(shownError, QString::fromUtf8("Este registro não pode ser excluído, pois possui registros dependentes."));
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(listed(), before);
        // After each refusal the grid and the dataset both stay on the team the user tried to
        // delete.
        EXPECT_EQ(currentCodes(), (QStringList{r.code, r.code}));
        EXPECT_FALSE(form_->Q_Equipe->updatesPending());
    }
    selectTeam(4);
    boxes_->answer(Answer::Yes);
    pressDelete();
    // before[3] is team 4 ("SEM NADA", code 400), the fourth row in key order; it is the only one
    // removed.
    const QStringList after = {before[0], before[1], before[2], before[4]};
    EXPECT_EQ(stored(), after);
    EXPECT_EQ(listed(), after);
    // After the delete both the grid and the dataset move to the following row, team 500.
    EXPECT_EQ(currentCodes(), (QStringList{"500", "500"}));
    EXPECT_EQ(driver.pending(), 0);
}

}  // namespace
