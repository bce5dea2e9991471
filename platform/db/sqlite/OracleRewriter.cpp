/*
 * Translates one Oracle statement text into SQLite SQL, or into a structured Translation that the
 * caller runs. translate tokenizes strictly, refuses internal names in user text and hands the
 * tokens to a StatementTranslator. The translator's statement method dispatches on the leading
 * words: plain SQL goes through the pass pipeline in sql(), while COMMIT, ROLLBACK, roles,
 * sequences, routines and triggers are parsed into fields of the Translation. An anonymous PL/SQL
 * block becomes a tree of Translations in which each declared variable is a named bind parameter
 * "%scope:NAME". One ParameterNumbering is shared by every statement a translator makes, so all
 * pieces of a block bind against the same numbered parameters.
 */
#include "platform/db/sqlite/OracleRewriter.h"

#include "platform/db/sqlite/ConcatenationRewriter.h"
#include "platform/db/sqlite/ImplicitConversionRewriter.h"
#include "platform/db/sqlite/OracleClauseRewriter.h"
#include "platform/db/sqlite/ListaggRewriter.h"
#include "platform/db/sqlite/NullOrderingRewriter.h"
#include "platform/db/sqlite/OracleExpressionRewriter.h"
#include "platform/db/sqlite/OracleRewriteErrors.h"
#include "platform/db/sqlite/OracleSqlTree.h"
#include "platform/db/sqlite/OracleStatementSplitter.h"
#include "platform/db/sqlite/OracleTokenizer.h"
#include "platform/db/sqlite/OuterJoinRewriter.h"
#include "platform/db/sqlite/QueryChecks.h"
#include "platform/db/sqlite/SelectClauses.h"
#include "platform/db/sqlite/SelectRewriter.h"
#include "platform/db/sqlite/TypedColumnRewriter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <deque>
#include <map>
#include <optional>

namespace vx::db::sqlite {

namespace {

using namespace rewrite;

// Schemas whose objects are stored as physical tables named SCHEMA__NAME. isApplicationSchema
// matches against this list case-insensitively.
constexpr std::array<std::string_view, 7> applicationSchemas = {"VOREX",     "VOREX_FIN", "VOREX_FIS", "VOREX_VEN",
                                                                "VOREX_PEC", "VOREX_MAT", "VOREX_RH"};
// Joins a schema to an object name in a physical table name. logicalTableName splits at the first
// occurrence of this separator.
constexpr std::string_view schemaSeparator = "__";

// Reads the significant tokens of one statement front to back.
class TokenCursor {
public:
    // Records the span indexes of the significant tokens once, so each later peek, accept or take
    // skips blanks and comments without rescanning. pos_ counts into this index list, not into the
    // span.
    explicit TokenCursor(TokenSpan tokens) : tokens_(tokens) {
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            if (tokens[i].significant()) significant_.push_back(i);
        }
    }

    bool atEnd() const { return pos_ >= significant_.size(); }
    // The count of significant tokens not yet taken. pos_ is clamped, so the result is 0 at the
    // end rather than wrapping around.
    std::size_t remaining() const { return significant_.size() - std::min(pos_, significant_.size()); }
    // `ahead` counts significant tokens past the current one. The result is nullptr past the end,
    // so callers test it before they dereference it.
    const Token* peek(std::size_t ahead = 0) const {
        return pos_ + ahead < significant_.size() ? &tokens_[significant_[pos_ + ahead]] : nullptr;
    }
    bool peekWord(std::string_view upper, std::size_t ahead = 0) const {
        const Token* t = peek(ahead);
        return t && t->isWord(upper);
    }
    bool peekOp(std::string_view op) const {
        const Token* t = peek();
        return t && t->isOp(op);
    }
    // Does not check atEnd. At the end significant_.at throws std::out_of_range, so callers test
    // atEnd or peek first.
    const Token& take() { return tokens_[significant_.at(pos_++)]; }
    bool acceptWord(std::string_view upper) {
        if (!peekWord(upper)) return false;
        ++pos_;
        return true;
    }
    bool acceptOp(std::string_view op) {
        if (!peekOp(op)) return false;
        ++pos_;
        return true;
    }
    // Position in the token span of the next significant token (size() at the end).
    std::size_t tokenIndex() const { return atEnd() ? tokens_.size() : significant_[pos_]; }
    // Position in the token span of the last significant token.
    std::size_t lastTokenIndex() const { return significant_.back(); }
    // Moves to the first significant token at or after `tokenIndex`.
    void skipTo(std::size_t tokenIndex) {
        while (pos_ < significant_.size() && significant_[pos_] < tokenIndex) ++pos_;
    }
    // Binary search over the sorted list of significant indexes. The result is the span index of
    // the significant token before `tokenIndex`, or tokens_.size() when there is none. Example:
    // with significant tokens at 0, 2 and 5, tokenIndex 5 gives 2 and tokenIndex 0 gives the span
    // size.
    std::size_t previousTokenIndex(std::size_t tokenIndex) const {
        const auto it = std::lower_bound(significant_.begin(), significant_.end(), tokenIndex);
        return it == significant_.begin() ? tokens_.size() : *(it - 1);
    }

private:
    TokenSpan tokens_;
    // Span indexes of the significant tokens, ascending. lastTokenIndex calls back() on this list,
    // so it needs at least one entry.
    std::vector<std::size_t> significant_;
    // Index into significant_, not into tokens_.
    std::size_t pos_ = 0;
};

// A quoted literal or identifier without its quotes ("" or '' inside become one).
std::string unquote(const Token& t) {
    // Any token that is not quoted comes back exactly as written, with no case folding.
    if (t.kind != TokenKind::String && t.kind != TokenKind::QuotedIdent) return std::string(t.text);
    const char quote = t.text.front();
    std::string out;
    // Drops the first and last character. A token shorter than two characters yields an empty
    // inner text.
    const std::string_view inner = t.text.substr(1, t.text.size() >= 2 ? t.text.size() - 2 : 0);
    for (std::size_t i = 0; i < inner.size(); ++i) {
        out += inner[i];
        // A doubled quote char becomes one: 'it''s' gives it's. The second quote is skipped so it
        // cannot start another pair.
        if (inner[i] == quote && i + 1 < inner.size() && inner[i + 1] == quote) ++i;
    }
    return out;
}

// One part of an object name: unquoted in upper case, quoted as written.
std::optional<std::string> namePart(const Token* t) {
    if (!t) return std::nullopt;
    // Unquoted words are folded to upper case, so emp and EMP name the same object, while "emp" in
    // double quotes keeps its case. String literals and every other kind give nullopt.
    if (t->kind == TokenKind::Word) return toUpperAscii(t->text);
    if (t->kind == TokenKind::QuotedIdent) return unquote(*t);
    return std::nullopt;
}

// A possibly qualified name, with its parts joined by "." after each part has been normalised by
// namePart.
struct DottedName {
    std::string text;  // "VOREX.PKG_VOREX.SET_EMPRESA"
    // The number of parts. routineCall uses it to tell a bare word (1) from a qualified call (2 or
    // more).
    std::size_t parts = 0;
};

// Takes name parts joined by "." from the cursor. Example: vx."Pkg".run gives text VX.Pkg.RUN with
// 3 parts. If the first token is no name part, nothing is taken and the result is nullopt.
std::optional<DottedName> readDottedName(TokenCursor& c) {
    auto part = namePart(c.peek());
    if (!part) return std::nullopt;
    c.take();
    DottedName name{std::move(*part), 1};
    while (c.peekOp(".")) {
        auto next = namePart(c.peek(1));
        // A "." not followed by a name part ends the name. The "." is left untaken for the caller.
        if (!next) break;
        c.take();
        c.take();
        name.text += '.' + *next;
        ++name.parts;
    }
    return name;
}

// An optional sign, then one Number token. For "- 5" the result is -5; "+" is accepted only when
// no "-" came before it.
std::optional<long long> readInteger(TokenCursor& c) {
    const bool negative = c.acceptOp("-");
    if (!negative) c.acceptOp("+");
    const Token* t = c.peek();
    if (!t || t->kind != TokenKind::Number) return std::nullopt;
    long long value = 0;
    const auto [end, ec] = std::from_chars(t->text.data(), t->text.data() + t->text.size(), value);
    // The whole token text must parse as a long long. "1.5", or a value too large for the type,
    // leaves the Number token untaken and returns nullopt.
    if (ec != std::errc() || end != t->text.data() + t->text.size()) return std::nullopt;
    c.take();
    return negative ? -value : value;
}

// A parenthesised SELECT where SQLite wants a bare one (the statement itself
// or a member of a compound select) becomes "SELECT * FROM (...)".
void unwrapParenthesisedSelects(Nodes& nodes, bool statementLevel) {
    // i moves over the list as it grows. After a prefix is inserted, i is advanced past it, so the
    // same group is never prefixed twice.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        Node& n = nodes[i];
        if (n.kind != NodeKind::Group) continue;
        // Recurses before testing this group, with statementLevel false. A subquery in FROM or
        // inside an expression is therefore unwrapped only when it is itself a member of a
        // compound select.
        unwrapParenthesisedSelects(n.children, false);
        const std::size_t first = nextSignificant(n.children, 0);
        if (first == n.children.size() || !(n.children[first].isWord("SELECT") || n.children[first].isWord("WITH"))) {
            continue;
        }
        const std::size_t p = previousSignificant(nodes, i);
        // Handles UNION ALL. When the node before the group is ALL, the set operator is looked for
        // one step further back.
        const std::size_t beforeAll =
            p != std::string::npos && nodes[p].isWord("ALL") ? previousSignificant(nodes, p) : std::string::npos;
        const std::size_t next = nextSignificant(nodes, i + 1);
        // A group is a compound member when a set operator precedes it, directly or through ALL.
        // It is also a member when it comes first and either stands at statement level or is
        // followed by a set operator. Example: (SELECT 1) UNION (SELECT 2) becomes SELECT * FROM
        // (SELECT 1) UNION SELECT * FROM (SELECT 2).
        const bool member =
            (p != std::string::npos && isSetOperator(nodes[p])) ||
            (beforeAll != std::string::npos && isSetOperator(nodes[beforeAll])) ||
            (p == std::string::npos && (statementLevel || (next < nodes.size() && isSetOperator(nodes[next]))));
        if (!member) continue;
        // Inserted in front of the group, which stays in place as the FROM source.
        const std::array<Node, 6> prefix = {Node::word("SELECT"), Node::space(),      Node::op("*"),
                                            Node::space(),        Node::word("FROM"), Node::space()};
        nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(i), prefix.begin(), prefix.end());
        i += prefix.size();
    }
}

