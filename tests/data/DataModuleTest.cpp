// The shared data module and the shared routines, on a real database.
#include "data/ModuleApplication.h"
#include "data/SharedRoutines.h"
#include "data/U_Datamodule_Library.h"
#include "platform/Exception.h"
#include "platform/db/Session.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>

#include <memory>

using namespace vx::data;

namespace {

// The module's shared objects as the start-up block makes them, on a fixture database.
class ModuleFixture : public ::testing::Test {
protected:
    // Each test starts from a fresh application and data module. Three rows are inserted: company
    // 1, whose name has lower-case and accented letters; company 2, which never gets a logo; and
    // the user DEMO. The fixture connection is then registered in the default session, and the
    // handle it returns is what attach() later gives to Database1.
    void SetUp() override {
        app_ = std::make_unique<vx::ui::Application>();
        // The globals are assigned here and cleared in TearDown, so no test can reach a module
        // left over from an earlier test.
        ModuleApplication = app_.get();
        // Nothing deletes the module directly: TearDown clears the global first, and then
        // resetting app_ destroys the module together with its parent.
        DataModule_Library = new TDataModule_Library(app_.get());  // Qt parent ownership
        db_.exec(R"SQL(
INSERT INTO VOREX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Transportes ágeis do sul ltda');
INSERT INTO VOREX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'Sem Logo SA');
INSERT INTO VOREX.USUARIO (USERNAME, NOME) VALUES ('DEMO', 'Demo');
)SQL");
        handle_ = vx::db::Session::defaultSession().registerConnection(db_.shared());
    }
    // The order matters. The globals are nulled before app_.reset() destroys the module they point
    // at. The session handle is released only after that.
    void TearDown() override {
        DataModule_Library = nullptr;
        ModuleApplication = nullptr;
        app_.reset();
        vx::db::Session::defaultSession().releaseHandle(handle_);
    }
    // Makes the module share the fixture's registered connection. Tests that call ownConnection()
    // instead leave Database1 to open a connection of its own.
    void attach() { DataModule_Library->Database1->setHandle(handle_); }
    // Points Database1 at the fixture file for a connection of its own.
    void ownConnection(const QString& company) {
        // A null company leaves out the DEFAULT COMPANY line entirely. An empty but non-null
        // string would still add "DEFAULT COMPANY=" with nothing after it, because the check is
        // isNull and not isEmpty.
        QStringList params{QStringLiteral("SERVER NAME=") + QString::fromStdString(db_.path()),
                           QStringLiteral("USER NAME=demo")};
        if (!company.isNull()) params << QStringLiteral("DEFAULT COMPANY=") + company;
        DataModule_Library->Database1->setParams(params);
    }

    vx::test::TestDatabase db_;
    // Stays 0 until SetUp registers the fixture connection.
    vx::db::DbHandle handle_ = 0;
    std::unique_ptr<vx::ui::Application> app_;
};

// Sets the role password for as long as the object lives, overwriting any value already there. The
// variable is removed when the object goes out of scope.
struct EnvironmentPassword {
    explicit EnvironmentPassword(const char* value) { setenv("VOREX_ROLE_PASSWORD", value, 1); }
    ~EnvironmentPassword() { unsetenv("VOREX_ROLE_PASSWORD"); }
};

}  // namespace

// The session table holds only a row without the marker. The hand-over text must be empty, and
// that row must still be there afterwards (count 1).
TEST_F(ModuleFixture, HandOverWithoutRowsIsEmptyAndDeletesNothing) {
    attach();
    db_.exec("INSERT INTO VOREX.VOREX_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('OUTRA', 'x', 1);");
    EXPECT_EQ(DataModule_Library->GetParametrosSessao(), "");
    EXPECT_EQ(db_.connection().execute("select count(*) from vorex.vorex_session").rows[0][0].toDouble(), 1);
}

// Row A carries the marker twice and N_VALUE 2; row B has a null C_VALUE and N_VALUE 1. The
// expected text drops both markers from A, writes B's null value as nothing after "=", and puts B
// first, matching its lower N_VALUE.
TEST_F(ModuleFixture, HandOverRemovesEveryMarkerAndEndsLinesWithCrLf) {
    attach();
    db_.exec("INSERT INTO VOREX.VOREX_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*A*BDE*', '1', 2);\n"
             "INSERT INTO VOREX.VOREX_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*B', NULL, 1);");
    EXPECT_EQ(DataModule_Library->GetParametrosSessao(), "B=\r\nA=1\r\n");
}

