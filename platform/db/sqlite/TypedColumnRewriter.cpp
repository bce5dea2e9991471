/*
 * Rewrites INSERT, UPDATE and CREATE TABLE trees so that stored values keep to their columns'
 * declared Oracle types. columnTypeOf reads a declaration into a ColumnType; for INSERT (VALUES
 * rows or a select list) and UPDATE ... SET, each value bound for a catalog column is wrapped in a
 * VX_*_COL call carrying its precision, scale or length and the logical table.column name. CREATE
 * TABLE instead gets a VX_CHECK_* CHECK constraint after each typed column definition. Statements
 * are read positionally from their first significant word, and lists are edited back to front so
 * indices taken before an edit stay valid.
 */
#include "platform/db/sqlite/TypedColumnRewriter.h"

#include "platform/db/sqlite/OracleRewriteErrors.h"

#include <algorithm>
#include <optional>

namespace vx::db::sqlite::rewrite {

namespace {

// A quoted identifier keeps its case without its quotes; a multi-part Name gives its last part
// uppercased; anything else is uppercased.
std::string upperName(const Node& n) {
    if (n.kind == NodeKind::QuotedIdent && n.text.size() >= 2) return n.text.substr(1, n.text.size() - 2);
    if (n.kind == NodeKind::Name && !n.parts.empty()) return toUpperAscii(n.parts.back());
    return toUpperAscii(n.text);
}

bool isNameNode(const Node& n) {
    return n.kind == NodeKind::Word || n.kind == NodeKind::QuotedIdent || n.kind == NodeKind::Name;
}

// [begin, end) ranges of the top-level pieces between commas.
std::vector<std::pair<std::size_t, std::size_t>> commaPieces(const Nodes& nodes, std::size_t begin, std::size_t end) {
    // Commas inside groups are not seen, so "f(a, b), c" gives two pieces. The last piece closes
    // at end even when empty: an empty range gives one empty piece.
    std::vector<std::pair<std::size_t, std::size_t>> out;
    std::size_t start = begin;
    for (std::size_t i = begin; i <= end; ++i) {
        if (i == end || nodes[i].isOp(",")) {
            out.emplace_back(start, i);
            start = i + 1;
        }
    }
    return out;
}

Node number(long long v) { return Node::leaf(NodeKind::Number, std::to_string(v)); }
Node text(const std::string& s) { return Node::leaf(NodeKind::String, "'" + s + "'"); }

// The conversion call around `value` for a column of `type`; nothing when the type needs none.
std::optional<Nodes> converted(const ColumnType& type, Nodes value, const std::string& qualified) {
    const char* function = nullptr;
    Nodes extra;
    const auto arg = [&extra](Node n) {
        extra.push_back(Node::op(","));
        extra.push_back(Node::space());
        extra.push_back(std::move(n));
    };
    switch (type.kind) {
    case ColumnType::Kind::Other: return std::nullopt;
    case ColumnType::Kind::Date:
        function = type.timestamp ? "VX_TIMESTAMP_COL" : "VX_DATE_COL";
        if (type.timestamp) arg(number(type.precision));
        break;
    case ColumnType::Kind::Number:
        function = "VX_NUMBER_COL";
        arg(number(type.precision));
        arg(number(type.scale));
        arg(text(qualified));
        break;
    case ColumnType::Kind::Text:
        function = type.blankPadded ? "VX_CHAR_COL" : "VX_TEXT_COL";
        arg(number(type.length));
        arg(text(qualified));
        break;
    }
    value.insert(value.end(), extra.begin(), extra.end());
    return Nodes{Node::word(function), Node::group(std::move(value))};
}

std::string qualifiedColumn(const std::string& physicalTable, const std::string& column) {
    return logicalTableName(physicalTable) + "." + column;
}

// Case-insensitive search in catalog order; gives the (name, declared type) pair or null.
const std::pair<std::string, std::string>* findColumn(const Catalog::Columns& columns, const std::string& name) {
    const auto it = std::find_if(columns.begin(), columns.end(),
                                 [&name](const auto& c) { return equalsIgnoreCase(c.first, name); });
    return it == columns.end() ? nullptr : &*it;
}

// Replaces nodes [begin, end) of `nodes` by the converted value; returns the new end.
std::size_t wrap(Nodes& nodes, std::size_t begin, std::size_t end, const std::string& declaredType,
                 const std::string& qualified) {
    // The copy excludes outer blanks; an empty value is left untouched.
    Nodes value = trimmedCopy(nodes, begin, end);
    if (value.empty()) return end;
    auto call = converted(columnTypeOf(declaredType), std::move(value), qualified);
    if (!call) return end;
    // Blanks around the value stay outside the call: only first to last significant node is
    // replaced. For a 3-node value with one blank on each side, 3 nodes give way to the 2-node
    // call and the new end is end - 3 + 2.
    const std::size_t b = nextSignificant(nodes, begin);
    std::size_t e = end;
    while (e > b && !nodes[e - 1].significant()) --e;
    nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(b), nodes.begin() + static_cast<std::ptrdiff_t>(e));
    nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(b), call->begin(), call->end());
    return end - (e - b) + call->size();
}

