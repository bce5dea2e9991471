/*
 * Translates one statement of the application's Oracle dialect into the server's SQL.
 * translateToPostgres rejects NUL bytes, tokenizes strictly and hands the tokens to
 * Translator::statement, which sorts the statement by its leading words into a block, routine
 * definition, query, DML, COMMIT/ROLLBACK, role statement, sequence or other DDL. Queries and
 * commands go through Translator::sql: a tree is built and checked for Oracle forms,
 * ExpressionTranslator rewrites names, functions, literals and parameters, and later passes
 * reshape row limits, outer joins, numeric operands and FROM lists before the tree is serialized.
 * One Numbering per Translator gives every parameter of the whole text its $n, so statements of a
 * block share one numbering.
 */
#include "platform/db/postgres/PgDialect.h"

#include "platform/Exception.h"
#include "platform/db/postgres/PgFormatModels.h"
#include "platform/db/postgres/PgOracleForms.h"
#include "platform/db/postgres/PgRegexCalls.h"
#include "platform/db/sqlite/NumericOperandRewriter.h"
#include "platform/db/sqlite/OracleFormatModels.h"
#include "platform/db/sqlite/OracleRewriteErrors.h"
#include "platform/db/sqlite/OracleSqlTree.h"
#include "platform/db/sqlite/OracleStatementSplitter.h"
#include "platform/db/sqlite/OracleTokenizer.h"
#include "platform/db/sqlite/OuterJoinRewriter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <set>
#include <unordered_map>

