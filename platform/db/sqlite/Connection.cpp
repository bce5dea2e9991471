#include "platform/db/sqlite/Connection.h"

#include "platform/Exception.h"
#include "platform/db/sqlite/OracleErrors.h"
#include "platform/db/sqlite/OracleFunctions.h"
#include "platform/db/sqlite/SequenceStore.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

namespace vx::db::sqlite {

namespace {

std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

std::string trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

constexpr int kMaxCallDepth = 32;

// Reads a result column into a Variant; date columns and date-shaped text of
// expressions become dates.
Variant readColumn(sqlite3_stmt* stmt, int i, FieldType type) {
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER: return Variant(static_cast<double>(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT: return Variant(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT: {
        const char* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        std::string s(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt, i)));
        if ((type == FieldType::DateTime || type == FieldType::Unknown) && s.size() == 19 && s[4] == '-' &&
            s[10] == ' ') {
            DateTime dt;
            if (fromDbText(s, dt)) return Variant(dt);
        }
        return Variant(std::move(s));
    }
    case SQLITE_BLOB: {
        const void* p = sqlite3_column_blob(stmt, i);
        return Variant(Bytes{std::string(static_cast<const char*>(p),
                                         static_cast<std::size_t>(sqlite3_column_bytes(stmt, i)))});
    }
    default: return Variant();
    }
}

class CollectSink : public RowSink {
public:
    explicit CollectSink(ResultSet& out) : out_(out) {}
    void columns(const std::vector<ColumnInfo>& cols) override { out_.columns = cols; }
    void row(sqlite3_stmt* stmt, int n) override {
        std::vector<Variant> r;
        r.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) r.push_back(readColumn(stmt, i, out_.columns[static_cast<std::size_t>(i)].type));
        out_.rows.push_back(std::move(r));
    }

private:
    ResultSet& out_;
};

// First column of the first row.
class ScalarSink : public RowSink {
public:
    void columns(const std::vector<ColumnInfo>& cols) override { type_ = cols.empty() ? FieldType::Unknown : cols[0].type; }
    void row(sqlite3_stmt* stmt, int n) override {
        if (!seen_ && n > 0) value = readColumn(stmt, 0, type_);
        seen_ = true;
    }
    Variant value;

private:
    FieldType type_ = FieldType::Unknown;
    bool seen_ = false;
};

// Stepping a query inside a block only needs to run it.
class DiscardSink : public RowSink {
public:
    void columns(const std::vector<ColumnInfo>&) override {}
    void row(sqlite3_stmt*, int) override {}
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
    struct Routine {
        std::string kind;
        std::vector<std::string> params;
        std::string body;
    };
    struct Sequence {
        double start = 1, increment = 1;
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
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (options.create) flags |= SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw EDatabaseError("ORA-12154: TNS:could not resolve the connect identifier specified (" + path_ + ")");
    }
    try {
        sequences_ = std::make_unique<SequenceStore>(path_);
        bootstrap();
        registerOracleFunctions(db_, this);
        loadCatalog();
    } catch (...) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

Connection::~Connection() {
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    if (db_) {
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db_);
    }
}

void Connection::bootstrap() {
    sqlite3_busy_timeout(db_, 10000);
    sqlite3_extended_result_codes(db_, 1);
    // A double-quoted name is an identifier, never a string: an unknown column is an error, as on the server.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    execRaw(db_, "PRAGMA foreign_keys = ON");
    execRaw(db_, "PRAGMA case_sensitive_like = ON");
    if (path_ != ":memory:" && !path_.empty()) execRaw(db_, "PRAGMA journal_mode = WAL");
    // The server's own dictionary: DUAL, sequences, stored routines, roles.
    execRaw(db_,
            "CREATE TABLE IF NOT EXISTS DUAL (DUMMY VARCHAR2(1));"
            "INSERT INTO DUAL (DUMMY) SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM DUAL);"
            "CREATE TABLE IF NOT EXISTS VX_SEQUENCE (NAME TEXT PRIMARY KEY, START_WITH NUMBER NOT NULL,"
            " INCREMENT_BY NUMBER NOT NULL);"
            "CREATE TABLE IF NOT EXISTS VX_ROUTINE (NAME TEXT PRIMARY KEY, KIND TEXT NOT NULL, PARAMS TEXT,"
            " BODY TEXT NOT NULL);"
            "CREATE TABLE IF NOT EXISTS VX_ROLE (NAME TEXT PRIMARY KEY, PASSWORD_HASH TEXT);");
}

void Connection::loadCatalog() {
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
    each("SELECT NAME, KIND, PARAMS, BODY FROM VX_ROUTINE", [&](sqlite3_stmt* s) {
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
        catalog_->routines[text(s, 0)] = std::move(r);
    });
    each("SELECT NAME, START_WITH, INCREMENT_BY FROM VX_SEQUENCE", [&](sqlite3_stmt* s) {
        catalog_->sequences[text(s, 0)] = {sqlite3_column_double(s, 1), sqlite3_column_double(s, 2)};
    });
    each("SELECT NAME, PASSWORD_HASH FROM VX_ROLE", [&](sqlite3_stmt* s) { catalog_->roles[text(s, 0)] = text(s, 1); });
    translations_.clear();
}

const Translation& Connection::translation(const std::string& text) {
    auto it = translations_.find(text);
    if (it != translations_.end()) return it->second;
    try {
        return translations_.emplace(text, translate(text, *catalog_)).first->second;
    } catch (const RewriteError& e) {
        throw EDatabaseError(e.message);
    }
}

void Connection::clearTranslationCache() { translations_.clear(); }

ResultSet Connection::execute(const std::string& text, const std::vector<BoundParam>& params) {
    ResultSet out;
    CollectSink sink(out);
    execute(text, params, sink);
    return out;
}

void Connection::execute(const std::string& text, const std::vector<BoundParam>& params, RowSink& sink) {
    const Translation& t = translation(text);
    run(t, matchParams(t, params), &sink);
}

int Connection::changes() const { return lastChanges_; }

std::vector<Variant> Connection::matchParams(const Translation& t, const std::vector<BoundParam>& params) const {
    std::vector<Variant> values;
    values.reserve(t.params.size());
    for (const std::string& name : t.params) {
        const std::string wanted = upper(name);
        const BoundParam* found = nullptr;
        for (const BoundParam& p : params) {
            if (upper(p.name) == wanted) {
                found = &p;
                break;
            }
        }
        if (!found) throw EDatabaseError("No value for parameter '" + name + "'");
        Variant v = found->value;
        // A parameter's declared type decides how its value reaches the server.
        switch (found->type) {
        case FieldType::Float:
        case FieldType::Integer:
        case FieldType::Currency:
            if (v.kind() == Variant::Kind::Text) {
                double d = 0;
                if (trim(v.text()).empty()) v = Variant();
                else if (parseNumber(QString::fromStdString(v.text()), d)) v = Variant(d);
                else throw EDatabaseError("ORA-01722: invalid number");
            } else if (v.kind() == Variant::Kind::Date) {
                v = Variant(v.date().days);
            }
            break;
        case FieldType::Date:
        case FieldType::DateTime:
            if (v.kind() == Variant::Kind::Text && !v.text().empty()) v = Variant(v.toDateTime());
            else if (v.kind() == Variant::Kind::Number) v = Variant(DateTime{v.number()});
            break;
        case FieldType::String:
        case FieldType::Memo:
            if (v.kind() == Variant::Kind::Number || v.kind() == Variant::Kind::Date) v = Variant(v.toUtf8());
            break;
        default: break;
        }
        values.push_back(std::move(v));
    }
    return values;
}

void Connection::run(const Translation& t, const std::vector<Variant>& values, RowSink* sink) {
    switch (t.kind) {
    case Translation::Kind::Block: runBlock(t, values); return;
    case Translation::Kind::Commit:
        if (inTransaction()) execRaw(db_, "COMMIT");
        return;
    case Translation::Kind::Rollback:
        if (inTransaction()) execRaw(db_, "ROLLBACK");
        return;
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
    case Translation::Kind::Dml: runSimple(t, values, sink); return;
    }
}

void Connection::runBlock(const Translation& block, const std::vector<Variant>& values) {
    // Every block runs all or nothing; a COMMIT inside ends the unit and starts another.
    const std::string savepoint = "VX_BLOCK_" + std::to_string(callDepth_);
    const std::string open = "SAVEPOINT " + savepoint;
    const std::string undo = "ROLLBACK TO " + savepoint + "; RELEASE " + savepoint;
    const std::string release = "RELEASE " + savepoint;
    bool active = false;
    try {
        execRaw(db_, open.c_str());
        active = true;
        for (const Translation& stmt : block.statements) {
            if (stmt.kind == Translation::Kind::Commit || stmt.kind == Translation::Kind::Rollback) {
                active = false;
                if (stmt.kind == Translation::Kind::Commit) execRaw(db_, release.c_str());
                else execRaw(db_, undo.c_str());
                if (inTransaction()) execRaw(db_, stmt.kind == Translation::Kind::Commit ? "COMMIT" : "ROLLBACK");
                execRaw(db_, open.c_str());
                active = true;
                continue;
            }
            DiscardSink discard;
            run(stmt, values, &discard);
        }
        active = false;
        execRaw(db_, release.c_str());
    } catch (...) {
        if (active) sqlite3_exec(db_, undo.c_str(), nullptr, nullptr, nullptr);
        throw;
    }
}

sqlite3_stmt* Connection::prepare(const std::string& sql) {
    auto it = statements_.find(sql);
    if (it != statements_.end() && !sqlite3_stmt_busy(it->second)) {
        sqlite3_reset(it->second);
        sqlite3_clear_bindings(it->second);
        return it->second;
    }
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, &tail) != SQLITE_OK)
        fail(sqlite3_errcode(db_), sql, actionOf(sql) == StatementAction::Delete);
    if (!stmt) throw EDatabaseError("ORA-00900: invalid SQL statement");
    if (it == statements_.end()) statements_.emplace(sql, stmt);
    return stmt;
}

