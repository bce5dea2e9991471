#include "services/ContractParser.h"

#include "services/ContractError.h"

#include <initializer_list>

namespace vx::services {
namespace {

struct Token {
    QString key;
    QString value;
    bool pair = false;  // key=value
};

class LineReader {
public:
    LineReader(const QString& source, int line) : source_(source), line_(line) {}

    [[noreturn]] void fail(const QString& message) const {
        throw ContractError(QStringLiteral("%1:%2: %3").arg(source_).arg(line_).arg(message));
    }

    // Splits a line (comment removed) into words and key=value pairs; quotes group blanks.
    std::vector<Token> tokens(QStringView text) const {
        std::vector<Token> list;
        qsizetype i = 0;
        const qsizetype n = text.size();
        while (i < n) {
            while (i < n && text[i].isSpace()) ++i;
            if (i >= n || text[i] == u'#') break;
            Token t;
            QString word;
            bool inKey = true;
            while (i < n && !text[i].isSpace()) {
                const QChar c = text[i];
                if (c == u'#') break;
                if (c == u'"') {
                    ++i;
                    bool closed = false;
                    while (i < n) {
                        if (text[i] == u'\\' && i + 1 < n && (text[i + 1] == u'"' || text[i + 1] == u'\\')) {
                            word += text[i + 1];
                            i += 2;
                            continue;
                        }
                        if (text[i] == u'"') {
                            closed = true;
                            ++i;
                            break;
                        }
                        word += text[i++];
                    }
                    if (!closed) fail(QStringLiteral("unterminated quoted value"));
                    continue;
                }
                if (c == u'=' && inKey && !t.pair) {
                    t.key = word;
                    t.pair = true;
                    word.clear();
                    inKey = false;
                    ++i;
                    continue;
                }
                word += c;
                ++i;
            }
            if (t.pair) {
                if (t.key.isEmpty()) fail(QStringLiteral("attribute without a name"));
                t.value = word;
            } else {
                t.key = word;
            }
            list.push_back(std::move(t));
            if (i < n && text[i] == u'#') break;
        }
        return list;
    }

    // Reads `count` leading words, then attributes from the allowed keys.
    void split(const std::vector<Token>& tokens, int count, std::vector<QString>& words, ContractAttributes& attributes,
               std::initializer_list<const char*> allowed) const {
        if (static_cast<int>(tokens.size()) < count + 1)
            fail(QStringLiteral("'%1' needs %2 name(s)").arg(tokens.front().key).arg(count));
        for (int k = 1; k <= count; ++k) {
            if (tokens[k].pair) fail(QStringLiteral("'%1' needs %2 name(s) before its attributes").arg(tokens.front().key).arg(count));
            words.push_back(tokens[k].key);
        }
        for (std::size_t k = static_cast<std::size_t>(count) + 1; k < tokens.size(); ++k) {
            const Token& t = tokens[k];
            bool known = false;
            for (const char* a : allowed) known = known || t.key == QLatin1String(a);
            if (!known) fail(QStringLiteral("'%1' takes no attribute '%2'").arg(tokens.front().key, t.key));
            if (attributes.values.contains(t.key)) fail(QStringLiteral("attribute '%1' given twice").arg(t.key));
            attributes.values.insert(t.key, t.value);
        }
    }

