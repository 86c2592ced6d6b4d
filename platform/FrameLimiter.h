// FrameLimiter: paces the main loop's frames where nothing else does. With vertical sync each
// swap waits for the display's refresh; where the driver refuses it (Xvfb, some drivers) a
// still window would otherwise be drawn as fast as the processor goes, hundreds of times a
// second, to show the same picture. The limiter sleeps before each swap until the frame's turn
// has come, on the platform's clock, so the fake platform can script it.
#pragma once

#include <cstdint>

namespace platform {

// How many frames a second the main loop may show: `maxFrameRate` when the settings give one
// (0: no limit), else, where vertical sync was asked for and refused, the display's refresh
// rate (60 where the display does not say); else no limit (0). Vertical sync paces the frames
// itself, and vsync = 0 asks for frames as fast as the machine goes.
int frameRateLimit(int maxFrameRate, bool syncAsked, bool syncTaken, int refreshRate);

class FrameLimiter {
public:
    // Frames a second from now on; 0 or less: no limit. Starts the pacing anew.
    void setRate(int framesPerSecond);
    int rate() const { return framesPerSecond; }

    // Before each swap: sleeps until 1 / rate seconds have passed since the previous frame's
    // turn. A frame that took longer does not sleep, and one that took more than a whole turn
    // too long starts the pacing anew rather than letting the next frames catch up in a burst.
    void waitForTurn();

private:
    int framesPerSecond = 0;
    bool started = false;
    std::int64_t nextTurn = 0;  // counter ticks
};

}  // namespace platform
