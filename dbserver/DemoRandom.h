#pragma once
// Deterministic random numbers for the demo data. Our own generator
// (splitmix64) and our own range reduction, so that a seed gives the same
// data with any standard library.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace vx::dbserver::demo {

class Random {
public:
    explicit Random(unsigned seed) : state_(0x5EEDC0DE00000000ULL ^ seed) {}

    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // Uniform in [lo, hi].
    int between(int lo, int hi)
    {
        const auto span = static_cast<std::uint64_t>(static_cast<long long>(hi) - lo + 1);
        return lo + static_cast<int>(next() % span);
    }

    bool chance(int percent) { return between(1, 100) <= percent; }

    // Uniform amount in [lo, hi] with two decimals.
    double amount(double lo, double hi)
    {
        const auto cents = between(static_cast<int>(std::lround(lo * 100)),
                                   static_cast<int>(std::lround(hi * 100)));
        return cents / 100.0;
    }

    template <class T, std::size_t N>
    const T& pick(const std::array<T, N>& items)
    {
        return items[static_cast<std::size_t>(next() % N)];
    }

    template <class T>
    const T& pick(const std::vector<T>& items)
    {
        if (items.empty())
            throw std::logic_error("demo data: picking from an empty list");
        return items[static_cast<std::size_t>(next() % items.size())];
    }

private:
    std::uint64_t state_;
};

}  // namespace vx::dbserver::demo
