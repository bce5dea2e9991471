#include "platform/db/sqlite/OracleRewriter.h"

#include "platform/db/sqlite/ConcatenationRewriter.h"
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
#include <optional>

namespace vx::db::sqlite {

namespace {

using namespace rewrite;

constexpr std::array<std::string_view, 7> applicationSchemas = {"VOREX",     "VOREX_FIN", "VOREX_FIS", "VOREX_VEN",
                                                                "VOREX_PEC", "VOREX_MAT", "VOREX_RH"};
constexpr std::string_view schemaSeparator = "__";

// Reads the significant tokens of one statement front to back.
class TokenCursor {
public:
    explicit TokenCursor(TokenSpan tokens) : tokens_(tokens) {
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            if (tokens[i].significant()) significant_.push_back(i);
        }
    }

    bool atEnd() const { return pos_ >= significant_.size(); }
    std::size_t remaining() const { return significant_.size() - std::min(pos_, significant_.size()); }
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
    std::size_t previousTokenIndex(std::size_t tokenIndex) const {
        const auto it = std::lower_bound(significant_.begin(), significant_.end(), tokenIndex);
        return it == significant_.begin() ? tokens_.size() : *(it - 1);
    }

private:
    TokenSpan tokens_;
    std::vector<std::size_t> significant_;
    std::size_t pos_ = 0;
};

// A quoted literal or identifier without its quotes ("" or '' inside become one).
std::string unquote(const Token& t) {
    if (t.kind != TokenKind::String && t.kind != TokenKind::QuotedIdent) return std::string(t.text);
    const char quote = t.text.front();
    std::string out;
    const std::string_view inner = t.text.substr(1, t.text.size() >= 2 ? t.text.size() - 2 : 0);
    for (std::size_t i = 0; i < inner.size(); ++i) {
        out += inner[i];
        if (inner[i] == quote && i + 1 < inner.size() && inner[i + 1] == quote) ++i;
    }
    return out;
}

// One part of an object name: unquoted in upper case, quoted as written.
std::optional<std::string> namePart(const Token* t) {
    if (!t) return std::nullopt;
    if (t->kind == TokenKind::Word) return toUpperAscii(t->text);
    if (t->kind == TokenKind::QuotedIdent) return unquote(*t);
    return std::nullopt;
}

struct DottedName {
    std::string text;  // "VOREX.PKG_VOREX.SET_EMPRESA"
    std::size_t parts = 0;
};

std::optional<DottedName> readDottedName(TokenCursor& c) {
    auto part = namePart(c.peek());
    if (!part) return std::nullopt;
    c.take();
    DottedName name{std::move(*part), 1};
    while (c.peekOp(".")) {
        auto next = namePart(c.peek(1));
        if (!next) break;
        c.take();
        c.take();
        name.text += '.' + *next;
        ++name.parts;
    }
    return name;
}

std::optional<long long> readInteger(TokenCursor& c) {
    const bool negative = c.acceptOp("-");
    if (!negative) c.acceptOp("+");
    const Token* t = c.peek();
    if (!t || t->kind != TokenKind::Number) return std::nullopt;
    long long value = 0;
    const auto [end, ec] = std::from_chars(t->text.data(), t->text.data() + t->text.size(), value);
    if (ec != std::errc() || end != t->text.data() + t->text.size()) return std::nullopt;
    c.take();
    return negative ? -value : value;
}

// A parenthesised SELECT where SQLite wants a bare one (the statement itself
// or a member of a compound select) becomes "SELECT * FROM (...)".
void unwrapParenthesisedSelects(Nodes& nodes, bool statementLevel) {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        Node& n = nodes[i];
        if (n.kind != NodeKind::Group) continue;
        unwrapParenthesisedSelects(n.children, false);
        const std::size_t first = nextSignificant(n.children, 0);
        if (first == n.children.size() || !(n.children[first].isWord("SELECT") || n.children[first].isWord("WITH"))) {
            continue;
        }
        const std::size_t p = previousSignificant(nodes, i);
        const std::size_t beforeAll =
            p != std::string::npos && nodes[p].isWord("ALL") ? previousSignificant(nodes, p) : std::string::npos;
        const std::size_t next = nextSignificant(nodes, i + 1);
        const bool member =
            (p != std::string::npos && isSetOperator(nodes[p])) ||
            (beforeAll != std::string::npos && isSetOperator(nodes[beforeAll])) ||
            (p == std::string::npos && (statementLevel || (next < nodes.size() && isSetOperator(nodes[next]))));
        if (!member) continue;
        const std::array<Node, 6> prefix = {Node::word("SELECT"), Node::space(),      Node::op("*"),
                                            Node::space(),        Node::word("FROM"), Node::space()};
        nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(i), prefix.begin(), prefix.end());
        i += prefix.size();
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
    StatementTranslator(std::string_view text, const Catalog& catalog) : text_(text), catalog_(catalog) {}

