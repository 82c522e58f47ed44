#include "platform/base/random.h"

#include <algorithm>
#include <random>

namespace engine {
namespace {

std::mt19937_64& Generator() {
    static std::mt19937_64 gen{std::random_device{}()};
    return gen;
}

}  // namespace

void Random::InitState(uint64_t seed) {
    Generator().seed(seed);
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Rejection sampling keeps every value equally likely and the sequence the same on every standard
    // library.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t draw;
    do {
        draw = Generator()();
    } while (draw >= limit);
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(draw % span));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 steps: every step is an exact float and both 0 and 1 can come up.
    constexpr float kSteps = static_cast<float>((1u << 24) - 1);
    return static_cast<float>(Generator()() >> 40) / kSteps;
}

float Random::Range(float min, float max) {
    float lo = std::min(min, max), hi = std::max(min, max);
    return std::clamp(lo + (hi - lo) * value(), lo, hi);
}

}  // namespace engine