namespace vx::db::postgres {

namespace {

using sqlite::RewriteError;
using namespace sqlite::rewrite;

// Only A to Z change; every other byte, including non-ASCII ones, is copied as is, so the result
// does not depend on the locale.
std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// True when the text has at least one ASCII lower-case letter. serverPart and oracleColumnName use
// this to tell a name kept in mixed or lower case from one in capitals.
bool hasLowerAscii(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// A text meeting a number is read as one with the session's decimal character
// (vx.text_as_number); columns are typed by the server's operators of "vx".
const NumericOperands& numericOperands() {
    static const NumericOperands how{{}, "vx.text_as_number", "vx.to_char", true};
    return how;
}

// The message ends with `what`. For example, unsupported("ROWID on the database server") yields
// code 3001 and "ORA-03001: unimplemented feature: ROWID on the database server".
RewriteError unsupported(const std::string& what) {
    return {3001, "ORA-03001: unimplemented feature: " + what};
}

// The offending word is shown upper-cased whatever its case in the text, and the message lists
// what a block may run.
RewriteError plsqlUnsupported(std::string_view word) {
    return {6550, "ORA-06550: line 1, column 1:\nPLS-00103: Encountered the symbol \"" + toUpperAscii(word) +
                      "\": a block on the database server runs procedure calls, INSERT, UPDATE, DELETE, COMMIT, "
                      "ROLLBACK and NULL only"};
}

// Oracle's column types as the server's.
const std::unordered_map<std::string, std::string>& serverTypes() {
    // Looked up by word() with upper-case keys, and only in DDL or inside CAST. A type name
    // missing here is kept in lower case: INTEGER becomes integer.
    static const std::unordered_map<std::string, std::string> types = {
        {"NUMBER", "numeric"},  {"VARCHAR2", "varchar"}, {"NVARCHAR2", "varchar"}, {"DATE", "timestamp(0)"},
        {"TIMESTAMP", "timestamp"},
        {"CLOB", "text"},       {"NCLOB", "text"},       {"BLOB", "bytea"},        {"RAW", "bytea"},
        {"LONG", "text"},       {"BINARY_DOUBLE", "float8"},                      {"BINARY_FLOAT", "float4"},
    };
    return types;
}

// Functions of texts whose empty result Oracle gives as null.
const std::set<std::string>& textFunctions() {
    // word() wraps each of these in nullif(..., '') so that an empty result reads as null.
    static const std::set<std::string> names = {"TRIM",  "LTRIM", "RTRIM",     "SUBSTR",  "REPLACE",
                                                "LPAD",  "RPAD",  "TRANSLATE", "INITCAP", "UPPER",
                                                "LOWER", "CONCAT"};
    return names;
}

// Parameters in order of first appearance; names differing only in case are one.
class Numbering {
public:
    // Numbers start at 1. The key is upper case, but names_ keeps the first spelling seen. For
    // example, :a, :B, :A get 1, 2, 1, and names() is {"a", "B"}.
    std::size_t numberOf(std::string_view name) {
        const std::string key = toUpperAscii(name);
        const auto it = numbers_.find(key);
        if (it != numbers_.end()) return it->second;
        names_.emplace_back(name);
        numbers_.emplace(key, names_.size());
        return names_.size();
    }
    const std::vector<std::string>& names() const { return names_; }

private:
    std::vector<std::string> names_;
    std::unordered_map<std::string, std::size_t> numbers_;
};

// Returns the index of the first significant node at or after `from`, or nodes.size() when there
// is none.
std::size_t skipBlanks(const Nodes& nodes, std::size_t from) { return nextSignificant(nodes, from); }

// Top-level comma-separated pieces of a group's children.
std::vector<Nodes> splitArguments(const Nodes& children) {
    // Commas inside nested parentheses are children of a Group node, so they do not split. For
    // example, "a, (b, c)" gives two pieces.
    std::vector<Nodes> out(1);
    for (const Node& n : children) {
        if (n.isOp(",")) out.emplace_back();
        else out.back().push_back(n);
    }
    // An argument list with nothing significant in it counts as no arguments rather than one empty
    // one, so "f()" gives an empty vector.
    if (out.size() == 1 && nextSignificant(out[0], 0) == out[0].size()) out.clear();
    return out;
}

void append(Nodes& out, const Nodes& more) { out.insert(out.end(), more.begin(), more.end()); }

// The text of an argument that is one string literal (quotes undone); null otherwise.
std::optional<std::string> literalText(const Nodes& argument) {
    // Accepts only an argument made of exactly one significant node that is a string. "'x' || 'y'"
    // or a parameter gives nullopt.
    const std::size_t at = nextSignificant(argument, 0);
    if (at >= argument.size() || argument[at].kind != NodeKind::String || nextSignificant(argument, at + 1) < argument.size())
        return std::nullopt;
    const std::string& q = argument[at].text;
    std::string out;
    // Skips the enclosing quotes and undoes the doubled quotes: the literal 'it''s' yields it's.
    for (std::size_t i = 1; i + 1 < q.size(); ++i) {
        out += q[i];
        if (q[i] == '\'' && q[i + 1] == '\'') ++i;
    }
    return out;
}

// Both NULL and the empty literal '' count, because Oracle reads '' as null. The argument must be
// that single token and nothing else.
bool isNullArgument(const Nodes& argument) {
    const std::size_t at = nextSignificant(argument, 0);
    if (at >= argument.size() || nextSignificant(argument, at + 1) < argument.size()) return false;
    return argument[at].isWord("NULL") || (argument[at].kind == NodeKind::String && argument[at].text == "''");
}

// An error of the dialect's model code as the rewrite's own error.
template <typename F>
std::string readNow(F&& f) {
    // The failure text is expected to start with "ORA-" followed by the number, so atoi at offset
    // 4 reads the code. For example, "ORA-01843: ..." gives 1843.
    try {
        return f();
    } catch (const EDatabaseError& e) {
        const std::string m = e.message().toStdString();
        throw RewriteError{std::atoi(m.c_str() + 4), m};
    }
}

// Words after which an inline view of a FROM list already has its alias or has none.
bool endsFromItem(const Node& n) {
    // The same words serve two uses: they show that an inline view has no alias, and
    // shapeFromLists reads them as the end of a FROM list.
    static constexpr std::array<std::string_view, 24> keywords = {
        "WHERE", "GROUP", "ORDER", "HAVING", "UNION", "INTERSECT", "EXCEPT", "MINUS",  "JOIN",    "LEFT",  "RIGHT", "INNER",
        "FULL",  "CROSS", "ON",    "CONNECT", "START", "FOR",      "FETCH",  "OFFSET", "LIMIT", "WINDOW", "USING", "NATURAL"};
    return n.kind == NodeKind::Word &&
           std::any_of(keywords.begin(), keywords.end(), [&n](std::string_view k) { return n.isWord(k); });
}

// The server wants a name for every inline view of a FROM list; Oracle does
// not. And a comma of a FROM list becomes CROSS JOIN: the LEFT JOINs that
// stand for "(+)" follow the list, and their ON conditions may name any
// table before them, which the server allows across joins but not across commas.
void shapeFromLists(Nodes& nodes, int& counter) {
    // Walks the nodes in order and recurses into each group first, so every subquery gets its own
    // inFrom state. `counter` is shared across the recursion, which keeps the vx_inline_N aliases
    // unique within a statement.
    bool inFrom = false;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        Node& n = nodes[i];
        // "FROM a, b" becomes "FROM a  cross join b". The comma turns into a space and four nodes
        // are inserted after it; i skips past them.
        if (inFrom && n.isOp(",")) {
            nodes[i] = Node::space();
            nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                         {Node::word("cross"), Node::space(), Node::word("join"), Node::space()});
            i += 4;
            continue;
        }
        if (n.kind == NodeKind::Group) {
            shapeFromLists(n.children, counter);
            const std::size_t before = previousSignificant(nodes, i);
            // Only a parenthesized subquery that stands right after FROM, JOIN or a list comma is
            // an inline view. A group in a WHERE clause or a function call is left alone.
            const bool fromItem = before != std::string::npos &&
                                  (nodes[before].isWord("FROM") || nodes[before].isWord("JOIN") ||
                                   (inFrom && nodes[before].isOp(",")));
            if (!fromItem || !isSubquery(n)) continue;
            const std::size_t after = nextSignificant(nodes, i + 1);
            // A word or quoted identifier right after the view is its alias, unless it is a clause
            // keyword such as WHERE: "(select ...) t" keeps t, while "(select ...) where" gets "
            // vx_inline_1".
            const bool named = after < nodes.size() && (nodes[after].kind == NodeKind::Word ||
                                                        nodes[after].kind == NodeKind::QuotedIdent) &&
                               !endsFromItem(nodes[after]);
            if (!named) {
                nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                             {Node::space(), Node::word("vx_inline_" + std::to_string(++counter))});
                i += 2;
            }
        } else if (n.isWord("FROM")) {
            inFrom = true;
        } else if (n.kind == NodeKind::Word && (endsFromItem(n) || n.isWord("SELECT"))) {
            inFrom = n.isWord("JOIN") || n.isWord("LEFT") || n.isWord("RIGHT") || n.isWord("INNER") ||
                     n.isWord("FULL") || n.isWord("CROSS") || n.isWord("NATURAL") ? inFrom : false;
        }
    }
}

// Rewrites one statement's node tree. Each statement gets its own instance, so nextvalSeen_ is per
// statement, while the Numbering it refers to belongs to the Translator and spans the whole text.
class ExpressionTranslator {
public:
    ExpressionTranslator(const RoutineCatalog& routines, Numbering& params, bool ddl)
        : routines_(routines), params_(params), ddl_(ddl) {}

