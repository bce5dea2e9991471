#pragma once
// The statements of the lookup dialogs: the caller's statement wrapped as an
// inline view between the section markers, the search line inserted at the
// WHERE marker, the sort line at the ORDER BY marker, the comparison written
// from the typed text, and the title-click sort of the first lookup dialog.
// Pure text work, shared by the four lookups.

#include <QString>
#include <QStringList>

namespace vx::framework {

inline constexpr const char* kWhereMarker = "/* Clausula WHERE */";
inline constexpr const char* kOrderByMarker = "/* Clausula ORDER BY */";

// The case option of a search: "&Maiúsculas", "Mi&núsculas", "&Idêntico".
enum class SearchCase { Upper, Lower, Identical };

// Where the first lookup dialog looks for its text: "Conteúdo", "Iniciado por", "Finalizado por".
enum class WordSearchMode { Contains, StartsWith, EndsWith };

namespace lookup {

// Upper or lower case of the letters a to z only; every other character as typed.
QString upperAscii(const QString& s);
QString lowerAscii(const QString& s);

// A column name as a double-quoted identifier (any double quote inside doubled).
QString quotedIdentifier(const QString& name);

// The comparison that follows the column: the value trimmed, its single quotes
// doubled, written as a string literal after the operator. A NUL character
// cannot be part of a statement's text and is left out of the value.
QString Predicado(const QString& operador, const QString& valor);

// The lines of a wrapped statement: "SELECT * FROM (", the caller's text, ")",
// the two markers and, when `orderField` is not empty, its ORDER BY line.
QStringList wrappedStatement(const QString& sql, const QString& orderField = {});
// The multi-select lookup's base statement ("SELECT T.*  FROM (", ..., ") T ").
QStringList reportStatement(const QString& sql);

// The column expression of a search: Upper("F"), Lower("F") or "F".
QString searchColumn(const QString& field, SearchCase option);
// The typed text in the case of the option (letters a to z only).
QString searchValue(const QString& text, SearchCase option);

// Replaces the search line: deletes the lines from the last WHERE marker up to the
// last ORDER BY marker and inserts the marker and "WHERE <column> <comparison>" there.
// Throws when the statement has no markers.
void insertWhereLine(QStringList& lines, const QString& field, SearchCase option, const QString& operador,
                     const QString& text);
// Replaces the sort: every line from the last ORDER BY marker on gives way to the
// marker and "ORDER BY "F"" (always ascending).
void replaceOrderBy(QStringList& lines, const QString& field);

// The line the multi-select lookup appends for its active/inactive filter.
QString activeFilterLine(const QString& activeField, bool ativos, bool inativos);
// The active column a statement implies: the given name, else "ATIVO" when the
// statement mentions it anywhere (letter case ignored), else none.
QString impliedActiveField(const QString& given, const QString& sql);

// Whether a field is the database's row address, hidden by the fifth dialog.
bool isRowId(const QString& fieldName);

// The first dialog's "WordSearch" parameter for a typed text.
QString wordSearchParameter(const QString& text, WordSearchMode mode);

// The first dialog's title-click sort: the statement `text` (lines ended by CR LF)
// split at its first "where" and "order by", rebuilt as one line with the clicked
// column's sort, toggling between ascending and descending.
QString toggledSortStatement(const QString& text, const QString& field);

}  // namespace lookup
}  // namespace vx::framework
