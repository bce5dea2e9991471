#include "platform/db/postgres/PgConnection.h"

#include "platform/Exception.h"
#include "platform/db/ParamValues.h"
#include "platform/db/postgres/PgErrors.h"
#include "platform/db/postgres/PgRegexObjects.h"
#include "platform/db/postgres/PgServerObjects.h"
#include "platform/db/sqlite/Connection.h"
#include "platform/db/ExactNumbers.h"
#include "platform/db/sqlite/OracleRewriter.h"

#include <libpq-fe.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <thread>
#include <utility>

namespace vx::db::postgres {

namespace {

// Type numbers of the server's built-in types (pg_type.oid, fixed).
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kFloat4 = 700,
              kFloat8 = 701, kBpchar = 1042, kVarchar = 1043, kDate = 1082, kTimestamp = 1114,
              kTimestampTz = 1184, kNumeric = 1700;

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using ResultPtr = std::unique_ptr<PGresult, ResultDeleter>;


std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

std::string upperName(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

bool plainName(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

// The Oracle type name of a result column, so that fields get the types they
// get on Oracle.
std::string declaredType(Oid type, int modifier) {
    switch (type) {
    case kNumeric:
        if (modifier >= 4) {
            const int precision = ((modifier - 4) >> 16) & 0xffff, scale = (modifier - 4) & 0xffff;
            return "NUMBER(" + std::to_string(precision) + "," + std::to_string(scale) + ")";
        }
        return "NUMBER";
    case kInt2:
    case kInt4:
    case kInt8:
    case kFloat4:
    case kFloat8:
    case kBool: return "NUMBER";
    case kVarchar: return modifier >= 4 ? "VARCHAR2(" + std::to_string(modifier - 4) + ")" : "VARCHAR2";
    case kBpchar: return modifier >= 4 ? "CHAR(" + std::to_string(modifier - 4) + ")" : "CHAR";
    case kDate:
    case kTimestamp:
    case kTimestampTz: return "DATE";
    case kBytea: return "BLOB";
    default: return {};  // expressions and text: the values decide
    }
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// A double stands for the decimal of 15 significant digits it is nearest to
// (platform/db/ExactNumbers.h): 0.1 + 0.2 goes as 0.3.
std::string numberText(double v) {
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, kExactDigits);
    return std::string(buffer, r.ptr);
}

// The exact number columns of a result (numeric, bigint): a value of more
// than the 15 significant digits a double holds must not reach the rows.
// Float columns are approximate anyway.
class ExactNumberColumns {
public:
    explicit ExactNumberColumns(const PGresult* result) {
        for (int c = 0; c < PQnfields(result); ++c) {
            if (PQftype(result, c) == kNumeric || PQftype(result, c) == kInt8) columns_.push_back(c);
        }
    }
    bool hold(const PGresult* result, int row) const {
        for (const int c : columns_) {
            const int length = PQgetlength(result, row, c);
            if (length <= kExactDigits) continue;  // also null
            const std::string_view text(PQgetvalue(result, row, c), static_cast<std::size_t>(length));
            if (significantDigits(text.substr(0, text.find_first_of("eE"))) > kExactDigits) return false;
        }
        return true;
    }

private:
    std::vector<int> columns_;
};

// One row of a result, read in place.
class ResultRow : public RowReader {
public:
    ResultRow(const PGresult* result, int row) : result_(result), row_(row) {}
    Kind kind(int c) const override {
        if (PQgetisnull(result_, row_, c)) return Kind::Null;
        switch (PQftype(result_, c)) {
        case kNumeric:
        case kInt2:
        case kInt4:
        case kInt8:
        case kFloat4:
        case kFloat8:
        case kBool: return Kind::Number;
        case kDate:
        case kTimestamp:
        case kTimestampTz: return date(c, nullptr) ? Kind::Date : Kind::Text;
        case kBytea: return Kind::Binary;
        default: return Kind::Text;
        }
    }
    double number(int c) const override {
        const char* p = PQgetvalue(result_, row_, c);
        if (PQftype(result_, c) == kBool) return *p == 't' ? 1 : 0;
        double v = 0;
        const auto end = p + PQgetlength(result_, row_, c);
        if (std::from_chars(p, end, v).ec != std::errc()) {
            if (std::string_view(p, static_cast<std::size_t>(end - p)) == "NaN") return std::nan("");
        }
        return v;
    }
    std::string_view text(int c) const override {
        const char* p = PQgetvalue(result_, row_, c);
        const auto n = static_cast<std::size_t>(PQgetlength(result_, row_, c));
        if (PQftype(result_, c) != kBytea) return {p, n};
        // bytea comes as "\x" and hex digits.
        bytes_.clear();
        for (std::size_t i = 2; i + 1 < n; i += 2)
            bytes_ += static_cast<char>(hexValue(p[i]) * 16 + hexValue(p[i + 1]));
        return bytes_;
    }
    DateTime date(int c) const override {
        DateTime dt;
        date(c, &dt);
        return dt;
    }

private:
    // "YYYY-MM-DD[ HH:MM:SS[.ffffff]]" (DateStyle ISO); BC dates and infinity are no dates here.
    bool date(int c, DateTime* out) const {
        const std::string_view s(PQgetvalue(result_, row_, c), static_cast<std::size_t>(PQgetlength(result_, row_, c)));
        if (s.size() < 10 || s[4] != '-') return false;
        std::string text(s.substr(0, std::min<std::size_t>(s.size(), 19)));
        if (text.size() == 10) text += " 00:00:00";
        if (text.size() != 19) return false;
        DateTime dt;
        if (!fromDbText(text, dt)) return false;
        if (s.size() > 20 && s[19] == '.') {
            double fraction = 0;
            const std::string digits = "0" + std::string(s.substr(19, s.find_first_of("+-", 19) - 19));
            std::from_chars(digits.data(), digits.data() + digits.size(), fraction);
            dt.days += fraction / 86400.0;
        }
        if (out) *out = dt;
        return true;
    }

    const PGresult* result_;
    int row_;
    mutable std::string bytes_;
};

std::vector<ColumnInfo> describe(const PGresult* result) {
    std::vector<ColumnInfo> cols(static_cast<std::size_t>(PQnfields(result)));
    for (int i = 0; i < PQnfields(result); ++i) {
        ColumnInfo& c = cols[static_cast<std::size_t>(i)];
        c.name = oracleColumnName(PQfname(result, i));
        c.declType = declaredType(PQftype(result, i), PQfmod(result, i));
        c.type = sqlite::fieldTypeOfDeclared(c.declType, &c.size);
    }
    return cols;
}

ServerError serverError(const PGresult* r) {
    auto field = [r](int code) {
        const char* v = PQresultErrorField(r, code);
        return std::string(v ? v : "");
    };
    return {field(PG_DIAG_SQLSTATE),    field(PG_DIAG_MESSAGE_PRIMARY), field(PG_DIAG_MESSAGE_DETAIL),
            field(PG_DIAG_SCHEMA_NAME), field(PG_DIAG_TABLE_NAME),      field(PG_DIAG_COLUMN_NAME),
            field(PG_DIAG_CONSTRAINT_NAME)};
}

// Parameter values as the server takes them: numbers and dates typed, texts
// left for the statement to type (as a literal would be), '' as null.
class ServerParams {
public:
    explicit ServerParams(const std::vector<Variant>& values) {
        const std::size_t n = values.size();
        texts_.resize(n);
        types_.assign(n, 0);
        pointers_.assign(n, nullptr);
        lengths_.assign(n, 0);
        formats_.assign(n, 0);
        for (std::size_t i = 0; i < n; ++i) {
            const Variant& v = values[i];
            switch (v.kind()) {
            case Variant::Kind::Null: continue;
            case Variant::Kind::Number:
                types_[i] = kNumeric;
                texts_[i] = std::isfinite(v.number()) ? numberText(v.number()) : "NaN";
                break;
            case Variant::Kind::Date:
                types_[i] = kTimestamp;
                texts_[i] = toDbText(v.date());
                break;
            case Variant::Kind::Text:
                if (v.text().empty()) continue;  // Oracle has no empty text
                texts_[i] = v.text();
                break;
            case Variant::Kind::Binary:
                types_[i] = kBytea;
                formats_[i] = 1;
                texts_[i] = v.bytes().data;
                lengths_[i] = static_cast<int>(texts_[i].size());
                break;
            }
            pointers_[i] = texts_[i].c_str();
        }
    }
    // Texts whose type the statement leaves open are texts.
    void typeTexts() {
        for (std::size_t i = 0; i < types_.size(); ++i)
            if (types_[i] == 0) types_[i] = kText;
    }
    int count() const { return static_cast<int>(types_.size()); }
    const Oid* types() const { return types_.data(); }
    const char* const* values() const { return pointers_.data(); }
    const int* lengths() const { return lengths_.data(); }
    const int* formats() const { return formats_.data(); }

private:
    std::vector<std::string> texts_;
    std::vector<Oid> types_;
    std::vector<const char*> pointers_;
    std::vector<int> lengths_;
    std::vector<int> formats_;
};

}  // namespace

// Rows of a query read as the reader advances (the server sends one row at a
// time; the connection serves nothing else until the last is read).
class PgCursor : public db::Cursor {
public:
    PgCursor(PgConnection& conn, RowSink& sink, std::string sql) : conn_(&conn), sink_(sink), sql_(std::move(sql)) {}
    ~PgCursor() override { release(); }
    PgCursor(const PgCursor&) = delete;
    PgCursor& operator=(const PgCursor&) = delete;

    bool atEnd() const override { return !reading_ && !pending_ && pendingError_.empty(); }

    // Reads the first result: the columns, and the first row or the end.
    void start() {
        reading_ = true;
        conn_->cursors_.push_back(this);
        next();
        if (!pendingError_.empty()) {
            std::string failure = std::move(pendingError_);
            pendingError_.clear();
            throw EDatabaseError(reading_ ? failure : conn_->explainUnreadDate(failure));
        }
    }

    int fetch(int rows) override {
        const int fetched = step(rows);
        std::string failure = std::move(pendingError_);
        pendingError_.clear();
        RowSink& sink = sink_;
        if (fetched > 0) sink.batchDone();
        if (!failure.empty()) throw EDatabaseError(failure);
        return fetched;
    }

    // For the connection: every row left reaches the sink now.
    int readRest() {
        const int fetched = step(std::numeric_limits<int>::max());
        if (fetched > 0) sink_.batchDone();
        return fetched;
    }

private:
    int step(int rows) {
        int fetched = 0;
        while (fetched < rows && pending_) {
            if (exact_ && !exact_->hold(pending_.get(), 0)) {
                // A number the application's values cannot hold: no rounded value reaches
                // the rows, and the rest of the result is dropped.
                if (pendingError_.empty()) pendingError_ = kBeyondExactDigits;
                release();
                return fetched;
            }
            sink_.row(ResultRow(pending_.get(), 0), PQnfields(pending_.get()));
            ++fetched;
            next();
        }
        return fetched;
    }

    // Takes the server's next result: a row (kept in pending_), the end or a failure.
    void next() {
        pending_.reset();
        while (reading_) {
            ResultPtr r(PQgetResult(conn_->conn_));
            if (!r) {
                finish();
                return;
            }
            const ExecStatusType status = PQresultStatus(r.get());
            if (!described_ && (status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK)) {
                described_ = true;
                exact_.emplace(r.get());
                if (PQnfields(r.get()) > 0) sink_.columns(describe(r.get()));
            }
            if (status == PGRES_SINGLE_TUPLE) {
                pending_ = std::move(r);
                return;
            }
            if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && pendingError_.empty()) {
                pendingError_ = PQstatus(conn_->conn_) == CONNECTION_BAD
                                    ? connectionLostMessage(PQerrorMessage(conn_->conn_))
                                    : conn_->messageOf(r.get(), sql_);
            }
        }
    }

    void finish() {
        reading_ = false;
        std::erase(conn_->cursors_, this);
        conn_->releaseSavepoint(pendingError_.empty());
    }

    void release() {
        if (!reading_) return;
        // Whatever the server still sends is dropped: the connection serves the next statement.
        if (PQstatus(conn_->conn_) == CONNECTION_OK) {
            conn_->cancel();
            while (ResultPtr r{PQgetResult(conn_->conn_)}) {
            }
        }
        pending_.reset();
        reading_ = false;
        std::erase(conn_->cursors_, this);
        conn_->releaseSavepoint(false);
    }

    friend class PgConnection;
    PgConnection* conn_;
    RowSink& sink_;
    std::string sql_;
    ResultPtr pending_;
    bool reading_ = false;
    bool described_ = false;
    std::optional<ExactNumberColumns> exact_;
    std::string pendingError_;
};

PgConnection::PgConnection(const Options& options) {
    // A password on the command line or in a file of ours would be seen by
    // others: it comes from PGPASSWORD, the password file or the service file.
    char* parseError = nullptr;
    PQconninfoOption* parsed = PQconninfoParse(options.target.c_str(), &parseError);
    if (!parsed) {
        const std::string why = parseError ? parseError : "";
        PQfreemem(parseError);
        throw EDatabaseError("ORA-12154: TNS:could not resolve the connect identifier specified (endereço do "
                             "servidor inválido: " + why + ")");
    }
    bool hasPassword = false;
    for (PQconninfoOption* o = parsed; o->keyword; ++o)
        if (std::string_view(o->keyword) == "password" && o->val && *o->val) hasPassword = true;
    PQconninfoFree(parsed);
    if (hasPassword)
        throw EDatabaseError("ORA-01017: invalid username/password; logon denied (a senha não pode vir no endereço do "
                             "banco de dados: use PGPASSWORD, o arquivo de senhas ou o arquivo de serviços)");

    // The connect timeout is a setting: PGCONNECT_TIMEOUT or the target's own
    // connect_timeout, else the caller's (10 s by default).
    const char* fromEnvironment = std::getenv("PGCONNECT_TIMEOUT");
    const std::string timeout = fromEnvironment && *fromEnvironment
                                    ? std::string(fromEnvironment)
                                    : std::to_string(std::max(1, options.connectTimeoutSeconds));
    // Earlier keywords give way to what the target itself says.
    // A cut network sends no word: keepalives and a limit on unacknowledged data make
    // the session notice within about a minute (ORA-03113) rather than the system's
    // quarter of an hour. A live server answers the probes however long its statement runs.
    // A password the user typed comes last, past the target (which holds none).
    const char* keywords[] = {"connect_timeout", "fallback_application_name", "keepalives_idle",
                              "keepalives_interval", "keepalives_count", "tcp_user_timeout", "dbname",
                              options.password.empty() ? nullptr : "password", nullptr};
    const char* values[] = {timeout.c_str(), "vorex", "30", "10", "3", "60000", options.target.c_str(),
                            options.password.c_str(), nullptr};
    conn_ = PQconnectdbParams(keywords, values, 1);
    // The server's notices ("... does not exist, skipping") are no news for users.
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
    const std::string server = std::string(PQhost(conn_) ? PQhost(conn_) : "?") + ":" + (PQport(conn_) ? PQport(conn_) : "?");
    if (PQstatus(conn_) != CONNECTION_OK) {
        const std::string reason = PQerrorMessage(conn_);
        // The server wants a password and libpq had none (PQconnectionUsedPassword
        // says only that one was wanted, so it tells nothing here).
        const bool needsPassword = PQconnectionNeedsPassword(conn_);
        const std::string login = PQuser(conn_) ? PQuser(conn_) : "";
        PQfinish(conn_);
        conn_ = nullptr;
        std::string message = connectFailedMessage(server, reason, needsPassword);
        if (message.rfind("ORA-01017", 0) == 0) throw ELogonDenied(message, login, server, needsPassword);
        throw EDatabaseError(message);
    }
    description_ = server + "/" + PQdb(conn_) + " (" + PQuser(conn_) + ")";
    try {
        configureSession();
        userName_ = scalarText("SELECT pg_catalog.upper(CAST(session_user AS text))");
        if (!options.create) checkApplicationDatabase();
        loadRoutines();
    } catch (...) {
        PQfinish(conn_);
        conn_ = nullptr;
        throw;
    }
}

PgConnection::~PgConnection() {
    // Closing the session first lets every open result read its rest, as any other change does.
    try {
        completeCursors();
    } catch (...) {
        // A failure of the last rows stays with their cursor: they are released below.
    }
    while (!cursors_.empty()) cursors_.back()->release();
    if (conn_) PQfinish(conn_);
}

void PgConnection::configureSession() {
    // The helpers of the dialect come first; dates travel as ISO text and
    // day-month-year is how users type them.
    exec(std::string("SET search_path = ") + kSearchPath);
    exec("SET DateStyle = 'ISO, DMY'");
    exec("SET IntervalStyle = 'postgres'");
    exec("SET client_encoding = 'UTF8'");
    exec("SET standard_conforming_strings = on");
    // The "vx" schema may be missing on a database being created; the clock offset works without it.
    exec("SELECT pg_catalog.set_config('vorex.clock_offset', '0', false)");
}

void PgConnection::checkApplicationDatabase() {
    const std::string marked = scalarText(
        "SELECT CASE WHEN pg_catalog.to_regclass('vorex.schema_version') IS NOT NULL "
        "AND pg_catalog.to_regprocedure('vx.sysdate()') IS NOT NULL THEN 'Y' ELSE 'N' END");
    if (marked != "Y") throw EDatabaseFileError(EDatabaseFileError::Problem::NotADatabase, description_);
}

bool PgConnection::isRoutine(const std::string& upperDottedName) const { return routines_.count(upperDottedName) > 0; }

void PgConnection::loadRoutines() {
    routines_.clear();
    ResultPtr r(PQexec(conn_,
                       "SELECT upper(n.nspname) || '.' || upper(p.proname) FROM pg_catalog.pg_proc p "
                       "JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace "
                       "WHERE n.nspname IN ('vorex', 'vorex_fin', 'vorex_fis', 'vorex_ven', 'vorex_pec', 'vorex_mat', "
                       "'vorex_rh')"));
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) fail(r.get(), "SELECT");
    for (int i = 0; i < PQntuples(r.get()); ++i) routines_.insert(PQgetvalue(r.get(), i, 0));
}

const PgStatement& PgConnection::translation(const std::string& oracleText) {
    const auto it = translations_.find(oracleText);
    if (it != translations_.end()) return *it->second;
    try {
        auto t = std::make_shared<const PgStatement>(translateToPostgres(oracleText, *this));
        if (translations_.size() > 2000) translations_.clear();
        return *translations_.emplace(oracleText, std::move(t)).first->second;
    } catch (const sqlite::RewriteError& e) {
        throw EDatabaseError(e.message);
    }
}

void PgConnection::exec(const std::string& sql) {
    ResultPtr r(PQexec(conn_, sql.c_str()));
    const ExecStatusType s = PQresultStatus(r.get());
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) fail(r.get(), sql);
}

