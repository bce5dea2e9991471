#pragma once
// Oracle's regular-expression functions on SQLite: REGEXP_LIKE (as a
// condition: 1, 0 or null), REGEXP_REPLACE, REGEXP_SUBSTR, REGEXP_INSTR and
// REGEXP_COUNT, on PCRE2 with the pattern read as Oracle reads it
// (OracleRegex.h). Positions count characters; without a non-greedy
// quantifier the longest match at the leftmost position wins, as in POSIX.

struct sqlite3;

namespace vx::db::sqlite {

class Connection;

void registerOracleRegexFunctions(sqlite3* db, Connection* connection);

}  // namespace vx::db::sqlite