    // castArgument applies only to the top level of `in`, because groups are rewritten with the
    // default. In CAST(x AS NUMBER(10)), NUMBER is mapped and the inner (10) is rewritten plainly.
    Nodes rewrite(const Nodes& in, bool castArgument = false) {
        Nodes out;
        out.reserve(in.size());
        for (std::size_t i = 0; i < in.size(); ++i) {
            const Node& n = in[i];
            switch (n.kind) {
            case NodeKind::Group: out.push_back(Node::group(rewrite(n.children))); break;
            case NodeKind::Word: i = name(in, i, out, castArgument); break;
            case NodeKind::QuotedIdent: i = name(in, i, out, castArgument); break;
            case NodeKind::Param:
                // The parameter's leading sign is dropped before numbering, and the node becomes
                // $n. A name repeated in any case gets the same $n.
                out.push_back(Node::leaf(NodeKind::Param, "$" + std::to_string(params_.numberOf(n.text.substr(1)))));
                break;
            case NodeKind::Operator:
                // Oracle's ^= becomes <>. An assignment := is not valid outside a block, so it
                // fails as ORA-00933.
                if (n.text == "^=") out.push_back(Node::op("<>"));
                else if (n.text == ":=") throw RewriteError{933, "ORA-00933: SQL command not properly ended"};
                else out.push_back(n);
                break;
            case NodeKind::String:
                // Oracle has no empty text: '' is null.
                out.push_back(n.text == "''" ? Node::word("NULL") : n);
                break;
            default: out.push_back(n); break;
            }
        }
        return out;
    }

private:
    struct Part {
        std::string text;  // as written (a quoted part with its quotes)
        bool quoted = false;
    };

    // The text still has its quotes. Unquoted EMP becomes emp, quoted "EMP" becomes "emp", and
    // quoted "Emp" stays "Emp".
    static std::string serverPart(const Part& p) {
        if (!p.quoted) return lowerAscii(p.text);
        // A quoted name in capitals is the unquoted Oracle name: lower case on the server.
        return hasLowerAscii(p.text) ? p.text : lowerAscii(p.text);
    }

    // Reads the dotted name starting at in[i]; returns the index of its last node.
    std::size_t name(const Nodes& in, std::size_t i, Nodes& out, bool castArgument) {
        std::vector<Part> parts{{in[i].text, in[i].kind == NodeKind::QuotedIdent}};
        std::size_t last = i;
        for (;;) {
            const std::size_t dot = skipBlanks(in, last + 1);
            if (dot >= in.size() || !in[dot].isOp(".")) break;
            const std::size_t part = skipBlanks(in, dot + 1);
            if (part >= in.size()) break;
            if (in[part].kind == NodeKind::Word) parts.push_back({in[part].text, false});
            else if (in[part].kind == NodeKind::QuotedIdent) parts.push_back({in[part].text, true});
            else if (in[part].isOp("*")) parts.push_back({"*", false});
            else break;
            last = part;
            if (parts.back().text == "*") break;
        }
        const std::size_t next = skipBlanks(in, last + 1);
        const bool followedByGroup = next < in.size() && in[next].kind == NodeKind::Group;

        if (parts.size() == 1 && !parts[0].quoted) return word(in, last, next, toUpperAscii(parts[0].text), out,
                                                                castArgument);
        if (parts.size() == 1) {
            out.push_back(Node::leaf(NodeKind::QuotedIdent, serverPart(parts[0])));
            return last;
        }

        const bool plain = std::none_of(parts.begin(), parts.end(), [](const Part& p) { return p.quoted || p.text == "*"; });
        std::string dotted;
        for (const Part& p : parts) dotted += (dotted.empty() ? "" : ".") + toUpperAscii(p.text);
        // Only 2- or 3-part names without quotes are looked up. HR.PKG.F(:x) becomes
        // hr."pkg.f"($1) and HR.F becomes hr.f. Without parentheses an empty argument list is
        // added: HR.F alone gives hr.f().
        if (plain && parts.size() <= 3 && routines_.isRoutine(dotted)) {
            // schema.package.routine is the function schema."package.routine".
            std::string call = lowerAscii(parts[0].text) + ".";
            call += parts.size() == 3 ? "\"" + lowerAscii(parts[1].text) + "." + lowerAscii(parts[2].text) + "\""
                                      : lowerAscii(parts[1].text);
            out.push_back(Node::word(call));
            if (followedByGroup) {
                out.push_back(Node::group(rewrite(in[next].children)));
                return next;
            }
            out.push_back(Node::group({}));
            return last;
        }
        const std::string member = toUpperAscii(parts.back().text);
        // The parts before the member form the sequence name, in lower case, passed as a string.
        // HR.S.NEXTVAL written twice in one statement gives nextval('hr.s') and then
        // currval('hr.s').
        if (plain && (member == "NEXTVAL" || member == "CURRVAL")) {
            std::string sequence;
            for (std::size_t k = 0; k + 1 < parts.size(); ++k)
                sequence += (sequence.empty() ? "" : ".") + lowerAscii(parts[k].text);
            // A second NEXTVAL of one sequence in a row gives the same value.
            const bool again = member == "NEXTVAL" && !nextvalSeen_.insert(sequence).second;
            out.push_back(Node::word(member == "NEXTVAL" && !again ? "nextval" : "currval"));
            out.push_back(Node::group({Node::leaf(NodeKind::String, "'" + sequence + "'")}));
            return last;
        }
        // Each part is kept in `parts` in its server spelling, and `text` joins them with dots.
        // "*" is kept as is, so A.* becomes a.*.
        Node nameNode = Node::leaf(NodeKind::Name, {});
        for (const Part& p : parts) {
            std::string s = p.text == "*" ? "*" : serverPart(p);
            if (!nameNode.text.empty()) nameNode.text += '.';
            nameNode.text += s;
            nameNode.parts.push_back(std::move(s));
        }
        out.push_back(std::move(nameNode));
        return last;
    }