std::string PgConnection::scalarText(const std::string& sql, const std::vector<std::string>& params) {
    std::vector<const char*> values;
    for (const std::string& p : params) values.push_back(p.c_str());
    ResultPtr r(PQexecParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                             nullptr, 0));
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) fail(r.get(), sql);
    if (PQntuples(r.get()) == 0 || PQgetisnull(r.get(), 0, 0)) return {};
    return PQgetvalue(r.get(), 0, 0);
}

void PgConnection::fail(PGresult* result, const std::string& sql) {
    if (PQstatus(conn_) == CONNECTION_BAD) failConnection();
    if (!result) throw EDatabaseError(connectionLostMessage(PQerrorMessage(conn_)));
    throw EDatabaseError(messageOf(result, sql));
}

std::string PgConnection::messageOf(PGresult* result, const std::string& sql) {
    const ServerError error = serverError(result);
    unreadDate_ = unreadDateText(error);
    tooLongFor_ = tooLongMaximum(error);
    return oracleMessage(error, sql);
}

// A query that explains a failure, once the failed statement has been undone:
// it changes nothing, and its own failure leaves the session's transaction as it was.
PGresult* PgConnection::explain(const std::string& sql, const std::vector<Variant>& values) {
    if (PQstatus(conn_) != CONNECTION_OK || PQtransactionStatus(conn_) == PQTRANS_INERROR) return nullptr;
    const bool inside = PQtransactionStatus(conn_) == PQTRANS_INTRANS;
    if (inside) exec("SAVEPOINT vx_explain");
    ServerParams p(values);
    p.typeTexts();
    PGresult* r = PQexecParams(conn_, sql.c_str(), p.count(), p.types(), p.values(), p.lengths(), p.formats(), 0);
    const bool failed = PQresultStatus(r) != PGRES_TUPLES_OK;
    if (inside) exec(failed ? "ROLLBACK TO SAVEPOINT vx_explain; RELEASE SAVEPOINT vx_explain" : "RELEASE SAVEPOINT vx_explain");
    return r;
}