TEST_F(ModuleFixture, OwnConnectionEnablesTheRoleSetsTheSessionAndTheCompany) {
    // "2" selects company 2. "abc" is not a company code and gives 1. A null QString sends no
    // DEFAULT COMPANY at all and also gives 1.
    const std::pair<QString, int> cases[] = {{QStringLiteral("2"), 2}, {QStringLiteral("abc"), 1}, {QString(), 1}};
    for (const auto& [company, expected] : cases) {
        // Set inside the loop, so the password is in place when the first query of each case opens
        // a new connection.
        EnvironmentPassword password(vx::test::kTestRolePassword);
        ownConnection(company);
        EXPECT_EQ(GetEmpresa(), expected) << company.toStdString();  // the first query opens the connection
        EXPECT_TRUE(DataModule_Library->Database1->ownsConnection());
        // The session's settings as the server keeps them (user statements cannot read the layer's variables).
        const auto& session = DataModule_Library->Database1->connection();
        EXPECT_EQ(session.sessionVariable("NLS_DATE_FORMAT").text(), "DD/MM/YYYY");
        EXPECT_EQ(session.sessionVariable("SESSION_ROLE").text(), "VOREX_USER");
        // Closing here makes the next case connect again with its own parameters.
        DataModule_Library->Database1->close();
    }
}

// The error must be exactly the role message, and it must not contain the password that was tried.
// Afterwards Database1 is left disconnected.
TEST_F(ModuleFixture, WrongRolePasswordReachesTheCallerWithoutThePassword) {
    EnvironmentPassword password("WRONGPASSWORD12345");
    ownConnection(QStringLiteral("1"));
    try {
        GetEmpresa();
        FAIL() << "the role was enabled with a wrong password";
    } catch (const vx::Exception& e) {
        EXPECT_EQ(e.message(), "ORA-01979: missing or invalid password for role 'VOREX_USER'");
        EXPECT_FALSE(e.message().contains("WRONGPASSWORD"));
    }
    EXPECT_FALSE(DataModule_Library->Database1->connected());
}

// A password made of quote and comment characters must make the connection fail with a database
// error. It must not enable the role.
TEST_F(ModuleFixture, MalformedRolePasswordNeverReachesTheStatement) {
    EnvironmentPassword password("X' OR 1=1 --");
    ownConnection(QStringLiteral("1"));
    EXPECT_THROW(GetEmpresa(), vx::EDatabaseError);
}

// Works on the shared connection: the company set here is the one GetEmpresa reads back.
TEST_F(ModuleFixture, SetEmpresaChangesTheSessionCompany) {
    attach();
    DataModule_Library->SetEmpresa(2);
    EXPECT_EQ(GetEmpresa(), 2);
}

// Codes 0 and -1 both give "<Todas>", and an unknown code (99) gives an empty string. Known names
// come back upper-cased, accented letters and ç included. The last check shows the stored name of
// company 3 is unchanged.
TEST_F(ModuleFixture, CompanyNameUpperCasesEveryLetterAndLeavesTheStoredNameAlone) {
    db_.exec(R"SQL(
INSERT INTO VOREX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, 'Agropecuária Campo Verde Ltda');
INSERT INTO VOREX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (4, 'Comércio São João & Cia. nº 2 - ç, ã, õ, ü');
)SQL");
    attach();
    const std::pair<double, const char*> cases[] = {
        {0, "<Todas>"},
        {-1, "<Todas>"},
        {99, ""},
        {1, "TRANSPORTES ÁGEIS DO SUL LTDA"},
        {3, "AGROPECUÁRIA CAMPO VERDE LTDA"},
        {4, "COMÉRCIO SÃO JOÃO & CIA. Nº 2 - Ç, Ã, Õ, Ü"},
    };
    for (const auto& [code, name] : cases) EXPECT_EQ(GetNomeEmpresa(code), QString::fromUtf8(name)) << code;
    EXPECT_EQ(db_.connection().execute("select razao_social from vorex_fis.empresa where codigo_empresa = 3").rows[0][0].toString(),
              QString::fromUtf8("Agropecuária Campo Verde Ltda"));
}

