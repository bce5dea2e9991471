// Opening a query over 100,000 rows and reading every field, through our
// layer and through the raw SQLite C API on the same file in the same run;
// and the cost of translating a statement, first and cached.
//
// With VOREX_BENCH_SERVER set ("host=127.0.0.1 port=N", the local server of
// scripts/pg-server, its administrator's password in PGPASSFILE), the same
// reading also on the server engine against raw libpq on the same statement.
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/Connection.h"
#include "platform/db/sqlite/OracleRewriter.h"

#include "bench/RatioReporter.h"
#include "dbserver/Database.h"
#include "platform/db/postgres/PgConnection.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

constexpr int kRows = 100000;
// Names the table with its schema, as our layer receives it; the raw reader below names the table
// as it is stored in the SQLite file.
const char* kSelect = "SELECT ID, NOME, VALOR, DATA_EMISSAO, OBS FROM VOREX.BENCH_ROWS";

struct BenchDb {
    QTemporaryDir dir;
    std::string path;
    std::shared_ptr<vx::db::sqlite::Connection> conn;
    BenchDb() {
        path = dir.filePath(QStringLiteral("bench.db")).toStdString();
        conn = std::make_shared<vx::db::sqlite::Connection>(vx::db::sqlite::Connection::Options{path, "BENCH", true});
        // Oracle-style column types, created through the connection's dialect.
        conn->execute(
            "CREATE TABLE VOREX.BENCH_ROWS (ID NUMBER PRIMARY KEY, NOME VARCHAR2(60), VALOR NUMBER(15,2), "
            "DATA_EMISSAO DATE, OBS VARCHAR2(200))");
        conn->startTransaction();
        // OBS is NULL whenever i % 3 is nonzero, so rows 0, 3, 6 and so on carry text and two rows
        // in three are NULL. The dates cycle over 700 consecutive days.
        for (int i = 0; i < kRows; ++i) {
            conn->execute("INSERT INTO VOREX.BENCH_ROWS VALUES (:ID, :NOME, :VALOR, :D, :OBS)",
                          {{"ID", vx::db::Variant(i), vx::db::FieldType::Float},
                           {"NOME", vx::db::Variant("Cliente número " + std::to_string(i)), vx::db::FieldType::String},
                           {"VALOR", vx::db::Variant(i * 1.25), vx::db::FieldType::Float},
                           {"D", vx::db::Variant(vx::db::DateTime{45000.0 + i % 700}), vx::db::FieldType::DateTime},
                           {"OBS", i % 3 ? vx::db::Variant() : vx::db::Variant("Entrega pela manhã"),
                            vx::db::FieldType::String}});
        }
        conn->commit();
        // Created after the commit, for the NEXTVAL benchmark further down.
        conn->execute("CREATE SEQUENCE VOREX.SQ_BENCH START WITH 1 INCREMENT BY 1");
    }
};

BenchDb& bench() {
    static BenchDb db;
    return db;
}

void BM_RawSqlite_OpenAndReadAll(benchmark::State& state) {
    sqlite3* db = nullptr;
    // A separate read-only handle on the same file, which already holds the committed rows.
    sqlite3_open_v2(bench().path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        // Preparing inside the loop charges each iteration for parsing, as opening a query does.
        sqlite3_prepare_v2(db, "SELECT ID, NOME, VALOR, DATA_EMISSAO, OBS FROM VOREX__BENCH_ROWS", -1, &stmt, nullptr);
        std::size_t total = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < 5; ++c) {
                switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER: total += static_cast<std::size_t>(sqlite3_column_int64(stmt, c)); break;
                case SQLITE_FLOAT: total += static_cast<std::size_t>(sqlite3_column_double(stmt, c)); break;
                case SQLITE_TEXT: {
                    // A reader keeps what it reads: copy the text.
                    std::string s(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                  static_cast<std::size_t>(sqlite3_column_bytes(stmt, c)));
                    total += s.size();
                    break;
                }
                // NULL values, the OBS column in two rows of three, add nothing.
                default: break;
                }
            }
        }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(total);
    }
    sqlite3_close(db);
    // SetItemsProcessed turns the time into rows per second, assuming kRows rows were read on each
    // pass.
    state.SetItemsProcessed(state.iterations() * kRows);
}

