/*
 * Checks Random's static generator: InitState seeds the state that integer, float and unit draws
 * all advance, so each test seeds first and then asserts over many draws. The integer overload
 * leaves out its upper bound, while the float overload may return either bound.
 */
#include "platform/base/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

namespace engine {
namespace {

// Mixes three kinds of draw, 150 values in all, so two runs match only if every kind follows the
// seed.
std::vector<float> Draws(uint64_t seed) {
    Random::InitState(seed);
    std::vector<float> out;
    for (int i = 0; i < 50; ++i) {
        out.push_back(static_cast<float>(Random::Range(0, 1000)));
        out.push_back(Random::Range(-5.0f, 5.0f));
        out.push_back(Random::value());
    }
    return out;
}

TEST(Random, SeedingRepeatsTheSequence) {
    EXPECT_EQ(Draws(42), Draws(42));
    EXPECT_NE(Draws(42), Draws(43));
}

TEST(Random, IntRangeExcludesTheUpperBound) {
    Random::InitState(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(-2, 4);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 4);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2, 3}));

    EXPECT_EQ(Random::Range(5, 5), 5);
    // An empty or reversed integer range gives back its first argument.
    EXPECT_EQ(Random::Range(5, 3), 5);
    EXPECT_EQ(Random::Range(9, 10), 9);
    for (int i = 0; i < 100; ++i) {
        // The width of this range is 4294967295, which overflows an int.
        int v = Random::Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
    }
}

TEST(Random, FloatRangeStaysWithinBothBounds) {
    Random::InitState(11);
    float lo = 1.0f, hi = 1.0f;
    for (int i = 0; i < 5000; ++i) {
        float v = Random::Range(0.25f, 0.75f);
        ASSERT_GE(v, 0.25f);
        ASSERT_LE(v, 0.75f);
        lo = std::min(lo, v);
        // hi starts at 1.0, above the range, so the first draw has to replace it; a plain max
        // would keep 1.0 and satisfy the final check for nothing.
        hi = std::max(hi == 1.0f ? v : hi, v);
        float u = Random::value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
        float swapped = Random::Range(3.0f, -3.0f);
        ASSERT_GE(swapped, -3.0f);
        ASSERT_LE(swapped, 3.0f);
    }
    EXPECT_LT(lo, 0.26f);
    EXPECT_GT(hi, 0.74f);
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

}  // namespace
}  // namespace engine
