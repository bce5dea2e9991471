/*
 * Parses a line-based contract text into a Contract of units holding interfaces with operations
 * and parameters, and types of several kinds. LineReader splits each line into tokens; the first
 * token is the keyword, and the current block together with the line's indentation decide what a
 * nested line attaches to. unit lines start units; interface, record and enum lines open blocks
 * whose op and param, field and value lines must be indented deeper, while element, array and
 * simple lines close any block. Names and values are views into the given text, or into strings
 * kept in contract.unescaped when escapes had to be removed, so the text must outlive the result.
 * Every error throws ContractError naming the source and line.
 */
#include "services/ContractParser.h"

#include "services/ContractError.h"

#include <array>
#include <cstring>
#include <initializer_list>
#include <iterator>

namespace vx::services {
namespace {

// The attribute names of the format.
constexpr QLatin1String kActionKey{"action"}, kBaseKey{"base"}, kDirKey{"dir"}, kEncodingKey{"encoding"},
    kExternalKey{"external"}, kFlagsKey{"flags"}, kItemKey{"item"}, kItemnameKey{"itemname"}, kNsKey{"ns"},
    kOfKey{"of"}, kRegKey{"reg"}, kReturnKey{"return"}, kReturnsKey{"returns"}, kRflagsKey{"rflags"},
    kRitemKey{"ritem"}, kRnsKey{"rns"}, kStyleKey{"style"}, kXmlKey{"xml"};

// Keys are short: a length check settles most comparisons without a call.
inline bool sameKey(QStringView a, QLatin1String b) {
    // Unequal lengths reject at once; otherwise each Latin-1 byte is widened as unsigned, so bytes
    // above 127 compare equal to the matching code points.
    if (a.size() != b.size()) return false;
    const char16_t* p = a.utf16();
    const char* q = b.data();
    for (qsizetype i = 0; i < a.size(); ++i)
        if (p[i] != static_cast<char16_t>(static_cast<unsigned char>(q[i]))) return false;
    return true;
}

// key and value view the line text, or a string in the unescaped deque.
struct Token {
    QStringView key;
    QStringView value;
    // pair is false both for a plain word and for a quoted word standing alone.
    bool pair = false;  // key=value
};

class LineReader {
public:
    // The reader holds references to the source name and the deque, so it must not outlive either;
    // parseContract builds a new one for each line.
    LineReader(const QString& source, int line, std::deque<QString>& unescaped)
        : source_(source), line_(line), unescaped_(unescaped) {}

    [[noreturn]] void fail(const QString& message) const {
        throw ContractError(QStringLiteral("%1:%2: %3").arg(source_).arg(line_).arg(message));
    }

    // Splits a line into words and key=value pairs, up to a comment; quotes group blanks.
    void tokens(QStringView text, std::vector<Token>& list) const {
        // The caller's vector is reused and cleared, so one allocation serves every line.
        list.clear();
        qsizetype i = 0;
        const qsizetype n = text.size();
        const char16_t* c = text.utf16();
        while (i < n) {
            while (i < n && (c[i] == u' ' || c[i] == u'\t')) ++i;
            // A '#' ends the line only where a token would start, but since it also ends a word,
            // "abc#x" gives the word "abc" and then stops.
            if (i >= n || c[i] == u'#') return;
            Token t;
            const qsizetype start = i;
            while (i < n && !endsWord(c[i])) ++i;
            // For dir=in the key is "dir" and the value, read from just past the '=', is "in".
            if (i < n && c[i] == u'=') {
                t.pair = true;
                t.key = text.sliced(start, i - start);
                if (t.key.isEmpty()) fail(QStringLiteral("attribute without a name"));
                t.value = value(text, ++i);
            } else if (i < n && c[i] == u'"' && i == start) {
                t.key = value(text, i);
            } else {
                t.key = text.sliced(start, i - start);
                // A quote after some characters of a word, as in ab"c, is rejected.
                if (i < n && c[i] == u'"') fail(QStringLiteral("a quote inside a word"));
            }
            list.push_back(t);
        }
    }