// Whether a group holds a comma at its own level (a row value or an argument list).
bool hasTopLevelComma(const Node& group) {
    // Looks only at the group's direct children. Commas inside nested groups are nested nodes
    // there, so a call such as (f(a, b)) has no top-level comma.
    return std::any_of(group.children.begin(), group.children.end(), [](const Node& n) { return n.isOp(","); });
}

// The argument group of a concatenation call when the nodes [begin, end) are
// one (alone, or inside parentheses that hold nothing else); null otherwise.
Node* concatenationArguments(Nodes& nodes, std::size_t begin, std::size_t end) {
    // first and second are clamped to `end`, so only the range [begin, end) is read, even when
    // significant nodes follow it.
    const std::size_t first = std::min(nextSignificant(nodes, begin), end);
    if (first == end) return nullptr;
    const std::size_t second = std::min(nextSignificant(nodes, first + 1), end);
    // A range that is one parenthesised group is searched inside, so (VX_CONCAT(a, b)) and
    // ((VX_CONCAT(a, b))) both give the group (a, b).
    if (second == end && nodes[first].kind == NodeKind::Group)
        return concatenationArguments(nodes[first].children, 0, nodes[first].children.size());
    // The range must be exactly VX_CONCAT followed by its argument group, with nothing significant
    // after that group. An expression such as VX_CONCAT(a, b) || c does not qualify.
    if (!nodes[first].isWord("VX_CONCAT") || second == end || nodes[second].kind != NodeKind::Group ||
        std::min(nextSignificant(nodes, second + 1), end) != end)
        return nullptr;
    return &nodes[second];
}

// Upper bound on arguments per flattened call, kept under SQLite's limit of 127. A chain longer
// than this is split across nested calls.
constexpr std::size_t kMaxCallArguments = 100;

// SQLite's parser holds about a hundred levels of its grammar, far fewer than
// the nesting Oracle reads. What the rewriter hands over is kept as flat as the
// meaning allows: "((x))" is "(x)", and a concatenation that is an argument of
// a concatenation gives its arguments to the outer call (|| is associative,
// nulls included). Bottom-up, so each group is looked at once.
void flattenForEngine(Nodes& nodes) {
    // First pass, over children before parents. Each group whose only significant child is another
    // group without a top-level comma is replaced by that inner group. Example: ((x)) becomes (x).
    // ((a, b)) stays as written, because the inner group is a row value and dropping a level would
    // change it.
    for (Node& n : nodes) {
        if (n.kind != NodeKind::Group) continue;
        flattenForEngine(n.children);
        for (;;) {
            // Repeats until the group holds more than one significant node or a non-group.
            // Example: (((x))) shrinks in two rounds.
            const std::size_t first = nextSignificant(n.children, 0);
            if (first == n.children.size() || nextSignificant(n.children, first + 1) != n.children.size()) break;
            if (n.children[first].kind != NodeKind::Group || hasTopLevelComma(n.children[first])) break;
            Node inner = std::move(n.children[first]);
            n = std::move(inner);
        }
    }
    // Second pass. Nested groups were already flattened by the first pass's recursion, so inner
    // concatenation calls have their final argument lists before the outer call takes them over.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (!nodes[i].isWord("VX_CONCAT")) continue;
        const std::size_t g = nextSignificant(nodes, i + 1);
        if (g == nodes.size() || nodes[g].kind != NodeKind::Group) continue;
        Nodes& args = nodes[g].children;
        // SQLite takes at most 127 arguments in a call: a long chain stays a few calls deep.
        std::size_t count = static_cast<std::size_t>(std::count_if(args.begin(), args.end(), [](const Node& a) {
                                return a.isOp(",");
                            })) + 1;
        Nodes flat;
        std::size_t begin = 0;
        // k runs one step past the end, so the last argument, which has no comma after it, is
        // handled like the others.
        for (std::size_t k = 0; k <= args.size(); ++k) {
            if (k < args.size() && !args[k].isOp(",")) continue;
            if (begin > 0) flat.push_back(Node::op(","));
            // Null when this argument is not a lone concatenation call, possibly inside
            // parentheses. Such an argument is copied as it is.
            Node* inner = concatenationArguments(args, begin, k);
            const std::size_t innerCount =
                inner ? static_cast<std::size_t>(std::count_if(inner->children.begin(), inner->children.end(),
                                                               [](const Node& a) { return a.isOp(","); })) + 1
                      : 0;
            // Splicing replaces one argument with innerCount arguments. Example: count 99 with an
            // inner call of 3 arguments would make 101, more than 100, so that inner call is kept
            // whole.
            if (inner && count - 1 + innerCount > kMaxCallArguments) inner = nullptr;
            if (inner) {
                // Example: VX_CONCAT(a, VX_CONCAT(b, c)) starts with count 2 and becomes
                // VX_CONCAT(a, b, c) with count 3.
                count += innerCount - 1;
                std::move(inner->children.begin(), inner->children.end(), std::back_inserter(flat));
            } else {
                std::move(args.begin() + static_cast<std::ptrdiff_t>(begin), args.begin() + static_cast<std::ptrdiff_t>(k),
                          std::back_inserter(flat));
            }
            // The next argument starts after the comma at k.
            begin = k + 1;
        }
        args = std::move(flat);
    }
}

std::pair<int, int> lineAndColumn(std::string_view text, std::size_t offset) {
    int line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return {line, static_cast<int>(offset - lineStart) + 1};
}

// Drops Space tokens at both ends only. Comments and inner blanks stay.
TokenSpan withoutOuterBlanks(TokenSpan tokens) {
    while (!tokens.empty() && tokens.front().kind == TokenKind::Space) tokens = tokens.subspan(1);
    while (!tokens.empty() && tokens.back().kind == TokenKind::Space) tokens = tokens.first(tokens.size() - 1);
    return tokens;
}

using Kind = Translation::Kind;

// Translates the statements of one text; parameters are numbered across all
// statements of a block.
class StatementTranslator {
public:
    // Keeps a view of the whole original text. Token offsets index into it, and the role password,
    // routine bodies and error positions are read from it.
    StatementTranslator(std::string_view text, const Catalog& catalog) : text_(text), catalog_(catalog) {}

