// The data-aware layer: the shared model over a dataset, fields, master and
// detail, several caches in one transaction, the grids and the bound controls.
#include "platform/Exception.h"
#include "platform/db/Database.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/FormControls.h"
#include "platform/ui/cxGrid.h"
#include "platform/report/Report.h"
#include "db/Fixture.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using vx::db::Variant;

namespace {

// Failures reaching the application's handler are collected; boxes are scripted.
struct Handled {
    vx::ui::Application app;
    vx::ui::ScriptedDialogs* boxes = nullptr;
    QStringList failures;
    Handled() {
        auto scripted = std::make_unique<vx::ui::ScriptedDialogs>();
        boxes = scripted.get();
        app.setDialogs(std::move(scripted));
        app.setOnException([this](const std::exception& e) {
            const auto* ex = dynamic_cast<const vx::Exception*>(&e);
            failures << (ex ? ex->message() : QString::fromLocal8Bit(e.what()));
        });
    }
};

// Brazilian separators whatever the machine's locale; restored afterwards.
struct BrazilianFormats {
    vx::db::FormatSettings saved = vx::db::FormatSettings::current();
    BrazilianFormats() {
        auto& fs = vx::db::FormatSettings::current();
        fs.decimalSeparator = QLatin1Char(',');
        fs.thousandSeparator = QLatin1Char('.');
        fs.dateSeparator = QLatin1Char('/');
    }
    ~BrazilianFormats() { vx::db::FormatSettings::current() = saved; }
};

std::unique_ptr<vx::db::Query> teams(const vx::test::SalesFixture& fx) {
    auto q = fx.query({QStringLiteral("SELECT ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO FROM VOREX_VEN.EQUIPE_VENDA ORDER BY 1")});
    return q;
}

// VOREX.LINHAS with `count` rows: ID 1..count, NOME "Linha <ID>".
void createLines(vx::test::SalesFixture& fx, int count) {
    auto& conn = fx.connection();
    conn.execute("CREATE TABLE VOREX.LINHAS (ID NUMBER PRIMARY KEY, NOME VARCHAR2(20))");
    conn.startTransaction();
    for (int i = 1; i <= count; ++i)
        conn.execute("INSERT INTO VOREX.LINHAS VALUES (:ID, :NOME)",
                     {{"ID", Variant(i), vx::db::FieldType::Float},
                      {"NOME", Variant("Linha " + std::to_string(i)), vx::db::FieldType::String}});
    conn.commit();
}

}  // namespace

TEST(DataAware, AScreenWhoseQueryGoesBeforeItsGridClosesCleanly) {
    vx::test::SalesFixture fx;
    auto screen = std::make_unique<QWidget>();
    // Created before the grid, so destroyed before it by the screen.
    auto* q = new vx::db::Query(screen.get());  // Qt parent ownership
    q->setDatabaseName(QStringLiteral("Data_Base"));
    q->setSQL({QStringLiteral("SELECT DESCRICAO FROM VOREX_VEN.EQUIPE_VENDA")});
    auto* ds = new vx::ui::DataSource(screen.get(), q);  // Qt parent ownership
    auto* grid = new vx::ui::DBGrid(screen.get());      // Qt parent ownership
    grid->setDataSource(ds);
    q->open();
    screen->show();
    ASSERT_EQ(grid->model()->rowCount(), 3);

    // The dataset alone going away leaves the grid empty and paintable.
    QWidget other;
    vx::ui::DBGrid survivor(&other);
    auto alone = teams(fx);
    vx::ui::DataSource aloneSource(nullptr, alone.get());
    survivor.setDataSource(&aloneSource);
    alone->open();
    other.show();
    ASSERT_EQ(survivor.model()->rowCount(), 3);
    alone.reset();
    EXPECT_EQ(survivor.dataSet(), nullptr);
    EXPECT_EQ(survivor.model()->rowCount(), 0);
    EXPECT_FALSE(survivor.grab().isNull());

    screen.reset();  // query first, then the grid
    SUCCEED();
}

TEST(DataAware, AFailingPostOnRowChangeReachesTheHandlerAndTheGridStays) {
    vx::test::SalesFixture fx;
    Handled h;
    auto q = teams(fx);
    q->setCachedUpdates(true);
    q->beforePost = [](vx::db::Query&) { throw vx::Exception(QStringLiteral("Atenção! Informe o campo \"Código\" ")); };
    vx::ui::DataSource ds(nullptr, q.get());
    vx::ui::DBGrid grid;
    grid.setDataSource(&ds);
    q->open();
    grid.resize(400, 200);
    grid.show();
    q->edit();
    q->fieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("DIGITADO"));
    const QRect third = grid.visualRect(grid.model()->index(2, 0));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, third.center());
    QCoreApplication::processEvents();
    EXPECT_EQ(h.failures, QStringList{QStringLiteral("Atenção! Informe o campo \"Código\" ")});
    EXPECT_EQ(q->state(), vx::db::DataSetState::Edit);
    EXPECT_EQ(q->recNo(), 1);
    EXPECT_EQ(q->fieldByName(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("DIGITADO"));
    EXPECT_EQ(grid.currentIndex().row(), 0);
}

