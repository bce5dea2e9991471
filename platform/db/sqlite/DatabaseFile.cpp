/*
 * Checks a path before SQLite opens it, so that nothing is created or changed beside a file that
 * gets refused. A missing path is accepted only when the caller may create it and its folder
 * exists and allows writing and searching. An existing path must be a file whose 100-byte header
 * starts with the SQLite format string and carries kApplicationId at offset 68. Each refusal is an
 * EDatabaseFileError naming a Problem, and system failures also carry the errno code and its
 * message. The result says whether the file exists and whether the file or its folder is
 * read-only.
 */
#include "platform/db/sqlite/DatabaseFile.h"

#include "platform/Exception.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace vx::db::sqlite {

namespace {

using Problem = EDatabaseFileError::Problem;

// The first 100 bytes of a SQLite file: the format string, then fields in big-endian order.
constexpr std::size_t kHeaderSize = 100;
constexpr char kFormat[] = "SQLite format 3";  // with its terminating zero: 16 bytes
constexpr std::size_t kApplicationIdOffset = 68;

// Turns an errno-style code into an EDatabaseFileError whose text is the generic category's
// message for that code.
[[noreturn]] void systemFailure(Problem problem, const std::string& path, int code) {
    throw EDatabaseFileError(problem, path, std::generic_category().message(code), code);
}

}  // namespace

DatabaseFileState checkDatabaseFile(const std::string& path, bool mayCreate) {
    namespace fs = std::filesystem;
    std::error_code ec, absoluteError;
    // The error_code overload never throws: a missing path gives a not-found status, with the
    // reason left in ec.
    const fs::file_status status = fs::status(path, ec);
    const fs::path folder = fs::absolute(path, absoluteError).parent_path();
    if (!fs::exists(status)) {
        // A missing file, or a path component that is not a folder, counts as "missing". Any other
        // status error, such as a permission failure, means the path cannot be read.
        if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
            systemFailure(Problem::Unreadable, path, ec.value());
        std::error_code folderError;
        if (!fs::is_directory(folder, folderError)) throw EDatabaseFileError(Problem::MissingFolder, path);
        if (!mayCreate) throw EDatabaseFileError(Problem::Missing, path);
        // Creating the file needs write and search permission on the folder, checked now so that
        // the later open does not fail halfway.
        if (::access(folder.c_str(), W_OK | X_OK) != 0) systemFailure(Problem::Unwritable, path, errno);
        return {false, false};
    }
    if (fs::is_directory(status)) throw EDatabaseFileError(Problem::Folder, path);

    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) systemFailure(Problem::Unreadable, path, errno);
    unsigned char header[kHeaderSize];
    std::size_t got = 0;
    int readError = 0;
    // A read may return fewer bytes than asked, so reading continues until 100 bytes have come.
    // EINTR is retried. End of file stops the loop early, which leaves got below 100, and such a
    // short file is then refused as NotADatabase.
    while (got < kHeaderSize) {
        const ssize_t n = ::read(fd, header + got, kHeaderSize - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) readError = errno;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (readError) systemFailure(Problem::Unreadable, path, readError);
    // sizeof kFormat counts the terminating zero, so all 16 bytes, zero included, must match.
    if (got < kHeaderSize || std::memcmp(header, kFormat, sizeof kFormat) != 0)
        throw EDatabaseFileError(Problem::NotADatabase, path);
    // The application id is stored big-endian: byte 68 is the most significant of the four bytes
    // 68 to 71.
    const std::uint32_t id = (std::uint32_t{header[kApplicationIdOffset]} << 24) |
                             (std::uint32_t{header[kApplicationIdOffset + 1]} << 16) |
                             (std::uint32_t{header[kApplicationIdOffset + 2]} << 8) |
                             std::uint32_t{header[kApplicationIdOffset + 3]};
    if (id != static_cast<std::uint32_t>(kApplicationId)) throw EDatabaseFileError(Problem::NotADatabase, path);
    // Writing needs the folder too: the write-ahead log and the sequence store live beside the file.
    const bool readOnly = ::access(path.c_str(), W_OK) != 0 || ::access(folder.c_str(), W_OK | X_OK) != 0;
    return {true, readOnly};
}

}  // namespace vx::db::sqlite
