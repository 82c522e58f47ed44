#pragma once
// Sums of coins, gems, points and counters: a value read from outside can sit at the edge of an int, so a
// sum stops at the edge instead of overflowing.
#include <climits>

namespace engine {

inline int SaturatingAdd(int a, int b) {
    int sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? INT_MAX : INT_MIN;
    return sum;
}

inline int SaturatingSub(int a, int b) {
    int diff = 0;
    if (__builtin_sub_overflow(a, b, &diff)) return b < 0 ? INT_MAX : INT_MIN;
    return diff;
}

inline int SaturatingMul(int a, int b) {
    int product = 0;
    if (__builtin_mul_overflow(a, b, &product)) return (a < 0) == (b < 0) ? INT_MAX : INT_MIN;
    return product;
}

}  // namespace engine