TEST(DataAware, TheLookupComboTakesTextAndNumberKeys) {
    vx::test::SalesFixture fx;
    auto users = fx.query({QStringLiteral("SELECT USERNAME, NOME FROM VOREX.USUARIO ORDER BY USERNAME")});
    users->open();
    auto firms = fx.query({QStringLiteral("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM VOREX_FIS.EMPRESA ORDER BY 1")});
    firms->open();
    vx::ui::DBLookupComboBox byName, byCode;
    byName.setListSource(*users, QStringLiteral("USERNAME"), QStringLiteral("NOME"));
    byCode.setListSource(*firms, QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("RAZAO_SOCIAL"));
    struct Case {
        vx::ui::DBLookupComboBox* box;
        Variant key;
        QString shown;
    };
    const Case cases[] = {
        {&byName, Variant("DEMO"), QStringLiteral("Usuário de demonstração")},
        {&byName, Variant("CONSULTA"), QStringLiteral("Somente consulta")},
        {&byName, Variant("NINGUEM"), QString()},
        {&byCode, Variant(2.0), QStringLiteral("Distribuidora São João")},
        {&byCode, Variant("1"), QStringLiteral("Transportes Água Clara Ltda")},
        {&byCode, Variant(), QString()},
    };
    for (const Case& c : cases) {
        c.box->setKeyValue(c.key);
        EXPECT_EQ(c.box->currentText(), c.shown) << c.key.toString().toStdString();
        if (!c.shown.isEmpty()) {
            EXPECT_TRUE(vx::ui::sameKey(c.box->keyValue(), c.key));
        }
    }
}

