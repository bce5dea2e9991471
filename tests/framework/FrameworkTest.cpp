// The error dialog, the single form and the accounting-inconsistency screen,
// on real widgets and a real database.
#include "data/ModuleApplication.h"
#include "data/U_Datamodule_Library.h"
#include "framework/C_DetailGrid2.h"
#include "framework/C_FiltroGlobal.h"
#include "framework/U_Erro.h"
#include "framework/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/Exception.h"
#include "platform/db/Session.h"
#include "platform/db/Variant.h"
#include "platform/report/Layout.h"
#include "platform/ui/WindowPlacement.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace vx::framework;

namespace {

// Runs `action` on the next modal window once it shows, then closes it if the
// action did not. Whatever stays open is closed after a while, so that a
// failing test cannot hang.
class ModalWatcher {
public:
    // Polls every 20 ms for a modal widget, so it works even when the modal runs its own event
    // loop inside the guarded call.
    explicit ModalWatcher(std::function<void(QWidget&)> action) : action_(std::move(action)) {
        timer_.setInterval(20);
        // The timer fires from within the modal's event loop, since QTimer keeps running in nested
        // loops.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) {
                // idle_ is never reset, so after 500 empty ticks in total, about ten seconds at 20
                // ms, the watcher gives up and a test whose modal never shows still ends.
                if (++idle_ > 500) timer_.stop();
                return;
            }
            // Stopped before the action, so any events the action processes cannot fire the timer
            // again on the same modal; only the first modal found is handled.
            timer_.stop();
            ++seen_;
            names_ << modal->objectName();
            action_(*modal);
            // Closing ends the modal's event loop so the guarded call can return; the check skips
            // a modal the action already closed.
            if (modal->isVisible()) modal->close();
        });
        timer_.start();
    }
    // The number of modals handled: zero means none showed within the waits.
    int seen() const { return seen_; }
    // Object names in the order seen, used to tell which form the exception opened.
    const QStringList& names() const { return names_; }

private:
    std::function<void(QWidget&)> action_;
    QTimer timer_;
    // Counts ticks that found no modal.
    int idle_ = 0;
    int seen_ = 0;
    QStringList names_;
};

class FrameworkFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Brazilian locale: the footer groups thousands with "." (Total:1.234) and dates read
        // dd/MM/yyyy.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        vx::db::FormatSettings::current() = vx::db::FormatSettings{};  // dd/mm/yyyy
        app_ = std::make_unique<vx::ui::Application>();
        // Published before the forms below are created, and cleared in TearDown before the
        // application is destroyed.
        vx::data::ModuleApplication = app_.get();
        auto scripted = std::make_unique<vx::ui::ScriptedDialogs>();
        // Kept as a raw pointer; the application owns the dialogs after the move.
        boxes_ = scripted.get();
        app_->setDialogs(std::move(scripted));
        // The global error form that the exception handler below passes every exception to.
        F_Erro = app_->createForm<TF_Erro>();
        vx::data::DataModule_Library = new vx::data::TDataModule_Library(app_.get());  // Qt parent ownership
        // Company 1 and user DEMO: the inconsistency screen names this company, and the pending
        // rows belong to DEMO.
        db_.exec(R"SQL(
INSERT INTO VOREX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Transportes Rio Claro Ltda');
INSERT INTO VOREX.USUARIO (USERNAME, NOME) VALUES ('DEMO', 'Demo');
)SQL");
        // The session's company matches the company row inserted above.
        db_.connection().setSessionVariable("EMPRESA", vx::db::Variant(1.0));
        // Registers the test database with the default session so the data module's Database1 can
        // use it by handle; the handle is released in TearDown.
        handle_ = vx::db::Session::defaultSession().registerConnection(db_.shared());
        vx::data::DataModule_Library->Database1->setHandle(handle_);
        // Every exception reaching the application's handler goes to Translate on the error form,
        // which the tests then watch as a modal.
        app_->setOnException([](const std::exception& e) { F_Erro->Translate(nullptr, e); });
    }
    void TearDown() override {
        // The globals are cleared before app_.reset(); the data module is a Qt child of the
        // application and is deleted with it, so no global is left pointing at a destroyed object.
        F_Erro = nullptr;
        vx::data::DataModule_Library = nullptr;
        vx::data::ModuleApplication = nullptr;
        app_.reset();
        vx::db::Session::defaultSession().releaseHandle(handle_);
        // Puts back the C locale so later tests do not inherit Brazilian formatting.
        QLocale::setDefault(QLocale::c());
    }
    double count(const char* table) {
        // Reads the count as a double; the callers compare it with whole numbers.
        return db_.connection().execute(std::string("select count(*) from ") + table).rows[0][0].toDouble();
    }
    // Inserts n pending rows for DEMO and company 1. The day cycles through 1 to 9 by i % 9, and
    // the document and key grow with i: i = 0 gives document '1-00100' and key 500.
    void pending(int n, const QString& text = QStringLiteral("Conta contábil não informada")) {
        db_.connection().startTransaction();
        for (int i = 0; i < n; ++i)
            db_.connection().execute(
                "INSERT INTO VOREX_FIS.INCONSISTENCIA_PENDENTE (ID_INCONSISTENCIA_PENDENTE, USERNAME, CODIGO_EMPRESA, "
                "DATA, ESPECIE, DOCUMENTO, CHAVE, DESCRICAO_ERRO) VALUES (VOREX_FIS.SQ_INCONSISTENCIA_PENDENTE.NEXTVAL, "
                "'DEMO', 1, '2026-02-0" + std::to_string(1 + i % 9) + " 00:00:00', 'CTRC', '1-00" + std::to_string(100 + i) +
                    "', " + std::to_string(500 + i) + ", :T)",
                {{"T", vx::db::Variant(text)}});
        // One commit for all n rows, so a screen opened afterwards sees every row.
        db_.connection().commit();
    }

    vx::test::TestDatabase db_;
    vx::db::DbHandle handle_ = 0;
    std::unique_ptr<vx::ui::Application> app_;
    vx::ui::ScriptedDialogs* boxes_ = nullptr;
};

}  // namespace

// A unique-key violation from the server opens the error form, frameless and 479 by 208, with the
// translated message.
TEST_F(FrameworkFixture, ServerMessageIsTranslatedAndTheRawOneKept) {
    const QString raw = QStringLiteral("ORA-00001: unique constraint (VOREX_VEN.EQUIPE_VENDA.CODIGO_EQUIPE_VENDA) violated");
    QString shown;
    ModalWatcher watch([&](QWidget& w) {
        shown = static_cast<TF_Erro&>(w).Memo1->toPlainText();
        EXPECT_EQ(w.size(), QSize(479, 208));
        EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
        static_cast<TF_Erro&>(w).SpeedButton1->click();
    });
    // guarded runs the lambda and hands the thrown exception to the handler set in SetUp.
    vx::ui::guarded(*app_, [&] { throw vx::EDatabaseError(raw); });
    EXPECT_EQ(watch.names(), QStringList{QStringLiteral("F_Erro")});
    EXPECT_EQ(shown, QStringLiteral("Já existe uma Equipe de Vendas com este código."));
    // The raw server text is kept beside the translated one shown in the memo.
    EXPECT_EQ(F_Erro->sMensagemTecnica, raw);
    // No plain message box: the translation appears only in the error form.
    EXPECT_TRUE(boxes_->shown().empty());
}

