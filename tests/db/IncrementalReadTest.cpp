// A query reads its rows as they are needed: a packet at open, more as the
// cursor or a caller reaches them. Writes, transactions and a closing
// connection first read what open results still hold, so a dataset always
// shows one state of the data and never loses a row.
#include "db/Fixture.h"

#include "platform/Exception.h"
#include "platform/db/sqlite/Connection.h"

#include <gtest/gtest.h>

using namespace vx::db;
using vx::test::SalesFixture;

namespace {

constexpr int kRows = 1000;

// kRows rows whose IDs are 1..kRows; row 700 holds a text that is no number.
void fillNumbers(SalesFixture& fx) {
    auto& conn = fx.connection();
    conn.execute("CREATE TABLE VOREX.NUMEROS (ID NUMBER PRIMARY KEY, TEXTO VARCHAR2(10))");
    conn.startTransaction();
    for (int i = 1; i <= kRows; ++i)
        conn.execute("INSERT INTO VOREX.NUMEROS VALUES (:ID, :T)",
                     {{"ID", Variant(i), FieldType::Float},
                      {"T", Variant(i == 700 ? std::string("sete") : std::to_string(i)), FieldType::String}});
    conn.commit();
}

std::unique_ptr<Query> numbers(const SalesFixture& fx, const char* columns = "ID, TEXTO") {
    return fx.query({QStringLiteral("SELECT %1 FROM VOREX.NUMEROS ORDER BY ID").arg(QLatin1String(columns))});
}

// Counts the rows each RowsFetched event announces.
struct FetchWatcher : DataSetObserver {
    int announced = 0;
    int events = 0;
    void dataSetEvent(Query& q, DataSetEvent e, Field*) override {
        if (e != DataSetEvent::RowsFetched) return;
        ++events;
        announced += q.fetchedCount() - q.eventRow();
    }
};

}  // namespace

TEST(IncrementalRead, OpenReadsAPacketAndNavigationReadsOn) {
    SalesFixture fx;
    fillNumbers(fx);
    auto q = numbers(fx);
    FetchWatcher watcher;
    q->addObserver(&watcher);
    q->open();
    EXPECT_EQ(q->fetchedCount(), Query::kOpenPacket);
    EXPECT_FALSE(q->allFetched());

    // The cursor walks past the packet: the next rows come as it reaches them.
    q->setRecNo(Query::kOpenPacket);
    q->next();
    EXPECT_EQ(q->recNo(), Query::kOpenPacket + 1);
    EXPECT_EQ(q->fieldByName("ID").asInteger(), Query::kOpenPacket + 1);
    EXPECT_FALSE(q->eof());
    EXPECT_EQ(q->fetchedCount(), Query::kOpenPacket + Query::kFetchPacket);

    // A value far ahead, a located row and the count read just what they need, in order.
    EXPECT_EQ(q->valueAt(499, 0).toDouble(), 500);
    EXPECT_TRUE(q->locate("ID", {Variant(650)}));
    EXPECT_EQ(q->recNo(), 650);
    EXPECT_LT(q->fetchedCount(), kRows);
    EXPECT_EQ(q->textAt(698, 1), "699");
    EXPECT_EQ(q->textAt(699, 1), "sete");
    EXPECT_EQ(q->recordCount(), kRows);
    EXPECT_TRUE(q->allFetched());
    EXPECT_EQ(watcher.announced, kRows - Query::kOpenPacket);
    for (int r = 0; r < kRows; ++r) ASSERT_EQ(q->valueAt(r, 0).toDouble(), r + 1) << "row " << r;

    q->last();
    EXPECT_TRUE(q->eof());
    EXPECT_EQ(q->fieldByName("ID").asInteger(), kRows);
    q->removeObserver(&watcher);
}

TEST(IncrementalRead, AWriteOnTheSessionReadsOpenResultsFirst) {
    SalesFixture fx;
    fillNumbers(fx);
    auto q = numbers(fx);
    q->open();
    ASSERT_FALSE(q->allFetched());
    // The rows the dataset shows are those of its open, not those after the delete.
    fx.connection().execute("DELETE FROM VOREX.NUMEROS WHERE ID > 10");
    EXPECT_TRUE(q->allFetched());
    EXPECT_EQ(q->recordCount(), kRows);
    EXPECT_EQ(q->valueAt(kRows - 1, 0).toDouble(), kRows);
    q->close();
    q->open();
    EXPECT_EQ(q->recordCount(), 10);

    // Starting a transaction does the same.
    auto all = fx.query({QStringLiteral("SELECT A.ID FROM VOREX.NUMEROS A, VOREX.NUMEROS B")});
    all->open();
    ASSERT_FALSE(all->allFetched());
    fx.connection().startTransaction();
    EXPECT_TRUE(all->allFetched());
    EXPECT_EQ(all->fetchedCount(), 10 * 10);
    fx.connection().rollback();
}