std::string PgConnection::explainUnreadDate(const std::string& message) {
    const std::string text = std::exchange(unreadDate_, {});
    if (text.empty()) return message;
    // The session's own format says why the text is no date; a text it reads
    // keeps the server's answer.
    const ResultPtr r(explain("SELECT vx.to_date($1)", {Variant(text)}));
    const std::string own = r && PQresultStatus(r.get()) == PGRES_FATAL_ERROR ? oracleMessage(serverError(r.get()), "SELECT")
                                                                             : std::string();
    return own.rfind("ORA-", 0) == 0 && own.rfind("ORA-00600", 0) != 0 ? own : message;
}

std::string PgConnection::explainTooLong(const PgStatement& s, const std::vector<Variant>& values,
                                         const std::string& message) {
    const int maximum = std::exchange(tooLongFor_, 0);
    if (maximum <= 0 || s.storedLengths.empty()) return message;
    const auto literal = [](const std::string& text) {
        std::string out = "'";
        for (const char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
        return out + "'";
    };
    // The value longer than the maximum the server named, of a column of that maximum.
    const std::string sql = "SELECT v.c, v.n FROM (" + s.storedLengths + ") v(c, n) WHERE v.n > " +
                            std::to_string(maximum) +
                            " AND v.c IN (SELECT CAST(column_name AS text) FROM information_schema.columns WHERE "
                            "table_schema = " + literal(s.targetSchema) + " AND table_name = " + literal(s.targetTable) +
                            " AND character_maximum_length = " + std::to_string(maximum) + ") ORDER BY v.n DESC LIMIT 1";
    const ResultPtr r(explain(sql, values));
    if (!r || PQresultStatus(r.get()) != PGRES_TUPLES_OK || PQntuples(r.get()) != 1) return message;
    return "ORA-12899: value too large for column \"" + upperName(s.targetSchema) + "\".\"" + upperName(s.targetTable) +
           "\".\"" + upperName(PQgetvalue(r.get(), 0, 0)) + "\" (actual: " + PQgetvalue(r.get(), 0, 1) +
           ", maximum: " + std::to_string(maximum) + ")";
}

void PgConnection::failConnection() {
    forgetSession();
    throw EDatabaseError(connectionLostMessage(PQerrorMessage(conn_)));
}

void PgConnection::cancel() {
    if (PGcancel* c = PQgetCancel(conn_)) {
        char reason[256];
        PQcancel(c, reason, sizeof reason);
        PQfreeCancel(c);
    }
}

// --- statements -----------------------------------------------------------------

bool PgConnection::lost() const { return !conn_ || PQstatus(conn_) == CONNECTION_BAD; }

void PgConnection::checkConnected() const {
    // The first statement that met the loss said ORA-03113; the ones after it find no connection.
    if (lost()) throw EDatabaseError("ORA-03114: not connected to ORACLE");
}

void PgConnection::execute(const std::string& oracleText, const std::vector<BoundParam>& params, RowSink& sink) {
    checkConnected();
    const PgStatement& t = translation(oracleText);
    const std::vector<Variant> values = db::matchParams(t.params, params);
    completeCursors();
    runStatement(t, values, &sink);
}

std::unique_ptr<db::Cursor> PgConnection::openCursor(const std::string& oracleText,
                                                     const std::vector<BoundParam>& params, RowSink& sink) {
    checkConnected();
    const PgStatement& t = translation(oracleText);
    const std::vector<Variant> values = db::matchParams(t.params, params);
    completeCursors();
    auto cursor = std::make_unique<PgCursor>(*this, sink, t.sql);
    if (t.kind != PgStatement::Kind::Query) {
        runStatement(t, values, &sink);
        return cursor;
    }
    if (explicitTransaction_) exec("SAVEPOINT vx_statement");
    sendQuery(t.sql, values);
    if (!PQsetSingleRowMode(conn_)) {
        while (ResultPtr r{PQgetResult(conn_)}) {
        }
        releaseSavepoint(false);
        throw EDatabaseError("ORA-00600: internal error code, arguments: [single-row mode]");
    }
    cursor->start();
    return cursor;
}

void PgConnection::completeCursors() {
    while (!cursors_.empty()) cursors_.front()->readRest();
}

void PgConnection::sendQuery(const std::string& sql, const std::vector<Variant>& values) {
    ServerParams p(values);
    if (!PQsendQueryParams(conn_, sql.c_str(), p.count(), p.types(), p.values(), p.lengths(), p.formats(), 0)) {
        releaseSavepoint(false);
        if (PQstatus(conn_) == CONNECTION_BAD) failConnection();
        throw EDatabaseError(connectionLostMessage(PQerrorMessage(conn_)));
    }
}

void PgConnection::releaseSavepoint(bool ok) {
    if (!explicitTransaction_ || PQstatus(conn_) != CONNECTION_OK) return;
    // A failed statement undoes only itself, as on Oracle.
    ResultPtr r(PQexec(conn_, ok ? "RELEASE SAVEPOINT vx_statement"
                                 : "ROLLBACK TO SAVEPOINT vx_statement; RELEASE SAVEPOINT vx_statement"));
    if (PQstatus(conn_) != CONNECTION_BAD) return;
    // The server went away right after the statement: its transaction went with it.
    if (ok) failConnection();
    forgetSession();  // the statement's own failure is the one to report
}

void PgConnection::forgetSession() {
    cursors_.clear();
    explicitTransaction_ = false;
}

void PgConnection::runStatement(const PgStatement& s, const std::vector<Variant>& values, RowSink* sink) {
    switch (s.kind) {
    case PgStatement::Kind::Query:
    case PgStatement::Kind::Command: {
        if (explicitTransaction_) exec("SAVEPOINT vx_statement");
        try {
            runCommand(s.sql, values, sink, explicitTransaction_ ? "vx_statement" : nullptr);
        } catch (const EDatabaseError& e) {
            releaseSavepoint(false);
            if (unreadDate_.empty() && tooLongFor_ == 0) throw;
            throw EDatabaseError(explainTooLong(s, values, explainUnreadDate(e.message().toStdString())));
        } catch (...) {
            releaseSavepoint(false);
            throw;
        }
        releaseSavepoint(true);
        if (s.changesSchema) loadRoutines();
        return;
    }
    case PgStatement::Kind::Block: runBlock(s, values); return;
    case PgStatement::Kind::Commit: commit(); return;
    case PgStatement::Kind::Rollback: rollback(); return;
    case PgStatement::Kind::SetRole: setRole(s); return;
    case PgStatement::Kind::CreateRole: createRole(s); return;
    case PgStatement::Kind::Routine:
        throw EDatabaseError("ORA-03001: unimplemented feature: routines and triggers in the Oracle dialect on the "
                             "database server (they are written in PL/pgSQL)");
    }
}

void PgConnection::runCommand(const std::string& sql, const std::vector<Variant>& values, RowSink* sink,
                              const char* savepoint) {
    ServerParams p(values);
    ResultPtr r(PQexecParams(conn_, sql.c_str(), p.count(), p.types(), p.values(), p.lengths(), p.formats(), 0));
    const char* state = PQresultErrorField(r.get(), PG_DIAG_SQLSTATE);
    if (PQresultStatus(r.get()) == PGRES_FATAL_ERROR && state && std::string_view(state) == "42P18") {
        // A text whose type nothing in the statement decides is a text.
        if (PQtransactionStatus(conn_) == PQTRANS_INERROR) {
            if (!savepoint) fail(r.get(), sql);
            exec(std::string("ROLLBACK TO SAVEPOINT ") + savepoint);
        }
        p.typeTexts();
        r.reset(PQexecParams(conn_, sql.c_str(), p.count(), p.types(), p.values(), p.lengths(), p.formats(), 0));
    }
    const ExecStatusType status = PQresultStatus(r.get());
    if (status == PGRES_TUPLES_OK) {
        if (sink) {
            if (PQnfields(r.get()) > 0) sink->columns(describe(r.get()));
            const int n = PQnfields(r.get());
            const ExactNumberColumns exact(r.get());
            for (int row = 0; row < PQntuples(r.get()); ++row) {
                if (!exact.hold(r.get(), row)) throw EDatabaseError(kBeyondExactDigits);
            }
            for (int row = 0; row < PQntuples(r.get()); ++row) sink->row(ResultRow(r.get(), row), n);
            sink->batchDone();
        }
        lastChanges_ = 0;
        const char* affected = PQcmdTuples(r.get());
        if (affected && *affected) lastChanges_ = std::atoi(affected);
        return;
    }
    if (status != PGRES_COMMAND_OK) fail(r.get(), sql);
    const char* affected = PQcmdTuples(r.get());
    lastChanges_ = affected && *affected ? std::atoi(affected) : 0;
}

void PgConnection::runBlock(const PgStatement& b, const std::vector<Variant>& values) {
    // All or nothing: a transaction of its own, or a savepoint inside the session's.
    const bool nested = explicitTransaction_;
    exec(nested ? "SAVEPOINT vx_block" : "BEGIN");
    bool open = true;
    const auto undo = [&] {
        if (open && PQstatus(conn_) == CONNECTION_OK) {
            ResultPtr r(PQexec(conn_, explicitTransaction_ && nested ? "ROLLBACK TO SAVEPOINT vx_block; RELEASE SAVEPOINT vx_block"
                                                                     : "ROLLBACK"));
            if (PQstatus(conn_) == CONNECTION_BAD) forgetSession();
        }
    };
    try {
        for (const PgStatement& s : b.statements) {
            if (s.kind == PgStatement::Kind::Commit || s.kind == PgStatement::Kind::Rollback) {
                // The block's COMMIT ends the session's transaction, whatever came before the block.
                exec(s.kind == PgStatement::Kind::Commit ? "COMMIT" : "ROLLBACK");
                explicitTransaction_ = false;
                exec("BEGIN");
                continue;
            }
            // A statement with parameters may be sent twice (see runCommand): it gets its own savepoint.
            const bool retry = !s.params.empty();
            if (retry) exec("SAVEPOINT vx_block_statement");
            runCommand(s.sql, values, nullptr, retry ? "vx_block_statement" : nullptr);
            if (retry) exec("RELEASE SAVEPOINT vx_block_statement");
        }
    } catch (const EDatabaseError& e) {
        undo();
        if (unreadDate_.empty()) throw;
        throw EDatabaseError(explainUnreadDate(e.message().toStdString()));
    } catch (...) {
        undo();
        throw;
    }
    open = false;
    if (explicitTransaction_ && nested) exec("RELEASE SAVEPOINT vx_block");
    else exec("COMMIT");
}

void PgConnection::setRole(const PgStatement& s) {
    if (!plainName(s.name)) throw EDatabaseError("ORA-01924: role '" + s.name + "' not granted or does not exist");
    // The check, the SET ROLE and the taking back of the grant an office login
    // gets for it are one transaction: the grant is never seen outside it.
    const bool own = PQtransactionStatus(conn_) == PQTRANS_IDLE;
    // Role memberships are the whole cluster's: two sessions of one login
    // enabling the role at the same moment (in this database or another one on
    // the server) may find the membership row changed under them, which the
    // server reports as an internal error. The attempt is then made again.
    for (int attempt = 1;; ++attempt) {
        if (own) exec("BEGIN");
        try {
            enableRole(s);
            if (own) exec("COMMIT");
            return;
        } catch (const EDatabaseError& e) {
            if (own && PQstatus(conn_) == CONNECTION_OK) ResultPtr(PQexec(conn_, "ROLLBACK"));
            const bool raced = e.message().contains(QLatin1String("tuple concurrently updated"));
            if (!own || !raced || attempt == 20) throw;
        } catch (...) {
            if (own && PQstatus(conn_) == CONNECTION_OK) ResultPtr(PQexec(conn_, "ROLLBACK"));
            throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5 * attempt));
    }
}

