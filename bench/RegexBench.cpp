// Oracle's REGEXP_LIKE and REGEXP_SUBSTR over 20,000 rows through our layer
// on SQLite, against the raw SQLite C API reading the same column and raw
// PCRE2 matching the same pattern, in the same run. The layer's part is the
// pattern's translation (once per statement), Oracle's longest match and the
// character positions.
#include "platform/db/sqlite/Connection.h"

#include "bench/RatioReporter.h"

// The 8-bit code unit width must be set before pcre2.h is included; it selects the UTF-8 functions
// that match the bytes sqlite3_column_text returns.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <benchmark/benchmark.h>
#include <pcre2.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace {

constexpr int kRows = 20000;

// Built once into a temporary directory, which is removed with the object at program exit. Both
// sides read this database: the layer through conn, the raw side through its own read-only handle
// on path.
struct BenchDb {
    QTemporaryDir dir;
    std::string path;
    std::shared_ptr<vx::db::sqlite::Connection> conn;
    BenchDb() {
        path = dir.filePath(QStringLiteral("regex.db")).toStdString();
        conn = std::make_shared<vx::db::sqlite::Connection>(vx::db::sqlite::Connection::Options{path, "BENCH", true});
        conn->execute("CREATE TABLE VOREX.BENCH_TEXTS (ID NUMBER PRIMARY KEY, NOME VARCHAR2(60))");
        // One transaction around all 20,000 inserts, so they are committed together at the commit
        // below.
        conn->startTransaction();
        for (int i = 0; i < kRows; ++i) {
            // Row 17, for example, holds "Cliente número 17 São João". The accented letters make
            // the UTF-8 and character-position handling do real work on every row.
            conn->execute("INSERT INTO VOREX.BENCH_TEXTS VALUES (:ID, :NOME)",
                          {{"ID", vx::db::Variant(i), vx::db::FieldType::Float},
                           {"NOME", vx::db::Variant("Cliente número " + std::to_string(i) + " São João"),
                            vx::db::FieldType::String}});
        }
        conn->commit();
    }
};

// A function-local static, so the database is built on the first call only. main makes that call
// before any timing starts.
BenchDb& bench() {
    static BenchDb db;
    return db;
}

// The same pattern in PCRE2's syntax, as the layer would hand it over without Oracle's rules.
void rawMatch(benchmark::State& state, const char* pattern, bool extract) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(bench().path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    int error = 0;
    PCRE2_SIZE offset = 0;
    // Compiled once, outside the timed loop. PCRE2_UTF | PCRE2_UCP makes ú a single character and
    // makes classes follow Unicode.
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED,
                                     PCRE2_UTF | PCRE2_UCP, &error, &offset, nullptr);
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        // Prepared again in every iteration, so each iteration pays for a full statement, not only
        // for the matching.
        sqlite3_prepare_v2(db, "SELECT NOME FROM VOREX__BENCH_TEXTS", -1, &stmt, nullptr);
        std::size_t found = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(stmt, 0);
            const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0));
            // A negative result means no match, and the row is skipped.
            if (pcre2_match(code, text, size, 0, 0, data, nullptr) < 0) continue;
            if (extract) {
                const PCRE2_SIZE* v = pcre2_get_ovector_pointer(data);
                // The ovector's first pair is the byte range of the whole match. On "Cliente
                // número 123 São João" the pattern [0-9]+ gives "123", which adds 3 to found.
                const std::string part(reinterpret_cast<const char*>(text) + v[0], v[1] - v[0]);
                found += part.size();
            } else {
                ++found;
            }
        }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(found);
    }
    pcre2_match_data_free(data);
    pcre2_code_free(code);
    sqlite3_close(db);
}

// The whole statement runs through the layer. The count of returned rows keeps the result set
// alive against the optimizer.
void layerQuery(benchmark::State& state, const char* sql) {
    auto& conn = *bench().conn;
    for (auto _ : state) {
        const auto rs = conn.execute(sql);
        benchmark::DoNotOptimize(rs.rows.size());
    }
}

// Only names whose number ends in 7 match, followed by " S". That is 2,000 of the 20,000 rows, the
// same rows the layer's REGEXP_LIKE selects.
void BM_RawPcre_Like(benchmark::State& state) { rawMatch(state, "n[uú]mero [0-9]*7 S", false); }
void BM_OurRegexpLike(benchmark::State& state) {
    layerQuery(state, "SELECT ID FROM VOREX.BENCH_TEXTS WHERE REGEXP_LIKE(NOME, 'n[uú]mero [0-9]*7 S')");
}
void BM_RawPcre_Substr(benchmark::State& state) { rawMatch(state, "[0-9]+", true); }
void BM_OurRegexpSubstr(benchmark::State& state) {
    layerQuery(state, "SELECT REGEXP_SUBSTR(NOME, '[0-9]+') FROM VOREX.BENCH_TEXTS");
}

}  // namespace

BENCHMARK(BM_RawPcre_Like)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OurRegexpLike)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawPcre_Substr)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OurRegexpSubstr)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench();  // build the data before timing
    vx::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("regexp_like_20k", "BM_OurRegexpLike", "BM_RawPcre_Like");
    reporter.printRatio("regexp_substr_20k", "BM_OurRegexpSubstr", "BM_RawPcre_Substr");
    benchmark::Shutdown();
    return 0;
}
