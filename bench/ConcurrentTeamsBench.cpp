// Many users saving sales teams at once: 8 sessions, each a process of its own,
// save teams (the team, 10 members, 5 users, one transaction, the detail
// screens' insert statements) in a loop for a fixed time. Once on the database
// server, once on the embedded file, side by side: teams per second, the
// median and 99th-percentile save, and afterwards every team checked whole.
// The server needs VOREX_BENCH_SERVER ("host=127.0.0.1 port=N", the local
// server of scripts/pg-server) and PGPASSFILE; without it only the file runs.
#include "bench/RatioReporter.h"
#include "dbserver/Database.h"
#include "platform/db/Connection.h"
#include "platform/db/postgres/PgConnection.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Number of child processes forked each round; each opens its own connection, so the load is this
// many sessions saving at once.
constexpr int kSessions = 8;
// Also the count check() expects for every team, so changing it keeps the integrity check
// consistent with what saveTeam writes.
constexpr int kMembers = 10;
constexpr int kUsers = 5;
// Length of each session's save loop, and the divisor for teams_per_s; a save that starts just
// before the deadline still finishes and counts.
constexpr double kSeconds = 3.0;
// Passed to both createDatabase and createSchema, so each engine's database gets its roles set up
// with the same password.
const char* const kRolePassword = "BENCHROLEPASSWORD0123456789AB";

using vx::db::BoundParam;
using vx::db::Variant;

// The same sequence value fills both the team's ID and its code, so each saved team gets a
// distinct code.
const char* const kInsertTeam =
    "insert /*PRG #4387*/ into VOREX_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO) "
    "values (:ID_EQUIPE_VENDA, :CODIGO_EQUIPE_VENDA, :DESCRICAO)";
const char* const kInsertMember =
    "insert into /*PRG #4388*/ VOREX_VEN.EQUIPE_VENDA_MEMBRO (ID_EQUIPE_VENDA_MEMBRO, ID_EQUIPE_VENDA, "
    "CODIGO_REPRESENTANTE) values (:ID_EQUIPE_VENDA_MEMBRO, :ID_EQUIPE_VENDA, :CODIGO_REPRESENTANTE)";
const char* const kInsertUser =
    "insert into /*PRG #4388*/ vorex_ven.equipe_venda_usuario (ID_EQUIPE_VENDA_USUARIO, ID_EQUIPE_VENDA, USERNAME, "
    "VISUALIZA_PEDIDO_EQUIPE) values (:ID_EQUIPE_VENDA_USUARIO, :ID_EQUIPE_VENDA, :USERNAME, :VISUALIZA_PEDIDO_EQUIPE)";

// One round trip per sequence value; a team save therefore issues 16 sequence reads (1 team, 10
// members, 5 users) besides its 16 inserts. rows.at throws if the statement returns no row.
double next(vx::db::Connection& c, const char* sequence) {
    return c.execute(std::string("SELECT ") + sequence + ".NEXTVAL FROM DUAL").rows.at(0).at(0).toDouble();
}

// One team with its members and users, all or nothing.
void saveTeam(vx::db::Connection& c) {
    c.startTransaction();
    try {
        // The team key comes first because every member and user row refers to it.
        const double key = next(c, "VOREX_VEN.SQ_EQUIPE_VENDA");
        c.execute(kInsertTeam, {{"ID_EQUIPE_VENDA", Variant(key)},
                                {"CODIGO_EQUIPE_VENDA", Variant(key)},
                                {"DESCRICAO", Variant(std::string("EQUIPE ") + std::to_string(static_cast<long long>(key)))}});
        for (int m = 0; m < kMembers; ++m)
            c.execute(kInsertMember, {{"ID_EQUIPE_VENDA_MEMBRO", Variant(next(c, "VOREX_VEN.SQ_EQUIPE_VENDA_MEMBRO"))},
                                      {"ID_EQUIPE_VENDA", Variant(key)},
                                      {"CODIGO_REPRESENTANTE", Variant(static_cast<double>(1000 + m))}});
        for (int u = 0; u < kUsers; ++u)
            c.execute(kInsertUser, {{"ID_EQUIPE_VENDA_USUARIO", Variant(next(c, "VOREX_VEN.SQ_EQUIPE_VENDA_USUARIO"))},
                                    {"ID_EQUIPE_VENDA", Variant(key)},
                                    {"USERNAME", Variant(std::string("VENDEDOR") + std::to_string(u))},
                                    {"VISUALIZA_PEDIDO_EQUIPE", Variant(static_cast<double>(u % 2))}});
        // session() times and records a save only when this returns, so a save counts as done only
        // once its commit has gone through.
        c.commit();
    } catch (...) {
        // The failure may already have ended the transaction, so rollback runs only if one is
        // still open; the exception is rethrown for session() to count as refused.
        if (c.inTransaction()) c.rollback();
        throw;
    }
}