    // Translates one unquoted word, and the group or literal after it when the word takes one. It
    // returns the index of the last input node used: `next` when that following node was consumed,
    // else `last`.
    std::size_t word(const Nodes& in, std::size_t last, std::size_t next, const std::string& upper, Nodes& out,
                     bool castArgument) {
        const bool followedByGroup = next < in.size() && in[next].kind == NodeKind::Group;
        // Both names read the same server-side clock function, so CURRENT_DATE behaves like
        // SYSDATE.
        if (upper == "SYSDATE" || upper == "CURRENT_DATE") {
            out.push_back(Node::word("vx.sysdate()"));
        } else if (upper == "SYSTIMESTAMP" || upper == "CURRENT_TIMESTAMP" || upper == "LOCALTIMESTAMP") {
            out.push_back(Node::word("vx.systimestamp()"));
        } else if (upper == "USER" && !followedByGroup) {
            out.push_back(Node::word("vx.ora_user()"));
        } else if (upper == "ROWNUM") {
            out.push_back(Node::word(upper));  // see rewriteRowLimitsForServer
        } else if (upper == "ROWID" || upper == "LEVEL" || upper == "CONNECT") {
            throw unsupported(upper + " on the database server");
        } else if (upper == "DECODE" && followedByGroup) {
            out.push_back(decode(in[next]));
            return next;
        } else if (upper == "NVL" && followedByGroup) {
            // NVL(a, b) becomes coalesce(a, b). Any other argument count fails as ORA-00909
            // instead of reaching the server.
            if (splitArguments(in[next].children).size() != 2) throw RewriteError{909, "ORA-00909: invalid number of arguments"};
            out.push_back(Node::word("coalesce"));
            out.push_back(Node::group(rewrite(in[next].children)));
            return next;
        } else if ((upper == "LEAST" || upper == "GREATEST") && followedByGroup) {
            out.push_back(extremum(lowerAscii(upper), in[next]));
            return next;
        } else if (upper == "POWER" && followedByGroup) {
            // Exact for whole exponents, as on the embedded engine (the server's own works in float8).
            out.push_back(Node::word("vx.power"));
            out.push_back(Node::group(rewrite(in[next].children)));
            return next;
        } else if (const auto model = modelCall(upper, followedByGroup ? &in[next] : nullptr)) {
            out.push_back(*model);
            return next;
        } else if (upper == "TIMESTAMP" && next < in.size() && in[next].kind == NodeKind::String) {
            const std::string text = *literalText({in[next]});
            out.push_back(Node::word(readNow([&] { return timestampLiteral(text); })));
            return next;
        } else if (upper == "TO_CHAR" && followedByGroup) {
            // The session's NLS settings decide separators, date format and names.
            out.push_back(Node::word("vx.to_char"));
            out.push_back(Node::group(rewrite(in[next].children)));
            return next;
        } else if (isRegexpFunction(upper) && followedByGroup) {
            std::vector<Nodes> args = splitArguments(in[next].children);
            for (Nodes& a : args) a = rewrite(a);
            out.push_back(serverRegexpCall(upper, std::move(args)));
            return next;
        } else if (upper == "LISTAGG" && followedByGroup) {
            // serverListagg reads from `last` and returns the index it stopped at itself.
            return serverListagg(
                in, last, [this](const Nodes& n) { return rewrite(n); }, splitArguments, out);
        } else if (textFunctions().count(upper) && followedByGroup) {
            // Oracle has no empty text: a function that gives one gives null.
            Nodes args = rewrite(in[next].children);
            // Oracle's two-argument REPLACE removes the search text, while the server's replace
            // needs three arguments, so '' is added as the replacement. The count is taken on the
            // original arguments.
            if (upper == "REPLACE" && splitArguments(in[next].children).size() == 2)
                append(args, {Node::op(","), Node::space(), Node::leaf(NodeKind::String, "''")});
            // Positions and lengths as Oracle reads them (see vx.substr and vx.lpad).
            const bool counted = upper == "SUBSTR" || upper == "LPAD" || upper == "RPAD";
            // For example, TRIM(x) becomes nullif(trim(x), '') and SUBSTR(s, 1, 2) becomes
            // nullif(vx.substr(s, 1, 2), '').
            out.push_back(Node::word("nullif"));
            out.push_back(Node::group({Node::word((counted ? "vx." : "") + lowerAscii(upper)), Node::group(std::move(args)), Node::op(","),
                                       Node::space(), Node::leaf(NodeKind::String, "''")}));
            return next;
        } else if (upper == "NVL2" && followedByGroup) {
            out.push_back(nvl2(in[next]));
            return next;
        } else if (upper == "CAST" && followedByGroup) {
            out.push_back(Node::word("cast"));
            out.push_back(Node::group(rewrite(in[next].children, true)));
            return next;
        } else if (upper == "DATE" && next < in.size() && in[next].kind == NodeKind::String) {
            // Checked as Oracle reads a DATE literal, then given to the server.
            const std::string text = *literalText({in[next]});
            readNow([&] {
                sqlite::parseDateTime(text, "FXYYYY-MM-DD", sqlite::DateLanguage{}, false);
                return std::string();
            });
            out.push_back(Node::word("cast"));
            out.push_back(Node::group({in[next], Node::space(), Node::word("as"), Node::space(), Node::word("timestamp(0)")}));
            return next;
        } else if (upper == "MINUS") {
            out.push_back(Node::word("except"));
        } else if (upper == "DELETE" && nextSignificant(out, 0) == out.size()) {
            out.push_back(Node::word("delete"));
            if (!(next < in.size() && in[next].isWord("FROM"))) {
                out.push_back(Node::space());
                out.push_back(Node::word("from"));
            }
        } else if ((ddl_ || castArgument) && serverTypes().count(upper) && !followedByGroup) {
            out.push_back(Node::word(serverTypes().at(upper)));
        } else if ((ddl_ || castArgument) && serverTypes().count(upper) && upper != "DATE") {
            out.push_back(Node::word(serverTypes().at(upper)));
            out.push_back(Node::group(rewrite(in[next].children)));
            return next;
        } else {
            out.push_back(Node::word(lowerAscii(upper)));
        }
        return last;
    }

