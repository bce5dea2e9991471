#pragma once
// Failures raised through the application. They never cross Qt's event loop:
// the guarded connection of the UI layer hands them to the application-wide
// exception handler.

#include <QString>

#include <stdexcept>
#include <string>

// Exceptions cross the module boundary (the host catches what an export
// throws): their type information lives once, in the platform library.
#define VX_EXCEPTION_API __attribute__((visibility("default")))

namespace vx {

// A failure with a message for the user.
class VX_EXCEPTION_API Exception : public std::runtime_error {
public:
    explicit Exception(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    explicit Exception(const std::string& message)
        : std::runtime_error(message), message_(QString::fromStdString(message)) {}
    explicit Exception(const char* message) : Exception(std::string(message)) {}
    ~Exception() override;
    const QString& message() const { return message_; }

private:
    QString message_;
};

// A failure reported by the database server; the message is the server's own
// text ("ORA-00001: unique constraint (...) violated").
class VX_EXCEPTION_API EDatabaseError : public Exception {
public:
    using Exception::Exception;
    ~EDatabaseError() override;
};

// A database file that cannot be used as it is. Reported as the file problem
// it is (callers word it in their user's language), never as a server error;
// nothing has been written to the file or beside it.
class VX_EXCEPTION_API EDatabaseFileError : public EDatabaseError {
public:
    enum class Problem {
        Missing,        // the file does not exist (and is not to be created)
        MissingFolder,  // its folder does not exist
        Folder,         // the path is a folder
        Unreadable,     // the file cannot be read (`detail` says why)
        Unwritable,     // a new file cannot be made in its folder
        NotADatabase,   // not an application database: another file, empty, or unfinished
    };
    // `systemError`: the errno value behind the problem, 0 when there is none.
    EDatabaseFileError(Problem problem, const std::string& path, const std::string& detail = {}, int systemError = 0);
    ~EDatabaseFileError() override;
    Problem problem() const { return problem_; }
    const std::string& path() const { return path_; }
    const std::string& detail() const { return detail_; }
    int systemError() const { return systemError_; }

private:
    Problem problem_;
    std::string path_;
    std::string detail_;
    int systemError_;
};

// A login the server refused (ORA-01017): no password was found for it (none
// given, none in PGPASSWORD, the password file or the service file), or the one
// given is wrong. Names the login and the server, never a password.
class VX_EXCEPTION_API ELogonDenied : public EDatabaseError {
public:
    ELogonDenied(const std::string& message, const std::string& login, const std::string& server, bool passwordMissing)
        : EDatabaseError(message), login_(login), server_(server), passwordMissing_(passwordMissing) {}
    ~ELogonDenied() override;
    const std::string& login() const { return login_; }
    const std::string& server() const { return server_; }
    bool passwordMissing() const { return passwordMissing_; }

private:
    std::string login_;
    std::string server_;
    bool passwordMissing_;
};

// The silent abort: an operation that has already told the user ends with it,
// and nobody shows anything more.
class VX_EXCEPTION_API EAbort : public Exception {
public:
    EAbort() : Exception(QStringLiteral("Operation aborted")) {}
    ~EAbort() override;
};

}  // namespace vx
