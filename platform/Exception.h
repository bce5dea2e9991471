#pragma once
// Failures raised through the application. They never cross Qt's event loop:
// the guarded connection of the UI layer hands them to the application-wide
// exception handler.

#include <QString>

#include <stdexcept>
#include <string>

namespace vx {

// A failure with a message for the user.
class Exception : public std::runtime_error {
public:
    explicit Exception(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    explicit Exception(const std::string& message)
        : std::runtime_error(message), message_(QString::fromStdString(message)) {}
    explicit Exception(const char* message) : Exception(std::string(message)) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// A failure reported by the database server; the message is the server's own
// text ("ORA-00001: unique constraint (...) violated").
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
};

// The silent abort: an operation that has already told the user ends with it,
// and nobody shows anything more.
class EAbort : public Exception {
public:
    EAbort() : Exception(QStringLiteral("Operation aborted")) {}
};

}  // namespace vx