TEST(IncrementalRead, AnotherSessionWritesWhileAResultIsOpen) {
    SalesFixture fx;
    fillNumbers(fx);
    auto q = numbers(fx);
    q->open();
    ASSERT_FALSE(q->allFetched());
    // An open result never holds another session's writer back.
    auto other = fx.db.openAnother();
    other->execute("INSERT INTO VOREX.NUMEROS VALUES (5000, 'novo')");
    EXPECT_EQ(q->recordCount(), kRows);  // the state of the open
    q->close();
    q->open();
    EXPECT_EQ(q->recordCount(), kRows + 1);
}

TEST(IncrementalRead, AFailureInALaterRowComesWhenThatRowIsRead) {
    SalesFixture fx;
    fillNumbers(fx);
    auto q = numbers(fx, "ID, TO_NUMBER(TEXTO) N");
    q->open();  // row 700 is not read yet
    EXPECT_EQ(q->fetchedCount(), Query::kOpenPacket);
    try {
        q->recordCount();
        FAIL() << "the bad row was read without an error";
    } catch (const vx::EDatabaseError& e) {
        EXPECT_TRUE(e.message().startsWith("ORA-01722")) << e.message().toStdString();
    }
    // The rows before it stay; the result has ended.
    EXPECT_EQ(q->fetchedCount(), 699);
    EXPECT_TRUE(q->allFetched());
    EXPECT_EQ(q->valueAt(698, 1).toDouble(), 699);

    // Read by a write on the session instead, the failure waits for the dataset's next read.
    q->close();
    q->open();
    fx.connection().execute("UPDATE VOREX.NUMEROS SET TEXTO = '1' WHERE ID = 1");
    EXPECT_FALSE(q->allFetched());
    EXPECT_THROW(q->fetchAll(), vx::EDatabaseError);
    EXPECT_EQ(q->fetchedCount(), 699);
    EXPECT_TRUE(q->allFetched());
}

TEST(IncrementalRead, EditingAPartlyReadDatasetPostsAndKeepsEveryRow) {
    SalesFixture fx;
    fillNumbers(fx);
    auto q = numbers(fx);
    UpdateSQL upd;
    upd.modifySQL = {"UPDATE VOREX.NUMEROS SET TEXTO = :TEXTO WHERE ID = :OLD_ID"};
    upd.deleteSQL = {"DELETE FROM VOREX.NUMEROS WHERE ID = :OLD_ID"};
    q->setUpdateObject(&upd);
    q->open();
    q->setRecNo(3);
    q->edit();
    q->fieldByName("TEXTO").setAsString("três");
    q->post();
    EXPECT_EQ(q->fetchedCount(), kRows);
    EXPECT_EQ(q->recNo(), 3);
    EXPECT_EQ(q->textAt(2, 1), "três");
    EXPECT_EQ(fx.db.openAnother()->execute("SELECT TEXTO FROM VOREX.NUMEROS WHERE ID = 3").rows[0][0].toString(),
              "três");

    // Cached deletions of a partly read dataset apply to the rows they name.
    q->close();
    q->setCachedUpdates(true);
    q->open();
    q->setRecNo(2);
    q->deleteRecord();
    q->applyUpdates();
    q->commitUpdates();
    EXPECT_EQ(q->recordCount(), kRows - 1);
    EXPECT_EQ(fx.scalar("SELECT COUNT(*) FROM VOREX.NUMEROS WHERE ID = 2"), 0);
    EXPECT_EQ(fx.scalar("SELECT COUNT(*) FROM VOREX.NUMEROS"), kRows - 1);
}

// Below the datasets: a cursor whose connection closes first has read its rows.
TEST(IncrementalRead, ACursorOutlivingItsConnectionHasAllItsRows) {
    SalesFixture fx;
    fillNumbers(fx);
    ResultSet rows;
    struct Collect : RowSink {
        ResultSet& out;
        int batches = 0;
        explicit Collect(ResultSet& r) : out(r) {}
        void columns(const std::vector<ColumnInfo>& cols) override { out.columns = cols; }
        void row(const RowReader&, int) override { out.rows.emplace_back(); }
        void batchDone() override { ++batches; }
    } sink(rows);
    std::unique_ptr<vx::db::Cursor> cursor;
    {
        auto conn = fx.db.openAnother();
        cursor = conn->openCursor("SELECT ID FROM VOREX.NUMEROS", {}, sink);
        EXPECT_EQ(cursor->fetch(10), 10);
        EXPECT_FALSE(cursor->atEnd());
    }
    EXPECT_TRUE(cursor->atEnd());
    EXPECT_EQ(rows.rows.size(), static_cast<std::size_t>(kRows));
    EXPECT_EQ(sink.batches, 2);
    EXPECT_EQ(cursor->fetch(10), 0);
    cursor.reset();  // nothing of the gone connection is touched

    // A statement that is not a query runs at once; its cursor is at its end.
    auto conn = fx.db.openAnother();
    auto done = conn->openCursor("UPDATE VOREX.NUMEROS SET TEXTO = 'x' WHERE ID = 1", {}, sink);
    EXPECT_TRUE(done->atEnd());
    EXPECT_EQ(conn->changes(), 1);
}