TEST_F(ModuleFixture, LogoLoadsPngAndBmpAndIsNoneWithoutOne) {
    attach();
    // Each pass encodes an 8x4 red image in that format and stores it as company 1's LOGOTIPO. The
    // company is selected again before reading, and the decoded logo must keep the 8x4 size.
    // Company 2 never had a logo, so it gives nullptr.
    for (const char* format : {"PNG", "BMP"}) {
        QImage source(8, 4, QImage::Format_RGB32);
        source.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        source.save(&buffer, format);
        db_.connection().execute("update vorex_fis.empresa set logotipo = :logo where codigo_empresa = 1",
                                 {{"logo", vx::db::Variant(vx::db::Bytes{bytes.toStdString()}), vx::db::FieldType::Blob}});
        DataModule_Library->SetEmpresa(1);
        const auto logo = GetLogotipoEmpresa();
        ASSERT_NE(logo, nullptr) << format;
        EXPECT_EQ(logo->size(), QSize(8, 4));
    }
    DataModule_Library->SetEmpresa(2);
    EXPECT_EQ(GetLogotipoEmpresa(), nullptr);
}

TEST_F(ModuleFixture, ProximoSequencialTrimsTheNameAndReportsUnknownSequences) {
    attach();
    // Leading spaces, a trailing tab and upper case must still name the same sequence as the
    // lower-case call that follows. That is why the second value must be exactly first + 1.
    const double first = ProximoSequencial(QStringLiteral("  VOREX_VEN.SQ_EQUIPE_VENDA\t"));
    EXPECT_EQ(ProximoSequencial(QStringLiteral("vorex_ven.sq_equipe_venda")), first + 1);
    // The unknown name is reported trimmed. "DUAL; DROP" is reported as a sequence that does not
    // exist, under its own text.
    const std::pair<QString, QString> failures[] = {
        {QStringLiteral(" VOREX_VEN.SQ_NAO_EXISTE "), QString::fromUtf8("Sequence VOREX_VEN.SQ_NAO_EXISTE não existe!")},
        {QStringLiteral("DUAL; DROP"), QString::fromUtf8("Sequence DUAL; DROP não existe!")},
    };
    for (const auto& [name, message] : failures) {
        try {
            ProximoSequencial(name);
            ADD_FAILURE() << name.toStdString();
        } catch (const vx::Exception& e) {
            EXPECT_EQ(e.message(), message);
        }
    }
}

TEST_F(ModuleFixture, ServerDateFollowsTheServerClock) {
    attach();
    // The server clock runs 2 hours ahead. The server date, in days, must differ from the local
    // one by 2/24 of a day, within 2 seconds (2/86400 of a day).
    db_.connection().setServerClockOffset(2 * 3600);
    const double server = GetDataServidor().days;
    const double local = vx::db::nowLocal().days;
    EXPECT_NEAR(server - local, 2.0 / 24, 2.0 / 86400);
}

TEST_F(ModuleFixture, RegistroAlteradoCases) {
    attach();
    // A null pointer, a closed dataset and a dataset that is only browsing all count as unchanged.
    EXPECT_FALSE(RegistroAlterado(nullptr));
    auto q = newQuery({QStringLiteral("select codigo_empresa, razao_social, logotipo from vorex_fis.empresa order by 1")});
    EXPECT_FALSE(RegistroAlterado(q.get()));  // closed
    q->open();
    EXPECT_FALSE(RegistroAlterado(q.get()));  // browsing
    q->edit();
    q->fieldByName("RAZAO_SOCIAL").setAsString(q->fieldByName("RAZAO_SOCIAL").asString());
    // The first row in code order is company 1. The text "1" typed into its numeric code compares
    // equal to the stored 1.
    q->fieldByName("CODIGO_EMPRESA").setAsString(QStringLiteral("1"));
    EXPECT_FALSE(RegistroAlterado(q.get()));  // typed over with the same values
    q->fieldByName("RAZAO_SOCIAL").setAsString(QStringLiteral("Outra"));
    EXPECT_TRUE(RegistroAlterado(q.get()));
    q->cancel();
    q->edit();
    // Company 1's logo is null in this test, so clearing it writes null over null and still counts
    // as a change.
    q->fieldByName("LOGOTIPO").clear();  // a blob counts once assigned
    EXPECT_TRUE(RegistroAlterado(q.get()));
    q->cancel();
    q->insert();
    EXPECT_FALSE(RegistroAlterado(q.get()));
    // This counts as a change even though 0 is also what an empty numeric field reads as.
    q->fieldByName("CODIGO_EMPRESA").setAsFloat(0);  // a default value is a change
    EXPECT_TRUE(RegistroAlterado(q.get()));
    q->cancel();
    auto empty = newQuery({QStringLiteral("select * from vorex_fis.empresa where 1 = 0")});
    empty->open();
    EXPECT_FALSE(RegistroAlterado(empty.get()));
}

