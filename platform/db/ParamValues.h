#pragma once
// The values a statement's parameters take, whatever engine runs it: each
// parameter name of the statement (in order) gets the value bound under that
// name (letter case ignored), converted as the parameter's declared type says.

#include "platform/db/Connection.h"

#include <string>
#include <vector>

namespace vx::db {

// The value of one bound parameter as its declared type makes it reach the
// server (a number typed as text becomes a number, ...). Throws
// EDatabaseError (ORA-01722) for a text that is no number.
Variant typedParamValue(const BoundParam& param);

// The values of `names` in order. A name starting with '%' (a PL/SQL
// variable of a block) without a bound value gets null; any other missing
// name fails with ORA-01008.
std::vector<Variant> matchParams(const std::vector<std::string>& names, const std::vector<BoundParam>& params);

}  // namespace vx::db
