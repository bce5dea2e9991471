#include "platform/db/postgres/PgOracleForms.h"

#include "platform/db/postgres/PgDialect.h"
#include "platform/db/sqlite/OracleClauseRewriter.h"
#include "platform/db/sqlite/OracleExpressionRewriter.h"
#include "platform/db/sqlite/OracleRewriteErrors.h"
#include "platform/db/sqlite/QueryChecks.h"
#include "platform/db/sqlite/SelectRewriter.h"

namespace vx::db::postgres {

namespace {

using sqlite::RewriteError;
using namespace sqlite::rewrite;

// EXTRACT(field FROM d): a DATE has a year, a month and a day only.
void checkExtract(const Nodes& args) {
    const std::size_t field = nextSignificant(args, 0);
    const std::size_t from = nextSignificant(args, field + 1);
    if (from >= args.size() || !args[from].isWord("FROM")) return;
    if (args[field].isWord("YEAR") || args[field].isWord("MONTH") || args[field].isWord("DAY")) return;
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
std::string rowIdentity(const std::string& qualifier) { return "coalesce(" + qualifier + ".ctid, '(0,0)'::tid)"; }

// OFFSET is a reserved word on the server: a column of that name is quoted.
// The row-limit pass writes the clause's own OFFSET in capitals, the
// translation every other word in lower case.
void quoteOffsetColumns(Nodes& nodes) {
    for (Node& n : nodes) {
        if (n.kind == NodeKind::Group) quoteOffsetColumns(n.children);
        else if (n.kind == NodeKind::Word && n.text == "offset") n = Node::leaf(NodeKind::QuotedIdent, "\"offset\"");
    }
}

}  // namespace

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
