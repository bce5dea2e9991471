/*
 * Translates Oracle's REGEXP_LIKE, REGEXP_COUNT, REGEXP_SUBSTR, REGEXP_INSTR, REGEXP_REPLACE and
 * LISTAGG into calls of the "vx" server functions. kShapes gives each regexp function its argument
 * bounds and server name. serverRegexpCall checks the argument count, reads the literal pattern
 * and match parameter once at translation through serverPattern, then lays the arguments out in
 * the server function's order, filling omitted ones with Oracle's defaults. serverListagg reads
 * LISTAGG ... WITHIN GROUP (...) [OVER (...)] from a node list and appends a string_agg wrapped in
 * vx.sql_text. Every refusal is a RewriteError carrying the Oracle code.
 */
#include "platform/db/postgres/PgRegexCalls.h"

#include "platform/Exception.h"
#include "platform/db/sqlite/ListaggRewriter.h"
#include "platform/db/sqlite/OracleRegex.h"
#include "platform/db/sqlite/OracleRewriter.h"

#include <array>
#include <optional>
#include <string>

namespace vx::db::postgres {

namespace {

using sqlite::RewriteError;
using sqlite::rewrite::Node;
using sqlite::rewrite::NodeKind;
using sqlite::rewrite::Nodes;
using sqlite::rewrite::nextSignificant;

// Argument bounds and server function of one Oracle regexp function; name is the upper-case Oracle
// name that shapeOf compares against.
struct Shape {
    std::string_view name;
    std::size_t minArgs;
    std::size_t maxArgs;
    std::string_view server;
};

// maxArgs counts every optional Oracle argument, e.g. REGEXP_INSTR takes up to 7: source, pattern,
// position, occurrence, return option, match parameter, subexpression.
constexpr std::array<Shape, 5> kShapes = {{
    {"REGEXP_LIKE", 2, 3, "vx.regexp_like"},
    {"REGEXP_COUNT", 2, 4, "vx.regexp_count"},
    {"REGEXP_SUBSTR", 2, 6, "vx.regexp_substr"},
    {"REGEXP_INSTR", 2, 7, "vx.regexp_instr"},
    {"REGEXP_REPLACE", 2, 6, "vx.regexp_replace"},
}};

// Linear search by exact comparison, so the caller must pass the name in upper case; nullptr for
// any other name.
const Shape* shapeOf(std::string_view upper) {
    for (const Shape& s : kShapes)
        if (s.name == upper) return &s;
    return nullptr;
}

// Builds ORA-03001 with numeric code 3001 for forms the server translation refuses.
RewriteError unsupported(const std::string& what) {
    return {3001, "ORA-03001: unimplemented feature: " + what};
}

// The one significant node of an argument, if it has exactly one.
const Node* single(const Nodes& arg) {
    const std::size_t first = nextSignificant(arg, 0);
    // nullptr both for an argument with no significant node and for one with two or more, e.g. 'a'
    // || 'b'.
    if (first >= arg.size() || nextSignificant(arg, first + 1) < arg.size()) return nullptr;
    return &arg[first];
}

bool isNullLiteral(const Nodes& arg) {
    const Node* n = single(arg);
    return n && n->isWord("NULL");
}

// The text of a plain string literal.
std::optional<std::string> literalText(const Nodes& arg) {
    // Only a String node whose text starts and ends with a quote counts; anything else, including
    // an expression, gives nullopt.
    const Node* n = single(arg);
    if (!n || n->kind != NodeKind::String || n->text.size() < 2 || n->text.front() != '\'' || n->text.back() != '\'')
        return std::nullopt;
    std::string out;
    // Drops the outer quotes and collapses each doubled quote: at the first quote of a pair it is
    // appended and the index skips the second, so 'it''s' gives it's.
    for (std::size_t i = 1; i + 1 < n->text.size(); ++i) {
        out += n->text[i];
        if (n->text[i] == '\'') ++i;
    }
    return out;
}

// Inverse of literalText: every quote is doubled, so it's becomes 'it''s'.
Node stringLiteral(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c;
        if (c == '\'') quoted += '\'';
    }
    return Node::leaf(NodeKind::String, quoted + "'");
}

// A null of type text, so the argument keeps the text type the vx functions declare even when
// Oracle's value is NULL.
Node nullText() { return Node::word("CAST(NULL AS text)"); }

// Joins the arguments with ", " inside a group after the function name, and returns the whole call
// as one group node the caller can place as a single element.
Node call(std::string_view function, const std::vector<Nodes>& args) {
    Nodes children;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) children.insert(children.end(), {Node::op(","), Node::space()});
        children.insert(children.end(), args[i].begin(), args[i].end());
    }
    Nodes out{Node::word(std::string(function)), Node::group(std::move(children))};
    return Node::group(std::move(out));
}

// A value as the text Oracle converts it to (numbers and dates in the session's formats).
Nodes asText(const Nodes& arg) { return {Node::word("vx.to_char"), Node::group(arg)}; }

