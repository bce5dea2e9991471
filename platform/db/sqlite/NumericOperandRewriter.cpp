/*
 * Makes Oracle's implicit text-to-number conversions explicit in a token tree. Where a comparison,
 * BETWEEN, IN list, DECODE match or, when enabled, arithmetic puts a text or parameter operand
 * beside a number, that operand is wrapped in a call to the configured conversion function. Typing
 * infers an operand's type from literals, known function names and the optional column-type
 * lookup. Converter walks one level's nodes back to front, and its handlers return the index to
 * resume from, so freshly wrapped nodes are not scanned again. A simple CASE that mixes numbers
 * and texts is refused.
 */
#include "platform/db/sqlite/NumericOperandRewriter.h"

#include "platform/db/ExactNumbers.h"
#include "platform/db/sqlite/OracleRewriter.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>

namespace vx::db::sqlite::rewrite {

namespace {

// Param is a bind parameter, which convertible treats like a text.
enum class Type { Unknown, Number, Text, Date, Param };

// Significant nodes [first, last] of one operand.
struct Operand {
    // Both indices are inclusive and point at significant nodes.
    std::size_t first = 0;
    std::size_t last = 0;
};

constexpr std::size_t npos = std::string::npos;

bool isOneOf(const Node& n, std::initializer_list<std::string_view> words) {
    return n.kind == NodeKind::Word &&
           std::any_of(words.begin(), words.end(), [&n](std::string_view w) { return n.isWord(w); });
}

// Words before a parenthesis that make it no call's argument list.
bool isClauseWord(const Node& n) {
    // Used by isCallName, so `IN (`, `WHERE (` or `AND (` do not make a call operand.
    return isOneOf(n, {"WHERE", "AND",    "OR",    "NOT",   "ON",    "WHEN",  "THEN",      "ELSE",   "HAVING",
                       "SELECT", "IN",    "EXISTS", "BY",   "SET",   "VALUES", "FROM",     "JOIN",   "RETURN",
                       "IS",    "LIKE",   "BETWEEN", "CASE", "DISTINCT", "ALL", "ANY",     "SOME",   "UNION",
                       "INTERSECT", "EXCEPT", "MINUS", "AS", "INTO",  "PRIOR", "END",      "USING"});
}

bool isArithmeticOp(const Node& n) { return n.isOp("+") || n.isOp("-") || n.isOp("*") || n.isOp("/"); }
// These operators bind tighter than a comparison. `.` also catches a qualified name such as t.col,
// whose parts are never taken as a lone operand.
bool bindsOperand(const Node& n) { return isArithmeticOp(n) || n.isOp("||") || n.isOp(".") || n.isOp("%"); }

bool isComparison(const Node& n) {
    return n.kind == NodeKind::Operator && (n.text == "=" || n.text == "<>" || n.text == "!=" || n.text == "^=" ||
                                            n.text == "<" || n.text == ">" || n.text == "<=" || n.text == ">=");
}

bool isCallName(const Node& n) {
    return (n.kind == NodeKind::Word && !isClauseWord(n)) || n.kind == NodeKind::Name ||
           n.kind == NodeKind::QuotedIdent;
}

std::string upperName(const Node& n) { return toUpperAscii(n.text); }

// The operand that starts at `k`; nullopt when its extent is not plain.
std::optional<Operand> operandFrom(const Nodes& nodes, std::size_t k) {
    if (k >= nodes.size()) return std::nullopt;
    const Node& n = nodes[k];
    const std::size_t next = nextSignificant(nodes, k + 1);
    // Recognised extents are a signed number, a DATE/TIMESTAMP/INTERVAL literal, a name followed
    // by its argument group, or else the single node; for example, `- 5` gives {k, next}.
    if ((n.isOp("-") || n.isOp("+")) && next < nodes.size() && nodes[next].kind == NodeKind::Number)
        return Operand{k, next};
    if (isOneOf(n, {"DATE", "TIMESTAMP", "INTERVAL"}) && next < nodes.size() && nodes[next].kind == NodeKind::String)
        return Operand{k, next};
    // A CASE expression or an operator has no plain extent.
    if (n.isWord("CASE") || n.kind == NodeKind::Operator) return std::nullopt;
    if (isCallName(n) && next < nodes.size() && nodes[next].kind == NodeKind::Group) return Operand{k, next};
    return Operand{k, k};
}

// The operand that ends at `k`.
std::optional<Operand> operandTo(const Nodes& nodes, std::size_t k) {
    if (k == npos || k >= nodes.size()) return std::nullopt;
    const Node& n = nodes[k];
    const std::size_t before = previousSignificant(nodes, k);
    if (n.isWord("END") || n.kind == NodeKind::Operator) return std::nullopt;
    if (n.kind == NodeKind::Group && before != npos && isCallName(nodes[before])) return Operand{before, k};
    if (n.kind == NodeKind::String && before != npos && isOneOf(nodes[before], {"DATE", "TIMESTAMP", "INTERVAL"}))
        return Operand{before, k};
    // In `a - 1` the minus belongs to the subtraction, so only `1` is returned, and standsAlone
    // later rejects it.
    if (n.kind == NodeKind::Number && before != npos && (nodes[before].isOp("-") || nodes[before].isOp("+"))) {
        const std::size_t sign = previousSignificant(nodes, before);
        // A sign after an operator, a keyword or nothing is the number's own.
        if (sign == npos || nodes[sign].kind == NodeKind::Operator || isClauseWord(nodes[sign]))
            return Operand{before, k};
    }
    return Operand{k, k};
}

// Nothing on the far side binds more to the operand.
bool standsAlone(const Nodes& nodes, const Operand& o) {
    const std::size_t before = previousSignificant(nodes, o.first);
    const std::size_t after = nextSignificant(nodes, o.last + 1);
    // A following group would make the operand a call name, and a following outer-join mark
    // belongs to it, so both count as binding.
    return (before == npos || !bindsOperand(nodes[before])) &&
           (after >= nodes.size() || (!bindsOperand(nodes[after]) && nodes[after].kind != NodeKind::Group &&
                                      nodes[after].kind != NodeKind::OuterJoinMark));
}

// Splits a group's children at every comma into argument extents trimmed to significant nodes,
// with a blank argument as {npos, npos}. There is always one more entry than there are commas, so
// empty children give one blank entry.
std::vector<Operand> argumentsOf(const Nodes& children) {
    std::vector<Operand> out;
    std::size_t begin = 0;
    // The pass with i equal to the size closes the last argument.
    for (std::size_t i = 0; i <= children.size(); ++i) {
        if (i < children.size() && !children[i].isOp(",")) continue;
        const std::size_t first = nextSignificant(children, begin);
        const std::size_t last = previousSignificant(children, i);
        if (first < i && last != npos && last >= first) out.push_back({first, last});
        else out.push_back({npos, npos});
        begin = i + 1;
    }
    return out;
}

class Typing {
public:
    explicit Typing(const NumericOperands& how) : how_(how) {}