// One item of a select list without its alias ("expr alias", "expr AS alias"): [begin, new end).
std::size_t withoutAlias(const Nodes& nodes, std::size_t begin, std::size_t end) {
    // The last significant node is an alias when at least two exist, it is a word other than END
    // or NULL or a quoted identifier, and no operator precedes it: "a + b x" ends before x, "x AS
    // y" before AS, while "CASE ... END", "a || b" and "- x" keep their whole range.
    const std::size_t last = previousSignificant(nodes, end);
    if (last == std::string::npos || last < begin) return end;
    const std::size_t before = previousSignificant(nodes, last);
    if (before == std::string::npos || before < begin) return end;
    const Node& alias = nodes[last];
    const bool name = (alias.kind == NodeKind::Word && !alias.isWord("END") && !alias.isWord("NULL")) ||
                      alias.kind == NodeKind::QuotedIdent;
    if (!name || nodes[before].kind == NodeKind::Operator) return end;
    return nodes[before].isWord("AS") ? before : last;
}

// INSERT ... SELECT: each selected value passes through its column's
// conversion, as a VALUES list does; every member of a compound select alike.
// A "*" item cannot be split into columns and keeps only the column checks.
void convertSelectList(Nodes& nodes, std::size_t select, const Catalog::Columns& columns, const std::string& table,
                       const std::vector<std::string>& targets) {
    // Collects each SELECT of this level from the first on, i.e. the members of a compound query;
    // sub-query SELECTs sit inside groups and are not seen.
    std::vector<std::size_t> starts;
    for (std::size_t k = select; k < nodes.size(); ++k) {
        if (nodes[k].isWord("SELECT")) starts.push_back(k);
    }
    // Back to front, so rewriting a later member's list does not shift the start of earlier ones.
    for (std::size_t s = starts.size(); s-- > 0;) {
        std::size_t begin = nextSignificant(nodes, starts[s] + 1);
        // begin then points past the keyword; the blank after it is trimmed later by wrap.
        if (begin < nodes.size() && (nodes[begin].isWord("DISTINCT") || nodes[begin].isWord("ALL"))) ++begin;
        std::size_t end = begin;
        while (end < nodes.size() && !nodes[end].isWord("FROM") && !nodes[end].isWord("UNION") &&
               !nodes[end].isWord("INTERSECT") && !nodes[end].isWord("EXCEPT") && !nodes[end].isWord("WHERE") &&
               !nodes[end].isWord("ORDER") && !nodes[end].isWord("GROUP"))
            ++end;
        // The list has already been cut at the first FROM, UNION, INTERSECT, EXCEPT, WHERE, ORDER
        // or GROUP of this level.
        const auto pieces = commaPieces(nodes, begin, end);
        if (pieces.size() != targets.size()) continue;  // the engine reports the count
        for (std::size_t k = pieces.size(); k-- > 0;) {
            const auto [b, e] = pieces[k];
            const std::size_t only = nextSignificant(nodes, b);
            if (only < e && nodes[only].isOp("*")) continue;
            if (only < e && nodes[only].kind == NodeKind::Name && nodes[only].parts.back() == "*") continue;
            // targets come from the catalog's list or passed findColumn in convertInsert, so the
            // column is found.
            const auto* column = findColumn(columns, targets[k]);
            const std::size_t valueEnd = withoutAlias(nodes, b, e);
            // An alias stays after the converted value.
            wrap(nodes, b, valueEnd, column->second, qualifiedColumn(table, column->first));
        }
    }
}

