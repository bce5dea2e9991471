#pragma once
// The demo company's logo: a small picture drawn here and kept as PNG bytes
// in the company's row, as a user would have loaded it.

#include <string>

namespace vx::dbserver::demo {

// A 64 x 32 PNG: a green field, a golden sun, a white "V" and a golden rule
// under the mark. Throws std::runtime_error when the PNG cannot be written.
std::string companyLogoPng();

}  // namespace vx::dbserver::demo
