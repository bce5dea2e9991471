// The detail form on a real database: entry operations, the save and the
// delete inside the transaction, failures at every step, the close prompt,
// consult mode, Enter, and the caption table.
#include "data/U_Datamodule_Library.h"
#include "framework/C_DetailGrid2.h"
#include "framework/FrameworkFixture.h"
#include "platform/db/sqlite/Connection.h"
#include "platform/db/Database.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "support/QtPrinting.h"

#include <sqlite3.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace vx::framework;
using vx::db::DataSetState;
using vx::ui::Answer;

namespace {

// A detail form as a screen derives it: a field, a plain sub-grid and a memo.
class TeamDetail : public TF_DetailGrid2 {
public:
    // Builds the controls into clientArea() under a vertical layout: two plain edits, a grid over
    // its own members query, a DBEdit bound to DS_Main and a memo. DS_Main has no dataset until a
    // test sets one.
    explicit TeamDetail(QWidget* parent) : TF_DetailGrid2(parent, QStringLiteral("F_TeamDetail")) {
        auto* layout = new QVBoxLayout(clientArea());  // Qt parent ownership
        edtDescricao = new QLineEdit(clientArea());
        edtDescricao->setObjectName(QStringLiteral("edtDescricao"));
        edtOutro = new QLineEdit(clientArea());
        edtOutro->setObjectName(QStringLiteral("edtOutro"));
        Members = new vx::db::Query(this);
        Members->setDatabaseName(QStringLiteral("Data_Base"));
        Members->setSQL({QStringLiteral("SELECT ID_EQUIPE_VENDA_MEMBRO, ID_EQUIPE_VENDA, CODIGO_REPRESENTANTE FROM "
                                        "VOREX_VEN.EQUIPE_VENDA_MEMBRO ORDER BY 1")});
        DS_Members = new vx::ui::DataSource(this, Members);
        DBGrid_Members = new vx::ui::DBGrid(clientArea());
        DBGrid_Members->setObjectName(QStringLiteral("DBGrid_Members"));
        DBGrid_Members->setDataSource(DS_Members);
        DS_Main = new vx::ui::DataSource(this);
        DBEdit_Descricao = new vx::ui::DBEdit(clientArea());
        DBEdit_Descricao->setObjectName(QStringLiteral("DBEdit_Descricao"));
        DBEdit_Descricao->setDataSource(DS_Main);
        DBEdit_Descricao->setDataField(QStringLiteral("DESCRICAO"));
        layout->addWidget(DBEdit_Descricao);
        Memo = new QPlainTextEdit(clientArea());
        Memo->setObjectName(QStringLiteral("Memo"));
        layout->addWidget(edtDescricao);
        layout->addWidget(edtOutro);
        layout->addWidget(DBGrid_Members);
        layout->addWidget(Memo);
        // Setting FirstTabField before FormShow is what puts focus on edtDescricao when the form
        // opens. shows counts each run of this handler, so tests can see whether it ran again.
        OnShow = [this] {
            FirstTabField = edtDescricao;
            FormShow();
            ++shows;
            // The form is shown once per modal run and is reused across runs, so the members query
            // is opened only on the first show.
            if (!Members->active()) Members->open();
        };
    }
    QLineEdit* edtDescricao;
    QLineEdit* edtOutro;
    vx::db::Query* Members;
    vx::ui::DataSource* DS_Members;
    vx::ui::DBGrid* DBGrid_Members;
    QPlainTextEdit* Memo;
    vx::ui::DataSource* DS_Main;
    vx::ui::DBEdit* DBEdit_Descricao;
    int shows = 0;
};

class DetailTest : public vx::test::FrameworkFixture {
protected:
    // Q_Equipe caches its updates and applies them through Upd_Equipe. Those statements find the
    // row by the OLD_ value of the key, so a changed id still reaches the stored row. The query
    // opens on the three fixture teams, ordered by id.
    DetailTest() {
        Q_Equipe = db.query({QStringLiteral("SELECT ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO FROM VOREX_VEN.EQUIPE_VENDA "
                                            "ORDER BY ID_EQUIPE_VENDA")});
        Upd_Equipe = std::make_unique<vx::db::UpdateSQL>();
        Upd_Equipe->insertSQL << QStringLiteral(
            "INSERT INTO VOREX_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO) VALUES "
            "(:ID_EQUIPE_VENDA, :CODIGO_EQUIPE_VENDA, :DESCRICAO)");
        Upd_Equipe->modifySQL << QStringLiteral(
            "UPDATE VOREX_VEN.EQUIPE_VENDA SET CODIGO_EQUIPE_VENDA = :CODIGO_EQUIPE_VENDA, DESCRICAO = :DESCRICAO "
            "WHERE ID_EQUIPE_VENDA = :OLD_ID_EQUIPE_VENDA");
        Upd_Equipe->deleteSQL << QStringLiteral("DELETE FROM VOREX_VEN.EQUIPE_VENDA WHERE ID_EQUIPE_VENDA = :OLD_ID_EQUIPE_VENDA");
        Q_Equipe->setCachedUpdates(true);
        Q_Equipe->setUpdateObject(Upd_Equipe.get());
        Q_Equipe->open();
        // The form has no parent and serves every modal run within one test.
        form = std::make_unique<TeamDetail>(nullptr);
    }
    // The form is destroyed explicitly first, while the query and update object it worked on still
    // exist.
    ~DetailTest() override { form.reset(); }

