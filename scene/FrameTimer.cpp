/*
 * Chooses one of two clocks in start; the other methods follow the flag set there, so start must
 * come first. Reading the elapsed time leaves the start point where it is.
 */
#include "scene/FrameTimer.h"

#include "platform/Platform.h"

void FrameTimer::start() {
    if (platform::performanceFrequency(frequency) && frequency > 0) {
        usePerformanceCounter = true;
        secondsPerTick = static_cast<float>(1.0 / static_cast<double>(frequency));
        startCount = platform::performanceCounter();
    } else {
        usePerformanceCounter = false;
        frequency = 1000;
        secondsPerTick = 0.001f;
        startMs = platform::milliseconds();
    }
}

float FrameTimer::elapsedSeconds() const {
    if (usePerformanceCounter) {
        // Subtracted as integers before the conversion: a float holds 24 significant bits, so
        // large raw counts would lose single ticks.
        return static_cast<float>(platform::performanceCounter() - startCount) * secondsPerTick;
    }
    // Unsigned difference: correct across the 49-day wrap of the millisecond clock.
    const std::uint32_t elapsed = platform::milliseconds() - startMs;
    return static_cast<float>(elapsed) * secondsPerTick;
}

void FrameTimer::restart() {
    if (usePerformanceCounter) {
        startCount = platform::performanceCounter();
    } else {
        startMs = platform::milliseconds();
    }
}