// Opens the query through our layer on `connection` and reads every field of every row.
void readAllThroughOurLayer(benchmark::State& state, const std::shared_ptr<vx::db::Connection>& connection) {
    vx::db::Database database;
    database.setDatabaseName(QStringLiteral("Bench_Base"));
    // Each call registers the given connection under a new handle, and releases that handle after
    // the loop.
    const auto handle = vx::db::Session::defaultSession().registerConnection(connection);
    database.setHandle(handle);
    for (auto _ : state) {
        // A new query on every iteration, so the timing includes opening the query as well as
        // reading it.
        vx::db::Query q;
        q.setDatabaseName(QStringLiteral("Bench_Base"));
        q.setSQL({QString::fromLatin1(kSelect)});
        q.open();
        std::size_t total = 0;
        const int fields = q.fieldCount();
        // Moves a cursor from the first row with next(), reading each field as a variant.
        for (q.first(); !q.eof(); q.next()) {
            for (int c = 0; c < fields; ++c) {
                const vx::db::Variant v = q.field(c).value();
                if (v.kind() == vx::db::Variant::Kind::Text) total += v.text().size();
                else if (v.kind() == vx::db::Variant::Kind::Number) total += static_cast<std::size_t>(v.number());
                else if (v.kind() == vx::db::Variant::Kind::Date) total += static_cast<std::size_t>(v.date().days);
            }
            // Stops on the last record itself instead of stepping past it and waiting for eof.
            if (q.recNo() == q.recordCount()) break;
        }
        benchmark::DoNotOptimize(total);
    }
    database.setHandle(0);
    vx::db::Session::defaultSession().releaseHandle(handle);
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_OurQuery_OpenAndReadAll(benchmark::State& state) { readAllThroughOurLayer(state, bench().conn); }

// --- the server engine ---------------------------------------------------------------

const char* serverBase() {
    const char* s = std::getenv("VOREX_BENCH_SERVER");
    // An empty value counts as unset, just like a missing one.
    return s && *s ? s : nullptr;
}

struct ServerDb {
    std::string target;
    std::shared_ptr<vx::db::Connection> conn;
    ServerDb() {
        // Only reached when serverBase() is non-null, because main calls server() only in that
        // case.
        const std::string base = serverBase();
        // The administrator connection on the vorex database drops vorex_bench, even while it has
        // sessions, and creates it again, so every run starts from an empty database.
        const auto admin = vx::db::openConnection({base + " dbname=vorex user=vorex_admin", "", true});
        auto& pg = dynamic_cast<vx::db::postgres::PgConnection&>(*admin);
        pg.runServerStatement("DROP DATABASE IF EXISTS vorex_bench WITH (FORCE)");
        pg.runServerStatement("CREATE DATABASE vorex_bench");
        target = base + " dbname=vorex_bench user=vorex_admin";
        // Opened with true to create the schema and routines, then opened again with false for the
        // benchmark's own statements.
        conn = vx::db::openConnection({target, "", true});
        conn->createSchema(vx::dbserver::schemaScript(), "BENCHROLEPASSWORD0123456789AB",
                           vx::dbserver::serverRoutinesScript());
        conn = vx::db::openConnection({target, "", false});
        conn->execute(
            "CREATE TABLE VOREX.BENCH_ROWS (ID NUMBER PRIMARY KEY, NOME VARCHAR2(60), VALOR NUMBER(15,2), "
            "DATA_EMISSAO DATE, OBS VARCHAR2(200))");
        // Fills the table on the server in one statement. generate_series(0, 99999) yields kRows
        // rows whose names, values, 700-day date cycle and NULL-for-two-in-three OBS follow the
        // same pattern as the SQLite rows.
        dynamic_cast<vx::db::postgres::PgConnection&>(*conn).runServerStatement(
            "INSERT INTO vorex.bench_rows SELECT i, 'Cliente número ' || i, i * 1.25, "
            "timestamp '2023-03-15' + (i % 700) * interval '1 day', "
            "CASE WHEN i % 3 = 0 THEN 'Entrega pela manhã' END FROM generate_series(0, 99999) i");
    }
};

ServerDb& server() {
    static ServerDb db;
    return db;
}

void BM_RawLibpq_OpenAndReadAll(benchmark::State& state) {
    PGconn* pg = PQconnectdb(server().target.c_str());
    for (auto _ : state) {
        // PQexec returns the whole result in memory, so the time covers the transfer and the loop
        // covers the reads.
        PGresult* r = PQexec(pg, "SELECT id, nome, valor, data_emissao, obs FROM vorex.bench_rows");
        std::size_t total = 0;
        const int rows = PQntuples(r);
        for (int i = 0; i < rows; ++i) {
            for (int c = 0; c < 5; ++c) {
                if (PQgetisnull(r, i, c)) continue;
                const char* v = PQgetvalue(r, i, c);
                const int n = PQgetlength(r, i, c);
                // Columns 0 (id) and 2 (valor) are parsed as numbers with from_chars, while the
                // others, including the date as text, are copied as strings.
                if (c == 0 || c == 2) {
                    double d = 0;
                    std::from_chars(v, v + n, d);
                    total += static_cast<std::size_t>(d);
                } else {
                    // A reader keeps what it reads: copy the text.
                    const std::string s(v, static_cast<std::size_t>(n));
                    total += s.size();
                }
            }
        }
        PQclear(r);
        benchmark::DoNotOptimize(total);
    }
    PQfinish(pg);
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_OurQueryOnServer_OpenAndReadAll(benchmark::State& state) { readAllThroughOurLayer(state, server().conn); }

// CRLF line ends, an embedded comment and the Oracle outer-join marker (+) give the translator a
// realistic input.
const std::string kTeamQuery =
    "SELECT /*PRG #4387*/ E.*,\r\n       G.DESCRICAO GRUPO\r\n  FROM VOREX_VEN.EQUIPE_VENDA E,\r\n"
    "       VOREX_FIN.GRUPO_REGIAO_VENDA G\r\n WHERE E.ID_GRUPO_REGIAO_VENDA = G.ID_GRUPO_REGIAO_VENDA (+)\r\n"
    " ORDER BY ID_EQUIPE_VENDA\r\n";

void BM_Translate_First(benchmark::State& state) {
    auto& conn = *bench().conn;
    for (auto _ : state) {
        // Clearing the cache on every iteration makes each call a full translation.
        conn.clearTranslationCache();
        benchmark::DoNotOptimize(conn.translation(kTeamQuery).sql.size());
    }
}

void BM_Translate_Cached(benchmark::State& state) {
    auto& conn = *bench().conn;
    // One translation before the loop fills the cache, so every timed call is a cache hit.
    conn.translation(kTeamQuery);
    for (auto _ : state) benchmark::DoNotOptimize(conn.translation(kTeamQuery).sql.size());
}

// 10,000 values of a sequence (default CACHE 20) through the dialect, against
// 10,000 integer increments of one row by raw SQLite in one transaction.
constexpr int kSequenceValues = 10000;

void BM_OurSequence_Nextval10k(benchmark::State& state) {
    auto& conn = *bench().conn;
    for (auto _ : state) {
        double last = 0;
        for (int i = 0; i < kSequenceValues; ++i)
            last = conn.execute("SELECT VOREX.SQ_BENCH.NEXTVAL FROM DUAL").rows[0][0].number();
        benchmark::DoNotOptimize(last);
    }
    state.SetItemsProcessed(state.iterations() * kSequenceValues);
}

void BM_RawSqlite_Increment10k(benchmark::State& state) {
    sqlite3* db = nullptr;
    // A separate file beside the benchmark database. Its single counter row keeps growing across
    // iterations and is never reset.
    const std::string path = bench().path + "-counter";
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // WAL journaling, plus one row seeded only when the table is empty, so running the setup again
    // adds no second row.
    sqlite3_exec(db, "PRAGMA journal_mode = WAL; CREATE TABLE IF NOT EXISTS C (V INTEGER);"
                     "INSERT INTO C SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM C)", nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    // RETURNING gives back the new value in the same step, mirroring what NEXTVAL returns.
    sqlite3_prepare_v2(db, "UPDATE C SET V = V + 1 RETURNING V", -1, &stmt, nullptr);
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_int64 last = 0;
        for (int i = 0; i < kSequenceValues; ++i) {
            if (sqlite3_step(stmt) == SQLITE_ROW) last = sqlite3_column_int64(stmt, 0);
            // The reset lets the prepared statement run again on the next pass of the inner loop.
            sqlite3_reset(stmt);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(last);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kSequenceValues);
}

// Reading a script's block of N statements (splitting the script and
// translating the block) before its first statement runs: 60,000 statements
// should cost ten times 6,000, not a hundred times.
std::string blockScript(int statements) {
    // For example, 2 statements give "BEGIN\n", then two UPDATE lines, then "END;\n/\n": a single
    // block, because the slash comes only once, at the end.
    std::string script = "BEGIN\n";
    for (int i = 0; i < statements; ++i) script += "  UPDATE DUAL SET DUMMY = DUMMY WHERE :A IS NULL OR 1 = 1;\n";
    return script + "END;\n/\n";
}

void readBlock(benchmark::State& state, int statements) {
    auto& conn = *bench().conn;
    const std::string script = blockScript(statements);
    for (auto _ : state) {
        // The cache is cleared so each iteration splits the script and translates the whole block
        // from scratch.
        conn.clearTranslationCache();
        const auto texts = vx::db::sqlite::Connection::splitScript(script);
        // The first piece of the split is the entire block, and the size of its translated
        // statement list is kept from being optimized away.
        benchmark::DoNotOptimize(conn.translation(texts.at(0)).statements.size());
    }
    // SetItemsProcessed reports statements per second, so linear cost shows as equal rates at 6k
    // and 60k.
    state.SetItemsProcessed(state.iterations() * statements);
}

void BM_ReadBlock_6k(benchmark::State& state) { readBlock(state, 6000); }
void BM_ReadBlock_60k(benchmark::State& state) { readBlock(state, 60000); }

// MinTime(2.0) adds "/min_time:2.000" to these names, which is the form main uses in its ratios.
BENCHMARK(BM_RawSqlite_OpenAndReadAll)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OurQuery_OpenAndReadAll)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OurSequence_Nextval10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSqlite_Increment10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Translate_First)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Translate_Cached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadBlock_6k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBlock_60k)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench();  // build the data before timing
    // The server benchmarks exist only when VOREX_BENCH_SERVER is set, and their database is built
    // before any timing.
    if (serverBase()) {
        server();
        benchmark::RegisterBenchmark("BM_RawLibpq_OpenAndReadAll", BM_RawLibpq_OpenAndReadAll)
            ->Unit(benchmark::kMillisecond)->MinTime(2.0);
        benchmark::RegisterBenchmark("BM_OurQueryOnServer_OpenAndReadAll", BM_OurQueryOnServer_OpenAndReadAll)
            ->Unit(benchmark::kMillisecond)->MinTime(2.0);
    }
    vx::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ratio = [&](const char* name, const char* ours, const char* base) { reporter.printRatio(name, ours, base); };
    ratio("query_open_read_100k", "BM_OurQuery_OpenAndReadAll/min_time:2.000", "BM_RawSqlite_OpenAndReadAll/min_time:2.000");
    ratio("nextval_10k", "BM_OurSequence_Nextval10k", "BM_RawSqlite_Increment10k");
    ratio("translate_cached_over_first", "BM_Translate_Cached", "BM_Translate_First");
    // Linear reading gives about 10.
    ratio("read_block_60k_over_6k", "BM_ReadBlock_60k", "BM_ReadBlock_6k");
    // Without the server benchmarks, neither time is found and no line is printed for this ratio.
    ratio("server_query_open_read_100k", "BM_OurQueryOnServer_OpenAndReadAll/min_time:2.000",
          "BM_RawLibpq_OpenAndReadAll/min_time:2.000");
    benchmark::Shutdown();
    return 0;
}
