#include "water/RainRandom.h"

RainRandom rainRandom;

int RainRandom::next() {
    // Unsigned arithmetic wraps modulo 2^32 by definition.
    seed = seed * 214013u + 2531011u;
    return static_cast<int>((seed >> 16) & 0x7FFFu);
}

float RainRandom::nextUnit() {
    return static_cast<float>(next()) / static_cast<float>(maxValue);
}
