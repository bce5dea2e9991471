// Printing 10,000 selected freight bills in each layout straight to the
// printer port (a file; no preview), against writing the same bytes with a
// bare loop. The parts show where the time goes: re-querying the list, the
// layout's work per bill (field reads, the payment-kind query, the property
// look-ups, composing the page) and turning the pages into ESC/P.
#include "bench/RatioReporter.h"
#include "dbserver/Database.h"
#include "dbserver/DemoData.h"
#include "freight_print/U_Impressao_Frete_CTRC_Castelvo.h"
#include "freight_print/U_Impressao_Frete_CTRC_Dunmora.h"
#include "host/HostFretesScreen.h"
#include "platform/db/Database.h"
#include "platform/db/sqlite/Connection.h"
#include "platform/dotmatrix/EscpWriter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr int kBills = 10000;
const char* kRolePassword = "BENCHROLEPASSWORD0123456789AB";

// A demo database whose first company has 10,000 bills, the host's screen on
// it with every bill selected, and the module's alias on the same connection.
struct PrintBench {
    // Holds the demo database file and the job file; both are removed with the fixture when the
    // program ends.
    QTemporaryDir dir;
    std::shared_ptr<vx::db::sqlite::Connection> connection;
    vx::db::DbHandle handle = 0;
    std::unique_ptr<vx::db::Database> hostBase, dataBase;
    std::unique_ptr<vx::host::HostFretesScreen> screen;
    QString port;