// Oracle's pattern and match parameter in the server's syntax and flags.
struct ServerPattern {
    // A string literal of the translated pattern, or a text null when Oracle's pattern is NULL.
    Node pattern;
    // A string literal of the server's flags, e.g. "c" or "iw".
    Node flags;
};

// The match parameter is read before the pattern, so a non-literal match parameter fails even when
// the pattern is NULL. An absent or NULL match parameter becomes the empty string for
// parseMatchParameter.
ServerPattern serverPattern(const Nodes& patternArg, const Nodes* matchArg) {
    std::string matchParameter;
    if (matchArg && !isNullLiteral(*matchArg)) {
        const auto text = literalText(*matchArg);
        if (!text) throw unsupported("a match parameter that is not a literal, on the database server");
        matchParameter = *text;
    }
    try {
        const sqlite::RegexOptions options = sqlite::parseMatchParameter(matchParameter);
        // "i" when parseMatchParameter reports case-insensitive, otherwise "c"; with multiline it
        // gets "w", so an options set that is both yields "iw".
        std::string flags = options.caseInsensitive ? "i" : "c";
        // ^ and $ at newlines; '.' is translated, so the server's "." may match anything.
        if (options.multiline) flags += 'w';
        // A NULL pattern still returns flags; the server functions answer NULL for it
        // (REGEXP_REPLACE returns the source).
        if (isNullLiteral(patternArg)) return {nullText(), stringLiteral(flags)};
        const auto pattern = literalText(patternArg);
        if (!pattern) throw unsupported("a regular expression that is not a literal, on the database server");
        const sqlite::TranslatedRegex t =
            sqlite::translateOracleRegex(*pattern, options, sqlite::RegexTarget::ServerAre);
        // The server decides greediness for the whole expression from its
        // first quantifier: greedy and non-greedy ones mixed would not match as on Oracle.
        if (t.nonGreedy && t.greedy)
            throw unsupported("greedy and non-greedy quantifiers in one regular expression, on the database server");
        return {stringLiteral(t.pattern), stringLiteral(flags)};
    } catch (const EDatabaseError& e) {
        const std::string message = e.message().toStdString();
        // The Oracle code is the number after an "ORA-" prefix, e.g. "ORA-12725: ..." gives 12725;
        // a message without that prefix gets code 0.
        const int code = message.rfind("ORA-", 0) == 0 ? std::atoi(message.c_str() + 4) : 0;
        throw RewriteError{code, message};
    }
}

// A single Number leaf, used for default arguments.
Nodes number(int n) { return {Node::leaf(NodeKind::Number, std::to_string(n))}; }

// A copy of the caller's argument when it was given, else the fallback; args is not changed.
Nodes argOr(std::vector<Nodes>& args, std::size_t i, Nodes fallback) {
    return i < args.size() ? args[i] : std::move(fallback);
}

}  // namespace

bool isRegexpFunction(std::string_view upperName) { return shapeOf(upperName) != nullptr; }

// shapeOf's result is dereferenced, so the name must be one of kShapes (isRegexpFunction first).
// matchIndex is the match parameter's position per function: 4 fits REGEXP_SUBSTR, while
// REGEXP_REPLACE, whose replacement text shifts its arguments, takes index 5 through flagsAt.
Node serverRegexpCall(std::string_view upperName, std::vector<Nodes> args) {
    const Shape& shape = *shapeOf(upperName);
    if (args.size() < shape.minArgs) throw RewriteError{938, "ORA-00938: not enough arguments for function"};
    if (args.size() > shape.maxArgs) throw RewriteError{939, "ORA-00939: too many arguments for function"};
    // Where the match parameter is among each function's arguments.
    const std::size_t matchIndex = upperName == "REGEXP_LIKE" ? 2
                                   : upperName == "REGEXP_COUNT" ? 3
                                   : upperName == "REGEXP_INSTR" ? 5
                                                                 : 4;
    const std::size_t flagsAt = upperName == "REGEXP_REPLACE" ? 5 : matchIndex;
    const ServerPattern p = serverPattern(args[1], flagsAt < args.size() ? &args[flagsAt] : nullptr);
    // The source goes through vx.to_char so numbers and dates reach the regexp as the text Oracle
    // would convert them to.
    const Nodes src = asText(args[0]);
    const Nodes pattern{p.pattern};
    const Nodes flags{p.flags};
    // Defaults follow Oracle: position 1, occurrence 1, return option 0, subexpression 0;
    // REGEXP_REPLACE's occurrence 0 means every match.
    if (upperName == "REGEXP_LIKE") return call(shape.server, {src, pattern, flags});
    if (upperName == "REGEXP_COUNT") return call(shape.server, {src, pattern, argOr(args, 2, number(1)), flags});
    if (upperName == "REGEXP_SUBSTR")
        return call(shape.server, {src, pattern, argOr(args, 2, number(1)), argOr(args, 3, number(1)), flags,
                                   argOr(args, 5, number(0))});
    if (upperName == "REGEXP_INSTR")
        return call(shape.server, {src, pattern, argOr(args, 2, number(1)), argOr(args, 3, number(1)),
                                   argOr(args, 4, number(0)), flags, argOr(args, 6, number(0))});
    // A missing or NULL replacement becomes a text null, which vx.regexp_replacement turns into ''
    // so matches are removed.
    const Nodes replacement = args.size() > 2 && !isNullLiteral(args[2]) ? asText(args[2]) : Nodes{nullText()};
    return call(shape.server, {src, pattern, replacement, argOr(args, 3, number(1)), argOr(args, 4, number(0)), flags});
}

