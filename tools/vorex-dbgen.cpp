// vorex-dbgen: creates the application's database (when the file does not
// exist yet) and fills it with demo data.
//
// The role password protecting the database role is read from the module's
// settings file ([Database] RolePassword) or from VOREX_ROLE_PASSWORD; it is
// never printed.
//
// On a server, --add-user NAME makes a login of the office instead: its
// password comes from VOREX_NEW_USER_PASSWORD or is asked on the terminal,
// never from the command line.

#include "dbserver/Database.h"
#include "dbserver/DemoData.h"
#include "platform/Exception.h"
#include "platform/db/Connection.h"
#include "platform/db/postgres/PgConnection.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include <termios.h>
#include <unistd.h>

namespace {

// Consulted by rolePassword after an explicit settings file and before the default one.
constexpr const char* kPasswordVariable = "VOREX_ROLE_PASSWORD";
// Resolved in the executable's directory when --settings is not given.
constexpr const char* kSettingsFileName = "vorex_module.ini";

struct Arguments {
    std::string database;
    std::string settings;        // empty: the default next to the executable
    // Tells an explicit file from the default path: only an explicit one must exist and is read
    // before the environment.
    bool settingsGiven = false;
    vx::dbserver::DemoOptions demo;
    // Non-empty only with --add-user; run then takes the login path and neither creates nor fills
    // the database.
    std::string addUser;         // --add-user: the login to make
};

// A command-line mistake: reported with a hint to --help.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Limits are inclusive; text that is not a whole number, or is outside long long, fails too.
// Example: --scale 0 gives "--scale must be a whole number from 1 to 1000, not '0'".
long long parseWhole(const QString& text, const char* option, long long lo, long long hi)
{
    bool ok = false;
    const long long value = text.toLongLong(&ok);
    if (!ok || value < lo || value > hi)
        throw UsageError("--" + std::string(option) + " must be a whole number from " + std::to_string(lo) + " to " +
                         std::to_string(hi) + ", not '" + text.toStdString() + "'");
    return value;
}

// Returns nothing when the help text was asked for (and printed).
std::optional<Arguments> parseArguments(const QCoreApplication& app)
{
    // Any command-line mistake below becomes a UsageError, which main reports with the hint to
    // --help.
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Creates the Vorex database FILE (schema, role) when it does not exist, then fills it with demo data.\n"
        "The role password comes from the settings file ([Database] RolePassword) or from the environment\n"
        "variable VOREX_ROLE_PASSWORD; it is needed only when the file is created."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help."));
    const QCommandLineOption db(QStringLiteral("db"), QStringLiteral("Database to create or fill (required): a file, or a server as a postgresql:// URI or "
                                               "a connection string (the password from PGPASSWORD or the password file)."),
                                QStringLiteral("FILE|URI"));
    // The default "1" makes parser.value return "1" when the option is absent, so parseWhole
    // always gets a value.
    const QCommandLineOption scale(QStringLiteral("scale"),
                                   QStringLiteral("Multiplies the bulk rows, 1 to 1000 (default 1)."),
                                   QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption seed(QStringLiteral("seed"),
                                  QStringLiteral("Seed of the generated values; the same seed gives the same data "
                                                 "(default 1)."),
                                  QStringLiteral("S"), QStringLiteral("1"));
    const QCommandLineOption settings(
        QStringLiteral("settings"),
        QStringLiteral("Settings file holding [Database] RolePassword (default: vorex_module.ini next to this program)."),
        QStringLiteral("INI"));
    parser.addOption(help);
    parser.addOption(db);
    parser.addOption(scale);
    parser.addOption(seed);
    parser.addOption(settings);
    const QCommandLineOption addUser(
        QStringLiteral("add-user"),
        QStringLiteral("On a server: makes the login NAME for a user of the office (password from "
                       "VOREX_NEW_USER_PASSWORD or asked on the terminal) and adds NAME to the application's users."),
        QStringLiteral("NAME"));
    parser.addOption(addUser);

    // parse is used instead of process so that errors come back here as a UsageError instead of Qt
    // ending the program itself.
    if (!parser.parse(app.arguments()))
        throw UsageError(parser.errorText().toStdString());
    if (parser.isSet(help)) {
        // The help goes to stdout; the empty result makes run return 0 without doing anything.
        std::cout << parser.helpText().toStdString();
        return std::nullopt;
    }
    // Any positional argument is refused; only the first is named in the message.
    if (!parser.positionalArguments().isEmpty())
        throw UsageError("unexpected argument '" + parser.positionalArguments().constFirst().toStdString() + "'");
    // An option given with an empty value, as in --db=, counts as missing.
    if (!parser.isSet(db) || parser.value(db).isEmpty())
        throw UsageError("--db FILE is required");

    Arguments a;
    a.database = parser.value(db).toStdString();
    a.addUser = parser.value(addUser).toStdString();
    // File targets are refused before any connection is opened.
    if (parser.isSet(addUser) && !vx::db::isServerTarget(a.database))
        throw UsageError("--add-user needs a database on a server: on a file the session user is given by --user");
    a.demo.scale = static_cast<int>(parseWhole(parser.value(scale), "scale", 1, 1000));
    // The upper limit is the largest unsigned, so the cast keeps the parsed value.
    a.demo.seed = static_cast<unsigned>(
        parseWhole(parser.value(seed), "seed", 0, std::numeric_limits<unsigned>::max()));
    a.settingsGiven = parser.isSet(settings);
    // The default is the settings file's name joined to the executable's directory.
    a.settings = a.settingsGiven
                     ? parser.value(settings).toStdString()
                     : QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(kSettingsFileName)).toStdString();
    return a;
}

// An explicit --settings file first, then the environment (which overrides
// the default settings file, as for the host), then the default file.
std::string rolePassword(const Arguments& a)
{
    // The error_code overload makes a failed check count as "not a regular file" instead of
    // throwing.
    std::error_code ec;
    if (a.settingsGiven && !std::filesystem::is_regular_file(a.settings, ec))
        throw std::runtime_error("settings file not found: " + a.settings);
    std::string password;
    // An explicit file that yields an empty password falls through to the environment.
    if (a.settingsGiven) password = vx::dbserver::rolePasswordFromSettings(a.settings);
    if (password.empty())
        if (const char* env = std::getenv(kPasswordVariable)) password = env;
    // Without --settings this reads the default file, so the environment takes precedence over it.
    if (password.empty()) password = vx::dbserver::rolePasswordFromSettings(a.settings);
    if (password.empty())
        throw std::runtime_error("no role password: set RolePassword in the [Database] group of " + a.settings +
                                 " or the environment variable " + kPasswordVariable);
    return password;
}

void printSummary(vx::db::Connection& c, const std::string& path)
{
    // Counted and printed in this order.
    constexpr std::array<const char*, 18> tables = {
        "VOREX_FIS.EMPRESA",
        "VOREX.USUARIO",
        "VOREX.USUARIO_PERMISSAO",
        "VOREX_RH.FUNCIONARIO",
        "VOREX_FIN.REPRESENTANTE",
        "VOREX_FIN.GRUPO_REGIAO_VENDA",
        "VOREX_VEN.EQUIPE_VENDA",
        "VOREX_VEN.EQUIPE_VENDA_MEMBRO",
        "VOREX_VEN.EQUIPE_VENDA_USUARIO",
        "VOREX_FIN.CIDADE",
        "VOREX_VEN.ENTIDADE",
        "VOREX_PEC.PROPRIEDADE_RURAL",
        "VOREX_VEN.TRANSPORTADORA",
        "VOREX_MAT.NOTA_SAIDA",
        "VOREX_FIN.TITULO_RECEBER",
        "VOREX_PEC.FRETE_CTRC",
        "VOREX_FIS.INCONSISTENCIA_PENDENTE",
        "VOREX.ERRO_MENSAGEM",
    };
    std::cout << "Demo data in " << path << ":\n";
    for (const char* table : tables) {
        const auto rs = c.execute(std::string("SELECT COUNT(*) FROM ") + table);
        std::string name = table;
        // Pads each name to 36 columns so the counts line up: VOREX.USUARIO (13 characters) gets
        // 23 spaces.
        name.resize(36, ' ');
        // at() throws std::out_of_range if the count query returns no row or column.
        std::cout << "  " << name << rs.rows.at(0).at(0).toInt() << "\n";
    }
}

// A line typed on the terminal without echo; empty when there is no terminal.
std::string askHidden(const char* prompt)
{
    // Without a terminal there is no prompt; the empty result makes newUserPassword fail.
    if (!isatty(STDIN_FILENO))
        return {};
    // The prompt goes to stderr, so stdout keeps only the report lines.
    std::cerr << prompt << std::flush;
    termios saved{};
    tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    // Only echo is turned off; every other terminal mode is kept, and the saved modes are restored
    // once the line is read.
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    std::string line;
    std::getline(std::cin, line);
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    // The user's Enter was not echoed, so the newline is printed here.
    std::cerr << "\n";
    return line;
}

std::string newUserPassword(const std::string& user)
{
    // An empty environment value counts as unset and leads to the prompt.
    if (const char* env = std::getenv("VOREX_NEW_USER_PASSWORD"); env && *env)
        return env;
    const std::string first = askHidden(("Senha do usuário " + user + ": ").c_str());
    if (first.empty())
        throw std::runtime_error("no password for " + user +
                                 ": set VOREX_NEW_USER_PASSWORD or type it at the terminal");
    // Both entries must match exactly; a mismatch throws before createLogin, so no login is made.
    if (askHidden("Repita a senha: ") != first)
        throw std::runtime_error("the two passwords typed differ: nothing was made");
    return first;
}

int addOfficeUser(const Arguments& a)
{
    const auto connection = vx::db::openConnection({a.database, "", false});
    // Only a server connection offers createLogin; the cast fails for a file target.
    auto* server = dynamic_cast<vx::db::postgres::PgConnection*>(connection.get());
    if (!server)
        throw std::runtime_error("--add-user needs a database on a server");
    std::string user = a.addUser;
    // The name is upper-cased byte by byte, so "ana" becomes the login and USERNAME "ANA".
    for (char& c : user)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The password is obtained before the login is made, so a missing or mismatched password
    // leaves the server untouched.
    server->createLogin(user, newUserPassword(user));
    // The NOT EXISTS guard makes a repeated run for the same name add no second VOREX.USUARIO row.
    connection->execute("INSERT INTO VOREX.USUARIO (USERNAME, NOME, ATIVO) SELECT :USERNAME, :NOME, 1 FROM DUAL "
                        "WHERE NOT EXISTS (SELECT 1 FROM VOREX.USUARIO WHERE USERNAME = :EXISTENTE)",
                        {{"USERNAME", vx::db::Variant(user), vx::db::FieldType::String},
                         {"NOME", vx::db::Variant(user), vx::db::FieldType::String},
                         {"EXISTENTE", vx::db::Variant(user), vx::db::FieldType::String}});
    std::cout << "Login " << user << " made on " << connection->path() << ".\n";
    return 0;
}

int run(const QCoreApplication& app)
{
    const std::optional<Arguments> parsed = parseArguments(app);
    if (!parsed)
        return 0;
    const Arguments& a = *parsed;
    if (!a.addUser.empty())
        return addOfficeUser(a);

    std::error_code ec;
    const bool server = vx::db::isServerTarget(a.database);
    bool exists = false;
    if (server) {
        // A server database is the application's already, or empty (created here), or refused.
        try {
            // Opening succeeds only on a database that is already the application's;
            // EDatabaseFileError marks one to create, and any other failure propagates to main.
            vx::db::openConnection({a.database, "VOREX", false});
            exists = true;
        } catch (const vx::EDatabaseFileError&) {
            exists = false;
        }
    } else {
        // The error_code form reports an unreadable path through ec, which is turned into an error
        // here.
        exists = std::filesystem::exists(a.database, ec);
        if (ec)
            throw std::runtime_error("cannot check the database file " + a.database + ": " + ec.message());
    }

    if (!exists) {
        // The role password is asked for only here, so an existing database can be filled without
        // one.
        vx::dbserver::createDatabase(a.database, rolePassword(a));
        std::cout << "Created " << (server ? std::string("the database on the server") : a.database)
                  << " with the application schema.\n";
    }

    try {
        const auto connection = vx::db::openConnection({a.database, "VOREX", false});
        vx::dbserver::generateDemoData(*connection, a.demo);
        printSummary(*connection, connection->path());
    } catch (...) {
        // A database file made by this run holds nothing yet: take it away so
        // that the next run starts clean. On a server the demo data's own
        // transaction was rolled back: the schema stays, empty.
        if (!exists && !server) {
            // The database file and its side files, if any, are removed; errors go to ec so they
            // cannot hide the original failure.
            for (const char* suffix : {"", "-journal", "-wal", "-shm", "-seq"})
                std::filesystem::remove(a.database + suffix, ec);
        }
        // Rethrown to main, which prints it and exits with 1.
        throw;
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    // Constructed before parsing: parseArguments needs arguments() and applicationDirPath().
    const QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vorex-dbgen"));
    try {
        return run(app);
    } catch (const UsageError& e) {
        std::cerr << "vorex-dbgen: " << e.what() << "\nTry 'vorex-dbgen --help'.\n";
    } catch (const std::exception& e) {
        std::cerr << "vorex-dbgen: " << e.what() << "\n";
    }
    // Reached only after a reported failure.
    return 1;
}