    // Dispatches on the leading words. An empty or blank-only statement is ORA-00900.
    Translation statement(TokenSpan tokens) {
        const TokenCursor head(tokens);
        if (head.atEnd()) throw invalidStatement();
        // Blocks, routines and triggers are taken with their raw tokens. Their bodies hold
        // semicolons, which withoutTerminator would reject as a second statement.
        if (head.peekWord("BEGIN") || head.peekWord("DECLARE")) return block(tokens);
        if (head.peekWord("CREATE")) {
            // CREATE OR REPLACE moves the kind word from position 1 to position 3.
            const std::size_t afterOrReplace = head.peekWord("OR", 1) && head.peekWord("REPLACE", 2) ? 3 : 1;
            if (head.peekWord("FUNCTION", afterOrReplace) || head.peekWord("PROCEDURE", afterOrReplace)) {
                return routine(tokens);
            }
            // TEMP or TEMPORARY before TRIGGER is skipped in the same way.
            const std::size_t afterTemp = head.peekWord("TEMP", 1) || head.peekWord("TEMPORARY", 1) ? 2 : 1;
            if (head.peekWord("TRIGGER", afterTemp)) return trigger(tokens);
        }

        // From here on, a trailing ";" is dropped, and anything significant after it fails with
        // ORA-00933.
        const TokenSpan stmt = withoutTerminator(tokens);
        TokenCursor c(stmt);
        if (c.peekWord("SELECT") || c.peekWord("WITH")) return sql(Kind::Query, stmt, false);
        if (c.peekOp("(")) {
            std::size_t k = 0;
            while (c.peek(k) && c.peek(k)->isOp("(")) ++k;
            // Any number of opening parentheses may come before SELECT or WITH. Any other
            // parenthesised start is ORA-00900.
            if (c.peekWord("SELECT", k) || c.peekWord("WITH", k)) return sql(Kind::Query, stmt, false);
            throw invalidStatement();
        }
        // DROP and ALTER go through the same DML pipeline as INSERT, UPDATE and DELETE.
        for (const std::string_view dml : {"INSERT", "UPDATE", "DELETE", "DROP", "ALTER"}) {
            if (c.peekWord(dml)) return sql(Kind::Dml, stmt, false);
        }
        if (c.peekWord("COMMIT")) return transactionEnd(Kind::Commit, c);
        if (c.peekWord("ROLLBACK")) return transactionEnd(Kind::Rollback, c);
        // SET ROLE is taken as two words before role() reads the name.
        if (c.peekWord("SET") && c.peekWord("ROLE", 1)) {
            c.take();
            c.take();
            return role(Kind::SetRole, c);
        }
        // CREATE SEQUENCE and CREATE ROLE are parsed into fields. CREATE [UNIQUE] INDEX, and
        // CREATE [TEMP|TEMPORARY] TABLE or VIEW, are passed on as SQL.
        if (c.acceptWord("CREATE")) {
            if (c.acceptWord("SEQUENCE")) return sequence(c);
            if (c.acceptWord("ROLE")) return role(Kind::CreateRole, c);
            if (c.acceptWord("UNIQUE")) {
                if (c.peekWord("INDEX")) return sql(Kind::Dml, stmt, false);
                throw invalidStatement();
            }
            // Accepts at most one of TEMP and TEMPORARY.
            if (!c.acceptWord("TEMP")) c.acceptWord("TEMPORARY");
            if (c.peekWord("TABLE") || c.peekWord("INDEX") || c.peekWord("VIEW")) return sql(Kind::Dml, stmt, false);
        }
        // Any other statement is ORA-00900, including a CREATE of an unhandled kind.
        throw invalidStatement();
    }

private:
    // The statement without a trailing ";"; anything but comments after it is a second statement.
    static TokenSpan withoutTerminator(TokenSpan tokens) {
        // firstTopLevelSemicolon returns the span size when there is no ";", and the statement is
        // then kept whole.
        const std::size_t semicolon = firstTopLevelSemicolon(tokens);
        if (semicolon == tokens.size()) return tokens;
        // Example: "SELECT 1; -- done" passes, because the comment is not significant. "SELECT 1;
        // SELECT 2" fails with ORA-00933.
        if (!TokenCursor(tokens.subspan(semicolon + 1)).atEnd()) throw notProperlyEnded();
        return tokens.first(semicolon);
    }

    // The order of passes matters: each pass works on the tree the previous one left. triggerBody
    // skips the checks and the column and row handling that only apply to a top-level statement.
    // params_ is passed to the rewriter by reference, so parameters are numbered across all the
    // statements of this translator.
    Translation sql(Kind kind, TokenSpan tokens, bool triggerBody) {
        const ExpressionRewriter rewriter(catalog_, params_, {triggerBody});
        Nodes tree = buildTree(tokens);
        if (!triggerBody) {
            // Checks the tree as written, before any rewriting moves its parts.
            checkMissingExpressions(tree);
            // Column names matter where rows come back or a view or table is made of them.
            const std::size_t first = nextSignificant(tree, 0);
            if (kind == Kind::Query || (first < tree.size() && tree[first].isWord("CREATE")))
                addColumnHeaders(tree, catalog_);
        }
        Nodes nodes = rewriter.rewrite(tree);
        Translation t;
        // The FOR UPDATE clause is taken out of the tree first and recorded in t. Later,
        // addRowLockQuery reads t.forUpdate.
        if (kind == Kind::Query) takeForUpdate(nodes, t);
        rewriteSpecialForms(nodes);
        if (!triggerBody) rewriteRowLimits(nodes);
        if (!triggerBody) {
            checkGrouping(nodes);
            qualifyByOwnTableNames(nodes);
            guardSingleRowSubqueries(nodes);
        }
        rewriteOuterJoins(nodes);
        rewriteConcatenation(nodes);
        addOracleNullOrdering(nodes);
        rewriteListagg(nodes);
        // Only for queries, since a DML statement has no compound select at the top.
        if (kind == Kind::Query) unwrapParenthesisedSelects(nodes, true);
        // Runs after the rewriting passes, so the nesting it reduces is the nesting that SQLite
        // receives.
        flattenForEngine(nodes);
        if (kind == Kind::Dml && !triggerBody) {
            convertStoredValues(nodes, catalog_);
            addColumnTypeChecks(nodes);
        }
        if (!triggerBody) convertComparisons(nodes, catalog_);
        if (t.forUpdate) addRowLockQuery(nodes, catalog_, t);
        if (kind == Kind::Dml && !triggerBody) addDmlRowLockQuery(nodes, catalog_, t);
        t.kind = kind;
        t.sql = serialize(nodes);
        // Holds the names of every parameter numbered so far by this translator, not only those of
        // this statement.
        t.params = params_.names();
        return t;
    }

    // The body of a trigger holds its own semicolons: only a ";" after the final END ends it.
    Translation trigger(TokenSpan tokens) {
        // Finds the last significant token. A trailing ";" is cut off, and the token before it
        // must be the END of the body.
        const TokenCursor c(tokens);
        std::size_t last = c.lastTokenIndex();
        std::size_t end = tokens.size();
        if (tokens[last].isOp(";")) {
            end = last;
            last = c.previousTokenIndex(last);
        }
        // last is tokens.size() when ";" is the only significant token, so that case is also
        // ORA-00933.
        if (last >= tokens.size() || !tokens[last].isWord("END")) throw notProperlyEnded();
        return sql(Kind::Dml, tokens.first(end), true);
    }

    // COMMIT or ROLLBACK, with an optional WORK and nothing after it.
    static Translation transactionEnd(Kind kind, TokenCursor& c) {
        c.take();
        c.acceptWord("WORK");
        if (!c.atEnd()) throw notProperlyEnded();
        Translation t;
        t.kind = kind;
        return t;
    }

    // SET ROLE r [IDENTIFIED BY p] / CREATE ROLE r [NOT IDENTIFIED | IDENTIFIED BY p]
    Translation role(Kind kind, TokenCursor& c) const {
        // The name is normalised by namePart, so an unquoted role name is stored in upper case.
        Translation t;
        t.kind = kind;
        const auto name = namePart(c.peek());
        if (!name) throw notProperlyEnded();
        c.take();
        t.name = *name;
        if (c.atEnd()) return t;
        // NOT IDENTIFIED is read only for CREATE ROLE, and it must end the statement.
        if (kind == Kind::CreateRole && c.acceptWord("NOT")) {
            if (!c.acceptWord("IDENTIFIED") || !c.atEnd()) throw notProperlyEnded();
            return t;
        }
        if (!c.acceptWord("IDENTIFIED") || !c.acceptWord("BY")) throw notProperlyEnded();
        // IDENTIFIED BY with nothing after it is ORA-00988.
        if (c.atEnd()) throw missingPassword();
        if (c.remaining() == 1) {
            // One token is unquoted: 'pw' and "pw" both give pw, and an unquoted word keeps its
            // case.
            t.password = unquote(c.take());
        } else {
            // Several tokens are taken as the raw text from the first to the end of the last, with
            // any blanks between them, so the password reaches the Translation as written.
            const std::size_t begin = c.peek()->offset;
            const Token* last = c.peek(c.remaining() - 1);
            t.password = std::string(text_.substr(begin, last->offset + last->text.size() - begin));
        }
        return t;
    }

