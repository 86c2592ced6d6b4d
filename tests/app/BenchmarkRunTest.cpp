// The benchmark run through the fake platform seam: the modes and grids it runs in order, the
// table it prints from the frame times the (scripted) clock gives, the camera that no input
// moves, and the early end by Escape or a close request. The real Scene draws each frame into
// the fake window's headless context.
#include "app/BenchmarkRun.h"

#include "app/Shell.h"
#include "camera/Camera.h"
#include "platform/ShellState.h"
#include "scene/Scene.h"
#include "support/DataFolder.h"
#include "support/FakePlatform.h"
#include "support/GlContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

class BenchmarkRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!headlessGlAvailable()) GTEST_SKIP() << "no headless OpenGL";
        fake::reset();
        resetShellState();
        ASSERT_TRUE(folder.ok());
        // A small window; the menu shown at start, which the run hides.
        folder.writeSettings("width = 160\nheight = 120\nfullscreen = m\nshowMenu = 1\n");
        // Every swap takes 10 ms by the fake clock, every fifth 50 ms.
        fake::state.onSwap = [this](int swaps) {
            fake::state.counter += fake::state.frequency * (swaps % 5 == 0 ? 50 : 10) / 1000;
            if (scene) seen.push_back({scene->drawMode, scene->gridDivision});
            if (onSwap) onSwap(swaps);
        };
    }
    void TearDown() override {
        delete scene;
        scene = nullptr;
        fake::reset();
        resetShellState();
    }

    // Runs the benchmark for `seconds` a case; returns its status, the printed text in `text`.
    int run(double seconds, std::string& text) {
        std::FILE* out = std::tmpfile();
        const int status = runBenchmark(seconds, out);
        std::rewind(out);
        char buffer[4096];
        const std::size_t length = std::fread(buffer, 1, sizeof buffer - 1, out);
        buffer[length] = '\0';
        std::fclose(out);
        text = buffer;
        return status;
    }

    static platform::Message message(platform::MessageType type, int code = 0) {
        platform::Message m;
        m.type = type;
        m.code = code;
        return m;
    }

    DataFolder folder;
    std::vector<std::pair<int, int>> seen;  // (drawMode, gridDivision) at every swap
    std::function<void(int)> onSwap;        // the test's own per-swap step
};

// Each grid: every mode once to warm up, then the rounds, every mode once a round, 100 before
// 500; no question about full screen, status 0. The clock makes mode m's frames take
// 5 (m + 1) ms times a load that changes from pass to pass (x2 and x3 in two of the five
// rounds): the frame rates are the medians over the rounds (the load-free 200 / (m + 1) fps),
// and the ratios to mode 2, taken within each round, are 3 / (m + 1) with no range at all.
TEST_F(BenchmarkRunTest, RunsTheModesInRoundsAndPrintsMediansAndRatiosToModeTwo) {
    const double loads[] = {1, 2, 1, 3, 1, 1};  // warm-up pass, then rounds 1 to 5
    int pass = -1, lastMode = -1;
    fake::state.onSwap = [&](int) {
        const int mode = scene->drawMode;
        if (mode == 0 && lastMode != 0) pass = (pass + 1) % 6;
        lastMode = mode;
        fake::state.counter += static_cast<std::int64_t>(fake::state.frequency * 0.005 * (mode + 1) * loads[pass]);
        seen.push_back({mode, scene->gridDivision});
    };
    std::string text;
    ASSERT_EQ(run(0.1, text), 0) << text;
    EXPECT_TRUE(fake::state.boxes.empty());
    EXPECT_FALSE(fake::state.windowFullscreen);
    EXPECT_EQ(fake::state.verticalSyncCalls, 1);
    EXPECT_FALSE(fake::state.verticalSync) << "measured frames never wait for the display";

    std::vector<std::pair<int, int>> order;
    for (const auto& frame : seen) {
        if (order.empty() || order.back() != frame) order.push_back(frame);
    }
    std::vector<std::pair<int, int>> expected;
    for (int side : {100, 500}) {
        for (int pass = 0; pass <= benchmarkRounds; ++pass) {
            for (int mode = 0; mode <= 6; ++mode) expected.push_back({mode, side});
        }
    }
    EXPECT_EQ(order, expected);

    const char* const rows[] = {"0 points", "1 lines", "2 lit triangles", "3 Fresnel view",
                                "4 reflection", "5 refraction", "6 reflection + refraction"};
    EXPECT_NE(text.find("160 x 120 window, 0.1 s per mode and grid in 5 rounds"), std::string::npos) << text;
    for (int mode = 0; mode <= 6; ++mode) {
        const std::string row = rows[mode];
        const std::size_t at = text.find("\n" + row + " ");
        ASSERT_NE(at, std::string::npos) << row << " missing in\n" << text;
        std::istringstream line(text.substr(at + 1 + row.size()));
        for (int grid = 0; grid < 2; ++grid) {
            double fps = 0, ratio = 0;
            std::string range;
            line >> fps >> ratio >> range;
            EXPECT_NEAR(fps, 200.0 / (mode + 1), 0.05) << row;
            EXPECT_NEAR(ratio, 3.0 / (mode + 1), 0.005) << row;
            char expectedRange[32];
            std::snprintf(expectedRange, sizeof expectedRange, "%.2f-%.2f", 3.0 / (mode + 1), 3.0 / (mode + 1));
            EXPECT_EQ(range, expectedRange) << row;
        }
    }
    EXPECT_NE(text.find("peak memory once the window and scene were built: "), std::string::npos)
        << text;
    EXPECT_NE(text.find("peak memory after the 100 x 100 cases: "), std::string::npos) << text;
    EXPECT_NE(text.find("peak memory after the 500 x 500 cases: "), std::string::npos) << text;
    EXPECT_EQ(scene, nullptr);
    EXPECT_FALSE(fake::state.windowExists);
}

