#include "platform/db/sqlite/Connection.h"

#include "platform/db/ParamValues.h"

#include "platform/Exception.h"
#include "platform/db/sqlite/DatabaseFile.h"
#include "platform/db/sqlite/OracleErrors.h"
#include "platform/db/sqlite/OracleFormatModels.h"
#include "platform/db/sqlite/OracleFunctions.h"
#include "platform/db/sqlite/OracleTokenizer.h"
#include "platform/db/sqlite/RowLocks.h"
#include "platform/db/sqlite/SequenceStore.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <limits>
#include <set>

namespace vx::db::sqlite {

namespace {

std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}


constexpr int kMaxCallDepth = 32;
// The largest text or blob a statement may make (a company logo is far smaller).
constexpr int kMaxValueBytes = 64 * 1024 * 1024;

// A file path as the path of a "file:" URI.
std::string uriPath(const std::string& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// CREATE, ALTER or DROP: the tables the rewriter knows may have changed.
bool changesSchema(const std::string& sql) {
    const std::string word = leadingKeyword(sql);
    return word.rfind("CREATE", 0) == 0 || word.rfind("ALTER", 0) == 0 || word.rfind("DROP", 0) == 0;
}

// The current row of a statement, read in place. Date columns and date-shaped
// text of expressions are dates.
class StatementRow : public RowReader {
public:
    StatementRow(sqlite3_stmt* stmt, const std::vector<ColumnInfo>& columns) : stmt_(stmt), columns_(columns) {}
    Kind kind(int i) const override {
        switch (sqlite3_column_type(stmt_, i)) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: return Kind::Number;
        case SQLITE_TEXT: return dateShaped(i) ? Kind::Date : Kind::Text;
        case SQLITE_BLOB: return Kind::Binary;
        default: return Kind::Null;
        }
    }
    double number(int i) const override {
        return sqlite3_column_type(stmt_, i) == SQLITE_INTEGER ? static_cast<double>(sqlite3_column_int64(stmt_, i))
                                                               : sqlite3_column_double(stmt_, i);
    }
    std::string_view text(int i) const override {
        const void* p = sqlite3_column_type(stmt_, i) == SQLITE_BLOB ? sqlite3_column_blob(stmt_, i)
                                                                     : sqlite3_column_text(stmt_, i);
        return {static_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i))};
    }
    DateTime date(int i) const override {
        DateTime dt;
        const std::string_view s = text(i);
        fromDbText(s.substr(0, 19), dt);
        CivilTime t;
        // A TIMESTAMP's fraction of a second.
        if (s.size() > 19 && civilFromDbText(s, t)) dt.days += static_cast<double>(t.nanos) / 1e9 / 86400.0;
        return dt;
    }

private:
    bool dateShaped(int i) const {
        const FieldType t = static_cast<std::size_t>(i) < columns_.size() ? columns_[static_cast<std::size_t>(i)].type
                                                                           : FieldType::Unknown;
        if (t != FieldType::DateTime && t != FieldType::Unknown) return false;
        const int n = sqlite3_column_bytes(stmt_, i);
        if (n != 19) return n >= 20 && n <= 29 && isDbTimestamp(text(i));
        const std::string_view s = text(i);
        DateTime dt;
        return s[4] == '-' && s[10] == ' ' && fromDbText(s, dt);
    }
    sqlite3_stmt* stmt_;
    const std::vector<ColumnInfo>& columns_;
};

// First column of the first row.
class ScalarSink : public RowSink {
public:
    void columns(const std::vector<ColumnInfo>&) override {}
    void row(const RowReader& reader, int n) override {
        if (!seen_ && n > 0) value = reader.value(0);
        seen_ = true;
    }
    Variant value;

private:
    bool seen_ = false;
};

// Stepping a query inside a block only needs to run it.
class DiscardSink : public RowSink {
public:
    void columns(const std::vector<ColumnInfo>&) override {}
    void row(const RowReader&, int) override {}
};

void execRaw(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string msg = err ? err : "unknown failure";
        sqlite3_free(err);
        throw EDatabaseError(oracleMessage(sqlite3_errcode(db), msg, StatementAction::Other));
    }
}

}  // namespace

FieldType fieldTypeOfDeclared(const std::string& declType, int* size) {
    const std::string t = upper(declType);
    if (size) {
        *size = 0;
        const auto open = t.find('(');
        if (open != std::string::npos) *size = std::atoi(t.c_str() + open + 1);
    }
    if (t.empty()) return FieldType::Unknown;
    if (t.find("CLOB") != std::string::npos || t.find("LONG") == 0) return FieldType::Memo;
    if (t.find("BLOB") != std::string::npos || t.find("RAW") != std::string::npos) return FieldType::Graphic;
    if (t.find("CHAR") != std::string::npos || t.find("TEXT") != std::string::npos) return FieldType::String;
    if (t.find("DATE") != std::string::npos || t.find("TIMESTAMP") != std::string::npos) return FieldType::DateTime;
    return FieldType::Float;
}

class Connection::CatalogImpl : public Catalog {
public:
    bool isRoutine(const std::string& name) const override { return routines.count(name) > 0; }
    const Columns* tableColumns(const std::string& physicalName) const override {
        const auto it = tables.find(physicalName);
        return it == tables.end() ? nullptr : &it->second;
    }
    std::map<std::string, Columns> tables;  // upper-case SQLite table name -> columns
    // Upper-case table name -> its columns that other tables' foreign keys
    // reference, and its own columns that reference another table.
    std::map<std::string, std::set<std::string>> referencedColumns;
    std::map<std::string, std::set<std::string>> referencingColumns;
    struct Routine {
        std::string kind;
        std::vector<std::string> params;
        std::string body;
        bool layer = false;  // made by the schema set-up: its body may use the layer's helpers
    };
    struct Sequence {
        double start = 1, increment = 1;
        long long cache = 20;
    };
    std::map<std::string, Routine> routines;
    std::map<std::string, Sequence> sequences;
    std::map<std::string, std::string> roles;  // name -> password hash
};

std::string hashRolePassword(const std::string& password, const std::string& saltIn) {
    std::string salt = saltIn;
    if (salt.empty()) {
        const quint64 r = QRandomGenerator::system()->generate64();
        salt = QByteArray::number(r, 16).toStdString();
    }
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(salt + password), QCryptographicHash::Sha256);
    return salt + "$" + digest.toHex().toStdString();
}

bool checkRolePassword(const std::string& password, const std::string& stored) {
    const auto sep = stored.find('$');
    if (sep == std::string::npos) return false;
    const std::string expected = hashRolePassword(password, stored.substr(0, sep));
    // Compare without an early exit.
    if (expected.size() != stored.size()) return false;
    unsigned diff = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) diff |= static_cast<unsigned>(expected[i] ^ stored[i]);
    return diff == 0;
}