    // TO_CHAR, TO_DATE, TO_TIMESTAMP and TO_NUMBER with a literal model, read by the
    // dialect's one implementation of the models (PgFormatModels).
    std::optional<Node> modelCall(const std::string& upper, const Node* group) {
        if (!group || (upper != "TO_CHAR" && upper != "TO_DATE" && upper != "TO_TIMESTAMP" && upper != "TO_NUMBER"))
            return std::nullopt;
        const std::vector<Nodes> args = splitArguments(group->children);
        if (args.size() != 2) return std::nullopt;
        const bool nullModel = isNullArgument(args[1]);
        const std::optional<std::string> model = literalText(args[1]);
        if (!model && !nullModel) return std::nullopt;
        const char* type = upper == "TO_CHAR" ? "text" : upper == "TO_NUMBER" ? "numeric" : upper == "TO_DATE" ? "timestamp(0)" : "timestamp";
        if (nullModel || isNullArgument(args[0])) return Node::word(std::string("CAST(NULL AS ") + type + ")");
        if (upper == "TO_CHAR") {
            Nodes a = rewrite(args[0]);
            a.push_back(Node::word(formatModelArguments(*model)));
            return Node::group({Node::word("vx.format_model"), Node::group(std::move(a))});
        }
        const std::optional<std::string> text = literalText(args[0]);
        if (!text) return std::nullopt;
        if (upper == "TO_NUMBER") return Node::word(numberLiteral(*text, *model));
        return Node::word(dateTimeLiteral(*text, *model, upper == "TO_TIMESTAMP"));
    }

    // DECODE(e, s1, r1, ..., [d]): NULL matches NULL, as on Oracle.
    Node decode(const Node& group) {
        std::vector<Nodes> args = splitArguments(group.children);
        if (args.size() < 3) throw RewriteError{938, "ORA-00938: not enough arguments for function"};
        Nodes out{Node::word("case")};
        const Node subject = Node::group(rewrite(args[0]));
        std::size_t k = 1;
        // Pairs are taken from index 1. With 4 arguments, k=1 gives the pair (1, 2), and the loop
        // ends at k=3, which is then the default.
        for (; k + 1 < args.size(); k += 2) {
            append(out, {Node::space(), Node::word("when"), Node::space(), subject, Node::space(),
                         Node::word("is not distinct from"), Node::space(), Node::group(rewrite(args[k])),
                         Node::space(), Node::word("then"), Node::space(), Node::group(rewrite(args[k + 1]))});
        }
        if (k < args.size())
            append(out, {Node::space(), Node::word("else"), Node::space(), Node::group(rewrite(args[k]))});
        append(out, {Node::space(), Node::word("end")});
        return Node::group(std::move(out));
    }

    // LEAST/GREATEST are null when any argument is, as on Oracle (the server skips nulls).
    Node extremum(const std::string& name, const Node& group) {
        std::vector<Nodes> args = splitArguments(group.children);
        if (args.empty()) throw RewriteError{938, "ORA-00938: not enough arguments for function"};
        Nodes out{Node::word("case when")};
        Nodes call;
        for (std::size_t k = 0; k < args.size(); ++k) {
            const Node arg = Node::group(rewrite(args[k]));
            if (k) {
                append(out, {Node::space(), Node::word("or")});
                call.push_back(Node::op(","));
            }
            append(out, {Node::space(), arg, Node::space(), Node::word("is null")});
            call.push_back(arg);
        }
        append(out, {Node::space(), Node::word("then null else"), Node::space(), Node::word(name),
                     Node::group(std::move(call)), Node::space(), Node::word("end")});
        return Node::group(std::move(out));
    }

    // NVL2(a, b, c) becomes case when (a) is not null then (b) else (c) end. Any count other than
    // three fails as ORA-00909.
    Node nvl2(const Node& group) {
        std::vector<Nodes> args = splitArguments(group.children);
        if (args.size() != 3) throw RewriteError{909, "ORA-00909: invalid number of arguments"};
        return Node::group({Node::word("case when"), Node::space(), Node::group(rewrite(args[0])), Node::space(),
                            Node::word("is not null then"), Node::space(), Node::group(rewrite(args[1])),
                            Node::space(), Node::word("else"), Node::space(), Node::group(rewrite(args[2])),
                            Node::space(), Node::word("end")});
    }

    // The catalog is consulted for dotted names that may be routine calls.
    const RoutineCatalog& routines_;
    // Owned by the Translator and shared by every ExpressionTranslator it creates, so all
    // statements of one text share one numbering.
    Numbering& params_;
    // When set, Oracle type names are mapped everywhere, not only inside CAST.
    bool ddl_;
    // Sequences whose nextval was already emitted in this statement, as lower-case dotted names.
    std::set<std::string> nextvalSeen_;
};

