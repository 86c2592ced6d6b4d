// FrameTimer: measures the time between frames with the platform's high-resolution counter,
// or with its millisecond clock where there is none. The scene restarts it once per frame.
#pragma once

#include <cstdint>

struct FrameTimer {
    std::int64_t frequency = 0;          // counter ticks per second (1000 on the millisecond clock)
    float secondsPerTick = 0.0f;         // 1 / frequency
    std::uint32_t startMs = 0;           // millisecond clock at the last (re)start
    bool usePerformanceCounter = false;  // true when the high-resolution counter exists
    std::int64_t startCount = 0;         // counter at the last (re)start

    void start();
    // Seconds since the last start or restart.
    float elapsedSeconds() const;
    void restart();
};