    // The type of [o.first, o.last] when it is one operand.
    Type of(const Nodes& nodes, const Operand& o) const {
        // The extent must be exactly what operandFrom reads from its start, so `a + b` or `x.y` is
        // Unknown.
        if (o.first == npos) return Type::Unknown;
        const auto plain = operandFrom(nodes, o.first);
        if (!plain || plain->last != o.last) return Type::Unknown;
        const Node& n = nodes[o.first];
        if (o.first != o.last) {
            if (n.kind == NodeKind::Operator) return Type::Number;  // a signed number
            // DATE, TIMESTAMP and INTERVAL literals all type as Date.
            if (n.kind == NodeKind::Word && nodes[o.last].kind == NodeKind::String) return Type::Date;
            return ofCall(upperName(n), nodes[o.last].children);
        }
        switch (n.kind) {
        case NodeKind::Number: return Type::Number;
        case NodeKind::String: return Type::Text;
        case NodeKind::Param: return Type::Param;
        case NodeKind::Group: {
            // A parenthesised expression takes the type of what it holds, so ('7') is Text; a
            // sub-query stays Unknown.
            if (isSubquery(n)) return Type::Unknown;
            const std::size_t first = nextSignificant(n.children, 0);
            const std::size_t last = previousSignificant(n.children, n.children.size());
            return first < n.children.size() ? of(n.children, {first, last}) : Type::Unknown;
        }
        case NodeKind::Word:
        case NodeKind::Name:
        case NodeKind::QuotedIdent: {
            // Columns get a type only through the optional columnType lookup; a name it does not
            // know is Unknown.
            if (!how_.columnType) return Type::Unknown;
            const auto type = how_.columnType(n);
            if (!type) return Type::Unknown;
            switch (type->kind) {
            case ColumnType::Kind::Number: return Type::Number;
            case ColumnType::Kind::Text: return Type::Text;
            case ColumnType::Kind::Date: return Type::Date;
            default: return Type::Unknown;
            }
        }
        default: return Type::Unknown;
        }
    }

private:
    Type argument(const Nodes& children, std::size_t k) const {
        const auto args = argumentsOf(children);
        return k < args.size() ? of(children, args[k]) : Type::Unknown;
    }

