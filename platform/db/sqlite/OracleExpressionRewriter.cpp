/*
 * Performs token-level rewriting of one statement's node tree from the server dialect into SQLite.
 * rewrite walks the nodes and recurses into groups. For each word or quoted identifier it calls
 * name, which gathers the dotted parts that follow and decides between a routine call, a sequence
 * call, a schema-qualified table and a plain name. Single words go to word for keyword forms such
 * as SYSDATE, DATE literals, CAST, DECODE and DELETE. Parameters are renumbered through the shared
 * ParameterNumbering, and nextvalSeen_ carries state across the whole statement.
 */
#include "platform/db/sqlite/OracleExpressionRewriter.h"

#include "platform/db/sqlite/OracleRewriteErrors.h"

namespace vx::db::sqlite::rewrite {

namespace {

// Returns the first index at or after i that is not a Space node, or in.size().
std::size_t skipBlanks(const Nodes& in, std::size_t i) {
    while (i < in.size() && in[i].kind == NodeKind::Space) ++i;
    return i;
}

// Where a statement may begin inside the text: at its start, after ";" or
// after the keywords that open a statement list of a trigger body.
bool atStatementStart(const Nodes& out) {
    // Looks at what has already been written, so it must run before the current word is appended.
    const std::size_t p = previousSignificant(out, out.size());
    return p == std::string::npos || out[p].isOp(";") || out[p].isWord("BEGIN") || out[p].isWord("THEN") ||
           out[p].isWord("ELSE");
}

// "f()" as a node pair; wrapped in parentheses where SQLite only accepts a
// parenthesised expression (a column DEFAULT).
void emitNiladicCall(const char* function, Nodes& out) {
    // In a column DEFAULT, SQLite accepts a function call only inside parentheses, so "DEFAULT
    // SYSDATE" becomes "DEFAULT (VX_SYSDATE())". Everywhere else the call is written bare.
    const std::size_t p = previousSignificant(out, out.size());
    Nodes call{Node::word(function), Node::group({})};
    if (p != std::string::npos && out[p].isWord("DEFAULT")) {
        out.push_back(Node::group(std::move(call)));
    } else {
        out.insert(out.end(), std::make_move_iterator(call.begin()), std::make_move_iterator(call.end()));
    }
}

// A TIMESTAMP value compares in time order with DATEs and other TIMESTAMPs
// whatever its count of fractional digits.
Node timeOrdered(Nodes value) {
    // The result is a group, "(value COLLATE VX_DATETIME)", so the collation binds to this value
    // alone wherever it is placed.
    value.push_back(Node::space());
    value.push_back(Node::word("COLLATE"));
    value.push_back(Node::space());
    value.push_back(Node::word("VX_DATETIME"));
    return Node::group(std::move(value));
}

Node quotedText(const std::string& text) {
    return Node::leaf(NodeKind::String, "'" + text + "'");
}

// DATE 'YYYY-MM-DD': the date in the form a DATE value is held in.
Node dateLiteral(const std::string& quoted) {
    // Only the exact form of four digits, two digits and two digits separated by hyphens is
    // accepted. Anything else raises ORA-01861 before the month and day ranges are checked.
    const std::string inner = quoted.size() >= 2 ? quoted.substr(1, quoted.size() - 2) : std::string();
    const auto digits = [&inner](std::size_t at, std::size_t n) {
        for (std::size_t k = at; k < at + n; ++k) {
            if (k >= inner.size() || inner[k] < '0' || inner[k] > '9') return false;
        }
        return true;
    };
    if (inner.size() != 10 || !digits(0, 4) || inner[4] != '-' || !digits(5, 2) || inner[7] != '-' || !digits(8, 2))
        throw RewriteError{1861, "ORA-01861: literal does not match format string"};
    // The day is checked only against 1..31 and not against the month's length. A valid literal
    // becomes a quoted text with " 00:00:00" appended.
    const int month = std::stoi(inner.substr(5, 2)), day = std::stoi(inner.substr(8, 2));
    if (month < 1 || month > 12) throw RewriteError{1843, "ORA-01843: not a valid month"};
    if (day < 1 || day > 31) throw RewriteError{1847, "ORA-01847: day of month must be between 1 and last day of month"};
    return quotedText(inner + " 00:00:00");
}

}  // namespace

std::size_t ParameterNumbering::numberOf(std::string_view name) {
    // Names are keyed in upper case, so ":a", ":B", ":A" number as 1, 2, 1. The spelling kept in
    // names_ is the first one seen.
    const auto [it, added] = numbers_.try_emplace(toUpperAscii(name), names_.size() + 1);
    if (added) names_.emplace_back(name);
    return it->second;
}

Nodes ExpressionRewriter::rewrite(const Nodes& in) const {
    Nodes out;
    out.reserve(in.size() + 4);
    for (std::size_t i = 0; i < in.size(); ++i) {
        const Node& n = in[i];
        switch (n.kind) {
        case NodeKind::Group:
            // Groups are rewritten recursively, so everything inside parentheses gets the same
            // treatment as the top level.
            out.push_back(Node::group(rewrite(n.children)));
            break;
        case NodeKind::Word:
            i = name(in, i + 1, {{toUpperAscii(n.text), false}}, out);
            break;
        case NodeKind::QuotedIdent:
            i = name(in, i + 1, {{n.text, true}}, out);
            break;
        case NodeKind::Param: {
            // The first character of the parameter text is dropped to get its name.
            const std::string_view paramName = std::string_view(n.text).substr(1);
            const std::size_t dot = skipBlanks(in, i + 1);
            // Inside a trigger body, ":NEW" or ":OLD" followed by a dot is a row reference and
            // goes through name like an ordinary qualifier. Every other parameter becomes "?n"
            // with its shared number.
            if (options_.triggerBody && dot < in.size() && in[dot].isOp(".") &&
                (equalsIgnoreCase(paramName, "NEW") || equalsIgnoreCase(paramName, "OLD"))) {
                i = name(in, i + 1, {{toUpperAscii(paramName), false}}, out);
            } else {
                out.push_back(Node::leaf(NodeKind::Param, "?" + std::to_string(params_.numberOf(paramName))));
            }
            break;
        }
        case NodeKind::Operator:
            out.push_back(n.text == "^=" ? Node::op("<>") : n);
            break;
        case NodeKind::String:
            // Oracle has no empty text: '' is null.
            out.push_back(n.text == "''" ? Node::word("NULL") : n);
            break;
        default:
            out.push_back(n);
            break;
        }
    }
    return out;
}

std::size_t ExpressionRewriter::name(const Nodes& in, std::size_t from, std::vector<NamePart> parts, Nodes& out) const {
    // When no dotted part follows, end stays at from, so last below is the index of the first word
    // itself.
    std::size_t end = from;  // one past the name's last node
    for (;;) {
        const std::size_t dot = skipBlanks(in, end);
        if (dot >= in.size() || !in[dot].isOp(".")) break;
        const std::size_t part = skipBlanks(in, dot + 1);
        if (part >= in.size()) break;
        if (in[part].kind == NodeKind::Word) {
            parts.push_back({toUpperAscii(in[part].text), false});
        } else if (in[part].kind == NodeKind::QuotedIdent) {
            parts.push_back({in[part].text, true});
        } else if (in[part].isOp("*")) {
            parts.push_back({"*", false});
            end = part + 1;
            break;
        } else {
            break;
        }
        end = part + 1;
    }
    const std::size_t last = end - 1;
    const std::size_t next = nextSignificant(in, end);

    if (parts.size() == 1) {
        // A quoted single name beginning with SQLITE_ is rejected the same way as an unquoted one,
        // so the engine's own tables cannot be reached by quoting.
        if (parts.front().quoted && toUpperAscii(parts.front().text).rfind("\"SQLITE_", 0) == 0)
            throw RewriteError{942, "ORA-00942: table or view does not exist"};
        if (parts.front().quoted) {
            out.push_back(Node::leaf(NodeKind::QuotedIdent, parts.front().text));
            return last;
        }
        return word(in, last, next, parts.front().text, out);
    }

    // Routine and sequence lookups apply only to two or three unquoted parts without "*".
    bool plain = parts.size() <= 3;
    std::string dotted;
    for (const NamePart& p : parts) {
        plain = plain && !p.quoted && p.text != "*";
        if (!dotted.empty()) dotted += '.';
        dotted += p.text;
    }
    if (plain) {
        if (catalog_.isRoutine(dotted)) return routineCall(dotted, in, last, next, out);
        const std::string& member = parts.back().text;
        if (member == "NEXTVAL" || member == "CURRVAL") {
            const std::string sequence = dotted.substr(0, dotted.size() - member.size() - 1);
            // The first NEXTVAL of a sequence in the statement becomes VX_NEXTVAL('SEQ'). Every
            // later NEXTVAL of the same sequence becomes VX_CURRVAL('SEQ'), so one row sees one
            // value. For example, "S.NEXTVAL, S.NEXTVAL" yields VX_NEXTVAL then VX_CURRVAL.
            const bool again = member == "NEXTVAL" && !nextvalSeen_.insert(sequence).second;
            out.push_back(Node::word(member == "NEXTVAL" && !again ? "VX_NEXTVAL" : "VX_CURRVAL"));
            out.push_back(Node::group({quotedText(sequence)}));
            return last;
        }
    }

    // A leading application schema is folded into the next part through physicalTableName, so
    // "SCHEMA.TABLE.COL" becomes a two-part name. When the table part is quoted, the merged name
    // keeps its quotes.
    if (!parts[0].quoted && isApplicationSchema(parts[0].text) && parts[1].text != "*") {
        NamePart merged;
        if (parts[1].quoted) {
            const std::string& q = parts[1].text;
            merged = {"\"" + physicalTableName(parts[0].text, q.substr(1, q.size() - 2)) + "\"", true};
        } else {
            merged = {physicalTableName(parts[0].text, parts[1].text), false};
        }
        parts.erase(parts.begin());
        parts.front() = std::move(merged);
    }
    if (parts.size() == 1) {
        out.push_back(Node::leaf(parts.front().quoted ? NodeKind::QuotedIdent : NodeKind::Word, parts.front().text));
        return last;
    }
    // A name of two or more parts is written as one Name node. Its parts vector is kept alongside
    // the dotted text, so later passes can rename a qualifier.
    Node nameNode = Node::leaf(NodeKind::Name, {});
    for (NamePart& p : parts) {
        if (!nameNode.text.empty()) nameNode.text += '.';
        nameNode.text += p.text;
        nameNode.parts.push_back(std::move(p.text));
    }
    out.push_back(std::move(nameNode));
    return last;
}

std::size_t ExpressionRewriter::word(const Nodes& in, std::size_t last, std::size_t next, const std::string& upper,
                                     Nodes& out) const {
    // Decides between a function use and a bare keyword. For example, USER is replaced only when
    // no argument group follows.
    const bool followedByArguments = next < in.size() && in[next].kind == NodeKind::Group;
    // The engine's own tables are no tables of the application.
    if (upper.rfind("SQLITE_", 0) == 0 && !followedByArguments)
        throw RewriteError{942, "ORA-00942: table or view does not exist"};
    if (upper == "SYSDATE" || upper == "CURRENT_DATE") {
        emitNiladicCall("VX_SYSDATE", out);
    } else if (upper == "SYSTIMESTAMP" || upper == "CURRENT_TIMESTAMP" || upper == "LOCALTIMESTAMP") {
        out.push_back(timeOrdered({Node::word("VX_SYSTIMESTAMP"), Node::group({})}));
    } else if (upper == "TIMESTAMP" && next < in.size() && in[next].kind == NodeKind::String) {
        out.push_back(timeOrdered({Node::word("VX_TIMESTAMP"), Node::group({in[next]})}));
        return next;
    } else if (upper == "CAST" && followedByArguments && castToDateTime(in[next], out)) {
        return next;
    } else if (upper == "USER" && !followedByArguments) {
        emitNiladicCall("VX_USER", out);
    } else if (upper == "DECODE" && followedByArguments) {
        out.push_back(decode(in[next]));
        return next;
    } else if (upper == "DATE" && next < in.size() && in[next].kind == NodeKind::String) {
        out.push_back(dateLiteral(in[next].text));
        return next;
    } else if (upper == "MINUS") {
        out.push_back(Node::word("EXCEPT"));
    } else if (upper == "DELETE") {
        // DELETE at a statement start without FROM gets FROM inserted, so "DELETE T WHERE ..."
        // reads "DELETE FROM T WHERE ...". DELETE in other positions, such as ON DELETE, is left
        // alone.
        const bool statementStart = atStatementStart(out);
        out.push_back(Node::word(upper));
        if (statementStart && !(next < in.size() && in[next].isWord("FROM"))) {
            out.push_back(Node::space());
            out.push_back(Node::word("FROM"));
        }
    } else {
        out.push_back(Node::word(upper));
    }
    return last;
}

// CAST(x AS TIMESTAMP[(p)]) and CAST(x AS DATE) as Oracle converts: false for other types.
bool ExpressionRewriter::castToDateTime(const Node& arguments, Nodes& out) const {
    const Nodes& a = arguments.children;
    std::size_t as = a.size();
    // The last AS in the argument list is the one that names the type.
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (a[k].isWord("AS")) as = k;
    }
    if (as == a.size()) return false;
    const std::size_t type = nextSignificant(a, as + 1);
    if (type >= a.size()) return false;
    const bool timestamp = a[type].isWord("TIMESTAMP");
    if (!timestamp && !a[type].isWord("DATE")) return false;
    std::size_t after = nextSignificant(a, type + 1);
    // Without a written precision, TIMESTAMP uses 6 fractional digits.
    Node precision = Node::leaf(NodeKind::Number, "6");
    if (timestamp && after < a.size() && a[after].kind == NodeKind::Group) {
        const Nodes& p = a[after].children;
        const std::size_t digits = nextSignificant(p, 0);
        // The precision group must hold exactly one number, otherwise ORA-30088.
        if (digits >= p.size() || p[digits].kind != NodeKind::Number || nextSignificant(p, digits + 1) < p.size())
            throw RewriteError{30088, "ORA-30088: datetime/interval precision is out of range"};
        precision = p[digits];
        after = nextSignificant(a, after + 1);
    }
    // Any token after the type, or any type other than DATE or TIMESTAMP, returns false and leaves
    // the CAST as written.
    if (after < a.size()) return false;
    Nodes value = rewrite(Nodes(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(as)));
    if (!timestamp) {
        out.push_back(Node::word("VX_CAST_DATE"));
        out.push_back(Node::group(std::move(value)));
        return true;
    }
    value.push_back(Node::op(","));
    value.push_back(precision);
    out.push_back(timeOrdered({Node::word("VX_TIMESTAMP_COL"), Node::group(std::move(value))}));
    return true;
}