    PrintBench() {
        const std::string path = dir.filePath(QStringLiteral("bench.db")).toStdString();
        vx::dbserver::createDatabase(path, kRolePassword);
        // The single connection that the inserts, the session handle, both aliases and the screen
        // all share.
        connection = std::make_shared<vx::db::sqlite::Connection>(vx::db::sqlite::Connection::Options{path, "DEMO", false});
        vx::dbserver::generateDemoData(*connection, {});
        // Copies of the company's bills under new numbers until there are enough.
        connection->startTransaction();
        // Each round copies only the rows with ID_FRETE_CTRC below 1,000,000, and shifts ID and
        // number by round × 1,000,000, so copies are never copied again and the ranges never
        // collide. For example, with 400 demo bills, round 1 adds ids 1,000,000 and up, and round
        // 24 brings the count to 10,000. countBills runs again after every round, inside the
        // transaction, and the total can end above 10,000.
        for (int round = 1; countBills() < kBills; ++round) {
            connection->execute(
                "INSERT INTO VOREX_PEC.FRETE_CTRC SELECT ID_FRETE_CTRC + :shift, CODIGO_EMPRESA, NUMERO_CTRC + :shift, SERIE, "
                "CODIGO_NATUREZA_OPERACAO, DATA_EMISSAO, SITUACAO, ID_REMETENTE, ID_DESTINATARIO, ID_CONSIGNATARIO, "
                "ID_PROPRIEDADE_REMETENTE, ID_PROPRIEDADE_DESTINATARIO, ENDERECO_DESTINATARIO, CIDADE_DESTINATARIO, "
                "UF_DESTINATARIO, ENDERECO_CONSIGNATARIO, CIDADE_CONSIGNATARIO, UF_CONSIGNATARIO, QUEMPAGA, "
                "SEQUENCIAL_NOTA_SAIDA_FRETE, SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA_TRANSPORTADA, PESO_FRETE, VALOR_FRETE_PESO, "
                "VALOR_SUBTOTAL, VALOR_SEC_CAT, VALOR_DESPESAS, VALOR_PEDAGIO, VALOR_OUTROS, VALOR_TOTAL, BASE_CALCULO, "
                "ALIQUOTA, VALOR_ICMS, ID_NATUREZA_CARGA, QTDE_VOLUMES, ESPECIE, PESO_FATURA, M3_LITROS, TOTAL_FATURA, "
                "OBSERVACAO, ID_TRANSPORTADORA, ID_MOTORISTA, PLACA, PLACA_CARRETA, ID_CIDADE_PLACA "
                "FROM VOREX_PEC.FRETE_CTRC WHERE CODIGO_EMPRESA = 1 AND ID_FRETE_CTRC < 1000000",
                {{"shift", vx::db::Variant(round * 1000000.0), vx::db::FieldType::Float}});
        }
        connection->commit();
        // The connection is registered only after the commit, and both aliases below are attached
        // to this one handle.
        handle = vx::db::Session::defaultSession().registerConnection(connection);
        hostBase = attach(QStringLiteral("Host_Base"));
        dataBase = attach(QStringLiteral("Data_Base"));
        // Calls SET_EMPRESA with 1, the same company code that the copied bills carry.
        connection->execute("BEGIN VOREX.PKG_VOREX.SET_EMPRESA(1); END;");
        screen = std::make_unique<vx::host::HostFretesScreen>(nullptr, QStringLiteral("Host_Base"), 1);
        // The copies keep their original DATA_EMISSAO, so the date edits are set far apart for the
        // list to include every copy.
        screen->cbCancelados->setChecked(true);
        screen->AdrockDateTimeEdit1->setDate(QDate(1900, 1, 1));
        screen->AdrockDateTimeEdit2->setDate(QDate(2100, 12, 31));
        port = dir.filePath(QStringLiteral("job.prn"));
        // No preview and no print manager: the job goes straight to the file named by port, which
        // printLayout deletes before each print.
        screen->RDprint1->OpcoesPreview.Preview = false;
        screen->RDprint1->UsaGerenciadorImpr = false;
        screen->RDprint1->PortaComunicacao = port;
        // Fills Q_Fretes once, so that selectFirstBills has rows and bookmarks to work with.
        screen->AtualizaLista();
    }
    ~PrintBench() {
        // The screen is destroyed before the aliases it works through, and the handle is released
        // last, once nothing refers to it.
        screen.reset();
        dataBase.reset();
        hostBase.reset();
        vx::db::Session::defaultSession().releaseHandle(handle);
    }
    int countBills() {
        return static_cast<int>(
            connection->execute("SELECT COUNT(*) FROM VOREX_PEC.FRETE_CTRC WHERE CODIGO_EMPRESA = 1").rows[0][0].toDouble());
    }
    std::unique_ptr<vx::db::Database> attach(const QString& alias) const {
        auto db = std::make_unique<vx::db::Database>();
        db->setDatabaseName(alias);
        db->setHandle(handle);
        return db;
    }
    void selectFirstBills() {
        std::vector<vx::db::Bookmark> marks;
        // Selects at most kBills rows by bookmark, in list order. A list with fewer rows is
        // selected whole.
        for (int r = 0; r < std::min(kBills, screen->Q_Fretes->recordCount()); ++r) marks.push_back(screen->Q_Fretes->bookmarkAt(r));
        screen->DBGrid1->selectBookmarks(marks);
    }
};

PrintBench& bench() {
    // Built on the first call and kept for the whole run; main calls bench() before any benchmark,
    // so the long setup is never timed.
    static PrintBench b;
    return b;
}

template <typename Print>
void printLayout(benchmark::State& state, Print print) {
    PrintBench& b = bench();
    for (auto _ : state) {
        // Reselecting and deleting the previous job file happen with the timer paused, so only the
        // print itself is measured.
        state.PauseTiming();
        b.selectFirstBills();
        QFile::remove(b.port);
        state.ResumeTiming();
        // Each layout function takes the address of a variable that holds the screen pointer,
        // hence the local.
        TF_Fretes_CTRC* screenVariable = b.screen.get();
        print(&screenVariable);
    }
    // Reports bills per second by assuming that each iteration printed kBills bills.
    state.SetItemsProcessed(state.iterations() * kBills);
}

void BM_Print_Castelvo(benchmark::State& state) { printLayout(state, vx::freight::Impressao_Frete_CTRC_Castelvo); }
void BM_Print_Dunmora(benchmark::State& state) { printLayout(state, vx::freight::Impressao_Frete_CTRC_Dunmora); }

