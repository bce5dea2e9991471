#pragma once
// Row locks of SELECT ... FOR UPDATE. SQLite locks whole files only, so the
// layer keeps its own: each locked row (table and ROWID) is one byte of a
// small side file next to the database (FILE-locks), write-locked with an
// open-file-description lock. Such a lock belongs to this connection's open
// file, so that two connections of one process exclude each other as two
// processes do, and the system drops it when the connection closes or its
// process dies: a lock can never outlive its session.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace vx::db::sqlite {

class RowLocks {
public:
    // `mainPath` ":memory:" (or empty): a private database, no other session to exclude.
    explicit RowLocks(std::string mainPath);
    ~RowLocks();
    RowLocks(const RowLocks&) = delete;
    RowLocks& operator=(const RowLocks&) = delete;

    // Locks every row of `rows` ("TABLE" + '\0' + rowid). A row another session
    // holds is waited for up to `waitSeconds` (0: not at all); then none of the
    // rows this call locked stays locked and EDatabaseError is thrown: ORA-00054
    // for NOWAIT and the layer's bounded wait (`waitSeconds` < 0), ORA-30006 for WAIT n.
    // Returns the rows' bytes this call locked (those the session held before are not among them).
    std::vector<std::uint64_t> lock(const std::vector<std::string>& rows, double waitSeconds);
    // Ends the session's locks (COMMIT, ROLLBACK), or those of one statement.
    void releaseAll();
    void release(const std::vector<std::uint64_t>& locked);
    // Whether another session holds any row lock of this database.
    bool othersHoldAny();
    std::size_t held() const { return held_.size(); }

    static std::string sidePath(const std::string& mainPath);

private:
    bool open(bool create);
    bool tryLock(std::uint64_t offset);
    void unlock(std::uint64_t offset);

    std::string path_;
    int fd_ = -1;
    std::set<std::uint64_t> held_;
};

}  // namespace vx::db::sqlite