    // The teams as stored: "id:code:description" rows.
    QStringList stored() {
        QStringList rows;
        const auto rs = db.connection().execute(
            "SELECT ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO FROM VOREX_VEN.EQUIPE_VENDA ORDER BY 1");
        for (const auto& r : rs.rows)
            rows << r[0].toString() + QLatin1Char(':') + r[1].toString() + QLatin1Char(':') + r[2].toString();
        return rows;
    }
    // The teams as the dataset holds them, in the same form.
    QStringList listed() const {
        QStringList rows;
        for (int r = 0; r < Q_Equipe->recordCount(); ++r)
            rows << Q_Equipe->valueAt(r, 0).toString() + QLatin1Char(':') + Q_Equipe->valueAt(r, 1).toString() +
                        QLatin1Char(':') + Q_Equipe->valueAt(r, 2).toString();
        return rows;
    }
    bool inTransaction() { return db.database->inTransaction(); }
    // Writes into the current record of Q_Equipe through the field, as typing into a bound control
    // would.
    void type(const char* field, const QString& value) { Q_Equipe->fieldByName(QString::fromLatin1(field)).setAsString(value); }

    std::unique_ptr<vx::db::Query> Q_Equipe;
    std::unique_ptr<vx::db::UpdateSQL> Upd_Equipe;
    std::unique_ptr<TeamDetail> form;
};

}  // namespace

// The step runs inside the modal form, where the dataset is already in Insert and focus is on
// edtDescricao. Saving must call OnCommit once with false while a transaction is open. It must
// then hide the form and end the transaction, leaving the row stored, nothing pending and no box
// shown.
TEST_F(DetailTest, NewRecordIsSavedInsideOneTransactionWithOnCommit) {
    std::vector<bool> commits;
    form->OnCommit = [&](bool deleting) {
        commits.push_back(deleting);
        EXPECT_TRUE(inTransaction());
    };
    whenModal([&](QWidget&) {
        EXPECT_EQ(Q_Equipe->state(), DataSetState::Insert);
        EXPECT_EQ(form->focusWidget(), form->edtDescricao);
        type("ID_EQUIPE_VENDA", "9");
        type("CODIGO_EQUIPE_VENDA", "900");
        type("DESCRICAO", "NOVA EQUIPE");
        form->B_Grava->click();
    });
    // Blocks until the form is hidden, so the checks below see the state after the whole modal
    // run.
    form->NovoRegistro(*Q_Equipe);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(commits, std::vector<bool>{false});
    EXPECT_FALSE(inTransaction());
    EXPECT_TRUE(stored().contains(QStringLiteral("9:900:NOVA EQUIPE")));
    EXPECT_FALSE(Q_Equipe->updatesPending());
    EXPECT_TRUE(boxes->shown().empty());
}

