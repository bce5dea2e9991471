// A user's whole round on the sales-team screen, through the module's
// exports only: the host opens the screen, and keys and mouse clicks on the
// real widgets do the rest. Every step is checked in the database through a
// connection of the test's own.
#include "sales_teams_export/ExportFixture.h"
#include "sales_teams_export/ModalDriver.h"
#include "support/LoadedModule.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <cstdint>

namespace {

using vx::test::column;
using vx::test::ExEquipe;
using vx::test::focusedName;
using vx::test::ModalDriver;

template <typename T = QWidget>
T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

void mouseClick(QWidget* w) {
    if (w) QTest::mouseClick(w, Qt::LeftButton);
}

using EndToEnd = vx::test::ExportFixture;

TEST_F(EndToEnd, NewTeamMembersUsersFilterSortCopyAndDelete) {
    vx::test::LoadedModule module;
    module.dbSync(0, fx_.handle, 0);
    ModalDriver driver;
    bool finished = false;

    driver.when(QStringLiteral("F_Equipe"), [&](QWidget& browse) {
        auto* grid = child<QAbstractItemView>(browse, "DBGrid1");
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->model()->rowCount(), 3);
        grid->setFocus();

        // --- Ins: a new team, its code and description, a supervisor, a user ---
        driver.when(QStringLiteral("F_Equipe_Detalhe"), [&](QWidget& detail) {
            EXPECT_EQ(focusedName(), "DBEdit1");  // the first field has the focus
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("900"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // Enter acts as Tab
            EXPECT_EQ(focusedName(), "DBEdit2");
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("EQUIPE NOVA"));

            driver.when(QStringLiteral("F_PesquisaGlobal5"), [](QWidget& lookup) {
                EXPECT_EQ(focusedName(), "Word_Search");
                QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("SUPERVISOR D"));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // one row: confirmed at once
                (void)lookup;
            });
            mouseClick(child(detail, "b_adicionaMembro"));
            // The team was saved first; the member is stored at once.
            EXPECT_EQ(seen(team(900, "descricao")), "EQUIPE NOVA");
            EXPECT_EQ(seen(team(900, "(select count(*) from vorex_ven.equipe_venda_membro m where m.id_equipe_venda = "
                                     "e.id_equipe_venda and m.codigo_representante = 12)")),
                      "1");

            auto* tabs = child<QTabWidget>(detail, "pgDados");
            QTabBar* bar = tabs->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
            EXPECT_EQ(tabs->currentIndex(), 1);
            driver.when(QStringLiteral("F_PesquisaGlobal5"), [](QWidget&) {
                QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("EDU"));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            });
            mouseClick(child(detail, "b_adicionaUsuario"));
            EXPECT_EQ(seen(userFlag(900, "EDU")),
                      "0");

            // Tick "Visualizar Pedidos da Equipe" on the new user's row.
            auto* users = child(detail, "DBTVUsuarios")->findChild<QTableView*>();
            ASSERT_NE(users, nullptr);
            const int row = static_cast<int>(column(users, 0).indexOf(QStringLiteral("EDU")));
            ASSERT_GE(row, 0);
            const QRect cell = users->visualRect(users->model()->index(row, 1));
            QTest::mouseClick(users->viewport(), Qt::LeftButton, {}, cell.center());

            QApplication::setActiveWindow(&detail);  // back from the lookup, as the window manager does
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);  // save and close
            EXPECT_FALSE(detail.isVisible());
        });
        QTest::keyClick(grid, Qt::Key_Insert);
        EXPECT_EQ(seen(userFlag(900, "EDU")),
                  "1");
        EXPECT_EQ(grid->model()->rowCount(), 4);

        // --- Ctrl+F: the teams of code 200 and above ---
        QApplication::setActiveWindow(&browse);  // back to the list, as the window manager does
        driver.when(QStringLiteral("F_FiltroGlobal"), [](QWidget& filter) {
            auto* memo = child<QPlainTextEdit>(filter, "MemoWhere");
            memo->setFocus();
            QTest::keyClicks(memo, QStringLiteral("CODIGO_EQUIPE_VENDA >= 200"));
            mouseClick(child(filter, "B_OK"));
        });
        QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
        EXPECT_EQ(column(grid, 0), (QStringList{"200", "300", "900"}));

        // --- a click on the title "Descrição" sorts by it ---
        QHeaderView* header = qobject_cast<QTableView*>(grid)->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(1) + 10, header->height() / 2));
        EXPECT_EQ(column(grid, 1), (QStringList{"EQUIPE NOVA", "SEM MEMBROS", QString::fromUtf8("SÓ VENDEDORES")}));

        // --- copy the new team (the first row) to code 901 ---
        grid->setCurrentIndex(grid->model()->index(0, 0));
        driver.when(QStringLiteral("F_Equipe_Copia"), [](QWidget& copy) {
            EXPECT_EQ(focusedName(), "edtCodigo");
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("901"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("copia nova"));
            mouseClick(child(copy, "b_Copiar"));
        });
        driver.when(QStringLiteral("QMessageBox"), [](QWidget& box) { vx::test::answer(box, QMessageBox::Ok); });
        mouseClick(child(browse, "B_Copiar"));
        EXPECT_EQ(seen(team(901, "descricao")), "COPIA NOVA");
        EXPECT_EQ(seen(team(901, "(select count(*) from vorex_ven.equipe_venda_membro m where m.id_equipe_venda = "
                                 "e.id_equipe_venda)")),
                  "1");
        EXPECT_EQ(seen(userFlag(901, "EDU")),
                  "1");
        // The list, reopened, keeps the filter and the sort.
        EXPECT_EQ(column(grid, 1),
                  (QStringList{"COPIA NOVA", "EQUIPE NOVA", "SEM MEMBROS", QString::fromUtf8("SÓ VENDEDORES")}));

        // --- Ctrl+Del on the copy: it has members, the server refuses ---
        QApplication::setActiveWindow(&browse);
        grid->setCurrentIndex(grid->model()->index(0, 0));
        grid->setFocus();
        driver.when(QStringLiteral("QMessageBox"), [](QWidget& box) { vx::test::answer(box, QMessageBox::Yes); });
        QString refused;
        driver.when(QStringLiteral("F_Erro"), [&refused](QWidget& error) {
            if (auto* memo = error.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))) refused = memo->toPlainText();
            error.close();
        });
        QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(refused, QString::fromUtf8("Este registro não pode ser excluído, pois possui registros dependentes."));
        EXPECT_EQ(seen(team(901, "count(*)")), "1");

        mouseClick(child(browse, "B_Sair"));
        finished = true;
    });
    module.exported<ExEquipe>("ex_equipe")(0, 1);
    EXPECT_TRUE(finished);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.boxes(), (QStringList{QString::fromUtf8("Cópia realizada com sucesso."), "Deseja excluir registro?"}));
}

}  // namespace
