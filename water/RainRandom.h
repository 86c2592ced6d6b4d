// RainRandom: the process-wide pseudo-random generator behind the rain. A linear congruential
// generator (seed = seed * 214013 + 2531011 modulo 2^32, value = bits 16 to 30) starting from
// seed 1 and never reseeded, so the raindrops fall in the same places on every run, and the
// sequence continues across scene rebuilds. Nothing else draws from it; no OpenGL, no platform.
#pragma once

#include <cstdint>

struct RainRandom {
    static constexpr int maxValue = 32767;  // largest value next() returns

    // The next value, 0 to maxValue.
    int next();
    // The next value scaled to [0, 1], both ends included.
    float nextUnit();

    std::uint32_t seed = 1;  // generator state; tests may save and restore it
};

// The one generator of the process (lives as long as the program; no scene owns it).
extern RainRandom rainRandom;
