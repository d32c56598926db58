// A reproducible source of small random numbers for the bounds tests.
#pragma once

#include <cstdint>

namespace tpfasm::testing {

class SmallRandom {
public:
    explicit SmallRandom(std::uint32_t seed) : state_(seed) {}
    // A number below `range` (which must not be 0).
    std::uint32_t operator()(std::uint32_t range) {
        state_ = state_ * 1664525u + 1013904223u;
        return (state_ >> 8) % range;
    }

private:
    std::uint32_t state_;
};

}  // namespace tpfasm::testing
