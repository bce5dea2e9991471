#include "platform/Exception.h"

namespace vx {

// Out of line: the key functions that keep the type information in this library.
Exception::~Exception() = default;
EDatabaseError::~EDatabaseError() = default;
EAbort::~EAbort() = default;

}  // namespace vx