std::size_t ExpressionRewriter::routineCall(const std::string& routine, const Nodes& in, std::size_t last,
                                            std::size_t next, Nodes& out) const {
    // The call becomes VX_CALL('NAME'[, args]). An empty or missing argument group adds only the
    // name.
    Nodes args{quotedText(routine)};
    if (next < in.size() && in[next].kind == NodeKind::Group) {
        if (!isEmptyGroup(in[next])) {
            const Nodes written = rewrite(in[next].children);
            args.push_back(Node::op(","));
            args.push_back(Node::space());
            // Blanks at the start of the rewritten arguments are skipped so the text reads
            // "'NAME', a, b".
            args.insert(args.end(), written.begin() + static_cast<std::ptrdiff_t>(skipBlanks(written, 0)),
                        written.end());
        }
        last = next;
    }
    out.push_back(Node::word("VX_CALL"));
    out.push_back(Node::group(std::move(args)));
    return last;
}

// DECODE compares with Oracle's null-matching equality, which SQLite spells IS.
Node ExpressionRewriter::decode(const Node& argumentGroup) const {
    const Nodes written = rewrite(argumentGroup.children);
    std::vector<Nodes> args;
    std::size_t begin = 0;
    // Commas inside nested parentheses sit in child groups, so only top-level commas split
    // arguments.
    for (std::size_t i = 0; i <= written.size(); ++i) {
        if (i == written.size() || written[i].isOp(",")) {
            args.push_back(trimmedCopy(written, begin, i));
            begin = i + 1;
        }
    }
    if (args.size() < 3) throw notEnoughArguments();

    Nodes caseNodes{Node::word("CASE")};
    const auto keyword = [&caseNodes](const char* k) {
        caseNodes.push_back(Node::space());
        caseNodes.push_back(Node::word(k));
        caseNodes.push_back(Node::space());
    };
    // The compared expression, the pairs and the default map to branches. For example, DECODE(x,
    // 1, 'a', 2, 'b', 'z') has 6 arguments, giving two WHEN branches for k = 1 and 3. The even
    // count then adds ELSE 'z'. Each piece is parenthesised so its operators cannot bind to IS.
    for (std::size_t k = 1; k + 1 < args.size(); k += 2) {
        keyword("WHEN");
        caseNodes.push_back(Node::group(args[0]));
        keyword("IS");
        caseNodes.push_back(Node::group(args[k]));
        keyword("THEN");
        caseNodes.push_back(Node::group(args[k + 1]));
    }
    if (args.size() % 2 == 0) {
        keyword("ELSE");
        caseNodes.push_back(Node::group(args.back()));
    }
    caseNodes.push_back(Node::space());
    caseNodes.push_back(Node::word("END"));
    return Node::group(std::move(caseNodes));
}

}  // namespace vx::db::sqlite::rewrite
