#pragma once
// One open connection to the application's database: a SQLite file that
// speaks the application's Oracle dialect through OracleRewriter.
//
// The connection owns the sqlite3 handle, the statement translation cache,
// the session variables of the server packages (company code, ...), the
// session user, and the sequence store (kept outside the connection's
// transaction, so that a rollback never gives a sequence value back).

#include "platform/db/Connection.h"
#include "platform/db/Variant.h"
#include "platform/db/sqlite/OracleRewriter.h"
#include "platform/db/sqlite/OracleValues.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vx::db::sqlite {

class RowLocks;
class SequenceStore;

class Connection;

// A query's result read as its reader advances: the statement stays open
// between fetches, so the first rows are there before the last is read.
// Whatever could change what an open cursor reads (a write, a transaction's
// start or end, a schema change, the connection closing) first makes every
// open cursor read its rest, so a result always shows one state of the data.
class Cursor : public db::Cursor {
public:
    ~Cursor() override;
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // Whether every row has reached the sink (a failure still to report counts as unread).
    bool atEnd() const override { return !stmt_ && pendingError_.empty(); }
    // Hands up to `rows` more rows to the sink and returns how many came.
    // A failure ends the cursor and throws; the rows before it stay delivered.
    int fetch(int rows) override;

private:
    friend class Connection;
    Cursor(Connection& conn, sqlite3_stmt* stmt, bool cached, RowSink& sink, std::vector<ColumnInfo> columns,
           std::string sql);
    void release();  // gives the statement back and leaves the connection's list
    // Steps up to `rows` rows into the sink; a failure ends the cursor and waits in pendingError_.
    int step(int rows);
    // For the connection: reads every row left; a failure waits for the next fetch.
    int readRest();

    Connection* conn_;
    sqlite3_stmt* stmt_;
    bool cached_;
    RowSink& sink_;
    std::vector<ColumnInfo> columns_;
    std::string sql_;
    bool stepping_ = false;
    std::string pendingError_;
};

class Connection : public db::Connection {
public:
    struct Options {
        std::string path;        // database file (":memory:" allowed for throw-away databases)
        std::string userName;    // session user (USER), upper-cased
        bool create = false;     // create the file when missing (its folder must exist)
    };

    // A file must be an application database (see DatabaseFile.h): anything else
    // is refused with EDatabaseFileError before it is opened. A file that cannot
    // be written is opened read-only.
    explicit Connection(const Options& options);
    ~Connection() override;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const std::string& path() const override { return path_; }
    const std::string& userName() const override { return userName_; }
    bool readOnly() const override { return readOnly_; }

    using db::Connection::execute;
    void execute(const std::string& oracleText, const std::vector<BoundParam>& params, RowSink& sink) override;
    std::unique_ptr<db::Cursor> openCursor(const std::string& oracleText, const std::vector<BoundParam>& params,
                                           RowSink& sink) override;
    void prepare(const std::string& oracleText) override { translation(oracleText); }
    // Makes every open cursor read the rest of its rows.
    void completeCursors() override;
    // Number of rows changed by the last INSERT/UPDATE/DELETE.
    int changes() const override;

    // Transactions (the connection's own state; shared by every attached component).
    bool inTransaction() const override;
    void startTransaction() override;
    void commit() override;
    void rollback() override;

    // Package session variables (per connection, never rolled back).
    Variant sessionVariable(const std::string& name) const override;
    void setSessionVariable(const std::string& name, const Variant& value) override;
    // The NLS settings of the session (set through the NLS_* session variables).
    const SessionFormats& formats() const { return formats_; }

    // Clock of SYSDATE: the local clock plus this offset in seconds.
    void setServerClockOffset(double seconds) override { clockOffsetSeconds_ = seconds; }
    double serverClockOffset() const override { return clockOffsetSeconds_; }

    // Creates the application schema and sets the hash of `rolePassword` on
    // every role the schema creates (see dbserver/schema.sql).
    using db::Connection::createSchema;
    // The script's own routines run here: `nativeRoutines` is not needed.
    void createSchema(const std::string& schemaScript, const std::string& rolePassword,
                      const std::string& nativeRoutines) override;

    // Statement translation (cached by text); exposed for tools and benchmarks.
    // The reference stays valid until the cache is cleared (a statement that
    // creates a routine or changes a table clears it).
    const Translation& translation(const std::string& oracleText);
    void clearTranslationCache();

    sqlite3* handle() const { return db_; }

    // Internals used by the SQL functions registered on the handle.
    double nextSequenceValue(const std::string& name);
    double currentSequenceValue(const std::string& name);
    Variant callFunction(const std::string& name, const std::vector<Variant>& args);
    void callProcedure(const std::string& name, const std::vector<Variant>& args);
    std::string nowText() const;

private:
    friend class Cursor;
    class CatalogImpl;

