#pragma once
// A fast hash of the short names and namespace URIs that contracts are made of:
// four UTF-16 units at a time, mixed by multiplication. Not for untrusted keys.

#include <QStringView>

#include <cstdint>
#include <cstring>

namespace vx::soap {

inline std::uint64_t hashName(QStringView text, std::uint64_t seed = 0x9E3779B97F4A7C15ull) {
    std::uint64_t h = seed ^ (static_cast<std::uint64_t>(text.size()) * 0xFF51AFD7ED558CCDull);
    const char16_t* p = text.utf16();
    qsizetype n = text.size();
    for (; n >= 4; n -= 4, p += 4) {
        std::uint64_t w;
        std::memcpy(&w, p, sizeof w);
        h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
        h ^= h >> 29;
    }
    std::uint64_t tail = 0;
    if (n > 0) std::memcpy(&tail, p, static_cast<std::size_t>(n) * sizeof(char16_t));
    h = (h ^ tail) * 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 32);
}

}  // namespace vx::soap