    // Reads `count` leading words, then attributes from the allowed keys.
    void split(const std::vector<Token>& tokens, int count, std::array<QStringView, 2>& words,
               ContractAttributes& attributes, std::initializer_list<QLatin1String> allowed) const {
        // tokens[0] is the keyword, and it is followed by exactly count leading names; the caller
        // never passes an empty list.
        if (static_cast<int>(tokens.size()) < count + 1)
            fail(QStringLiteral("'%1' needs %2 name(s)").arg(tokens.front().key).arg(count));
        for (int k = 1; k <= count; ++k) {
            if (tokens[k].pair)
                fail(QStringLiteral("'%1' needs %2 name(s) before its attributes").arg(tokens.front().key).arg(count));
            words[k - 1] = tokens[k].key;
        }
        for (std::size_t k = static_cast<std::size_t>(count) + 1; k < tokens.size(); ++k) {
            const Token& t = tokens[k];
            QLatin1String known;
            // The stored key is the matching allowed literal, not the line's text, so later
            // byte-wise lookups by QLatin1String find it.
            for (const QLatin1String a : allowed)
                if (sameKey(t.key, a)) known = a;
            if (known.isEmpty()) fail(QStringLiteral("'%1' takes no attribute '%2'").arg(tokens.front().key, t.key));
            // The same attribute twice on one line is rejected.
            if (attributes.has(t.key)) fail(QStringLiteral("attribute '%1' given twice").arg(t.key));
            // reg is the only attribute written without a value; its value is left as an empty
            // view.
            if (!t.pair && t.key != u"reg") fail(QStringLiteral("'%1' needs a value").arg(t.key));
            if (t.pair && t.key == u"reg") fail(QStringLiteral("'reg' takes no value"));
            if (!attributes.add(known, t.value)) fail(QStringLiteral("too many attributes"));
        }
    }

    void require(const ContractAttributes& attributes, std::initializer_list<const char*> keys, const char* what) const {
        for (const char* k : keys)
            if (!attributes.has(QLatin1String(k)))
                fail(QStringLiteral("%1 needs %2=").arg(QLatin1String(what), QLatin1String(k)));
    }

private:
    static bool endsWord(char16_t ch) {
        // Every character that ends a word (space, tab, quote, '#', '=') has a code point no
        // higher than '=', so most characters fail the first test without further checks.
        return ch <= u'=' && (ch == u' ' || ch == u'\t' || ch == u'=' || ch == u'"' || ch == u'#');
    }

    // A value at `i`: quoted (escapes \" and \\) or up to the next blank.
    QStringView value(QStringView text, qsizetype& i) const {
        const qsizetype n = text.size();
        const char16_t* c = text.utf16();
        if (i < n && c[i] == u'"') {
            // A backslash skips the character after it, so \" does not close the value; a
            // backslash just before the end of the line is not treated as an escape.
            const qsizetype start = ++i;
            bool escaped = false;
            while (i < n && c[i] != u'"') {
                if (c[i] == u'\\' && i + 1 < n) {
                    escaped = true;
                    ++i;
                }
                ++i;
            }
            // Reaching the end of the line without a closing quote is an error.
            if (i >= n) fail(QStringLiteral("unterminated quoted value"));
            const QStringView raw = text.sliced(start, i - start);
            ++i;
            // After the closing quote only a blank, a '#' or the end of the line may follow.
            if (i < n && c[i] != u' ' && c[i] != u'\t' && c[i] != u'#')
                fail(QStringLiteral("text after a closing quote"));
            // Without escapes the value is a view into the line; with them a copy is built, for
            // example "a\"b" gives a"b.
            if (!escaped) return raw;
            QString plain;
            for (qsizetype k = 0; k < raw.size(); ++k) {
                if (raw[k] == u'\\' && k + 1 < raw.size()) ++k;
                plain += raw[k];
            }
            // A deque keeps references to its earlier elements valid when one is appended, so
            // views handed out for previous values stay valid.
            unescaped_.push_back(std::move(plain));
            return unescaped_.back();
        }
        const qsizetype start = i;
        // An unquoted value runs to a blank or '#' and may contain '=', for example base=a=b gives
        // the value a=b.
        while (i < n && c[i] != u' ' && c[i] != u'\t' && c[i] != u'#') {
            if (c[i] == u'"') fail(QStringLiteral("a quote inside a value"));
            ++i;
        }
        return text.sliced(start, i - start);
    }

