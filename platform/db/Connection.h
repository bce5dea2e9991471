#pragma once
// One open connection to the application's database, whatever engine holds
// it: the statements speak the application's Oracle dialect, each engine
// turns them into its own SQL, runs them and reports failures as Oracle
// does (ORA- texts). Datasets, sessions and handles know only this class.

#include "platform/db/Variant.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vx::db {

// A named value bound to a statement; the name is matched without regard to case.
struct BoundParam {
    std::string name;
    Variant value;
    FieldType type = FieldType::Unknown;  // Unknown: bind by the value's own kind
};

// Column description of a result set.
struct ColumnInfo {
    std::string name;       // as Oracle names it (upper case for unquoted identifiers)
    std::string declType;   // declared column type, empty for expressions
    FieldType type = FieldType::Unknown;
    int size = 0;           // VARCHAR2(n) -> n
};

// A fully read result set.
struct ResultSet {
    std::vector<ColumnInfo> columns;
    std::vector<std::vector<Variant>> rows;
};

// The current row of a result, as the engine delivers it. Values are read
// in place (no copy) by whoever receives the row.
class RowReader {
public:
    enum class Kind { Null, Number, Text, Date, Binary };
    virtual ~RowReader() = default;
    virtual Kind kind(int column) const = 0;
    virtual double number(int column) const = 0;
    virtual std::string_view text(int column) const = 0;  // Text and Binary
    virtual DateTime date(int column) const = 0;
    // The value as a Variant (a copy).
    Variant value(int column) const;
};

// Visitor for streamed results: called once with the columns, then once per row.
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void columns(const std::vector<ColumnInfo>& cols) = 0;
    virtual void row(const RowReader& row, int columnCount) = 0;
    // After each batch of rows a cursor delivers (see Cursor).
    virtual void batchDone() {}
};

// Keeps every row of a result.
class CollectSink : public RowSink {
public:
    explicit CollectSink(ResultSet& out);
    void columns(const std::vector<ColumnInfo>& cols) override;
    void row(const RowReader& row, int columnCount) override;

private:
    ResultSet& out_;
};

// A query's result read as its reader advances: the first rows are there
// before the last is read. Whatever could change what an open cursor reads
// (a write, a transaction's start or end, a schema change, the connection
// closing) first makes every open cursor of the connection read its rest,
// so a result always shows one state of the data.
class Cursor {
public:
    virtual ~Cursor() = default;
    // Whether every row has reached the sink (a failure still to report counts as unread).
    virtual bool atEnd() const = 0;
    // Hands up to `rows` more rows to the sink and returns how many came.
    // A failure ends the cursor and throws; the rows before it stay delivered.
    virtual int fetch(int rows) = 0;
    void fetchAll();
};

class Connection {
public:
    struct Options {
        // A file path (the embedded engine) or a server: a "postgresql://" URI
        // or a connection string ("host=... dbname=...", "service=NAME").
        std::string target;
        std::string userName;           // embedded engine: the session user (USER)
        bool create = false;            // embedded engine: create the file when missing
        int connectTimeoutSeconds = 10; // server: give up connecting after this long
        // Server: the login's password when the user typed it (kept in memory only);
        // empty: libpq's own sources (PGPASSWORD, the password file, the service file).
        std::string password = {};
    };

    virtual ~Connection() = default;

    // The database as users name it: the file's path or the server and
    // database (never a password).
    virtual const std::string& path() const = 0;
    // The session user (USER), upper case.
    virtual const std::string& userName() const = 0;
    virtual bool readOnly() const = 0;
    // Whether the link to the server is gone (server restarted, network cut):
    // every statement from then on fails with ORA-03114. An embedded file is never lost.
    virtual bool lost() const { return false; }

    // Runs one statement text (Oracle dialect; a block counts as one). Rows of a
    // query are returned; other statements return an empty result. Throws
    // EDatabaseError with an Oracle-style message.
    virtual ResultSet execute(const std::string& oracleText, const std::vector<BoundParam>& params = {});
    // Same, streaming rows to `sink`.
    virtual void execute(const std::string& oracleText, const std::vector<BoundParam>& params, RowSink& sink) = 0;
    // Runs a statement and leaves a query's rows to be read through the
    // returned cursor (columns reach `sink` at once). Any other statement runs
    // to its end here and the cursor comes back already at its end. The sink
    // must outlive the cursor.
    virtual std::unique_ptr<Cursor> openCursor(const std::string& oracleText, const std::vector<BoundParam>& params,
                                               RowSink& sink) = 0;
    // Makes every open cursor read the rest of its rows.
    virtual void completeCursors() = 0;
    // Number of rows changed by the last INSERT/UPDATE/DELETE.
    virtual int changes() const = 0;
    // Checks that a statement can be translated (it is not run).
    virtual void prepare(const std::string& oracleText) = 0;

    // Runs a script: statements end with ";" at the end of a line; a block
    // (BEGIN ... END;) or a CREATE FUNCTION/PROCEDURE ends with a line holding
    // only "/". Lines starting with "--" outside statements are comments.
    // `onResult` (optional) receives each statement's result.
    void executeScript(const std::string& script, const std::vector<BoundParam>& params = {},
                       const std::function<void(const std::string& stmt, const ResultSet&)>& onResult = {});
    // Splits a script into statement texts (the rules above). A line at the
    // start of a statement for which `isClientCommand` holds is a command of
    // the program reading the script: it comes out alone, trimmed and without
    // a final ';', whether or not it has one.
    static std::vector<std::string> splitScript(const std::string& script,
                                                const std::function<bool(const std::string& line)>& isClientCommand = {});

    // Transactions (the connection's own state; shared by every attached component).
    virtual bool inTransaction() const = 0;
    virtual void startTransaction() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;

    // Package session variables (per connection).
    virtual Variant sessionVariable(const std::string& name) const = 0;
    virtual void setSessionVariable(const std::string& name, const Variant& value) = 0;

    // Clock of SYSDATE: the server's clock plus this offset in seconds (tests
    // and demonstrations move the server's clock with it).
    virtual void setServerClockOffset(double seconds) = 0;
    virtual double serverClockOffset() const = 0;

    // Creates the application schema in an empty database and sets the hash
    // of `rolePassword` on every role the schema creates. `nativeRoutines`
    // holds the routines in a server's own language: an engine that does not
    // run the script's routines and triggers itself creates these instead.
    virtual void createSchema(const std::string& schemaScript, const std::string& rolePassword,
                              const std::string& nativeRoutines) = 0;
    void createSchema(const std::string& schemaScript, const std::string& rolePassword) {
        createSchema(schemaScript, rolePassword, {});
    }
};

// Whether a database target names a server (a "postgresql://" or
// "postgres://" URI, or a connection string of keyword=value pairs) rather
// than a file.
bool isServerTarget(const std::string& target);

// Opens a connection to `options.target` with the engine it names.
std::shared_ptr<Connection> openConnection(const Connection::Options& options);

// Parameter names of a statement text as the dataset sees them (":name",
// quotes, comments and "::" respected), in order of first appearance, names
// that differ only in letter case counted once. Does not validate the text.
std::vector<std::string> parameterNames(const std::string& oracleText);

}  // namespace vx::db