    Translation statement(TokenSpan tokens) {
        const TokenCursor head(tokens);
        if (head.atEnd()) throw invalidStatement();
        if (head.peekWord("BEGIN")) return block(tokens);
        if (head.peekWord("DECLARE")) throw unsupportedPlsql("DECLARE", head.peek()->offset);
        if (head.peekWord("CREATE")) {
            const std::size_t afterOrReplace = head.peekWord("OR", 1) && head.peekWord("REPLACE", 2) ? 3 : 1;
            if (head.peekWord("FUNCTION", afterOrReplace) || head.peekWord("PROCEDURE", afterOrReplace)) {
                return routine(tokens);
            }
            const std::size_t afterTemp = head.peekWord("TEMP", 1) || head.peekWord("TEMPORARY", 1) ? 2 : 1;
            if (head.peekWord("TRIGGER", afterTemp)) return trigger(tokens);
        }

        const TokenSpan stmt = withoutTerminator(tokens);
        TokenCursor c(stmt);
        if (c.peekWord("SELECT") || c.peekWord("WITH")) return sql(Kind::Query, stmt, false);
        if (c.peekOp("(")) {
            std::size_t k = 0;
            while (c.peek(k) && c.peek(k)->isOp("(")) ++k;
            if (c.peekWord("SELECT", k) || c.peekWord("WITH", k)) return sql(Kind::Query, stmt, false);
            throw invalidStatement();
        }
        for (const std::string_view dml : {"INSERT", "UPDATE", "DELETE", "DROP", "ALTER"}) {
            if (c.peekWord(dml)) return sql(Kind::Dml, stmt, false);
        }
        if (c.peekWord("COMMIT")) return transactionEnd(Kind::Commit, c);
        if (c.peekWord("ROLLBACK")) return transactionEnd(Kind::Rollback, c);
        if (c.peekWord("SET") && c.peekWord("ROLE", 1)) {
            c.take();
            c.take();
            return role(Kind::SetRole, c);
        }
        if (c.acceptWord("CREATE")) {
            if (c.acceptWord("SEQUENCE")) return sequence(c);
            if (c.acceptWord("ROLE")) return role(Kind::CreateRole, c);
            if (c.acceptWord("UNIQUE")) {
                if (c.peekWord("INDEX")) return sql(Kind::Dml, stmt, false);
                throw invalidStatement();
            }
            if (!c.acceptWord("TEMP")) c.acceptWord("TEMPORARY");
            if (c.peekWord("TABLE") || c.peekWord("INDEX") || c.peekWord("VIEW")) return sql(Kind::Dml, stmt, false);
        }
        throw invalidStatement();
    }

private:
    // The statement without a trailing ";"; anything but comments after it is a second statement.
    static TokenSpan withoutTerminator(TokenSpan tokens) {
        const std::size_t semicolon = firstTopLevelSemicolon(tokens);
        if (semicolon == tokens.size()) return tokens;
        if (!TokenCursor(tokens.subspan(semicolon + 1)).atEnd()) throw notProperlyEnded();
        return tokens.first(semicolon);
    }

