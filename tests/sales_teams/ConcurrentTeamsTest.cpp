// Two users on one team at once, each with a session (and a program) of their
// own: the save of one waits for the other's and then applies, or fails with
// the translated message; two copies to one new code leave one whole team and
// the server's translated unique-key message, and nothing of the failed copy.
#include "sales_teams/TeamScreenFixture.h"
#include "sales_teams/U_Equipe_Copia.h"
#include "sales_teams_export/ModalDriver.h"
#include "support/SessionProcess.h"
#include "support/TeamSession.h"

#include "data/SharedRoutines.h"
#include "platform/Exception.h"

#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace {

using vx::test::ModalDriver;
using vx::test::Screens;
using vx::test::SessionProcess;
using vx::test::TeamSession;
using vx::ui::Answer;

const char* const kChanged =
    "Este registro foi alterado ou excluído por outro usuário depois que você começou a editá-lo. Suas alterações não "
    "foram gravadas: saia sem gravar, consulte o registro novamente e refaça a alteração.";
const char* const kInUse = "Registro em uso por outro usuário. Tente novamente em alguns instantes.";
const char* const kDuplicateCode = "Já existe uma Equipe de Vendas com este código.";

// The other user: a session in this program or another program, driven alike.
class OtherUser {
public:
    virtual ~OtherUser() = default;
    // Begins a transaction and saves the team's description in it (the row stays locked).
    virtual void holdChange(double key, const QString& description) = 0;
    // After `ms`, commits (or rolls back) what holdChange left open; wait() waits for it.
    virtual void endAfter(int ms, bool commit) = 0;
    virtual void wait() = 0;
    // Saves the description at once (a transaction of its own); the failure's text, empty when it went well.
    virtual QString save(double key, const QString& description) = 0;
    virtual QString copy(double key, double code, const QString& description) = 0;
};

QString failureOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const vx::Exception& e) {
        return e.message();
    }
    return {};
}

class OtherSession : public OtherUser {
public:
    explicit OtherSession(vx::test::TestDatabase& db) : session_(db.openAnother("DEMO2")) {}
    void holdChange(double key, const QString& description) override {
        session_.begin();
        session_.saveDescription(key, description);
    }
    void endAfter(int ms, bool commit) override {
        ending_ = std::async(std::launch::async, [this, ms, commit] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            commit ? session_.commit() : session_.rollback();
        });
    }
    void wait() override { ending_.get(); }
    QString save(double key, const QString& description) override {
        return failureOf([&] { session_.saveDescription(key, description); });
    }
    QString copy(double key, double code, const QString& description) override {
        return failureOf([&] { session_.copyTeam(key, code, description); });
    }

private:
    TeamSession session_;
    std::future<void> ending_;
};

class OtherProcess : public OtherUser {
public:
    explicit OtherProcess(vx::test::TestDatabase& db) : process_(db, "DEMO2") {}
    void holdChange(double key, const QString& description) override {
        expectOk(process_.run(QStringLiteral("begin")));
        expectOk(process_.run(QStringLiteral("save-team %1 %2").arg(key).arg(description)));
    }
    void endAfter(int ms, bool commit) override {
        process_.send(QStringLiteral("after %1 %2").arg(ms).arg(commit ? "commit" : "rollback"));
    }
    void wait() override { expectOk(process_.next()); }
    QString save(double key, const QString& description) override {
        return process_.run(QStringLiteral("save-team %1 %2").arg(key).arg(description)).error;
    }
    QString copy(double key, double code, const QString& description) override {
        return process_.run(QStringLiteral("copy-team %1 %2 %3").arg(key).arg(code).arg(description)).error;
    }

private:
    static void expectOk(const SessionProcess::Answer& a) { EXPECT_EQ(a.error, "") << "the other program"; }
    SessionProcess process_;
};

enum class Where { Session, Process };

std::unique_ptr<OtherUser> otherUser(Where where, vx::test::TestDatabase& db) {
    if (where == Where::Session) return std::make_unique<OtherSession>(db);
    return std::make_unique<OtherProcess>(db);
}

// What the other user does to team 1 while this user changes its description
// on the detail form, and what each then finds.
struct EditCase {
    const char* name;
    Where where;
    // The other's change is still open when this user saves, and ends after a while.
    bool held;
    bool otherCommits;
    const char* otherStatement;  // a committed change made before the save (when not held)
    // What the save shows (empty: nothing, the save applied) and what team 1 holds afterwards.
    const char* shown;
    const char* stored;
    // The embedded file, when it differs: its save waits for the other's write
    // lock, and a commit meanwhile leaves its transaction's snapshot behind, which
    // SQLite refuses as a busy row (a second try then finds the change).
    const char* shownOnFile = nullptr;
};

class ConcurrentEdits : public Screens, public ::testing::WithParamInterface<EditCase> {};

