/*
 * Hands out sequence values from in-memory blocks, refilled by reserve, which advances each
 * sequence's row in a separate SQLite database with one upsert per block. next keeps one Block per
 * name in blocks_; when its count runs out it reserves a new block and works back from the
 * reserved last value to the block's first. The statement next_ is prepared on first use and
 * reused, reset and cleared after each run.
 */
#include "platform/db/sqlite/SequenceStore.h"

#include "platform/Exception.h"

#include <sqlite3.h>

#include <algorithm>

namespace vx::db::sqlite {

namespace {
// Limit for blocks grown by fast use; a CACHE above it is still honoured as given.
constexpr long long kMaxBlock = 1000;
}  // namespace

std::string SequenceStore::sidePath(const std::string& mainPath) {
    // An empty path or an in-memory main database gets an in-memory store instead of a side file.
    if (mainPath.empty() || mainPath == ":memory:") return ":memory:";
    return mainPath + "-seq";
}

SequenceStore::SequenceStore(const std::string& mainPath) {
    const std::string path = sidePath(mainPath);
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open may leave db_ null when memory ran out, hence the fixed message; a
        // non-null handle must still be closed.
        const std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw EDatabaseError("ORA-02289: sequence store unavailable: " + msg);
    }
    // Waits up to ten seconds for another connection's lock on the side file before a write fails.
    sqlite3_busy_timeout(db_, 10000);
    // Each value is its own durable commit; the write-ahead log keeps that cheap.
    if (path != ":memory:") sqlite3_exec(db_, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    char* err = nullptr;
    if (sqlite3_exec(db_,
                     "CREATE TABLE IF NOT EXISTS VX_SEQUENCE_VALUE (NAME TEXT PRIMARY KEY, VALUE NUMBER NOT NULL)",
                     nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string msg = err ? err : "";
        sqlite3_free(err);
        sqlite3_close(db_);
        db_ = nullptr;
        throw EDatabaseError("ORA-02289: sequence store unavailable: " + msg);
    }
}

SequenceStore::~SequenceStore() {
    sqlite3_finalize(next_);
    sqlite3_close(db_);
}

double SequenceStore::next(const std::string& name, double start, double increment, long long cache) {
    Block& block = blocks_[name];
    // Growth needs caching on, an earlier block and that block used up within a second: with CACHE
    // 20, a block emptied in half a second leads to 40, then 80, up to 1,000.
    if (block.remaining <= 0) {
        const auto now = std::chrono::steady_clock::now();
        long long count = std::max(1LL, cache);
        if (cache > 1 && block.size > 0 && now - block.reserved < std::chrono::seconds(1))
            count = std::max(count, std::min(block.size * 2, kMaxBlock));
        block.size = count;
        block.reserved = now;
        const double last = reserve(name, start, increment, count);
        // reserve gives the block's last value, so the first is count - 1 increments before it:
        // last 40, increment 1, count 20 hands out 21 to 40.
        block.next = last - increment * static_cast<double>(count - 1);
        block.remaining = count;
    }
    const double value = block.next;
    block.next += increment;
    --block.remaining;
    return value;
}

// Reserves `count` values durably; returns the last of them.
double SequenceStore::reserve(const std::string& name, double start, double increment, long long count) {
    if (!next_) {
        // VALUE is the last value reserved so far.
        const char* sql =
            "INSERT INTO VX_SEQUENCE_VALUE (NAME, VALUE) VALUES (?1, ?2) "
            "ON CONFLICT (NAME) DO UPDATE SET VALUE = VALUE + ?3 RETURNING VALUE";
        if (sqlite3_prepare_v2(db_, sql, -1, &next_, nullptr) != SQLITE_OK)
            throw EDatabaseError(std::string("ORA-02289: sequence store unavailable: ") + sqlite3_errmsg(db_));
    }
    // For start 1, increment 1, count 20, a new sequence stores 20 and an existing one at 20
    // becomes 40; RETURNING gives the new block's last value either way.
    const double span = increment * static_cast<double>(count);
    sqlite3_bind_text(next_, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(next_, 2, start + span - increment);
    sqlite3_bind_double(next_, 3, span);
    double value = 0;
    const int rc = sqlite3_step(next_);
    if (rc == SQLITE_ROW) value = sqlite3_column_double(next_, 0);
    // Steps past the RETURNING row so the statement runs to completion before it is reset.
    const int done = rc == SQLITE_ROW ? sqlite3_step(next_) : rc;
    // The error text is read before the reset, which may replace it.
    const std::string msg = sqlite3_errmsg(db_);
    sqlite3_reset(next_);
    sqlite3_clear_bindings(next_);
    if (rc != SQLITE_ROW || (done != SQLITE_DONE && done != SQLITE_ROW))
        throw EDatabaseError("ORA-02289: sequence store unavailable: " + msg);
    return value;
}

}  // namespace vx::db::sqlite
