#pragma once
// Token-level rewriting of one statement's tree: case of identifiers,
// parameters, schema-qualified names, stored routines, sequences, SYSDATE /
// USER, DECODE, DELETE without FROM and MINUS. Structural rewriting (outer
// joins) runs afterwards on the result.

#include "platform/db/sqlite/OracleRewriter.h"
#include "platform/db/sqlite/OracleSqlTree.h"

#include <set>
#include <string>
#include <unordered_map>
#include <string_view>
#include <vector>

namespace vx::db::sqlite::rewrite {

// Parameter names in order of first appearance; names differing only in
// letter case are the same parameter.
class ParameterNumbering {
public:
    // 1-based number of `name`, registering it when new.
    std::size_t numberOf(std::string_view name);
    const std::vector<std::string>& names() const { return names_; }

private:
    std::vector<std::string> names_;
    std::unordered_map<std::string, std::size_t> numbers_;  // upper-case name -> number
};

class ExpressionRewriter {
public:
    struct Options {
        // Inside CREATE TRIGGER ":NEW.col" / ":OLD.col" are row references, not parameters.
        bool triggerBody = false;
    };

    ExpressionRewriter(const Catalog& catalog, ParameterNumbering& params, Options options)
        : catalog_(catalog), params_(params), options_(options) {}

    Nodes rewrite(const Nodes& in) const;

private:
    struct NamePart {
        std::string text;
        bool quoted = false;
    };

    // Rewrites the name (first part already in `parts`) whose remaining parts
    // start at in[from]; returns the index of the last node consumed.
    std::size_t name(const Nodes& in, std::size_t from, std::vector<NamePart> parts, Nodes& out) const;
    std::size_t word(const Nodes& in, std::size_t last, std::size_t next, const std::string& upper, Nodes& out) const;
    std::size_t routineCall(const std::string& routine, const Nodes& in, std::size_t last, std::size_t next,
                            Nodes& out) const;
    bool castToDateTime(const Node& arguments, Nodes& out) const;
    Node decode(const Node& argumentGroup) const;

    const Catalog& catalog_;
    ParameterNumbering& params_;
    Options options_;
    // Sequences whose NEXTVAL the statement already takes: a second NEXTVAL
    // of one sequence in a row gives the same value.
    mutable std::set<std::string> nextvalSeen_;
};

}  // namespace vx::db::sqlite::rewrite
