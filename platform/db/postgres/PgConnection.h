#pragma once
// One connection to the application's database on a shared PostgreSQL
// server (with orafce), speaking the application's Oracle dialect through
// PgDialect. Many users of an office each hold their own.
//
// The server decides: row locks, sequences, constraints and transactions
// are its own. What the application expects of Oracle on top of it:
//   - autocommit until a transaction is started; inside one, a failing
//     statement undoes only itself (each runs under a savepoint), as on Oracle;
//   - a block runs all or nothing;
//   - failures come back as ORA- texts (see PgErrors.h);
//   - USER is the login; SYSDATE the server's clock, to the second.

#include "platform/db/Connection.h"
#include "platform/db/postgres/PgDialect.h"

#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

struct pg_conn;
struct pg_result;

namespace vx::db::postgres {

class PgCursor;

class PgConnection : public db::Connection, private RoutineCatalog {
public:
    // Connects to the server `options.target` names. A database that is not
    // the application's is refused (EDatabaseFileError) unless `create` is
    // set, which asks for an empty one (see createSchema).
    explicit PgConnection(const Options& options);
    ~PgConnection() override;
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    const std::string& path() const override { return description_; }
    const std::string& userName() const override { return userName_; }
    bool readOnly() const override { return false; }
    bool lost() const override;

    using db::Connection::execute;
    void execute(const std::string& oracleText, const std::vector<BoundParam>& params, RowSink& sink) override;
    std::unique_ptr<db::Cursor> openCursor(const std::string& oracleText, const std::vector<BoundParam>& params,
                                           RowSink& sink) override;
    void completeCursors() override;
    int changes() const override { return lastChanges_; }
    void prepare(const std::string& oracleText) override { translation(oracleText); }

    bool inTransaction() const override;
    void startTransaction() override;
    void commit() override;
    void rollback() override;

    Variant sessionVariable(const std::string& name) const override;
    void setSessionVariable(const std::string& name, const Variant& value) override;
    void setServerClockOffset(double seconds) override;
    double serverClockOffset() const override { return clockOffsetSeconds_; }

    // Creates the application's objects in an empty database: the dialect's
    // helpers, the schemas, the script's tables, sequences and rows (its
    // routines, triggers and roles in the Oracle dialect are replaced by
    // `nativeRoutines`, PL/pgSQL), the role and its password hash. All or
    // nothing: the server's DDL is transactional.
    using db::Connection::createSchema;
    void createSchema(const std::string& schemaScript, const std::string& rolePassword,
                      const std::string& nativeRoutines) override;

    // The translation of a statement (cached by text); for tools and tests.
    const PgStatement& translation(const std::string& oracleText);

    // Runs a statement of the server's own SQL, not the application's dialect
    // (administration: logins, databases). Throws its ORA- failure.
    void runServerStatement(const std::string& sql) { completeCursors(); exec(sql); }

    // Makes a login of the office: it connects with `password` and may enable
    // the application's role with that role's own password, nothing more.
    // The password never reaches the server (only its verifier does).
    void createLogin(const std::string& name, const std::string& password);

    // Asks the server to cancel the statement running on this connection
    // (from another thread).
    void cancel();

private:
    friend class PgCursor;
    class Result;

    bool isRoutine(const std::string& upperDottedName) const override;
    void loadRoutines();
    void checkApplicationDatabase();
    // Throws ORA-03114 once the link to the server is gone.
    void checkConnected() const;
    void configureSession();
    void runStatement(const PgStatement& s, const std::vector<Variant>& values, RowSink* sink);
    void runBlock(const PgStatement& b, const std::vector<Variant>& values);
    // `savepoint`: where a failed first attempt is undone inside a transaction (none: autocommit).
    void runCommand(const std::string& sql, const std::vector<Variant>& values, RowSink* sink, const char* savepoint);
    void setRole(const PgStatement& s);
    void enableRole(const PgStatement& s);
    void createRole(const PgStatement& s);
    // Runs a statement text without parameters; throws its ORA- failure.
    void exec(const std::string& sql);
    std::string scalarText(const std::string& sql, const std::vector<std::string>& params = {});
    [[noreturn]] void fail(pg_result* result, const std::string& sql);
    // The connection is lost: the open cursors and the transaction are the server's no more.
    void forgetSession();
    [[noreturn]] void failConnection();
    void sendQuery(const std::string& sql, const std::vector<Variant>& values);
    void releaseSavepoint(bool ok);

    pg_conn* conn_ = nullptr;
    std::string description_;
    std::string userName_;
    std::unordered_map<std::string, std::shared_ptr<const PgStatement>> translations_;
    std::set<std::string> routines_;  // upper-case dotted names
    std::vector<PgCursor*> cursors_;  // open cursors (at most one reads at a time)
    double clockOffsetSeconds_ = 0;
    int lastChanges_ = 0;
    bool explicitTransaction_ = false;
};

}  // namespace vx::db::postgres