// One engine's database for the load: made once, emptied before each round.
class LoadDatabase {
public:
    virtual ~LoadDatabase() = default;
    virtual std::shared_ptr<vx::db::Connection> open() const = 0;
    // Children are deleted before the team table they refer to; load() runs this untimed before
    // each round, so check() sees only that round's teams.
    void empty() const {
        const auto c = open();
        c->executeScript("DELETE FROM VOREX_VEN.EQUIPE_VENDA_USUARIO;\nDELETE FROM VOREX_VEN.EQUIPE_VENDA_MEMBRO;\n"
                         "DELETE FROM VOREX_VEN.EQUIPE_VENDA;\n");
    }

protected:
    // Codes 1000 to 1009 are the CODIGO_REPRESENTANTE values saveTeam gives members (1000 + m), so
    // each member has a representative; empty() leaves these rows in place.
    static void addRepresentatives(vx::db::Connection& c) {
        for (int m = 0; m < kMembers; ++m)
            c.execute("INSERT INTO VOREX_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, NOME_FANTASIA, TIPO_AGENTE) "
                      "VALUES (:C, :R, :R, 'V')",
                      {{"C", Variant(static_cast<double>(1000 + m))}, {"R", Variant("VENDEDOR " + std::to_string(m))}});
    }
};

class FileDatabase : public LoadDatabase {
public:
    // dir_ is declared before path_, so the temporary directory exists when path_ is built from
    // it, and the file goes away with the object.
    FileDatabase() : path_(dir_.filePath(QStringLiteral("load.db")).toStdString()) {
        vx::dbserver::createDatabase(path_, kRolePassword);
        addRepresentatives(*open());
    }
    // A new connection on every call; sessions call it after fork, so no connection is shared
    // between processes.
    std::shared_ptr<vx::db::Connection> open() const override {
        vx::db::Connection::Options o;
        o.target = path_;
        o.userName = "DEMO";
        return vx::db::openConnection(o);
    }

private:
    QTemporaryDir dir_;
    std::string path_;
};

class ServerDatabase : public LoadDatabase {
public:
    explicit ServerDatabase(const std::string& server) : server_(server) {
        admin([](vx::db::postgres::PgConnection& pg) {
            // WITH (FORCE) drops the database even while sessions are still connected, so a
            // database left by an earlier run never blocks the create.
            pg.runServerStatement("DROP DATABASE IF EXISTS vorex_bench_load WITH (FORCE)");
            pg.runServerStatement("CREATE DATABASE vorex_bench_load");
        });
        target_ = server + " dbname=vorex_bench_load user=vorex_admin";
        // Schema, role password and server routines are loaded over a connection opened with the
        // third option true; open() passes false.
        vx::db::openConnection({target_, "", true})
            ->createSchema(vx::dbserver::schemaScript(), kRolePassword, vx::dbserver::serverRoutinesScript());
        addRepresentatives(*open());
    }
    // Failure is swallowed so the destructor never throws; the constructor drops any leftover
    // database anyway.
    ~ServerDatabase() override {
        try {
            admin([](vx::db::postgres::PgConnection& pg) {
                pg.runServerStatement("DROP DATABASE IF EXISTS vorex_bench_load WITH (FORCE)");
            });
        } catch (...) {
            // Left behind: the next run drops it first.
        }
    }
    std::shared_ptr<vx::db::Connection> open() const override { return vx::db::openConnection({target_, "", false}); }

private:
    template <typename F>
    void admin(F&& f) const {
        // A fresh connection to the vorex database for each call, because the bench database
        // cannot be created or dropped from inside itself; dynamic_cast on a reference throws
        // std::bad_cast if the connection is not a PgConnection.
        const auto c = vx::db::openConnection({server_ + " dbname=vorex user=vorex_admin", "", true});
        f(dynamic_cast<vx::db::postgres::PgConnection&>(*c));
    }
    std::string server_;
    std::string target_;
};

