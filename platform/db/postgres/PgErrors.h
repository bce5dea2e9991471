#pragma once
// The server's failures as the application expects Oracle's: the ORA- code
// and text for each SQLSTATE, with the table, columns or constraint the
// server names ("ORA-00001: unique constraint (VOREX_VEN.EQUIPE_VENDA.
// CODIGO_EQUIPE_VENDA) violated"). The error dialog and the server's message
// table match on these texts. A routine's own "ORA-nnnnn: ..." is kept.

#include <string>

namespace vx::db::postgres {

// What the server said of a failure (the fields of its error report).
struct ServerError {
    std::string sqlState;
    std::string message;     // primary message
    std::string detail;
    std::string schema;
    std::string table;
    std::string column;
    std::string constraint;
};

// The Oracle text of a failure; `statement` is the failing statement's text
// (its first word tells an UPDATE from an INSERT).
std::string oracleMessage(const ServerError& error, const std::string& statement);

// The text the server could not read as a date (a literal compared with or
// stored into a DATE column), empty for any other failure: Oracle reads it
// through the session's date format, whose own error the connection reports.
std::string unreadDateText(const ServerError& error);

// The maximum length the server named for a value too long for its column
// ("value too long for type character varying(60)"), 0 for any other failure.
int tooLongMaximum(const ServerError& error);

// The connection itself failed (refused, unreachable, lost): the Oracle text
// with the server's own reason. `server` names the server ("host:port").
std::string connectionLostMessage(const std::string& reason);
std::string connectFailedMessage(const std::string& server, const std::string& reason, bool needsPassword);

}  // namespace vx::db::postgres
