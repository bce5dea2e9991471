#pragma once
// Oracle's column types on SQLite, which keeps any value in any column: every
// value an INSERT ... VALUES or an UPDATE ... SET stores passes through the
// conversion of its column's type (text to DATE in the session's format,
// NUMBER(p,s) rounded to its scale, VARCHAR2(n) length), and every table
// created gets a CHECK per typed column, so that no other path stores a value
// of the wrong type.

#include "platform/db/sqlite/OracleRewriter.h"
#include "platform/db/sqlite/OracleSqlTree.h"

#include <string_view>

namespace vx::db::sqlite::rewrite {

struct ColumnType {
    enum class Kind { Other, Date, Number, Text } kind = Kind::Other;
    long long precision = -1;  // NUMBER(p,s); -1 when not given
    long long scale = -1;
    long long length = 0;      // VARCHAR2(n), CHAR(n)
    bool blankPadded = false;  // CHAR(n): values are padded with blanks to n characters
    bool timestamp = false;    // Date: TIMESTAMP(p), p fractional digits in `precision`
};

ColumnType columnTypeOf(std::string_view declaredType);

// INSERT ... VALUES / UPDATE ... SET of a table the catalog knows. Throws
// RewriteError for a column list that does not match its values (ORA-00913,
// ORA-00947) or names no column of the table (ORA-00904).
void convertStoredValues(Nodes& nodes, const Catalog& catalog);

// CREATE TABLE name (...): a CHECK on each DATE, NUMBER and text column.
void addColumnTypeChecks(Nodes& nodes);

}  // namespace vx::db::sqlite::rewrite
