#pragma once
// Sequence values live outside the connection's transaction, as on the
// application's server: a value once taken is never given back by a
// rollback. They are kept in a small side database next to the main file
// (FILE-seq), written in autocommit mode by a connection of their own.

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

    // Takes the next value of `name` (its first value is `start`).
    double next(const std::string& name, double start, double increment);

    static std::string sidePath(const std::string& mainPath);

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* next_ = nullptr;  // prepared once: every value taken runs it
};

}  // namespace vx::db::sqlite