// The same bytes, page by page, written by a bare loop.
template <typename Print>
void bareWrite(benchmark::State& state, Print print) {
    PrintBench& b = bench();
    // Prints the job once, outside the timed loop, only to capture its bytes.
    b.selectFirstBills();
    TF_Fretes_CTRC* screenVariable = b.screen.get();
    print(&screenVariable);
    QFile printed(b.port);
    printed.open(QIODevice::ReadOnly);
    const QByteArray bytes = printed.readAll();
    // Splitting on form feeds gives the pieces that the loop writes back, each followed by one
    // form feed, so the bare write does the same per-page work as a printer port.
    const QList<QByteArray> pages = bytes.split('\f');
    const QString target = b.dir.filePath(QStringLiteral("bare.prn"));
    for (auto _ : state) {
        // The file is reopened and truncated on each iteration, so every pass writes the full job
        // from empty.
        std::FILE* f = std::fopen(target.toLocal8Bit().constData(), "wb");
        for (const QByteArray& page : pages) {
            std::fwrite(page.constData(), 1, static_cast<std::size_t>(page.size()), f);
            std::fputc('\f', f);
        }
        std::fclose(f);
    }
    state.SetItemsProcessed(state.iterations() * kBills);
}

void BM_BareWrite_Castelvo(benchmark::State& state) { bareWrite(state, vx::freight::Impressao_Frete_CTRC_Castelvo); }
void BM_BareWrite_Dunmora(benchmark::State& state) { bareWrite(state, vx::freight::Impressao_Frete_CTRC_Dunmora); }

// Parts of the print.
void BM_Part_ListRefresh(benchmark::State& state) {
    PrintBench& b = bench();
    for (auto _ : state) b.screen->AtualizaLista();
}

void BM_Part_EscpOfTheJob(benchmark::State& state) {
    PrintBench& b = bench();
    b.selectFirstBills();
    TF_Fretes_CTRC* screenVariable = b.screen.get();
    // One untimed Castelvo print leaves a job on the print component; only its conversion to ESC/P
    // bytes is timed.
    vx::freight::Impressao_Frete_CTRC_Castelvo(&screenVariable);
    const auto job = b.screen->RDprint1->lastJob();
    for (auto _ : state) benchmark::DoNotOptimize(vx::dotmatrix::escpBytes(*job).size());
}

void BM_Part_PaymentKindQuery(benchmark::State& state) {
    // Makes sure the database and session exist before paymentKind(1) is timed on its own.
    bench();
    for (auto _ : state) benchmark::DoNotOptimize(vx::freight::CastelvoLayout::paymentKind(1).size());
}

// A fixed three iterations, because each one prints 10,000 bills. This makes the reported name end
// in "/iterations:3", which is the name main passes to printRatio.
BENCHMARK(BM_Print_Castelvo)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareWrite_Castelvo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Print_Dunmora)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareWrite_Dunmora)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Part_ListRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Part_EscpOfTheJob)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Part_PaymentKindQuery)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Runs without a display unless the caller has already chosen a platform.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // pt_BR number and date formats are in place before the fixture or any layout formats a value.
    vx::db::FormatSettings::current() = vx::db::FormatSettings::fromLocale(QLocale(QStringLiteral("pt_BR")));
    benchmark::Initialize(&argc, argv);
    std::printf("preparing %d bills...\n", kBills);
    bench();
    vx::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // printRatio prints nothing when either benchmark was filtered out, because a missing time
    // reads as 0.
    reporter.printRatio("freight_castelvo_over_bare_write", "BM_Print_Castelvo/iterations:3", "BM_BareWrite_Castelvo");
    reporter.printRatio("freight_dunmora_over_bare_write", "BM_Print_Dunmora/iterations:3", "BM_BareWrite_Dunmora");
    benchmark::Shutdown();
    return 0;
}
