#pragma once
// Oracle's format models on the server: a literal model of TO_CHAR, TO_DATE,
// TO_TIMESTAMP or TO_NUMBER is read by the one implementation of the models
// (sqlite/OracleFormatModels) when the statement is translated, and what the
// server must do at run time is handed to the helpers of schema vx as plain
// pieces (see PgServerObjects.cpp: vx.format_model). A model the server cannot
// follow exactly fails with an ORA- error, never with a different text.

#include <string>
#include <string_view>

namespace vx::db::postgres {

// The extra arguments of vx.format_model(value, ...) for TO_CHAR(value, format):
// SQL text that starts with ", ".
std::string formatModelArguments(std::string_view format);

// TO_DATE / TO_TIMESTAMP of a literal text with a literal model, read now:
// the server's literal of the value ("CAST('...' AS timestamp(0))"), one for each language
// of the session when names make a difference; a text that does not fit raises Oracle's
// error when the server evaluates it.
std::string dateTimeLiteral(std::string_view text, std::string_view format, bool timestamp);

// TIMESTAMP 'YYYY-MM-DD HH24:MI:SS[.FF]' as the server's literal.
std::string timestampLiteral(std::string_view text);

// TO_NUMBER of a literal text with a literal model, read now: the number's SQL text.
std::string numberLiteral(std::string_view text, std::string_view format);

}  // namespace vx::db::postgres