    Type ofCall(const std::string& name, const Nodes& args) const {
        static constexpr std::array<std::string_view, 24> numbers = {
            "TO_NUMBER", "VX_MUL", "VX_DIV",  "LENGTH", "INSTR",      "ASCII",       "COUNT", "SUM",
            "AVG",       "ABS",    "SIGN",    "MOD",    "POWER",      "CEIL",        "FLOOR", "SQRT",
            "VX_NEXTVAL", "VX_CURRVAL", "MONTHS_BETWEEN", "VX_EXTRACT", "EXTRACT", "NEXTVAL", "CURRVAL", "NUMBER"};
        static constexpr std::array<std::string_view, 16> texts = {
            "SUBSTR", "UPPER",     "LOWER",  "LPAD",    "RPAD",      "LTRIM", "RTRIM", "TRIM",
            "REPLACE", "VX_CONCAT", "CONCAT", "TO_CHAR", "INITCAP", "TRANSLATE", "CHR", "VX_USER"};
        const auto in = [&name](const auto& list) { return std::find(list.begin(), list.end(), name) != list.end(); };
        // The configured conversion names count too, so an operand already wrapped by this code
        // types as Number or Text when it is seen again, for example inside a group that
        // convertNumericOperandsEverywhere converted first.
        if (in(numbers) || name == toUpperAscii(how_.toNumber)) return Type::Number;
        if (in(texts) || name == toUpperAscii(how_.toText)) return Type::Text;
        if (name == "VX_ADD" || name == "VX_SUB") {
            // date + days is a date, date - date a number: only numbers make a number.
            return argument(args, 0) == Type::Number && argument(args, 1) == Type::Number ? Type::Number
                                                                                          : Type::Unknown;
        }
        // ROUND and TRUNC also take dates, so only a numeric first argument makes a number.
        if (name == "ROUND" || name == "TRUNC") return argument(args, 0) == Type::Number ? Type::Number : Type::Unknown;
        if (name == "NVL" || name == "COALESCE" || name == "NULLIF" || name == "MAX" || name == "MIN" ||
            name == "GREATEST" || name == "LEAST") {
            // The first argument with a known type decides. For example, NVL(:p, 0) is Number: the
            // parameter is neither Number nor Text, and the second argument is Number.
            const Type first = argument(args, 0);
            if (first == Type::Number || first == Type::Text) return first;
            if (name == "NVL" || name == "COALESCE") {
                const Type second = argument(args, 1);
                if (second == Type::Number || second == Type::Text) return second;
            }
        }
        return Type::Unknown;
    }

