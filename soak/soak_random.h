// The soak's random numbers: one seed gives the same numbers on every machine and with every
// standard library (the library's own distributions are free to differ), so a seed always
// replays its session.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace qd::soak {

class SoakRandom {
public:
    explicit SoakRandom(std::uint64_t seed) : state_(seed) {}

    // splitmix64: every seed, 0 too, starts a full-length stream.
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n - 1; n > 0. The small bias of the modulo does not matter here.
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
    // first .. last, both included.
    int between(int first, int last) {
        return first + static_cast<int>(below(static_cast<std::size_t>(last - first + 1)));
    }
    // True percent times in a hundred.
    bool chance(int percent) { return static_cast<int>(below(100)) < percent; }
    template <typename T>
    const T& pick(std::span<const T> items) {
        return items[below(items.size())];
    }

private:
    std::uint64_t state_;
};

}  // namespace qd::soak
