// A browse screen over 100,000 rows: opening until the first rows are
// painted, against reading one screenful with the raw SQLite C API and
// against the least a Qt program does to show it (the raw read into a plain
// item model, painted by a plain table view of the same size); the
// filter dialog's OK step (check, then reopen) against the raw engine running
// the same two statements; and the memory of the open dataset against the
// size of the raw data.
#include "data/ModuleApplication.h"
#include "framework/C_FiltroGlobal.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/Connection.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"

#include "bench/RatioReporter.h"
#include "bench/RawScreenful.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr int kRows = 100000;
constexpr int kScreenful = 20;
const char* kSelect = "SELECT ID, NOME, VALOR, DATA_EMISSAO, OBS FROM VOREX.BENCH_ROWS";
const char* kRawSelect = "SELECT ID, NOME, VALOR, DATA_EMISSAO, OBS FROM VOREX__BENCH_ROWS";
const char* kCriterion = " \"VALOR\" > 1000 AND \"NOME\" like 'Cliente número 1%'";

struct BenchDb {
    QTemporaryDir dir;
    std::string path;
    std::shared_ptr<vx::db::sqlite::Connection> conn;
    vx::db::DbHandle handle = 0;
    std::unique_ptr<vx::db::Database> database;
    double rawBytes = 0;  // the values as the raw engine hands them: 8 bytes a number, a text's bytes
    BenchDb() {
        path = dir.filePath(QStringLiteral("bench.db")).toStdString();
        conn = std::make_shared<vx::db::sqlite::Connection>(vx::db::sqlite::Connection::Options{path, "BENCH", true});
        conn->execute(
            "CREATE TABLE VOREX.BENCH_ROWS (ID NUMBER PRIMARY KEY, NOME VARCHAR2(60), VALOR NUMBER(15,2), "
            "DATA_EMISSAO DATE, OBS VARCHAR2(200))");
        conn->startTransaction();
        for (int i = 0; i < kRows; ++i) {
            const std::string nome = "Cliente número " + std::to_string(i);
            conn->execute("INSERT INTO VOREX.BENCH_ROWS VALUES (:ID, :NOME, :VALOR, :D, :OBS)",
                          {{"ID", vx::db::Variant(i), vx::db::FieldType::Float},
                           {"NOME", vx::db::Variant(nome), vx::db::FieldType::String},
                           {"VALOR", vx::db::Variant(i * 1.25), vx::db::FieldType::Float},
                           {"D", vx::db::Variant(vx::db::DateTime{45000.0 + i % 700}), vx::db::FieldType::DateTime},
                           {"OBS", i % 3 ? vx::db::Variant() : vx::db::Variant("Entrega pela manhã"),
                            vx::db::FieldType::String}});
            rawBytes += 8 + static_cast<double>(nome.size()) + 8 + 19 + (i % 3 ? 0 : 19);
        }
        conn->commit();
        handle = vx::db::Session::defaultSession().registerConnection(conn);
        database = std::make_unique<vx::db::Database>();
        database->setDatabaseName(QStringLiteral("Data_Base"));
        database->setHandle(handle);
    }
};

BenchDb& bench() {
    static BenchDb db;
    return db;
}

std::size_t readRows(sqlite3* db, const char* sql, int limit) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    std::size_t total = 0;
    for (int n = 0; (limit < 0 || n < limit) && sqlite3_step(stmt) == SQLITE_ROW; ++n)
        for (int c = 0; c < 5; ++c)
            if (sqlite3_column_type(stmt, c) == SQLITE_TEXT)
                total += std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c))).size();
            else total += static_cast<std::size_t>(sqlite3_column_double(stmt, c));
    sqlite3_finalize(stmt);
    return total;
}

void BM_Raw_FirstScreenful(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(bench().path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) benchmark::DoNotOptimize(readRows(db, kRawSelect, kScreenful));
    sqlite3_close(db);
}

// The raw screenful in a plain model and view, painted as the browse grid is.
void BM_RawPainted_FirstScreenful(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(bench().path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) benchmark::DoNotOptimize(vx::bench::paintRawScreenful(db, kRawSelect, kScreenful, {630, 300}, false));
    sqlite3_close(db);
}

void BM_Browse_OpenUntilPainted(benchmark::State& state) {
    bench();
    for (auto _ : state) {
        vx::db::Query q;
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.setSQL({QString::fromLatin1(kSelect)});
        vx::ui::DataSource ds(nullptr, &q);
        vx::ui::DBGrid grid;
        grid.resize(630, 300);
        grid.setDataSource(&ds);
        grid.show();
        q.open();
        benchmark::DoNotOptimize(grid.grab());  // paints the first rows
    }
}

// The raw engine runs the check statement and the filtered statement.
void BM_Raw_FilterStatements(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(bench().path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    auto& conn = *bench().conn;
    const std::string base = std::string("SELECT * FROM ( ") + kSelect + "\r\n) X where (" + kCriterion + ")";
    const std::string check = conn.translation(base + " and 1 = 0").sql;
    const std::string final = conn.translation(base).sql;
    for (auto _ : state) {
        benchmark::DoNotOptimize(readRows(db, check.c_str(), -1));
        benchmark::DoNotOptimize(readRows(db, final.c_str(), -1));
    }
    sqlite3_close(db);
}

void BM_Filter_OkStep(benchmark::State& state) {
    vx::db::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.setSQL({QString::fromLatin1(kSelect)});
    q.open();
    const QString initial = q.sqlText();
    for (auto _ : state) {
        vx::framework::TF_FiltroGlobal dialog;
        dialog.SQL_MAINTABLE = initial;
        dialog.MemoWhere->setPlainText(QString::fromUtf8(kCriterion));
        const QString statement = dialog.Filtro(&q, true);
        q.setSQL({statement});
        q.open();
        benchmark::DoNotOptimize(q.recordCount());
        state.PauseTiming();
        q.setSQLText(initial);
        q.open();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_Raw_FirstScreenful)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawPainted_FirstScreenful)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Browse_OpenUntilPainted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Raw_FilterStatements)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Filter_OkStep)->Unit(benchmark::kMillisecond);

// Heap in use (large blocks are mapped apart from the heap and count too).
std::size_t heapInUse() {
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Heap in use while a query holds the 100,000 rows, over the raw values' size.
double memoryRatio() {
    malloc_trim(0);
    const std::size_t before = heapInUse();
    double ratio = 0;
    {
        vx::db::Query q;
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.setSQL({QString::fromLatin1(kSelect)});
        q.open();
        q.fetchAll();
        ratio = static_cast<double>(heapInUse() - before) / bench().rawBytes;
    }
    return ratio;
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qapp(argc, argv);
    vx::ui::Application app;
    vx::data::ModuleApplication = &app;
    benchmark::Initialize(&argc, argv);
    bench();  // build the data before timing
    // Measured first: memory that timed runs leave for reuse would count as in use before the open.
    const double memory = memoryRatio();
    vx::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("browse_open_first_paint_100k", "BM_Browse_OpenUntilPainted", "BM_RawPainted_FirstScreenful");
    reporter.printRatio("browse_open_first_paint_100k_vs_read_only", "BM_Browse_OpenUntilPainted",
                        "BM_Raw_FirstScreenful");
    reporter.printRatio("filter_ok_step", "BM_Filter_OkStep", "BM_Raw_FilterStatements");
    std::printf("RATIO browse_memory_100k %.3f\n", memory);
    vx::data::ModuleApplication = nullptr;
    benchmark::Shutdown();
    return 0;
}
