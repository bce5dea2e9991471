#pragma once
// What a statement gives, in the text form the server's client shows, for
// tables of cases that compare it with the server's answer.

#include "platform/Exception.h"
#include "platform/db/Connection.h"
#include "platform/db/Variant.h"
#include "platform/db/sqlite/OracleValues.h"

#include <string>

namespace vx::test {

// Numbers as TO_CHAR writes them without a format, dates as YYYY-MM-DD HH:MM:SS, null as <null>.
inline std::string shown(const db::Variant& v) {
    if (v.kind() == db::Variant::Kind::Null) return "<null>";
    if (v.kind() == db::Variant::Kind::Number) return db::sqlite::oracleNumberText(v.number(), '.');
    if (v.kind() == db::Variant::Kind::Date) return db::toDbText(v.date());
    return v.toUtf8();
}

// The rows of `sql` (fields joined by "|", rows by ";") or its error message.
inline std::string outcome(db::Connection& c, const std::string& sql) {
    try {
        const auto rs = c.execute(sql);
        std::string out;
        for (const auto& row : rs.rows) {
            if (!out.empty()) out += ';';
            for (std::size_t i = 0; i < row.size(); ++i) out += (i ? "|" : "") + shown(row[i]);
        }
        return out;
    } catch (const EDatabaseError& e) {
        return e.message().toStdString();
    }
}

}  // namespace vx::test