    // Held by reference, so the NumericOperands must outlive this Typing.
    const NumericOperands& how_;
};

// Replaces each of the operands (in order, apart) by `function(operand)` in
// one pass over the nodes: a long IN list costs its length, not its square.
void wrapEach(Nodes& nodes, const std::vector<Operand>& operands, const char* function) {
    // Operands must be ascending and non-overlapping. For example, nodes a b c d with operands
    // {1,1} and {3,3} become a F(b) c F(d), where F is `function`.
    if (operands.empty()) return;
    Nodes out;
    // The reserve is only an estimate: each operand, whatever its length, becomes two nodes, a
    // name and a group.
    out.reserve(nodes.size() + operands.size());
    std::size_t next = 0;
    for (const Operand& o : operands) {
        for (; next < o.first; ++next) out.push_back(std::move(nodes[next]));
        Nodes inside(std::make_move_iterator(nodes.begin() + static_cast<std::ptrdiff_t>(o.first)),
                     std::make_move_iterator(nodes.begin() + static_cast<std::ptrdiff_t>(o.last) + 1));
        out.push_back(Node::word(function));
        out.push_back(Node::group(std::move(inside)));
        next = o.last + 1;
    }
    for (; next < nodes.size(); ++next) out.push_back(std::move(nodes[next]));
    nodes = std::move(out);
}

// Replaces the operand by `function(operand)`; returns the index of the call's name.
std::size_t wrap(Nodes& nodes, const Operand& o, const char* function) {
    wrapEach(nodes, {o}, function);
    // The operand's first index now holds the call name, however long the operand was.
    return o.first;
}

// A parameter is converted like a text because its type is not known here.
bool convertible(Type t) { return t == Type::Text || t == Type::Param; }

class Converter {
public:
    Converter(Nodes& nodes, const NumericOperands& how) : nodes_(nodes), how_(how), typing_(how) {}

    void run() {
        // Back to front: a replacement never moves what is still to be read.
        for (std::size_t i = nodes_.size(); i-- > 0;) {
            const Node& n = nodes_[i];
            // Each handler returns the index to continue from. Returning the index of a wrapped
            // left operand skips the call just built, and the loop's decrement then moves before
            // it.
            if (isComparison(n)) i = comparison(i);
            else if (n.isWord("IS") || n.isWord("IS NOT DISTINCT FROM")) i = decodeMatch(i);
            else if (n.isWord("BETWEEN")) i = between(i);
            else if (n.kind == NodeKind::Group) i = inList(i);
            else if (n.isWord("CASE")) simpleCase(i);
            else if (how_.arithmetic && n.kind == NodeKind::String) arithmeticText(i);
        }
    }

private:
    Type typeOf(const std::optional<Operand>& o) const { return o ? typing_.of(nodes_, *o) : Type::Unknown; }

    // a <op> b: the text side becomes a number when the other side is one.
    std::size_t comparison(std::size_t i) {
        const auto left = operandTo(nodes_, previousSignificant(nodes_, i));
        const auto right = operandFrom(nodes_, nextSignificant(nodes_, i + 1));
        // Both sides must be free of tighter-binding neighbours, so `a + '1' = 2` is left alone.
        if (!left || !right || !standsAlone(nodes_, *left) || !standsAlone(nodes_, *right)) return i;
        const Type l = typeOf(left), r = typeOf(right);
        // For example, with a NUMBER column n, `n = '12'` becomes `n = F('12')`, where F is
        // how_.toNumber. Wrapping the right side moves nothing at or before i, so i is returned.
        if (l == Type::Number && convertible(r)) wrap(nodes_, *right, how_.toNumber);
        else if (r == Type::Number && convertible(l)) return wrap(nodes_, *left, how_.toNumber);
        return i;
    }