// The significant tokens of a span, by index.
class Cursor {
public:
    explicit Cursor(TokenSpan tokens) : tokens_(tokens) {
        for (std::size_t i = 0; i < tokens.size(); ++i)
            if (tokens[i].significant()) significant_.push_back(i);
    }
    bool atEnd() const { return pos_ >= significant_.size(); }
    const Token* peek(std::size_t ahead = 0) const {
        return pos_ + ahead < significant_.size() ? &tokens_[significant_[pos_ + ahead]] : nullptr;
    }
    bool peekWord(std::string_view upper, std::size_t ahead = 0) const {
        const Token* t = peek(ahead);
        return t && t->isWord(upper);
    }
    const Token& take() { return tokens_[significant_.at(pos_++)]; }
    // Consumes the token only when it matches, so a caller can probe optional words such as WORK.
    bool acceptWord(std::string_view upper) {
        if (!peekWord(upper)) return false;
        ++pos_;
        return true;
    }

private:
    TokenSpan tokens_;
    std::vector<std::size_t> significant_;
    std::size_t pos_ = 0;
};

// Strips the outer quote character and undoes its doubling: 'pa''ss' gives pa'ss and "My Role"
// gives My Role. Other tokens are returned exactly as written, in their own case.
std::string unquoted(const Token& t) {
    if (t.kind != TokenKind::String && t.kind != TokenKind::QuotedIdent) return std::string(t.text);
    const char q = t.text.front();
    std::string out;
    for (std::size_t i = 1; i + 1 < t.text.size(); ++i) {
        out += t.text[i];
        if (t.text[i] == q) ++i;
    }
    return out;
}

// Translates one whole text. The parameter numbering and the nesting depth of blocks live here and
// span every statement of that text.
class Translator {
public:
    Translator(const RoutineCatalog& routines, std::string_view text) : routines_(routines), text_(text) {}

    // Checks run in order: block, routine definition, then the terminator is stripped and the rest
    // is examined. Routine definitions come back as Kind::Routine with no SQL and no checking of
    // their body.
    PgStatement statement(TokenSpan tokens) {
        const Cursor head(tokens);
        if (head.atEnd()) throw invalidStatement();
        if (head.peekWord("BEGIN") || head.peekWord("DECLARE")) return block(tokens);
        if (head.peekWord("CREATE")) {
            // Skips OR REPLACE, so that CREATE OR REPLACE FUNCTION is recognized like CREATE
            // FUNCTION.
            const std::size_t k = head.peekWord("OR", 1) && head.peekWord("REPLACE", 2) ? 3 : 1;
            if (head.peekWord("FUNCTION", k) || head.peekWord("PROCEDURE", k) || head.peekWord("TRIGGER", k) ||
                head.peekWord("PACKAGE", k)) {
                PgStatement s;
                s.kind = PgStatement::Kind::Routine;
                return s;
            }
        }
        const TokenSpan stmt = withoutTerminator(tokens);
        Cursor c(stmt);
        std::size_t k = 0;
        while (c.peek(k) && c.peek(k)->isOp("(")) ++k;
        if (c.peekWord("SELECT", k) || c.peekWord("WITH", k)) return sql(PgStatement::Kind::Query, stmt, false);
        for (const std::string_view dml : {"INSERT", "UPDATE", "DELETE", "MERGE"})
            if (c.peekWord(dml)) return sql(PgStatement::Kind::Command, stmt, false);
        // Accepts COMMIT or ROLLBACK with an optional WORK and nothing after. ROLLBACK TO
        // SAVEPOINT s fails as not properly ended.
        if (c.peekWord("COMMIT") || c.peekWord("ROLLBACK")) {
            PgStatement s;
            s.kind = c.peekWord("COMMIT") ? PgStatement::Kind::Commit : PgStatement::Kind::Rollback;
            c.take();
            c.acceptWord("WORK");
            if (!c.atEnd()) throw notProperlyEnded();
            return s;
        }
        if (c.peekWord("SET") && c.peekWord("ROLE", 1)) {
            c.take();
            c.take();
            return role(PgStatement::Kind::SetRole, c);
        }
        if (c.peekWord("CREATE") && c.peekWord("ROLE", 1)) {
            c.take();
            c.take();
            return role(PgStatement::Kind::CreateRole, c);
        }
        // Checked before the general DDL loop so that Oracle's sequence options are respelled.
        // CREATE ROLE above is checked before both.
        if (c.peekWord("CREATE") && c.peekWord("SEQUENCE", 1)) return sequence(stmt);
        // DDL is translated with type mapping on and numeric operand conversion off, and is marked
        // as changing the schema.
        for (const std::string_view ddl : {"CREATE", "DROP", "ALTER", "TRUNCATE", "GRANT", "REVOKE", "COMMENT"}) {
            if (c.peekWord(ddl)) {
                PgStatement s = sql(PgStatement::Kind::Command, stmt, true);
                s.changesSchema = true;
                return s;
            }
        }
        throw invalidStatement();
    }

private:
    // Allows one top-level ";" with only blanks or comments after it. "SELECT 1 FROM dual; SELECT
    // 2" fails as not properly ended.
    static TokenSpan withoutTerminator(TokenSpan tokens) {
        const std::size_t semicolon = firstTopLevelSemicolon(tokens);
        if (semicolon == tokens.size()) return tokens;
        if (!Cursor(tokens.subspan(semicolon + 1)).atEnd()) throw notProperlyEnded();
        return tokens.first(semicolon);
    }

