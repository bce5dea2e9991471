#pragma once
// Sequence values live outside the connection's transaction, as on the
// application's server: a value once taken is never given back by a
// rollback. They are kept in a small side database next to the main file
// (FILE-seq), written in autocommit mode by a connection of their own.
//
// As on the server, a sequence hands out values from a block reserved at
// once (CACHE n): the store records the block's last value durably, the
// values are then taken from memory. Values of a block a session never used
// are gaps, never repeats. A session that uses up a block within a second
// (a copy of many rows) reserves twice as many the next time, up to 1,000,
// so that bulk work does not wait for one durable commit per 20 values.

#include <chrono>
#include <map>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace vx::db::sqlite {

class SequenceStore {
public:
    // `mainPath` ":memory:" keeps the values in memory for the connection's life.
    explicit SequenceStore(const std::string& mainPath);
    ~SequenceStore();
    SequenceStore(const SequenceStore&) = delete;
    SequenceStore& operator=(const SequenceStore&) = delete;

    // Takes the next value of `name` (its first value is `start`); `cache`
    // values are reserved at a time.
    double next(const std::string& name, double start, double increment, long long cache = 1);

    static std::string sidePath(const std::string& mainPath);

private:
    struct Block {
        double next = 0;          // the next value to hand out
        long long remaining = 0;  // values left in the reserved block
        long long size = 0;       // values of the last reservation
        std::chrono::steady_clock::time_point reserved;
    };
    double reserve(const std::string& name, double start, double increment, long long count);

    std::map<std::string, Block> blocks_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* next_ = nullptr;  // prepared once: every value taken runs it
};

}  // namespace vx::db::sqlite