    Translation sql(Kind kind, TokenSpan tokens, bool triggerBody) {
        const ExpressionRewriter rewriter(catalog_, params_, {triggerBody});
        Nodes tree = buildTree(tokens);
        if (!triggerBody) {
            checkMissingExpressions(tree);
            // Column names matter where rows come back or a view or table is made of them.
            const std::size_t first = nextSignificant(tree, 0);
            if (kind == Kind::Query || (first < tree.size() && tree[first].isWord("CREATE")))
                addColumnHeaders(tree, catalog_);
        }
        Nodes nodes = rewriter.rewrite(tree);
        if (!triggerBody) {
            checkGrouping(nodes);
            qualifyByOwnTableNames(nodes);
            guardSingleRowSubqueries(nodes);
        }
        rewriteOuterJoins(nodes);
        rewriteConcatenation(nodes);
        addOracleNullOrdering(nodes);
        if (kind == Kind::Query) unwrapParenthesisedSelects(nodes, true);
        if (kind == Kind::Dml && !triggerBody) {
            convertStoredValues(nodes, catalog_);
            addColumnTypeChecks(nodes);
        }
        Translation t;
        t.kind = kind;
        t.sql = serialize(nodes);
        t.params = params_.names();
        return t;
    }

    // The body of a trigger holds its own semicolons: only a ";" after the final END ends it.
    Translation trigger(TokenSpan tokens) {
        const TokenCursor c(tokens);
        std::size_t last = c.lastTokenIndex();
        std::size_t end = tokens.size();
        if (tokens[last].isOp(";")) {
            end = last;
            last = c.previousTokenIndex(last);
        }
        if (last >= tokens.size() || !tokens[last].isWord("END")) throw notProperlyEnded();
        return sql(Kind::Dml, tokens.first(end), true);
    }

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
        Translation t;
        t.kind = kind;
        const auto name = namePart(c.peek());
        if (!name) throw notProperlyEnded();
        c.take();
        t.name = *name;
        if (c.atEnd()) return t;
        if (kind == Kind::CreateRole && c.acceptWord("NOT")) {
            if (!c.acceptWord("IDENTIFIED") || !c.atEnd()) throw notProperlyEnded();
            return t;
        }
        if (!c.acceptWord("IDENTIFIED") || !c.acceptWord("BY")) throw notProperlyEnded();
        if (c.atEnd()) throw missingPassword();
        if (c.remaining() == 1) {
            t.password = unquote(c.take());
        } else {
            const std::size_t begin = c.peek()->offset;
            const Token* last = c.peek(c.remaining() - 1);
            t.password = std::string(text_.substr(begin, last->offset + last->text.size() - begin));
        }
        return t;
    }

    // CREATE SEQUENCE s [START WITH n] [INCREMENT BY n] [other Oracle options, ignored]
    static Translation sequence(TokenCursor& c) {
        Translation t;
        t.kind = Kind::CreateSequence;
        const auto name = readDottedName(c);
        if (!name) throw notProperlyEnded();
        t.name = name->text;
        while (!c.atEnd()) {
            if (c.acceptWord("START")) {
                const auto n = c.acceptWord("WITH") ? readInteger(c) : std::nullopt;
                if (!n) throw notProperlyEnded();
                t.startWith = *n;
            } else if (c.acceptWord("INCREMENT")) {
                const auto n = c.acceptWord("BY") ? readInteger(c) : std::nullopt;
                if (!n) throw notProperlyEnded();
                if (*n == 0) throw zeroSequenceIncrement();
                t.incrementBy = *n;
            } else if (c.acceptWord("CACHE")) {
                const auto n = readInteger(c);
                if (!n) throw notProperlyEnded();
                if (*n < 2) throw RewriteError{4010, "ORA-04010: the number of values to CACHE must be greater than 1"};
                t.cache = *n;
            } else if (c.acceptWord("NOCACHE")) {
                t.cache = 1;
            } else if (c.acceptWord("MINVALUE") || c.acceptWord("MAXVALUE")) {
                if (!readInteger(c)) throw notProperlyEnded();
            } else if (c.acceptWord("NOMINVALUE") || c.acceptWord("NOMAXVALUE") ||
                       c.acceptWord("CYCLE") || c.acceptWord("NOCYCLE") || c.acceptWord("ORDER") ||
                       c.acceptWord("NOORDER")) {
                // Oracle tuning options: nothing to keep for the sequence store.
            } else {
                throw notProperlyEnded();
            }
        }
        return t;
    }

    // CREATE [OR REPLACE] FUNCTION|PROCEDURE name [(p [mode] [type], ...)] [RETURN type] AS|IS body
    Translation routine(TokenSpan tokens) const {
        TokenCursor c(tokens);
        c.take();
        if (c.acceptWord("OR")) c.take();
        Translation t;
        t.kind = Kind::CreateRoutine;
        t.routineKind = toUpperAscii(c.take().text);
        const auto name = readDottedName(c);
        if (!name) throw invalidStatement();
        t.name = name->text;
        if (c.acceptOp("(")) readRoutineParams(c, t.routineParams);

        std::size_t bodyAfter = 0;  // index of the AS/IS (or RETURN) token
        if (c.peekWord("AS") || c.peekWord("IS")) {
            bodyAfter = c.tokenIndex();
        } else if (c.peekWord("RETURN")) {
            bodyAfter = returnTypeEnd(c);
        } else {
            throw invalidStatement();
        }
        // Without "RETURN type AS|IS" the body is the RETURN itself.
        const Token& marker = tokens[bodyAfter];
        const std::size_t bodyBegin = marker.isWord("RETURN") ? marker.offset : marker.offset + marker.text.size();
        const std::size_t bodyEnd = tokens.back().offset + tokens.back().text.size();
        std::string_view body = text_.substr(bodyBegin, bodyEnd - bodyBegin);
        const auto blank = [](char ch) {
            return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f' || ch == '\v';
        };
        while (!body.empty() && blank(body.front())) body.remove_prefix(1);
        while (!body.empty() && blank(body.back())) body.remove_suffix(1);
        if (body.empty()) throw invalidStatement();
        t.body = std::string(body);
        return t;
    }

    static void readRoutineParams(TokenCursor& c, std::vector<std::string>& out) {
        for (;;) {
            const auto param = namePart(c.peek());
            if (!param) throw invalidStatement();
            c.take();
            out.push_back(*param);
            int depth = 0;
            for (;;) {
                if (c.atEnd()) throw notProperlyEnded();
                const Token& t = c.take();
                if (t.isOp("(")) {
                    ++depth;
                } else if (t.isOp(")")) {
                    if (depth-- == 0) return;
                } else if (depth == 0 && t.isOp(",")) {
                    break;
                }
            }
        }
    }

    // At "RETURN": the index of the AS/IS after a return type, or of the RETURN
    // when what follows is no type.
    static std::size_t returnTypeEnd(TokenCursor& c) {
        const std::size_t returnIndex = c.tokenIndex();
        c.take();
        int depth = 0;
        while (!c.atEnd()) {
            const Token& t = *c.peek();
            if (depth == 0 && (t.isWord("AS") || t.isWord("IS"))) return c.tokenIndex();
            if (t.isOp("(")) {
                ++depth;
            } else if (t.isOp(")")) {
                if (--depth < 0) break;
            } else if (depth == 0 && !(t.kind == TokenKind::Word || t.isOp(".") || t.isOp("%"))) {
                break;
            }
            c.take();
        }
        return returnIndex;
    }

    Translation block(TokenSpan tokens) {
        const TokenCursor c(tokens);
        const std::size_t begin = c.tokenIndex();
        std::size_t end = c.lastTokenIndex();
        if (tokens[end].isOp(";")) end = c.previousTokenIndex(end);
        if (end >= tokens.size() || end <= begin || !tokens[end].isWord("END")) throw notProperlyEnded();

        Translation t;
        t.kind = Kind::Block;
        for (const TokenSpan untrimmed : splitAtTopLevelSemicolons(tokens.subspan(begin + 1, end - begin - 1))) {
            const TokenSpan piece = withoutOuterBlanks(untrimmed);
            const TokenCursor p(piece);
            if (p.atEnd() || (p.remaining() == 1 && p.peekWord("NULL"))) continue;
            if (p.peekWord("END")) throw notProperlyEnded();
            for (const char* construct : {"IF", "ELSIF", "ELSE", "LOOP", "WHILE", "FOR", "EXCEPTION", "RAISE", "RETURN",
                                          "GOTO", "EXIT", "OPEN", "FETCH", "CLOSE", "EXECUTE", "DECLARE"}) {
                if (p.peekWord(construct)) throw unsupportedPlsql(construct, p.peek()->offset);
            }
            if (p.remaining() > 1 && p.peek(1)->isOp(":=")) throw unsupportedPlsql(":=", p.peek(1)->offset);
            if (p.peekWord("RAISE_APPLICATION_ERROR") && p.remaining() > 1 && p.peek(1)->isOp("(")) {
                t.statements.push_back(raiseApplicationError(piece));
                continue;
            }
            if (auto call = routineCall(piece)) {
                t.statements.push_back(std::move(*call));
            } else {
                t.statements.push_back(statement(piece));
            }
        }
        t.params = params_.names();
        for (Translation& s : t.statements) s.params = t.params;
        return t;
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
        if (args >= tree.size() || tree[args].kind != NodeKind::Group || nextSignificant(tree, args + 1) != tree.size())
            throw notProperlyEnded();
        const ExpressionRewriter rewriter(catalog_, params_, {});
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
        const std::size_t nameOffset = c.peek()->offset;
        const auto name = readDottedName(c);
        if (!name) return std::nullopt;
        std::optional<TokenSpan> args;
        if (!c.atEnd()) {
            if (!c.peekOp("(")) return std::nullopt;
            const std::size_t open = c.tokenIndex();
            int depth = 0;
            std::size_t close = piece.size();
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
            if (name->parts < 2) return std::nullopt;
            const auto [line, column] = lineAndColumn(text_, nameOffset);
            throw undeclaredRoutine(name->text, line, column);
        }

        Translation t;
        t.kind = Kind::Call;
        t.name = name->text;
        if (args && !TokenCursor(*args).atEnd()) {
            const ExpressionRewriter rewriter(catalog_, params_, {});
            const Nodes written = rewriter.rewrite(buildTree(*args));
            Nodes select{Node::word("SELECT"), Node::space()};
            const Nodes trimmed = trimmedCopy(written, 0, written.size());
            select.insert(select.end(), trimmed.begin(), trimmed.end());
            rewriteOuterJoins(select);
            rewriteConcatenation(select);
            addOracleNullOrdering(select);
            t.sql = serialize(select);
        }
        return t;
    }

    std::string_view text_;
    const Catalog& catalog_;
    ParameterNumbering params_;
};

}  // namespace

bool isApplicationSchema(const std::string& upperName) {
    return std::any_of(applicationSchemas.begin(), applicationSchemas.end(),
                       [&upperName](std::string_view s) { return equalsIgnoreCase(s, upperName); });
}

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
    if (sep == std::string::npos || !isApplicationSchema(physicalName.substr(0, sep))) return physicalName;
    return physicalName.substr(0, sep) + "." + physicalName.substr(sep + schemaSeparator.size());
}

Translation translate(const std::string& oracleText, const Catalog& catalog) {
    // SQLite would stop reading at a NUL: what follows it must never be cut off silently.
    if (oracleText.find('\0') != std::string::npos) throw invalidCharacter();
    const std::vector<Token> tokens = tokenize(oracleText, LexMode::Strict);
    StatementTranslator translator(oracleText, catalog);
    return translator.statement(tokens);
}

std::vector<std::string> parameterNames(const std::string& oracleText) {
    ParameterNumbering numbering;
    for (const Token& t : tokenize(oracleText, LexMode::Tolerant)) {
        if (t.kind == TokenKind::Param) numbering.numberOf(t.paramName());
    }
    return numbering.names();
}

}  // namespace vx::db::sqlite
