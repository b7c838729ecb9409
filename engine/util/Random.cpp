/*
 * Draws all its numbers from one generator, created and seeded from the system's random device on
 * first use.
 */
#include "engine/util/Random.h"

namespace Velqua::Engine {

std::mt19937_64& Random::Engine() {
    static std::mt19937_64 engine{std::random_device{}()};
    return engine;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // The distribution includes both ends, hence max - 1: Range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(Engine());
}

float Random::Range(float min, float max) {
    if (max <= min) return min;
    std::uniform_real_distribution<float> d(min, max);
    float v = d(Engine());
    return v > max ? max : v;
}

float Random::value() { return Range(0.0f, 1.0f); }

void Random::Seed(uint64_t seed) { Engine().seed(seed); }

}  // namespace Velqua::Engine
