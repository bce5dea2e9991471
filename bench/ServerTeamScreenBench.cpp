// The sales-team screen over 100,000 teams on the database server: from
// creating the screen to its first painted rows, against raw libpq reading
// the first screenful of the same list into a plain view of the screen's
// size. Needs VOREX_BENCH_SERVER ("host=127.0.0.1 port=N", the local server
// of scripts/pg-server) and PGPASSFILE with its administrator's password.
#include "bench/RatioReporter.h"
#include "bench/TeamScreenPaint.h"
#include "data/ModuleApplication.h"
#include "dbserver/Database.h"
#include "platform/db/Database.h"
#include "platform/db/Session.h"
#include "platform/db/postgres/PgConnection.h"
#include "sales_teams/U_Equipe.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <malloc.h>

#include <QApplication>
#include <QPixmap>
#include <QStandardItemModel>
#include <QTableView>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kScreenful = 20;

struct ServerTeams {
    std::string target;
    std::shared_ptr<vx::db::Connection> connection;
    vx::db::DbHandle handle = 0;
    std::unique_ptr<vx::db::Database> dataBase;

    explicit ServerTeams(const std::string& server) {
        const auto admin = vx::db::openConnection({server + " dbname=vorex user=vorex_admin", "", true});
        auto& pg = dynamic_cast<vx::db::postgres::PgConnection&>(*admin);
        pg.runServerStatement("DROP DATABASE IF EXISTS vorex_bench_teams WITH (FORCE)");
        pg.runServerStatement("CREATE DATABASE vorex_bench_teams");
        target = server + " dbname=vorex_bench_teams user=vorex_admin";
        vx::db::openConnection({target, "", true})
            ->createSchema(vx::dbserver::schemaScript(), "BENCHROLEPASSWORD0123456789AB",
                           vx::dbserver::serverRoutinesScript());
        connection = vx::db::openConnection({target, "", false});
        dynamic_cast<vx::db::postgres::PgConnection&>(*connection)
            .runServerStatement("INSERT INTO vorex_ven.equipe_venda (id_equipe_venda, codigo_equipe_venda, descricao) "
                                "SELECT 10000000 + i, i, 'EQUIPE ' || i FROM generate_series(1, 100000) i");
        dynamic_cast<vx::db::postgres::PgConnection&>(*connection).runServerStatement("ANALYZE");
        handle = vx::db::Session::defaultSession().registerConnection(connection);
        dataBase = std::make_unique<vx::db::Database>();
        dataBase->setDatabaseName(QStringLiteral("Data_Base"));
        dataBase->setHandle(handle);
    }
    ~ServerTeams() {
        dataBase.reset();
        vx::db::Session::defaultSession().releaseHandle(handle);
    }
};

ServerTeams* teams = nullptr;

void BM_Screen_OpenToFirstPaint(benchmark::State& state) { vx::bench::openTeamScreenToFirstPaint(state); }

// The screen's statement as the server reads it.
const char* kRawTeams =
    "SELECT e.*, g.descricao grupo FROM vorex_ven.equipe_venda e LEFT JOIN vorex_fin.grupo_regiao_venda g "
    "ON e.id_grupo_regiao_venda = g.id_grupo_regiao_venda ORDER BY id_equipe_venda";

// The first screenful as raw libpq reads it (one row at a time, the rest
// cancelled), in a plain model painted by a plain table view of the screen's size.
void BM_RawLibpqPainted_FirstScreenful(benchmark::State& state) {
    const QSize size = vx::bench::teamScreenSize();
    PGconn* pg = PQconnectdb(teams->target.c_str());
    for (auto _ : state) {
        QStandardItemModel model;
        PQsendQuery(pg, kRawTeams);
        PQsetSingleRowMode(pg);
        int rows = 0;
        while (PGresult* r = PQgetResult(pg)) {
            if (PQresultStatus(r) == PGRES_SINGLE_TUPLE && rows < kScreenful) {
                model.setColumnCount(PQnfields(r));
                QList<QStandardItem*> row;
                for (int c = 0; c < PQnfields(r); ++c)
                    row << new QStandardItem(QString::fromUtf8(PQgetvalue(r, 0, c)));  // owned by the model
                model.appendRow(row);
                if (++rows == kScreenful) {
                    PGcancel* cancel = PQgetCancel(pg);
                    char reason[256];
                    PQcancel(cancel, reason, sizeof reason);
                    PQfreeCancel(cancel);
                }
            }
            PQclear(r);
        }
        QTableView view;
        view.resize(size);
        view.setModel(&model);
        view.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(view.grab());
    }
    PQfinish(pg);
}

BENCHMARK(BM_RawLibpqPainted_FirstScreenful)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Screen_OpenToFirstPaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The same fixed heap policy as the embedded engine's screen benchmark (see there).
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    const char* server = std::getenv("VOREX_BENCH_SERVER");
    if (!server || !*server) {
        std::fprintf(stderr, "vorex-bench-server-teams: set VOREX_BENCH_SERVER (\"host=127.0.0.1 port=N\") and PGPASSFILE\n");
        return 2;
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vx::ui::Application moduleApp;  // the module's application object: owner of its forms
    vx::data::ModuleApplication = &moduleApp;
    benchmark::Initialize(&argc, argv);
    ServerTeams data(server);
    teams = &data;
    vx::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("server_team_screen_first_paint_100k", "BM_Screen_OpenToFirstPaint",
                        "BM_RawLibpqPainted_FirstScreenful");
    benchmark::Shutdown();
    teams = nullptr;
    vx::data::ModuleApplication = nullptr;
    return 0;
}
