// Random numbers for game code: uniform integers in [min, max) and floats in [min, max].
// One generator for the process; tests and the driver may seed it.
#pragma once

#include <cstdint>
#include <random>

namespace Velqua::Engine {

class Random {
public:
    // Uniform integer with min <= n < max; min when max <= min.
    static int Range(int min, int max);
    // Uniform float with min <= f <= max.
    static float Range(float min, float max);
    static float value();  // [0, 1]
    static void Seed(uint64_t seed);

private:
    static std::mt19937_64& Engine();
};

}  // namespace Velqua::Engine