Connection::Connection(const Options& options)
    : path_(options.path), userName_(upper(options.userName)), catalog_(std::make_unique<CatalogImpl>()) {
    const bool inMemory = path_.empty() || path_ == ":memory:";
    bool created = false;
    int flags = SQLITE_OPEN_NOMUTEX;
    if (inMemory) {
        flags |= SQLITE_OPEN_READWRITE | (options.create ? SQLITE_OPEN_CREATE : 0);
    } else {
        // Nothing is opened, let alone written, before the file is known to be ours.
        const DatabaseFileState state = checkDatabaseFile(path_, options.create);
        created = !state.exists;
        readOnly_ = state.readOnly;
        flags |= readOnly_ ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
        if (created) flags |= SQLITE_OPEN_CREATE;
    }
    // A read-only file that nobody is writing (no write-ahead log beside it) is opened
    // as unchanging: reading it then leaves no -wal or -shm file behind.
    std::string target = path_;
    if (readOnly_ && !std::filesystem::exists(path_ + "-wal") && !std::filesystem::exists(path_ + "-shm")) {
        target = "file:" + uriPath(std::filesystem::absolute(path_).string()) + "?immutable=1";
        flags |= SQLITE_OPEN_URI;
    }
    if (sqlite3_open_v2(target.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        const std::string detail = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw EDatabaseFileError(EDatabaseFileError::Problem::Unreadable, path_, detail);
    }
    try {
        // The identity goes into the header while the file is still in rollback-journal
        // mode, so that it is in the main file at once, not in the write-ahead log.
        if (created) execRaw(db_, ("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str());
        else if (!inMemory) checkSchemaVersion();
        if (!readOnly_) sequences_ = std::make_unique<SequenceStore>(path_);
        rowLocks_ = std::make_unique<RowLocks>(readOnly_ ? std::string() : path_);
        bootstrap(created || inMemory);
        registerOracleFunctions(db_, this);
        loadCatalog();
        sqlite3_set_authorizer(db_, &Connection::authorize, this);
    } catch (...) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

Connection::~Connection() {
    // Datasets keep their rows: what their cursors had still to read is read now.
    completeCursors();
    for (Cursor* c : std::vector<Cursor*>(cursors_)) c->release();
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    if (db_) {
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db_);
    }
}

void Connection::checkSchemaVersion() {
    // A file with our header but without the version row was never finished.
    const std::string sql = std::string("SELECT COUNT(*) FROM ") + kSchemaVersionTable;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr);
    bool found = false;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        found = rc == SQLITE_ROW && sqlite3_column_int(stmt, 0) > 0;
    }
    const std::string detail = sqlite3_errmsg(db_);
    const int primary = sqlite3_errcode(db_) & 0xff;
    sqlite3_finalize(stmt);
    if (found) return;
    if (primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR || primary == SQLITE_PERM || primary == SQLITE_AUTH)
        throw EDatabaseFileError(EDatabaseFileError::Problem::Unreadable, path_, detail);
    throw EDatabaseFileError(EDatabaseFileError::Problem::NotADatabase, path_);
}

// The layer's dictionary: what every application database holds beside the application's tables.
namespace {
constexpr std::array<const char*, 4> kDictionaryTables = {"DUAL", "VX_SEQUENCE", "VX_ROUTINE", "VX_ROLE"};
}  // namespace

void Connection::checkDictionary() {
    // A missing table is never made again empty: an emptied VX_ROLE would hand
    // the role to whoever creates it next. Triggers on the dictionary would copy
    // what the layer writes there (password hashes) to where anyone reads it.
    std::string names;
    for (const char* t : kDictionaryTables) names += std::string(names.empty() ? "'" : ", '") + t + "'";
    const std::string sql = "SELECT UPPER(NAME), TYPE FROM SQLITE_SCHEMA WHERE UPPER(TBL_NAME) IN (" + names +
                            ") AND TYPE IN ('table', 'trigger', 'view')";
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        throw EDatabaseFileError(EDatabaseFileError::Problem::Unreadable, path_, sqlite3_errmsg(db_));
    std::set<std::string> tables;
    std::string foreign;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        if (type == "table") tables.insert(name);
        else foreign = type + " " + name;
    }
    sqlite3_finalize(stmt);
    if (!foreign.empty())
        throw EDatabaseFileError(EDatabaseFileError::Problem::NotADatabase, path_, "unexpected " + foreign);
    for (const char* t : kDictionaryTables) {
        if (!tables.count(t))
            throw EDatabaseFileError(EDatabaseFileError::Problem::NotADatabase, path_, std::string("missing table ") + t);
    }
}

void Connection::bootstrap(bool fresh) {
    sqlite3_busy_timeout(db_, 10000);
    sqlite3_extended_result_codes(db_, 1);
    // A double-quoted name is an identifier, never a string: an unknown column is an error, as on the server.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    execRaw(db_, "PRAGMA foreign_keys = ON");
    execRaw(db_, "PRAGMA case_sensitive_like = ON");
    // No text or blob beyond this many bytes, whatever function makes it (SQLite's own included).
    sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
    if (!fresh) checkDictionary();
    // A read-only file is an application database as it stands: nothing to set up.
    if (readOnly_) return;
    if (path_ != ":memory:" && !path_.empty()) execRaw(db_, "PRAGMA journal_mode = WAL");
    // The server's own dictionary: DUAL, sequences, stored routines, roles.
    if (fresh) {
        execRaw(db_,
                "CREATE TABLE DUAL (DUMMY VARCHAR2(1));"
                "INSERT INTO DUAL (DUMMY) VALUES ('X');"
                "CREATE TABLE VX_SEQUENCE (NAME TEXT PRIMARY KEY, START_WITH NUMBER NOT NULL,"
                " INCREMENT_BY NUMBER NOT NULL, CACHE_SIZE NUMBER DEFAULT 20);"
                "CREATE TABLE VX_ROUTINE (NAME TEXT PRIMARY KEY, KIND TEXT NOT NULL, PARAMS TEXT,"
                " BODY TEXT NOT NULL, LAYER NUMBER DEFAULT 1);"
                "CREATE TABLE VX_ROLE (NAME TEXT PRIMARY KEY, PASSWORD_HASH TEXT);");
        return;
    }
    // Databases made before sequences had a cache size get the column (default 20, as on the server).
    sqlite3_exec(db_, "ALTER TABLE VX_SEQUENCE ADD COLUMN CACHE_SIZE NUMBER DEFAULT 20", nullptr, nullptr, nullptr);
    // Routines of databases made before users' routines were told apart were made by the schema set-up.
    sqlite3_exec(db_, "ALTER TABLE VX_ROUTINE ADD COLUMN LAYER NUMBER DEFAULT 1", nullptr, nullptr, nullptr);
}

