// The SDL seam's termination signals: SIGINT, SIGTERM and SIGHUP are recorded for the main
// loop outside a box, and a signal that came just before a box opens ends the program at once
// with status 1 instead of leaving the box waiting for an answer nobody may give. Each case
// runs in a child process of its own (a death test), so no handler stays behind in the test
// program. No display: the box could never be shown, and must not be reached.
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

namespace {

void withoutDisplay() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
}

TEST(SdlSignalsDeathTest, SignalOutsideABoxIsRecordedForTheMainLoop) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        EXPECT_EXIT(
            {
                withoutDisplay();
                platform::catchTerminationSignals();
                std::raise(signal);
                std::raise(SIGINT);  // a later one does not replace the first
                std::exit(platform::terminationSignal() == signal ? 7 : 8);
            },
            ::testing::ExitedWithCode(7), "")
            << "signal " << signal;
    }
}

// Started to outlive its terminal (nohup: SIGHUP ignored), the program keeps it ignored.
TEST(SdlSignalsDeathTest, IgnoredHangUpStaysIgnored) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            withoutDisplay();
            std::signal(SIGHUP, SIG_IGN);
            platform::catchTerminationSignals();
            std::raise(SIGHUP);
            std::exit(platform::terminationSignal() == 0 ? 7 : 8);
        },
        ::testing::ExitedWithCode(7), "");
}

TEST(SdlSignalsDeathTest, SignalJustBeforeABoxEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (platform::BoxButtons buttons : {platform::BoxButtons::YesNo, platform::BoxButtons::Ok}) {
        EXPECT_EXIT(
            {
                withoutDisplay();
                platform::catchTerminationSignals();
                std::raise(SIGTERM);
                platform::messageBox("Would You Like To Run In Fullscreen Mode?", "Start FullScreen?", buttons,
                                     platform::BoxIcon::Question);
                std::exit(9);  // the box was reached and answered: the signal was lost
            },
            ::testing::ExitedWithCode(1), "");
    }
}

}  // namespace
