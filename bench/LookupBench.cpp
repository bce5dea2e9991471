// A word search in the fifth lookup dialog over 100,000 representatives, from
// the click to the painted grid, against the raw engine running the same
// statement (as translated for it) and reading every row, in the same run.
#include "data/ModuleApplication.h"
#include "dbserver/Database.h"
#include "framework/C_PesquisaGlobal5.h"
#include "platform/db/Database.h"
#include "platform/db/Session.h"
#include "platform/db/sqlite/Connection.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int kRows = 100000;
// The column aliases are the headings the dialog shows; "Código" is also the key given to
// wrappedStatement.
const char* kStatement =
    "SELECT CODIGO_REPRESENTANTE \"Código\", RAZAO_SOCIAL \"Razão Social\", NOME_FANTASIA \"Nome Fantasia\", "
    "CIDADE \"Cidade\", UF FROM VOREX_FIN.REPRESENTANTE";
// About one name in ten contains it.
const char* kWord = "LTDA 1";

struct BenchDb {
    QTemporaryDir dir;
    std::string path;
    std::shared_ptr<vx::db::sqlite::Connection> conn;
    vx::db::DbHandle handle = 0;
    BenchDb() {
        path = dir.filePath(QStringLiteral("lookup.db")).toStdString();
        // Creates the schema in a fresh file, which the transaction then fills.
        vx::dbserver::createDatabase(path, "BENCHROLEPASSWORD0123456789");
        conn = std::make_shared<vx::db::sqlite::Connection>(vx::db::sqlite::Connection::Options{path, "BENCH", false});
        conn->startTransaction();
        const char* cities[] = {"Curitiba", "Londrina", "Maringá", "Cascavel", "Ponta Grossa"};
        // Each RAZAO_SOCIAL ends in "Ltda" and i % 10, so row 37 reads "Representações Comerciais
        // 37 Ltda 7". The cities cycle through five names by i % 5.
        for (int i = 0; i < kRows; ++i) {
            conn->execute(
                "INSERT INTO VOREX_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, NOME_FANTASIA, TIPO_AGENTE, "
                "CIDADE, UF) VALUES (:C, :R, :F, 'V', :CI, 'PR')",
                {{"C", vx::db::Variant(i), vx::db::FieldType::Float},
                 {"R", vx::db::Variant("Representações Comerciais " + std::to_string(i) + " Ltda " + std::to_string(i % 10)),
                  vx::db::FieldType::String},
                 {"F", vx::db::Variant("Repr. " + std::to_string(i)), vx::db::FieldType::String},
                 {"CI", vx::db::Variant(cities[i % 5]), vx::db::FieldType::String}});
        }
        conn->commit();
        // Registered after the commit; every Dialog attaches its Data_Base alias to this handle.
        handle = vx::db::Session::defaultSession().registerConnection(conn);
    }
};

BenchDb& bench() {
    // Built once on first use; main triggers it before any timing.
    static BenchDb db;
    return db;
}

// The statement the dialog runs for the search (built by the dialog itself, once).
std::string searchStatement(vx::framework::TF_PesquisaGlobal5& d) {
    return d.Query->sqlText().toStdString();
}

struct Dialog {
    vx::ui::Application app;
    vx::db::Database database;
    std::unique_ptr<vx::framework::TF_PesquisaGlobal5> d;
    Dialog() {
        // The global application pointer is set for as long as the dialog lives, and the
        // destructor clears it only after the dialog is gone.
        vx::data::ModuleApplication = &app;
        database.setDatabaseName(QStringLiteral("Data_Base"));
        database.setHandle(bench().handle);
        d = std::make_unique<vx::framework::TF_PesquisaGlobal5>(nullptr);
        // What Open does before the dialog's loop, without the loop: the bench drives it.
        d->Query->setSQL(vx::framework::lookup::wrappedStatement(QString::fromUtf8(kStatement), QStringLiteral("Código")));
        d->Query->open();
        // The combo lists the query's field names in statement order, so index 1 searches the
        // "Razão Social" column.
        d->ComboBox1->addItems(d->Query->fieldNames());
        d->ComboBox1->setCurrentIndex(1);
        // "Contendo" selects a contains match, so kWord may appear anywhere in the name.
        d->ComboBox2->setCurrentText(QStringLiteral("Contendo"));
        d->resize(700, 500);
        // Showing the dialog and processing events gives the grid a real viewport before the first
        // timed repaint.
        d->show();
        QApplication::processEvents();
        d->Word_Search->setText(QString::fromUtf8(kWord));
    }
    ~Dialog() {
        d.reset();
        vx::data::ModuleApplication = nullptr;
    }
};

void BM_Lookup_SearchToPainted(benchmark::State& state) {
    Dialog dialog;
    std::size_t rows = 0;
    for (auto _ : state) {
        // Each iteration runs the search, then forces a synchronous repaint, so painting the grid
        // counts toward the time.
        dialog.d->B_LocalizaClick();
        dialog.d->DBGrid1->viewport()->repaint();
        // Keeps the row count of the last search as a counter, so the result can be checked
        // against the raw run.
        rows = static_cast<std::size_t>(dialog.d->Query->recordCount());
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_RawSqlite_SameStatement(benchmark::State& state) {
    // The text our dialog runs, as the engine receives it after translation.
    std::string translated;
    {
        // A throwaway dialog, built and clicked outside the timed loop, supplies the statement. It
        // is destroyed before timing starts, which also clears the global application pointer.
        Dialog dialog;
        dialog.d->B_LocalizaClick();
        // translation() gives the text the engine actually runs, so both benchmarks execute
        // identical SQL.
        translated = bench().conn->translation(searchStatement(*dialog.d)).sql;
    }
    // The same connection: the dialect's functions (UPPER folding accents, ...) are registered on it.
    sqlite3* db = bench().conn->handle();
    std::size_t rows = 0;
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        // The statement is prepared on every iteration, just as the dialog runs its search anew on
        // each click. A failed prepare ends the benchmark with the engine's message.
        if (sqlite3_prepare_v2(db, translated.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
        std::size_t total = 0;
        rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                if (sqlite3_column_type(stmt, c) == SQLITE_TEXT) {
                    std::string s(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                  static_cast<std::size_t>(sqlite3_column_bytes(stmt, c)));
                    total += s.size();
                } else {
                    // Columns that are not text are read as doubles; a NULL column contributes 0.
                    total += static_cast<std::size_t>(sqlite3_column_double(stmt, c));
                }
            }
        }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(total);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// MinTime(1.0) makes the reported names end in "/min_time:1.000", which are the names main passes
// to printRatio.
BENCHMARK(BM_RawSqlite_SameStatement)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Lookup_SearchToPainted)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    // Uses the offscreen platform unless the environment already names one.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench();  // build the data before timing
    vx::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("lookup_word_search_100k", "BM_Lookup_SearchToPainted/min_time:1.000",
                        "BM_RawSqlite_SameStatement/min_time:1.000");
    benchmark::Shutdown();
    return 0;
}