void Connection::fail(int rc, const std::string& sql, bool isDelete) {
    const std::string msg = sqlite3_errmsg(db_);
    const StatementAction action = isDelete ? StatementAction::Delete : actionOf(sql);
    throw EDatabaseError(oracleMessage(rc, msg, action));
}

void Connection::runSimple(const Translation& t, const std::vector<Variant>& values, RowSink* sink) {
    sqlite3_stmt* stmt = prepare(t.sql);
    const bool cached = statements_.count(t.sql) && statements_.at(t.sql) == stmt;
    struct Finish {
        sqlite3_stmt* stmt;
        bool cached;
        ~Finish() {
            if (cached) sqlite3_reset(stmt);
            else sqlite3_finalize(stmt);
        }
    } finish{stmt, cached};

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

    const int columnCount = sqlite3_column_count(stmt);
    if (columnCount > 0 && sink) {
        std::vector<ColumnInfo> cols(static_cast<std::size_t>(columnCount));
        for (int i = 0; i < columnCount; ++i) {
            ColumnInfo& c = cols[static_cast<std::size_t>(i)];
            c.name = sqlite3_column_name(stmt, i);
            const char* decl = sqlite3_column_decltype(stmt, i);
            c.declType = decl ? decl : "";
            c.type = fieldTypeOfDeclared(c.declType, &c.size);
        }
        sink->columns(cols);
    }
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            if (sink) sink->row(stmt, columnCount);
            continue;
        }
        if (rc == SQLITE_DONE) break;
        fail(rc, t.sql, false);
    }
    lastChanges_ = sqlite3_changes(db_);
}

