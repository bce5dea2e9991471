#pragma once
// The SQL functions that the Oracle dialect needs on SQLite: SYSDATE, USER,
// sequences, stored routines, session variables and Oracle's own scalar
// functions (NVL, TO_DATE, TO_CHAR, TRUNC, SUBSTR, UPPER, LOWER, ...).

#include "platform/db/sqlite/OracleValues.h"

#include <string>

struct sqlite3;

namespace vx::db::sqlite {

class Connection;

void registerOracleFunctions(sqlite3* db, Connection* connection);

// Date parsing and formatting with Oracle format models ("DD-MM-YYYY HH24:MI:SS").
// toDate throws EDatabaseError (ORA-01858, ORA-01843, ORA-01847, ORA-01830).
std::string oracleToDate(const std::string& text, const std::string& format);
std::string oracleDateToChar(const std::string& dbText, const std::string& format);
// Month and day names in Portuguese when `portuguese`; an unknown element is ORA-01821.
std::string oracleDateToChar(const std::string& dbText, const std::string& format, bool portuguese);
std::string oracleNumberToChar(double v);
// Number format models (FM 9 0 G D , . S MI L $) under the session's numeric characters.
std::string oracleNumberToChar(double v, const std::string& format, const SessionFormats& nls);

}  // namespace vx::db::sqlite