// What one round gave: every save's time and the saves refused.
struct Round {
    // One entry per successful save; its size is the number of teams the round saved.
    std::vector<double> seconds;
    long refused = 0;
};

// One session in a process of its own: saves until the time is up, writes
// each save's seconds (and, last, the number refused) to `out`.
[[noreturn]] void session(const LoadDatabase& db, const std::string& out, double seconds) {
    int status = 0;
    try {
        const auto c = db.open();
        std::ofstream file(out);
        long refused = 0;
        // The deadline is fixed once, so every session runs for the same span whatever its saves
        // cost.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            const auto start = std::chrono::steady_clock::now();
            try {
                saveTeam(*c);
                file << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() << '\n';
            } catch (const std::exception& e) {
                // Only the first refusal is printed, to keep stderr short when every save fails
                // the same way; the count keeps going.
                if (refused++ == 0) std::fprintf(stderr, "a save was refused: %s\n", e.what());
            }
        }
        // Written last, after the word "refused", so runRound can tell the count apart from the
        // times.
        file << "refused " << refused << '\n';
    } catch (const std::exception& e) {
        std::fprintf(stderr, "session: %s\n", e.what());
        status = 1;
    }
    std::fflush(nullptr);
    // _exit skips the static destructors the child inherited; with exit the child would run
    // ServerDatabase's destructor and drop the database, or remove the file's temporary directory,
    // under the other sessions. The stdio buffers are flushed by hand first, and the ofstream is
    // already closed when its scope ends.
    _exit(status);
}

Round runRound(const LoadDatabase& db) {
    QTemporaryDir dir;
    std::vector<pid_t> children;
    std::vector<std::string> outs;
    for (int s = 0; s < kSessions; ++s) {
        outs.push_back(dir.filePath(QStringLiteral("session-%1").arg(s)).toStdString());
        const pid_t pid = fork();
        // The child never returns from session(), so only the parent reaches the lines below.
        if (pid == 0) session(db, outs.back(), kSeconds);
        if (pid < 0) throw std::runtime_error("fork failed");
        children.push_back(pid);
    }
    bool failed = false;
    for (const pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A crashed session or a nonzero exit fails the whole round before any file is read.
        failed = failed || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    }
    if (failed) throw std::runtime_error("a session failed");
    Round r;
    for (const std::string& out : outs) {
        std::ifstream file(out);
        std::string word;
        // Each file holds one save time per line, then "refused N"; the word "refused" takes the
        // number after it, and every other word is parsed as seconds.
        while (file >> word) {
            if (word == "refused") {
                long n = 0;
                file >> n;
                r.refused += n;
            } else {
                r.seconds.push_back(std::stod(word));
            }
        }
    }
    return r;
}

// v is taken by value because nth_element reorders it. The index is floor(p·(n−1)): with 200
// saves, p = 0.99 gives 197.01, so index 197; p = 0.5 gives index 99. An empty round gives 0.
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    const auto at = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(at), v.end());
    return v[at];
}

