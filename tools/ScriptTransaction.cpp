#include "tools/ScriptTransaction.h"

#include <algorithm>
#include <cctype>
#include <regex>

namespace vx::tools {

namespace {

bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The statement's words from its start, upper case, past blanks and comments
// (a program tag comment may come first); at most `count` of them.
std::vector<std::string> leadingWords(const std::string& text, std::size_t count) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size() && words.size() < count) {
        if (std::isspace(static_cast<unsigned char>(text[i]))) {
            ++i;
        } else if (text.compare(i, 2, "--") == 0) {
            i = text.find('\n', i);
            if (i == std::string::npos) break;
        } else if (text.compare(i, 2, "/*") == 0) {
            i = text.find("*/", i + 2);
            if (i == std::string::npos) break;
            i += 2;
        } else if (isWordChar(text[i])) {
            std::string word;
            while (i < text.size() && isWordChar(text[i]))
                word += static_cast<char>(std::toupper(static_cast<unsigned char>(text[i++])));
            words.push_back(word);
        } else {
            break;  // "(" of a parenthesised query, or anything else that is no keyword
        }
    }
    return words;
}

bool oneOf(const std::string& word, std::initializer_list<const char*> list) {
    return std::any_of(list.begin(), list.end(), [&](const char* w) { return word == w; });
}

}  // namespace

StatementEffect statementEffect(const std::string& oracleText) {
    const std::vector<std::string> words = leadingWords(oracleText, 2);
    if (words.empty()) return StatementEffect::Neutral;
    const std::string& first = words[0];
    if (oneOf(first, {"INSERT", "UPDATE", "DELETE", "MERGE", "BEGIN", "DECLARE", "CALL", "LOCK"}))
        return StatementEffect::Change;
    // The session's and the instance's settings are no definitions: they leave the transaction alone.
    if (first == "ALTER" && words.size() > 1 && oneOf(words[1], {"SESSION", "SYSTEM"})) return StatementEffect::Neutral;
    if (oneOf(first, {"CREATE", "ALTER", "DROP", "TRUNCATE", "GRANT", "REVOKE", "RENAME", "COMMENT", "ANALYZE",
                      "AUDIT", "NOAUDIT", "PURGE", "FLASHBACK"}))
        return StatementEffect::Definition;
    // Rows locked by a query stay locked to the end of the transaction it opens.
    if (oneOf(first, {"SELECT", "WITH"})) {
        static const std::regex forUpdate(R"(\bFOR\s+UPDATE\b)", std::regex::icase);
        if (std::regex_search(oracleText, forUpdate)) return StatementEffect::Change;
    }
    return StatementEffect::Neutral;
}

std::optional<bool> autocommitCommand(const std::string& line) {
    static const std::regex command(R"(^\s*SET\s+AUTO(?:C|CO|COM|COMM|COMMI|COMMIT)?\s+(ON|OFF)\s*;?\s*$)", std::regex::icase);
    std::smatch m;
    if (!std::regex_match(line, m, command)) return std::nullopt;
    const std::string mode = m[1].str();
    return mode[1] == 'n' || mode[1] == 'N';
}

db::ResultSet ScriptTransaction::run(const std::string& oracleText, const std::vector<db::BoundParam>& params) {
    switch (statementEffect(oracleText)) {
    case StatementEffect::Change:
        if (!autocommit_ && !connection_.inTransaction()) connection_.startTransaction();
        break;
    case StatementEffect::Definition:
        // A definition runs outside any transaction: it is committed at once
        // (also on an engine whose definitions could be rolled back).
        if (connection_.inTransaction()) connection_.commit();
        break;
    case StatementEffect::Neutral: break;
    }
    db::ResultSet result = connection_.execute(oracleText, params);
    // With autocommit on, what was still open when it was switched on goes with the next success.
    if (autocommit_ && connection_.inTransaction()) connection_.commit();
    return result;
}

void ScriptTransaction::finish() {
    if (!connection_.inTransaction()) return;
    if (atEnd_ == AtEnd::Commit) connection_.commit();
    else connection_.rollback();
}

}  // namespace vx::tools