// The measured frames are never paced: neither a maxfps in the settings nor a driver that
// refuses vertical sync makes the run sleep.
TEST_F(BenchmarkRunTest, NeverPacedByTheFrameLimiter) {
    folder.writeSettings("width = 160\nheight = 120\nfullscreen = n\nmaxfps = 30\n");
    fake::state.refuseVerticalSync = true;
    std::string text;
    ASSERT_EQ(run(0.02, text), 0) << text;
    EXPECT_GT(fake::state.swaps, 100);
    EXPECT_TRUE(fake::state.sleeps.empty());
}

// A load that lands on one mode in one round only moves that mode's ratio in that round: the
// median stays, the range shows it.
TEST_F(BenchmarkRunTest, ALoadOnOneModeInOneRoundShowsInItsRange) {
    int pass = -1, lastMode = -1;
    fake::state.onSwap = [&](int) {
        const int mode = scene->drawMode;
        if (mode == 0 && lastMode != 0) ++pass;
        lastMode = mode;
        const bool loaded = mode == 4 && pass == 2;  // the second round at 100
        fake::state.counter += fake::state.frequency * (loaded ? 20 : 10) / 1000;
    };
    std::string text;
    ASSERT_EQ(run(0.05, text), 0) << text;
    const std::size_t at = text.find("\n4 reflection ");
    ASSERT_NE(at, std::string::npos) << text;
    std::istringstream line(text.substr(at + std::string("\n4 reflection ").size()));
    double fps = 0, ratio = 0;
    std::string range;
    line >> fps >> ratio >> range;
    EXPECT_NEAR(fps, 100.0, 0.05) << text;
    EXPECT_NEAR(ratio, 1.0, 0.005) << text;
    EXPECT_EQ(range, "0.50-1.00") << text;
    line >> fps >> ratio >> range;
    EXPECT_EQ(range, "1.00-1.00") << text;  // at 500 nothing was loaded
}

// Keys, mouse buttons and a held cursor away from the centre reach neither the camera nor the
// menu: the camera's position stays where the first frame put it, the menu stays hidden.
TEST_F(BenchmarkRunTest, InputMovesNothing) {
    std::set<std::string> positions;
    int menuShown = 0;
    onSwap = [&](int swaps) {
        using platform::MessageType;
        fake::state.messages.push_back(message(MessageType::KeyDown, 'W'));  // held: forward
        fake::state.messages.push_back(message(MessageType::MouseButtonDown, vk::LButton));
        if (swaps % 7 == 0) fake::state.messages.push_back(message(MessageType::KeyDown, vk::F1));
        fake::state.cursorX = 7 * swaps % 150;
        if (swaps > 1) {
            const Vector3& p = scene->camera->position;
            positions.insert(std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z));
        }
        menuShown += scene->showMenu;
    };
    std::string text;
    ASSERT_EQ(run(0.05, text), 0) << text;
    EXPECT_EQ(positions.size(), 1u);
    EXPECT_EQ(menuShown, 0);
}

