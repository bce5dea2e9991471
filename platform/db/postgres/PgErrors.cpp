/*
 * Turns a failure reported by the server into the Oracle text the application matches on.
 * oracleMessage tests the SQLSTATE through one ordered chain where the first match wins. It takes
 * names from the report's fields or parses them out of the server's message with the small helpers
 * above it. The failing statement's text is used only to tell UPDATE from INSERT, to find a
 * sequence call and to look for GROUP BY. unreadDateText and tooLongMaximum pull one value each
 * from the same report, and the two connection functions wrap a reason that comes with no
 * SQLSTATE.
 */
#include "platform/db/postgres/PgErrors.h"

#include "platform/db/ExactNumbers.h"

#include <algorithm>
#include <cctype>

namespace vx::db::postgres {

namespace {

// Case folding goes byte by byte through toupper, and the cast to unsigned char keeps bytes above
// 127 valid arguments.
std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

bool startsWith(const std::string& s, std::string_view prefix) { return s.rfind(prefix, 0) == 0; }

std::string firstWord(const std::string& sql) {
    std::size_t i = 0;
    while (i < sql.size()) {
        if (std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
        else if (sql.compare(i, 2, "/*") == 0) {
            const auto end = sql.find("*/", i + 2);
            i = end == std::string::npos ? sql.size() : end + 2;
        } else if (sql.compare(i, 2, "--") == 0) {
            const auto end = sql.find('\n', i);
            i = end == std::string::npos ? sql.size() : end + 1;
        } else {
            break;
        }
    }
    std::size_t e = i;
    while (e < sql.size() && std::isalpha(static_cast<unsigned char>(sql[e]))) ++e;
    return upper(sql.substr(i, e - i));
}

// "Key (a, b)=(1, 2) already exists." -> "A, B"
std::string keyColumns(const std::string& detail) {
    // Quotes around names are dropped and the list is upper-cased, so 'Key ("a", b)=(1, 2)' gives
    // "A, B". If either marker is missing the result is empty, and the caller then names the
    // constraint instead.
    const auto open = detail.find("Key (");
    if (open == std::string::npos) return {};
    const auto close = detail.find(")=", open);
    if (close == std::string::npos) return {};
    std::string cols = detail.substr(open + 5, close - open - 5);
    cols.erase(std::remove(cols.begin(), cols.end(), '"'), cols.end());
    return upper(cols);
}

// The schema with a trailing dot, ready to go before a table or constraint name; empty when the
// server named no schema.
std::string owner(const ServerError& e) {
    return e.schema.empty() ? std::string() : upper(e.schema) + ".";
}

// "varchar(30)" in "value too long for type character varying(30)".
std::string maximumOf(const std::string& message) {
    // Takes the last pair of parentheses in the message, so "character varying(30)" gives "30".
    // Missing or reversed parentheses give "", which ORA-12899 prints as "(maximum: )" and
    // tooLongMaximum turns into 0.
    const auto open = message.rfind('(');
    const auto close = message.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return {};
    return message.substr(open + 1, close - open - 1);
}

// True when the message ends with one of the server's numeric type names. It is applied both to
// the operand text after an operator and to a whole message whose last words are the type.
bool isNumberType(const std::string& message) {
    for (const char* type : {"integer", "numeric", "bigint", "smallint", "double precision"})
        if (message.size() >= std::string_view(type).size() &&
            message.compare(message.size() - std::string_view(type).size(), std::string::npos, type) == 0)
            return true;
    return false;
}

// "operator does not exist: timestamp without time zone = integer" (or the other way round).
bool comparesDateWithNumber(const std::string& message) {
    // The operators are tried in this order, and only the first one found in the operand text is
    // judged; the loop returns on it even when neither side is a date. For "timestamp without time
    // zone = integer" the left side is the date and the right side "integer" is a number, so the
    // result is true.
    const auto colon = message.find(": ");
    if (!startsWith(message, "operator does not exist") || colon == std::string::npos) return false;
    const std::string operands = message.substr(colon + 2);
    const std::string date = "timestamp without time zone";
    for (const char* op : {" = ", " <> ", " < ", " > ", " <= ", " >= "}) {
        const auto at = operands.find(op);
        if (at == std::string::npos) continue;
        const std::string left = operands.substr(0, at), right = operands.substr(at + std::string_view(op).size());
        return (left == date && isNumberType(right)) || (right == date && isNumberType(left));
    }
    return false;
}

}  // namespace

std::string oracleMessage(const ServerError& e, const std::string& statement) {
    // A message the server already phrased in Oracle's form skips every SQLSTATE test below.
    if (startsWith(e.message, "ORA-")) return e.message;  // raised by a routine or trigger: kept intact
    const std::string& s = e.sqlState;
    // The first word is used only by the NOT NULL case below, to choose between ORA-01407 and
    // ORA-01400.
    const std::string verb = firstWord(statement);
    if (s == "23505") {
        // The key's columns stand where Oracle names its constraint.
        std::string cols = keyColumns(e.detail);
        // Example: detail "Key (codigo)=(5) already exists.", schema "vorex" and table "t" give
        // "ORA-00001: unique constraint (VOREX.T.CODIGO) violated".
        if (!cols.empty() && !e.table.empty())
            return "ORA-00001: unique constraint (" + owner(e) + upper(e.table) + "." + cols + ") violated";
        return "ORA-00001: unique constraint (" + owner(e) + upper(e.constraint) + ") violated";
    }
    if (s == "23502") {
        // Builds Oracle's quoted "TABLE"."COLUMN" pair, with "SCHEMA" put in front only when the
        // server reported one.
        std::string target = "\"" + upper(e.table) + "\".\"" + upper(e.column) + "\"";
        if (!e.schema.empty()) target = "\"" + upper(e.schema) + "\"." + target;
        if (verb == "UPDATE") return "ORA-01407: cannot update (" + target + ") to NULL";
        return "ORA-01400: cannot insert NULL into (" + target + ")";
    }
    if (s == "23503") {
        const std::string name = owner(e) + upper(e.constraint);
        // The server says which side failed: a parent still referenced, or a missing parent.
        if (e.message.find("update or delete on table") != std::string::npos)
            return "ORA-02292: integrity constraint (" + name + ") violated - child record found";
        return "ORA-02291: integrity constraint (" + name + ") violated - parent key not found";
    }
    if (s == "23514") return "ORA-02290: check constraint (" + owner(e) + upper(e.constraint) + ") violated";
    if (s == "22001") return "ORA-12899: value too large for column (maximum: " + maximumOf(e.message) + ")";
    // A whole number's arithmetic beyond a bigint: far beyond what the application's numbers hold exactly.
    if (s == "22003" && e.message.find("out of range") != std::string::npos) return kBeyondExactDigits;
    // Only 22003 reports whose message lacks "out of range" reach this line, because the test
    // above must run first.
    if (s == "22003") return "ORA-01438: value larger than specified precision allowed for this column";
    if (s == "22012") return "ORA-01476: divisor is equal to zero";
    if (s == "22P02" || s == "22018") {
        // Text that could not be read is a date failure when the message names timestamp or date,
        // and an invalid number otherwise.
        if (e.message.find("timestamp") != std::string::npos || e.message.find("date") != std::string::npos)
            return "ORA-01861: literal does not match format string";
        return "ORA-01722: invalid number";
    }
    if (s == "22007" || s == "22008") return "ORA-01861: literal does not match format string";
    if (s == "21000") return "ORA-01427: single-row subquery returns more than one row";
    if (s == "42P01") {
        // nextval('x') / currval('x') of a sequence that does not exist.
        const auto q1 = e.message.find('"'), q2 = q1 == std::string::npos ? q1 : e.message.find('"', q1 + 1);
        if (q2 != std::string::npos) {
            const std::string name = e.message.substr(q1 + 1, q2 - q1 - 1);
            if (statement.find("nextval('" + name + "')") != std::string::npos ||
                statement.find("currval('" + name + "')") != std::string::npos)
                return "ORA-02289: sequence does not exist";
        }
        return "ORA-00942: table or view does not exist";
    }
    if (s == "42703") {
        // The identifier is the first quoted name, or else the text between "column " and " does
        // not exist", or else "?". It is upper-cased to match Oracle's unquoted form.
        std::string name = e.message;
        const auto q1 = name.find('"');
        const auto q2 = q1 == std::string::npos ? q1 : name.find('"', q1 + 1);
        if (q1 != std::string::npos && q2 != std::string::npos) name = upper(name.substr(q1 + 1, q2 - q1 - 1));
        else if (startsWith(name, "column ") && name.find(" does not exist") != std::string::npos)
            name = upper(name.substr(7, name.find(" does not exist") - 7));  // column t.c does not exist
        else name = "?";
        // The identity of the rows a ROWNUM limit counts exists for tables only.
        if (name.size() >= 5 && name.compare(name.size() - 5, 5, ".CTID") == 0)
            return "ORA-03001: unimplemented feature: ROWNUM in a grouped or ordered query of a view";
        return "ORA-00904: \"" + name + "\": invalid identifier";
    }
    if (s == "42883") {
        // Tested from the most specific case to the most general: date plus date, a date compared
        // with a number, any other missing operator, and last a missing function.
        if (e.message.find("timestamp without time zone + timestamp without time zone") != std::string::npos)
            return "ORA-00975: date + date not allowed";
        if (comparesDateWithNumber(e.message)) return "ORA-00932: inconsistent datatypes: expected DATE got NUMBER";
        if (e.message.find("operator does not exist") != std::string::npos)
            return "ORA-00932: inconsistent datatypes: " + e.message;
        // "function vx_call() does not exist": the name is Oracle's invalid identifier.
        if (startsWith(e.message, "function ")) {
            // The name is the text between "function " and the first '('. A name containing a
            // space or a quote is not used, and the whole message is reported instead.
            const std::string name = e.message.substr(9, e.message.find('(') - 9);
            if (!name.empty() && name.find_first_of(" \"") == std::string::npos)
                return "ORA-00904: \"" + upper(name) + "\": invalid identifier";
        }
        return "ORA-00904: invalid identifier: " + e.message;
    }
    // A mismatch naming a timestamp whose message ends in a number type is Oracle's DATE/NUMBER
    // error. Every other 42804 falls through to the general ORA-00932 below.
    if (s == "42804" && e.message.find("is of type timestamp") != std::string::npos && isNumberType(e.message))
        return "ORA-00932: inconsistent datatypes: expected DATE got NUMBER";
    if (s == "42804" || s == "42846" || s == "42725") return "ORA-00932: inconsistent datatypes: " + e.message;
    if (s == "42601" && e.message.find("more expressions than target columns") != std::string::npos)
        return "ORA-00913: too many values";
    if (s == "42601" && e.message.find("more target columns than expressions") != std::string::npos)
        return "ORA-00947: not enough values";
    // DUAL is the dialect's view: nobody changes or drops it.
    if ((s == "55000" || s == "42809") && e.message.find("\"dual\"") != std::string::npos)
        return "ORA-01031: insufficient privileges";
    if (s == "54001") return "ORA-03001: unimplemented feature: expressions nested deeper than the server allows";
    if (s == "42P07" || s == "42710") return "ORA-00955: name is already used by an existing object";
    if (s == "42702") return "ORA-00918: column ambiguously defined";
    // The statement is searched for "group by" and for "GROUP BY" only.
    if (s == "42803") {
        // Without any GROUP BY an aggregate beside a plain column is Oracle's ORA-00937.
        if (statement.find("group by") == std::string::npos && statement.find("GROUP BY") == std::string::npos)
            return "ORA-00937: not a single-group group function";
        return "ORA-00979: not a GROUP BY expression";
    }
    // Every class-42 code not claimed by the tests above ends here with the server's message in
    // parentheses, so this line must stay after them. 42501 is left out so that it reaches
    // ORA-01031 on the next line.
    if (startsWith(s, "42") && s != "42501") return "ORA-00933: SQL command not properly ended (" + e.message + ")";
    if (s == "42501") return "ORA-01031: insufficient privileges";
    if (s == "55P03") return "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired";
    if (s == "40P01") return "ORA-00060: deadlock detected while waiting for resource";
    if (s == "40001") return "ORA-08177: can't serialize access for this transaction";
    if (s == "57014") {
        if (e.message.find("statement timeout") != std::string::npos)
            return "ORA-01013: user requested cancel of current operation (statement timeout)";
        return "ORA-01013: user requested cancel of current operation";
    }
    if (s == "P0002") return "ORA-01403: no data found";
    if (s == "P0003") return "ORA-01422: exact fetch returns more than requested number of rows";
    if (s == "25006") return "ORA-16000: database open for read-only access";
    if (s == "28P01" || s == "28000") return "ORA-01017: invalid username/password; logon denied";
    // Class 08 codes (connection exceptions) and 57P codes (operator intervention, such as a
    // server shutdown) both mean the connection was lost.
    if (startsWith(s, "08") || startsWith(s, "57P")) return connectionLostMessage(e.message);
    if (s == "53100") return "ORA-01653: unable to extend table: the disk is full";
    // Whatever matched nothing becomes ORA-00600 carrying the SQLSTATE and the message, so neither
    // is lost.
    return "ORA-00600: internal error code, arguments: [" + s + "], [" + e.message + "]";
}

std::string unreadDateText(const ServerError& e) {
    // Only a date-related message with one of three SQLSTATEs counts. The result is the text
    // between the first and last double quotes, so '... type timestamp: "abc"' gives abc.
    const bool date = e.message.find("type timestamp") != std::string::npos ||
                      e.message.find("type date") != std::string::npos ||
                      startsWith(e.message, "date/time field value out of range");
    if (!date || (e.sqlState != "22007" && e.sqlState != "22008" && e.sqlState != "22P02")) return {};
    const auto open = e.message.find('"'), close = e.message.rfind('"');
    if (open == std::string::npos || close <= open) return {};
    return e.message.substr(open + 1, close - open - 1);
}

int tooLongMaximum(const ServerError& e) {
    if (e.sqlState != "22001") return 0;
    const std::string maximum = maximumOf(e.message);
    // Only digits, and fewer than nine of them, so stoi can neither throw nor overflow. An empty
    // or non-numeric maximum gives 0.
    return !maximum.empty() && std::all_of(maximum.begin(), maximum.end(), [](unsigned char c) { return std::isdigit(c); }) &&
                   maximum.size() < 9
               ? std::stoi(maximum)
               : 0;
}

std::string connectionLostMessage(const std::string& reason) {
    // Trailing white space, such as a final newline, is trimmed so the reason sits against the
    // closing parenthesis.
    std::string r = reason;
    while (!r.empty() && std::isspace(static_cast<unsigned char>(r.back()))) r.pop_back();
    return "ORA-03113: end-of-file on communication channel (" + r + ")";
}

// Tested in order: a missing password, then a rejected password or an unknown role, then a
// timeout, then an unknown database, and anything else as no listener. The ORA- text is English
// and the explanation added after it is Portuguese.
std::string connectFailedMessage(const std::string& server, const std::string& reason, bool needsPassword) {
    std::string r = reason;
    while (!r.empty() && std::isspace(static_cast<unsigned char>(r.back()))) r.pop_back();
    if (needsPassword)
        return "ORA-01017: invalid username/password; logon denied (o servidor " + server +
               " pede a senha do usuário e nenhuma foi informada: defina-a em PGPASSWORD ou numa linha do arquivo de senhas "
               "que PGPASSFILE indica)";
    if (r.find("password authentication failed") != std::string::npos ||
        r.find("role \"") != std::string::npos)
        return "ORA-01017: invalid username/password; logon denied (servidor " + server + ": " + r + ")";
    if (r.find("timeout") != std::string::npos)
        return "ORA-12170: TNS:Connect timeout occurred (o servidor de banco de dados " + server +
               " não respondeu a tempo: " + r + ")";
    if (r.find("database \"") != std::string::npos && r.find("does not exist") != std::string::npos)
        return "ORA-12514: TNS:listener does not currently know of service requested in connect descriptor "
               "(servidor " + server + ": " + r + ")";
    return "ORA-12541: TNS:no listener (não foi possível conectar ao servidor de banco de dados " + server + ": " + r +
           ")";
}

}  // namespace vx::db::postgres