// The layer's dictionary (roles with their password hashes, routines,
// sequences) and SQLite's own schema are no tables of the application: user
// statements do not see them, and engine statements (PRAGMA, ATTACH) do not
// run. The layer itself and the schema set-up work under AdministrationScope.
//
// SQLite passes the names of an action in different arguments: the table of
// ALTER TABLE comes second (the first is the database), so does the table of
// CREATE TRIGGER and CREATE INDEX (the first is the new object's name). Every
// name an action carries is checked; names arrive without quotes or schema.
namespace {

bool dictionaryTable(const char* name) {
    if (!name) return false;
    for (const char* t : {"VX_ROLE", "VX_ROUTINE", "VX_SEQUENCE", "VX_SEQUENCE_VALUE"}) {
        if (sqlite3_stricmp(name, t) == 0) return true;
    }
    return false;
}

bool reservedName(const char* name) {
    return name && (sqlite3_strnicmp(name, "VX_", 3) == 0 || sqlite3_strnicmp(name, "SQLITE_", 7) == 0);
}

bool isDual(const char* name) { return name && sqlite3_stricmp(name, "DUAL") == 0; }

struct ActionNames {
    const char* created = nullptr;  // the object the action makes
    const char* table = nullptr;    // the table it reads, writes, alters or hangs an object on
    bool reads = false;             // reads or rewrites rows (which DUAL allows)
};

ActionNames namesOf(int action, const char* a1, const char* a2) {
    switch (action) {
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_TEMP_VIEW: return {a1, nullptr, false};
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_TEMP_TRIGGER: return {a1, a2, false};
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_TEMP_TRIGGER: return {nullptr, a2, false};
    case SQLITE_ALTER_TABLE: return {nullptr, a2, false};
    // DUAL's row may be read and rewritten as it is (a row refresh runs "UPDATE DUAL SET DUMMY = DUMMY").
    case SQLITE_READ:
    case SQLITE_UPDATE: return {nullptr, a1, true};
    case SQLITE_INSERT:
    case SQLITE_DELETE:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_TEMP_VIEW:
    case SQLITE_ANALYZE:
    case SQLITE_REINDEX: return {nullptr, a1, false};
    default: return {};
    }
}

}  // namespace

int Connection::authorize(void* self, int action, const char* a1, const char* a2, const char*, const char* inner) {
    auto* c = static_cast<Connection*>(self);
    const ActionNames names = namesOf(action, a1, a2);
    if (c->administration_) {
        // Even then, no trigger or view (which a damaged file might hold) touches the dictionary.
        if (inner && dictionaryTable(names.table)) {
            c->refusal_ = "ORA-00942: table or view does not exist";
            return SQLITE_DENY;
        }
        return SQLITE_OK;
    }
    switch (action) {
    case SQLITE_PRAGMA:
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_VTABLE:
        c->refusal_ = "ORA-00900: invalid SQL statement";
        return SQLITE_DENY;
    default: break;
    }
    if (dictionaryTable(names.table) || dictionaryTable(names.created)) {
        c->refusal_ = names.created && !names.table ? "ORA-00955: name is already used by an existing object"
                                                    : "ORA-00942: table or view does not exist";
        return SQLITE_DENY;
    }
    // SQLite's own schema: the engine reads it while it prepares DDL (the
    // statement's text never names it: the rewriter refuses that), but never
    // for a view or trigger.
    if (inner && reservedName(names.table)) {
        c->refusal_ = "ORA-00942: table or view does not exist";
        return SQLITE_DENY;
    }
    if (isDual(names.created)) {
        c->refusal_ = "ORA-00955: name is already used by an existing object";
        return SQLITE_DENY;
    }
    if (isDual(names.table) && !names.reads) {
        c->refusal_ = "ORA-01031: insufficient privileges";
        return SQLITE_DENY;
    }
    // (SQLite names the indexes of keys itself: sqlite_autoindex_...)
    if (names.created && sqlite3_strnicmp(names.created, "VX_", 3) == 0) {
        c->refusal_ = "ORA-01031: insufficient privileges";
        return SQLITE_DENY;
    }
    return SQLITE_OK;
}

void Connection::loadCatalog() {
    const AdministrationScope admin(*this);
    catalog_->routines.clear();
    catalog_->sequences.clear();
    catalog_->roles.clear();
    auto each = [&](const char* sql, auto&& fn) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) fail(sqlite3_errcode(db_), sql, false);
        while (sqlite3_step(stmt) == SQLITE_ROW) fn(stmt);
        sqlite3_finalize(stmt);
    };
    auto text = [](sqlite3_stmt* s, int i) {
        const unsigned char* p = sqlite3_column_text(s, i);
        return p ? std::string(reinterpret_cast<const char*>(p)) : std::string();
    };
    // A read-only file from before routines were told apart cannot get the column: its routines are the schema's.
    sqlite3_stmt* probe = nullptr;
    const bool hasLayer = sqlite3_prepare_v2(db_, "SELECT LAYER FROM VX_ROUTINE", -1, &probe, nullptr) == SQLITE_OK;
    sqlite3_finalize(probe);
    each(hasLayer ? "SELECT NAME, KIND, PARAMS, BODY, LAYER FROM VX_ROUTINE" : "SELECT NAME, KIND, PARAMS, BODY, 1 FROM VX_ROUTINE",
         [&](sqlite3_stmt* s) {
        CatalogImpl::Routine r;
        r.kind = text(s, 1);
        const std::string params = text(s, 2);
        std::size_t start = 0;
        while (start < params.size()) {
            const auto comma = params.find(',', start);
            r.params.push_back(params.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        r.body = text(s, 3);
        r.layer = sqlite3_column_int(s, 4) != 0;
        catalog_->routines[text(s, 0)] = std::move(r);
    });
    each("SELECT NAME, START_WITH, INCREMENT_BY, CACHE_SIZE FROM VX_SEQUENCE", [&](sqlite3_stmt* s) {
        catalog_->sequences[text(s, 0)] = {sqlite3_column_double(s, 1), sqlite3_column_double(s, 2),
                                           std::max<sqlite3_int64>(1, sqlite3_column_int64(s, 3))};
    });
    each("SELECT NAME, PASSWORD_HASH FROM VX_ROLE", [&](sqlite3_stmt* s) { catalog_->roles[text(s, 0)] = text(s, 1); });
    loadTables();
}

void Connection::loadTables() {
    const AdministrationScope admin(*this);
    catalog_->tables.clear();
    std::vector<std::string> names;
    auto each = [&](const std::string& sql, auto&& fn) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) fail(sqlite3_errcode(db_), sql, false);
        while (sqlite3_step(stmt) == SQLITE_ROW) fn(stmt);
        sqlite3_finalize(stmt);
    };
    auto text = [](sqlite3_stmt* s, int i) {
        const unsigned char* p = sqlite3_column_text(s, i);
        return p ? std::string(reinterpret_cast<const char*>(p)) : std::string();
    };
    each("SELECT NAME FROM SQLITE_SCHEMA WHERE TYPE = 'table' AND NAME NOT LIKE 'sqlite%'",
         [&](sqlite3_stmt* s) { names.push_back(text(s, 0)); });
    for (const std::string& name : names) {
        Catalog::Columns& columns = catalog_->tables[upper(name)];
        // The table's name is a string argument (double quotes are identifiers only).
        std::string quoted;
        for (const char c : name) quoted += c == '\'' ? std::string("''") : std::string(1, c);
        each("SELECT NAME, TYPE FROM PRAGMA_TABLE_INFO('" + quoted + "')",
             [&](sqlite3_stmt* s) { columns.emplace_back(upper(text(s, 0)), text(s, 1)); });
        each("SELECT \"TABLE\", \"FROM\", \"TO\" FROM PRAGMA_FOREIGN_KEY_LIST('" + quoted + "')",
             [&](sqlite3_stmt* s) {
                 catalog_->referencingColumns[upper(name)].insert(upper(text(s, 1)));
                 catalog_->referencedColumns[upper(text(s, 0))].insert(upper(text(s, 2)));
             });
    }
    clearTranslationCache();
}