// Answering No to the delete confirmation stops before any transaction. Exactly one Yes/No
// confirmation is shown, and all three rows remain in both the database and the dataset.
TEST_F(DetailTest, DeleteAnsweredNoStartsNoTransaction) {
    const QStringList before = stored();
    boxes->answer(Answer::No);
    Q_Equipe->last();
    form->ExcluiRegistro(*Q_Equipe);
    ASSERT_EQ(boxes->shown().size(), 1u);
    EXPECT_EQ(boxes->shown()[0].text, QStringLiteral("Deseja excluir registro?"));
    EXPECT_EQ(boxes->shown()[0].kind, vx::ui::MessageKind::Confirmation);
    EXPECT_EQ(boxes->shown()[0].buttons, vx::ui::Buttons::YesNo);
    EXPECT_FALSE(inTransaction());
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(Q_Equipe->recordCount(), 3);
}

// OnCommit receives true for a delete. Team 3, last by id, has no members, so its delete goes
// through and two teams remain.
TEST_F(DetailTest, DeleteCommitsOrRollsBackAndDiscardsTheCache) {
    std::vector<bool> commits;
    form->OnCommit = [&](bool deleting) { commits.push_back(deleting); };
    boxes->answer(Answer::Yes);
    Q_Equipe->last();  // team 3 has no members
    form->ExcluiRegistro(*Q_Equipe);
    EXPECT_EQ(commits, std::vector<bool>{true});
    EXPECT_EQ(stored(), (QStringList{"1:100:EQUIPE SUL", "2:200:SÓ VENDEDORES"}));
    EXPECT_FALSE(inTransaction());

    // Team 1 has members: the server refuses, everything is undone and the cache discarded.
    boxes->answer(Answer::Yes);
    // A change to team 1 is posted into the cache but not applied before the delete. When the
    // server refuses the delete, EDatabaseError escapes, the transaction is rolled back and the
    // cache discarded, so the description reads EQUIPE SUL again.
    Q_Equipe->first();
    Q_Equipe->edit();
    type("DESCRICAO", "ALTERADA SEM GRAVAR");
    Q_Equipe->post();
    EXPECT_THROW(form->ExcluiRegistro(*Q_Equipe), vx::EDatabaseError);
    EXPECT_FALSE(inTransaction());
    EXPECT_FALSE(Q_Equipe->updatesPending());
    EXPECT_EQ(Q_Equipe->recordCount(), 2);
    Q_Equipe->first();
    EXPECT_EQ(Q_Equipe->fieldByName(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("EQUIPE SUL"));
    EXPECT_EQ(stored(), (QStringList{"1:100:EQUIPE SUL", "2:200:SÓ VENDEDORES"}));
}

// The host starts a transaction before the form runs and inserts into it. The form's save commits
// that work together with the change to team 1, and a second connection then sees both.
TEST_F(DetailTest, AHostHeldTransactionIsCommittedWithTheSave) {
    db.database->startTransaction();
    auto hostWork = db.query({QStringLiteral("INSERT INTO VOREX_FIN.GRUPO_REGIAO_VENDA (ID_GRUPO_REGIAO_VENDA, DESCRICAO) VALUES (7, 'Norte')")});
    hostWork->execSQL();
    whenModal([&](QWidget&) {
        type("DESCRICAO", "SUL ALTERADA");
        form->B_Grava->click();
    });
    form->AlteraRegistro(*Q_Equipe);
    EXPECT_FALSE(inTransaction());
    // A separate connection, whose reads show what the save left in the database.
    auto other = db.db.openAnother();
    EXPECT_EQ(other->execute("SELECT DESCRICAO FROM VOREX_FIN.GRUPO_REGIAO_VENDA WHERE ID_GRUPO_REGIAO_VENDA = 7").rows.size(), 1u);
    EXPECT_EQ(other->execute("SELECT DESCRICAO FROM VOREX_VEN.EQUIPE_VENDA WHERE ID_EQUIPE_VENDA = 1").rows.at(0)[0].toString(),
              QStringLiteral("SUL ALTERADA"));
}

// A failure at each step of a save leaves the database as before and the form in edit with the typed values.
TEST_F(DetailTest, AFailureAtEachStepOfASaveRollsBackAndKeepsTheFormInEdit) {
    // Each pass makes one step of the save fail: Post through a throwing beforePost, Apply through
    // code 200 of team 2, OnCommit by throwing, and Commit through a deferred key check. Every
    // pass expects one reported failure and the form still open in edit with the typed values. It
    // also expects no open transaction and the teams and member count unchanged.
    enum class Step { Post, Apply, OnCommit, Commit };
    for (Step step : {Step::Post, Step::Apply, Step::OnCommit, Step::Commit}) {
        SCOPED_TRACE(static_cast<int>(step));
        const QStringList before = stored();
        const double members = db.scalar("SELECT COUNT(*) FROM VOREX_VEN.EQUIPE_VENDA_MEMBRO");
        failures.clear();
        // Both handlers are reset at the start of each pass, so the thrower set for one step does
        // not carry into the next.
        Q_Equipe->beforePost = nullptr;
        form->OnCommit = [](bool) {};
        switch (step) {
        case Step::Post: Q_Equipe->beforePost = [](vx::db::Query&) { throw vx::Exception(QStringLiteral("Informe o código")); }; break;
        case Step::Apply: break;  // the code of team 2: the unique key refuses it
        case Step::OnCommit: form->OnCommit = [](bool) { throw vx::Exception(QStringLiteral("OnCommit falhou")); }; break;
        case Step::Commit:
            // Further work in the transaction whose check the server makes at commit.
            form->OnCommit = [this](bool) {
                // With defer_foreign_keys on, SQLite checks foreign keys at commit time. So the
                // insert of a member for team 77, absent from the fixture, succeeds, and the
                // commit itself fails.
                sqlite3_exec(db.db.sqliteConnection().handle(), "PRAGMA defer_foreign_keys = ON", nullptr, nullptr, nullptr);
                db.query({QStringLiteral("INSERT INTO VOREX_VEN.EQUIPE_VENDA_MEMBRO (ID_EQUIPE_VENDA_MEMBRO, ID_EQUIPE_VENDA, "
                                         "CODIGO_REPRESENTANTE) VALUES (999, 77, 10)")})
                    ->execSQL();
            };
            break;
        }
        QString stateAfter, codeAfter, descriptionAfter;
        bool visibleAfter = false;
        // The state is read right after the failed save. No at the close prompt then drops the
        // typed values, so the next pass starts from the stored rows.
        whenModal([&](QWidget&) {
            type("CODIGO_EQUIPE_VENDA", step == Step::Apply ? "200" : "150");
            type("DESCRICAO", "DIGITADA");
            form->B_Grava->click();
            visibleAfter = form->isVisible();
            stateAfter = Q_Equipe->state() == DataSetState::Edit ? QStringLiteral("edit") : QStringLiteral("other");
            codeAfter = Q_Equipe->fieldByName(QStringLiteral("CODIGO_EQUIPE_VENDA")).asString();
            descriptionAfter = Q_Equipe->fieldByName(QStringLiteral("DESCRICAO")).asString();
            boxes->answer(Answer::No);
            form->B_Sair->click();
        });
        Q_Equipe->first();
        form->AlteraRegistro(*Q_Equipe);
        EXPECT_TRUE(visibleAfter);
        EXPECT_EQ(stateAfter, QStringLiteral("edit"));
        EXPECT_EQ(codeAfter, step == Step::Apply ? QStringLiteral("200") : QStringLiteral("150"));
        EXPECT_EQ(descriptionAfter, QStringLiteral("DIGITADA"));
        EXPECT_EQ(failures.size(), 1);
        EXPECT_FALSE(inTransaction());
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM VOREX_VEN.EQUIPE_VENDA_MEMBRO"), members);
        EXPECT_FALSE(Q_Equipe->updatesPending());  // No at the prompt discarded the cache
        // Turned off again so later passes check foreign keys statement by statement.
        sqlite3_exec(db.db.sqliteConnection().handle(), "PRAGMA defer_foreign_keys = OFF", nullptr, nullptr, nullptr);
    }
}

// Cancel at the close prompt keeps the form open with the typed value. No then closes it, returns
// the dataset to Browse and discards the change, so two prompts are shown in all.
TEST_F(DetailTest, CloseBoxPromptsCancelKeepsTheFormAndNoDiscards) {
    whenModal([&](QWidget&) {
        type("DESCRICAO", "DIGITADA");
        boxes->answer(Answer::Cancel);
        form->close();
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(Q_Equipe->fieldByName(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("DIGITADA"));
        boxes->answer(Answer::No);
        form->close();
    });
    form->AlteraRegistro(*Q_Equipe);
    ASSERT_EQ(boxes->shown().size(), 2u);
    EXPECT_EQ(boxes->shown()[0].text, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
    EXPECT_EQ(boxes->shown()[0].buttons, vx::ui::Buttons::YesNoCancel);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Q_Equipe->state(), DataSetState::Browse);
    EXPECT_EQ(Q_Equipe->fieldByName(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("EQUIPE SUL"));
    EXPECT_EQ(stored().first(), QStringLiteral("1:100:EQUIPE SUL"));
}

// The database is switched to the CONSULTA session, which has no update permission. Saving and the
// writable grid are forced on beforehand, so the checks see the form disable them in consult mode
// and restore them when a new record starts.
TEST_F(DetailTest, ConsultModeLocksAllButExitAndANewRecordRestoresEveryControl) {
    vx::test::SalesFixture consulta("CONSULTA");  // no update permission
    // The handle is cleared before the other session's handle is set, and the end of the test
    // restores the fixture's own handle the same way.
    db.database->setHandle(0);
    db.database->setHandle(consulta.handle);
    auto q = consulta.query({QStringLiteral("SELECT ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO FROM VOREX_VEN.EQUIPE_VENDA")});
    q->setCachedUpdates(true);
    q->setUpdateObject(Upd_Equipe.get());
    q->open();
    form->B_Grava->setEnabled(true);
    form->DBGrid_Members->setReadOnly(false);

    struct Seen {
        bool novo, grava, sair, novo1, grava1, sair1, adiciona1, gridReadOnly;
    };
    std::vector<Seen> seen;
    // Records, once per modal run, the enabled state of the buttons and menu items and whether the
    // members grid is read-only.
    auto look = [&] {
        seen.push_back({form->B_Novo->isEnabled(), form->B_Grava->isEnabled(), form->B_Sair->isEnabled(),
                        form->Novo1->isEnabled(), form->Grava1->isEnabled(), form->Sair1->isEnabled(),
                        form->Adiciona1->isEnabled(), form->DBGrid_Members->readOnly()});
    };
    whenModal([&](QWidget&) {
        look();
        q->fieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("NAO GRAVA"));
        form->close();  // no prompt in consult mode
    });
    form->AlteraRegistro(*q);
    EXPECT_TRUE(form->NO_Update);
    EXPECT_TRUE(boxes->shown().empty());
    // More than seven controls had their state saved in consult mode. The new record afterwards
    // restores them all and the count drops to 0.
    EXPECT_GT(form->savedObjectsCount(), 7);
    const int showsInConsult = form->shows;

    whenModal([&](QWidget&) {
        look();
        form->close();
    });
    form->NovoRegistro(*q);
    EXPECT_EQ(form->savedObjectsCount(), 0);
    EXPECT_EQ(form->shows, showsInConsult + 1);  // the show handler is back
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[0].novo || seen[0].grava || seen[0].novo1 || seen[0].grava1 || seen[0].adiciona1);
    EXPECT_TRUE(seen[0].sair && seen[0].sair1 && seen[0].gridReadOnly);
    EXPECT_TRUE(seen[1].novo && seen[1].grava && seen[1].sair && seen[1].novo1 && seen[1].grava1 && seen[1].sair1 &&
                seen[1].adiciona1);
    EXPECT_FALSE(seen[1].gridReadOnly);
    db.database->setHandle(0);
    db.database->setHandle(db.handle);
}

// Enter in the plain edit moves focus to edtOutro. In the members grid, which has three columns,
// Enter steps the column from 1 to 2, wraps to 0, then goes to 1. In the memo, Enter is left to
// insert a new line, giving "a\nb".
TEST_F(DetailTest, EnterMovesOnGridColumnsWrapAndMemosTakeNewLines) {
    std::vector<int> columns;
    QString memoText;
    QWidget* afterEdit = nullptr;
    whenModal([&](QWidget&) {
        QTest::keyClick(form->edtDescricao, Qt::Key_Return);
        afterEdit = form->focusWidget();
        form->DBGrid_Members->setFocus();
        form->DBGrid_Members->setSelectedColumn(1);
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(form->DBGrid_Members, Qt::Key_Return);
            columns.push_back(form->DBGrid_Members->selectedColumn());
        }
        form->Memo->setFocus();
        QTest::keyClicks(form->Memo, QStringLiteral("a"));
        QTest::keyClick(form->Memo, Qt::Key_Return);
        QTest::keyClicks(form->Memo, QStringLiteral("b"));
        memoText = form->Memo->toPlainText();
        boxes->answer(Answer::No);
        form->close();
    });
    form->AlteraRegistro(*Q_Equipe);
    EXPECT_EQ(afterEdit, form->edtOutro);
    EXPECT_EQ(columns, (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(memoText, QStringLiteral("a\nb"));
}

// The first B_Novo click fails to save because team 1 already uses the code. One failure is
// reported, the typed code stays, and the dataset holds four rows: the three teams and the record
// being inserted. With a free code the click saves, starts a new insert and runs the show handler
// a second time.
TEST_F(DetailTest, NewWithAFailingSaveShowsTheErrorAndStartsNoNewRecord) {
    whenModal([&](QWidget&) {
        type("ID_EQUIPE_VENDA", "9");
        type("CODIGO_EQUIPE_VENDA", "100");  // taken by team 1
        form->B_Novo->click();
        EXPECT_EQ(failures.size(), 1);
        EXPECT_TRUE(failures.value(0).startsWith(QStringLiteral("ORA-00001")));
        EXPECT_EQ(Q_Equipe->fieldByName(QStringLiteral("CODIGO_EQUIPE_VENDA")).asString(), QStringLiteral("100"));
        EXPECT_EQ(Q_Equipe->recordCount(), 4);  // the one being inserted, no second
        type("CODIGO_EQUIPE_VENDA", "901");
        form->B_Novo->click();  // saved; a new record starts and the form re-initialises
        EXPECT_EQ(Q_Equipe->state(), DataSetState::Insert);
        EXPECT_EQ(form->shows, 2);
        form->close();
    });
    form->NovoRegistro(*Q_Equipe);
    EXPECT_TRUE(stored().contains(QStringLiteral("9:901:")));
    EXPECT_EQ(Q_Equipe->state(), DataSetState::Browse);  // the untouched new record was cancelled
}

// ConsultaRegistro opens the form in Browse with saving and new disabled on both the buttons and
// the menu. After Escape closes it, all four are enabled again.
TEST_F(DetailTest, ViewModeDisablesSavingAndGivesItBackAfterwards) {
    bool grava = true, novo = true;
    whenModal([&](QWidget&) {
        grava = form->B_Grava->isEnabled() || form->Grava1->isEnabled();
        novo = form->B_Novo->isEnabled() || form->Novo1->isEnabled();
        EXPECT_EQ(Q_Equipe->state(), DataSetState::Browse);
        QTest::keyClick(form.get(), Qt::Key_Escape);
    });
    form->ConsultaRegistro(*Q_Equipe);
    EXPECT_FALSE(grava);
    EXPECT_FALSE(novo);
    EXPECT_TRUE(form->B_Grava->isEnabled() && form->B_Novo->isEnabled() && form->Grava1->isEnabled() && form->Novo1->isEnabled());
}

// Uses its own application and library data module instead of the fixture, setting both globals
// and clearing them at the end. Each active language index gives the captions listed after it, and
// B_Novo, Grava1 and Modifica1 keep the same text throughout.
TEST(DetailCaptions, TheLanguageDispatcherSwitchesTheMenuCaptions) {
    vx::ui::Application app;
    vx::data::ModuleApplication = &app;
    auto* dm = new vx::data::TDataModule_Library(&app);  // Qt parent ownership
    vx::data::DataModule_Library = dm;
    {
        // Built without a name, the form takes F_DetailGrid2 as its object name, as checked at the
        // end of the block.
        TF_DetailGrid2 form(nullptr);
        auto captions = [&] {
            return QStringList{form.Novo1->text(), form.Sair1->text(), form.Adiciona1->text(), form.Exclui1->text(),
                               form.Grava1->text(), form.Modifica1->text(), form.B_Novo->text()};
        };
        EXPECT_EQ(captions(), (QStringList{"&Novo", "&Sair", "&Adiciona", "&Exclui", "&Grava", "&Modifica", "&Novo"}));
        dm->siLangDispatcher_Main->setActiveLanguage(2);
        EXPECT_EQ(captions(), (QStringList{"&Nuevo", "&Salir", "&Añade", "&Borra", "&Grava", "&Modifica", "&Novo"}));
        dm->siLangDispatcher_Main->setActiveLanguage(3);
        EXPECT_EQ(captions(), (QStringList{"&New", "E&xit", "&Adds", "&Delete", "&Grava", "&Modifica", "&Novo"}));
        dm->siLangDispatcher_Main->setActiveLanguage(1);
        EXPECT_EQ(captions().mid(0, 4), (QStringList{"&Novo", "&Sair", "&Adiciona", "&Exclui"}));
        EXPECT_EQ(form.objectName(), QStringLiteral("F_DetailGrid2"));
        EXPECT_EQ(form.siLang_F_DetailGrid2->objectName(), QStringLiteral("siLang_F_DetailGrid2"));
    }
    vx::data::DataModule_Library = nullptr;
    vx::data::ModuleApplication = nullptr;
}

// DS_Main is bound to Q_Equipe so the DBEdit edits the description. Clicking B_Grava while the
// edit holds focus runs its exit handler before any transaction starts. A throw there stops the
// save, keeps focus and the typed RUIM, and leaves the handler attached, so the second save with
// BOA runs it again and stores the row.
TEST_F(DetailTest, TheExitHandlerOfTheFocusedEditRunsOnceBeforeTheTransaction) {
    form->DS_Main->setDataSet(Q_Equipe.get());
    int runs = 0;
    bool inTransactionWhileRunning = true;
    form->DBEdit_Descricao->OnExit = [&](QObject* sender) {
        ++runs;
        inTransactionWhileRunning = inTransaction();
        EXPECT_EQ(sender, form->DBEdit_Descricao);
        if (Q_Equipe->fieldByName(QStringLiteral("DESCRICAO")).asString() == QStringLiteral("RUIM"))
            throw vx::Exception(QStringLiteral("Descrição inválida"));
    };
    QString afterRefusal;
    whenModal([&](QWidget&) {
        form->DBEdit_Descricao->setFocus();
        form->DBEdit_Descricao->selectAll();
        QTest::keyClicks(form->DBEdit_Descricao, QStringLiteral("RUIM"));
        form->B_Grava->click();  // the tool button takes no focus: the edit still has it
        afterRefusal = Q_Equipe->fieldByName(QStringLiteral("DESCRICAO")).asString();
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->focusWidget(), form->DBEdit_Descricao);
        EXPECT_TRUE(static_cast<bool>(form->DBEdit_Descricao->OnExit));  // attached again
        form->DBEdit_Descricao->selectAll();
        QTest::keyClicks(form->DBEdit_Descricao, QStringLiteral("BOA"));
        form->B_Grava->click();
    });
    form->AlteraRegistro(*Q_Equipe);
    EXPECT_EQ(afterRefusal, QStringLiteral("RUIM"));
    EXPECT_FALSE(inTransactionWhileRunning);
    EXPECT_GE(runs, 2);
    EXPECT_EQ(failures, QStringList{"Descrição inválida"});
    EXPECT_EQ(stored().first(), QStringLiteral("1:100:BOA"));
}

// Esc or the close box while the cursor is still in the field, nothing else
// done: what was typed there is a change, and the prompt decides.
TEST_F(DetailTest, TextStillInTheFieldIsAChangeForTheClosePrompt) {
    form->DS_Main->setDataSet(Q_Equipe.get());
    struct Case {
        const char* name;
        bool escape;  // else the close box
        Answer answer;
        bool stillOpen;
        const char* stored;
    };
    // Cancel keeps the form open with the text still in the field, No closes it and keeps the
    // stored row, and Yes saves DIGITADA. After every case, the dataset's rows must match the
    // database's.
    const Case cases[] = {
        {"Esc, Cancelar", true, Answer::Cancel, true, "1:100:EQUIPE SUL"},
        {"fechar, Não", false, Answer::No, false, "1:100:EQUIPE SUL"},
        {"Esc, Sim", true, Answer::Yes, false, "1:100:DIGITADA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counting the boxes already shown lets each case find its own prompt at that index.
        const std::size_t boxesBefore = boxes->shown().size();
        bool openAfter = false;
        QString textAfter;
        whenModal([&](QWidget&) {
            form->DBEdit_Descricao->setFocus();
            form->DBEdit_Descricao->selectAll();
            QTest::keyClicks(form->DBEdit_Descricao, QStringLiteral("DIGITADA"));
            boxes->answer(c.answer);
            if (c.escape) QTest::keyClick(form->DBEdit_Descricao, Qt::Key_Escape);
            else form->close();
            openAfter = form->isVisible();
            textAfter = form->DBEdit_Descricao->text();
            // A form left open by Cancel is closed with No, so the modal run ends and the next
            // case starts from the stored row.
            if (openAfter) {
                boxes->answer(Answer::No);
                form->close();
            }
        });
        Q_Equipe->first();
        form->AlteraRegistro(*Q_Equipe);
        ASSERT_GT(boxes->shown().size(), boxesBefore);
        EXPECT_EQ(boxes->shown()[boxesBefore].text, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
        EXPECT_EQ(openAfter, c.stillOpen);
        if (c.stillOpen) {
            EXPECT_EQ(textAfter, QStringLiteral("DIGITADA"));
        }
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(stored().first(), QString::fromUtf8(c.stored));
        EXPECT_EQ(listed(), stored());
    }
    EXPECT_TRUE(failures.isEmpty());
}

// Yes on the close prompt and the server refuses the save: the error is
// told, the form stays open in edit with the typed values; when the user
// then gives up, no list keeps the change that never reached the database.
TEST_F(DetailTest, YesOnThePromptWhenTheServerRefusesTheSaveKeepsTheFormOpen) {
    // The server's own trigger, installed as the schema installs its objects.
    db.db.execAsSchema("CREATE TRIGGER VOREX_VEN.TRG_EQUIPE_BLOQUEADA\n"
               "BEFORE UPDATE ON VOREX_VEN.EQUIPE_VENDA\n"
               "FOR EACH ROW\n"
               "BEGIN\n"
               "  SELECT VX_RAISE(20902, 'Equipe bloqueada.') FROM DUAL WHERE :NEW.DESCRICAO = 'BLOQUEADA';\n"
               "END;\n"
               "/\n");
    // Two refusals by the server after Yes at the close prompt. One is a new team reusing code 200
    // of team 2. The other is a change of team 1, where the trigger raises 20902 for the
    // description BLOQUEADA. The reported failure must start with the given prefix.
    struct Case {
        const char* name;
        bool novo;  // a new record, else a change of team 1
        const char* code;
        const char* description;
        const char* refusal;
    };
    const Case cases[] = {
        {"código de outra equipe", true, "200", "DUPLICADA", "ORA-00001"},
        {"gatilho", false, "100", "BLOQUEADA", "ORA-20902"},
    };
    // Both cases compare against the rows taken before either ran, since a refused save must store
    // nothing.
    const QStringList before = stored();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        failures.clear();
        bool openAfter = false;
        QString stateAfter, codeAfter, descriptionAfter;
        whenModal([&](QWidget&) {
            if (c.novo) type("ID_EQUIPE_VENDA", "9");
            type("CODIGO_EQUIPE_VENDA", QString::fromLatin1(c.code));
            type("DESCRICAO", QString::fromLatin1(c.description));
            // Yes tries to save; after the refusal the form stays open in edit, and No then closes
            // it and drops the change.
            boxes->answer(Answer::Yes);
            form->close();
            openAfter = form->isVisible();
            stateAfter = Q_Equipe->state() == DataSetState::Edit ? QStringLiteral("edit") : QStringLiteral("other");
            codeAfter = Q_Equipe->fieldByName(QStringLiteral("CODIGO_EQUIPE_VENDA")).asString();
            descriptionAfter = Q_Equipe->fieldByName(QStringLiteral("DESCRICAO")).asString();
            boxes->answer(Answer::No);
            form->close();
        });
        Q_Equipe->first();
        if (c.novo) form->NovoRegistro(*Q_Equipe);
        else form->AlteraRegistro(*Q_Equipe);
        EXPECT_TRUE(openAfter);
        EXPECT_EQ(stateAfter, QStringLiteral("edit"));
        EXPECT_EQ(codeAfter, QString::fromLatin1(c.code));
        EXPECT_EQ(descriptionAfter, QString::fromLatin1(c.description));
        ASSERT_EQ(failures.size(), 1);
        EXPECT_TRUE(failures[0].startsWith(QString::fromLatin1(c.refusal))) << failures[0].toStdString();
        EXPECT_FALSE(form->isVisible());
        EXPECT_FALSE(inTransaction());
        EXPECT_EQ(stored(), before);
        // listed() reads the cache, so this checks that the refused insert or change is gone from
        // the dataset too, not only absent from the database.
        EXPECT_EQ(listed(), before);
        EXPECT_FALSE(Q_Equipe->updatesPending());
    }
}
