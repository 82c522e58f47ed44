#pragma once
#include <cstdint>

// The game's one source of randomness. Seeded from the system at start; InitState makes every later draw
// repeat (the --seed flag). Main thread only, like the rest of the game code.
namespace engine {

class Random {
  public:
    static void InitState(uint64_t seed);

    // Uniform in [min, max); min when max <= min.
    static int Range(int min, int max);
    // Uniform in [min, max], both ends included; the bounds may come in either order.
    static float Range(float min, float max);
    // Uniform in [0, 1], both ends included.
    static float value();
};

}  // namespace engine