void convertInsert(Nodes& nodes, std::size_t at, const Catalog& catalog) {
    // Reads INSERT INTO name positionally; a schema-qualified Name node, a table missing from the
    // catalog or an unexpected token leaves the statement unconverted.
    std::size_t i = nextSignificant(nodes, at + 1);
    if (i >= nodes.size() || !nodes[i].isWord("INTO")) return;
    i = nextSignificant(nodes, i + 1);
    if (i >= nodes.size() || !isNameNode(nodes[i]) || nodes[i].kind == NodeKind::Name) return;
    const std::string table = upperName(nodes[i]);
    const Catalog::Columns* columns = catalog.tableColumns(table);
    if (!columns) return;
    i = nextSignificant(nodes, i + 1);
    // A word other than VALUES, SELECT or WITH after the table is taken as its alias and skipped.
    if (i < nodes.size() && nodes[i].kind == NodeKind::Word && !nodes[i].isWord("VALUES") &&
        !nodes[i].isWord("SELECT") && !nodes[i].isWord("WITH"))
        i = nextSignificant(nodes, i + 1);  // an alias
    std::vector<std::string> targets;
    // With a column list each entry must be a plain name: a non-name entry abandons the conversion
    // and an unknown column fails as an invalid identifier. Without one, the targets are all
    // catalog columns in catalog order.
    if (i < nodes.size() && nodes[i].kind == NodeKind::Group) {
        const Nodes& list = nodes[i].children;
        for (const auto& [b, e] : commaPieces(list, 0, list.size())) {
            const std::size_t k = nextSignificant(list, b);
            if (k >= e || !isNameNode(list[k])) return;
            const std::string name = upperName(list[k]);
            if (!findColumn(*columns, name)) throw invalidIdentifier(name);
            targets.push_back(name);
        }
        i = nextSignificant(nodes, i + 1);
    } else {
        for (const auto& c : *columns) targets.push_back(c.first);
    }
    // A SELECT source is converted through its select list; a source other than SELECT or VALUES
    // is left.
    if (i < nodes.size() && nodes[i].isWord("SELECT")) return convertSelectList(nodes, i, *columns, table, targets);
    if (i >= nodes.size() || !nodes[i].isWord("VALUES")) return;
    // Walks each row group of a multi-row VALUES in turn through the commas between them; the
    // first missing comma or non-group ends the walk.
    for (i = nextSignificant(nodes, i + 1); i < nodes.size() && nodes[i].kind == NodeKind::Group;) {
        Nodes& values = nodes[i].children;
        const auto pieces = commaPieces(values, 0, values.size());
        // Counts are checked before any wrapping: with targets (A, B), VALUES (1, 2, 3) raises
        // ORA-00913 and VALUES (1) raises ORA-00947.
        if (pieces.size() > targets.size()) throw RewriteError{913, "ORA-00913: too many values"};
        if (pieces.size() < targets.size()) throw RewriteError{947, "ORA-00947: not enough values"};
        // Back to front, so that earlier positions stay valid.
        for (std::size_t k = pieces.size(); k-- > 0;) {
            const auto* column = findColumn(*columns, targets[k]);
            wrap(values, pieces[k].first, pieces[k].second, column->second, qualifiedColumn(table, column->first));
        }
        const std::size_t comma = nextSignificant(nodes, i + 1);
        if (comma >= nodes.size() || !nodes[comma].isOp(",")) break;
        i = nextSignificant(nodes, comma + 1);
    }
}

void convertUpdate(Nodes& nodes, std::size_t at, const Catalog& catalog) {
    // Reads UPDATE name [alias] SET; schema-qualified Names and tables missing from the catalog
    // are left.
    std::size_t i = nextSignificant(nodes, at + 1);
    if (i >= nodes.size() || !isNameNode(nodes[i]) || nodes[i].kind == NodeKind::Name) return;
    const std::string table = upperName(nodes[i]);
    const Catalog::Columns* columns = catalog.tableColumns(table);
    if (!columns) return;
    i = nextSignificant(nodes, i + 1);
    if (i < nodes.size() && nodes[i].kind == NodeKind::Word && !nodes[i].isWord("SET")) i = nextSignificant(nodes, i + 1);
    if (i >= nodes.size() || !nodes[i].isWord("SET")) return;
    // The SET list runs to WHERE, RETURNING, FROM or a semicolon of this level.
    const std::size_t begin = i + 1;
    std::size_t end = begin;
    while (end < nodes.size() && !nodes[end].isWord("WHERE") && !nodes[end].isWord("RETURNING") &&
           !nodes[end].isWord("FROM") && !nodes[end].isOp(";"))
        ++end;
    const auto pieces = commaPieces(nodes, begin, end);
    for (std::size_t k = pieces.size(); k-- > 0;) {
        const auto [b, e] = pieces[k];
        const std::size_t target = nextSignificant(nodes, b);
        // Only "column = value" pieces are converted; others, such as a parenthesised column list,
        // and columns missing from the catalog are skipped. The value is everything after "=", so
        // SET N = N + 1 wraps N + 1.
        if (target >= e || !isNameNode(nodes[target])) continue;
        const std::size_t eq = nextSignificant(nodes, target + 1);
        if (eq >= e || !nodes[eq].isOp("=")) continue;
        const auto* column = findColumn(*columns, upperName(nodes[target]));
        if (!column) continue;
        wrap(nodes, eq + 1, e, column->second, qualifiedColumn(table, column->first));
    }
}

}  // namespace