TEST(DataAware, EditingOneRowRepaintsThatRowOnly) {
    vx::test::SalesFixture fx;
    auto q = teams(fx);
    q->setCachedUpdates(true);
    vx::ui::DataSource ds(nullptr, q.get());
    vx::ui::DBGrid grid;
    grid.setDataSource(&ds);
    q->open();
    grid.show();
    q->setRecNo(2);
    QSignalSpy resets(grid.model(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(grid.model(), &QAbstractItemModel::dataChanged);
    q->edit();
    q->fieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("NOVA"));
    q->post();
    EXPECT_EQ(resets.count(), 0);
    ASSERT_GE(changes.count(), 1);
    for (const QList<QVariant>& c : changes) {
        EXPECT_EQ(c[0].toModelIndex().row(), 1);
        EXPECT_EQ(c[1].toModelIndex().row(), 1);
    }
    EXPECT_EQ(grid.model()->index(1, 2).data().toString(), QStringLiteral("NOVA"));
    // Inserting and deleting move rows, never reset.
    q->append();
    EXPECT_EQ(grid.model()->rowCount(), 4);
    q->cancel();
    EXPECT_EQ(grid.model()->rowCount(), 3);
    q->deleteRecord();
    EXPECT_EQ(grid.model()->rowCount(), 2);
    EXPECT_EQ(resets.count(), 0);
}

TEST(DataAware, FieldsFormatLabelAndGuardTheirValues) {
    vx::test::SalesFixture fx;
    BrazilianFormats br;
    auto q = fx.query({QStringLiteral("SELECT ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO, "
                                      "TO_DATE('05/03/2024','DD/MM/YYYY') DATA FROM VOREX_VEN.EQUIPE_VENDA ORDER BY 1")});
    q->setCachedUpdates(true);
    vx::db::FieldDef& codeDef = q->fieldDef(QStringLiteral("CODIGO_EQUIPE_VENDA"));
    codeDef.displayLabel = QStringLiteral("Código");
    codeDef.displayFormat = QStringLiteral("#,##0.00");
    codeDef.required = true;
    q->open();
    vx::db::Field& code = q->fieldByName(QStringLiteral("CODIGO_EQUIPE_VENDA"));
    q->fieldByName(QStringLiteral("DATA")).setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    q->fieldByName(QStringLiteral("ID_EQUIPE_VENDA")).setReadOnly(true);
    int changes = 0;
    q->fieldByName(QStringLiteral("DESCRICAO")).setOnChange([&](vx::db::Field&) { ++changes; });
    q->addCalculatedField(QStringLiteral("DOBRO"), vx::db::FieldType::Float, [](const vx::db::Query& d, int row) {
        return Variant(d.valueAt(row, 1).toDouble() * 2);
    });
    auto groups = fx.query({QStringLiteral("SELECT ID_GRUPO_REGIAO_VENDA, DESCRICAO FROM VOREX_FIN.GRUPO_REGIAO_VENDA")});
    groups->open();

    vx::ui::DataSetModel& m = vx::ui::DataSetModel::of(*q);
    EXPECT_EQ(&vx::ui::DataSetModel::of(*q), &m);  // one model per dataset
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Código"));
    EXPECT_EQ(m.index(0, 1).data().toString(), QStringLiteral("100,00"));
    EXPECT_EQ(m.index(0, 1).data(Qt::EditRole).toString(), QStringLiteral("100"));
    EXPECT_EQ(m.index(0, 3).data().toString(), QStringLiteral("05/03/2024"));
    EXPECT_EQ(m.index(2, m.columnOfField(QStringLiteral("DOBRO"))).data().toString(), QStringLiteral("600"));
    EXPECT_FALSE(m.flags(m.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(m.flags(m.index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_EQ(vx::db::formatFloat(QStringLiteral("#,##0.00"), 1234567.5), QStringLiteral("1.234.567,50"));
    EXPECT_EQ(vx::db::formatFloat(QStringLiteral("#,##0.00"), -0.004), QStringLiteral("0,00"));

    q->edit();
    EXPECT_THROW(q->fieldByName(QStringLiteral("ID_EQUIPE_VENDA")).setAsFloat(9), vx::EDatabaseError);
    q->fieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("X"));
    EXPECT_EQ(changes, 1);
    code.clear();
    try {
        q->post();
        FAIL() << "a required field without value was posted";
    } catch (const vx::EDatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Field 'Código' must have a value"));
    }
    EXPECT_EQ(q->state(), vx::db::DataSetState::Edit);
    q->cancel();
    // Through the model: an edit of a cell, and a refusal that reaches the handler.
    Handled h;
    EXPECT_TRUE(m.setData(m.index(1, 2), QStringLiteral("PELO MODELO")));
    EXPECT_EQ(q->recNo(), 2);
    q->post();
    EXPECT_EQ(q->fieldByName(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("PELO MODELO"));
    EXPECT_FALSE(m.setData(m.index(1, 1), QStringLiteral("doze")));
    EXPECT_EQ(h.failures.size(), 1);
}

TEST(DataAware, LookupFieldsAndMasterDetail) {
    vx::test::SalesFixture fx;
    auto master = teams(fx);
    auto members = fx.query({QStringLiteral("SELECT M.CODIGO_REPRESENTANTE FROM VOREX_VEN.EQUIPE_VENDA_MEMBRO M "
                                            "WHERE M.ID_EQUIPE_VENDA = :ID_EQUIPE_VENDA ORDER BY 1")});
    auto agents = fx.query({QStringLiteral("SELECT CODIGO_REPRESENTANTE, NOME_FANTASIA FROM VOREX_FIN.REPRESENTANTE")});
    agents->open();
    members->addLookupField(QStringLiteral("NOME"), QStringLiteral("CODIGO_REPRESENTANTE"), *agents,
                            QStringLiteral("CODIGO_REPRESENTANTE"), QStringLiteral("NOME_FANTASIA"));
    members->setMasterSource(master.get());
    master->open();
    members->open();
    EXPECT_EQ(members->recordCount(), 2);
    EXPECT_EQ(members->fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Supervisora"));
    master->next();
    EXPECT_EQ(members->recordCount(), 1);
    EXPECT_EQ(members->fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Vendedor Dois"));
    master->next();
    EXPECT_EQ(members->recordCount(), 0);
    master.reset();  // the detail lets go of its master
    EXPECT_EQ(members->masterSource(), nullptr);
}

TEST(DataAware, SeveralCachesApplyInOneTransaction) {
    vx::test::SalesFixture fx;
    auto a = teams(fx);
    auto b = fx.query({QStringLiteral("SELECT USERNAME, NOME FROM VOREX.USUARIO ORDER BY 1")});
    vx::db::UpdateSQL ua, ub;
    ua.modifySQL = {QStringLiteral("UPDATE VOREX_VEN.EQUIPE_VENDA SET DESCRICAO = :DESCRICAO WHERE ID_EQUIPE_VENDA = :OLD_ID_EQUIPE_VENDA")};
    ub.modifySQL = {QStringLiteral("UPDATE VOREX.USUARIO SET NOME = :NOME WHERE USERNAME = :OLD_USERNAME")};
    for (auto* q : {a.get(), b.get()}) q->setCachedUpdates(true);
    a->setUpdateObject(&ua);
    b->setUpdateObject(&ub);
    a->open();
    b->open();
    a->edit();
    a->fieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("TROCADA"));
    a->post();
    b->edit();
    b->fieldByName(QStringLiteral("NOME")).clear();  // NOT NULL: the second apply fails
    b->post();
    EXPECT_THROW(fx.database->applyUpdates({a.get(), b.get()}), vx::EDatabaseError);
    EXPECT_EQ(fx.scalar("SELECT COUNT(*) FROM VOREX_VEN.EQUIPE_VENDA WHERE DESCRICAO = 'TROCADA'"), 0);
    EXPECT_TRUE(a->updatesPending());
    EXPECT_TRUE(b->updatesPending());
    b->cancelUpdates();
    fx.database->applyUpdates({a.get(), b.get()});
    EXPECT_EQ(fx.scalar("SELECT COUNT(*) FROM VOREX_VEN.EQUIPE_VENDA WHERE DESCRICAO = 'TROCADA'"), 1);
    EXPECT_FALSE(a->updatesPending());
}

TEST(DataAware, BoundControlsShowAndWriteTheCurrentRow) {
    vx::test::SalesFixture fx;
    BrazilianFormats br;
    Handled h;
    auto q = teams(fx);
    q->setCachedUpdates(true);
    q->open();
    vx::ui::DataSource ds(nullptr, q.get());
    QWidget form;
    auto* edit = new vx::ui::DBEdit(&form);  // Qt parent ownership
    edit->setDataSource(&ds);
    edit->setDataField(QStringLiteral("DESCRICAO"));
    edit->setCharCase(vx::ui::CharCase::Upper);
    auto* money = new vx::ui::DBCurrencyEdit(&form);  // Qt parent ownership
    money->setDataSource(&ds);
    money->setDataField(QStringLiteral("CODIGO_EQUIPE_VENDA"));
    auto* check = new vx::ui::DBCheckBox(&form);  // Qt parent ownership
    check->setValueChecked(QStringLiteral("200"));
    check->setValueUnchecked(QStringLiteral("201"));
    check->setDataSource(&ds);
    check->setDataField(QStringLiteral("CODIGO_EQUIPE_VENDA"));
    auto* memo = new vx::ui::DBMemo(&form);  // Qt parent ownership
    memo->setDataSource(&ds);
    memo->setDataField(QStringLiteral("DESCRICAO"));
    EXPECT_EQ(edit->text(), QStringLiteral("EQUIPE SUL"));
    EXPECT_EQ(money->text(), QStringLiteral("100,00"));
    EXPECT_FALSE(check->isChecked());
    q->next();
    EXPECT_EQ(edit->text(), QStringLiteral("SÓ VENDEDORES"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("SÓ VENDEDORES"));
    EXPECT_TRUE(check->isChecked());
    // Typing goes in upper case and is written by the post.
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("norte"));
    EXPECT_EQ(edit->text(), QStringLiteral("NORTE"));
    q->edit();
    q->post();
    EXPECT_EQ(q->fieldByName(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("NORTE"));
    check->click();
    EXPECT_EQ(q->state(), vx::db::DataSetState::Edit);
    EXPECT_EQ(q->fieldByName(QStringLiteral("CODIGO_EQUIPE_VENDA")).asFloat(), 201);
    EXPECT_EQ(money->text(), QStringLiteral("201,00"));
    q->cancel();
    // A numeric field does not take the letter; what it took is written by the post.
    money->setFocus();
    money->setText(QString());
    QTest::keyClicks(money, QStringLiteral("12x"));
    EXPECT_EQ(money->text(), QStringLiteral("12"));
    q->edit();
    q->post();
    EXPECT_EQ(q->fieldByName(QStringLiteral("CODIGO_EQUIPE_VENDA")).asFloat(), 12);
}

TEST(DataAware, MenuItemsClickButtonsAndDisabledShortcutsDoNothing) {
    QWidget form;
    vx::ui::ToolBar bar(&form);
    vx::ui::ToolButton* novo = bar.addButton(QStringLiteral("B_Novo"), QStringLiteral("&Novo"));
    int clicks = 0;
    QObject::connect(novo, &QToolButton::clicked, &form, [&] { ++clicks; });
    vx::ui::PopupMenu menu(&form, QStringLiteral("PopupMenu1"));
    QAction* item = menu.addButtonItem(QStringLiteral("Novo1"), QStringLiteral("&Novo"), QKeySequence(Qt::Key_Insert), novo);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QApplication::setActiveWindow(&form);
    QTest::keyClick(&form, Qt::Key_Insert);
    EXPECT_EQ(clicks, 1);
    novo->setEnabled(false);
    item->trigger();  // the item clicks the button even when the button is disabled
    EXPECT_EQ(clicks, 2);
    item->setEnabled(false);
    QTest::keyClick(&form, Qt::Key_Insert);
    EXPECT_EQ(clicks, 2);
}

TEST(DataAware, EnterActsAsTabExceptInGridsAndMemos) {
    QWidget form;
    auto* a = new QLineEdit(&form);      // Qt parent ownership
    auto* b = new QLineEdit(&form);      // Qt parent ownership
    auto* memo = new QPlainTextEdit(&form);  // Qt parent ownership
    vx::ui::installEnterAsTab(&form);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QApplication::setActiveWindow(&form);
    a->setFocus();
    QTest::keyClick(a, Qt::Key_Return);
    EXPECT_TRUE(b->hasFocus());
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_TRUE(memo->hasFocus());
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("\n"));
}

TEST(DataAware, TableViewFooterCheckBoxAndCellColours) {
    vx::test::SalesFixture fx;
    BrazilianFormats br;
    auto q = teams(fx);
    vx::ui::DataSource ds(nullptr, q.get());
    vx::ui::cxGridDBBandedTableView view;
    view.addBand(QStringLiteral("Equipe"));
    vx::ui::cxGridColumn& code = view.createColumn(QStringLiteral("colCodigo"), QStringLiteral("CODIGO_EQUIPE_VENDA"),
                                                   QStringLiteral("Código"), 80);
    code.footerKind = vx::ui::SummaryKind::Sum;
    code.footerFormat = QStringLiteral("#,##0.00");
    vx::ui::cxGridColumn& flag = view.createColumn(QStringLiteral("colSul"), QStringLiteral("ID_EQUIPE_VENDA"),
                                                   QStringLiteral("Sul"), 40);
    flag.checkBox = true;
    flag.valueChecked = QStringLiteral("1");
    view.createColumn(QStringLiteral("colOculta"), QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")).visible = false;
    view.refreshItems();
    int drawn = 0;
    view.onCustomDrawCell = [&](int row, const vx::ui::cxGridColumn&, QColor& background, QColor&) {
        ++drawn;
        if (row == 0) background = Qt::yellow;
    };
    view.setDataSource(&ds);
    q->open();
    view.resize(400, 200);
    view.show();
    EXPECT_EQ(view.view()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Código"));
    EXPECT_TRUE(view.view()->isColumnHidden(2));
    EXPECT_EQ(view.columnWidthOnScreen(0), 80);
    EXPECT_EQ(view.footerText(0), QStringLiteral("600,00"));
    EXPECT_FALSE(view.grab().isNull());
    EXPECT_GT(drawn, 0);
}

// Items created while the view already shows an open dataset: the first one
// replaces the "every field" columns, later ones are added at the end with
// their titles, widths and values, and the rows stay where they were.
TEST(DataAware, ItemsAddedToAShowingTableViewTakeTheirPlaceAtTheEnd) {
    vx::test::SalesFixture fx;
    auto q = teams(fx);
    vx::ui::DataSource ds(nullptr, q.get());
    vx::ui::cxGridDBTableView view;
    view.setDataSource(&ds);
    q->open();
    view.resize(400, 200);
    view.show();
    QAbstractItemModel* model = view.view()->model();
    ASSERT_EQ(model->columnCount(), 3);  // every field
    const int rows = model->rowCount();
    ASSERT_GT(rows, 1);

    view.createColumn(QStringLiteral("colDescricao"), QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 150);
    ASSERT_EQ(model->columnCount(), 1);
    view.createColumn(QStringLiteral("colCodigo"), QStringLiteral("CODIGO_EQUIPE_VENDA"), QStringLiteral("Código"), 70);
    ASSERT_EQ(model->columnCount(), 2);
    EXPECT_EQ(model->rowCount(), rows);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Descrição"));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Código"));
    EXPECT_EQ(view.columnWidthOnScreen(0), 150);
    EXPECT_EQ(view.columnWidthOnScreen(1), 70);
    for (int r = 0; r < rows; ++r) {
        EXPECT_EQ(model->index(r, 0).data(Qt::EditRole).toString(),
                  q->valueAt(r, q->fieldByName(QStringLiteral("DESCRICAO")).index()).toString());
        EXPECT_EQ(model->index(r, 1).data(Qt::EditRole).toString(),
                  q->valueAt(r, q->fieldByName(QStringLiteral("CODIGO_EQUIPE_VENDA")).index()).toString());
    }
    EXPECT_FALSE(view.grab().isNull());

    EXPECT_EQ(view.view()->editTriggers(), QAbstractItemView::NoEditTriggers);  // read-only by default
    view.setReadOnly(false);
    EXPECT_NE(view.view()->editTriggers(), QAbstractItemView::NoEditTriggers);
}

// Grids are built inside hidden forms: their headers and scroll bars are laid
// out when the form first shows, with the columns, the rows and the current
// row of that moment; a column added while a shown form is hidden again takes
// its place at the next showing.
TEST(DataAware, GridsBuiltInAHiddenFormAreLaidOutWhenItShows) {
    vx::test::SalesFixture fx;
    createLines(fx, 300);
    auto q = fx.query({QStringLiteral("SELECT ID, NOME FROM VOREX.LINHAS ORDER BY ID")});
    vx::ui::DataSource ds(nullptr, q.get());

    QWidget form;
    form.resize(500, 400);
    auto* layout = new QVBoxLayout(&form);  // Qt parent ownership
    auto* grid = new vx::ui::DBGrid(&form);
    auto* items = new vx::ui::cxGridDBTableView(&form);
    layout->addWidget(grid);
    layout->addWidget(items);
    grid->setDataSource(&ds);
    items->setDataSource(&ds);
    grid->setColumns({{QStringLiteral("ID"), QStringLiteral("Código"), 60}, {QStringLiteral("NOME"), QStringLiteral("Nome"), 120}});
    items->createColumn(QStringLiteral("colNome"), QStringLiteral("NOME"), QStringLiteral("Nome"), 140);
    items->createColumn(QStringLiteral("colId"), QStringLiteral("ID"), QStringLiteral("Código"), 50);
    items->setReadOnly(false);  // told before its table exists
    q->open();
    q->last();

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The item grid's table came with the showing, not with a call asking for it.
    const auto* table = items->findChild<QTableView*>();
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->isVisible());
    EXPECT_GT(table->height(), 100);
    EXPECT_NE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    for (QTableView* view : {static_cast<QTableView*>(grid), items->view()}) {
        SCOPED_TRACE(view == grid ? "DBGrid" : "cxGrid");
        EXPECT_GT(view->horizontalHeader()->height(), 0);
        EXPECT_EQ(view->horizontalHeader()->length(), view == grid ? 180 : 190);
        EXPECT_GT(view->verticalScrollBar()->maximum(), 0);  // 300 rows do not fit
    }
    // The row that was current before the form showed is on screen.
    const QRect last = grid->visualRect(grid->model()->index(299, 0));
    EXPECT_TRUE(grid->viewport()->rect().intersects(last));

    form.hide();
    items->createColumn(QStringLiteral("colMais"), QStringLiteral("NOME"), QStringLiteral("Outra"), 70);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(items->view()->horizontalHeader()->length(), 260);
    EXPECT_EQ(items->columnWidthOnScreen(2), 70);
}

// A large result: the grid shows the first rows read at open, reads more as it
// scrolls to the bottom, and a listing of the same model prints every row.
TEST(DataAware, AGridReadsRowsAsItScrollsAndAListingReadsThemAll) {
    vx::test::SalesFixture fx;
    constexpr int kRows = 2000;
    createLines(fx, kRows);

    auto q = fx.query({QStringLiteral("SELECT ID, NOME FROM VOREX.LINHAS ORDER BY ID")});
    vx::ui::DataSource ds(nullptr, q.get());
    vx::ui::DBGrid grid;
    grid.resize(400, 300);
    grid.setDataSource(&ds);
    q->open();
    grid.show();
    QAbstractItemModel* model = grid.model();
    EXPECT_EQ(model->rowCount(), vx::db::Query::kOpenPacket);
    EXPECT_TRUE(model->canFetchMore({}));
    EXPECT_EQ(model->index(0, 1).data().toString(), QStringLiteral("Linha 1"));

    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    grid.scrollToBottom();
    QTRY_VERIFY(model->rowCount() > vx::db::Query::kOpenPacket);
    EXPECT_EQ(resets.count(), 0);
    ASSERT_GE(inserted.count(), 1);
    EXPECT_EQ(inserted.first()[1].toInt(), vx::db::Query::kOpenPacket);  // added after the rows shown
    const int shown = model->rowCount();
    EXPECT_LT(shown, kRows);
    EXPECT_EQ(model->index(shown - 1, 0).data(vx::ui::DataSetModel::ValueRole).toDouble(), shown);

    // A cursor movement beyond the rows read brings them into the grid too.
    q->setRecNo(1500);
    EXPECT_EQ(model->rowCount(), q->fetchedCount());
    EXPECT_GE(model->rowCount(), 1500);
    EXPECT_EQ(grid.currentIndex().row(), 1499);

    vx::report::Report listing;
    listing.setModel(model);
    EXPECT_EQ(listing.rowCount(), kRows);
    EXPECT_EQ(model->rowCount(), kRows);
    EXPECT_FALSE(model->canFetchMore({}));
    EXPECT_EQ(listing.fieldText(kRows - 1, QStringLiteral("NOME")), QStringLiteral("Linha 2000"));
}

// A lookup combo box bound to a field: choosing an item (by typing its text,
// as a keyboard user does) writes the item's key into the field, and moving
// the dataset's row shows the text of the new row's key. User names are text
// keys, region groups number keys.
TEST(DataAware, TheBoundLookupComboWritesTheChosenKeyAndFollowsTheRow) {
    struct Case {
        const char* rows;  // the dataset, ordered
        const char* list;  // the lookup list
        const char* keyField;
        const char* listField;
        const char* dataField;
        QStringList shown;   // the text shown at each row
        const char* typed;   // the start of an item's text
        Variant chosen;      // the key that item writes
        QString chosenText;  // the item's text
    };
    const Case cases[] = {
        {"SELECT ID_EQUIPE_VENDA_USUARIO, USERNAME FROM VOREX_VEN.EQUIPE_VENDA_USUARIO ORDER BY 1",
         "SELECT USERNAME, NOME FROM VOREX_RH.FUNCIONARIO WHERE USERNAME IS NOT NULL ORDER BY USERNAME",
         "USERNAME", "NOME", "USERNAME",
         {QStringLiteral("Ana Souza"), QString(), QString(), QString()},
         "Eduardo", Variant("EDU"), QStringLiteral("Eduardo Lima")},
        {"SELECT ID_EQUIPE_VENDA, ID_GRUPO_REGIAO_VENDA FROM VOREX_VEN.EQUIPE_VENDA ORDER BY 1",
         "SELECT ID_GRUPO_REGIAO_VENDA, DESCRICAO FROM VOREX_FIN.GRUPO_REGIAO_VENDA ORDER BY 1",
         "ID_GRUPO_REGIAO_VENDA", "DESCRICAO", "ID_GRUPO_REGIAO_VENDA",
         {QStringLiteral("Sul"), QString(), QString()},
         "No", Variant(2.0), QStringLiteral("Norte")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        vx::test::SalesFixture fx;
        fx.db.exec("INSERT INTO VOREX_FIN.GRUPO_REGIAO_VENDA (ID_GRUPO_REGIAO_VENDA, DESCRICAO) VALUES (2, 'Norte');");
        Handled h;
        auto rows = fx.query({QString::fromLatin1(c.rows)});
        rows->setCachedUpdates(true);
        auto list = fx.query({QString::fromLatin1(c.list)});
        list->open();
        rows->open();
        vx::ui::DataSource ds(nullptr, rows.get());
        QWidget form;
        auto* box = new vx::ui::DBLookupComboBox(&form);  // Qt parent ownership
        box->setListSource(*list, QString::fromLatin1(c.keyField), QString::fromLatin1(c.listField));
        box->setDataSource(&ds);
        box->setDataField(QString::fromLatin1(c.dataField));
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

        // Moving the row shows each row's key as its text (nothing for a key not listed).
        for (int r = 0; r < static_cast<int>(c.shown.size()); ++r) {
            rows->setRecNo(r + 1);
            EXPECT_EQ(box->currentText(), c.shown[r]) << "row " << r + 1;
        }
        // On the second row the user chooses an item by typing its text.
        rows->setRecNo(2);
        box->setFocus();
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        EXPECT_EQ(box->currentText(), c.chosenText);
        EXPECT_EQ(rows->state(), vx::db::DataSetState::Edit);
        const vx::db::Field& field = rows->fieldByName(QString::fromLatin1(c.dataField));
        EXPECT_EQ(field.value().kind(), c.chosen.kind());
        EXPECT_TRUE(vx::ui::sameKey(field.value(), c.chosen)) << field.asString().toStdString();
        rows->post();
        EXPECT_TRUE(vx::ui::sameKey(rows->valueAt(1, field.index()), c.chosen));
        // Away and back: the other row's text, then the chosen one again.
        rows->setRecNo(1);
        EXPECT_EQ(box->currentText(), c.shown[0]);
        rows->setRecNo(2);
        EXPECT_EQ(box->currentText(), c.chosenText);
        // On the third row the user opens the list, types and confirms with Enter.
        rows->post();
        rows->setRecNo(3);
        ASSERT_EQ(box->currentIndex(), -1);
        box->showPopup();
        QTest::keyClicks(box->view(), QString::fromLatin1(c.typed));
        QTest::keyClick(box->view(), Qt::Key_Return);
        EXPECT_EQ(box->currentText(), c.chosenText);
        EXPECT_TRUE(vx::ui::sameKey(field.value(), c.chosen)) << field.asString().toStdString();
        EXPECT_TRUE(h.failures.isEmpty()) << h.failures.join(QLatin1Char('\n')).toStdString();
    }
}

namespace {

// A users grid of the richer grid with its check-box item, over a cached
// dataset that stores the flag when its updates are applied.
struct UsersGrid {
    vx::test::SalesFixture fx;
    Handled h;
    std::unique_ptr<vx::db::Query> q = fx.query({QStringLiteral(
        "SELECT ID_EQUIPE_VENDA_USUARIO, USERNAME, VISUALIZA_PEDIDO_EQUIPE FROM VOREX_VEN.EQUIPE_VENDA_USUARIO ORDER BY 1")});
    vx::db::UpdateSQL update;
    vx::ui::DataSource ds{nullptr, q.get()};
    vx::ui::cxGridDBTableView view;
    QTableView* table = view.view();
    QSignalSpy resets{table->model(), &QAbstractItemModel::modelReset};
    QSignalSpy changes{table->model(), &QAbstractItemModel::dataChanged};

    UsersGrid() {
        q->setCachedUpdates(true);
        update.modifySQL = {QStringLiteral("UPDATE VOREX_VEN.EQUIPE_VENDA_USUARIO SET VISUALIZA_PEDIDO_EQUIPE = "
                                           ":VISUALIZA_PEDIDO_EQUIPE WHERE ID_EQUIPE_VENDA_USUARIO = "
                                           ":OLD_ID_EQUIPE_VENDA_USUARIO")};
        q->setUpdateObject(&update);
        view.createColumn(QStringLiteral("colUsuario"), QStringLiteral("USERNAME"), QStringLiteral("Usuário"), 120);
        vx::ui::cxGridColumn& sees = view.createColumn(QStringLiteral("colVisualiza"),
                                                       QStringLiteral("VISUALIZA_PEDIDO_EQUIPE"),
                                                       QStringLiteral("Visualizar Pedidos da Equipe"), 160);
        sees.checkBox = true;
        sees.valueChecked = QStringLiteral("1");
        sees.valueUnchecked = QStringLiteral("0");
        view.refreshItems();
        view.setDataSource(&ds);
        q->open();
        view.resize(400, 200);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        QApplication::setActiveWindow(&view);
        resets.clear();  // opening resets the model once
        changes.clear();
    }
    QString flag() const { return q->fieldByName(QStringLiteral("VISUALIZA_PEDIDO_EQUIPE")).asString(); }
    QString shown(int row) const { return table->model()->index(row, 1).data(Qt::EditRole).toString(); }
    // Only `row` was told to repaint since the last call.
    void onlyRowChanged(int row) {
        EXPECT_GE(changes.count(), 1);
        for (const QList<QVariant>& c : changes) {
            EXPECT_EQ(c[0].toModelIndex().row(), row);
            EXPECT_EQ(c[1].toModelIndex().row(), row);
        }
        changes.clear();
        EXPECT_EQ(resets.count(), 0);
    }
    double stored(const char* user) {
        return fx.scalar(std::string("SELECT VISUALIZA_PEDIDO_EQUIPE FROM VOREX_VEN.EQUIPE_VENDA_USUARIO WHERE "
                                     "USERNAME = '") + user + "'");
    }
};

}  // namespace

// The check-box item of the richer grid: a click on the cell writes the
// checked value into the field, another the unchecked one, and only that row
// is repainted; the cached change is stored as written.
TEST(DataAware, TheCheckBoxItemWritesCheckedAndUncheckedValuesAndRepaintsItsRow) {
    UsersGrid g;
    // BRUNO (second row) does not see the team's orders: a click ticks, another unticks.
    const QPoint cell = g.table->visualRect(g.table->model()->index(1, 1)).center();
    for (const char* value : {"1", "0", "1"}) {
        QTest::mouseClick(g.table->viewport(), Qt::LeftButton, {}, cell);
        EXPECT_EQ(g.q->recNo(), 2);
        EXPECT_EQ(g.q->state(), vx::db::DataSetState::Edit);
        EXPECT_EQ(g.flag(), QLatin1String(value));
        EXPECT_EQ(g.shown(1), QLatin1String(value));
        g.onlyRowChanged(1);
    }
    g.q->post();
    // ANA (first row) sees them: unticked, the unchecked value round trip.
    const QPoint first = g.table->visualRect(g.table->model()->index(0, 1)).center();
    QTest::mouseClick(g.table->viewport(), Qt::LeftButton, {}, first);
    EXPECT_EQ(g.q->recNo(), 1);
    EXPECT_EQ(g.flag(), QStringLiteral("0"));
    g.q->post();
    EXPECT_TRUE(g.h.failures.isEmpty()) << g.h.failures.join(QLatin1Char('\n')).toStdString();
    g.fx.database->applyUpdates({g.q.get()});
    EXPECT_EQ(g.stored("ANA"), 0);
    EXPECT_EQ(g.stored("BRUNO"), 1);
    // Read back: the stored values show as the check states they were written from.
    g.q->close();
    g.q->open();
    EXPECT_EQ(g.shown(0), QStringLiteral("0"));
    EXPECT_EQ(g.shown(1), QStringLiteral("1"));
    QTest::mouseClick(g.table->viewport(), Qt::LeftButton, {}, cell);
    EXPECT_EQ(g.flag(), QStringLiteral("0"));
}

// The space bar on the check-box cell ticks and unticks as a click does, so
// that keyboard users can tick.
TEST(DataAware, TheSpaceBarOnTheCheckBoxItemTicksAsAClickDoes) {
    UsersGrid g;
    g.table->setFocus();
    g.table->setCurrentIndex(g.table->model()->index(0, 1));  // ANA sees the team's orders
    ASSERT_EQ(g.q->recNo(), 1);
    g.changes.clear();
    QTest::keyClick(g.table, Qt::Key_Space);
    EXPECT_EQ(g.flag(), QStringLiteral("0"));
    g.onlyRowChanged(0);
    QTest::keyClick(g.table, Qt::Key_Space);
    EXPECT_EQ(g.flag(), QStringLiteral("1"));
    g.onlyRowChanged(0);
}

// What a numeric field's edit takes as typed: digits, a leading minus and the
// decimal comma where the field has decimals; letters never. Each case types
// into a fresh edit of the team code with a display format (or none).
TEST(DataAware, ANumericFieldsEditTakesOnlyWhatANumberCanHold) {
    vx::test::SalesFixture fx;
    BrazilianFormats br;
    Handled h;
    struct Case {
        const char* format;  // of the field; empty: none
        bool currency;       // a money edit with two decimals
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"", false, "abc", ""},
        {"", false, "12,5x", "12,5"},
        {"", false, "-7", "-7"},
        {"0", false, "12,5", "125"},
        {"#,##0.00", false, "3,14159", "3,14"},
        {"", true, "9,999", "9,99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.typed);
        auto q = teams(fx);
        q->setCachedUpdates(true);
        q->fieldDef(QStringLiteral("CODIGO_EQUIPE_VENDA")).displayFormat = QString::fromLatin1(c.format);
        q->open();
        vx::ui::DataSource ds(nullptr, q.get());
        QWidget form;
        vx::ui::DBEdit* edit = c.currency ? new vx::ui::DBCurrencyEdit(&form) : new vx::ui::DBEdit(&form);  // Qt parent ownership
        edit->setDataSource(&ds);
        edit->setDataField(QStringLiteral("CODIGO_EQUIPE_VENDA"));
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown));
        EXPECT_TRUE(edit->updateRecord());
        q->cancel();
    }
    // A text field takes letters as before.
    auto q = teams(fx);
    q->open();
    vx::ui::DataSource ds(nullptr, q.get());
    vx::ui::DBEdit text;
    text.setDataSource(&ds);
    text.setDataField(QStringLiteral("DESCRICAO"));
    text.clear();
    QTest::keyClicks(&text, QStringLiteral("abc"));
    EXPECT_EQ(text.text(), QStringLiteral("abc"));
    EXPECT_TRUE(h.failures.isEmpty());
}

// A value a field cannot convert is refused in Portuguese; through an edit,
// the refusal stops the post and the edit keeps the text.
TEST(DataAware, ConversionRefusalsArePortugueseAndKeepTheText) {
    vx::test::SalesFixture fx;
    BrazilianFormats br;
    auto q = fx.query({QStringLiteral("SELECT CODIGO_EQUIPE_VENDA, TO_DATE('05/03/2024','DD/MM/YYYY') DATA FROM "
                                      "VOREX_VEN.EQUIPE_VENDA ORDER BY 1")});
    q->setCachedUpdates(true);
    q->open();
    vx::ui::DataSource ds(nullptr, q.get());
    vx::ui::DBEdit date;
    date.setDataSource(&ds);
    date.setDataField(QStringLiteral("DATA"));
    date.clear();
    QTest::keyClicks(&date, QStringLiteral("31/31/2024"));
    q->edit();
    try {
        q->post();
        ADD_FAILURE() << "a date of month 31 was posted";
    } catch (const vx::EDatabaseError& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("'31/31/2024' não é uma data válida."));
    }
    EXPECT_EQ(date.text(), QStringLiteral("31/31/2024"));
    EXPECT_EQ(q->state(), vx::db::DataSetState::Edit);
    struct Case {
        const char* field;
        const char* text;
        const char* message;
    };
    for (const Case& c : {Case{"CODIGO_EQUIPE_VENDA", "abc", "'abc' não é um número válido."},
                          Case{"DATA", "31/31/2024", "'31/31/2024' não é uma data válida."}}) {
        try {
            q->fieldByName(QString::fromLatin1(c.field)).setAsString(QString::fromLatin1(c.text));
            ADD_FAILURE() << c.text << " was taken";
        } catch (const vx::EDatabaseError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
    q->cancel();
}

// Alt and a letter that no enabled button takes never types the letter;
// with the button enabled, the same keys click it.
TEST(DataAware, AltAndALetterNeverType) {
    Handled h;
    QWidget form;
    auto* layout = new QVBoxLayout(&form);  // Qt parent ownership
    vx::ui::ToolBar bar(&form);
    vx::ui::ToolButton* exclui = bar.addButton(QStringLiteral("B_Exclui"), QStringLiteral("&Exclui"));
    int clicks = 0;
    QObject::connect(exclui, &QToolButton::clicked, &form, [&] { ++clicks; });
    auto* edit = new QLineEdit(&form);  // Qt parent ownership
    layout->addWidget(&bar);
    layout->addWidget(edit);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QApplication::setActiveWindow(&form);
    edit->setFocus();
    edit->setText(QStringLiteral("70"));
    exclui->setEnabled(false);
    QTest::keyClick(edit, Qt::Key_E, Qt::AltModifier);
    QTest::keyClick(edit, Qt::Key_Z, Qt::AltModifier);  // no caption has it
    EXPECT_EQ(edit->text(), QStringLiteral("70"));
    EXPECT_EQ(clicks, 0);
    exclui->setEnabled(true);
    QTest::keyClick(edit, Qt::Key_E, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return clicks == 1; }, 2000));
    EXPECT_EQ(edit->text(), QStringLiteral("70"));
    // Plain letters still type.
    QTest::keyClick(edit, Qt::Key_E);
    EXPECT_EQ(edit->text(), QStringLiteral("70e"));
}

// A disabled flat button looks disabled: its caption is not painted as an enabled one's.
TEST(DataAware, ADisabledToolButtonLooksDisabled) {
    vx::ui::ToolBar bar;
    vx::ui::ToolButton* b = bar.addButton(QStringLiteral("B_Exclui"), QStringLiteral("&Exclui"));
    bar.resize(200, 26);
    const QImage enabled = b->grab().toImage();
    b->setEnabled(false);
    const QImage disabled = b->grab().toImage();
    EXPECT_NE(enabled, disabled);
    EXPECT_NE(b->palette().color(QPalette::Disabled, QPalette::ButtonText), QColor(Qt::darkBlue));
    EXPECT_EQ(b->palette().color(QPalette::Active, QPalette::ButtonText), QColor(Qt::darkBlue));
}
