/*
 * Finds statement boundaries by scanning tokens for ";" at parenthesis depth zero; both public
 * functions share one scanner.
 */
#include "platform/db/sqlite/OracleStatementSplitter.h"

namespace vx::db::sqlite::rewrite {

namespace {

std::size_t nextTopLevelSemicolon(TokenSpan tokens, std::size_t from) {
    int depth = 0;
    for (std::size_t i = from; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.isOp("(")) {
            ++depth;
        } else if (t.isOp(")")) {
            --depth;
        } else if (depth == 0 && t.isOp(";")) {
            return i;
        }
    }
    return tokens.size();
}

}  // namespace

std::size_t firstTopLevelSemicolon(TokenSpan tokens) {
    return nextTopLevelSemicolon(tokens, 0);
}

// A span with no top-level ";" gives one piece, the whole span. A trailing ";" gives a final empty
// piece, e.g. "A;B;" yields A, B and an empty span.
std::vector<TokenSpan> splitAtTopLevelSemicolons(TokenSpan tokens) {
    std::vector<TokenSpan> pieces;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t end = nextTopLevelSemicolon(tokens, begin);
        pieces.push_back(tokens.subspan(begin, end - begin));
        if (end == tokens.size()) break;
        begin = end + 1;
    }
    return pieces;
}

}  // namespace vx::db::sqlite::rewrite