// Splits the uppercased declaration into a base word, ended by "(" or a blank, and the integers in
// the parentheses: "number(10, 2)" gives NUMBER with [10, 2], and "TIMESTAMP WITH TIME ZONE" gives
// TIMESTAMP with none.
ColumnType columnTypeOf(std::string_view declaredType) {
    const std::string t = toUpperAscii(declaredType);
    ColumnType out;
    const std::size_t open = t.find('(');
    const std::string base = t.substr(0, std::min(open, t.find(' ')));
    std::vector<long long> args;
    if (open != std::string::npos) {
        std::size_t k = open + 1;
        while (k < t.size()) {
            while (k < t.size() && (t[k] == ' ' || t[k] == ',')) ++k;
            bool negative = false;
            if (k < t.size() && t[k] == '-') {
                negative = true;
                ++k;
            }
            // Parsing stops at the first token that is not an integer, so "VARCHAR2(20 BYTE)"
            // keeps [20] and "NUMBER(*, 2)" keeps none.
            if (k >= t.size() || t[k] < '0' || t[k] > '9') break;
            long long v = 0;
            while (k < t.size() && t[k] >= '0' && t[k] <= '9' && v < 100000000) v = v * 10 + (t[k++] - '0');
            args.push_back(negative ? -v : v);
        }
    }
    if (base == "DATE") {
        out.kind = ColumnType::Kind::Date;
    } else if (base == "TIMESTAMP") {
        out.kind = ColumnType::Kind::Date;
        out.timestamp = true;
        // Precision defaults to 6 and is clamped to 0..9: TIMESTAMP(12) gives 9.
        out.precision = args.empty() ? 6 : std::clamp(args[0], 0LL, 9LL);
    } else if (base == "NUMBER" || base == "NUMERIC" || base == "DECIMAL") {
        out.kind = ColumnType::Kind::Number;
        // Without a positive precision, as in NUMBER or NUMBER(*, 2), precision and scale keep
        // their defaults; NUMBER(5) gets scale 0.
        if (!args.empty() && args[0] > 0) {
            out.precision = args[0];
            out.scale = args.size() > 1 ? args[1] : 0;
        }
    } else if (base == "INTEGER" || base == "INT" || base == "SMALLINT") {
        out.kind = ColumnType::Kind::Number;
        out.precision = 38;
        out.scale = 0;
    } else if (base == "FLOAT" || base == "BINARY_DOUBLE" || base == "BINARY_FLOAT") {
        out.kind = ColumnType::Kind::Number;
    } else if ((base == "VARCHAR2" || base == "VARCHAR" || base == "NVARCHAR2") && !args.empty() && args[0] > 0) {
        out.kind = ColumnType::Kind::Text;
        out.length = args[0];
    } else if (base == "CHAR" || base == "NCHAR") {
        out.kind = ColumnType::Kind::Text;
        // Length defaults to 1 and is never below 1.
        out.length = args.empty() ? 1 : std::max(args[0], 1LL);
        out.blankPadded = true;
    }
    // Any other base, such as CLOB or RAW, returns the default-constructed ColumnType.
    return out;
}

void convertStoredValues(Nodes& nodes, const Catalog& catalog) {
    // Dispatches on the first significant word; statements other than INSERT and UPDATE are left
    // untouched.
    const std::size_t first = nextSignificant(nodes, 0);
    if (first >= nodes.size()) return;
    if (nodes[first].isWord("INSERT")) convertInsert(nodes, first, catalog);
    else if (nodes[first].isWord("UPDATE")) convertUpdate(nodes, first, catalog);
}

