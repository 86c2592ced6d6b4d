#include "platform/FrameLimiter.h"

#include "platform/Platform.h"

namespace platform {

namespace {

constexpr int unknownRefreshRate = 60;  // most screens

// Counter ticks a second: the high-resolution counter's, or the millisecond clock's.
std::int64_t ticksPerSecond() {
    std::int64_t frequency = 0;
    return performanceFrequency(frequency) && frequency > 0 ? frequency : 1000;
}

std::int64_t now() {
    std::int64_t frequency = 0;
    if (performanceFrequency(frequency) && frequency > 0) return performanceCounter();
    return milliseconds();
}

}  // namespace

int frameRateLimit(int maxFrameRate, bool syncAsked, bool syncTaken, int refreshRate) {
    if (maxFrameRate >= 0) return maxFrameRate;
    if (!syncAsked || syncTaken) return 0;
    return refreshRate > 0 ? refreshRate : unknownRefreshRate;
}

void FrameLimiter::setRate(int rate) {
    framesPerSecond = rate > 0 ? rate : 0;
    started = false;
}

void FrameLimiter::waitForTurn() {
    if (framesPerSecond <= 0) return;
    const std::int64_t frequency = ticksPerSecond();
    const std::int64_t turn = frequency / framesPerSecond;
    const std::int64_t at = now();
    if (!started || at - nextTurn > turn) {
        // The first frame, or one a whole turn late: its turn is now.
        started = true;
        nextTurn = at + turn;
        return;
    }
    if (at < nextTurn) sleepMicroseconds((nextTurn - at) * 1000000 / frequency);
    nextTurn += turn;
}

}  // namespace platform
