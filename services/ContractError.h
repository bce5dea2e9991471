#pragma once
// A contract file that cannot be read or registered; the message names the file and line.

#include "platform/soap/SoapError.h"

namespace vx::services {

class ContractError : public vx::soap::SoapError {
public:
    using vx::soap::SoapError::SoapError;
};

}  // namespace vx::services