const Translation& Connection::translation(const std::string& text) { return *sharedTranslation(text); }

// The schema set-up is the layer's own text; everything else is a user's.
std::shared_ptr<const Translation> Connection::sharedTranslation(const std::string& text) {
    return sharedTranslation(text, administration_ ? TextOrigin::Layer : TextOrigin::User);
}

std::shared_ptr<const Translation> Connection::sharedTranslation(const std::string& text, TextOrigin origin) {
    auto& cache = origin == TextOrigin::Layer ? layerTranslations_ : translations_;
    auto it = cache.find(text);
    if (it != cache.end()) return it->second;
    try {
        auto t = std::make_shared<const Translation>(translate(text, *catalog_, origin));
        cache.emplace(text, t);
        return t;
    } catch (const RewriteError& e) {
        throw EDatabaseError(e.message);
    }
}

std::shared_ptr<const Translation> Connection::routineTranslation(const std::string& name, const std::string& body) {
    const auto it = catalog_->routines.find(name);
    const bool layer = it != catalog_->routines.end() && it->second.layer;
    return sharedTranslation(body, layer ? TextOrigin::Layer : TextOrigin::User);
}

void Connection::clearTranslationCache() {
    translations_.clear();
    layerTranslations_.clear();
}

void Connection::execute(const std::string& text, const std::vector<BoundParam>& params, RowSink& sink) {
    // Held for the whole run: a statement that creates a routine or a table
    // clears the cache while its own translation is still being walked.
    const std::shared_ptr<const Translation> t = sharedTranslation(text);
    run(*t, db::matchParams(t->params, params), &sink);
}

int Connection::changes() const { return lastChanges_; }

void Connection::run(const Translation& t, const std::vector<Variant>& values, RowSink* sink) {
    if (t.kind != Translation::Kind::Query) completeCursors();
    if (t.kind == Translation::Kind::Dml || t.kind == Translation::Kind::Block || t.kind == Translation::Kind::Call)
        freshSnapshotBeforeFirstWrite();
    switch (t.kind) {
    case Translation::Kind::Block: runBlock(t, values); return;
    case Translation::Kind::Assign:
    case Translation::Kind::SelectInto:
    case Translation::Kind::If:
    case Translation::Kind::Raise:
    case Translation::Kind::Return:
        // PL/SQL statements run inside their block only (runStatements).
        throw EDatabaseError("ORA-00900: invalid SQL statement");
    case Translation::Kind::Commit: endTransaction(true); return;
    case Translation::Kind::Rollback: endTransaction(false); return;
    case Translation::Kind::SetRole: setRole(t.name, t.password); return;
    case Translation::Kind::CreateRole: createRole(t.name, t.password); return;
    case Translation::Kind::CreateSequence: createSequence(t); return;
    case Translation::Kind::CreateRoutine: createRoutine(t); return;
    case Translation::Kind::Call: {
        std::vector<Variant> args;
        if (!t.sql.empty()) {
            ResultSet rs;
            CollectSink collect(rs);
            runSimple(t, values, &collect);
            if (!rs.rows.empty()) args = rs.rows.front();
        }
        callProcedure(t.name, args);
        return;
    }
    case Translation::Kind::Query:
    case Translation::Kind::Dml:
        if (t.forUpdate) {
            lockRows(t, values);
        } else if (!t.lockSql.empty() && rowLocks_->othersHoldAny()) {
            // An UPDATE or DELETE waits for the rows other sessions hold, and holds
            // them itself to the end of the transaction (of the statement in autocommit).
            struct Release {
                Connection& c;
                std::vector<std::uint64_t> locked;
                ~Release() {
                    if (!c.inTransaction()) c.rowLocks_->release(locked);
                }
            } release{*this, lockRows(t, values)};
            runSimple(t, values, sink);
            return;
        }
        runSimple(t, values, sink);
        if (t.kind == Translation::Kind::Dml && changesSchema(t.sql)) loadTables();
        return;
    }
}

// One block's run: its savepoint (every block runs all or nothing; a COMMIT
// inside ends the unit and starts another), the exceptions being handled and
// where SQLERRM / SQLCODE live.
struct Connection::BlockRun {
    std::string open, undo, release;
    bool active = false;
    std::vector<std::string> handling;  // messages of the exceptions being handled, innermost last
    std::size_t sqlerrm = std::string::npos, sqlcode = std::string::npos, rowcount = std::string::npos;
};

namespace {

// RETURN leaves every level of the routine's block at once; exception
// handlers never see it.
struct BlockReturn {};

// The Oracle error number of a message ("ORA-01403: ..." -> 1403); 0 when it has none.
int oracleCode(const std::string& message) {
    if (message.rfind("ORA-", 0) != 0) return 0;
    return std::atoi(message.c_str() + 4);
}

bool handles(const Translation::Handler& h, int code) {
    static const std::pair<const char*, int> predefined[] = {{"NO_DATA_FOUND", 1403}, {"TOO_MANY_ROWS", 1422},
                                                             {"ZERO_DIVIDE", 1476},   {"DUP_VAL_ON_INDEX", 1},
                                                             {"VALUE_ERROR", 6502},   {"INVALID_NUMBER", 1722}};
    for (const std::string& e : h.exceptions) {
        if (e == "OTHERS") return true;
        for (const auto& [name, number] : predefined) {
            if (e == name && number == code) return true;
        }
    }
    return false;
}

}  // namespace

void Connection::runBlock(const Translation& block, const std::vector<Variant>& values) {
    struct Depth {
        int& n;
        explicit Depth(int& depth) : n(++depth) {}
        ~Depth() { --n; }
    } depth{blockDepth_};
    BlockRun r;
    const std::string savepoint = "VX_BLOCK_" + std::to_string(callDepth_);
    r.open = "SAVEPOINT " + savepoint;
    r.undo = "ROLLBACK TO " + savepoint + "; RELEASE " + savepoint;
    r.release = "RELEASE " + savepoint;
    for (std::size_t i = 0; i < block.params.size(); ++i) {
        if (block.params[i] == "%SQLERRM") r.sqlerrm = i;
        if (block.params[i] == "%SQLCODE") r.sqlcode = i;
        if (block.params[i] == "%ROWCOUNT") r.rowcount = i;
    }
    std::vector<Variant> frame = values;
    if (frame.size() < block.params.size()) frame.resize(block.params.size());
    try {
        execRaw(db_, r.open.c_str());
        r.active = true;
        try {
            runBody(block, frame, r);
        } catch (const BlockReturn&) {
            // The routine ends here, its work kept.
        }
        r.active = false;
        execRaw(db_, r.release.c_str());
    } catch (...) {
        if (r.active) sqlite3_exec(db_, r.undo.c_str(), nullptr, nullptr, nullptr);
        throw;
    }
}

