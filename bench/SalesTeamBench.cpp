// The sales-team screen over 100,000 teams: from creating the screen to its
// first painted rows, against the raw engine reading the first screenful of
// the same list; and copying a team of 1,000 members and 1,000 users with the
// screen's statements, against the raw engine doing the same inserts.
#include "bench/RatioReporter.h"
#include "bench/TeamScreenPaint.h"
#include "bench/RawScreenful.h"
#include "data/ModuleApplication.h"
#include "data/SharedRoutines.h"
#include "dbserver/Database.h"
#include "platform/db/Database.h"
#include "platform/db/Session.h"
#include "platform/db/sqlite/Connection.h"
#include "platform/db/sqlite/OracleFunctions.h"
#include "sales_teams/U_Equipe.h"
#include "tests/sales_teams/TeamStatements.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sqlite3.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kTeams = 100000;
constexpr int kMembers = 1000;
constexpr int kScreenful = 20;
constexpr int kSourceTeam = 10000001;  // the key of the first team, the one copied
const char* kRolePassword = "BENCHROLEPASSWORD0123456789AB";

struct TeamBench {
    QTemporaryDir dir;
    std::string path;
    std::shared_ptr<vx::db::sqlite::Connection> connection;
    vx::db::DbHandle handle = 0;
    std::unique_ptr<vx::db::Database> dataBase;
    int nextCode = 1000000;

    TeamBench() {
        path = dir.filePath(QStringLiteral("teams.db")).toStdString();
        vx::dbserver::createDatabase(path, kRolePassword);
        connection = std::make_shared<vx::db::sqlite::Connection>(vx::db::sqlite::Connection::Options{path, "DEMO", false});
        connection->startTransaction();
        // Keys far above the sequence's values: the screen's copies take theirs from it.
        for (int i = 1; i <= kTeams; ++i)
            connection->execute("INSERT INTO VOREX_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO) "
                                "VALUES (:K, :I, :D)",
                                {{"K", vx::db::Variant(kSourceTeam - 1 + i), vx::db::FieldType::Float},
                                 {"I", vx::db::Variant(i), vx::db::FieldType::Float},
                                 {"D", vx::db::Variant("EQUIPE " + std::to_string(i)), vx::db::FieldType::String}});
        // Team 1: 1,000 managers and supervisors, 1,000 users.
        for (int i = 1; i <= kMembers; ++i) {
            connection->execute("INSERT INTO VOREX_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, NOME_FANTASIA, "
                                "TIPO_AGENTE) VALUES (:I, :N, :N, :T)",
                                {{"I", vx::db::Variant(i), vx::db::FieldType::Float},
                                 {"N", vx::db::Variant("Agente " + std::to_string(i)), vx::db::FieldType::String},
                                 {"T", vx::db::Variant(i % 2 ? "G" : "S"), vx::db::FieldType::String}});
            connection->execute("INSERT INTO VOREX_VEN.EQUIPE_VENDA_MEMBRO (ID_EQUIPE_VENDA_MEMBRO, ID_EQUIPE_VENDA, "
                                "CODIGO_REPRESENTANTE) VALUES (VOREX_VEN.SQ_EQUIPE_VENDA_MEMBRO.NEXTVAL, :T, :I)",
                                {{"I", vx::db::Variant(i), vx::db::FieldType::Float},
                                 {"T", vx::db::Variant(kSourceTeam), vx::db::FieldType::Float}});
            connection->execute("INSERT INTO VOREX_VEN.EQUIPE_VENDA_USUARIO (ID_EQUIPE_VENDA_USUARIO, ID_EQUIPE_VENDA, "
                                "USERNAME, VISUALIZA_PEDIDO_EQUIPE) VALUES (VOREX_VEN.SQ_EQUIPE_VENDA_USUARIO.NEXTVAL, "
                                ":T, :U, 0)",
                                {{"U", vx::db::Variant("USUARIO" + std::to_string(i)), vx::db::FieldType::String},
                                 {"T", vx::db::Variant(kSourceTeam), vx::db::FieldType::Float}});
        }
        connection->commit();
        handle = vx::db::Session::defaultSession().registerConnection(connection);
        dataBase = std::make_unique<vx::db::Database>();
        dataBase->setDatabaseName(QStringLiteral("Data_Base"));
        dataBase->setHandle(handle);
    }
    ~TeamBench() {
        sqlite3_close(cleaner);
        dataBase.reset();
        vx::db::Session::defaultSession().releaseHandle(handle);
    }