// Each raw server or data-layer message maps to its own fixed user text. ORA-01013 gives two
// different texts depending on the statement-timeout note, and ORA-20001 shows its own text as it
// is.
TEST_F(FrameworkFixture, ScreenErrorsOfEveryKindReachTheUserTranslated) {
    struct Case {
        const char* raw;
        const char* shown;
    };
    const Case cases[] = {
        {"ORA-01400: cannot insert NULL into (\"VOREX_VEN\".\"EQUIPE_VENDA\".\"DESCRICAO\")",
         "Campo obrigatório não informado. Preencha todos os campos obrigatórios antes de gravar."},
        {"ORA-12899: value too large for column \"VOREX_VEN\".\"EQUIPE_VENDA\".\"DESCRICAO\" (actual: 70, maximum: 60)",
         "O valor informado excede o tamanho máximo do campo."},
        {"ORA-01722: invalid number", "Número inválido. Verifique os valores numéricos informados."},
        {"ORA-02292: integrity constraint (X) violated - child record found",
         "Este registro não pode ser excluído, pois possui registros dependentes."},
        {"ORA-00054: resource busy and acquire with NOWAIT specified",
         "Registro em uso por outro usuário. Tente novamente em alguns instantes."},
        {"ORA-03114: not connected to ORACLE", "Sem conexão com o banco de dados. Reconecte-se para continuar; nada foi gravado."},
        {"ORA-01013: user requested cancel of current operation (statement timeout)",
         "A operação excedeu o tempo limite do servidor e foi cancelada. Tente novamente ou restrinja a pesquisa."},
        {"ORA-01013: user requested cancel of current operation", "A operação foi cancelada antes de terminar; nada dela foi gravado."},
        {"ORA-01924: role 'VOREX_USER' not granted or does not exist",
         "O perfil de acesso do módulo não está liberado para este usuário. Procure o administrador do sistema."},
        {"ORA-20001: Período fechado", "Período fechado"},
        // The data layer's own refusals of a save that would overwrite another user's work.
        {"Record changed by another user (Q_Equipe: DESCRICAO)",
         "Este registro foi alterado ou excluído por outro usuário depois que você começou a editá-lo. Suas alterações "
         "não foram gravadas: saia sem gravar, consulte o registro novamente e refaça a alteração."},
        {"Update failed",
         "Este registro foi alterado ou excluído por outro usuário. Suas alterações não foram gravadas: consulte o "
         "registro novamente."},
    };
    for (const Case& c : cases) {
        QString shown;
        // A new watcher for each case, since each one stops after its first modal.
        ModalWatcher watch([&](QWidget& w) { shown = static_cast<TF_Erro&>(w).Memo1->toPlainText(); });
        vx::ui::guarded(*app_, [&] { throw vx::EDatabaseError(QString::fromUtf8(c.raw)); });
        EXPECT_EQ(shown, QString::fromUtf8(c.shown)) << c.raw;
    }
}

TEST_F(FrameworkFixture, CopyPutsBothMessagesWithCrLfOnTheClipboard) {
    // A message row whose shown text holds an embedded line feed, so the copy can be checked for
    // CRLF conversion.
    db_.exec("INSERT INTO VOREX.ERRO_MENSAGEM (ID_ERRO_MENSAGEM, PADRAO, MENSAGEM, PRIORIDADE) "
             "VALUES (900, '%XYZ-00002%', 'Primeira linha' || CHR(10) || 'Segunda linha', 1)");
    QString clipboard;
    ModalWatcher watch([&](QWidget& w) {
        // Triggers the copy action while the error form is up.
        static_cast<TF_Erro&>(w).Copiarinformaestcnicas1->trigger();
        clipboard = QGuiApplication::clipboard()->text();
    });
    vx::ui::guarded(*app_, [] { throw vx::Exception(QStringLiteral("XYZ-00002: duas linhas")); });
    // The shown message has its LF turned into CRLF, and two blank lines separate it from the
    // technical header and the raw text; every line ends in CRLF.
    EXPECT_EQ(clipboard, QStringLiteral("****** Mensagem Exibida ******\r\n"
                                        "Primeira linha\r\nSegunda linha\r\n"
                                        "\r\n\r\n"
                                        "****** Mensagem Técnica ******\r\n"
                                        "XYZ-00002: duas linhas\r\n"));
    // The copy itself shows no message box.
    EXPECT_TRUE(boxes_->shown().empty());  // no warning: the clipboard took it
}

