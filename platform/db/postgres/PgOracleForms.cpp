#include "platform/db/postgres/PgOracleForms.h"

#include "platform/db/postgres/PgDialect.h"
#include "platform/db/sqlite/OracleClauseRewriter.h"
#include "platform/db/sqlite/OracleExpressionRewriter.h"
#include "platform/db/sqlite/OracleRewriteErrors.h"
#include "platform/db/sqlite/QueryChecks.h"
#include "platform/db/sqlite/SelectRewriter.h"

#include <string_view>
#include <vector>

namespace vx::db::postgres {

namespace {

using sqlite::RewriteError;
using namespace sqlite::rewrite;

// Whether the source of an EXTRACT is written as a TIMESTAMP: a literal,
// SYSTIMESTAMP, TO_TIMESTAMP(...) or CAST(... AS TIMESTAMP...). The server
// keeps DATE and TIMESTAMP columns alike, so only the written form tells.
bool writtenAsTimestamp(const Nodes& args, std::size_t source) {
    if (source >= args.size()) return false;
    const Node& n = args[source];
    if (n.isWord("SYSTIMESTAMP") || n.isWord("TO_TIMESTAMP")) return true;
    const std::size_t next = nextSignificant(args, source + 1);
    if (n.isWord("TIMESTAMP")) return next < args.size() && args[next].kind == NodeKind::String;
    if (!n.isWord("CAST") || next >= args.size() || args[next].kind != NodeKind::Group) return false;
    const Nodes& cast = args[next].children;
    for (std::size_t k = 0; k < cast.size(); ++k)
        if (cast[k].isWord("AS")) {
            const std::size_t type = nextSignificant(cast, k + 1);
            return type < cast.size() && cast[type].isWord("TIMESTAMP");
        }
    return false;
}

// EXTRACT(field FROM d): a DATE has a year, a month and a day only; a
// TIMESTAMP also its hour, minute and second.
void checkExtract(const Nodes& args) {
    const std::size_t field = nextSignificant(args, 0);
    const std::size_t from = nextSignificant(args, field + 1);
    if (from >= args.size() || !args[from].isWord("FROM")) return;
    if (args[field].isWord("YEAR") || args[field].isWord("MONTH") || args[field].isWord("DAY")) return;
    const bool timeField = args[field].isWord("HOUR") || args[field].isWord("MINUTE") || args[field].isWord("SECOND");
    if (timeField && writtenAsTimestamp(args, nextSignificant(args, from + 1))) return;
    throw RewriteError{30076, "ORA-30076: invalid extract field for extract source"};
}

// TRIM([LEADING | TRAILING | BOTH] [set] FROM s): the set is one character.
void checkTrim(const Nodes& args) {
    std::size_t from = args.size();
    for (std::size_t k = 0; k < args.size() && from == args.size(); ++k)
        if (args[k].isWord("FROM")) from = k;
    if (from == args.size()) return;
    std::size_t k = nextSignificant(args, 0);
    if (k < from && (args[k].isWord("LEADING") || args[k].isWord("TRAILING") || args[k].isWord("BOTH")))
        k = nextSignificant(args, k + 1);
    checkTrimSet(trimmedCopy(args, k, from));
}

void checkForms(const Nodes& nodes, std::size_t depth = 0) {
    if (depth > kMaxNesting) throw nestedTooDeeply();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        if (n.kind == NodeKind::Group) {
            checkForms(n.children, depth + 1);
            continue;
        }
        const std::size_t next = nextSignificant(nodes, i + 1);
        if (next >= nodes.size()) continue;
        if (n.isWord("DATE") && nodes[next].kind == NodeKind::String) dateLiteralValue(nodes[next].text);
        if (nodes[next].kind != NodeKind::Group) continue;
        if (n.isWord("EXTRACT")) checkExtract(nodes[next].children);
        else if (n.isWord("TRIM")) checkTrim(nodes[next].children);
    }
}

// The routines the server holds, as the shared header rules ask for them.
class Routines : public sqlite::Catalog {
public:
    explicit Routines(const RoutineCatalog& routines) : routines_(routines) {}
    bool isRoutine(const std::string& name) const override { return routines_.isRoutine(name); }

private:
    const RoutineCatalog& routines_;
};

// A row of a table by its identity; a row an outer join adds has none, and
// "(0,0)" names no row of any table.
sqlite::rewrite::Node rowIdentity(const std::string& qualifier) {
    return sqlite::rewrite::Node::word("coalesce(" + qualifier + ".ctid, '(0,0)'::tid)");
}

// OFFSET is a reserved word on the server: a column of that name is quoted.
// The row-limit pass writes the clause's own OFFSET in capitals, the
// translation every other word in lower case.
void quoteOffsetColumns(Nodes& nodes) {
    for (Node& n : nodes) {
        if (n.kind == NodeKind::Group) quoteOffsetColumns(n.children);
        else if (n.kind == NodeKind::Word && n.text == "offset") n = Node::leaf(NodeKind::QuotedIdent, "\"offset\"");
    }
}

// Top-level comma-separated pieces of [begin, end).
std::vector<Nodes> piecesOf(const Nodes& nodes, std::size_t begin, std::size_t end) {
    std::vector<Nodes> out(1);
    for (std::size_t i = begin; i < end; ++i) {
        if (nodes[i].isOp(",")) out.emplace_back();
        else out.back().push_back(nodes[i]);
    }
    return out;
}

std::string quotedText(const std::string& s) {
    std::string out = "'";
    for (const char c : s) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

bool callsNextval(const Nodes& nodes) {
    for (const Node& n : nodes)
        if (n.isWord("NEXTVAL") || (n.kind == NodeKind::Group && callsNextval(n.children))) return true;
    return false;
}

std::string lengthOf(const std::string& column, const Nodes& value) {
    return "select " + quotedText(column) + ", pg_catalog.char_length(cast(" + serialize({Node::group(value)}) +
           " as text))";
}

}  // namespace

StoredValues storedValuesOf(const Nodes& nodes) {
    std::vector<std::size_t> sig;
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].significant()) sig.push_back(i);
    const auto at = [&](std::size_t k) -> const Node* { return k < sig.size() ? &nodes[sig[k]] : nullptr; };
    const auto is = [&](std::size_t k, std::string_view word) { return at(k) && at(k)->isWord(word); };
    StoredValues out;
    const bool insert = is(0, "INSERT") && is(1, "INTO");
    if (!insert && !is(0, "UPDATE")) return {};
    const Node* table = at(insert ? 2 : 1);
    if (!table || table->kind != NodeKind::Name || table->parts.size() != 2 || callsNextval(nodes)) return {};
    out.schema = table->parts[0];
    out.table = table->parts[1];
    std::vector<std::string> selects;
    if (insert) {
        const Node* columns = at(3);
        const Node* values = at(5);
        if (!columns || columns->kind != NodeKind::Group || !is(4, "VALUES") || !values ||
            values->kind != NodeKind::Group || at(6))
            return {};
        const std::vector<Nodes> names = piecesOf(columns->children, 0, columns->children.size());
        const std::vector<Nodes> exprs = piecesOf(values->children, 0, values->children.size());
        if (names.size() != exprs.size()) return {};
        for (std::size_t k = 0; k < names.size(); ++k) {
            const Nodes name = trimmedCopy(names[k], 0, names[k].size());
            if (name.size() != 1 || name[0].kind != NodeKind::Word) return {};
            selects.push_back(lengthOf(name[0].text, exprs[k]));
        }
    } else {
        // UPDATE table [alias] SET c = e, ... [WHERE ...]: each value over the rows it changes.
        std::size_t set = 2;
        while (at(set) && !is(set, "SET")) ++set;
        if (!at(set) || set > 3) return {};
        std::size_t where = nodes.size();
        for (std::size_t k = set + 1; k < sig.size(); ++k)
            if (is(k, "WHERE")) where = sig[k];
        const std::string from = " from " + serialize(trimmedCopy(nodes, sig[1], sig[set])) +
                                 (where < nodes.size() ? " " + serialize(trimmedCopy(nodes, where, nodes.size())) : "");
        for (const Nodes& assignment : piecesOf(nodes, sig[set] + 1, where)) {
            const std::size_t column = nextSignificant(assignment, 0);
            const std::size_t equals = nextSignificant(assignment, column + 1);
            if (equals >= assignment.size() || !assignment[equals].isOp("=")) return {};
            const Node& c = assignment[column];
            std::string name;
            if (c.kind == NodeKind::Word) name = c.text;
            else if (c.kind == NodeKind::Name && !c.parts.empty()) name = c.parts.back();
            else return {};
            selects.push_back(lengthOf(name, trimmedCopy(assignment, equals + 1, assignment.size())) + from);
        }
    }
    for (const std::string& select : selects)
        out.lengthsQuery += (out.lengthsQuery.empty() ? "" : " union all ") + select;
    return out;
}

