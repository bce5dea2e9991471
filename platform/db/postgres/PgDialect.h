#pragma once
// The application's Oracle dialect turned into PostgreSQL text.
//
// Shares the Oracle tokenizer, the statement tree and the outer-join rewrite
// with the embedded engine; what differs is what a name, a parameter or a
// function becomes. Most of Oracle's meaning comes from the server itself:
// orafce's functions and the helpers of the schema "vx" (see
// PgServerObjects.h), found first on the session's search path, give
// Oracle's answers for dates, division and concatenation. The rest is
// rewritten here:
//   - parameters ":name" become "$n", numbered by first appearance;
//   - unquoted names stay unquoted (the server folds them to lower case, as
//     the schema was made); a quoted name in capitals is the same name in
//     lower case;
//   - "schema.package.routine" and "schema.procedure", with or without
//     arguments, call the function schema."package.routine"(...);
//   - "seq.NEXTVAL"/"CURRVAL" call nextval()/currval();
//   - SYSDATE and USER call the session's clock and login;
//   - '' is NULL; DECODE, NVL and NVL2 become CASE and COALESCE;
//   - "(+)" joins become LEFT JOINs; DELETE without FROM gets it;
//   - anonymous blocks of calls and DML run as one step of the connection;
//   - Oracle's column types in CREATE TABLE become numeric, varchar,
//     timestamp(0), text and bytea.
// What has no Oracle answer here fails with an ORA- error.

#include <string>
#include <vector>

namespace vx::db::postgres {

// Which dotted names are stored routines ("VOREX.PKG_VOREX.GET_EMPRESA").
class RoutineCatalog {
public:
    virtual ~RoutineCatalog() = default;
    virtual bool isRoutine(const std::string& upperDottedName) const = 0;
};

struct PgStatement {
    enum class Kind {
        Query,       // produces rows
        Command,     // INSERT, UPDATE, DELETE, DDL: run as is
        Block,       // BEGIN ... END;: `statements` in order, all or nothing
        Commit,
        Rollback,
        SetRole,     // SET ROLE `name` IDENTIFIED BY `password`
        CreateRole,  // CREATE ROLE `name` [IDENTIFIED BY `password`]
        Routine,     // CREATE FUNCTION/PROCEDURE/TRIGGER in the Oracle dialect
    };
    Kind kind = Kind::Query;
    std::string sql;                       // PostgreSQL text with $n parameters
    std::vector<std::string> params;       // names of $1, $2, ... (block: shared by its statements)
    std::vector<PgStatement> statements;   // Block
    std::string name;                      // SetRole / CreateRole: upper case
    std::string password;                  // SetRole / CreateRole: as written
    bool changesSchema = false;            // CREATE, ALTER, DROP
    // INSERT ... VALUES / UPDATE ... SET: the target table and the lengths of
    // the values it stores (see storedValuesOf), for ORA-12899.
    std::string targetSchema, targetTable, storedLengths;
};

// Translates one statement text. Throws RewriteError (an ORA- message).
PgStatement translateToPostgres(const std::string& oracleText, const RoutineCatalog& routines);

// Oracle's column name for a name the server reports: a name in lower case
// is an unquoted Oracle name, so it comes back in capitals.
std::string oracleColumnName(const std::string& serverName);

}  // namespace vx::db::postgres