    void checkSchemaVersion();
    // `fresh`: the file (or memory database) was made by this connection.
    void bootstrap(bool fresh);
    // An existing file must hold the layer's dictionary as the layer made it.
    void checkDictionary();
    void registerFunctions();
    void run(const Translation& t, const std::vector<Variant>& values, RowSink* sink);
    void runBlock(const Translation& t, const std::vector<Variant>& values);
    // PL/SQL: a block's variables live in its parameter slots (`frame`).
    struct BlockRun;
    void runBody(const Translation& block, std::vector<Variant>& frame, BlockRun& run);
    void runStatements(const std::vector<Translation>& list, std::vector<Variant>& frame, BlockRun& run);
    Variant scalar(const Translation& t, const std::vector<Variant>& values);
    void assignVariable(const Translation& t, std::size_t index, const Variant& value, std::vector<Variant>& frame);
    void runSimple(const Translation& t, const std::vector<Variant>& values, RowSink* sink);
    void bind(sqlite3_stmt* stmt, const std::vector<Variant>& values);
    static std::vector<ColumnInfo> describe(sqlite3_stmt* stmt);
    bool isCached(const std::string& sql, sqlite3_stmt* stmt) const;
    // Locks the rows t.lockSql selects; returns the row locks it took.
    std::vector<std::uint64_t> lockRows(const Translation& t, const std::vector<Variant>& values);
    // COMMIT or ROLLBACK of the session's transaction; the session's row locks end with it.
    void endTransaction(bool commit);
    sqlite3_stmt* prepareStatement(const std::string& sql);
    [[noreturn]] void fail(int rc, const std::string& sql, bool isDelete);
    bool updatesReferencedKey(const std::string& sqliteSql) const;
    void setRole(const std::string& role, const std::string& password);
    void createRole(const std::string& role, const std::string& password);
    void createSequence(const Translation& t);
    void createRoutine(const Translation& t);
    void loadCatalog();
    void loadTables();
    static int authorize(void* self, int action, const char* a1, const char* a2, const char* database, const char* inner);
    // While alive, the layer's own statements may read and write its dictionary.
    struct AdministrationScope {
        explicit AdministrationScope(Connection& c) : c_(c), was_(c.administration_) { c_.administration_ = true; }
        ~AdministrationScope() { c_.administration_ = was_; }
        AdministrationScope(const AdministrationScope&) = delete;
        AdministrationScope& operator=(const AdministrationScope&) = delete;
        Connection& c_;
        bool was_;
    };
    std::shared_ptr<const Translation> sharedTranslation(const std::string& oracleText);
    std::shared_ptr<const Translation> sharedTranslation(const std::string& oracleText, TextOrigin origin);
    // Runs a stored routine's body: the layer's own routines may use its internal helpers.
    std::shared_ptr<const Translation> routineTranslation(const std::string& name, const std::string& body);

    std::string path_;
    std::string userName_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<CatalogImpl> catalog_;
    std::unique_ptr<SequenceStore> sequences_;
    std::unique_ptr<RowLocks> rowLocks_;
    std::unordered_map<std::string, std::shared_ptr<const Translation>> translations_;
    // The layer's own texts, kept apart: the same text from a user is translated (and refused) as a user's.
    std::unordered_map<std::string, std::shared_ptr<const Translation>> layerTranslations_;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
    std::vector<Cursor*> cursors_;  // open cursors, in opening order
    std::map<std::string, Variant> sessionVars_;
    SessionFormats formats_;
    std::map<std::string, double> currval_;
    std::optional<Variant> returned_;  // the value a routine's RETURN gave, until its caller takes it
    double clockOffsetSeconds_ = 0;
    int callDepth_ = 0;
    int blockDepth_ = 0;  // blocks running (their statements run inside the block's savepoint)
    // Before a write: a fresh snapshot for a transaction that has only read (see the definition).
    void freshSnapshotBeforeFirstWrite();
    bool administration_ = false;
    std::string refusal_;  // why the authorizer refused the statement being prepared
    int lastChanges_ = 0;
    bool readOnly_ = false;
};

// Field type of a declared column type (NUMBER, VARCHAR2(n), DATE, BLOB, CLOB); `size` gets n.
FieldType fieldTypeOfDeclared(const std::string& declType, int* size = nullptr);

// Salted hash used for role passwords: "salt$hex(sha256(salt + password))".
std::string hashRolePassword(const std::string& password, const std::string& salt = {});
bool checkRolePassword(const std::string& password, const std::string& storedHash);

}  // namespace vx::db::sqlite