    // CREATE SEQUENCE s [START WITH n] [INCREMENT BY n] [other Oracle options, ignored]
    static Translation sequence(TokenCursor& c) {
        // Options may come in any order. A repeated option overwrites the earlier value.
        Translation t;
        t.kind = Kind::CreateSequence;
        const auto name = readDottedName(c);
        if (!name) throw notProperlyEnded();
        t.name = name->text;
        while (!c.atEnd()) {
            if (c.acceptWord("START")) {
                // START must be followed by WITH and an integer.
                const auto n = c.acceptWord("WITH") ? readInteger(c) : std::nullopt;
                if (!n) throw notProperlyEnded();
                t.startWith = *n;
            } else if (c.acceptWord("INCREMENT")) {
                const auto n = c.acceptWord("BY") ? readInteger(c) : std::nullopt;
                if (!n) throw notProperlyEnded();
                // An increment of 0 is ORA-04002. Negative increments are kept.
                if (*n == 0) throw zeroSequenceIncrement();
                t.incrementBy = *n;
            } else if (c.acceptWord("CACHE")) {
                const auto n = readInteger(c);
                if (!n) throw notProperlyEnded();
                // Example: CACHE 1 is ORA-04010, CACHE 20 is kept. NOCACHE records 1.
                if (*n < 2) throw RewriteError{4010, "ORA-04010: the number of values to CACHE must be greater than 1"};
                t.cache = *n;
            } else if (c.acceptWord("NOCACHE")) {
                t.cache = 1;
            } else if (c.acceptWord("MINVALUE") || c.acceptWord("MAXVALUE")) {
                // MINVALUE and MAXVALUE need an integer, which is read and not kept.
                if (!readInteger(c)) throw notProperlyEnded();
            } else if (c.acceptWord("NOMINVALUE") || c.acceptWord("NOMAXVALUE") ||
                       c.acceptWord("CYCLE") || c.acceptWord("NOCYCLE") || c.acceptWord("ORDER") ||
                       c.acceptWord("NOORDER")) {
                // Oracle tuning options: nothing to keep for the sequence store.
            } else {
                // An unknown word or token among the options is ORA-00933.
                throw notProperlyEnded();
            }
        }
        return t;
    }

    // CREATE [OR REPLACE] FUNCTION|PROCEDURE name [(p [mode] [type], ...)] [RETURN type] AS|IS body
    Translation routine(TokenSpan tokens) const {
        // The first token is CREATE. When OR follows, the next token is taken as REPLACE.
        TokenCursor c(tokens);
        c.take();
        if (c.acceptWord("OR")) c.take();
        Translation t;
        t.kind = Kind::CreateRoutine;
        // FUNCTION or PROCEDURE, upper-cased.
        t.routineKind = toUpperAscii(c.take().text);
        const auto name = readDottedName(c);
        if (!name) throw invalidStatement();
        t.name = name->text;
        std::vector<std::string> paramTypes;
        // Fills one name per parameter in routineParams, and one type entry per parameter in
        // paramTypes, so the two lists stay index-aligned. Without a parameter list both stay
        // empty.
        if (c.acceptOp("(")) readRoutineParams(c, t.routineParams, paramTypes);

        std::size_t bodyAfter = 0;  // index of the AS/IS (or RETURN) token
        if (c.peekWord("AS") || c.peekWord("IS")) {
            bodyAfter = c.tokenIndex();
        } else if (c.peekWord("RETURN")) {
            // returnTypeEnd gives the index of the AS or IS after a return type, or the index of
            // RETURN when what follows is no type.
            bodyAfter = returnTypeEnd(c);
        } else {
            throw invalidStatement();
        }
        // Without "RETURN type AS|IS" the body is the RETURN itself.
        const Token& marker = tokens[bodyAfter];
        // The body starts after AS or IS, or at the RETURN itself when no type followed it.
        // Example: "CREATE FUNCTION f RETURN 1;" has the body "RETURN 1;".
        const std::size_t bodyBegin = marker.isWord("RETURN") ? marker.offset : marker.offset + marker.text.size();
        // The body runs to the end of the last token, so a trailing ";" stays in it.
        const std::size_t bodyEnd = tokens.back().offset + tokens.back().text.size();
        std::string_view body = text_.substr(bodyBegin, bodyEnd - bodyBegin);
        const auto blank = [](char ch) {
            return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f' || ch == '\v';
        };
        while (!body.empty() && blank(body.front())) body.remove_prefix(1);
        while (!body.empty() && blank(body.back())) body.remove_suffix(1);
        // A body that is only whitespace is ORA-00900.
        if (body.empty()) throw invalidStatement();
        t.body = std::string(body);
        t.runBody = t.body;
        // "AS v NUMBER; BEGIN ... END;": the declarations of a routine's block come without DECLARE.
        const std::vector<Token> bodyTokens = tokenize(t.body, LexMode::Tolerant);
        const TokenCursor first(bodyTokens);
        // Tokenized tolerantly, since the body is only inspected here. A body that starts with
        // anything but a word counts as a statement start.
        bool statementStart = !first.peek() || first.peek()->kind != TokenKind::Word;
        for (const char* k : {"BEGIN", "DECLARE", "SELECT", "WITH", "INSERT", "UPDATE", "DELETE", "CREATE", "DROP",
                              "ALTER", "COMMIT", "ROLLBACK", "SET", "RETURN"}) {
            statementStart = statementStart || first.peekWord(k);
        }
        // A body that opens with no statement keyword begins with declarations. Example: "v
        // NUMBER; BEGIN ... END;" becomes runnable as "DECLARE v NUMBER; BEGIN ... END;".
        if (!statementStart) t.runBody = "DECLARE " + t.runBody;
        // A PL/SQL body names its parameters without a colon, as variables that
        // start with the values the caller binds (by name, as :name is bound).
        const bool plsql = !statementStart || first.peekWord("BEGIN") || first.peekWord("DECLARE");
        std::string parameters;
        for (std::size_t k = 0; plsql && k < t.routineParams.size(); ++k) {
            // A parameter without a plain scalar type (OUT, %TYPE, ...) is skipped and gets no
            // variable.
            if (paramTypes[k].empty()) continue;
            // Example: P_ID NUMBER adds "P_ID NUMBER := :P_ID; ".
            parameters += t.routineParams[k] + " " + paramTypes[k] + " := :" + t.routineParams[k] + "; ";
        }
        if (!parameters.empty()) {
            const std::size_t declare =
                first.peekWord("BEGIN") ? std::string::npos : t.runBody.find_first_of(" \t\r\n");
            // Example: with P_ID NUMBER and body "v NUMBER; BEGIN ...", runBody becomes "DECLARE
            // P_ID NUMBER := :P_ID; v NUMBER; BEGIN ...".
            t.runBody = "DECLARE " + parameters + (declare == std::string::npos ? t.runBody : t.runBody.substr(declare + 1));
        }
        return t;
    }

    // (p [IN] type [DEFAULT ...], ...): the names, and each one's type when it is a
    // plain scalar type PL/SQL variables take (empty otherwise: %TYPE, OUT, ...).
    static void readRoutineParams(TokenCursor& c, std::vector<std::string>& out, std::vector<std::string>& types) {
        // Runs after the "(" has been taken. Each round reads one parameter up to a top-level ","
        // or the ")" that closes the list.
        for (;;) {
            const auto param = namePart(c.peek());
            if (!param) throw invalidStatement();
            c.take();
            out.push_back(*param);
            std::string type;
            bool plain = true, typeDone = false;
            int depth = 0;
            for (;;) {
                // A list that runs out before its ")" is ORA-00933.
                if (c.atEnd()) throw notProperlyEnded();
                const Token& t = c.take();
                if (t.isOp("(")) {
                    ++depth;
                } else if (t.isOp(")")) {
                    // A ")" at depth 0 closes the list. depth drops to -1 and, after the type is
                    // stored, ends the loop.
                    if (depth-- == 0) break;
                } else if (depth == 0 && t.isOp(",")) {
                    break;
                }
                // OUT (also in IN OUT), % of %TYPE, and a qualified type mark the parameter as not
                // plain.
                if (t.isWord("OUT") || t.isOp("%") || t.isOp(".")) plain = false;
                if (t.isWord("DEFAULT") || t.isOp(":=")) typeDone = true;
                // Only words before DEFAULT or := form the type. IN and NOCOPY are left out, and
                // size numbers are not words. Example: "p IN VARCHAR2(20) DEFAULT 'x'" has the
                // type VARCHAR2.
                if (!typeDone && t.kind == TokenKind::Word && !t.isWord("IN") && !t.isWord("NOCOPY"))
                    type += (type.empty() ? "" : " ") + toUpperAscii(t.text);
            }
            // Only these six single-word types become variables. Example: "p LONG RAW" has the
            // type "LONG RAW", which is not listed, so it gets an empty entry.
            const bool scalar = type == "NUMBER" || type == "VARCHAR2" || type == "VARCHAR" || type == "DATE" ||
                                type == "INTEGER" || type == "PLS_INTEGER";
            types.push_back(plain && scalar ? type : std::string());
            if (depth < 0) return;
        }
    }

