#pragma once
// VX_LISTAGG(value, delimiter, key1, 'AL', ...): LISTAGG as ListaggRewriter
// writes it. Nulls are skipped, values are joined in the order of the keys
// (A/D direction, F/L nulls first or last), and a result over 4000 bytes is
// ORA-01489, as for Oracle's VARCHAR2 in SQL. Also usable with OVER (...).

struct sqlite3;

namespace vx::db::sqlite {

class Connection;

void registerListaggAggregate(sqlite3* db, Connection* connection);

}  // namespace vx::db::sqlite