// CTB_ONLINE anywhere in the message opens the inconsistency screen; the lowercase form does not,
// and falls back to the plain error form.
TEST_F(FrameworkFixture, OnlineAccountingFailureListsTheInconsistenciesAndClearsThem) {
    struct Case {
        const char* message;
        bool accounting;
    };
    const Case cases[] = {
        {"ORA-20901: CTB_ONLINE - Lançamento contábil rejeitado", true},
        {"falha CTB_ONLINE", true},
        {"ORA-20901: ctb_online - em minúsculas", false},
    };
    for (const Case& c : cases) {
        // Three pending rows for DEMO before each throw.
        pending(3);
        // A known value, showing that the accounting path leaves the technical message alone.
        F_Erro->sMensagemTecnica = QStringLiteral("anterior");
        int rows = -1;
        QString footer;
        ModalWatcher watch([&](QWidget& w) {
            // dynamic_cast, because in the lowercase case the modal is the error form instead.
            if (auto* form = dynamic_cast<TF_ProcessarContabilizacaoInconsistencia*>(&w)) {
                rows = form->Q_Inconsistencia->recordCount();
                footer = form->cxGrid1DBTableView1Footer->text();
            }
        });
        vx::ui::guarded(*app_, [&] { throw vx::EDatabaseError(QString::fromUtf8(c.message)); });
        if (c.accounting) {
            EXPECT_EQ(watch.names(), QStringList{QStringLiteral("F_ProcessarContabilizacaoInconsistencia")}) << c.message;
            EXPECT_EQ(rows, 3);
            EXPECT_EQ(footer, QStringLiteral("Total:3"));
            // After the screen, no pending rows remain.
            EXPECT_EQ(count("VOREX_FIS.INCONSISTENCIA_PENDENTE"), 0);
            EXPECT_EQ(F_Erro->sMensagemTecnica, QStringLiteral("anterior"));  // not kept on this path
        } else {
            EXPECT_EQ(watch.names(), QStringList{QStringLiteral("F_Erro")}) << c.message;
            EXPECT_EQ(count("VOREX_FIS.INCONSISTENCIA_PENDENTE"), 3);
            // Clean up, so the next case starts with exactly the three rows pending() adds.
            db_.exec("DELETE FROM VOREX_FIS.INCONSISTENCIA_PENDENTE");
        }
        EXPECT_EQ(count("VOREX_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0);
    }
}

// With only another user's pending row, the accounting failure opens no screen and no box, and
// leaves that row in place.
TEST_F(FrameworkFixture, AccountingFailureWithoutRowsShowsNoWindow) {
    // Another user's pending rows are not this session's.
    db_.exec("INSERT INTO VOREX_FIS.INCONSISTENCIA_PENDENTE (ID_INCONSISTENCIA_PENDENTE, USERNAME, DATA, ESPECIE) "
             "VALUES (99, 'OUTRO', '2026-01-01 00:00:00', 'NF')");
    ModalWatcher watch([](QWidget&) {});
    vx::ui::guarded(*app_, [] { throw vx::EDatabaseError("ORA-20901: CTB_ONLINE"); });
    // Lets the watcher tick several times at 20 ms, so a modal shown late would still be counted.
    QTest::qWait(100);
    EXPECT_EQ(watch.seen(), 0);
    EXPECT_EQ(count("VOREX_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0);
    EXPECT_EQ(count("VOREX_FIS.INCONSISTENCIA_PENDENTE"), 1);
    EXPECT_TRUE(boxes_->shown().empty());
}

TEST_F(FrameworkFixture, SilentAbortShowsNothing) {
    ModalWatcher watch([](QWidget&) {});
    // EAbort passes through the handler without any form or box.
    vx::ui::guarded(*app_, [] { throw vx::EAbort(); });
    QTest::qWait(100);
    EXPECT_EQ(watch.seen(), 0);
    EXPECT_TRUE(boxes_->shown().empty());
}

TEST_F(FrameworkFixture, FailingTranslationShowsBothMessagesInTheErrorDialog) {
    // The connection is gone: the translation query fails inside Translate.
    vx::data::DataModule_Library->Database1->setHandle(0);
    vx::data::DataModule_Library->Database1->setParams({});
    QString shown, technical;
    ModalWatcher watch([&](QWidget& w) {
        shown = static_cast<TF_Erro&>(w).Memo1->toPlainText();
        technical = static_cast<TF_Erro&>(w).sMensagemTecnica;
    });
    vx::ui::guarded(*app_, [] { throw vx::EDatabaseError("ORA-00001: unique constraint (X) violated"); });
    EXPECT_EQ(watch.names(), QStringList{QStringLiteral("F_Erro")});
    // The memo shows the raw text, a blank line, then a note followed by the failure's reason.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("ORA-00001: unique constraint (X) violated\n\n"
                                                "A mensagem não pôde ser traduzida: ")))
        << shown.toStdString();
    // Longer than the prefix, so the failure's reason is not empty.
    EXPECT_GT(shown.size(), QStringLiteral("ORA-00001: unique constraint (X) violated\n\nA mensagem não pôde ser traduzida: ").size());
    // The technical text joins the raw message and the translation failure with CRLF.
    EXPECT_TRUE(technical.startsWith(QStringLiteral("ORA-00001: unique constraint (X) violated\r\nFalha na tradução: ")))
        << technical.toStdString();
    EXPECT_TRUE(boxes_->shown().empty());  // no plain last-resort box with the raw text
}

TEST_F(FrameworkFixture, InconsistencyScreenGridFooterAndPrintedReport) {
    const QString longText = QStringLiteral("Histórico padrão inexistente para o lançamento. ").repeated(8);  // > 250
    ASSERT_GT(longText.size(), 250);
    // One row whose description runs past 250 characters, to compare the grid's cut with the
    // report's whole memo.
    db_.exec("INSERT INTO VOREX_FIS.INCONSISTENCIA_CONTABILIZACAO (DATA, ESPECIE, DOCUMENTO, CODIGO_EMPRESA, CHAVE, DESCRICAO_ERRO) "
             "VALUES ('2026-02-03 00:00:00', 'NF Saída', '2-002215', 1, 2215, '" + longText.toStdString() + "')");
    auto form = std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia>(
        new TF_ProcessarContabilizacaoInconsistencia(nullptr));
    EXPECT_EQ(form->objectName(), QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Inconsistências Contábeis"));
    auto* grid = form->cxGrid1DBTableView1;
    const QStringList captions{"Empresa", "Data", "Chave", "Espécie", "Documento", "Descrição"};
    // Widths of the first five columns; the last column's width is not checked.
    const int widths[] = {76, 74, 69, 126, 146};
    ASSERT_EQ(grid->model()->columnCount(), 6);
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(grid->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), captions[c]);
        EXPECT_EQ(grid->model()->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignHCenter,
                  Qt::AlignHCenter);
        if (c < 5) {
            EXPECT_EQ(grid->columnWidth(c), widths[c]);
        }
    }
    // The grid shows only the first 250 characters, while the report below prints the whole text.
    EXPECT_EQ(grid->model()->data(grid->model()->index(0, 5), Qt::DisplayRole).toString(), longText.left(250));
    EXPECT_EQ(grid->model()->data(grid->model()->index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("03/02/2026"));
    EXPECT_EQ(form->cxGrid1DBTableView1Footer->text(), QStringLiteral("Total:1"));
    // The company name from SetUp's row, in capitals.
    EXPECT_EQ(form->sEmpresaContabil, QStringLiteral("TRANSPORTES RIO CLARO LTDA"));
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // With no period chosen, the period reads today to today.
    EXPECT_EQ(form->sPeriodoContabil, today + QStringLiteral(" a ") + today);

    // The printed report: header texts from the fields, the memo whole.
    form->sEmpresaContabil = QStringLiteral("EMPRESA DE TESTE");
    const vx::report::Layout l = vx::report::layoutReport(*form->Relatorio);
    ASSERT_EQ(l.pageCount(), 1);
    const vx::report::Page& page = l.pages[0];
    EXPECT_EQ(page.band(QStringLiteral("ppHeaderBand1"))->element(QStringLiteral("pplbEmpresa"))->text,
              QStringLiteral("EMPRESA DE TESTE"));
    EXPECT_EQ(page.band(QStringLiteral("ppHeaderBand1"))->element(QStringLiteral("pplbPeriodo"))->text,
              form->sPeriodoContabil);
    const auto details = page.bandsOf(vx::report::BandKind::Detail);
    ASSERT_EQ(details.size(), 1u);
    EXPECT_EQ(details[0]->element(QStringLiteral("ppDBMemo1"))->text, longText);
    // Taller than 17 px, as the whole long memo needs more than one line.
    EXPECT_GT(details[0]->rect.height(), 17);
    EXPECT_EQ(details[0]->element(QStringLiteral("ppDBText_CHAVE"))->text, QStringLiteral("2215"));
    EXPECT_TRUE(details[0]->element(QStringLiteral("ppDBText_CHAVE"))->alignment & Qt::AlignRight);
    EXPECT_EQ(page.band(QStringLiteral("ppFooterBand1"))->element(QStringLiteral("ppSystemVariable2"))->text,
              QStringLiteral("1"));
    EXPECT_NEAR(l.marginsPx.bottom(), 72, 0.01);  // 19.05 mm
    EXPECT_NEAR(l.marginsPx.left(), 24, 0.01);    // 6.35 mm

    // "Imprime" goes to the printer without a preview; here the printer is a PDF folder.
    QTemporaryDir dir;
    // Sends the printer's output to PDF files in a temporary folder; it is unset right after the
    // click so nothing later writes there.
    qputenv("VOREX_REPORT_PDF_DIR", dir.path().toLocal8Bit());
    form->B_Imprime->click();
    qunsetenv("VOREX_REPORT_PDF_DIR");
    // The user learns where the report went.
    ASSERT_EQ(boxes_->shown().size(), 1u);
    EXPECT_EQ(boxes_->shown()[0].kind, vx::ui::MessageKind::Information);
    EXPECT_EQ(boxes_->shown()[0].buttons, vx::ui::Buttons::Ok);
    EXPECT_EQ(boxes_->shown()[0].text,
              QStringLiteral("Relatório gravado no arquivo ") +
                  dir.filePath(QStringLiteral("Relação Inconsistências Contabilização.pdf")));
    // pdftotext extracts the PDF's text to stdout, with a 30-second limit.
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {dir.filePath(QStringLiteral("Relação Inconsistências Contabilização.pdf")),
                                             QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    // simplified collapses line breaks and runs of spaces, so phrases split across lines still
    // match.
    const QString out = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    for (const char* expected : {"Relação Inconsistências Contabilização", "Empresa:", "EMPRESA DE TESTE", "Período:",
                                 "Vorex - Sistemas Corporativos - RB", "Emissão:", "Pag.:", "2-002215", "NF Saída"})
        EXPECT_TRUE(out.contains(QString::fromUtf8(expected))) << expected << "\n" << out.toStdString();
}

TEST_F(FrameworkFixture, EmptyScreenCountsZeroAndPrintsHeadersOnly) {
    TF_ProcessarContabilizacaoInconsistencia form(nullptr);
    // With no rows, the footer reads Total:0.
    EXPECT_EQ(form.cxGrid1DBTableView1Footer->text(), QStringLiteral("Total:0"));
    const vx::report::Layout l = vx::report::layoutReport(*form.Relatorio);
    ASSERT_EQ(l.pageCount(), 1);
    // The report still gets one page: a page header and no detail bands.
    EXPECT_TRUE(l.pages[0].bandsOf(vx::report::BandKind::Detail).empty());
    EXPECT_EQ(l.pages[0].bandsOf(vx::report::BandKind::PageHeader).size(), 1u);
}

TEST_F(FrameworkFixture, FooterCountUsesTheThousandsSeparator) {
    // With the Brazilian default locale from SetUp, thousands are grouped with ".": 1234567 reads
    // 1.234.567.
    const std::pair<int, const char*> cases[] = {{0, "Total:0"}, {1, "Total:1"}, {1234, "Total:1.234"},
                                                 {1234567, "Total:1.234.567"}};
    for (const auto& [n, text] : cases)
        EXPECT_EQ(TF_ProcessarContabilizacaoInconsistencia::totalText(n), QString::fromUtf8(text));
    pending(1234);
    // Runs the package procedure before opening the screen, which then counts the 1234 rows added
    // by pending().
    db_.exec("BEGIN VOREX_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; END;");
    TF_ProcessarContabilizacaoInconsistencia form(nullptr);
    EXPECT_EQ(form.cxGrid1DBTableView1Footer->text(), QStringLiteral("Total:1.234"));
}

TEST_F(FrameworkFixture, EscapeClosesTheSingleForm) {
    TF_Single_Form5 form(nullptr);
    EXPECT_EQ(form.B_Sair->text(), QStringLiteral("&Sair"));
    EXPECT_EQ(form.B_Sair->toolTip(), QStringLiteral("Fechar a tela"));
    EXPECT_EQ(form.Sair1->shortcut(), QKeySequence(Qt::Key_Escape));
    form.show();
    // The form must be the active window for the key events below to reach it.
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(FrameworkFixture, EnterMovesToTheNextControlExceptInMultiLineTexts) {
    TF_Single_Form5 form(nullptr);
    auto* first = new QLineEdit(&form);  // Qt parent ownership
    auto* second = new QLineEdit(&form);  // Qt parent ownership
    auto* memo = new QPlainTextEdit(&form);  // Qt parent ownership
    form.clientLayout()->addWidget(first);
    form.clientLayout()->addWidget(second);
    form.clientLayout()->addWidget(memo);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    first->setFocus();
    // Return in a line edit moves focus to the next control.
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_TRUE(second->hasFocus());
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("a"));
    // In a multi-line text, Return inserts a line break and focus stays put.
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("b"));
    EXPECT_TRUE(memo->hasFocus());
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("a\nb"));
}