    // At "RETURN": the index of the AS/IS after a return type, or of the RETURN
    // when what follows is no type.
    static std::size_t returnTypeEnd(TokenCursor& c) {
        // Scans a return type: words, ".", "%" and balanced parentheses at depth 0, up to AS or
        // IS. Example: "RETURN NUMBER(10) IS" gives the index of IS. "RETURN x + 1;" stops at "+"
        // and gives the index of RETURN.
        const std::size_t returnIndex = c.tokenIndex();
        c.take();
        int depth = 0;
        while (!c.atEnd()) {
            const Token& t = *c.peek();
            if (depth == 0 && (t.isWord("AS") || t.isWord("IS"))) return c.tokenIndex();
            if (t.isOp("(")) {
                ++depth;
            } else if (t.isOp(")")) {
                // A ")" with no matching "(" ends the scan, and the RETURN index is returned.
                if (--depth < 0) break;
            } else if (depth == 0 && !(t.kind == TokenKind::Word || t.isOp(".") || t.isOp("%"))) {
                break;
            }
            c.take();
        }
        return returnIndex;
    }

    // ----- PL/SQL blocks -----

    // An anonymous block: [DECLARE ...] BEGIN ... [EXCEPTION ...] END; the
    // statements of all its levels share one parameter numbering.
    Translation block(TokenSpan tokens) {
        TokenCursor c(tokens);
        // plsqlBlock leaves the cursor after END and its optional label. Only a ";" may follow.
        Translation t = plsqlBlock(tokens, c);
        c.acceptOp(";");
        if (!c.atEnd()) throw notProperlyEnded();
        t.params = params_.names();
        // Each statement of the outer list gets the full set of parameter names, as numbered
        // across every level of the block.
        for (Translation& s : t.statements) s.params = t.params;
        return t;
    }

    // Blocks and IF statements nest no deeper than expressions do.
    struct Nesting {
        // Counts the open blocks and IF statements in nesting_. A 256th level is ORA-03001.
        explicit Nesting(int& depth) : depth_(depth) {
            if (++depth_ > static_cast<int>(kMaxNesting)) {
                // Undone here because the destructor does not run when the constructor throws.
                --depth_;
                throw nestedTooDeeply();
            }
        }
        // Restores the count when the scope ends, including when it ends by an exception.
        ~Nesting() { --depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;
        int& depth_;
    };

    // Each block gets a new variable scope and a new number from blocks_. The same name declared
    // in two blocks therefore maps to two parameters, for example %1:V and %2:V.
    Translation plsqlBlock(TokenSpan tokens, TokenCursor& c) {
        const Nesting nesting(nesting_);
        Translation t;
        t.kind = Kind::Block;
        variables_.emplace_back();
        const std::string scope = std::to_string(++blocks_);
        if (c.acceptWord("DECLARE")) {
            // Declarations run up to BEGIN. Reaching the end first is ORA-00933.
            while (!c.peekWord("BEGIN")) {
                if (c.atEnd()) throw notProperlyEnded();
                declaration(tokens, c, scope, t.declarations);
            }
        }
        if (!c.acceptWord("BEGIN")) throw notProperlyEnded();
        t.statements = statementList(tokens, c);
        if (c.acceptWord("EXCEPTION")) {
            // Each WHEN lists OTHERS or predefined exceptions joined by OR. Other names are
            // rejected with their position.
            while (c.acceptWord("WHEN")) {
                Translation::Handler h;
                do {
                    const Token* name = c.peek();
                    if (!name || name->kind != TokenKind::Word) throw notProperlyEnded();
                    const std::string upper = toUpperAscii(name->text);
                    if (upper != "OTHERS" && !predefinedException(upper))
                        throw unsupportedPlsql("the exception " + upper, name->offset);
                    h.exceptions.push_back(upper);
                    c.take();
                } while (c.acceptWord("OR"));
                if (!c.acceptWord("THEN")) throw notProperlyEnded();
                // While handlerDepth_ is above zero, SQLERRM, SQLCODE and a bare RAISE are
                // accepted in the handler's statements.
                ++handlerDepth_;
                h.statements = statementList(tokens, c);
                --handlerDepth_;
                t.handlers.push_back(std::move(h));
            }
            // EXCEPTION with no WHEN after it is ORA-00933.
            if (t.handlers.empty()) throw notProperlyEnded();
        }
        if (!c.acceptWord("END")) throw notProperlyEnded();
        // A word after END is read as the block's label and skipped, without being compared to
        // anything.
        if (c.peek() && c.peek()->kind == TokenKind::Word) c.take();  // END label
        // Drops this block's scope, so its variables are no longer found by withVariables or
        // variable().
        variables_.pop_back();
        return t;
    }

    // The message of a predefined exception that RAISE and WHEN name; nullptr for other names.
    static const char* predefinedException(const std::string& upper) {
        // A linear search over six entries. The returned message becomes Translation::name of a
        // RAISE.
        static const std::pair<const char*, const char*> known[] = {
            {"NO_DATA_FOUND", "ORA-01403: no data found"},
            {"TOO_MANY_ROWS", "ORA-01422: exact fetch returns more than requested number of rows"},
            {"ZERO_DIVIDE", "ORA-01476: divisor is equal to zero"},
            {"DUP_VAL_ON_INDEX", "ORA-00001: unique constraint violated"},
            {"VALUE_ERROR", "ORA-06502: PL/SQL: numeric or value error"},
            {"INVALID_NUMBER", "ORA-01722: invalid number"},
        };
        for (const auto& [name, message] : known) {
            if (upper == name) return message;
        }
        return nullptr;
    }

    // name [CONSTANT] type [NOT NULL] [:= | DEFAULT expression];
    void declaration(TokenSpan tokens, TokenCursor& c, const std::string& scope, std::vector<Translation>& out) {
        // The variable name is upper-cased, so v and V are the same variable.
        const Token& nameToken = c.take();
        if (nameToken.kind != TokenKind::Word) throw notProperlyEnded();
        const std::string name = toUpperAscii(nameToken.text);
        // These words start declarations that are not run, and they are rejected at their
        // position.
        for (const char* construct : {"CURSOR", "TYPE", "PRAGMA", "PROCEDURE", "FUNCTION", "SUBTYPE"}) {
            if (name == construct) throw unsupportedPlsql(name, nameToken.offset);
        }
        c.acceptWord("CONSTANT");
        const Token* typeToken = c.peek();
        if (!typeToken || typeToken->kind != TokenKind::Word) throw notProperlyEnded();
        std::string type = toUpperAscii(typeToken->text);
        if (type == "EXCEPTION") throw unsupportedPlsql("a user-defined exception", typeToken->offset);
        c.take();
        // table.column%TYPE and table%ROWTYPE are rejected. The error names the attribute found
        // after "%", or %TYPE when the scan reaches ";" first.
        if (c.peekOp("%") || c.peekOp(".")) {
            // v table.column%TYPE, v table%ROWTYPE
            const std::size_t at = c.peek()->offset;
            std::string attribute = "%TYPE";
            while (!c.atEnd() && !c.peekOp(";")) {
                if (c.peekOp("%") && c.peek(1)) {
                    attribute = "%" + toUpperAscii(c.peek(1)->text);
                    break;
                }
                c.take();
            }
            throw unsupportedPlsql(attribute, at);
        }
        // The tokens of a size are joined without spaces. Example: NUMBER(10, 2) gives the type
        // NUMBER(10,2).
        if (c.acceptOp("(")) {
            type += '(';
            while (!c.acceptOp(")")) {
                if (c.atEnd()) throw notProperlyEnded();
                type += std::string(c.take().text);
            }
            type += ')';
        }
        static const char* const scalarTypes[] = {"NUMBER",  "INTEGER", "PLS_INTEGER", "BINARY_INTEGER", "NUMERIC",
                                                  "DECIMAL", "FLOAT",   "VARCHAR2",    "VARCHAR",        "CHAR",
                                                  "DATE",    "NVARCHAR2"};
        // Only the part before "(" is checked against the list of scalar types.
        const std::string base = type.substr(0, type.find('('));
        if (std::none_of(std::begin(scalarTypes), std::end(scalarTypes), [&base](const char* k) { return base == k; }))
            throw unsupportedPlsql("the type " + base, typeToken->offset);
        // NOT must be followed by NULL.
        if (c.acceptWord("NOT") && !c.acceptWord("NULL")) throw notProperlyEnded();

        // The parameter name is "%", the block number, ":" and the upper-case name. Example: v in
        // the third block opened is %3:V. slot is zero-based, hence the minus one on what numberOf
        // returns.
        const std::string param = "%" + scope + ":" + name;
        const std::size_t slot = params_.numberOf(param) - 1;
        // The variable is registered in the innermost scope, where it shadows the same name in
        // outer blocks.
        variables_.back()[name] = param;
        // The conversion statement turns any value assigned to the variable into its declared
        // type.
        conversions_[param] = conversionOf(columnTypeOf(type), name);
        if (c.acceptOp(":=") || c.acceptWord("DEFAULT")) {
            const std::size_t begin = c.tokenIndex();
            // The initial value runs to the first top-level ";". A ";" that is missing is
            // ORA-00933.
            const std::size_t semicolon = begin + firstTopLevelSemicolon(tokens.subspan(begin));
            if (semicolon >= tokens.size()) throw notProperlyEnded();
            // The initial value becomes an assignment, added to the block's declarations in
            // declaration order.
            out.push_back(assignment(slot, param, withVariables(withoutOuterBlanks(tokens.subspan(begin, semicolon - begin)))));
            // The cursor is moved to the ";", which is then required by the acceptOp below.
            c.skipTo(semicolon);
        }
        if (!c.acceptOp(";")) throw notProperlyEnded();
    }