    // DECODE's "(e) IS (search)" (the server's "is not distinct from"): Oracle
    // compares in the type of the search value.
    std::size_t decodeMatch(std::size_t i) {
        const std::size_t l = previousSignificant(nodes_, i);
        const std::size_t r = nextSignificant(nodes_, i + 1);
        // Both sides must be parenthesised groups.
        if (l == npos || r >= nodes_.size() || nodes_[l].kind != NodeKind::Group || nodes_[r].kind != NodeKind::Group)
            return i;
        const Type subject = typing_.of(nodes_, {l, l}), search = typing_.of(nodes_, {r, r});
        // Only the subject is converted, into the search value's type; a number subject against a
        // text search goes through how_.toText.
        if (subject == Type::Number && search == Type::Text) return wrap(nodes_, {l, l}, how_.toText);
        if (subject == Type::Text && search == Type::Number) return wrap(nodes_, {l, l}, how_.toNumber);
        return i;
    }

    // x [NOT] BETWEEN low AND high
    std::size_t between(std::size_t i) {
        std::size_t before = previousSignificant(nodes_, i);
        if (before != npos && nodes_[before].isWord("NOT")) before = previousSignificant(nodes_, before);
        const auto x = operandTo(nodes_, before);
        const auto low = operandFrom(nodes_, nextSignificant(nodes_, i + 1));
        if (!x || !low) return i;
        const std::size_t conjunction = nextSignificant(nodes_, low->last + 1);
        // The low bound must be followed by AND for the form to be read.
        if (conjunction >= nodes_.size() || !nodes_[conjunction].isWord("AND")) return i;
        const auto high = operandFrom(nodes_, nextSignificant(nodes_, conjunction + 1));
        if (!high || !standsAlone(nodes_, *x) || !standsAlone(nodes_, *low) || !standsAlone(nodes_, *high)) return i;
        // x is compared with each bound: a number on either side makes the pair numeric.
        const Type tx = typeOf(x), tl = typeOf(low), th = typeOf(high);
        // For example, `'5' BETWEEN 1 AND :p` is numeric because low is a Number, so :p and '5'
        // are wrapped; a Text x with only Text bounds is left alone.
        const bool numeric = tx == Type::Number || (convertible(tx) && (tl == Type::Number || th == Type::Number));
        if (!numeric) return i;
        // Wrapped right to left, so each wrap leaves the indices of the operands before it
        // unchanged.
        if (convertible(th)) wrap(nodes_, *high, how_.toNumber);
        if (convertible(tl)) wrap(nodes_, *low, how_.toNumber);
        if (convertible(tx)) return wrap(nodes_, *x, how_.toNumber);
        return i;
    }

    // x [NOT] IN (v1, v2, ...)
    std::size_t inList(std::size_t i) {
        std::size_t in = previousSignificant(nodes_, i);
        // Only a parenthesised list after IN qualifies; a sub-query is left alone.
        if (in == npos || !nodes_[in].isWord("IN") || isSubquery(nodes_[i])) return i;
        std::size_t before = previousSignificant(nodes_, in);
        if (before != npos && nodes_[before].isWord("NOT")) before = previousSignificant(nodes_, before);
        const auto x = operandTo(nodes_, before);
        if (!x || !standsAlone(nodes_, *x)) return i;
        const Type tx = typeOf(x);
        Nodes& list = nodes_[i].children;
        const std::vector<Operand> values = argumentsOf(list);
        std::vector<Type> types;
        bool anyNumber = false;
        for (const Operand& v : values) {
            const auto plain = v.first == npos ? std::nullopt : operandFrom(list, v.first);
            // A value that is not exactly one plain operand types as Unknown and is neither
            // counted nor converted.
            types.push_back(plain && plain->last == v.last ? typing_.of(list, v) : Type::Unknown);
            anyNumber = anyNumber || types.back() == Type::Number;
        }
        // For example, with a text column c, `c IN ('1', 2)` has a Number value, so both '1' and c
        // are wrapped; with a NUMBER x, every text or parameter value is wrapped.
        if (tx != Type::Number && !(convertible(tx) && anyNumber)) return i;
        std::vector<Operand> converted;
        for (std::size_t k = 0; k < values.size(); ++k)
            if (convertible(types[k])) converted.push_back(values[k]);
        // Wrapping inside the list's own children moves nothing in nodes_, so x's indices are
        // still valid afterwards.
        wrapEach(list, converted, how_.toNumber);
        if (convertible(tx)) return wrap(nodes_, *x, how_.toNumber);
        return i;
    }

