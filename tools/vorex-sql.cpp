// vorex-sql: runs statements of the application's Oracle dialect on a
// database file through the same data layer the application uses.
//
//   vorex-sql --db FILE [--user NAME] [--param NAME=VALUE]... [--nparam NAME=NUMBER]...
//             [-e STATEMENT | script on standard input]
//
// Rows come out as a tab-separated table with a header; errors as their
// ORA- text on standard error, with a non-zero exit.

#include "platform/Exception.h"
#include "platform/db/Tsv.h"
#include "platform/db/Connection.h"

#include <QCoreApplication>
#include <QLocale>

#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using vx::db::BoundParam;
using vx::db::Connection;
using vx::db::ResultSet;

// Callers pass stdout for --help and stderr when the arguments are wrong.
void usage(std::FILE* out) {
    std::fputs(
        "Usage: vorex-sql --db FILE [--user NAME] [--param NAME=VALUE]... [--nparam NAME=NUMBER]...\n"
        "                 [-e STATEMENT]\n"
        "Runs statements of the application's SQL dialect on FILE.\n"
        "  --db FILE          the application database file; it must exist (this tool never makes\n"
        "                     one), and a file that cannot be written is opened read-only\n"
        "  --db URI           or the database on a server: a postgresql:// URI or a connection string\n"
        "                     (host=... dbname=..., service=NAME); the password comes from PGPASSWORD,\n"
        "                     the password file or the service file, never from the URI\n"
        "  --user NAME        the session user (USER) of a file; default DEMO (on a server: the login)\n"
        "  --param N=V        binds :N to the text V\n"
        "  --nparam N=X       binds :N to the number X (decimal point '.')\n"
        "  -e STATEMENT       runs one statement; without it a script is read from standard input:\n"
        "                     statements end with ';' at the end of a line, and a BEGIN ... END; block\n"
        "                     ends with a line holding only '/'\n"
        "Rows are printed as a tab-separated table with a header line.\n",
        out);
}

// Binary values are replaced by their size; for example, a 3-byte value prints as <BLOB 3 bytes>.
// Every other value goes through tsvCell as text.
std::string cell(const vx::db::Variant& v) {
    if (v.kind() == vx::db::Variant::Kind::Binary) return "<BLOB " + std::to_string(v.bytes().data.size()) + " bytes>";
    return vx::db::tsvCell(v.toString()).toStdString();
}

// A result without columns prints nothing, not even a header line. Cells are separated by tabs,
// with no tab before the first cell.
void print(const ResultSet& rs) {
    if (rs.columns.empty()) return;
    for (std::size_t i = 0; i < rs.columns.size(); ++i) std::cout << (i ? "\t" : "") << rs.columns[i].name;
    std::cout << '\n';
    for (const auto& row : rs.rows) {
        for (std::size_t i = 0; i < row.size(); ++i) std::cout << (i ? "\t" : "") << cell(row[i]);
        std::cout << '\n';
    }
}

// The split happens at the first '=', so A=b=c gives the name A and the value b=c. An empty value
// (A=) is accepted. A missing '=' or an empty name (=x) returns false.
bool splitAssignment(const std::string& arg, std::string& name, std::string& value) {
    const auto eq = arg.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    name = arg.substr(0, eq);
    value = arg.substr(eq + 1);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::string db, user = "DEMO", statement;
    bool haveStatement = false;
    std::vector<BoundParam> params;
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Consumes the following argument and moves `i` past it. An option at the end with no
        // value ends the tool with exit code 2.
        auto next = [&]() -> const std::string& {
            if (i + 1 >= args.size()) {
                std::cerr << "vorex-sql: " << a << " needs a value\n";
                std::exit(2);
            }
            return args[++i];
        };
        // Options are handled in order. A repeated --db, --user or -e keeps the last value, while
        // --param and --nparam add to the list.
        if (a == "--help" || a == "-h") {
            usage(stdout);
            return 0;
        } else if (a == "--db") {
            db = next();
        } else if (a == "--user") {
            user = next();
        } else if (a == "-e") {
            statement = next();
            haveStatement = true;
        } else if (a == "--param" || a == "--nparam") {
            std::string name, value;
            if (!splitAssignment(next(), name, value)) {
                std::cerr << "vorex-sql: " << a << " takes NAME=VALUE\n";
                return 2;
            }
            if (a == "--param") {
                params.push_back({name, vx::db::Variant(value), vx::db::FieldType::String});
            } else {
                bool ok = false;
                // The C locale fixes the decimal point as '.', whatever the system locale is. A
                // value that does not parse, such as abc, exits with code 2.
                const double number = QLocale::c().toDouble(QString::fromStdString(value), &ok);
                if (!ok) {
                    std::cerr << "vorex-sql: --nparam " << name << ": '" << value << "' is not a number\n";
                    return 2;
                }
                params.push_back({name, vx::db::Variant(number), vx::db::FieldType::Float});
            }
        } else {
            std::cerr << "vorex-sql: unknown option " << a << "\n";
            usage(stderr);
            return 2;
        }
    }
    // --db is the only required option. Without it, usage goes to stderr and the exit code is 2.
    if (db.empty()) {
        usage(stderr);
        return 2;
    }
    try {
        const auto opened = vx::db::openConnection({db, user, false});
        Connection& connection = *opened;
        // A read-only open only prints this notice; the run still goes on.
        if (connection.readOnly()) std::cerr << "vorex-sql: " << db << " is read-only: opened for reading only\n";
        if (haveStatement) {
            print(connection.execute(statement, params));
        } else {
            // The whole of standard input is read before the script runs.
            const std::string script((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
            bool first = true;
            // Results without columns are skipped. A blank line separates consecutive tables, and
            // `first` keeps that blank line out from before the first table.
            connection.executeScript(script, params, [&](const std::string&, const ResultSet& rs) {
                if (rs.columns.empty()) return;
                if (!first) std::cout << '\n';
                first = false;
                print(rs);
            });
        }
    } catch (const vx::EDatabaseFileError& e) {
        std::cerr << "vorex-sql: " << e.message().toStdString() << "\n";
        return 1;
    } catch (const vx::Exception& e) {
        std::cerr << e.message().toStdString() << "\n";
        return 1;
    }
    return 0;
}