    // The statement that turns a value into a variable's type (its single parameter ?1).
    static std::string conversionOf(const ColumnType& type, const std::string& name) {
        // One statement with one parameter, chosen by the kind that columnTypeOf derived. Example:
        // a Date variable gives "SELECT VX_DATE_COL(?1)". The Number and Text forms carry
        // precision and scale, or length, plus the variable name. Kind Other gives an empty
        // string.
        switch (type.kind) {
        case ColumnType::Kind::Number:
            return "SELECT VX_NUMBER_COL(?1, " + std::to_string(type.precision) + ", " + std::to_string(type.scale) +
                   ", '" + name + "')";
        case ColumnType::Kind::Date: return "SELECT VX_DATE_COL(?1)";
        case ColumnType::Kind::Text:
            return std::string("SELECT ") + (type.blankPadded ? "VX_CHAR_COL" : "VX_TEXT_COL") + "(?1, " +
                   std::to_string(type.length) + ", '" + name + "')";
        case ColumnType::Kind::Other: break;
        }
        return {};
    }

    // Statements up to the word that closes their list (END, ELSIF, ELSE, EXCEPTION, WHEN).
    std::vector<Translation> statementList(TokenSpan tokens, TokenCursor& c) {
        // The closing words are not taken. The caller reads which one stopped the list.
        std::vector<Translation> out;
        for (;;) {
            if (c.atEnd()) throw notProperlyEnded();
            if (c.peekWord("END") || c.peekWord("ELSIF") || c.peekWord("ELSE") || c.peekWord("EXCEPTION") ||
                c.peekWord("WHEN"))
                return out;
            if (c.peekWord("BEGIN") || c.peekWord("DECLARE")) {
                out.push_back(plsqlBlock(tokens, c));
                // A nested block used as a statement must be followed by ";".
                if (!c.acceptOp(";")) throw notProperlyEnded();
                continue;
            }
            if (c.peekWord("IF")) {
                out.push_back(ifStatement(tokens, c));
                continue;
            }
            for (const char* construct : {"LOOP", "WHILE", "FOR", "GOTO", "EXIT", "CONTINUE", "OPEN", "FETCH", "CLOSE",
                                          "EXECUTE", "CASE", "PRAGMA", "FORALL", "PIPE"}) {
                // Loop and cursor statements are rejected, named at their position.
                if (c.peekWord(construct)) throw unsupportedPlsql(construct, c.peek()->offset);
            }
            const std::size_t begin = c.tokenIndex();
            // Any other statement runs to the next top-level ";". Without one it is ORA-00933.
            const std::size_t semicolon = begin + firstTopLevelSemicolon(tokens.subspan(begin));
            if (semicolon >= tokens.size()) throw notProperlyEnded();
            c.skipTo(semicolon + 1);
            const TokenSpan piece = withoutOuterBlanks(tokens.subspan(begin, semicolon - begin));
            // An empty piece, as between ";;", is skipped.
            if (TokenCursor(piece).atEnd()) continue;
            simpleStatement(piece, out);
        }
    }

    // IF condition THEN ... [ELSIF condition THEN ...] [ELSE ...] END IF;
    Translation ifStatement(TokenSpan tokens, TokenCursor& c) {
        const Nesting nesting(nesting_);
        c.take();
        Translation t;
        t.kind = Kind::If;
        for (;;) {
            const std::size_t begin = c.tokenIndex();
            std::size_t then = begin;
            int depth = 0, cases = 0;
            // Searches for the THEN of this condition. THEN inside parentheses, or inside a CASE
            // ... END, belongs to the expression. Example: "IF CASE WHEN a THEN 1 END = 1 THEN"
            // counts CASE up and END down, so it stops at the second THEN.
            for (; then < tokens.size(); ++then) {
                const Token& k = tokens[then];
                if (k.isOp("(")) ++depth;
                else if (k.isOp(")")) --depth;
                else if (depth == 0 && k.isWord("CASE")) ++cases;
                else if (depth == 0 && cases > 0 && k.isWord("END")) --cases;
                else if (depth == 0 && cases == 0 && k.isWord("THEN")) break;
                else if (k.isOp(";")) throw notProperlyEnded();
            }
            // A condition with no THEN, or with nothing before THEN, is ORA-00933.
            if (then >= tokens.size() || then == begin) throw notProperlyEnded();
            c.skipTo(then + 1);
            // Each condition becomes a query yielding 1 or 0, with the block's variables turned
            // into parameters.
            t.conditions.push_back(condition(withVariables(withoutOuterBlanks(tokens.subspan(begin, then - begin)))));
            t.branches.push_back(statementList(tokens, c));
            if (c.acceptWord("ELSIF")) continue;
            // With ELSE there is one more branch than there are conditions.
            if (c.acceptWord("ELSE")) t.branches.push_back(statementList(tokens, c));
            break;
        }
        // The IF must close with END IF and ";".
        if (!c.acceptWord("END") || !c.acceptWord("IF") || !c.acceptOp(";")) throw notProperlyEnded();
        return t;
    }

    // Tokens made by the translator, pointing into texts it keeps.
    Token madeToken(TokenKind kind, std::string text, std::size_t offset) {
        // Token only views its text. A deque keeps the stored strings at fixed addresses as it
        // grows, so earlier made tokens stay valid.
        made_.push_back(std::move(text));
        return Token{kind, made_.back(), offset};
    }

    // The piece with every declared variable (and SQLERRM / SQLCODE in a handler) as its parameter.
    std::vector<Token> withVariables(TokenSpan piece) {
        // SQL% attributes are replaced first, so the loop below sees the parameter tokens they
        // become.
        std::vector<Token> out = withCursorAttributes(piece);
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (out[i].kind != TokenKind::Word) continue;
            std::size_t p = i, n = i + 1;
            while (p > 0 && !out[p - 1].significant()) --p;
            while (n < out.size() && !out[n].significant()) ++n;
            // A word next to "." is part of a qualified name such as t.v and is left alone, even
            // when a variable has that name.
            if ((p > 0 && out[p - 1].isOp(".")) || (n < out.size() && out[n].isOp("."))) continue;
            const std::string upper = toUpperAscii(out[i].text);
            const std::string* param = nullptr;
            // The innermost scope is searched first, so an inner declaration wins.
            for (auto scope = variables_.rbegin(); scope != variables_.rend() && !param; ++scope) {
                const auto it = scope->find(upper);
                if (it != scope->end()) param = &it->second;
            }
            std::string special;
            if (!param && handlerDepth_ > 0 && (upper == "SQLERRM" || upper == "SQLCODE")) {
                // SQLERRM(code) with an argument is rejected. The bare form becomes the parameter
                // %SQLERRM, and SQLCODE becomes %SQLCODE.
                if (n < out.size() && out[n].isOp("(")) throw unsupportedPlsql(upper + "(code)", out[i].offset);
                special = "%" + upper;
                param = &special;
            }
            // The word is replaced by ":" and the parameter name. Example: v declared in block 2
            // becomes :%2:V.
            if (param) out[i] = madeToken(TokenKind::Param, ":" + *param, out[i].offset);
        }
        return out;
    }

