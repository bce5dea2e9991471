#pragma once
// The transaction of an administrator's session in vorex-sql, kept as
// Oracle's own command-line client keeps it: the first change opens a
// transaction that lasts until COMMIT or ROLLBACK; a definition (CREATE,
// ALTER, DROP, ...) commits what came before it and then itself; a failing
// statement undoes only its own work (the engines see to that inside a
// transaction); the end of the session commits, or rolls back when asked.
// With autocommit on, every statement that succeeds is committed at once.

#include "platform/db/Connection.h"

#include <optional>
#include <string>
#include <vector>

namespace vx::tools {

// What a statement does to the session's transaction.
enum class StatementEffect {
    Change,      // opens the transaction (INSERT, UPDATE, DELETE, MERGE, a block, a call, a lock)
    Definition,  // commits before and after itself (CREATE, ALTER, DROP, TRUNCATE, GRANT, REVOKE, ...)
    Neutral,     // runs inside whatever is open (queries, COMMIT, ROLLBACK, SET ROLE, ALTER SESSION)
};

StatementEffect statementEffect(const std::string& oracleText);

// "SET AUTOCOMMIT ON" / "OFF" (any case, AUTOCOMMIT shortened down to AUTO,
// with or without a final ';'): the mode it asks for; anything else: none.
std::optional<bool> autocommitCommand(const std::string& line);

class ScriptTransaction {
public:
    enum class AtEnd { Commit, Rollback };

    // Whatever finish() does not end is left to the connection, whose closing rolls it back.
    ScriptTransaction(db::Connection& connection, AtEnd atEnd) : connection_(connection), atEnd_(atEnd) {}

    void setAutocommit(bool on) { autocommit_ = on; }
    // Runs one statement of the session; throws what the engine throws.
    db::ResultSet run(const std::string& oracleText, const std::vector<db::BoundParam>& params);
    // Commits or rolls back what is still open, as chosen at construction.
    void finish();

private:
    db::Connection& connection_;
    const AtEnd atEnd_;
    bool autocommit_ = false;
};

}  // namespace vx::tools