    const QString& source_;
    int line_;
    std::deque<QString>& unescaped_;
};

// A tab counts as four spaces, with no tab stops, for example tab, space, space gives 6;
// indentations are only compared with each other.
int indentation(QStringView line) {
    int n = 0;
    for (const QChar c : line) {
        if (c == u' ') ++n;
        else if (c == u'\t') n += 4;
        else break;
    }
    return n;
}

}  // namespace

bool ContractAttributes::add(QLatin1String key, QStringView value) {
    // The capacity is fixed; a false return is reported by split as too many attributes.
    if (count_ == kCapacity) return false;
    items_[static_cast<std::size_t>(count_++)] = Item{key, value};
    return true;
}

// The stored keys are the reader's own literals, so a Latin-1 key is compared by its bytes.
bool ContractAttributes::has(QLatin1String key) const {
    for (int i = 0; i < count_; ++i) {
        const QLatin1String k = items_[static_cast<std::size_t>(i)].key;
        // Keys are compared byte for byte, length first.
        if (k.size() == key.size() && std::memcmp(k.data(), key.data(), static_cast<std::size_t>(k.size())) == 0)
            return true;
    }
    return false;
}

bool ContractAttributes::has(QStringView key) const {
    for (int i = 0; i < count_; ++i)
        if (sameKey(key, items_[static_cast<std::size_t>(i)].key)) return true;
    return false;
}

QStringView ContractAttributes::value(QLatin1String key) const {
    for (int i = 0; i < count_; ++i) {
        const Item& item = items_[static_cast<std::size_t>(i)];
        if (item.key.size() == key.size() && std::memcmp(item.key.data(), key.data(), static_cast<std::size_t>(key.size())) == 0)
            return item.value;
    }
    // A missing key gives an empty view, so callers test has() when absent and empty must be told
    // apart, as the param dir check does.
    return {};
}

const ContractUnitText* Contract::unit(QStringView name) const {
    // A linear search by name, used by the parser to reject a unit declared twice.
    for (const ContractUnitText& u : units)
        if (u.name == name) return &u;
    return nullptr;
}

Contract parseContract(QStringView text, const QString& source) {
    Contract contract;
    contract.source = source;
    enum class Block { None, Interface, Record, Enum };
    Block block = Block::None;
    int blockIndent = 0;
    int opIndent = 0;
    int lineNumber = 0;
    std::vector<Token> tokens;
    // A record's fields gather here and move to the record in one piece when its block
    // ends, instead of growing the record's vector line by line.
    std::vector<ContractField> fields;
    // This points into the last unit's last type, and adding types or units can move those
    // vectors, so flushFields runs before any other line is handled, while the pointer still
    // holds.
    ContractType* fieldsOwner = nullptr;
    const auto flushFields = [&] {
        if (!fieldsOwner) return;
        fieldsOwner->fields.assign(std::make_move_iterator(fields.begin()), std::make_move_iterator(fields.end()));
        fields.clear();
        fieldsOwner = nullptr;
    };
    qsizetype pos = 0;
    while (pos < text.size()) {
        // A last line with no newline ends at the text's end, and pos then moves past the end,
        // which ends the loop.
        qsizetype end = text.indexOf(QChar(u'\n'), pos);
        if (end < 0) end = text.size();
        QStringView line = text.mid(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        // A trailing carriage return is dropped, so CRLF text parses like LF text.
        if (line.endsWith(u'\r')) line.chop(1);
        const LineReader reader(source, lineNumber, contract.unescaped);
        reader.tokens(line, tokens);
        if (tokens.empty()) continue;
        const QStringView keyword = tokens.front().key;
        if (tokens.front().pair) reader.fail(QStringLiteral("a line starts with a keyword, not an attribute"));
        const int indent = indentation(line);
        std::array<QStringView, 2> words;
        // Each line starts with empty attributes, moved into the declaration it creates.
        ContractAttributes attributes;
        const auto currentUnit = [&]() -> ContractUnitText& {
            // Every declaration except unit needs a unit already declared.
            if (contract.units.empty()) reader.fail(QStringLiteral("'%1' before any 'unit' line").arg(keyword));
            return contract.units.back();
        };
        const auto nested = [&](Block parent, int parentIndent, const char* parentName) {
            if (block != parent)
                reader.fail(QStringLiteral("'%1' must follow a '%2' line").arg(keyword, QLatin1String(parentName)));
            // A nested line must come inside the right kind of block and be indented deeper than
            // the line that opened it.
            if (indent <= parentIndent)
                reader.fail(QStringLiteral("'%1' must be indented under its '%2' line").arg(keyword, QLatin1String(parentName)));
        };

        if (keyword == u"field") {  // the most frequent line first
            nested(Block::Record, blockIndent, "record");
            // Reset on every field line, but it points to the same record for as long as the block
            // lasts.
            fieldsOwner = &currentUnit().types.back();
            ContractField& f = fields.emplace_back();
            // Attributes go straight into the field, which has already been placed in the pending
            // list.
            reader.split(tokens, 2, words, f.attributes, {kFlagsKey, kXmlKey, kItemKey, kNsKey});
            f.line = lineNumber;
            f.name = words[0];
            f.type = words[1];
            continue;
        }
        flushFields();
        if (keyword == u"param") {
            nested(Block::Interface, blockIndent, "interface");
            auto& ops = currentUnit().interfaces.back().operations;
            // A param also needs an op in the interface and must be indented deeper than the
            // latest op line.
            if (ops.empty()) reader.fail(QStringLiteral("'param' must follow an 'op' line"));
            if (indent <= opIndent) reader.fail(QStringLiteral("'param' must be indented under its 'op' line"));
            ContractParam& p = ops.back().params.emplace_back();
            reader.split(tokens, 2, words, p.attributes, {kDirKey, kNsKey, kItemKey, kFlagsKey, kRegKey});
            p.line = lineNumber;
            p.name = words[0];
            p.type = words[1];
            const QStringView dir = p.attributes.value(kDirKey);
            // dir may be left out; when given it must be in, inout or out.
            if (p.attributes.has(kDirKey) && dir != u"in" && dir != u"inout" && dir != u"out")
                reader.fail(QStringLiteral("dir must be in, inout or out"));
        } else if (keyword == u"value") {
            nested(Block::Enum, blockIndent, "enum");
            reader.split(tokens, 1, words, attributes, {kXmlKey});
            currentUnit().types.back().values.push_back(ContractValue{lineNumber, words[0], attributes.value(kXmlKey)});
        } else if (keyword == u"op") {
            nested(Block::Interface, blockIndent, "interface");
            reader.split(tokens, 1, words, attributes, {kReturnsKey, kReturnKey, kRflagsKey, kRnsKey, kRitemKey});
            currentUnit().interfaces.back().operations.push_back(ContractOperation{lineNumber, words[0], std::move(attributes), {}});
            // The op's indentation is kept for the param lines that follow it.
            opIndent = indent;
        } else if (keyword == u"unit") {
            reader.split(tokens, 1, words, attributes, {});
            if (contract.unit(words[0])) reader.fail(QStringLiteral("unit '%1' declared twice").arg(words[0]));
            contract.units.push_back(ContractUnitText{lineNumber, words[0], {}, {}});
            // A unit closes any open block, so a nested line after it fails until a new block is
            // opened.
            block = Block::None;
        } else if (keyword == u"interface") {
            reader.split(tokens, 1, words, attributes, {kNsKey, kEncodingKey, kActionKey, kStyleKey});
            // An interface needs ns and style, and style may only be document or rpc.
            reader.require(attributes, {"ns", "style"}, "interface");
            const QStringView style = attributes.value(kStyleKey);
            if (style != u"document" && style != u"rpc") reader.fail(QStringLiteral("style must be document or rpc"));
            currentUnit().interfaces.push_back(ContractInterface{lineNumber, words[0], std::move(attributes), {}});
            block = Block::Interface;
            blockIndent = indent;
        } else if (keyword == u"record") {
            reader.split(tokens, 1, words, attributes, {kXmlKey, kNsKey, kBaseKey, kExternalKey});
            reader.require(attributes, {"ns"}, "record");
            // A record needs ns and at least one of xml and external.
            if (!attributes.has(kXmlKey) && !attributes.has(kExternalKey))
                reader.fail(QStringLiteral("record needs xml="));
            currentUnit().types.push_back(ContractType{lineNumber, ContractType::Kind::Record, words[0], std::move(attributes), {}, {}});
            block = Block::Record;
            blockIndent = indent;
        } else if (keyword == u"element") {
            reader.split(tokens, 1, words, attributes, {kOfKey});
            reader.require(attributes, {"of"}, "element");
            currentUnit().types.push_back(ContractType{lineNumber, ContractType::Kind::Element, words[0], std::move(attributes), {}, {}});
            // element, array and simple have no nested lines, so each one closes the open block.
            block = Block::None;
        } else if (keyword == u"array") {
            reader.split(tokens, 1, words, attributes, {kXmlKey, kNsKey, kItemKey, kItemnameKey});
            reader.require(attributes, {"xml", "ns", "item"}, "array");
            currentUnit().types.push_back(ContractType{lineNumber, ContractType::Kind::Array, words[0], std::move(attributes), {}, {}});
            block = Block::None;
        } else if (keyword == u"enum") {
            reader.split(tokens, 1, words, attributes, {kXmlKey, kNsKey});
            reader.require(attributes, {"xml", "ns"}, "enum");
            currentUnit().types.push_back(ContractType{lineNumber, ContractType::Kind::Enum, words[0], std::move(attributes), {}, {}});
            block = Block::Enum;
            blockIndent = indent;
        } else if (keyword == u"simple") {
            reader.split(tokens, 1, words, attributes, {kXmlKey, kNsKey, kBaseKey});
            reader.require(attributes, {"xml", "ns", "base"}, "simple");
            currentUnit().types.push_back(ContractType{lineNumber, ContractType::Kind::Simple, words[0], std::move(attributes), {}, {}});
            block = Block::None;
        } else {
            reader.fail(QStringLiteral("unknown declaration '%1'").arg(keyword));
        }
    }
    // A record block still open at the end of the text receives its fields here.
    flushFields();
    return contract;
}

}  // namespace vx::services