    // SQL%ROWCOUNT, SQL%FOUND and SQL%NOTFOUND: the rows the block's last
    // INSERT, UPDATE, DELETE or SELECT INTO touched, kept in the parameter "%ROWCOUNT".
    std::vector<Token> withCursorAttributes(TokenSpan piece) {
        std::vector<Token> out;
        for (std::size_t i = 0; i < piece.size(); ++i) {
            // SQL, "%" and the attribute may have blanks or comments between them.
            std::size_t percent = i + 1, attribute = 0;
            while (percent < piece.size() && !piece[percent].significant()) ++percent;
            attribute = percent + 1;
            while (attribute < piece.size() && !piece[attribute].significant()) ++attribute;
            if (!piece[i].isWord("SQL") || percent >= piece.size() || !piece[percent].isOp("%") ||
                attribute >= piece.size() || piece[attribute].kind != TokenKind::Word) {
                out.push_back(piece[i]);
                continue;
            }
            const std::string name = toUpperAscii(piece[attribute].text);
            const std::size_t at = piece[i].offset;
            const Token rowcount = madeToken(TokenKind::Param, ":%ROWCOUNT", at);
            // Example: SQL%FOUND becomes (:%ROWCOUNT > 0), and SQL%NOTFOUND becomes (:%ROWCOUNT =
            // 0).
            if (name == "ROWCOUNT") {
                out.push_back(rowcount);
            } else if (name == "FOUND" || name == "NOTFOUND") {
                out.push_back(madeToken(TokenKind::Operator, "(", at));
                out.push_back(rowcount);
                out.push_back(madeToken(TokenKind::Operator, name == "FOUND" ? ">" : "=", at));
                out.push_back(madeToken(TokenKind::Number, "0", at));
                out.push_back(madeToken(TokenKind::Operator, ")", at));
            } else {
                // Any other SQL% attribute is rejected at the position of SQL.
                throw unsupportedPlsql("SQL%" + name, piece[i].offset);
            }
            // Continues after the attribute, so the "%" and the attribute word are not copied.
            i = attribute;
        }
        return out;
    }

    // Tokens of "SELECT <expression>" around `expression`.
    std::vector<Token> selectOf(const std::vector<Token>& expression, const char* before, const char* after) {
        // Every token made here carries the offset of the expression's first token, so a position
        // in an error points at the expression.
        const std::size_t at = expression.empty() ? 0 : expression.front().offset;
        std::vector<Token> out{madeToken(TokenKind::Word, "SELECT", at), madeToken(TokenKind::Space, " ", at)};
        if (before) {
            // The fixed texts are tokenized strictly and copied into made_, because the tokens
            // tokenize returns would view a string that does not outlive the call.
            for (const Token& k : tokenize(before, LexMode::Strict)) out.push_back(madeToken(k.kind, std::string(k.text), at));
        }
        out.insert(out.end(), expression.begin(), expression.end());
        if (after) {
            for (const Token& k : tokenize(after, LexMode::Strict)) out.push_back(madeToken(k.kind, std::string(k.text), at));
        }
        return out;
    }

    Translation condition(const std::vector<Token>& expression) {
        if (expression.empty()) throw RewriteError{936, "ORA-00936: missing expression"};
        // CASE WHEN (c) THEN 1 ELSE 0 END yields 0 when c is false or null, so the IF statement
        // reads a plain 1 or 0.
        return sql(Kind::Query, selectOf(expression, "CASE WHEN (", ") THEN 1 ELSE 0 END"), false);
    }

    Translation assignment(std::size_t slot, const std::string& param, const std::vector<Token>& expression) {
        if (expression.empty()) throw RewriteError{936, "ORA-00936: missing expression"};
        // SELECT expr, whose single value is stored in the target slot after the variable's
        // conversion.
        Translation t = sql(Kind::Query, selectOf(expression, nullptr, nullptr), false);
        t.kind = Kind::Assign;
        t.targets = {slot};
        t.targetConversions = {conversions_[param]};
        return t;
    }

    // The parameter of the declared variable `name` (upper case); nullptr when none is declared.
    const std::string* variable(const std::string& name) const {
        // Same innermost-first lookup as withVariables.
        for (auto scope = variables_.rbegin(); scope != variables_.rend(); ++scope) {
            const auto it = scope->find(name);
            if (it != scope->end()) return &it->second;
        }
        return nullptr;
    }

    RewriteError undeclared(const Token& t) const {
        // PLS-00201 with the line and column of the token, read from the whole original text.
        const auto [line, column] = lineAndColumn(text_, t.offset);
        return undeclaredRoutine(toUpperAscii(t.text), line, column);
    }

    void simpleStatement(TokenSpan piece, std::vector<Translation>& out) {
        const TokenCursor p(piece);
        // NULL; is a statement that produces no Translation.
        if (p.remaining() == 1 && p.peekWord("NULL")) return;
        // An assignment: the second significant token is :=, and the target must be a declared
        // variable.
        if (p.remaining() > 1 && p.peek(1)->isOp(":=")) {
            const Token& target = *p.peek();
            const std::string* param = target.kind == TokenKind::Word ? variable(toUpperAscii(target.text)) : nullptr;
            if (!param) throw undeclared(target);
            TokenCursor rest(piece);
            rest.take();
            rest.take();
            const std::size_t begin = rest.tokenIndex();
            // The target's parameter was numbered at its declaration, so numberOf gives its
            // existing slot.
            out.push_back(assignment(params_.numberOf(*param) - 1, *param,
                                     withVariables(withoutOuterBlanks(piece.subspan(std::min(begin, piece.size()))))));
            return;
        }
        if (p.peekWord("RETURN")) {
            Translation t;
            // A bare RETURN keeps an empty sql; RETURN expr becomes SELECT expr.
            if (p.remaining() > 1) {
                TokenCursor rest(piece);
                rest.take();
                t = sql(Kind::Query, selectOf(withVariables(withoutOuterBlanks(piece.subspan(rest.tokenIndex()))),
                                              nullptr, nullptr),
                        false);
            }
            t.kind = Kind::Return;
            out.push_back(std::move(t));
            return;
        }
        if (p.peekWord("RAISE")) {
            Translation t;
            t.kind = Kind::Raise;
            if (p.remaining() == 1) {
                // A bare RAISE re-raises and is allowed only inside a handler.
                if (handlerDepth_ == 0) throw unsupportedPlsql("RAISE outside an exception handler", p.peek()->offset);
            } else {
                const Token& name = *p.peek(1);
                // RAISE name must be exactly two tokens and name a predefined exception. Its
                // message becomes t.name.
                const char* message = p.remaining() == 2 && name.kind == TokenKind::Word
                                          ? predefinedException(toUpperAscii(name.text))
                                          : nullptr;
                if (!message) throw unsupportedPlsql("RAISE of this exception", name.offset);
                t.name = message;
            }
            out.push_back(std::move(t));
            return;
        }
        // The variables are replaced once here and used by all of the forms below.
        const std::vector<Token> written = withVariables(piece);
        if (p.peekWord("SELECT")) {
            // A SELECT without INTO gives nullopt and falls through to the general path.
            if (auto into = selectInto(written)) {
                out.push_back(std::move(*into));
                return;
            }
        }
        if (p.peekWord("RAISE_APPLICATION_ERROR") && p.remaining() > 1 && p.peek(1)->isOp("(")) {
            out.push_back(raiseApplicationError(written));
            return;
        }
        if (auto call = routineCall(written)) {
            out.push_back(std::move(*call));
        } else {
            // Anything else goes back through the top-level dispatcher on the rewritten tokens.
            // Example: an INSERT in a block becomes a DML Translation that uses the same params_.
            out.push_back(statement(written));
        }
    }