// The node after name must be the argument group. Unsupported LISTAGG forms are refused before the
// arguments are split; one or two arguments are accepted.
std::size_t serverListagg(const Nodes& in, std::size_t name, const std::function<Nodes(const Nodes&)>& rewrite,
                          const std::function<std::vector<Nodes>(const Nodes&)>& split, Nodes& out) {
    const std::size_t argsAt = nextSignificant(in, name + 1);
    sqlite::rewrite::refuseUnsupportedListagg(in[argsAt].children);
    std::vector<Nodes> args = split(in[argsAt].children);
    if (args.empty()) throw RewriteError{938, "ORA-00938: not enough arguments for function"};
    if (args.size() > 2) throw RewriteError{939, "ORA-00939: too many arguments for function"};
    const std::size_t within = nextSignificant(in, argsAt + 1);
    // Each index collapses to in.size() when the previous one is missing, so the keyword checks
    // below report the first absent keyword.
    const std::size_t group = within < in.size() ? nextSignificant(in, within + 1) : in.size();
    const std::size_t order = group < in.size() ? nextSignificant(in, group + 1) : in.size();
    if (within >= in.size() || !in[within].isWord("WITHIN"))
        throw RewriteError{2000, "ORA-02000: missing WITHIN keyword"};
    if (group >= in.size() || !in[group].isWord("GROUP") || order >= in.size() || in[order].kind != NodeKind::Group)
        throw RewriteError{2000, "ORA-02000: missing GROUP keyword"};
    // The WITHIN GROUP group's children, including its ORDER BY, rewritten into the server's form;
    // reused as string_agg's ordering or the window's.
    const Nodes ordering = rewrite(in[order].children);

    // Builds vx.to_char(expr), coalesce(CAST(delimiter AS text), ''): an omitted or NULL delimiter
    // joins with nothing. E.g. LISTAGG(x) WITHIN GROUP (ORDER BY x) becomes
    // vx.sql_text(string_agg(vx.to_char(x), coalesce(CAST(NULL AS text), '') ORDER BY x)).
    Nodes aggregate{Node::word("vx.to_char"), Node::group(rewrite(args[0])), Node::op(","), Node::space(),
                    Node::word("coalesce")};
    Nodes delimiter{Node::word("CAST"), Node::group({})};
    Nodes delimiterArg = args.size() > 1 ? rewrite(args[1]) : Nodes{Node::word("NULL")};
    delimiter[1].children = delimiterArg;
    delimiter[1].children.insert(delimiter[1].children.end(), {Node::space(), Node::word("AS text")});
    Nodes coalesced = delimiter;
    coalesced.insert(coalesced.end(), {Node::op(","), Node::space(), Node::leaf(NodeKind::String, "''")});
    aggregate.push_back(Node::group(std::move(coalesced)));

    // Index of the last node consumed: the ordering group, or the window group when OVER follows.
    std::size_t last = order;
    const std::size_t over = nextSignificant(in, order + 1);
    Nodes result{Node::word("string_agg")};
    // The window gets the partition clause, the LISTAGG ordering and a frame over the whole
    // partition, so every row of a partition gets the complete ordered text.
    if (over < in.size() && in[over].isWord("OVER")) {
        const std::size_t window = nextSignificant(in, over + 1);
        if (window >= in.size() || in[window].kind != NodeKind::Group)
            throw RewriteError{907, "ORA-00907: missing right parenthesis"};
        // The server takes no ORDER BY inside a window aggregate's arguments:
        // the window's own order, over the whole partition, gives the same text.
        Nodes frame = rewrite(in[window].children);
        frame.push_back(Node::space());
        frame.insert(frame.end(), ordering.begin(), ordering.end());
        frame.insert(frame.end(), {Node::space(), Node::word("rows between unbounded preceding and unbounded following")});
        result.push_back(Node::group(std::move(aggregate)));
        result.insert(result.end(), {Node::space(), Node::word("over"), Node::space(), Node::group(std::move(frame))});
        last = window;
    } else {
        aggregate.push_back(Node::space());
        aggregate.insert(aggregate.end(), ordering.begin(), ordering.end());
        result.push_back(Node::group(std::move(aggregate)));
    }
    // vx.sql_text refuses a result over 4000 bytes (ORA-01489) and turns an empty result into
    // null.
    out.push_back(Node::word("vx.sql_text"));
    out.push_back(Node::group(std::move(result)));
    return last;
}

}  // namespace vx::db::postgres