void Connection::runBody(const Translation& block, std::vector<Variant>& frame, BlockRun& r) {
    // A default value that fails is not the block's own exception: its handlers do not see it.
    runStatements(block.declarations, frame, r);
    try {
        runStatements(block.statements, frame, r);
    } catch (const EDatabaseError& e) {
        const std::string message = e.message().toStdString();
        const int code = oracleCode(message);
        const auto handler = std::find_if(block.handlers.begin(), block.handlers.end(),
                                          [code](const Translation::Handler& h) { return handles(h, code); });
        if (handler == block.handlers.end()) throw;
        if (r.sqlerrm < frame.size()) frame[r.sqlerrm] = Variant(message);
        if (r.sqlcode < frame.size()) frame[r.sqlcode] = Variant(code == 1403 ? 100.0 : -static_cast<double>(code));
        r.handling.push_back(message);
        struct Handled {
            std::vector<std::string>& stack;
            ~Handled() { stack.pop_back(); }
        } handled{r.handling};
        runStatements(handler->statements, frame, r);
    }
}

void Connection::runStatements(const std::vector<Translation>& list, std::vector<Variant>& frame, BlockRun& r) {
    for (const Translation& stmt : list) {
        switch (stmt.kind) {
        case Translation::Kind::Commit:
        case Translation::Kind::Rollback:
            r.active = false;
            if (stmt.kind == Translation::Kind::Commit) execRaw(db_, r.release.c_str());
            else execRaw(db_, r.undo.c_str());
            endTransaction(stmt.kind == Translation::Kind::Commit);
            execRaw(db_, r.open.c_str());
            r.active = true;
            break;
        case Translation::Kind::Block: runBody(stmt, frame, r); break;
        case Translation::Kind::If: {
            std::size_t k = 0;
            while (k < stmt.conditions.size() && scalar(stmt.conditions[k], frame).number() != 1) ++k;
            if (k < stmt.branches.size()) runStatements(stmt.branches[k], frame, r);
            break;
        }
        case Translation::Kind::Assign: assignVariable(stmt, 0, scalar(stmt, frame), frame); break;
        case Translation::Kind::SelectInto: {
            ResultSet rs;
            CollectSink collect(rs);
            runSimple(stmt, frame, &collect);
            if (rs.rows.empty()) throw EDatabaseError("ORA-01403: no data found");
            if (rs.rows.size() > 1)
                throw EDatabaseError("ORA-01422: exact fetch returns more than requested number of rows");
            if (rs.rows[0].size() < stmt.targets.size()) throw EDatabaseError("ORA-00947: not enough values");
            if (rs.rows[0].size() > stmt.targets.size()) throw EDatabaseError("ORA-00913: too many values");
            for (std::size_t k = 0; k < stmt.targets.size(); ++k) assignVariable(stmt, k, rs.rows[0][k], frame);
            if (r.rowcount < frame.size()) frame[r.rowcount] = Variant(1.0);
            break;
        }
        case Translation::Kind::Return:
            returned_ = stmt.sql.empty() ? Variant() : scalar(stmt, frame);
            throw BlockReturn{};
        case Translation::Kind::Raise:
            if (!stmt.name.empty()) throw EDatabaseError(stmt.name);
            throw EDatabaseError(r.handling.empty() ? std::string("ORA-06510: PL/SQL: unhandled user-defined exception")
                                                    : r.handling.back());
        default: {
            DiscardSink discard;
            run(stmt, frame, &discard);
            if (stmt.kind == Translation::Kind::Dml && r.rowcount < frame.size())
                frame[r.rowcount] = Variant(static_cast<double>(lastChanges_));
        }
        }
    }
}

Variant Connection::scalar(const Translation& t, const std::vector<Variant>& values) {
    ScalarSink sink;
    runSimple(t, values, &sink);
    return sink.value;
}

// A value stored into a PL/SQL variable takes the variable's type, as on the server.
void Connection::assignVariable(const Translation& t, std::size_t index, const Variant& value,
                                std::vector<Variant>& frame) {
    const std::size_t slot = t.targets.at(index);
    const std::string& conversion = t.targetConversions.at(index);
    if (slot >= frame.size()) frame.resize(slot + 1);
    if (conversion.empty() || value.kind() == Variant::Kind::Null) {
        frame[slot] = value;
        return;
    }
    Translation convert;
    convert.sql = conversion;
    try {
        frame[slot] = scalar(convert, {value});
    } catch (const EDatabaseError& e) {
        const std::string m = e.message().toStdString();
        const char* detail = m.rfind("ORA-12899", 0) == 0   ? "character string buffer too small"
                             : m.rfind("ORA-01722", 0) == 0 ? "character to number conversion error"
                             : m.rfind("ORA-01438", 0) == 0 ? "number precision too large"
                                                            : nullptr;
        if (!detail) throw;
        throw EDatabaseError(std::string("ORA-06502: PL/SQL: numeric or value error: ") + detail);
    }
}

sqlite3_stmt* Connection::prepareStatement(const std::string& sql) {
    auto it = statements_.find(sql);
    if (it != statements_.end() && !sqlite3_stmt_busy(it->second)) {
        sqlite3_reset(it->second);
        sqlite3_clear_bindings(it->second);
        return it->second;
    }
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    refusal_.clear();
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, &tail) != SQLITE_OK) {
        if (!refusal_.empty()) throw EDatabaseError(refusal_);
        fail(sqlite3_errcode(db_), sql, actionOf(sql) == StatementAction::Delete);
    }
    if (!stmt) throw EDatabaseError("ORA-00900: invalid SQL statement");
    // Whatever SQLite did not read would be dropped without a word.
    std::size_t rest = tail ? static_cast<std::size_t>(tail - sql.c_str()) : sql.size();
    while (rest < sql.size()) {
        if (std::isspace(static_cast<unsigned char>(sql[rest])) || sql[rest] == ';') {
            ++rest;
        } else if (sql.compare(rest, 2, "--") == 0) {
            const auto end = sql.find('\n', rest);
            rest = end == std::string::npos ? sql.size() : end + 1;
        } else if (sql.compare(rest, 2, "/*") == 0) {
            const auto end = sql.find("*/", rest + 2);
            rest = end == std::string::npos ? sql.size() : end + 2;
        } else {
            sqlite3_finalize(stmt);
            throw EDatabaseError("ORA-00933: SQL command not properly ended");
        }
    }
    if (it == statements_.end()) statements_.emplace(sql, stmt);
    return stmt;
}

void Connection::fail(int rc, const std::string& sql, bool isDelete) {
    if ((rc & 0xff) == SQLITE_AUTH)
        throw EDatabaseError(refusal_.empty() ? std::string("ORA-01031: insufficient privileges") : refusal_);
    const std::string msg = sqlite3_errmsg(db_);
    const StatementAction action = isDelete ? StatementAction::Delete : actionOf(sql);
    if (action == StatementAction::Update && msg.rfind("FOREIGN KEY constraint failed", 0) == 0 &&
        updatesReferencedKey(sql))
        throw EDatabaseError("ORA-02292: integrity constraint violated - child record found");
    throw EDatabaseError(oracleMessage(rc, msg, action));
}