    // Takes a copy out again, outside the timed part: every copy then meets
    // the same database, whichever side runs first and however often.
    void removeCopy(int code) {
        if (!cleaner) {
            sqlite3_open_v2(path.c_str(), &cleaner, SQLITE_OPEN_READWRITE, nullptr);
            vx::db::sqlite::registerOracleFunctions(cleaner, nullptr);
            sqlite3_busy_timeout(cleaner, 10000);
        }
        const std::string team =
            "(SELECT ID_EQUIPE_VENDA FROM VOREX_VEN__EQUIPE_VENDA WHERE CODIGO_EQUIPE_VENDA = " + std::to_string(code) + ")";
        const std::string script = "BEGIN;"
                                   "DELETE FROM VOREX_VEN__EQUIPE_VENDA_USUARIO WHERE ID_EQUIPE_VENDA IN " + team + ";"
                                   "DELETE FROM VOREX_VEN__EQUIPE_VENDA_MEMBRO WHERE ID_EQUIPE_VENDA IN " + team + ";"
                                   "DELETE FROM VOREX_VEN__EQUIPE_VENDA WHERE CODIGO_EQUIPE_VENDA = " + std::to_string(code) + ";"
                                   "COMMIT;";
        char* error = nullptr;
        if (sqlite3_exec(cleaner, script.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::fprintf(stderr, "removing copy %d: %s\n", code, error ? error : "failed");
            sqlite3_free(error);
            std::abort();
        }
    }

private:
    sqlite3* cleaner = nullptr;
};

TeamBench& bench() {
    static TeamBench b;
    return b;
}

// --- opening the screen ---------------------------------------------------------------

void BM_Screen_OpenToFirstPaint(benchmark::State& state) { vx::bench::openTeamScreenToFirstPaint(state); }

// The screen's statement as the raw engine reads it.
const char* kRawTeams =
    "SELECT E.*, G.DESCRICAO GRUPO FROM VOREX_VEN__EQUIPE_VENDA E LEFT JOIN "
    "VOREX_FIN__GRUPO_REGIAO_VENDA G ON E.ID_GRUPO_REGIAO_VENDA = G.ID_GRUPO_REGIAO_VENDA "
    "ORDER BY ID_EQUIPE_VENDA";

void BM_Raw_FirstScreenful(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(bench().path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, kRawTeams, -1, &stmt, nullptr);
        std::size_t total = 0;
        for (int r = 0; r < kScreenful && sqlite3_step(stmt) == SQLITE_ROW; ++r)
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const unsigned char* t = sqlite3_column_text(stmt, c);
                total += t ? std::string(reinterpret_cast<const char*>(t)).size() : 0;
            }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(total);
    }
    sqlite3_close(db);
}

// The raw screenful in a plain model and a plain table view of the screen's
// size: the least any Qt program does to show those rows.
void BM_RawPainted_FirstScreenful(benchmark::State& state) {
    const QSize size = vx::bench::teamScreenSize();
    sqlite3* db = nullptr;
    sqlite3_open_v2(bench().path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) benchmark::DoNotOptimize(vx::bench::paintRawScreenful(db, kRawTeams, kScreenful, size, true));
    sqlite3_close(db);
}

// --- copying a team of 1,000 members and 1,000 users -------------------------------------

void BM_Screen_CopyTeam(benchmark::State& state) {
    for (auto _ : state) {
        const double key = vx::data::ProximoSequencial(QStringLiteral("vorex_ven.sq_equipe_venda"));
        auto q = vx::data::newQuery(vx::test::teams::copiaEquipe());
        q->paramByName(QStringLiteral("n_id_equipe_venda")).setAsFloat(key);
        const int code = bench().nextCode++;
        q->paramByName(QStringLiteral("codigo_equipe_venda")).setAsFloat(code);
        q->paramByName(QStringLiteral("descricao")).setAsString(QStringLiteral("COPIA"));
        q->paramByName(QStringLiteral("id_equipe_venda")).setAsFloat(kSourceTeam);
        q->execSQL();
        state.PauseTiming();
        bench().removeCopy(code);
        state.ResumeTiming();
    }
}

