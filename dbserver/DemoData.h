#pragma once
// Demo data for the application's database: companies, users, sales force,
// teams, entities, rural properties, invoices, receivables and freight
// bills, Brazilian in every detail (names, CPF/CNPJ with valid check
// digits, cities and states, phones, addresses).
//
// The same options always give the same rows: every value is drawn from a
// generator seeded with `seed`. `scale` multiplies the bulk rows; the
// hand-picked rows that cover each case of the screens and prints are
// always there.

namespace vx::db {
class Connection;
}

namespace vx::dbserver {

struct DemoOptions {
    int scale = 1;       // 1 .. 1000
    unsigned seed = 1;
};

// Fills a database created from schema.sql, in one transaction (rolled back
// on failure). Refuses a database that already holds demo data (its
// configuration row) and a scale out of range. Throws std::exception.
void generateDemoData(vx::db::Connection& c, const DemoOptions& o);

}  // namespace vx::dbserver
