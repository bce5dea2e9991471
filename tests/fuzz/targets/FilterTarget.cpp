// The filter dialog's statement builder: every input is a script of the
// user's steps (one a line: pick a field, an operator button with the value
// typed into its box, parentheses, AND/OR, free text), then OK, on the same
// small database each time. Whatever is typed into a value box stays one
// literal of the criterion: a value that became another word, a parameter, a
// comment or a second statement is a finding, as is any failure other than
// the dialog's own refusal.
#include "FuzzTargets.h"
#include "SchemaDatabase.h"

#include "data/ModuleApplication.h"
#include "framework/C_FiltroGlobal.h"
#include "platform/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/Session.h"
#include "platform/db/sqlite/Connection.h"
#include "platform/db/sqlite/OracleTokenizer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>

#include <cstdlib>
#include <memory>
#include <string>

namespace vx::fuzz {

namespace {

using vx::db::sqlite::rewrite::LexMode;
using vx::db::sqlite::rewrite::TokenKind;

const char* kRows = R"SQL(
INSERT INTO VOREX.USUARIO (USERNAME, NOME, DATA_CADASTRO) VALUES ('DEMO', 'Usuário', '2024-02-02 00:00:00');
INSERT INTO VOREX_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO) VALUES (1, 100, 'EQUIPE SUL');
INSERT INTO VOREX_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO) VALUES (2, 200, 'Gerência Norte');
)SQL";

const char* kStatement =
    "SELECT E.ID_EQUIPE_VENDA, E.CODIGO_EQUIPE_VENDA, E.DESCRICAO, U.DATA_CADASTRO "
    "FROM VOREX_VEN.EQUIPE_VENDA E, VOREX.USUARIO U WHERE U.USERNAME = 'DEMO'";

// The widgets' application (offscreen when libFuzzer drives the target) and
// the module's application object with scripted boxes, made once.
struct Screen {
    std::unique_ptr<QApplication> qt;
    vx::ui::Application app;
    vx::ui::ScriptedDialogs* boxes = nullptr;
    SchemaDatabase data{kRows};
    std::shared_ptr<vx::db::sqlite::Connection> connection;
    vx::db::DbHandle handle{};
    vx::db::Database database;

    void freshBoxes();

    Screen() {
        if (!QApplication::instance()) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
            static int argc = 1;
            static char name[] = "vorex-fuzz-filter";
            static char* argv[] = {name, nullptr};
            qt = std::make_unique<QApplication>(argc, argv);
        }
        freshBoxes();
        app.setOnException([](const std::exception& e) {
            // The dialog's own refusals are messages or a silent abort; anything else is a finding.
            if (!dynamic_cast<const vx::Exception*>(&e)) std::abort();
        });
        data.renew();  // the filter only reads: one copy serves every input
        connection = std::make_shared<vx::db::sqlite::Connection>(
            vx::db::sqlite::Connection::Options{data.work().toStdString(), "DEMO", false});
        handle = vx::db::Session::defaultSession().registerConnection(connection);
        database.setDatabaseName(QStringLiteral("Data_Base"));
        database.setHandle(handle);
    }
};

void Screen::freshBoxes() {
    auto scripted = std::make_unique<vx::ui::ScriptedDialogs>();
    boxes = scripted.get();
    app.setDialogs(std::move(scripted));
}

Screen& screen() {
    static Screen s;
    return s;
}

// The text one value step appended: a field, its operator and literals only.
void checkOneCriterion(const QString& appended) {
    if (appended.isEmpty()) return;
    const std::string text = appended.toStdString();
    const auto tokens = vx::db::sqlite::rewrite::tokenize(text, LexMode::Strict);  // an open literal throws
    bool field = false;
    for (const auto& t : tokens) {
        switch (t.kind) {
        case TokenKind::Space:
        case TokenKind::String:
        case TokenKind::Number:
            break;
        case TokenKind::QuotedIdent:
            if (field) std::abort();  // only the chosen field is a name
            field = true;
            break;
        case TokenKind::Word:
            if (!t.isWord("LIKE") && !t.isWord("BETWEEN") && !t.isWord("AND") && !t.isWord("TO_DATE")) std::abort();
            break;
        case TokenKind::Operator:
            for (const char* op : {"=", "<>", "<", ">", "<=", ">=", "-", "(", ")", ","})
                if (t.isOp(op)) goto allowed;
            std::abort();
        allowed:
            break;
        default:  // a comment or a parameter made of a typed value
            std::abort();
        }
    }
    if (!field) std::abort();
}

}  // namespace

void filterBuilder(const std::uint8_t* data, std::size_t size) {
    if (size > 16 * 1024) return;
    Screen& s = screen();
    vx::data::ModuleApplication = &s.app;
    s.freshBoxes();
    auto q = std::make_unique<vx::db::Query>();
    q->setDatabaseName(QStringLiteral("Data_Base"));
    q->setSQL({QString::fromLatin1(kStatement)});
    q->open();
    vx::framework::TF_FiltroGlobal dialog;
    dialog.SQL_MAINTABLE = q->sqlText();
    dialog.Filtro(q.get(), true);
    const int fields = dialog.ListFieldWhere->count();
    if (fields == 0) std::abort();
    dialog.ListFieldWhere->setCurrentRow(0);

    static const char* const buttons[] = {"SpeedButton3",  "SpeedButton6",  "SpeedButton14", "SpeedButton16",
                                          "SpeedButton13", "SpeedButton15", "SpeedButton7",  "SpeedButton11",
                                          "SpeedButton10", "SpeedButton12", "SpeedButton4",  "SpeedButton5",
                                          "SpeedButton9",  "SpeedButton8"};
    const QStringList lines = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))
                                  .split(QLatin1Char('\n'));
    bool typedFreely = false;
    for (const QString& line : lines) {
        if (line.isEmpty()) continue;
        const int step = line.at(0).unicode() % 16;
        const QString rest = line.mid(1);
        const QString before = dialog.MemoWhere->toPlainText();
        if (step == 14) {
            dialog.ListFieldWhere->setCurrentRow(static_cast<int>(rest.size() % fields));
            continue;
        }
        if (step == 15) {  // typed straight into the criterion: the user's own SQL
            dialog.MemoWhere->setPlainText(before + rest);
            typedFreely = true;
            continue;
        }
        if (step == 9) {  // a period asks for two values
            s.boxes->input(rest.section(QLatin1Char('|'), 0, 0));
            s.boxes->input(rest.section(QLatin1Char('|'), 1));
        } else if (step < 9) {
            s.boxes->input(rest);
        }
        dialog.findChild<QToolButton*>(QLatin1String(buttons[step]))->click();
        const QString after = dialog.MemoWhere->toPlainText();
        if (!after.startsWith(before)) std::abort();  // a step only ever appends
        if (step <= 9) checkOneCriterion(after.mid(before.size()));
        s.freshBoxes();  // a refused step leaves no typed value for the next
    }
    try {
        dialog.B_OKClick();
        // What OK returns is the screen's statement, filtered: never anything before it.
        if (!dialog.ResultCommand.startsWith(QStringLiteral("SELECT * FROM ( ") + dialog.SQL_MAINTABLE)) std::abort();
    } catch (const vx::EAbort&) {
        // The database refused the criterion: the dialog said so and stays open.
        if (!typedFreely && s.boxes->shown().empty()) std::abort();
    } catch (const vx::Exception&) {
        std::abort();  // OK reports its failures itself
    }
    vx::data::ModuleApplication = nullptr;
}

}  // namespace vx::fuzz
