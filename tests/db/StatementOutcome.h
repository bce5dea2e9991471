#pragma once
// What a statement gives, as one text a table of cases can name: its rows in
// the text form the server's client shows, or its error message.

#include "platform/Exception.h"
#include "platform/db/Connection.h"
#include "platform/db/sqlite/OracleValues.h"

#include <string>

namespace vx::test {

// Numbers as TO_CHAR writes them without a format, dates as YYYY-MM-DD HH:MM:SS, null as <null>.
inline std::string shown(const vx::db::Variant& v) {
    if (v.kind() == vx::db::Variant::Kind::Null) return "<null>";
    if (v.kind() == vx::db::Variant::Kind::Number) return vx::db::sqlite::oracleNumberText(v.number(), '.');
    if (v.kind() == vx::db::Variant::Kind::Date) return vx::db::toDbText(v.date());
    return v.toUtf8();
}

// Fields joined by "|", rows by ";"; or the error's message.
inline std::string outcome(vx::db::Connection& c, const std::string& sql) {
    try {
        const auto rs = c.execute(sql);
        std::string out;
        for (const auto& row : rs.rows) {
            if (!out.empty()) out += ';';
            for (std::size_t i = 0; i < row.size(); ++i) out += (i ? "|" : "") + shown(row[i]);
        }
        return out;
    } catch (const vx::EDatabaseError& e) {
        return e.message().toStdString();
    }
}

// The error message of a statement that fails; empty when it runs.
inline std::string failureOf(vx::db::Connection& c, const std::string& sql) {
    try {
        c.execute(sql);
    } catch (const vx::EDatabaseError& e) {
        return e.message().toStdString();
    }
    return {};
}

}  // namespace vx::test
