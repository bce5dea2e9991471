/*
 * Defines the exception types' destructors out of line and builds a database file error's message
 * from its problem, its path and an optional detail.
 */
#include "platform/Exception.h"

namespace vx {

// Out of line: the key functions that keep the type information in this library.
Exception::~Exception() = default;
EDatabaseError::~EDatabaseError() = default;
EAbort::~EAbort() = default;
ELogonDenied::~ELogonDenied() = default;
EDatabaseFileError::~EDatabaseFileError() = default;

namespace {
// Only Unreadable, Unwritable and NotADatabase take the detail, after a colon and only when it is
// non-empty: Unreadable with path a.db and detail denied gives "cannot read a.db: denied".
std::string fileProblemText(EDatabaseFileError::Problem problem, const std::string& path, const std::string& detail) {
    switch (problem) {
    case EDatabaseFileError::Problem::Missing: return path + " does not exist";
    case EDatabaseFileError::Problem::MissingFolder: return "the folder of " + path + " does not exist";
    case EDatabaseFileError::Problem::Folder: return path + " is a folder, not a database file";
    case EDatabaseFileError::Problem::Unreadable: return "cannot read " + path + (detail.empty() ? "" : ": " + detail);
    case EDatabaseFileError::Problem::Unwritable: return "cannot write " + path + (detail.empty() ? "" : ": " + detail);
    case EDatabaseFileError::Problem::NotADatabase:
        return path + " is not a Vorex database" + (detail.empty() ? "" : ": " + detail);
    }
    return path;
}
}  // namespace

// The message is built from the same arguments the fields keep, so the text and the accessors
// agree; systemError never enters the text.
EDatabaseFileError::EDatabaseFileError(Problem problem, const std::string& path, const std::string& detail,
                                       int systemError)
    : EDatabaseError(fileProblemText(problem, path, detail)),
      problem_(problem),
      path_(path),
      detail_(detail),
      systemError_(systemError) {}

}  // namespace vx