// Escape or a close request ends the run early: the cases measured so far are printed, the
// rest show "-", the window goes and the status says the run was interrupted.
TEST_F(BenchmarkRunTest, EscapeOrCloseEndsTheRunEarly) {
    for (platform::MessageType type : {platform::MessageType::KeyDown, platform::MessageType::Close}) {
        seen.clear();
        onSwap = [&](int) {
            if (scene && scene->drawMode == 2 && scene->gridDivision == 100)
                fake::state.messages.push_back(message(type, vk::Escape));
        };
        std::string text;
        EXPECT_EQ(run(0.05, text), benchmarkInterrupted) << text;
        EXPECT_NE(text.find("\n1 lines "), std::string::npos) << text;
        const std::size_t row = text.find("\n4 reflection ");
        ASSERT_NE(row, std::string::npos) << text;
        EXPECT_NE(text.substr(row, text.find('\n', row + 1) - row).find('-'), std::string::npos) << text;
        EXPECT_EQ(seen.back().first, 2);
        EXPECT_FALSE(fake::state.windowExists);
        fake::state.messages.clear();
    }
}

// SIGINT and SIGTERM end the run as they end a normal one: the signals are caught, the window
// goes, the cases measured so far are printed, and the status is 128 + the signal's number.
TEST_F(BenchmarkRunTest, TerminationSignalEndsTheRunAsANormalRun) {
    for (const auto& [signal, status] : {std::pair<int, int>{2, 130}, {15, 143}}) {
        fake::state.signal = 0;
        onSwap = [&, signal = signal](int) {
            if (scene && scene->drawMode == 3) fake::state.signal = signal;
        };
        std::string text;
        EXPECT_EQ(run(0.05, text), status) << "signal " << signal << ": " << text;
        EXPECT_TRUE(fake::state.signalsCaught);
        EXPECT_NE(text.find("\n2 lit triangles "), std::string::npos) << text;
        EXPECT_FALSE(fake::state.windowExists);
    }
    fake::state.signal = 0;
}

// Minimised, the run draws nothing, as a normal run: it sleeps in waitMessage until the window
// is shown again, and the time asleep counts for no case (the fake clock runs on while it
// waits; the frame rates come out as if nothing had happened).
TEST_F(BenchmarkRunTest, MinimisedDrawsNothingAndTheSleepCountsForNoCase) {
    using platform::MessageType;
    int swapsWhileHidden = 0;
    bool hidden = false, hiddenOnce = false;
    onSwap = [&](int) {
        if (hidden) ++swapsWhileHidden;
        if (!hiddenOnce && scene && scene->drawMode == 4 && scene->gridDivision == 100) {
            hiddenOnce = true;
            platform::Message minimised = message(MessageType::Activate);
            minimised.minimized = true;
            fake::state.messages.push_back(minimised);
            hidden = true;
        }
    };
    fake::state.onWait = [&](int waits) {
        fake::state.counter += fake::state.frequency * 5;  // five seconds asleep per wait
        if (waits == 4) {
            platform::Message shown = message(MessageType::Activate);
            shown.minimized = false;
            fake::state.messages.push_back(shown);
            hidden = false;
        }
    };
    std::string text;
    ASSERT_EQ(run(0.05, text), 0) << text;
    EXPECT_EQ(swapsWhileHidden, 0);
    EXPECT_EQ(fake::state.waits, 4);
    // Every fifth frame takes 50 ms, the others 10 ms: a median of 10 ms, 100 fps, also for the
    // mode that was minimised (20 s asleep would make it 0.05 fps were they counted).
    const std::size_t at = text.find("\n4 reflection ");
    ASSERT_NE(at, std::string::npos) << text;
    std::istringstream line(text.substr(at + std::string("\n4 reflection ").size()));
    double fps = 0;
    line >> fps;
    EXPECT_NEAR(fps, 100.0, 0.05) << text;
}

// A window that cannot be built ends the run with the shell's box and status 1.
TEST_F(BenchmarkRunTest, WindowFailureEndsWithStatusOne) {
    fake::state.failCreateWindow = true;
    std::string text;
    EXPECT_EQ(run(0.05, text), 1);
    EXPECT_EQ(fake::boxCount("The window could not be created."), 1);
    EXPECT_TRUE(text.empty()) << text;
}

}  // namespace
