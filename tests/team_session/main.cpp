// vorex-test-team-session: one more user of the test's database, in a process
// of its own, for the tests of sessions working at once. It reads one command
// a line from standard input and answers each with its rows ("row\t<values>")
// and one last line, "ok" or "error <message>":
//
//   begin | commit | rollback        the session's transaction
//   after <ms> <command>             waits, then runs the command (another session meanwhile waits for our locks)
//   exec <statement>                 one statement of the application's dialect
//   save-team <key> <description>    the team's description saved as the detail form saves it
//   copy-team <key> <code> <description>   the team copied as the browse screen's "Copiar" copies it
//
// Usage: vorex-test-team-session TARGET USER (TARGET: the database file, or the
// server's connection string for USER; passwords come from PGPASSFILE).
#include "platform/Exception.h"
#include "support/TeamSession.h"

#include <chrono>
#include <iostream>
#include <string>
#include <thread>

namespace {

std::string word(std::string& rest) {
    const auto space = rest.find(' ');
    std::string w = rest.substr(0, space);
    rest = space == std::string::npos ? std::string() : rest.substr(space + 1);
    return w;
}

void run(vx::test::TeamSession& session, std::string line) {
    const std::string command = word(line);
    if (command == "begin") session.begin();
    else if (command == "commit") session.commit();
    else if (command == "rollback") session.rollback();
    else if (command == "after") {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(word(line))));
        run(session, line);
    } else if (command == "exec") {
        for (const auto& row : session.connection().execute(line).rows) {
            std::string out = "row";
            for (const auto& v : row) out += '\t' + v.toUtf8();
            std::cout << out << '\n';
        }
    } else if (command == "save-team") {
        const double key = std::stod(word(line));
        session.saveDescription(key, QString::fromStdString(line));
    } else if (command == "copy-team") {
        const double key = std::stod(word(line));
        const double code = std::stod(word(line));
        session.copyTeam(key, code, QString::fromStdString(line));
    } else {
        throw vx::Exception("unknown command " + command);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: vorex-test-team-session TARGET USER\n";
        return 2;
    }
    try {
        vx::db::Connection::Options o;
        o.target = argv[1];
        o.userName = argv[2];
        vx::test::TeamSession session(vx::db::openConnection(o));
        std::cout << "ok" << std::endl;  // connected
        std::string line;
        while (std::getline(std::cin, line)) {
            try {
                run(session, line);
                std::cout << "ok" << std::endl;
            } catch (const vx::Exception& e) {
                std::cout << "error " << e.message().toStdString() << std::endl;
            } catch (const std::exception& e) {
                std::cout << "error " << e.what() << std::endl;
            }
        }
    } catch (const std::exception& e) {
        std::cout << "error " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
