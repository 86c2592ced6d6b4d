// The frame limiter on the fake platform's clock: which rate the main loop is held to, and how
// the sleeps before the swaps keep the frames' turns 1 / rate apart however long each frame
// takes to draw.
#include "platform/FrameLimiter.h"

#include "support/FakePlatform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(FrameLimiter, RateFromTheSettingsAndTheSync) {
    struct Case {
        const char* what;
        int maxFrameRate;  // -1: no maxfps key
        bool syncAsked, syncTaken;
        int refreshRate;  // 0: the display does not say
        int expected;
    };
    const Case cases[] = {
        {"sync refused, display at 75 Hz", -1, true, false, 75, 75},
        {"sync refused, display silent", -1, true, false, 0, 60},
        {"sync in force", -1, true, true, 60, 0},
        {"vsync = 0: as fast as the machine goes", -1, false, true, 60, 0},
        {"maxfps = 0: no limit though sync is refused", 0, true, false, 60, 0},
        {"maxfps = 30 with sync refused", 30, true, false, 60, 30},
        {"maxfps = 30 with vsync = 0", 30, false, true, 0, 30},
        {"maxfps = 144 with sync in force", 144, true, true, 60, 144},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::frameRateLimit(c.maxFrameRate, c.syncAsked, c.syncTaken, c.refreshRate), c.expected)
            << c.what;
    }
}

class FrameLimiterClock : public ::testing::Test {
protected:
    void SetUp() override { fake::reset(); }
    void TearDown() override { fake::reset(); }

    // Frames drawn in the given microseconds each, the limiter's wait before each swap; the
    // counter (1 MHz) at each swap.
    std::vector<std::int64_t> run(platform::FrameLimiter& limiter, const std::vector<std::int64_t>& drawing) {
        std::vector<std::int64_t> swaps;
        for (std::int64_t microseconds : drawing) {
            fake::state.counter += microseconds;
            limiter.waitForTurn();
            swaps.push_back(fake::state.counter);
        }
        return swaps;
    }
};

// Quick frames (2 ms to draw) at 50 a second: after the first, every swap comes 20 ms after the
// one before, the sleep making up the rest of the turn.
TEST_F(FrameLimiterClock, QuickFramesWaitForTheirTurn) {
    platform::FrameLimiter limiter;
    limiter.setRate(50);
    const std::vector<std::int64_t> swaps = run(limiter, std::vector<std::int64_t>(6, 2000));
    for (std::size_t k = 1; k < swaps.size(); ++k) EXPECT_EQ(swaps[k] - swaps[k - 1], 20000) << "frame " << k;
    ASSERT_EQ(fake::state.sleeps.size(), 5u);
    for (std::int64_t slept : fake::state.sleeps) EXPECT_EQ(slept, 18000);
}

// Frames slower than their turn never sleep; a frame a little late (25 ms of a 20 ms turn) is
// followed by a shorter sleep, so the frames keep their average rate; a stall of a second
// starts the turns anew, and the frames after it are paced again rather than hurried.
TEST_F(FrameLimiterClock, SlowFramesAndStalls) {
    platform::FrameLimiter limiter;
    limiter.setRate(50);
    run(limiter, {2000, 30000, 30000});
    EXPECT_TRUE(fake::state.sleeps.empty()) << "frames slower than 20 ms";

    limiter.setRate(50);
    fake::state.sleeps.clear();
    const std::vector<std::int64_t> late = run(limiter, {2000, 25000, 2000});
    EXPECT_EQ(late[2] - late[0], 40000) << "two turns from the first frame";
    EXPECT_EQ(fake::state.sleeps, (std::vector<std::int64_t>{13000}));

    fake::state.sleeps.clear();
    const std::vector<std::int64_t> stalled = run(limiter, {1000000, 2000, 2000});
    EXPECT_EQ(stalled[1] - stalled[0], 20000) << "the frame after the stall keeps its turn";
    EXPECT_EQ(stalled[2] - stalled[1], 20000);
    EXPECT_EQ(fake::state.sleeps.size(), 2u);
}

// No rate (0, or maxfps = 0): nothing ever sleeps. Without a high-resolution counter the
// limiter paces by the millisecond clock.
TEST_F(FrameLimiterClock, NoRateNeverSleepsAndTheMillisecondClockServes) {
    platform::FrameLimiter limiter;
    limiter.setRate(0);
    run(limiter, std::vector<std::int64_t>(4, 1000));
    EXPECT_TRUE(fake::state.sleeps.empty());

    fake::state.hasPerformanceCounter = false;
    limiter.setRate(50);
    for (int k = 0; k < 3; ++k) {
        fake::state.ms += 2;
        limiter.waitForTurn();
    }
    EXPECT_EQ(fake::state.sleeps, (std::vector<std::int64_t>{18000, 18000}));
}

}  // namespace
