#pragma once
// Text and number helpers of the demo data.

#include <string>
#include <string_view>

namespace vx::dbserver::demo {

inline std::string str(std::string_view s) { return std::string(s); }

// `value` in decimal, with leading zeros up to `width` digits.
std::string zeroPad(long long value, int width);

// Portuguese letters without their accents (UTF-8 in, ASCII out); other
// non-ASCII characters are dropped.
std::string foldAccents(std::string_view text);

// Lower-case letters and digits only: e-mail parts and domains.
std::string slug(std::string_view text);

// Upper-case letters and digits only: logins.
std::string upperAscii(std::string_view text);

double round2(double v);
double round4(double v);

}  // namespace vx::dbserver::demo