    // The passes run in a fixed order. Column names are added on the original tree, ROWNUM is left
    // in upper case for rewriteRowLimitsForServer, and shapeFromLists comes after
    // rewriteOuterJoins, whose LEFT JOINs its comment relies on. s.params holds every name
    // numbered so far in the text.
    PgStatement sql(PgStatement::Kind kind, TokenSpan tokens, bool ddl) {
        ExpressionTranslator expressions(routines_, params_, ddl);
        Nodes tree = buildTree(tokens);
        checkOracleForms(tree);
        if (kind == PgStatement::Kind::Query) addOracleColumnNames(tree, routines_);
        Nodes nodes = expressions.rewrite(tree);
        rewriteRowLimitsForServer(nodes);
        rewriteOuterJoins(nodes);
        if (!ddl) convertNumericOperandsEverywhere(nodes, numericOperands());
        int inlineViews = 0;
        shapeFromLists(nodes, inlineViews);
        PgStatement s;
        s.kind = kind;
        s.sql = serialize(nodes);
        s.params = params_.names();
        // Only non-DDL commands record what storedValuesOf finds in the rewritten nodes.
        if (kind == PgStatement::Kind::Command && !ddl) {
            StoredValues stored = storedValuesOf(nodes);
            s.targetSchema = std::move(stored.schema);
            s.targetTable = std::move(stored.table);
            s.storedLengths = std::move(stored.lengthsQuery);
        }
        return s;
    }

    // CREATE SEQUENCE with Oracle's options the server spells otherwise.
    PgStatement sequence(TokenSpan tokens) {
        std::vector<Token> kept;
        for (const Token& t : tokens) {
            if (t.isWord("NOCACHE") || t.isWord("NOORDER") || t.isWord("ORDER")) continue;
            kept.push_back(t);
        }
        PgStatement s = sql(PgStatement::Kind::Command, kept, true);
        for (const auto& [from, to] : std::array<std::pair<std::string_view, std::string_view>, 3>{
                 {{"nocycle", "no cycle"}, {"nomaxvalue", "no maxvalue"}, {"nominvalue", "no minvalue"}}}) {
            // The search resumes after the inserted text, so a replacement is never scanned again.
            for (auto at = s.sql.find(from); at != std::string::npos; at = s.sql.find(from, at + to.size()))
                s.sql.replace(at, from.size(), to);
        }
        s.changesSchema = true;
        return s;
    }

    // An unquoted name is upper-cased and a quoted one kept exactly. NOT IDENTIFIED, IDENTIFIED BY
    // pw, or nothing may follow. For example, IDENTIFIED BY "Pw1" gives the password Pw1, and
    // IDENTIFIED with no BY or no value fails with missingPassword.
    static PgStatement role(PgStatement::Kind kind, Cursor& c) {
        if (c.atEnd()) throw invalidStatement();
        PgStatement s;
        s.kind = kind;
        const Token& name = c.take();
        s.name = name.kind == TokenKind::QuotedIdent ? unquoted(name) : toUpperAscii(name.text);
        if (c.acceptWord("NOT")) {
            if (!c.acceptWord("IDENTIFIED")) throw notProperlyEnded();
        } else if (c.acceptWord("IDENTIFIED")) {
            if (!c.acceptWord("BY") || c.atEnd()) throw missingPassword();
            s.password = unquoted(c.take());
        }
        if (!c.atEnd()) throw notProperlyEnded();
        return s;
    }

    // BEGIN stmt; ... END; : calls, DML, COMMIT, ROLLBACK, NULL and nested blocks.
    PgStatement block(TokenSpan tokens) {
        Cursor c(tokens);
        if (c.peekWord("DECLARE")) {
            // What no block runner runs is named as the embedded engine names it.
            const Token* declared = c.peek(1);
            for (const std::string_view construct : kPlsqlDeclarationsOutsideSubset)
                if (declared && declared->isWord(construct))
                    throw outsidePlsqlSubset(text_, std::string(construct), declared->offset);
            throw plsqlUnsupported("DECLARE");
        }
        PgStatement b;
        b.kind = PgStatement::Kind::Block;
        std::size_t pos = blockBody(tokens, 0, b.statements);
        // Nothing but a ";" and comments may follow the final END.
        TokenSpan rest = tokens.subspan(pos);
        Cursor r(rest);
        if (!r.atEnd() && r.peek()->isOp(";")) r.take();
        if (!r.atEnd()) throw notProperlyEnded();
        b.params = params_.names();
        return b;
    }

    static std::size_t nextSignificantToken(TokenSpan tokens, std::size_t from) {
        while (from < tokens.size() && !tokens[from].significant()) ++from;
        return from;
    }