bool Connection::isCached(const std::string& sql, sqlite3_stmt* stmt) const {
    const auto it = statements_.find(sql);
    return it != statements_.end() && it->second == stmt;
}

// SQLite names no side of a failed foreign key. An UPDATE that assigns a key
// other tables refer to and none of its own references to other tables broke
// a child's reference; otherwise its new value has no parent.
bool Connection::updatesReferencedKey(const std::string& sql) const {
    const std::vector<rewrite::Token> tokens = rewrite::tokenize(sql, rewrite::LexMode::Tolerant);
    std::vector<const rewrite::Token*> sig;
    for (const rewrite::Token& t : tokens) {
        if (t.significant()) sig.push_back(&t);
    }
    if (sig.size() < 3 || !sig[0]->isWord("UPDATE")) return false;
    const std::string table = upper(std::string(sig[1]->text));
    const auto referenced = catalog_->referencedColumns.find(table);
    if (referenced == catalog_->referencedColumns.end()) return false;
    const auto referencing = catalog_->referencingColumns.find(table);
    bool child = false, parent = false;
    const auto assigned = [&](std::string_view word) {
        const std::string column = upper(std::string(word));
        child = child || referenced->second.count(column) > 0;
        parent = parent || (referencing != catalog_->referencingColumns.end() && referencing->second.count(column) > 0);
    };
    int depth = 0;
    bool expectTarget = false, inTargetList = false;  // SET a = ..., (b, c) = ...
    for (std::size_t i = 2; i < sig.size(); ++i) {
        const rewrite::Token& t = *sig[i];
        if (depth == 0 && t.isWord("WHERE")) break;
        if (t.isOp("(")) {
            inTargetList = inTargetList || (depth == 0 && expectTarget);
            ++depth;
        } else if (t.isOp(")")) {
            if (--depth == 0 && inTargetList) inTargetList = expectTarget = false;
        } else if (depth == 0 && (t.isWord("SET") || t.isOp(","))) {
            expectTarget = true;
        } else if (t.kind == rewrite::TokenKind::Word && (inTargetList || (depth == 0 && expectTarget))) {
            assigned(t.text);
            if (!inTargetList) expectTarget = false;
        }
    }
    return child && !parent;
}


void Connection::bind(sqlite3_stmt* stmt, const std::vector<Variant>& values) {
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= count; ++i) {
        const char* name = sqlite3_bind_parameter_name(stmt, i);
        if (!name || name[0] != '?') continue;
        const std::size_t index = static_cast<std::size_t>(std::atoi(name + 1));
        if (index == 0 || index > values.size()) throw EDatabaseError("ORA-01008: not all variables bound");
        const Variant& v = values[index - 1];
        switch (v.kind()) {
        case Variant::Kind::Null: sqlite3_bind_null(stmt, i); break;
        case Variant::Kind::Number: sqlite3_bind_double(stmt, i, v.number()); break;
        case Variant::Kind::Text:
            // An empty text is null on the application's server.
            if (v.text().empty()) sqlite3_bind_null(stmt, i);
            else sqlite3_bind_text(stmt, i, v.text().c_str(), static_cast<int>(v.text().size()), SQLITE_TRANSIENT);
            break;
        case Variant::Kind::Date: {
            const std::string s = toDbText(v.date());
            sqlite3_bind_text(stmt, i, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
            break;
        }
        case Variant::Kind::Binary:
            sqlite3_bind_blob(stmt, i, v.bytes().data.data(), static_cast<int>(v.bytes().data.size()),
                              SQLITE_TRANSIENT);
            break;
        }
    }
}

std::vector<ColumnInfo> Connection::describe(sqlite3_stmt* stmt) {
    const int columnCount = sqlite3_column_count(stmt);
    std::vector<ColumnInfo> cols(static_cast<std::size_t>(columnCount));
    for (int i = 0; i < columnCount; ++i) {
        ColumnInfo& c = cols[static_cast<std::size_t>(i)];
        c.name = sqlite3_column_name(stmt, i);
        const char* decl = sqlite3_column_decltype(stmt, i);
        c.declType = decl ? decl : "";
        c.type = fieldTypeOfDeclared(c.declType, &c.size);
    }
    return cols;
}

void Connection::runSimple(const Translation& t, const std::vector<Variant>& values, RowSink* sink) {
    sqlite3_stmt* stmt = prepareStatement(t.sql);
    struct Finish {
        sqlite3_stmt* stmt;
        bool cached;
        ~Finish() {
            if (cached) sqlite3_reset(stmt);
            else sqlite3_finalize(stmt);
        }
    } finish{stmt, isCached(t.sql, stmt)};

    bind(stmt, values);
    const std::vector<ColumnInfo> columns = describe(stmt);
    const int columnCount = static_cast<int>(columns.size());
    if (sink && columnCount > 0) sink->columns(columns);
    const StatementRow row(stmt, columns);
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            if (sink) sink->row(row, columnCount);
            continue;
        }
        if (rc == SQLITE_DONE) break;
        fail(rc, t.sql, false);
    }
    if (sink) sink->batchDone();
    lastChanges_ = sqlite3_changes(db_);
}

std::unique_ptr<db::Cursor> Connection::openCursor(const std::string& text, const std::vector<BoundParam>& params,
                                               RowSink& sink) {
    const std::shared_ptr<const Translation> t = sharedTranslation(text);
    const std::vector<Variant> values = db::matchParams(t->params, params);
    // A query that locks its rows takes the locks before its rows are read: it runs at once.
    if (t->kind == Translation::Kind::Query && !t->forUpdate) {
        sqlite3_stmt* stmt = prepareStatement(t->sql);
        if (sqlite3_stmt_readonly(stmt)) {
            const bool cached = isCached(t->sql, stmt);
            try {
                bind(stmt, values);
                std::vector<ColumnInfo> columns = describe(stmt);
                if (!columns.empty()) sink.columns(columns);
                std::unique_ptr<Cursor> cursor(new Cursor(*this, stmt, cached, sink, std::move(columns), t->sql));
                cursors_.push_back(cursor.get());
                return cursor;
            } catch (...) {
                if (cached) sqlite3_reset(stmt);
                else sqlite3_finalize(stmt);
                throw;
            }
        }
        if (!isCached(t->sql, stmt)) sqlite3_finalize(stmt);
    }
    run(*t, values, &sink);
    return std::unique_ptr<Cursor>(new Cursor(*this, nullptr, false, sink, {}, t->sql));
}

void Connection::completeCursors() {
    // A cursor whose step is running (a routine called from one of its own
    // rows) cannot read on, and stays. The sink hears of the rows after the
    // cursor is done with them: what it does then may close the cursor.
    for (;;) {
        const auto it = std::find_if(cursors_.begin(), cursors_.end(), [](const Cursor* c) { return !c->stepping_; });
        if (it == cursors_.end()) return;
        Cursor* c = *it;
        RowSink& sink = c->sink_;
        if (c->readRest() > 0) sink.batchDone();
    }
}