void checkOracleForms(const Nodes& oracleTree) {
    checkMissingExpressions(oracleTree);
    checkForms(oracleTree);
}

void addOracleColumnNames(Nodes& oracleTree, const RoutineCatalog& routines) {
    addColumnHeaders(oracleTree, Routines(routines));
}

void rewriteRowLimitsForServer(Nodes& nodes) {
    // A trailing FOR UPDATE [NOWAIT | WAIT n] is the server's own clause: it
    // stays after the limit.
    Nodes forUpdate;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const std::size_t next = nextSignificant(nodes, i + 1);
        if (nodes[i].isWord("FOR") && next < nodes.size() && nodes[next].isWord("UPDATE")) {
            forUpdate.push_back(Node::space());
            forUpdate.insert(forUpdate.end(), nodes.begin() + static_cast<std::ptrdiff_t>(i), nodes.end());
            nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(i), nodes.end());
            break;
        }
    }
    RowLimitStyle style;
    style.allRows = "ALL";
    style.rowIdentity = rowIdentity;
    style.beforeOrdering = true;
    rewriteRowLimits(nodes, style);
    quoteOffsetColumns(nodes);
    nodes.insert(nodes.end(), forUpdate.begin(), forUpdate.end());
}

}  // namespace vx::db::postgres
