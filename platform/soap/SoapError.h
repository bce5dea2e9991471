#pragma once
// Failures of the SOAP layer: a contract that cannot be registered, a value that
// does not fit its field, a message that cannot be read.

#include "platform/Exception.h"

namespace vx::soap {

class SoapError : public vx::Exception {
public:
    using vx::Exception::Exception;
};

// A fault returned by the other side, with its code and text.
class SoapFault : public SoapError {
public:
    SoapFault(const QString& code, const QString& text)
        : SoapError(QStringLiteral("SOAP fault %1: %2").arg(code, text)), code_(code), text_(text) {}
    const QString& code() const { return code_; }
    const QString& text() const { return text_; }

private:
    QString code_;
    QString text_;
};

}  // namespace vx::soap