Cursor::Cursor(Connection& conn, sqlite3_stmt* stmt, bool cached, RowSink& sink, std::vector<ColumnInfo> columns,
               std::string sql)
    : conn_(&conn), stmt_(stmt), cached_(cached), sink_(sink), columns_(std::move(columns)), sql_(std::move(sql)) {}

Cursor::~Cursor() { release(); }

void Cursor::release() {
    if (!stmt_) return;
    if (cached_) sqlite3_reset(stmt_);
    else sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    std::erase(conn_->cursors_, this);
}

int Cursor::step(int rows) {
    int fetched = 0;
    stepping_ = true;
    try {
        while (fetched < rows) {
            const int rc = sqlite3_step(stmt_);
            if (rc == SQLITE_ROW) {
                sink_.row(StatementRow(stmt_, columns_), static_cast<int>(columns_.size()));
                ++fetched;
                continue;
            }
            if (rc != SQLITE_DONE) conn_->fail(rc, sql_, false);
            release();
            break;
        }
    } catch (const std::exception& e) {
        pendingError_ = e.what();
        release();
    } catch (...) {
        pendingError_ = "ORA-00600: internal error while reading rows";
        release();
    }
    stepping_ = false;
    return fetched;
}

int Cursor::fetch(int rows) {
    if (!stmt_ && pendingError_.empty()) return 0;
    const int fetched = stmt_ ? step(rows) : 0;
    std::string failure = std::move(pendingError_);
    pendingError_.clear();
    // Last use of this cursor: the sink may close it when it hears of the rows.
    RowSink& sink = sink_;
    if (fetched > 0) sink.batchDone();
    if (!failure.empty()) throw EDatabaseError(failure);
    return fetched;
}


int Cursor::readRest() {
    const int fetched = step(std::numeric_limits<int>::max());
    release();
    return fetched;
}

bool Connection::inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

// Oracle's statements read what was committed before each of them began;
// SQLite keeps one snapshot for the whole transaction and refuses a write on a
// snapshot another session's commit has left behind (at once, without the busy
// wait: ORA-00054 although no row is locked). A transaction that has only read
// so far takes a fresh snapshot before its first write, which then waits for
// the other writer as on the server. Not when it holds row locks: what a
// SELECT ... FOR UPDATE read must stay what its writes are checked against
// (a stale one is refused, never overwritten), nor inside a block or routine.
void Connection::freshSnapshotBeforeFirstWrite() {
    if (callDepth_ > 0 || blockDepth_ > 0 || !inTransaction() || rowLocks_->held() > 0) return;
    if (sqlite3_txn_state(db_, nullptr) != SQLITE_TXN_READ) return;
    execRaw(db_, "COMMIT");
    execRaw(db_, "BEGIN");
}

void Connection::startTransaction() {
    if (inTransaction()) throw EDatabaseError("Transaction already in progress");
    completeCursors();
    execRaw(db_, "BEGIN");
}

void Connection::commit() { endTransaction(true); }

void Connection::rollback() { endTransaction(false); }

void Connection::endTransaction(bool commit) {
    completeCursors();
    if (inTransaction()) execRaw(db_, commit ? "COMMIT" : "ROLLBACK");
    rowLocks_->releaseAll();
}

// The rows a FOR UPDATE query selects are locked before they are read, as on the server.
std::vector<std::uint64_t> Connection::lockRows(const Translation& t, const std::vector<Variant>& values) {
    Translation rowids;
    rowids.sql = t.lockSql;
    ResultSet rs;
    CollectSink collect(rs);
    runSimple(rowids, values, &collect);
    std::vector<std::string> rows;
    for (const auto& row : rs.rows) {
        for (std::size_t k = 0; k < row.size() && k < t.lockTables.size(); ++k) {
            if (row[k].kind() != Variant::Kind::Number) continue;  // an outer-joined row that is not there
            rows.push_back(t.lockTables[k] + '\0' + std::to_string(static_cast<long long>(row[k].number())));
        }
    }
    return rowLocks_->lock(rows, t.lockWaitSeconds);
}

Variant Connection::sessionVariable(const std::string& name) const {
    const auto it = sessionVars_.find(upper(name));
    return it == sessionVars_.end() ? Variant() : it->second;
}

void Connection::setSessionVariable(const std::string& name, const Variant& value) {
    const std::string key = upper(name);
    sessionVars_[key] = value;
    const std::string text = value.kind() == Variant::Kind::Text ? value.text() : std::string();
    if (key == "NLS_DATE_FORMAT" && !text.empty()) {
        formats_.dateFormat = text;
    } else if (key == "NLS_NUMERIC_CHARACTERS" && text.size() == 2 && text[0] != text[1]) {
        formats_.decimal = text[0];
        formats_.group = text[1];
    } else if (key == "NLS_LANGUAGE" || key == "NLS_DATE_LANGUAGE") {
        formats_.portuguese = upper(text).find("PORTUGUESE") != std::string::npos;
    } else if (key == "NLS_TIMESTAMP_FORMAT" && !text.empty()) {
        formats_.timestampFormat = text;
    } else if (key == "NLS_TERRITORY") {
        // The territory's currencies, as Oracle derives them.
        const bool brazil = upper(text) == "BRAZIL";
        formats_.currency = brazil ? "R$" : "$";
        formats_.isoCurrency = brazil ? "BRL" : "USD";
    } else if (key == "NLS_CURRENCY" && !text.empty() && text.size() <= 10) {
        formats_.currency = text;
    } else if (key == "NLS_ISO_CURRENCY") {
        const std::string t = upper(text);
        if (t == "BRAZIL") formats_.isoCurrency = "BRL";
        else if (t == "AMERICA") formats_.isoCurrency = "USD";
    }
}

std::string Connection::nowText() const {
    const QDateTime now = QDateTime::currentDateTime().addMSecs(static_cast<qint64>(clockOffsetSeconds_ * 1000.0));
    return now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

void Connection::createSchema(const std::string& schemaScript, const std::string& rolePassword,
                              const std::string& /*nativeRoutines*/) {
    const AdministrationScope admin(*this);
    struct ForgetStatements {
        Connection& c;
        // Statements prepared with the dictionary open are not kept for user statements.
        ~ForgetStatements() {
            for (auto& [sql, stmt] : c.statements_) sqlite3_finalize(stmt);
            c.statements_.clear();
        }
    } forget{*this};
    completeCursors();
    const bool own = !inTransaction();
    if (own) startTransaction();
    try {
        executeScript(schemaScript);
        sqlite3_stmt* stmt = nullptr;
        const std::string hash = hashRolePassword(rolePassword);
        sqlite3_prepare_v2(db_, "UPDATE VX_ROLE SET PASSWORD_HASH = ?1", -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, hash.c_str(), -1, SQLITE_TRANSIENT);
        const int rc = sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) fail(rc, "UPDATE VX_ROLE", false);
        if (own) commit();
    } catch (...) {
        if (own) rollback();
        loadCatalog();
        throw;
    }
    loadCatalog();
}

