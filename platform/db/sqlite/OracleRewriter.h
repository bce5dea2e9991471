#pragma once
// Translation of the application's Oracle-dialect statements into SQLite text.
//
// The module and the host keep every statement exactly as the application
// writes it for Oracle; this unit turns one statement text into what the
// SQLite connection can prepare. It is a pure function of the text and of the
// catalog (which names are stored routines); the connection caches results by
// statement text.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vx::db::sqlite {

// What the rewriter needs to know about the database's objects.
class Catalog {
public:
    virtual ~Catalog() = default;
    // `qualifiedName` is upper case with its dots, e.g. "VOREX.PKG_VOREX.GET_EMPRESA"
    // or "VOREX.SET_NLS_PARAMETERS".
    virtual bool isRoutine(const std::string& qualifiedName) const = 0;
    // Columns of a table as (name, declared type) in their order, by the
    // table's name in SQLite ("VOREX_VEN__EQUIPE_VENDA"); null when unknown.
    using Columns = std::vector<std::pair<std::string, std::string>>;
    virtual const Columns* tableColumns(const std::string& /*physicalName*/) const { return nullptr; }
};

// The seven application schemas; a table `SCHEMA.NAME` lives in SQLite as `SCHEMA__NAME`.
bool isApplicationSchema(const std::string& upperName);
std::string physicalTableName(const std::string& upperSchema, const std::string& upperName);
// Inverse of physicalTableName for error texts: "VOREX_VEN__EQUIPE_VENDA" -> "VOREX_VEN.EQUIPE_VENDA";
// a name without the separator is returned unchanged.
std::string logicalTableName(const std::string& physicalName);

// A rewrite failure (malformed text, a second statement after ';', ...).
// `oraCode` is the Oracle error number (e.g. 933, 900, 2289) and `message` the
// full Oracle-style text ("ORA-00933: SQL command not properly ended").
struct RewriteError {
    int oraCode = 0;
    std::string message;
};

struct Translation {
    enum class Kind {
        Query,           // SELECT / WITH: produces rows
        Dml,             // INSERT, UPDATE, DELETE, CREATE TABLE/INDEX/VIEW/TRIGGER, DROP, ALTER, ... (run as is)
        Block,           // anonymous BEGIN ... END; : `statements` run in order, all or nothing
        Call,            // procedure call inside a block: `routine`, arguments in `sql` as "SELECT a1, a2, ..."
        Commit,          // COMMIT [WORK]
        Rollback,        // ROLLBACK [WORK]
        SetRole,         // SET ROLE <role> IDENTIFIED BY <password>
        CreateSequence,  // CREATE SEQUENCE <name> [START WITH n] [INCREMENT BY n]
        CreateRoutine,   // CREATE [OR REPLACE] FUNCTION|PROCEDURE <name>[(p1, p2, ...)] {AS|IS|RETURN} <body>
        CreateRole,      // CREATE ROLE <role> [IDENTIFIED BY <password>]
        // PL/SQL statements inside a block (see `targets`, `conditions`, `handlers`):
        Assign,          // variable := expression: `sql` is "SELECT expression"
        SelectInto,      // SELECT ... INTO variables: `sql` is the query without its INTO
        If,              // IF ... THEN ... ELSIF ... ELSE ... END IF
        Raise,           // RAISE [predefined exception]: `name` holds its message; empty re-raises
        Return,          // RETURN [expression]: `sql` is "SELECT expression", empty without one
    };
    Kind kind = Kind::Query;

    // SQLite text. Every parameter of the original text is written as ?N where
    // N (1-based) is its index in `params`. Unquoted identifiers and keywords
    // are upper-cased (SQLite then reports column names as Oracle does);
    // quoted identifiers, string literals and comments are kept as written.
    std::string sql;

    // Parameter names in order of first appearance, spelled as at first
    // appearance, without the colon; names that differ only in letter case
    // are one parameter. Numeric names (":1") are names too ("1").
    std::vector<std::string> params;

    // Block: the statements, each already translated; their ?N refer to the
    // block's own `params` (shared numbering).
    std::vector<Translation> statements;

    // Call / CreateRoutine / CreateSequence / SetRole / CreateRole: the object's
    // name, upper case and dotted ("VOREX.PKG_VOREX.SET_EMPRESA", "VOREX_USER").
    std::string name;

    // SetRole / CreateRole: the password as written (quotes removed); empty when none.
    // CreateRoutine: "FUNCTION" or "PROCEDURE" in `routineKind`, parameter
    // names in `routineParams`, body text as written (Oracle dialect) in `body`.
    std::string password;
    std::string routineKind;
    std::vector<std::string> routineParams;
    std::string body;
    // CreateRoutine: the body as the block runner reads it (a PL/SQL body's
    // declarations after DECLARE, its scalar parameters declared as variables).
    std::string runBody;

    // Query ... FOR UPDATE [NOWAIT | WAIT n]: the rows it selects are locked for
    // the session until COMMIT or ROLLBACK. `lockSql` selects the ROWID of each
    // table of `lockTables` (physical names) in that order, with the query's own
    // parameters; `lockWaitSeconds` is 0 for NOWAIT, n for WAIT n, -1 without either.
    // UPDATE / DELETE of one table: `lockSql` selects the rows it changes, which
    // it locks while other sessions hold row locks.
    bool forUpdate = false;
    double lockWaitSeconds = -1;
    std::string lockSql;
    std::vector<std::string> lockTables;

    // Block: the declared variables' default values (Assign statements), run
    // before `statements`, and the exception handlers, tried in order.
    // Variables are parameters of the block named "%..." that no caller binds.
    struct Handler {
        std::vector<std::string> exceptions;  // "OTHERS", "NO_DATA_FOUND", ...
        std::vector<Translation> statements;
    };
    std::vector<Translation> declarations;
    std::vector<Handler> handlers;
    // Assign / SelectInto: the variables' parameter indices (0-based) and, for
    // each, the statement that converts a value to the variable's type
    // ("SELECT VX_NUMBER_COL(?1, ...)"; empty: kept as it is).
    std::vector<std::size_t> targets;
    std::vector<std::string> targetConversions;
    // If: conditions[i] ("SELECT CASE WHEN ... THEN 1 ELSE 0 END") guards
    // branches[i]; one branch more than conditions is the ELSE.
    std::vector<Translation> conditions;
    std::vector<std::vector<Translation>> branches;

    // CreateSequence
    long long startWith = 1;
    long long incrementBy = 1;
    long long cache = 20;  // CACHE n (NOCACHE: 1): values reserved at once
};

// Who wrote a statement text. The layer's own texts (the schema set-up and the
// routines it stores) may call the layer's internal SQL helpers (VX_...);
// anyone else's text that names a VX_ or SQLITE_ object or function, in any
// form (quoted, schema-qualified), is refused before SQLite sees it.
enum class TextOrigin { User, Layer };

// Translates one statement text. Throws RewriteError.
Translation translate(const std::string& oracleText, const Catalog& catalog, TextOrigin origin = TextOrigin::User);

// Parameter names of a statement text as the dataset sees them (":name",
// quotes, comments and "::" respected), in order of first appearance, names
// that differ only in letter case counted once. Does not validate the text.
std::vector<std::string> parameterNames(const std::string& oracleText);

}  // namespace vx::db::sqlite