void PgConnection::enableRole(const PgStatement& s) {
    // The password travels as a parameter, never in a statement text the server might log.
    ResultPtr check(PQexecParams(conn_, "SELECT vorex.vx_enable_role($1, $2)", 2, nullptr,
                                 std::array<const char*, 2>{s.name.c_str(), s.password.c_str()}.data(), nullptr,
                                 nullptr, 0));
    if (PQresultStatus(check.get()) != PGRES_TUPLES_OK) fail(check.get(), "SET ROLE");
    ResultPtr set(PQexec(conn_, ("SET ROLE " + lower(s.name)).c_str()));
    if (PQresultStatus(set.get()) != PGRES_COMMAND_OK) {
        if (PQstatus(conn_) == CONNECTION_BAD) failConnection();
        throw EDatabaseError("ORA-01924: role '" + s.name + "' not granted or does not exist");
    }
    scalarText("SELECT vorex.vx_enable_role_end($1)::text", {s.name});
}

void PgConnection::createLogin(const std::string& name, const std::string& password) {
    const std::string login = lower(name);
    if (login.empty() || !std::isalpha(static_cast<unsigned char>(login[0])) || !plainName(login) || login.size() > 30)
        throw EDatabaseError("ORA-01935: missing user or role name");
    if (password.empty()) throw EDatabaseError("ORA-00988: missing or invalid password(s)");
    completeCursors();
    // Only the password's verifier reaches the server, never the password.
    char* verifier = PQencryptPasswordConn(conn_, password.c_str(), login.c_str(), nullptr);
    if (!verifier) throw EDatabaseError(connectionLostMessage(PQerrorMessage(conn_)));
    std::string quoted;
    for (const char* p = verifier; *p; ++p) quoted += *p == '\'' ? std::string("''") : std::string(1, *p);
    PQfreemem(verifier);
    if (!scalarText("SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = $1", {login}).empty())
        throw EDatabaseError("ORA-01920: user name '" + upperName(login) + "' conflicts with another user or role name");
    exec("CREATE ROLE " + login + " LOGIN NOINHERIT PASSWORD '" + quoted + "' IN ROLE vorex_login");
}