void Connection::setRole(const std::string& role, const std::string& password) {
    const auto it = catalog_->roles.find(role);
    if (it == catalog_->roles.end()) throw EDatabaseError("ORA-01924: role '" + role + "' not granted or does not exist");
    if (!checkRolePassword(password, it->second))
        throw EDatabaseError("ORA-01979: missing or invalid password for role '" + role + "'");
    setSessionVariable("SESSION_ROLE", Variant(role));
}

void Connection::createRole(const std::string& role, const std::string& password) {
    const AdministrationScope admin(*this);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db_, "INSERT INTO VX_ROLE (NAME, PASSWORD_HASH) VALUES (?1, ?2)", -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, role.c_str(), -1, SQLITE_TRANSIENT);
    if (password.empty()) sqlite3_bind_null(stmt, 2);
    else {
        const std::string hash = hashRolePassword(password);
        sqlite3_bind_text(stmt, 2, hash.c_str(), -1, SQLITE_TRANSIENT);
    }
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if ((rc & 0xff) == SQLITE_CONSTRAINT)
        throw EDatabaseError("ORA-01921: role name '" + role + "' conflicts with another user or role name");
    if (rc != SQLITE_DONE) fail(rc, "INSERT INTO VX_ROLE", false);
    loadCatalog();
}

void Connection::createSequence(const Translation& t) {
    const AdministrationScope admin(*this);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db_, "INSERT INTO VX_SEQUENCE (NAME, START_WITH, INCREMENT_BY, CACHE_SIZE) VALUES (?1, ?2, ?3, ?4)",
                       -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, t.name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(stmt, 2, static_cast<double>(t.startWith));
    sqlite3_bind_double(stmt, 3, static_cast<double>(t.incrementBy));
    sqlite3_bind_int64(stmt, 4, t.cache);
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if ((rc & 0xff) == SQLITE_CONSTRAINT) throw EDatabaseError("ORA-00955: name is already used by an existing object");
    if (rc != SQLITE_DONE) fail(rc, "INSERT INTO VX_SEQUENCE", false);
    catalog_->sequences[t.name] = {static_cast<double>(t.startWith), static_cast<double>(t.incrementBy), t.cache};
}

void Connection::createRoutine(const Translation& t) {
    // Only the schema set-up makes (or replaces) the layer's own routines.
    const bool layer = administration_;
    const auto existing = catalog_->routines.find(t.name);
    if (!layer && existing != catalog_->routines.end() && existing->second.layer)
        throw EDatabaseError("ORA-01031: insufficient privileges");
    const AdministrationScope admin(*this);
    std::string params;
    for (const std::string& p : t.routineParams) params += (params.empty() ? "" : ",") + p;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO VX_ROUTINE (NAME, KIND, PARAMS, BODY, LAYER) VALUES (?1, ?2, ?3, ?4, ?5)",
                       -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, t.name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, t.routineKind.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 3, params.c_str(), -1, SQLITE_TRANSIENT);
    const std::string& body = t.runBody.empty() ? t.body : t.runBody;
    sqlite3_bind_text(stmt, 4, body.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(stmt, 5, layer ? 1 : 0);
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) fail(rc, "INSERT INTO VX_ROUTINE", false);
    catalog_->routines[t.name] = {t.routineKind, t.routineParams, body, layer};
    clearTranslationCache();  // routine names change how statements read
}

double Connection::nextSequenceValue(const std::string& name) {
    auto it = catalog_->sequences.find(name);
    if (it == catalog_->sequences.end() && name.find('.') == std::string::npos) {
        // An unqualified name finds the sequence of that name in any schema.
        for (auto s = catalog_->sequences.begin(); s != catalog_->sequences.end(); ++s) {
            const auto dot = s->first.rfind('.');
            if (dot != std::string::npos && s->first.compare(dot + 1, std::string::npos, name) == 0) {
                it = s;
                break;
            }
        }
    }
    if (it == catalog_->sequences.end()) throw EDatabaseError("ORA-02289: sequence does not exist");
    const std::string& key = it->first;
    if (!sequences_) throw EDatabaseError("ORA-16000: database open for read-only access");
    const double v = sequences_->next(key, it->second.start, it->second.increment, it->second.cache);
    currval_[key] = v;
    currval_[name] = v;
    return v;
}

double Connection::currentSequenceValue(const std::string& name) {
    const auto it = currval_.find(name);
    if (it == currval_.end())
        throw EDatabaseError("ORA-08002: sequence " + name + ".CURRVAL is not yet defined in this session");
    return it->second;
}

namespace {
std::vector<BoundParam> positional(const std::vector<std::string>& names, const std::vector<Variant>& args) {
    std::vector<BoundParam> params;
    for (std::size_t i = 0; i < args.size(); ++i) {
        params.push_back({std::to_string(i + 1), args[i], FieldType::Unknown});
        if (i < names.size()) params.push_back({names[i], args[i], FieldType::Unknown});
    }
    return params;
}
}  // namespace

Variant Connection::callFunction(const std::string& name, const std::vector<Variant>& args) {
    const auto it = catalog_->routines.find(name);
    if (it == catalog_->routines.end() || it->second.kind != "FUNCTION")
        throw EDatabaseError("ORA-00904: \"" + name + "\": invalid identifier");
    if (callDepth_ >= kMaxCallDepth) throw EDatabaseError("ORA-00036: maximum number of recursive SQL levels exceeded");
    ++callDepth_;
    struct Depth {
        int& d;
        ~Depth() { --d; }
    } depth{callDepth_};
    const std::string body = it->second.body;
    const std::vector<std::string> names = it->second.params;
    const std::shared_ptr<const Translation> t = routineTranslation(name, body);
    ScalarSink sink;
    returned_.reset();
    run(*t, db::matchParams(t->params, positional(names, args)), &sink);
    if (t->kind != Translation::Kind::Block) return sink.value;
    // A PL/SQL body gives what its RETURN gave.
    std::optional<Variant> value;
    value.swap(returned_);
    if (!value) throw EDatabaseError("ORA-06503: PL/SQL: Function returned without value");
    return *value;
}

void Connection::callProcedure(const std::string& name, const std::vector<Variant>& args) {
    const auto it = catalog_->routines.find(name);
    if (it == catalog_->routines.end() || it->second.kind != "PROCEDURE")
        throw EDatabaseError("ORA-06550: line 1, column 7: PLS-00201: identifier '" + name + "' must be declared");
    if (callDepth_ >= kMaxCallDepth) throw EDatabaseError("ORA-00036: maximum number of recursive SQL levels exceeded");
    ++callDepth_;
    struct Depth {
        int& d;
        ~Depth() { --d; }
    } depth{callDepth_};
    const std::string body = it->second.body;
    const std::vector<std::string> names = it->second.params;
    const std::shared_ptr<const Translation> t = routineTranslation(name, body);
    DiscardSink sink;
    run(*t, db::matchParams(t->params, positional(names, args)), &sink);
}

}  // namespace vx::db::sqlite
