#include "platform/db/sqlite/RowLocks.h"

#include "platform/Exception.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace vx::db::sqlite {

namespace {

// How long a FOR UPDATE without NOWAIT or WAIT n waits for another session's row
// (the server waits without end; a desktop session must not hang).
constexpr double kBoundedWaitSeconds = 10;

// The byte of a row: a 62-bit hash of table and ROWID, far from any other use of the file.
std::uint64_t offsetOf(const std::string& row) {
    std::uint64_t h = 14695981039346656037ULL;  // FNV-1a
    for (const char ch : row) {
        h ^= static_cast<unsigned char>(ch);
        h *= 1099511628211ULL;
    }
    return h & 0x3FFFFFFFFFFFFFFFULL;
}

// A lock request of `type` on `length` bytes from `offset` (0: to the end of the file).
struct flock byteRange(short type, std::uint64_t offset, std::uint64_t length) {
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = static_cast<off_t>(length);
    return fl;
}

bool privateDatabase(const std::string& path) { return path.empty() || path == ":memory:"; }

}  // namespace

RowLocks::RowLocks(std::string mainPath) : path_(std::move(mainPath)) {}

RowLocks::~RowLocks() {
    if (fd_ >= 0) ::close(fd_);  // drops every lock of the file description
}

std::string RowLocks::sidePath(const std::string& mainPath) { return mainPath + "-locks"; }

bool RowLocks::tryLock(std::uint64_t offset) {
    struct flock fl = byteRange(F_WRLCK, offset, 1);
    if (::fcntl(fd_, F_OFD_SETLK, &fl) == 0) return true;
    if (errno == EAGAIN || errno == EACCES) return false;
    // A file system without such locks (some network shares): said as what it is.
    throw EDatabaseError("ORA-03001: unimplemented feature: row locks on the file system of " + sidePath(path_));
}

void RowLocks::unlock(std::uint64_t offset) {
    struct flock fl = byteRange(F_UNLCK, offset, 1);
    ::fcntl(fd_, F_OFD_SETLK, &fl);
}

bool RowLocks::open(bool create) {
    if (fd_ < 0) fd_ = ::open(sidePath(path_).c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0644);
    return fd_ >= 0;
}

bool RowLocks::othersHoldAny() {
    // No side file: no session of this database ever locked a row.
    if (privateDatabase(path_) || !open(false)) return false;
    struct flock fl = byteRange(F_WRLCK, 0, 0);  // the whole file
    if (::fcntl(fd_, F_OFD_GETLK, &fl) != 0) return false;
    return fl.l_type != F_UNLCK;
}

void RowLocks::release(const std::vector<std::uint64_t>& locked) {
    for (const std::uint64_t offset : locked) {
        unlock(offset);
        held_.erase(offset);
    }
}

std::vector<std::uint64_t> RowLocks::lock(const std::vector<std::string>& rows, double waitSeconds) {
    if (privateDatabase(path_) || rows.empty()) return {};
    if (!open(true)) throw EDatabaseError("ORA-16000: database open for read-only access");
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration<double>(waitSeconds < 0 ? kBoundedWaitSeconds : waitSeconds);
    std::vector<std::uint64_t> taken;
    for (const std::string& row : rows) {
        const std::uint64_t offset = offsetOf(row);
        if (held_.count(offset)) continue;
        while (!tryLock(offset)) {
            if (std::chrono::steady_clock::now() >= deadline) {
                release(taken);
                if (waitSeconds > 0)
                    throw EDatabaseError("ORA-30006: resource busy; acquire with WAIT timeout expired");
                throw EDatabaseError("ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        held_.insert(offset);
        taken.push_back(offset);
    }
    return taken;
}

void RowLocks::releaseAll() {
    for (const std::uint64_t offset : held_) unlock(offset);
    held_.clear();
}

}  // namespace vx::db::sqlite