// Teams that are not whole (another number of members or users than saved) and
// the number of teams, as a fresh session reads them.
std::pair<long, long> check(const LoadDatabase& db) {
    // Opened after every session process has exited, so it sees only what the sessions committed.
    const auto c = db.open();
    const long teams = c->execute("SELECT COUNT(*) FROM VOREX_VEN.EQUIPE_VENDA").rows.at(0).at(0).toInt();
    // Counts teams whose member or user count differs from the constants; a team with no members
    // counts too, since the correlated COUNT(*) gives 0.
    const long broken =
        c->execute("SELECT COUNT(*) FROM VOREX_VEN.EQUIPE_VENDA E WHERE (SELECT COUNT(*) FROM VOREX_VEN.EQUIPE_VENDA_MEMBRO M "
                   "WHERE M.ID_EQUIPE_VENDA = E.ID_EQUIPE_VENDA) <> " + std::to_string(kMembers) +
                   " OR (SELECT COUNT(*) FROM VOREX_VEN.EQUIPE_VENDA_USUARIO U WHERE U.ID_EQUIPE_VENDA = E.ID_EQUIPE_VENDA) <> " +
                   std::to_string(kUsers))
            .rows.at(0).at(0).toInt();
    return {broken, teams};
}

// server stays null when no server is configured, and load() turns that into a skipped benchmark.
std::unique_ptr<LoadDatabase> file, server;

void load(benchmark::State& state, const LoadDatabase* db) {
    if (!db) {
        state.SkipWithError("no server (VOREX_BENCH_SERVER)");
        return;
    }
    for (auto _ : state) {
        // Emptying and checking are untimed; only forking, running and waiting for the sessions is
        // timed, as real time, since the work happens in the children.
        state.PauseTiming();
        db->empty();
        state.ResumeTiming();
        const Round r = runRound(*db);
        state.PauseTiming();
        const auto [broken, teams] = check(*db);
        const long saved = static_cast<long>(r.seconds.size());
        // A lost team (saved but not there) or a partial one fails the run.
        if (broken != 0 || teams != saved) {
            state.SkipWithError("teams lost or not whole");
            std::fprintf(stderr, "saved %ld, found %ld, not whole %ld\n", saved, teams, broken);
        }
        const double p50 = percentile(r.seconds, 0.50), p99 = percentile(r.seconds, 0.99);
        // Divided by kSeconds, not by the measured time: for example, 2,400 saves give 800 teams
        // per second.
        state.counters["teams_per_s"] = static_cast<double>(saved) / kSeconds;
        state.counters["p50_ms"] = p50 * 1000;
        state.counters["p99_ms"] = p99 * 1000;
        // An empty round gives 0 here instead of dividing by zero.
        state.counters["p99_over_p50"] = p50 > 0 ? p99 / p50 : 0;
        state.counters["refused"] = static_cast<double>(r.refused);
        state.ResumeTiming();
    }
}

void BM_EightSessionsSavingTeams_Server(benchmark::State& state) { load(state, server.get()); }
void BM_EightProcessesSavingTeams_File(benchmark::State& state) { load(state, file.get()); }

// Iterations(1) runs exactly one round per engine, and together with UseRealTime it gives the run
// name main looks up.
BENCHMARK(BM_EightSessionsSavingTeams_Server)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EightProcessesSavingTeams_File)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const char* target = std::getenv("VOREX_BENCH_SERVER");
    if (target && *target) server = std::make_unique<ServerDatabase>(target);
    else std::fprintf(stderr, "vorex-bench-concurrent-teams: no VOREX_BENCH_SERVER, the server is not measured\n");
    file = std::make_unique<FileDatabase>();
    vx::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Google Benchmark appends these suffixes for Iterations(1) and UseRealTime(); the counters
    // are found by these exact names.
    const std::string s = "BM_EightSessionsSavingTeams_Server/iterations:1/real_time";
    const std::string f = "BM_EightProcessesSavingTeams_File/iterations:1/real_time";
    // Goal: p99 at most 5 times p50, on each engine.
    reporter.printCounter("concurrent_team_save_p99_over_p50_server", s, "p99_over_p50");
    reporter.printCounter("concurrent_team_save_p99_over_p50_file", f, "p99_over_p50");
    reporter.printCounterRatio("concurrent_team_save_p50_server_over_file", s, f, "p50_ms");
    reporter.printCounterRatio("concurrent_team_throughput_server_over_file", s, f, "teams_per_s");
    benchmark::Shutdown();
    // Reset while main still runs, so the server database is dropped and the temporary file
    // removed before static destruction.
    server.reset();
    file.reset();
    return 0;
}