TEST(ToolBarLayout, HiddenButtonsLeaveNoGapAndOddTagsKeepTheirPlace) {
    // Visible buttons end up at steps of 67, the value given to the bar: 0, 67, 134, 201. They are
    // placed in tag order, and a hidden tag takes no slot.
    vx::ui::ToolBar bar(nullptr, 67, 26);
    auto* novo = bar.addButton("B_Novo", "&Novo");
    auto* altera = bar.addButton("B_Altera", "&Altera");
    auto* filtro = bar.addButton("B_Filtro", "&Filtro");
    auto* copiar = bar.addButton("B_Copiar", "&Copiar");
    auto* sair = bar.addButton("B_Sair", "&Sair");
    auto* extra = bar.addButton("B_Extra", "E&xtra");
    novo->setTag(0);
    altera->setTag(1);
    filtro->setTag(2);
    copiar->setTag(3);
    sair->setTag(4);
    extra->setTag(9);  // out of range: stays where it is
    // These two buttons are moved out of place first, so the expected positions can only come from
    // the tags, not from where the buttons stood before.
    sair->move(500, 0);
    copiar->move(400, 0);
    const int extraLeft = extra->x();
    filtro->hide();
    vx::data::ReorganizaToolBar(&bar);
    EXPECT_EQ(novo->x(), 0);
    EXPECT_EQ(altera->x(), 67);
    EXPECT_EQ(copiar->x(), 134);  // where the hidden tag 2 would have stood
    EXPECT_EQ(sair->x(), 201);
    EXPECT_EQ(extra->x(), extraLeft);
}

// A and B share tag 1. A, added first, takes the slot after C (tag 0), at C's width. B is left at
// the 300 it was moved to.
TEST(ToolBarLayout, OnlyTheFirstControlOfATagCounts) {
    vx::ui::ToolBar bar;
    auto* a = bar.addButton("A", "A");
    auto* b = bar.addButton("B", "B");
    auto* c = bar.addButton("C", "C");
    a->setTag(1);
    b->setTag(1);
    c->setTag(0);
    b->move(300, 0);
    vx::data::ReorganizaToolBar(&bar);
    EXPECT_EQ(c->x(), 0);
    EXPECT_EQ(a->x(), c->width());
    EXPECT_EQ(b->x(), 300);
}

// The file holds a single language section, so asking for index 1 ends at index 0 once the
// localizer is active. A key the file has is translated; a missing key returns the built-in text
// given in the call. A file that does not exist makes loadFromFile return false, and text() still
// gives the built-ins.
TEST(GridLocalizerFile, SingleLanguageIsChosenAndMissingKeysKeepBuiltIns) {
    QTemporaryDir dir;
    const QString path = dir.filePath("traducaodevexpress.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QString::fromUtf8("[Português]\nNoDataToDisplay=Nenhum registro\n").toUtf8());
    f.close();
    vx::ui::GridLocalizer localizer;
    ASSERT_TRUE(localizer.loadFromFile(path));
    localizer.setLanguageIndex(1);
    localizer.setActive(true);
    EXPECT_EQ(localizer.languageIndex(), 0);
    EXPECT_EQ(localizer.text("NoDataToDisplay", "No data"), "Nenhum registro");
    EXPECT_EQ(localizer.text("GroupByBox", "Group by"), "Group by");
    vx::ui::GridLocalizer missing;
    EXPECT_FALSE(missing.loadFromFile(dir.filePath("nao-existe.ini")));
    EXPECT_EQ(missing.text("NoDataToDisplay", "No data"), "No data");
}
