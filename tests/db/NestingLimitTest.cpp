// How deep a statement may nest: the dialect reads 255 levels of parentheses
// (the limit its error names) and refuses the 256th with that error; what it
// hands to SQLite is flattened so that the engine runs them. Each form is
// tried at the limit and one past it, on a real database.
#include "platform/Exception.h"
#include "platform/db/Connection.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using vx::db::Connection;

namespace {

constexpr int kLimit = 255;
const char* const kTooDeep = "ORA-03001: unimplemented feature: expressions nested deeper than 255 levels";

std::string times(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

struct NestingCase {
    const char* name;
    std::function<std::string(int)> statement;  // the statement nested `levels` deep
    std::function<std::string(int)> value;      // what it gives, as text
};

class Nesting : public ::testing::TestWithParam<NestingCase> {};

std::string run(Connection& c, const std::string& sql) {
    try {
        const auto rs = c.execute(sql);
        return rs.rows.at(0).at(0).toUtf8();
    } catch (const vx::EDatabaseError& e) {
        return e.message().toStdString();
    }
}

TEST_P(Nesting, RunsAtTheLimitAndIsRefusedOnePastIt) {
    vx::test::TestDatabase db;
    Connection& c = db.connection();
    const NestingCase& n = GetParam();
    EXPECT_EQ(run(c, n.statement(kLimit)), n.value(kLimit));
    EXPECT_EQ(run(c, n.statement(kLimit + 1)), kTooDeep);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, Nesting,
    ::testing::Values(
        NestingCase{"parentheses",
                    [](int n) { return "SELECT " + times("(", n) + "7" + times(")", n) + " FROM DUAL"; },
                    [](int) { return std::string("7"); }},
        NestingCase{"concatenation",
                    [](int n) { return "SELECT " + times("'a' || (", n) + "'b'" + times(")", n) + " FROM DUAL"; },
                    [](int n) { return std::string(static_cast<std::size_t>(n), 'a') + "b"; }}),
    [](const ::testing::TestParamInfo<NestingCase>& info) { return std::string(info.param.name); });

}  // namespace
