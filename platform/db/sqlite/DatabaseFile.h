#pragma once
// Recognising an application database file before anything is opened or
// written: a foreign, empty or unfinished file, a folder or a missing path is
// refused as the file problem it is, and the file stays as it was, with
// nothing left beside it.

#include <cstdint>
#include <string>

namespace vx::db::sqlite {

// Written into the header of every application database file when it is made ("VorX").
inline constexpr std::int32_t kApplicationId = 0x566F7258;
// The table whose row marks a finished application database (created by dbserver/schema.sql).
inline constexpr const char* kSchemaVersionTable = "VOREX__SCHEMA_VERSION";

struct DatabaseFileState {
    bool exists = false;    // false: a new file may be made at the path
    bool readOnly = false;  // the file or its folder cannot be written
};

// Checks `path`: a missing file is accepted only with `mayCreate` and an
// existing folder; an existing one must be a readable SQLite file carrying the
// application id. Reads at most the file's first 100 bytes. Throws
// EDatabaseFileError.
DatabaseFileState checkDatabaseFile(const std::string& path, bool mayCreate);

}  // namespace vx::db::sqlite