    // Reads BEGIN ... END starting at tokens[from] (BEGIN); returns the index after END.
    std::size_t blockBody(TokenSpan tokens, std::size_t from, std::vector<PgStatement>& out) {
        // The depth check runs before anything else. Leave decrements the depth on every way out,
        // returns and throws alike, so a failed nested block does not leave the count raised.
        if (++blockDepth_ > kMaxNesting) throw nestedTooDeeply();
        struct Leave {
            std::size_t& depth;
            ~Leave() { --depth; }
        } leave{blockDepth_};
        std::size_t i = nextSignificantToken(tokens, from);
        if (i >= tokens.size() || !tokens[i].isWord("BEGIN")) throw invalidStatement();
        i = nextSignificantToken(tokens, i + 1);
        for (;;) {
            if (i >= tokens.size()) throw notProperlyEnded();
            const Token& t = tokens[i];
            if (t.isWord("END")) return i + 1;
            // A nested BEGIN ... END adds its statements to the same `out`, and an optional ";"
            // after its END is skipped.
            if (t.isWord("BEGIN")) {
                i = blockBody(tokens, i, out);
                i = nextSignificantToken(tokens, i);
                if (i < tokens.size() && tokens[i].isOp(";")) i = nextSignificantToken(tokens, i + 1);
                continue;
            }
            for (const std::string_view construct : kPlsqlStatementsOutsideSubset)
                if (t.isWord(construct)) throw outsidePlsqlSubset(text_, std::string(construct), t.offset);
            // These words start PL/SQL control flow or declarations, which no block runner here
            // runs, so they fail as PLS-00103.
            for (const std::string_view word : {"DECLARE", "EXCEPTION", "IF", "RAISE", "RETURN"}) {
                if (t.isWord(word)) throw plsqlUnsupported(word);
            }
            // One statement: up to the next ";" outside parentheses.
            const std::size_t semicolon = i + firstTopLevelSemicolon(tokens.subspan(i));
            // firstTopLevelSemicolon gives the span's size when no ";" follows, so a statement
            // missing its ";" fails here.
            if (semicolon >= tokens.size()) throw notProperlyEnded();
            out.push_back(blockStatement(tokens.subspan(i, semicolon - i)));
            // NULL; comes back as an empty Block placeholder and is dropped, so it adds no
            // statement.
            if (out.back().kind == PgStatement::Kind::Block) out.pop_back();  // NULL;
            i = nextSignificantToken(tokens, semicolon + 1);
        }
    }

    // Translates one statement of a block, given without its ";". A SELECT without INTO is
    // refused, DML and COMMIT/ROLLBACK are translated as on their own, and RAISE_APPLICATION_ERROR
    // and catalogued procedures become server SELECTs.
    PgStatement blockStatement(TokenSpan tokens) {
        Cursor c(tokens);
        const Token& first = *c.peek();
        if (first.isWord("NULL") && !c.peek(1)) {
            PgStatement nothing;
            nothing.kind = PgStatement::Kind::Block;
            return nothing;
        }
        if (first.isWord("SELECT") || first.isWord("WITH"))
            throw RewriteError{6550, "ORA-06550: line 1, column 1:\nPLS-00428: an INTO clause is expected in this "
                                     "SELECT statement"};
        for (const std::string_view dml : {"INSERT", "UPDATE", "DELETE", "MERGE"})
            if (first.isWord(dml)) return sql(PgStatement::Kind::Command, tokens, false);
        if (first.isWord("COMMIT") || first.isWord("ROLLBACK")) return statement(tokens);
        // The call is translated as a query, and its text from "raise_application_error" on is
        // prefixed with "select vx.", so the server's own function raises the error.
        if (first.isWord("RAISE_APPLICATION_ERROR")) {
            PgStatement call = sql(PgStatement::Kind::Query, tokens, false);
            call.sql = "select vx." + call.sql.substr(call.sql.find("raise_application_error"));
            return call;
        }
        // A procedure call: name or name(arguments).
        std::string dotted;
        // Only words and dots may come before the "(", so a name like HR.PKG.P is rebuilt as one
        // upper-case dotted string. Any other token fails as PLS-00103.
        for (std::size_t k = 0; const Token* t = c.peek(k); ++k) {
            if (t->isOp("(")) break;
            if (t->kind != TokenKind::Word && !t->isOp(".")) throw plsqlUnsupported(t->text);
            dotted += toUpperAscii(t->text);
        }
        if (!routines_.isRoutine(dotted))
            throw RewriteError{6550, "ORA-06550: line 1, column 1:\nPLS-00201: identifier '" + dotted +
                                         "' must be declared"};
        // For example, HR.PKG.P(:a) becomes select hr."pkg.p"($1), since the server runs the call
        // as a query.
        PgStatement call = sql(PgStatement::Kind::Query, tokens, false);
        call.sql = "select " + call.sql;
        return call;
    }

    // The same catalog is shared by every ExpressionTranslator this translator creates.
    const RoutineCatalog& routines_;
    // The full original text, which outsidePlsqlSubset receives together with a token's offset.
    std::string_view text_;
    Numbering params_;
    // Depth of nested BEGIN blocks being read, capped at kMaxNesting.
    std::size_t blockDepth_ = 0;
};

}  // namespace

// The tokenizer runs in strict mode, and any failure surfaces as a RewriteError or other exception
// from translation; nothing partial is returned.
PgStatement translateToPostgres(const std::string& oracleText, const RoutineCatalog& routines) {
    // The server reads a text up to its end; a NUL inside could hide what follows from a check.
    if (oracleText.find('\0') != std::string::npos) throw invalidCharacter();
    const std::vector<Token> tokens = tokenize(oracleText, LexMode::Strict);
    Translator translator(routines, oracleText);
    PgStatement s = translator.statement(tokens);
    // Each inner statement recorded only the names known when it was translated. In BEGIN p(:a);
    // q(:b); END; the first statement had {a}. After the copy, both have {a, b}, matching the $2
    // in q and the one value list given for the block.
    if (s.kind == PgStatement::Kind::Block) {
        // Every statement of a block numbers its parameters as the block does.
        for (PgStatement& inner : s.statements) inner.params = s.params;
    }
    return s;
}

// An all-lower name with at least one letter becomes upper case, as Oracle shows unquoted names:
// ename gives ENAME and x1 gives X1. Mixed-case names, or names with no lower-case letter such as
// 123, are returned as they are.
std::string oracleColumnName(const std::string& serverName) {
    if (hasLowerAscii(serverName) && serverName == lowerAscii(serverName)) return toUpperAscii(serverName);
    return serverName;
}

}  // namespace vx::db::postgres