TEST_F(FrameworkFixture, FormsOpenCentredOnTheScreenAtEveryOpening) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    TF_DetailGrid2 detail(nullptr);
    TF_FiltroGlobal filter;
    TF_ProcessarContabilizacaoInconsistencia inconsistencies(nullptr);
    // Three different forms, each opened three times.
    for (QWidget* form : {static_cast<QWidget*>(&detail), static_cast<QWidget*>(&filter),
                          static_cast<QWidget*>(&inconsistencies)}) {
        for (int opening = 0; opening < 3; ++opening) {
            SCOPED_TRACE(form->objectName().toStdString() + " opening " + std::to_string(opening));
            form->show();
            QApplication::processEvents();
            // Centred, or at the screen's corner when larger than the screen (the tests' screen is 800 x 600).
            EXPECT_EQ(form->frameGeometry().topLeft(),
                      vx::ui::centredPosition(form->frameGeometry().size(), available, available));
            if (form->width() < available.width() && form->height() < available.height()) {
                // Within 2 px of the centre, to allow for rounding when the sizes are odd.
                EXPECT_LE((form->frameGeometry().center() - available.center()).manhattanLength(), 2);
            }
            // Moved away before hiding, so the next show proves the form is centred again rather
            // than reopened where it was left.
            form->move(available.topLeft() + QPoint(7, 5));  // moved away, then closed
            form->hide();
        }
    }
}