TEST_P(ConcurrentEdits, TheSecondSaveWaitsAndAppliesOrIsRefusedWithTheTranslatedMessage) {
    const EditCase& c = GetParam();
    const char* const expected = !vx::test::TestDatabase::onServer() && c.shownOnFile ? c.shownOnFile : c.shown;
    const auto other = otherUser(c.where, db_.db);
    open();
    selectTeam(1);
    ModalDriver driver;
    QString shownError;
    bool openAfter = false;
    driver.when(QStringLiteral("F_Equipe_Detalhe"), [&](QWidget& w) {
        auto& d = static_cast<vx::sales::TF_Equipe_Detalhe&>(w);
        d.DBEdit2->setFocus();
        d.DBEdit2->selectAll();
        QTest::keyClicks(d.DBEdit2, QStringLiteral("MINHA"));
        // The other user's change comes after this user's edit began.
        if (c.held) {
            other->holdChange(1, QStringLiteral("DA OUTRA"));
            other->endAfter(400, c.otherCommits);
        } else if (c.otherStatement) {
            ASSERT_EQ(other->save(1, QString::fromUtf8(c.otherStatement)), "");
        }
        driver.when(QStringLiteral("F_Erro"), [&](QWidget& e) {
            shownError = memoOf(e);
            e.close();
        });
        d.B_Grava->click();  // waits for the other's transaction to end
        if (c.held) other->wait();
        openAfter = d.isVisible();
        if (openAfter) {
            boxes_->answer(Answer::No);  // "Dados alterados. Deseja gravar o registro?": leave without saving
            d.B_Sair->click();
        }
    });
    form_->B_Altera->click();
    EXPECT_EQ(shownError, QString::fromUtf8(expected));
    EXPECT_EQ(openAfter, *expected != '\0') << "a refused save keeps the form open with what was typed";
    EXPECT_EQ(seen("select descricao from vorex_ven.equipe_venda where id_equipe_venda = 1"), QString::fromUtf8(c.stored));
    EXPECT_EQ(seen("select codigo_equipe_venda from vorex_ven.equipe_venda where id_equipe_venda = 1"), "100");
}

const EditCase kEditCases[] = {
    {"session_commits_while_this_save_waits", Where::Session, true, true, nullptr, kChanged, "DA OUTRA", kInUse},
    {"session_rolls_back_while_this_save_waits", Where::Session, true, false, nullptr, "", "MINHA"},
    {"session_committed_before_this_save", Where::Session, false, false, "ANTES", kChanged, "ANTES"},
    {"process_commits_while_this_save_waits", Where::Process, true, true, nullptr, kChanged, "DA OUTRA", kInUse},
    {"process_rolls_back_while_this_save_waits", Where::Process, true, false, nullptr, "", "MINHA"},
    {"process_committed_before_this_save", Where::Process, false, false, "ANTES", kChanged, "ANTES"},
    // The other user saved the same description: nothing of theirs is lost, this save applies.
    {"process_saved_the_same_text", Where::Process, false, false, "EQUIPE SUL", "", "MINHA"},
};