    // SELECT list INTO v1, v2 FROM ...: the query without its INTO, and the variables.
    std::optional<Translation> selectInto(const std::vector<Token>& tokens) {
        std::size_t into = tokens.size(), from = tokens.size();
        int depth = 0;
        // The first top-level INTO, then the first top-level FROM after it. Without a FROM, from
        // stays at the end.
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            if (tokens[i].isOp("(")) ++depth;
            else if (tokens[i].isOp(")")) --depth;
            else if (depth == 0 && into == tokens.size() && tokens[i].isWord("INTO")) into = i;
            else if (depth == 0 && into < tokens.size() && tokens[i].isWord("FROM")) {
                from = i;
                break;
            }
        }
        if (into == tokens.size()) return std::nullopt;
        Translation t;
        for (std::size_t i = into + 1; i < from; ++i) {
            const Token& k = tokens[i];
            if (!k.significant() || k.isOp(",")) continue;
            // Each INTO target must be a variable parameter, whose name starts with "%". A bind
            // variable such as :x is rejected as outside the subset, and any other word as
            // undeclared.
            if (k.kind != TokenKind::Param || k.paramName().empty() || k.paramName().front() != '%') {
                if (k.kind == TokenKind::Param) throw unsupportedPlsql("INTO a bind variable", k.offset);
                throw undeclared(k);
            }
            const std::string param(k.paramName());
            t.targets.push_back(params_.numberOf(param) - 1);
            t.targetConversions.push_back(conversions_[param]);
        }
        // INTO followed by no variable before FROM is ORA-00936.
        if (t.targets.empty()) throw RewriteError{936, "ORA-00936: missing expression"};
        // The query is the tokens before INTO followed by those from FROM on. Example: SELECT a, b
        // INTO v, w FROM t runs as SELECT a, b FROM t, storing into the slots of v and w.
        std::vector<Token> query(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(into));
        query.insert(query.end(), tokens.begin() + static_cast<std::ptrdiff_t>(from), tokens.end());
        Translation q = sql(Kind::Query, query, false);
        q.kind = Kind::SelectInto;
        q.targets = std::move(t.targets);
        q.targetConversions = std::move(t.targetConversions);
        return q;
    }

    // A PL/SQL construct the block runner does not run: named in the error, with its place.
    RewriteError unsupportedPlsql(const std::string& construct, std::size_t offset) const {
        const auto [line, column] = lineAndColumn(text_, offset);
        return {6550, "ORA-06550: line " + std::to_string(line) + ", column " + std::to_string(column) +
                          ":\nPLS-00103: " + construct + " is outside the supported PL/SQL subset"};
    }

    // RAISE_APPLICATION_ERROR(code, text) in a block: fails the block with "ORA-code: text".
    Translation raiseApplicationError(TokenSpan piece) {
        Nodes tree = buildTree(piece);
        const std::size_t name = nextSignificant(tree, 0);
        const std::size_t args = nextSignificant(tree, name + 1);
        // The piece must be the name, one argument group, and nothing after it. Otherwise it is
        // ORA-00933.
        if (args >= tree.size() || tree[args].kind != NodeKind::Group || nextSignificant(tree, args + 1) != tree.size())
            throw notProperlyEnded();
        const ExpressionRewriter rewriter(catalog_, params_, {});
        // The arguments are rewritten as expressions and wrapped as SELECT VX_RAISE(args).
        // Evaluating this query raises the error.
        Nodes select{Node::word("SELECT"), Node::space(), Node::word("VX_RAISE"),
                     Node::group(rewriter.rewrite(tree[args].children))};
        rewriteConcatenation(select);
        Translation t;
        t.kind = Kind::Query;
        t.sql = serialize(select);
        return t;
    }

    // "name" or "name(args)" alone in a block; std::nullopt when the piece is something else.
    std::optional<Translation> routineCall(TokenSpan piece) {
        TokenCursor c(piece);
        // The piece is never empty here, because statementList skips empty pieces before it calls
        // simpleStatement.
        const std::size_t nameOffset = c.peek()->offset;
        const auto name = readDottedName(c);
        if (!name) return std::nullopt;
        std::optional<TokenSpan> args;
        if (!c.atEnd()) {
            // After the name, only an argument list may follow. Anything else means the piece is
            // not a call.
            if (!c.peekOp("(")) return std::nullopt;
            const std::size_t open = c.tokenIndex();
            int depth = 0;
            std::size_t close = piece.size();
            // Finds the ")" that matches the first "(". It must be the last significant token, so
            // f(a) + 1 is not a call.
            for (std::size_t i = open; i < piece.size(); ++i) {
                if (piece[i].isOp("(")) ++depth;
                if (piece[i].isOp(")") && --depth == 0) {
                    close = i;
                    break;
                }
            }
            if (close != c.lastTokenIndex()) return std::nullopt;
            args = piece.subspan(open + 1, close - open - 1);
        }
        if (!catalog_.isRoutine(name->text)) {
            // An unknown single word falls back to the general statement path. An unknown
            // qualified name is PLS-00201 at the name's position. Example: pkg.proc(1) with no
            // routine pkg.proc in the catalog.
            if (name->parts < 2) return std::nullopt;
            const auto [line, column] = lineAndColumn(text_, nameOffset);
            throw undeclaredRoutine(name->text, line, column);
        }

        Translation t;
        t.kind = Kind::Call;
        t.name = name->text;
        // name() and a bare name have no argument query. Otherwise the arguments become SELECT
        // args, through the passes that apply to expressions.
        if (args && !TokenCursor(*args).atEnd()) {
            const ExpressionRewriter rewriter(catalog_, params_, {});
            const Nodes written = rewriter.rewrite(buildTree(*args));
            Nodes select{Node::word("SELECT"), Node::space()};
            const Nodes trimmed = trimmedCopy(written, 0, written.size());
            select.insert(select.end(), trimmed.begin(), trimmed.end());
            rewriteOuterJoins(select);
            rewriteConcatenation(select);
            addOracleNullOrdering(select);
            rewriteListagg(select);
            t.sql = serialize(select);
        }
        return t;
    }

    std::string_view text_;
    const Catalog& catalog_;
    // Shared by all statements this translator makes. Variables, SQLERRM and %ROWCOUNT are
    // numbered here too, so one binding serves the whole block.
    ParameterNumbering params_;
    // PL/SQL: the variables of the blocks being read (upper-case name -> parameter), innermost last.
    std::vector<std::map<std::string, std::string>> variables_;
    // Filled by declaration. assignment and selectInto look up each target's conversion here.
    std::map<std::string, std::string> conversions_;  // variable parameter -> its conversion statement
    std::deque<std::string> made_;                    // texts of the tokens the translator makes
    // Increments for each block opened, so scope numbers never repeat within one translation.
    int blocks_ = 0;
    // Above zero while the statements of an exception handler are read.
    int handlerDepth_ = 0;
    // The current depth of blocks and IF statements, guarded by Nesting.
    int nesting_ = 0;
};

}  // namespace

// Case-insensitive membership in the list of application schemas.
bool isApplicationSchema(const std::string& upperName) {
    return std::any_of(applicationSchemas.begin(), applicationSchemas.end(),
                       [&upperName](std::string_view s) { return equalsIgnoreCase(s, upperName); });
}

// Example: schema S and name ORDERS give S__ORDERS.
std::string physicalTableName(const std::string& upperSchema, const std::string& upperName) {
    std::string out;
    out.reserve(upperSchema.size() + schemaSeparator.size() + upperName.size());
    out += upperSchema;
    out += schemaSeparator;
    out += upperName;
    return out;
}

std::string logicalTableName(const std::string& physicalName) {
    const std::size_t sep = physicalName.find(schemaSeparator);
    // Only a listed schema before the first "__" is split off. Example: TMP__X stays as it is when
    // TMP is not listed, while S__ORDERS for a listed S becomes S.ORDERS. Any later "__" stays in
    // the name.
    if (sep == std::string::npos || !isApplicationSchema(physicalName.substr(0, sep))) return physicalName;
    return physicalName.substr(0, sep) + "." + physicalName.substr(sep + schemaSeparator.size());
}

namespace {

// The layer's dictionary and SQL helpers are named VX_..., the engine's own
// tables and functions SQLITE_...: none of them is an object of the
// application. A name is checked in every form SQLite would read as that
// object: unquoted or quoted, alone or as any part of a dotted name.
void refuseInternalNames(const std::vector<Token>& tokens) {
    // Every word and quoted identifier is checked on its own, so each part of a dotted name is
    // covered.
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind != TokenKind::Word && t.kind != TokenKind::QuotedIdent) continue;
        // Quotes are removed and the text is upper-cased, so vx_role, "vx_role" and "VX_ROLE" are
        // all caught.
        const std::string name = toUpperAscii(unquote(t));
        if (name.rfind("VX_", 0) != 0 && name.rfind("SQLITE_", 0) != 0) continue;
        std::size_t next = i + 1;
        while (next < tokens.size() && !tokens[next].significant()) ++next;
        // A name followed by "(" is a function call, unless it is one of the listed tables or an
        // SQLITE_ name. That case is ORA-00904; every other match is ORA-00942.
        const bool call = next < tokens.size() && tokens[next].isOp("(");
        const bool table = name == "VX_ROLE" || name == "VX_ROUTINE" || name == "VX_SEQUENCE" ||
                           name == "VX_SEQUENCE_VALUE" || name.rfind("SQLITE_", 0) == 0;
        if (call && !table) throw invalidIdentifier(name);
        // The first match ends the check by throwing.
        throw RewriteError{942, "ORA-00942: table or view does not exist"};
    }
}

}  // namespace

Translation translate(const std::string& oracleText, const Catalog& catalog, TextOrigin origin) {
    // SQLite would stop reading at a NUL: what follows it must never be cut off silently.
    if (oracleText.find('\0') != std::string::npos) throw invalidCharacter();
    const std::vector<Token> tokens = tokenize(oracleText, LexMode::Strict);
    // Only text from a user is checked. Other origins may name VX_ and SQLITE_ objects.
    if (origin == TextOrigin::User) refuseInternalNames(tokens);
    // A new translator per call, so block numbers, variables and parameter numbering start fresh
    // for each text.
    StatementTranslator translator(oracleText, catalog);
    return translator.statement(tokens);
}

std::vector<std::string> parameterNames(const std::string& oracleText) {
    ParameterNumbering numbering;
    // Tokenized tolerantly and never translated, so the names come from text that translate might
    // reject. Each Param token is numbered in text order.
    for (const Token& t : tokenize(oracleText, LexMode::Tolerant)) {
        if (t.kind == TokenKind::Param) numbering.numberOf(t.paramName());
    }
    return numbering.names();
}

}  // namespace vx::db::sqlite
