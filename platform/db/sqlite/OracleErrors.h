#pragma once
// Turns SQLite's failure texts into the server messages the application
// expects ("ORA-00001: unique constraint (...) violated", ...). The error
// dialog and the server's message table match on these texts.

#include <string>

namespace vx::db::sqlite {

enum class StatementAction { Other, Insert, Update, Delete };

std::string oracleMessage(int sqliteCode, const std::string& sqliteMessage, StatementAction action);
StatementAction actionOf(const std::string& sqliteSql);
// The first six letters of a statement's first word, in capitals (comments skipped).
std::string leadingKeyword(const std::string& sql);

}  // namespace vx::db::sqlite