INSTANTIATE_TEST_SUITE_P(Teams, ConcurrentEdits, ::testing::ValuesIn(kEditCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A change of a column the detail form does not write is no conflict: both stay.
TEST_F(Screens, AnotherUsersChangeOfAColumnTheFormDoesNotWriteStaysBesideTheSave) {
    const auto other = db_.db.openAnother("DEMO2");
    open();
    selectTeam(1);
    ModalDriver driver;
    driver.when(QStringLiteral("F_Equipe_Detalhe"), [&](QWidget& w) {
        auto& d = static_cast<vx::sales::TF_Equipe_Detalhe&>(w);
        d.DBEdit2->setFocus();
        d.DBEdit2->selectAll();
        QTest::keyClicks(d.DBEdit2, QStringLiteral("MINHA"));
        other->execute("UPDATE VOREX_VEN.EQUIPE_VENDA SET AGENDA_CARREGAMENTO = 'SEX' WHERE ID_EQUIPE_VENDA = 1");
        d.B_Grava->click();
    });
    form_->B_Altera->click();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(seen("select descricao || '/' || agenda_carregamento from vorex_ven.equipe_venda where id_equipe_venda = 1"),
              "MINHA/SEX");
}

// Another user deleted the team while this user changed it: the save finds no
// row to lock and says so, rather than reporting success for a team that is gone.
TEST_F(Screens, ASaveOfATeamAnotherUserDeletedMeanwhileIsRefused) {
    SessionProcess other(db_.db, "DEMO2");
    db_.db.exec("INSERT INTO VOREX_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO) VALUES (50, 500, 'SOZINHA');");
    open();
    selectTeam(50);
    ModalDriver driver;
    QString shownError;
    driver.when(QStringLiteral("F_Equipe_Detalhe"), [&](QWidget& w) {
        auto& d = static_cast<vx::sales::TF_Equipe_Detalhe&>(w);
        d.DBEdit2->setFocus();
        d.DBEdit2->selectAll();
        QTest::keyClicks(d.DBEdit2, QStringLiteral("MINHA"));
        EXPECT_EQ(other.run(QStringLiteral("exec DELETE FROM VOREX_VEN.EQUIPE_VENDA WHERE ID_EQUIPE_VENDA = 50")).error, "");
        driver.when(QStringLiteral("F_Erro"), [&](QWidget& e) {
            shownError = memoOf(e);
            e.close();
        });
        d.B_Grava->click();
        boxes_->answer(Answer::No);
        d.B_Sair->click();
    });
    form_->B_Altera->click();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(shownError, QString::fromUtf8(kChanged));
    EXPECT_EQ(seen("select count(*) from vorex_ven.equipe_venda where id_equipe_venda = 50"), "0");
}

// Two users copy team 1 to one new code at the same moment.
class ConcurrentCopies : public Screens, public ::testing::WithParamInterface<Where> {};

TEST_P(ConcurrentCopies, OneCopyIsWholeAndTheOtherGetsTheTranslatedUniqueKeyMessage) {
    const auto first = otherUser(GetParam(), db_.db);
    const auto second = otherUser(GetParam(), db_.db);
    const QString membersBefore = seen("select count(*) from vorex_ven.equipe_venda_membro");
    const QString usersBefore = seen("select count(*) from vorex_ven.equipe_venda_usuario");
    auto a = std::async(std::launch::async, [&] { return first->copy(1, 7000, QStringLiteral("COPIA A")); });
    auto b = std::async(std::launch::async, [&] { return second->copy(1, 7000, QStringLiteral("COPIA B")); });
    const QStringList failures{a.get(), b.get()};
    // The loser either saw the code taken by the dialog's check or had its block refused by the server.
    ASSERT_EQ(failures.count(QString()), 1) << failures.join(" | ").toStdString();
    const QString failure = failures.at(failures.at(0).isEmpty() ? 1 : 0);
    if (!failure.startsWith(QLatin1String("code 7000 exists"))) {
        EXPECT_EQ(vx::data::MensagemErroServidor(failure), QString::fromUtf8(kDuplicateCode)) << failure.toStdString();
    }
    EXPECT_EQ(seen("select count(*) from vorex_ven.equipe_venda where codigo_equipe_venda = 7000"), "1");
    // The winner's copy is whole (team 1's manager and supervisor, its three users), the loser's left nothing.
    EXPECT_EQ(seen("select count(*) from vorex_ven.equipe_venda_membro m, vorex_ven.equipe_venda e "
                   "where m.id_equipe_venda = e.id_equipe_venda and e.codigo_equipe_venda = 7000"),
              "2");
    EXPECT_EQ(seen("select count(*) from vorex_ven.equipe_venda_membro"), QString::number(membersBefore.toInt() + 2));
    EXPECT_EQ(seen("select count(*) from vorex_ven.equipe_venda_usuario"), QString::number(usersBefore.toInt() + 3));
}

INSTANTIATE_TEST_SUITE_P(Teams, ConcurrentCopies, ::testing::Values(Where::Session, Where::Process),
                         [](const auto& info) { return info.param == Where::Session ? "sessions" : "processes"; });

// The screen's copy while another user's new team with the same code is not
// yet committed: the copy waits for it, and then the server refuses the copy.
TEST_F(Screens, ACopyToACodeAnotherUserIsSavingWaitsAndShowsTheServersMessage) {
    SessionProcess other(db_.db, "DEMO2");
    ASSERT_EQ(other.run(QStringLiteral("begin")).error, "");
    ASSERT_EQ(other.run(QStringLiteral("exec INSERT INTO VOREX_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, "
                                       "DESCRICAO) VALUES (90, 7000, 'NOVA DA OUTRA')"))
                  .error,
              "");
    open();
    selectTeam(1);
    const QString membersBefore = seen("select count(*) from vorex_ven.equipe_venda_membro");
    ModalDriver driver;
    driver.when(QStringLiteral("F_Equipe_Copia"), [&](QWidget& w) {
        auto& c = static_cast<vx::sales::TF_Equipe_Copia&>(w);
        QTest::keyClicks(c.edtCodigo, QStringLiteral("7000"));
        QTest::keyClicks(c.edtDescricao, QStringLiteral("MINHA COPIA"));
        other.send(QStringLiteral("after 400 commit"));
        c.b_Copiar->click();
    });
    form_->B_Copiar->click();
    EXPECT_EQ(other.next().error, "");
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(shownTexts(), QStringList{QString::fromUtf8(kDuplicateCode)});
    EXPECT_EQ(rowsSeen("select descricao from vorex_ven.equipe_venda where codigo_equipe_venda = 7000"),
              QStringList{"NOVA DA OUTRA"});
    EXPECT_EQ(seen("select count(*) from vorex_ven.equipe_venda_membro"), membersBefore);
}

}  // namespace