void PgConnection::createRole(const PgStatement& s) {
    if (!plainName(s.name)) throw EDatabaseError("ORA-01919: role '" + s.name + "' does not exist");
    exec("DO $$ BEGIN CREATE ROLE " + lower(s.name) +
         " NOLOGIN; EXCEPTION WHEN duplicate_object THEN NULL; END $$");
    if (!s.password.empty()) {
        const std::string hash = sqlite::hashRolePassword(s.password);
        ResultPtr r(PQexecParams(conn_, "SELECT vorex.vx_set_role_hash($1, $2)", 2, nullptr,
                                 std::array<const char*, 2>{s.name.c_str(), hash.c_str()}.data(), nullptr, nullptr,
                                 0));
        if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) fail(r.get(), "CREATE ROLE");
    }
}

// --- transactions -----------------------------------------------------------------

bool PgConnection::inTransaction() const { return explicitTransaction_; }

void PgConnection::startTransaction() {
    if (explicitTransaction_) throw EDatabaseError("Transaction already in progress");
    checkConnected();
    completeCursors();
    exec("BEGIN");
    explicitTransaction_ = true;
}

void PgConnection::commit() {
    checkConnected();
    completeCursors();
    if (PQtransactionStatus(conn_) != PQTRANS_IDLE) {
        explicitTransaction_ = false;
        exec("COMMIT");
    }
    explicitTransaction_ = false;
}