std::vector<std::string> Connection::splitScript(const std::string& script) {
    std::vector<std::string> out;
    std::string current;
    bool slashTerminated = false;
    std::size_t pos = 0;
    auto flush = [&] {
        const std::string s = trim(current);
        if (!s.empty()) out.push_back(s);
        current.clear();
        slashTerminated = false;
    };
    while (pos <= script.size()) {
        auto nl = script.find('\n', pos);
        if (nl == std::string::npos) nl = script.size();
        std::string line = script.substr(pos, nl - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        pos = nl + 1;
        const std::string tl = trim(line);
        if (trim(current).empty()) {
            if (tl.empty() || tl.rfind("--", 0) == 0) continue;
            const std::string head = upper(tl);
            slashTerminated = head.rfind("BEGIN", 0) == 0 || head.rfind("DECLARE", 0) == 0 ||
                              head.rfind("CREATE OR REPLACE FUNCTION", 0) == 0 ||
                              head.rfind("CREATE OR REPLACE PROCEDURE", 0) == 0 ||
                              head.rfind("CREATE FUNCTION", 0) == 0 || head.rfind("CREATE PROCEDURE", 0) == 0 ||
                              head.rfind("CREATE TRIGGER", 0) == 0;
        }
        if (tl == "/") {
            flush();
            continue;
        }
        if (!slashTerminated && !tl.empty() && tl.back() == ';') {
            std::string withoutSemicolon = line.substr(0, line.rfind(';'));
            current += withoutSemicolon;
            flush();
            continue;
        }
        current += line;
        current += "\n";
        if (nl == script.size()) break;
    }
    flush();
    return out;
}

void Connection::executeScript(const std::string& script, const std::vector<BoundParam>& params,
                               const std::function<void(const std::string&, const ResultSet&)>& onResult) {
    for (const std::string& stmt : splitScript(script)) {
        const Translation& t = translation(stmt);
        std::vector<BoundParam> used;
        for (const std::string& name : t.params) {
            const auto it = std::find_if(params.begin(), params.end(),
                                         [&](const BoundParam& p) { return upper(p.name) == upper(name); });
            if (it != params.end()) used.push_back(*it);
        }
        ResultSet rs = execute(stmt, used);
        if (onResult) onResult(stmt, rs);
    }
}

bool Connection::inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

void Connection::startTransaction() {
    if (inTransaction()) throw EDatabaseError("Transaction already in progress");
    execRaw(db_, "BEGIN");
}

void Connection::commit() {
    if (inTransaction()) execRaw(db_, "COMMIT");
}

void Connection::rollback() {
    if (inTransaction()) execRaw(db_, "ROLLBACK");
}

Variant Connection::sessionVariable(const std::string& name) const {
    const auto it = sessionVars_.find(upper(name));
    return it == sessionVars_.end() ? Variant() : it->second;
}

void Connection::setSessionVariable(const std::string& name, const Variant& value) { sessionVars_[upper(name)] = value; }

std::string Connection::nowText() const {
    const QDateTime now = QDateTime::currentDateTime().addMSecs(static_cast<qint64>(clockOffsetSeconds_ * 1000.0));
    return now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

void Connection::createSchema(const std::string& schemaScript, const std::string& rolePassword) {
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
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db_, "INSERT INTO VX_SEQUENCE (NAME, START_WITH, INCREMENT_BY) VALUES (?1, ?2, ?3)", -1, &stmt,
                       nullptr);
    sqlite3_bind_text(stmt, 1, t.name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(stmt, 2, static_cast<double>(t.startWith));
    sqlite3_bind_double(stmt, 3, static_cast<double>(t.incrementBy));
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if ((rc & 0xff) == SQLITE_CONSTRAINT) throw EDatabaseError("ORA-00955: name is already used by an existing object");
    if (rc != SQLITE_DONE) fail(rc, "INSERT INTO VX_SEQUENCE", false);
    catalog_->sequences[t.name] = {static_cast<double>(t.startWith), static_cast<double>(t.incrementBy)};
}

void Connection::createRoutine(const Translation& t) {
    std::string params;
    for (const std::string& p : t.routineParams) params += (params.empty() ? "" : ",") + p;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO VX_ROUTINE (NAME, KIND, PARAMS, BODY) VALUES (?1, ?2, ?3, ?4)", -1,
                       &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, t.name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, t.routineKind.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 3, params.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 4, t.body.c_str(), -1, SQLITE_TRANSIENT);
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) fail(rc, "INSERT INTO VX_ROUTINE", false);
    catalog_->routines[t.name] = {t.routineKind, t.routineParams, t.body};
    translations_.clear();  // routine names change how statements read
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
    const double v = sequences_->next(key, it->second.start, it->second.increment);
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
    const Translation& t = translation(body);
    ScalarSink sink;
    run(t, matchParams(t, positional(it->second.params, args)), &sink);
    return sink.value;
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
    const Translation& t = translation(body);
    DiscardSink sink;
    run(t, matchParams(t, positional(it->second.params, args)), &sink);
}

}  // namespace vx::db::sqlite
