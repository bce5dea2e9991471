/*
 * Holds the back-end-neutral parts of the database layer: converting a fetched row to Variants,
 * gathering rows into a ResultSet, splitting and running scripts, and choosing the back end from
 * the target text. The ResultSet overload of execute wraps its result in a CollectSink and defers
 * to the sink overload, and executeScript splits first, then runs each statement with only the
 * parameters it names.
 */
#include "platform/db/Connection.h"

#include "platform/Exception.h"
#include "platform/db/ParamValues.h"
#include "platform/db/postgres/PgConnection.h"
#include "platform/db/sqlite/Connection.h"
#include "platform/db/sqlite/OracleRewriter.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace vx::db {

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

}  // namespace

Variant RowReader::value(int column) const {
    switch (kind(column)) {
    case Kind::Null: return Variant();
    case Kind::Number: return Variant(number(column));
    case Kind::Text: return Variant(std::string(text(column)));
    case Kind::Date: return Variant(date(column));
    case Kind::Binary: return Variant(Bytes{std::string(text(column))});
    }
    return Variant();
}

CollectSink::CollectSink(ResultSet& out) : out_(out) {}

void CollectSink::columns(const std::vector<ColumnInfo>& cols) { out_.columns = cols; }

// Each row becomes its own vector of n Variants, with texts and binaries copied out of the reader
// into owned strings.
void CollectSink::row(const RowReader& reader, int n) {
    std::vector<Variant> r;
    r.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) r.push_back(reader.value(i));
    out_.rows.push_back(std::move(r));
}

// Fetching int's maximum row count stands for fetching every remaining row.
void Cursor::fetchAll() { fetch(std::numeric_limits<int>::max()); }

ResultSet Connection::execute(const std::string& oracleText, const std::vector<BoundParam>& params) {
    ResultSet out;
    CollectSink sink(out);
    execute(oracleText, params, sink);
    return out;
}

// Statements end at a line ending in ';' or at a line holding only '/', and each is trimmed. Blank
// and '--' lines between statements are skipped, and a line that isClientCommand accepts is
// emitted alone without its ';'. A statement opening with BEGIN, DECLARE or a CREATE of a
// function, procedure or trigger ignores ';' and ends only at '/' or at the script's end: "select
// 1;\nBEGIN x; END;\n/" gives "select 1" and "BEGIN x; END;".
std::vector<std::string> Connection::splitScript(const std::string& script,
                                                 const std::function<bool(const std::string&)>& isClientCommand) {
    std::vector<std::string> out;
    std::string current;
    // Whether `current` holds more than blanks: known line by line, so that a
    // long block is read in one pass (trimming it at every line would copy it each time).
    bool started = false;
    bool slashTerminated = false;
    std::size_t pos = 0;
    auto flush = [&] {
        if (started) out.push_back(trim(current));
        current.clear();
        started = false;
        slashTerminated = false;
    };
    while (pos <= script.size()) {
        auto nl = script.find('\n', pos);
        if (nl == std::string::npos) nl = script.size();
        std::string line = script.substr(pos, nl - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        pos = nl + 1;
        const std::string tl = trim(line);
        if (!started) {
            // Blank and comment lines are dropped only before a statement starts; inside a
            // statement they are kept as part of its text.
            if (tl.empty() || tl.rfind("--", 0) == 0) continue;
            if (isClientCommand && isClientCommand(tl)) {
                out.push_back(trim(tl.back() == ';' ? tl.substr(0, tl.size() - 1) : tl));
                continue;
            }
            const std::string head = upper(tl);
            // The block kind is decided once, from the statement's first line, and holds until the
            // statement is flushed.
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
            // The statement ends even when nothing precedes the ';', and a lone ';' with nothing
            // pending produces no statement at all.
            const std::string withoutSemicolon = line.substr(0, line.rfind(';'));
            current += withoutSemicolon;
            started = started || !trim(withoutSemicolon).empty();
            flush();
            continue;
        }
        current += line;
        current += "\n";
        started = started || !tl.empty();
        if (nl == script.size()) break;
    }
    // A statement still open at the end, such as a block without its '/', is emitted.
    flush();
    return out;
}

// Names are matched ignoring ASCII case, and a name that params lacks is left out. Each statement
// runs separately, and its result goes to onResult when one is set.
void Connection::executeScript(const std::string& script, const std::vector<BoundParam>& params,
                               const std::function<void(const std::string&, const ResultSet&)>& onResult) {
    for (const std::string& stmt : splitScript(script)) {
        std::vector<BoundParam> used;
        for (const std::string& name : parameterNames(stmt)) {
            const auto it = std::find_if(params.begin(), params.end(),
                                         [&](const BoundParam& p) { return upper(p.name) == upper(name); });
            if (it != params.end()) used.push_back(*it);
        }
        ResultSet rs = execute(stmt, used);
        if (onResult) onResult(stmt, rs);
    }
}

// Besides the two URI schemes, a keyword=value string counts only if its first keyword is lower
// case and one of those listed: "host=db1 port=5432" is a server, while "Host=db1" and a path such
// as "data/a=b.db" open SQLite files.
bool isServerTarget(const std::string& target) {
    const std::string t = trim(target);
    if (t.rfind("postgresql://", 0) == 0 || t.rfind("postgres://", 0) == 0) return true;
    // A libpq connection string: keyword=value pairs, the first keyword a plain word.
    const auto eq = t.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    std::string keyword = trim(t.substr(0, eq));
    if (keyword.empty()) return false;
    for (const char c : keyword)
        if (!std::islower(static_cast<unsigned char>(c)) && c != '_') return false;
    static const char* const known[] = {"host", "hostaddr", "port", "dbname", "user", "service", "sslmode",
                                        "connect_timeout", "application_name", "options", "passfile"};
    return std::find(std::begin(known), std::end(known), keyword) != std::end(known);
}

// Only the target, user name and create flag carry over to a SQLite connection; a server
// connection receives the whole options.
std::shared_ptr<Connection> openConnection(const Connection::Options& options) {
    if (isServerTarget(options.target)) return std::make_shared<postgres::PgConnection>(options);
    sqlite::Connection::Options o;
    o.path = options.target;
    o.userName = options.userName;
    o.create = options.create;
    return std::make_shared<sqlite::Connection>(o);
}

// Both back ends take their parameter names from the SQLite module's parser of the Oracle text.
std::vector<std::string> parameterNames(const std::string& oracleText) { return sqlite::parameterNames(oracleText); }

}  // namespace vx::db