void BM_Raw_CopyTeam(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(bench().path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // The schema's column checks call the dialect's check functions: the raw
    // engine needs them to write into these tables at all.
    vx::db::sqlite::registerOracleFunctions(db, nullptr);
    sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS RAW_SEQ (NAME TEXT PRIMARY KEY, VALUE INTEGER)", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "INSERT OR IGNORE INTO RAW_SEQ VALUES ('T', 50000000), ('M', 50000000), ('U', 50000000)", nullptr,
                 nullptr, nullptr);
    for (auto _ : state) {
        const int copied = bench().nextCode++;
        const std::string code = std::to_string(copied);
        const std::string script =
            "BEGIN;"
            "UPDATE RAW_SEQ SET VALUE = VALUE + 1 WHERE NAME = 'T';"
            "INSERT INTO VOREX_VEN__EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO, AGENDA_CARREGAMENTO, "
            "ID_GRUPO_REGIAO_VENDA) SELECT (SELECT VALUE FROM RAW_SEQ WHERE NAME = 'T'), " + code +
            ", 'COPIA', AGENDA_CARREGAMENTO, ID_GRUPO_REGIAO_VENDA FROM VOREX_VEN__EQUIPE_VENDA WHERE ID_EQUIPE_VENDA = " + std::to_string(kSourceTeam) + ";"
            "INSERT INTO VOREX_VEN__EQUIPE_VENDA_MEMBRO (ID_EQUIPE_VENDA_MEMBRO, ID_EQUIPE_VENDA, CODIGO_REPRESENTANTE) "
            "SELECT (SELECT VALUE FROM RAW_SEQ WHERE NAME = 'M') + ROW_NUMBER() OVER (), (SELECT VALUE FROM RAW_SEQ WHERE "
            "NAME = 'T'), E1.CODIGO_REPRESENTANTE FROM VOREX_VEN__EQUIPE_VENDA_MEMBRO E1, VOREX_FIN__REPRESENTANTE R "
            "WHERE R.CODIGO_REPRESENTANTE = E1.CODIGO_REPRESENTANTE AND R.TIPO_AGENTE IN ('G','S') AND "
            "E1.ID_EQUIPE_VENDA = " + std::to_string(kSourceTeam) + ";"
            "UPDATE RAW_SEQ SET VALUE = VALUE + changes() WHERE NAME = 'M';"
            "INSERT INTO VOREX_VEN__EQUIPE_VENDA_USUARIO (ID_EQUIPE_VENDA_USUARIO, ID_EQUIPE_VENDA, USERNAME, "
            "VISUALIZA_PEDIDO_EQUIPE) SELECT (SELECT VALUE FROM RAW_SEQ WHERE NAME = 'U') + ROW_NUMBER() OVER (), "
            "(SELECT VALUE FROM RAW_SEQ WHERE NAME = 'T'), USERNAME, VISUALIZA_PEDIDO_EQUIPE FROM "
            "VOREX_VEN__EQUIPE_VENDA_USUARIO E1 WHERE E1.ID_EQUIPE_VENDA = " + std::to_string(kSourceTeam) + " AND EXISTS (SELECT 1 FROM "
            "VOREX_VEN__EQUIPE_VENDA_MEMBRO E2, VOREX_FIN__REPRESENTANTE R WHERE R.CODIGO_REPRESENTANTE = "
            "E2.CODIGO_REPRESENTANTE AND R.TIPO_AGENTE IN ('G','S') AND E2.ID_EQUIPE_VENDA = E1.ID_EQUIPE_VENDA);"
            "UPDATE RAW_SEQ SET VALUE = VALUE + changes() WHERE NAME = 'U';"
            "COMMIT;";
        char* error = nullptr;
        if (sqlite3_exec(db, script.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            state.SkipWithError(error ? error : "raw copy failed");
            sqlite3_free(error);
            break;
        }
        state.PauseTiming();
        bench().removeCopy(copied);
        state.ResumeTiming();
    }
    sqlite3_close(db);
}

BENCHMARK(BM_Raw_FirstScreenful)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawPainted_FirstScreenful)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Screen_OpenToFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Raw_CopyTeam)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Screen_CopyTeam)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // One fixed heap policy for both sides: the heap keeps what it has grown
    // to. Under glibc's adaptive thresholds the order of frees decides whether
    // the 1 MB window buffer and the 1 MB grab go back to the kernel at each
    // close and are faulted in again at the next open (about 6 ms on a virtual
    // machine), which swung the first-paint ratio between 1.4 and 4.8 from one
    // build to the next without any change in the work measured.
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vx::ui::Application moduleApp;  // the module's application object: owner of its forms
    vx::data::ModuleApplication = &moduleApp;
    benchmark::Initialize(&argc, argv);
    bench();  // build the data before timing
    vx::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("team_screen_first_paint_100k", "BM_Screen_OpenToFirstPaint", "BM_RawPainted_FirstScreenful");
    reporter.printRatio("team_screen_first_paint_100k_vs_read_only", "BM_Screen_OpenToFirstPaint",
                        "BM_Raw_FirstScreenful");
    reporter.printRatio("team_copy_1000_members_users", "BM_Screen_CopyTeam", "BM_Raw_CopyTeam");
    benchmark::Shutdown();
    vx::data::ModuleApplication = nullptr;
    return 0;
}
