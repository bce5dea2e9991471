#pragma once
// Statement boundaries: semicolons outside parentheses (strings and comments
// are single tokens already, so their semicolons never count).

#include "platform/db/sqlite/OracleTokenizer.h"

#include <cstddef>
#include <span>
#include <vector>

namespace vx::db::sqlite::rewrite {

using TokenSpan = std::span<const Token>;

// Index of the first ";" outside parentheses, or tokens.size().
std::size_t firstTopLevelSemicolon(TokenSpan tokens);

// The pieces between top-level semicolons (the semicolons themselves dropped;
// pieces may be empty or hold only blanks and comments).
std::vector<TokenSpan> splitAtTopLevelSemicolons(TokenSpan tokens);

}  // namespace vx::db::sqlite::rewrite