void PgConnection::rollback() {
    checkConnected();
    completeCursors();
    if (PQtransactionStatus(conn_) != PQTRANS_IDLE) {
        explicitTransaction_ = false;
        exec("ROLLBACK");
    }
    explicitTransaction_ = false;
}

// --- session ------------------------------------------------------------------------

Variant PgConnection::sessionVariable(const std::string& name) const {
    if (!plainName(name)) return Variant();
    auto* self = const_cast<PgConnection*>(this);
    const std::string v = self->scalarText("SELECT pg_catalog.current_setting($1, true)", {"vorex." + lower(name)});
    return v.empty() ? Variant() : Variant(v);
}

void PgConnection::setSessionVariable(const std::string& name, const Variant& value) {
    if (!plainName(name)) throw EDatabaseError("ORA-00922: missing or invalid option");
    scalarText("SELECT pg_catalog.set_config($1, $2, false)", {"vorex." + lower(name), value.toUtf8()});
}

void PgConnection::setServerClockOffset(double seconds) {
    completeCursors();
    scalarText("SELECT pg_catalog.set_config('vorex.clock_offset', $1, false)", {numberText(seconds)});
    clockOffsetSeconds_ = seconds;
}

// --- creation -----------------------------------------------------------------------

void PgConnection::createSchema(const std::string& schemaScript, const std::string& rolePassword,
                                const std::string& nativeRoutines) {
    completeCursors();
    // Only an empty database becomes the application's: anything of someone else's is left alone.
    const std::string foreign = scalarText(
        "SELECT count(*) FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
        "WHERE c.relkind IN ('r', 'v', 'S', 'm', 'p', 'f') "
        "AND n.nspname NOT IN ('pg_catalog', 'information_schema') AND n.nspname NOT LIKE 'pg_toast%' "
        "AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_depend d WHERE d.classid = 'pg_catalog.pg_class'::regclass "
        "AND d.objid = c.oid AND d.deptype = 'e')");
    if (foreign != "0") throw EDatabaseFileError(EDatabaseFileError::Problem::NotADatabase, description_);

    exec("BEGIN");
    explicitTransaction_ = false;  // the creation's own transaction: statements run without savepoints
    try {
        exec("CREATE EXTENSION IF NOT EXISTS orafce");
        exec(dialectObjectsScript());
        exec(regexObjectsScript());
        for (const char* schema : {"vorex", "vorex_fin", "vorex_fis", "vorex_ven", "vorex_pec", "vorex_mat", "vorex_rh"})
            exec(std::string("CREATE SCHEMA ") + schema);
        std::vector<std::string> roles;
        for (const std::string& text : splitScript(schemaScript)) {
            const PgStatement& s = translation(text);
            if (s.kind == PgStatement::Kind::Routine) continue;  // the native routines stand in for them
            if (s.kind == PgStatement::Kind::CreateRole) {
                exec("DO $$ BEGIN CREATE ROLE " + lower(s.name) +
                     " NOLOGIN; EXCEPTION WHEN duplicate_object THEN NULL; END $$");
                // The creator may enable it (and grant it to the office's logins).
                exec("GRANT " + lower(s.name) + " TO CURRENT_USER WITH ADMIN OPTION");
                roles.push_back(s.name);
                continue;
            }
            runCommand(s.sql, {}, nullptr, nullptr);
            if (s.changesSchema) loadRoutines();
        }
        if (!nativeRoutines.empty()) exec(nativeRoutines);
        loadRoutines();
        for (const std::string& role : roles) {
            const std::string hash = sqlite::hashRolePassword(rolePassword);
            ResultPtr r(PQexecParams(conn_, "SELECT vorex.vx_set_role_hash($1, $2)", 2, nullptr,
                                     std::array<const char*, 2>{role.c_str(), hash.c_str()}.data(), nullptr, nullptr,
                                     0));
            if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) fail(r.get(), "SELECT");
        }
        exec("COMMIT");
    } catch (...) {
        if (PQstatus(conn_) == CONNECTION_OK) {
            ResultPtr r(PQexec(conn_, "ROLLBACK"));
        }
        loadRoutines();
        throw;
    }
}

}  // namespace vx::db::postgres