    // CASE x WHEN v ...: Oracle compares no number with a text here (ORA-00932).
    void simpleCase(std::size_t i) {
        const auto selector = operandFrom(nodes_, nextSignificant(nodes_, i + 1));
        // A CASE followed directly by WHEN is a searched CASE and has no selector.
        if (!selector || nodes_[selector->first].isWord("WHEN")) return;
        const std::size_t when = nextSignificant(nodes_, selector->last + 1);
        // A selector longer than one operand, such as `a + 1`, is not checked.
        if (when >= nodes_.size() || !nodes_[when].isWord("WHEN")) return;
        const Type ts = typeOf(selector);
        // Only a Number or Text selector is checked; parameters and unknown types pass.
        if (ts != Type::Number && ts != Type::Text) return;
        int depth = 0;
        for (std::size_t k = when; k < nodes_.size(); ++k) {
            if (nodes_[k].isWord("CASE")) ++depth;
            else if (nodes_[k].isWord("END") && depth-- == 0) return;
            if (depth != 0 || !nodes_[k].isWord("WHEN")) continue;
            const auto value = operandFrom(nodes_, nextSignificant(nodes_, k + 1));
            if (!value) continue;
            const std::size_t then = nextSignificant(nodes_, value->last + 1);
            if (then >= nodes_.size() || !nodes_[then].isWord("THEN")) continue;
            const Type tv = typeOf(value);
            // Nothing is converted here; a mismatched WHEN value only raises ORA-00932.
            if (ts == Type::Number && tv == Type::Text)
                throw RewriteError{932, "ORA-00932: inconsistent datatypes: expected NUMBER got CHAR"};
            if (ts == Type::Text && tv == Type::Number)
                throw RewriteError{932, "ORA-00932: inconsistent datatypes: expected CHAR got NUMBER"};
        }
    }

    // '3' + 4: a text in arithmetic is read as a number.
    void arithmeticText(std::size_t i) {
        const std::size_t before = previousSignificant(nodes_, i);
        const std::size_t after = nextSignificant(nodes_, i + 1);
        // The string of a date or interval literal is not converted.
        if (before != npos && isOneOf(nodes_[before], {"DATE", "TIMESTAMP", "INTERVAL"})) return;
        const bool arithmetic = (before != npos && isArithmeticOp(nodes_[before])) ||
                                (after < nodes_.size() && isArithmeticOp(nodes_[after]));
        // Only the string itself is wrapped, so `'3' + 4` becomes `F('3') + 4`; the two nodes now
        // at i and i+1 are already behind the scan.
        if (arithmetic) wrap(nodes_, {i, i}, how_.toNumber);
    }

    Nodes& nodes_;
    const NumericOperands& how_;
    const Typing typing_;
};

}  // namespace

// One pass over this level; apart from IN lists, groups are not entered.
void convertNumericOperands(Nodes& nodes, const NumericOperands& how) { Converter(nodes, how).run(); }

void convertNumericOperandsEverywhere(Nodes& nodes, const NumericOperands& how) {
    // Inner groups are converted before their own level, so a wrapped operand inside a group
    // already types through the conversion names when the outer pass looks into it.
    for (Node& n : nodes) {
        if (n.kind == NodeKind::Group) convertNumericOperandsEverywhere(n.children, how);
    }
    convertNumericOperands(nodes, how);
}

void requireExactLiterals(const Nodes& nodes) {
    for (const Node& n : nodes) {
        if (n.kind != NodeKind::Number) continue;
        const std::string_view text(n.text);
        // Only the mantissa is counted, so `1.5E300` counts the digits of `1.5`. Only this level's
        // nodes are checked; groups are not entered.
        if (significantDigits(text.substr(0, text.find_first_of("eE"))) > kExactDigits)
            throw RewriteError{1426, kBeyondExactDigits};
    }
}

}  // namespace vx::db::sqlite::rewrite
