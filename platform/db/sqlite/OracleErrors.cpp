/*
 * Maps SQLite failures onto the server's numbered messages, which the error dialog and the
 * server's message table match on. leadingKeyword skips blanks and comments to find a statement's
 * first word. actionOf turns that word into a StatementAction. oracleMessage uses the action to
 * choose between messages that depend on whether the statement inserted, updated or deleted. It
 * recognises SQLite's constraint texts by their fixed prefixes, then other texts by substrings,
 * then the primary result code. Anything else becomes an ORA-00600 that carries SQLite's own text.
 */
#include "platform/db/sqlite/OracleErrors.h"

#include "platform/db/sqlite/OracleRewriter.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>

namespace vx::db::sqlite {

namespace {

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// "VOREX_VEN__EQUIPE_VENDA.CODIGO" -> schema "VOREX_VEN", table "EQUIPE_VENDA", column "CODIGO".
struct ColumnRef {
    std::string schema, table, column;
};

// Trailing blanks are dropped before splitting. Only the first dot separates table from column,
// and a text without a dot yields an empty column. The table part goes through logicalTableName,
// and a dot in that result separates schema from table.
ColumnRef splitColumnRef(std::string ref) {
    while (!ref.empty() && std::isspace(static_cast<unsigned char>(ref.back()))) ref.pop_back();
    ColumnRef out;
    const auto dot = ref.find('.');
    const std::string table = dot == std::string::npos ? ref : ref.substr(0, dot);
    out.column = dot == std::string::npos ? std::string() : ref.substr(dot + 1);
    const std::string logical = logicalTableName(table);
    const auto ldot = logical.find('.');
    if (ldot == std::string::npos) {
        out.table = logical;
    } else {
        out.schema = logical.substr(0, ldot);
        out.table = logical.substr(ldot + 1);
    }
    return out;
}

std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

}  // namespace

std::string leadingKeyword(const std::string& sql) {
    std::size_t i = 0;
    while (i < sql.size()) {
        if (std::isspace(static_cast<unsigned char>(sql[i]))) {
            ++i;
        } else if (sql.compare(i, 2, "/*") == 0) {
            const auto end = sql.find("*/", i + 2);
            i = end == std::string::npos ? sql.size() : end + 2;
        } else if (sql.compare(i, 2, "--") == 0) {
            const auto end = sql.find('\n', i);
            i = end == std::string::npos ? sql.size() : end + 1;
        } else {
            break;
        }
    }
    return upper(sql.substr(i, 6));
}

StatementAction actionOf(const std::string& sql) {
    const std::string word = leadingKeyword(sql);
    if (startsWith(word, "INSERT")) return StatementAction::Insert;
    if (startsWith(word, "UPDATE")) return StatementAction::Update;
    if (startsWith(word, "DELETE")) return StatementAction::Delete;
    return StatementAction::Other;
}

std::string oracleMessage(int code, const std::string& msg, StatementAction action) {
    // A message that already carries a server code passes through unchanged.
    if (startsWith(msg, "ORA-")) return msg;  // raised by a routine or trigger: kept intact
    // The low byte of an extended SQLite result code is its primary code, so SQLITE_BUSY_SNAPSHOT
    // and the like compare equal to SQLITE_BUSY below.
    const int primary = code & 0xff;
    if (startsWith(msg, "UNIQUE constraint failed: ")) {
        // The key's columns stand where the server names its constraint.
        std::string cols = msg.substr(26);
        std::string columns, owner;
        // The column list is split at commas. The owner prefix ("schema." when present, then
        // "table.") comes from the first column only, and later columns add just their names, as
        // in "(OWNER.T.A, B)".
        std::size_t start = 0;
        while (start < cols.size()) {
            auto comma = cols.find(',', start);
            if (comma == std::string::npos) comma = cols.size();
            std::string part = cols.substr(start, comma - start);
            while (!part.empty() && part.front() == ' ') part.erase(0, 1);
            const ColumnRef ref = splitColumnRef(part);
            if (columns.empty()) {
                owner = (ref.schema.empty() ? std::string() : ref.schema + ".") + ref.table + ".";
                columns = ref.column;
            } else {
                columns += ", " + ref.column;
            }
            start = comma + 1;
        }
        return "ORA-00001: unique constraint (" + owner + columns + ") violated";
    }
    if (startsWith(msg, "NOT NULL constraint failed: ")) {
        const ColumnRef ref = splitColumnRef(msg.substr(28));
        std::string target = "\"" + ref.table + "\".\"" + ref.column + "\"";
        if (!ref.schema.empty()) target = "\"" + ref.schema + "\"." + target;
        // A NOT NULL failure reads as ORA-01407 only for UPDATE. INSERT and any other statement
        // get ORA-01400.
        if (action == StatementAction::Update) return "ORA-01407: cannot update (" + target + ") to NULL";
        return "ORA-01400: cannot insert NULL into (" + target + ")";
    }
    if (startsWith(msg, "FOREIGN KEY constraint failed")) {
        // For a foreign key, a DELETE can only fail because child rows still point at the row, and
        // other statements because the parent is missing.
        return action == StatementAction::Delete ? "ORA-02292: integrity constraint violated - child record found"
                                                 : "ORA-02291: integrity constraint violated - parent key not found";
    }
    if (startsWith(msg, "CHECK constraint failed: "))
        return "ORA-02290: check constraint (" + msg.substr(25) + ") violated";
    if (startsWith(msg, "no such table: ")) return "ORA-00942: table or view does not exist";
    if (startsWith(msg, "no such column: ")) {
        std::string name = msg.substr(16);
        // Only the last dot splits qualifier from column. The qualifier is mapped back to its
        // logical name, and every dot in the result becomes a quoted boundary, as in "S"."T"."C".
        const auto dot = name.rfind('.');
        if (dot != std::string::npos) {
            const std::string qualifier = logicalTableName(name.substr(0, dot));
            name = qualifier + "." + name.substr(dot + 1);
        }
        std::string quoted;
        for (std::size_t i = 0; i < name.size(); ++i) {
            if (name[i] == '.') quoted += "\".\"";
            else quoted += name[i];
        }
        return "ORA-00904: \"" + quoted + "\": invalid identifier";
    }
    if (startsWith(msg, "no such function: ")) return "ORA-00904: \"" + msg.substr(18) + "\": invalid identifier";
    if (msg.find("parser stack overflow") != std::string::npos || msg.find("Expression tree is too large") != std::string::npos)
        return "ORA-03001: unimplemented feature: expressions nested deeper than the engine reads";
    if (msg.find("too many SQL variables") != std::string::npos) return "ORA-01745: invalid host/bind variable name";
    if (msg.find("wrong number of arguments") != std::string::npos) return "ORA-00909: invalid number of arguments";
    if (msg.find("syntax error") != std::string::npos || msg.find("incomplete input") != std::string::npos ||
        msg.find("unrecognized token") != std::string::npos)
        return "ORA-00933: SQL command not properly ended";
    if (msg.find("datatype mismatch") != std::string::npos) return "ORA-01722: invalid number";
    // Checked after the text matches, so a busy or locked engine reports the lock-timeout message
    // only when no more specific text applies.
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired";
    if (msg.find("ambiguous column name") != std::string::npos)
        return "ORA-00918: column ambiguously defined";
    if (primary == SQLITE_TOOBIG) return "ORA-01489: result of string concatenation is too long";
    if (primary == SQLITE_READONLY) return "ORA-16000: database open for read-only access";
    if (primary == SQLITE_FULL) return "ORA-01653: unable to extend table: the disk is full";
    // The fallback keeps SQLite's whole message inside the brackets, so an unmapped failure still
    // shows its cause.
    return "ORA-00600: internal error code, arguments: [" + msg + "]";
}

}  // namespace vx::db::sqlite
