// Several sessions on one database at once, as an office works on the shared
// server (and as several programs may on the embedded file): what one session
// holds, another is refused or waits for; sequences never hand a value out twice.
#include "db/StatementOutcome.h"
#include "db/Fixture.h"

#include "platform/Exception.h"
#include "support/SessionProcess.h"

#include <gtest/gtest.h>

#include <list>
#include <mutex>
#include <set>
#include <thread>

using vx::test::SalesFixture;
using vx::test::SessionProcess;

namespace {

using vx::test::failureOf;

TEST(ConcurrentSessions, NowaitOnARowAnotherSessionLockedGivesOra00054) {
    SalesFixture fx;
    const auto first = fx.db.openAnother("DEMO");
    const auto second = fx.db.openAnother("DEMO2");
    const std::string lock = "SELECT DESCRICAO FROM VOREX_VEN.EQUIPE_VENDA WHERE ID_EQUIPE_VENDA = 1 FOR UPDATE NOWAIT";
    first->startTransaction();
    ASSERT_EQ(first->execute(lock).rows.size(), 1u);
    EXPECT_EQ(failureOf(*second, lock).substr(0, 9), "ORA-00054");
    // Another team's row is free.
    EXPECT_EQ(failureOf(*second, "SELECT 1 FROM VOREX_VEN.EQUIPE_VENDA WHERE ID_EQUIPE_VENDA = 2 FOR UPDATE NOWAIT"), "");
    first->rollback();
    second->startTransaction();
    EXPECT_EQ(failureOf(*second, lock), "");
    second->rollback();
}

TEST(ConcurrentSessions, AChangeCommittedByOneSessionIsWhatTheOtherReads) {
    SalesFixture fx;
    const auto writer = fx.db.openAnother("DEMO");
    const auto reader = fx.db.openAnother("DEMO2");
    writer->startTransaction();
    writer->execute("UPDATE VOREX_VEN.EQUIPE_VENDA SET DESCRICAO = 'NOVA' WHERE ID_EQUIPE_VENDA = 3");
    // Not committed: the other session still reads the old text.
    EXPECT_EQ(reader->execute("SELECT DESCRICAO FROM VOREX_VEN.EQUIPE_VENDA WHERE ID_EQUIPE_VENDA = 3").rows.at(0)[0].toUtf8(),
              "SEM MEMBROS");
    writer->commit();
    EXPECT_EQ(reader->execute("SELECT DESCRICAO FROM VOREX_VEN.EQUIPE_VENDA WHERE ID_EQUIPE_VENDA = 3").rows.at(0)[0].toUtf8(),
              "NOVA");
}

TEST(ConcurrentSessions, SequencesNeverHandAValueOutTwiceUnderEightWriters) {
    SalesFixture fx;
    constexpr int kWriters = 8, kValues = 100;
    std::vector<std::shared_ptr<vx::db::Connection>> sessions;
    for (int w = 0; w < kWriters; ++w) sessions.push_back(fx.db.openAnother(w % 2 ? "DEMO2" : "DEMO"));
    std::mutex m;
    std::multiset<long long> seen;
    std::vector<std::string> failures;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            try {
                for (int i = 0; i < kValues; ++i) {
                    const long long v =
                        sessions[static_cast<std::size_t>(w)]
                            ->execute("SELECT VOREX_VEN.SQ_EQUIPE_VENDA_MEMBRO.NEXTVAL FROM DUAL").rows.at(0)[0].toInt();
                    const std::lock_guard<std::mutex> guard(m);
                    seen.insert(v);
                }
            } catch (const std::exception& e) {
                const std::lock_guard<std::mutex> guard(m);
                failures.push_back(e.what());
            }
        });
    }
    for (std::thread& t : writers) t.join();
    ASSERT_TRUE(failures.empty()) << failures.front();
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(kWriters * kValues));
    EXPECT_EQ(std::set<long long>(seen.begin(), seen.end()).size(), seen.size()) << "a value was handed out twice";
}

// The same between programs: a row another process holds is refused to this
// one, and a row this one holds is refused to the other process.
TEST(ConcurrentSessions, NowaitBetweenProcessesGivesOra00054BothWays) {
    SalesFixture fx;
    const QString lock = QStringLiteral("exec SELECT DESCRICAO FROM VOREX_VEN.EQUIPE_VENDA WHERE ID_EQUIPE_VENDA = 1 FOR UPDATE NOWAIT");
    SessionProcess other(fx.db, "DEMO2");
    ASSERT_EQ(other.run(QStringLiteral("begin")).error, "");
    const SessionProcess::Answer held = other.run(lock);
    ASSERT_EQ(held.error, "");
    EXPECT_EQ(held.rows, QStringList{"EQUIPE SUL"});
    const auto mine = fx.db.openAnother("DEMO");
    mine->startTransaction();
    EXPECT_EQ(failureOf(*mine, lock.mid(5).toStdString()).substr(0, 9), "ORA-00054");
    ASSERT_EQ(other.run(QStringLiteral("rollback")).error, "");
    EXPECT_EQ(failureOf(*mine, lock.mid(5).toStdString()), "");
    ASSERT_EQ(other.run(QStringLiteral("begin")).error, "");
    EXPECT_EQ(other.run(lock).error.left(9), "ORA-00054");
    mine->rollback();
    EXPECT_EQ(other.run(lock).error, "");
    EXPECT_EQ(other.run(QStringLiteral("rollback")).error, "");
}

TEST(ConcurrentSessions, SequencesNeverHandAValueOutTwiceUnderEightProcesses) {
    SalesFixture fx;
    constexpr int kWriters = 8, kValues = 100;
    std::list<SessionProcess> writers;
    for (int w = 0; w < kWriters; ++w) writers.emplace_back(fx.db, w % 2 ? "DEMO2" : "DEMO");
    // Every process gets all its statements at once, so that they all draw at the same time.
    for (SessionProcess& p : writers)
        for (int i = 0; i < kValues; ++i) p.send(QStringLiteral("exec SELECT VOREX_VEN.SQ_EQUIPE_VENDA_MEMBRO.NEXTVAL FROM DUAL"));
    std::multiset<long long> seen;
    for (SessionProcess& p : writers) {
        for (int i = 0; i < kValues; ++i) {
            const SessionProcess::Answer a = p.next();
            ASSERT_EQ(a.error, "");
            ASSERT_EQ(a.rows.size(), 1);
            seen.insert(a.rows[0].toLongLong());
        }
    }
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(kWriters * kValues));
    EXPECT_EQ(std::set<long long>(seen.begin(), seen.end()).size(), seen.size()) << "a value was handed out twice";
}

}  // namespace
