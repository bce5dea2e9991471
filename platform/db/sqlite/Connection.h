#pragma once
// One open connection to the application's database: a SQLite file that
// speaks the application's Oracle dialect through OracleRewriter.
//
// The connection owns the sqlite3 handle, the statement translation cache,
// the session variables of the server packages (company code, ...), the
// session user, and the sequence store (kept outside the connection's
// transaction, so that a rollback never gives a sequence value back).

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

// A named value bound to a statement; the name is matched without regard to case.
struct BoundParam {
    std::string name;
    Variant value;
    FieldType type = FieldType::Unknown;  // Unknown: bind by the value's own kind
};

// Column description of a result set.
struct ColumnInfo {
    std::string name;       // as SQLite reports it (upper case for unquoted identifiers)
    std::string declType;   // declared column type, empty for expressions
    FieldType type = FieldType::Unknown;
    int size = 0;           // VARCHAR2(n) -> n
};

// A fully read result set.
struct ResultSet {
    std::vector<ColumnInfo> columns;
    std::vector<std::vector<Variant>> rows;
};

// Visitor for streamed results: called once with the columns, then once per row.
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void columns(const std::vector<ColumnInfo>& cols) = 0;
    virtual void row(sqlite3_stmt* stmt, int columnCount) = 0;
    // After each batch of rows a cursor delivers (see Cursor).
    virtual void batchDone() {}
};

class Connection;

// A query's result read as its reader advances: the statement stays open
// between fetches, so the first rows are there before the last is read.
// Whatever could change what an open cursor reads (a write, a transaction's
// start or end, a schema change, the connection closing) first makes every
// open cursor read its rest, so a result always shows one state of the data.
class Cursor {
public:
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // Whether every row has reached the sink (a failure still to report counts as unread).
    bool atEnd() const { return !stmt_ && pendingError_.empty(); }
    // Hands up to `rows` more rows to the sink and returns how many came.
    // A failure ends the cursor and throws; the rows before it stay delivered.
    int fetch(int rows);
    void fetchAll();

private:
    friend class Connection;
    Cursor(Connection& conn, sqlite3_stmt* stmt, bool cached, RowSink& sink, std::string sql, int columnCount);
    void release();  // gives the statement back and leaves the connection's list
    // Steps up to `rows` rows into the sink; a failure ends the cursor and waits in pendingError_.
    int step(int rows);
    // For the connection: reads every row left; a failure waits for the next fetch.
    int readRest();

    Connection* conn_;
    sqlite3_stmt* stmt_;
    bool cached_;
    RowSink& sink_;
    std::string sql_;
    int columnCount_;
    bool stepping_ = false;
    std::string pendingError_;
};

class Connection {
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
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const std::string& path() const { return path_; }
    const std::string& userName() const { return userName_; }
    bool readOnly() const { return readOnly_; }

    // Runs one statement text (Oracle dialect; a block counts as one). Rows of a
    // query are returned; other statements return an empty result. Throws
    // EDatabaseError with an Oracle-style message.
    ResultSet execute(const std::string& oracleText, const std::vector<BoundParam>& params = {});
    // Same, streaming rows to `sink` (used by datasets).
    void execute(const std::string& oracleText, const std::vector<BoundParam>& params, RowSink& sink);
    // Runs a statement and leaves a query's rows to be read through the
    // returned cursor (columns reach `sink` at once). Any other statement runs
    // to its end here and the cursor comes back already at its end. The sink
    // must outlive the cursor.
    std::unique_ptr<Cursor> openCursor(const std::string& oracleText, const std::vector<BoundParam>& params,
                                       RowSink& sink);
    // Makes every open cursor read the rest of its rows.
    void completeCursors();
    // Number of rows changed by the last INSERT/UPDATE/DELETE.
    int changes() const;

    // Runs a script: statements end with ";" at the end of a line; a block
    // (BEGIN ... END;) or a CREATE FUNCTION/PROCEDURE ends with a line holding
    // only "/". Lines starting with "--" outside statements are comments.
    // `onResult` (optional) receives each statement's result.
    void executeScript(const std::string& script,
                       const std::vector<BoundParam>& params = {},
                       const std::function<void(const std::string& stmt, const ResultSet&)>& onResult = {});
    // Splits a script into statement texts (the rules above).
    static std::vector<std::string> splitScript(const std::string& script);

    // Transactions (the connection's own state; shared by every attached component).
    bool inTransaction() const;
    void startTransaction();
    void commit();
    void rollback();

    // Package session variables (per connection, never rolled back).
    Variant sessionVariable(const std::string& name) const;
    void setSessionVariable(const std::string& name, const Variant& value);
    // The NLS settings of the session (set through the NLS_* session variables).
    const SessionFormats& formats() const { return formats_; }

    // Clock of SYSDATE: the local clock plus this offset in seconds.
    void setServerClockOffset(double seconds) { clockOffsetSeconds_ = seconds; }
    double serverClockOffset() const { return clockOffsetSeconds_; }

    // Creates the application schema and sets the hash of `rolePassword` on
    // every role the schema creates (see dbserver/schema.sql).
    void createSchema(const std::string& schemaScript, const std::string& rolePassword);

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
    static int describe(sqlite3_stmt* stmt, RowSink* sink);  // columns to the sink; gives their count
    bool isCached(const std::string& sql, sqlite3_stmt* stmt) const;
    // Locks the rows t.lockSql selects; returns the row locks it took.
    std::vector<std::uint64_t> lockRows(const Translation& t, const std::vector<Variant>& values);
    // COMMIT or ROLLBACK of the session's transaction; the session's row locks end with it.
    void endTransaction(bool commit);
    std::vector<Variant> matchParams(const Translation& t, const std::vector<BoundParam>& params) const;
    sqlite3_stmt* prepare(const std::string& sql);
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