void addColumnTypeChecks(Nodes& nodes) {
    // Matches CREATE [TEMP | TEMPORARY] TABLE [IF NOT EXISTS] name (definitions); any other shape
    // is left.
    std::size_t i = nextSignificant(nodes, 0);
    if (i >= nodes.size() || !nodes[i].isWord("CREATE")) return;
    i = nextSignificant(nodes, i + 1);
    if (i < nodes.size() && (nodes[i].isWord("TEMP") || nodes[i].isWord("TEMPORARY"))) i = nextSignificant(nodes, i + 1);
    if (i >= nodes.size() || !nodes[i].isWord("TABLE")) return;
    i = nextSignificant(nodes, i + 1);
    if (i < nodes.size() && nodes[i].isWord("IF")) {
        // Skips three significant nodes, IF, NOT and EXISTS, landing on the table name.
        for (int k = 0; k < 3 && i < nodes.size(); ++k) i = nextSignificant(nodes, i + 1);
    }
    if (i >= nodes.size() || !isNameNode(nodes[i])) return;
    const std::string table = upperName(nodes[i]);
    i = nextSignificant(nodes, i + 1);
    if (i >= nodes.size() || nodes[i].kind != NodeKind::Group) return;
    Nodes& defs = nodes[i].children;
    const auto pieces = commaPieces(defs, 0, defs.size());
    // Back to front, so nodes inserted into one definition do not move the pieces before it.
    for (std::size_t k = pieces.size(); k-- > 0;) {
        const auto [b, e] = pieces[k];
        const std::size_t name = nextSignificant(defs, b);
        if (name >= e || !isNameNode(defs[name])) continue;
        // A piece opening with a table-constraint keyword declares no column type.
        if (defs[name].isWord("CONSTRAINT") || defs[name].isWord("PRIMARY") || defs[name].isWord("UNIQUE") ||
            defs[name].isWord("FOREIGN") || defs[name].isWord("CHECK"))
            continue;
        const std::size_t typeAt = nextSignificant(defs, name + 1);
        if (typeAt >= e || defs[typeAt].kind != NodeKind::Word) continue;
        std::string declared = defs[typeAt].text;
        const std::size_t argsAt = nextSignificant(defs, typeAt + 1);
        // The type's argument group is serialized back into the declaration, so AMOUNT
        // NUMBER(10,2) is read by columnTypeOf as NUMBER with [10, 2].
        if (argsAt < e && defs[argsAt].kind == NodeKind::Group) declared += "(" + serialize(defs[argsAt].children) + ")";
        const ColumnType type = columnTypeOf(declared);
        const std::string qualified = qualifiedColumn(table, upperName(defs[name]));
        Nodes args{defs[name]};
        const char* function = nullptr;
        // The check takes the column itself, then precision and scale for numbers or the length
        // and quoted logical table.column for text; dates take the column alone.
        switch (type.kind) {
        case ColumnType::Kind::Other: continue;
        case ColumnType::Kind::Date: function = type.timestamp ? "VX_CHECK_TIMESTAMP" : "VX_CHECK_DATE"; break;
        case ColumnType::Kind::Number:
            function = "VX_CHECK_NUMBER";
            for (Node n : {number(type.precision), number(type.scale)}) {
                args.push_back(Node::op(","));
                args.push_back(Node::space());
                args.push_back(std::move(n));
            }
            break;
        case ColumnType::Kind::Text:
            function = "VX_CHECK_TEXT";
            for (Node n : {number(type.length), text(qualified)}) {
                args.push_back(Node::op(","));
                args.push_back(Node::space());
                args.push_back(std::move(n));
            }
            break;
        }
        // The check goes after the definition's last significant node, ahead of trailing blanks:
        // AMOUNT NUMBER(10,2) gains CHECK (VX_CHECK_NUMBER(AMOUNT, 10, 2)).
        std::size_t at = e;
        while (at > b && !defs[at - 1].significant()) --at;
        Nodes check{Node::space(), Node::word("CHECK"), Node::space(),
                    Node::group({Node::word(function), Node::group(std::move(args))})};
        if (type.timestamp) {
            // Compared and sorted in time order with DATEs (see the collation VX_DATETIME).
            const Nodes collate{Node::space(), Node::word("COLLATE"), Node::space(), Node::word("VX_DATETIME")};
            // The COLLATE clause is placed before the CHECK, both after the column's type.
            check.insert(check.begin(), collate.begin(), collate.end());
        }
        defs.insert(defs.begin() + static_cast<std::ptrdiff_t>(at), check.begin(), check.end());
    }
}

}  // namespace vx::db::sqlite::rewrite