    void require(const ContractAttributes& attributes, std::initializer_list<const char*> keys, const QString& what) const {
        for (const char* k : keys)
            if (!attributes.has(QLatin1String(k))) fail(QStringLiteral("%1 needs %2=").arg(what, QLatin1String(k)));
    }

private:
    const QString& source_;
    int line_;
};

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

const ContractUnitText* Contract::unit(QStringView name) const {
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
    qsizetype pos = 0;
    while (pos <= text.size()) {
        qsizetype end = text.indexOf(u'\n', pos);
        if (end < 0) end = text.size();
        QStringView line = text.mid(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (line.endsWith(u'\r')) line.chop(1);
        const LineReader reader(source, lineNumber);
        const std::vector<Token> tokens = reader.tokens(line);
        if (tokens.empty()) {
            if (end == text.size()) break;
            continue;
        }
        const QString& keyword = tokens.front().key;
        if (tokens.front().pair) reader.fail(QStringLiteral("a line starts with a keyword, not an attribute"));
        const int indent = indentation(line);
        std::vector<QString> words;
        ContractAttributes attributes;
        const auto currentUnit = [&]() -> ContractUnitText& {
            if (contract.units.empty()) reader.fail(QStringLiteral("'%1' before any 'unit' line").arg(keyword));
            return contract.units.back();
        };
        const auto nested = [&](Block parent, int parentIndent, const char* parentName) {
            if (block != parent)
                reader.fail(QStringLiteral("'%1' must follow a '%2' line").arg(keyword, QLatin1String(parentName)));
            if (indent <= parentIndent)
                reader.fail(QStringLiteral("'%1' must be indented under its '%2' line").arg(keyword, QLatin1String(parentName)));
        };

        if (keyword == u"unit") {
            reader.split(tokens, 1, words, attributes, {});
            if (contract.unit(words[0])) reader.fail(QStringLiteral("unit '%1' declared twice").arg(words[0]));
            contract.units.push_back(ContractUnitText{lineNumber, words[0], {}, {}});
            block = Block::None;
        } else if (keyword == u"interface") {
            reader.split(tokens, 1, words, attributes, {"ns", "encoding", "action", "style"});
            reader.require(attributes, {"ns", "style"}, QStringLiteral("interface"));
            const QString style = attributes.value(QStringLiteral("style"));
            if (style != u"document" && style != u"rpc") reader.fail(QStringLiteral("style must be document or rpc"));
            currentUnit().interfaces.push_back(ContractInterface{lineNumber, words[0], attributes, {}});
            block = Block::Interface;
            blockIndent = indent;
        } else if (keyword == u"op") {
            nested(Block::Interface, blockIndent, "interface");
            reader.split(tokens, 1, words, attributes, {"returns", "return", "rflags", "rns", "ritem"});
            currentUnit().interfaces.back().operations.push_back(ContractOperation{lineNumber, words[0], attributes, {}});
            opIndent = indent;
        } else if (keyword == u"param") {
            nested(Block::Interface, blockIndent, "interface");
            auto& ops = currentUnit().interfaces.back().operations;
            if (ops.empty()) reader.fail(QStringLiteral("'param' must follow an 'op' line"));
            if (indent <= opIndent) reader.fail(QStringLiteral("'param' must be indented under its 'op' line"));
            reader.split(tokens, 2, words, attributes, {"dir", "ns", "item", "flags", "reg"});
            const QString dir = attributes.value(QStringLiteral("dir"));
            if (attributes.has(QStringLiteral("dir")) && dir != u"in" && dir != u"inout" && dir != u"out")
                reader.fail(QStringLiteral("dir must be in, inout or out"));
            if (attributes.has(QStringLiteral("reg")) && !attributes.value(QStringLiteral("reg")).isEmpty())
                reader.fail(QStringLiteral("'reg' takes no value"));
            ops.back().params.push_back(ContractParam{lineNumber, words[0], words[1], attributes});
        } else if (keyword == u"record") {
            reader.split(tokens, 1, words, attributes, {"xml", "ns", "base", "external"});
            reader.require(attributes, {"ns"}, QStringLiteral("record"));
            if (!attributes.has(QStringLiteral("xml")) && !attributes.has(QStringLiteral("external")))
                reader.fail(QStringLiteral("record needs xml="));
            currentUnit().types.push_back(ContractType{lineNumber, ContractType::Kind::Record, words[0], attributes, {}, {}});
            block = Block::Record;
            blockIndent = indent;
        } else if (keyword == u"field") {
            nested(Block::Record, blockIndent, "record");
            reader.split(tokens, 2, words, attributes, {"flags", "xml", "item", "ns"});
            currentUnit().types.back().fields.push_back(ContractField{lineNumber, words[0], words[1], attributes});
        } else if (keyword == u"element") {
            reader.split(tokens, 1, words, attributes, {"of"});
            reader.require(attributes, {"of"}, QStringLiteral("element"));
            currentUnit().types.push_back(ContractType{lineNumber, ContractType::Kind::Element, words[0], attributes, {}, {}});
            block = Block::None;
        } else if (keyword == u"array") {
            reader.split(tokens, 1, words, attributes, {"xml", "ns", "item", "itemname"});
            reader.require(attributes, {"xml", "ns", "item"}, QStringLiteral("array"));
            currentUnit().types.push_back(ContractType{lineNumber, ContractType::Kind::Array, words[0], attributes, {}, {}});
            block = Block::None;
        } else if (keyword == u"enum") {
            reader.split(tokens, 1, words, attributes, {"xml", "ns"});
            reader.require(attributes, {"xml", "ns"}, QStringLiteral("enum"));
            currentUnit().types.push_back(ContractType{lineNumber, ContractType::Kind::Enum, words[0], attributes, {}, {}});
            block = Block::Enum;
            blockIndent = indent;
        } else if (keyword == u"value") {
            nested(Block::Enum, blockIndent, "enum");
            reader.split(tokens, 1, words, attributes, {"xml"});
            currentUnit().types.back().values.push_back(
                ContractValue{lineNumber, words[0], attributes.value(QStringLiteral("xml"))});
        } else if (keyword == u"simple") {
            reader.split(tokens, 1, words, attributes, {"xml", "ns", "base"});
            reader.require(attributes, {"xml", "ns", "base"}, QStringLiteral("simple"));
            currentUnit().types.push_back(ContractType{lineNumber, ContractType::Kind::Simple, words[0], attributes, {}, {}});
            block = Block::None;
        } else {
            reader.fail(QStringLiteral("unknown declaration '%1'").arg(keyword));
        }
        if (end == text.size()) break;
    }
    return contract;
}

}  // namespace vx::services
