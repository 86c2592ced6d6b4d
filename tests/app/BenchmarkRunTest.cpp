// The benchmark run through the fake platform seam: the modes and grids it runs in order, the
// table it prints from the frame times the (scripted) clock gives, the camera that no input
// moves, and the early end by Escape or a close request. The real Scene draws each frame into
// the fake window's headless context.
#include "app/BenchmarkRun.h"

#include "app/Shell.h"
#include "platform/ShellState.h"
#include "camera/Camera.h"
#include "scene/Scene.h"
#include "support/DataFolder.h"
#include "support/FakePlatform.h"
#include "support/GlContext.h"

#include <gtest/gtest.h>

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

// Every mode at 100, then every mode at 500, each row with the median (10 ms: 100 fps) and the
// worst frame (50 ms: 20 fps) of both grids; no question about full screen, status 0.
TEST_F(BenchmarkRunTest, RunsEveryModeAtBothGridsAndPrintsTheTable) {
    std::string text;
    ASSERT_EQ(run(0.1, text), 0) << text;
    EXPECT_TRUE(fake::state.boxes.empty());
    EXPECT_FALSE(fake::state.windowFullscreen);

    std::vector<std::pair<int, int>> order;
    for (const auto& frame : seen) {
        if (order.empty() || order.back() != frame) order.push_back(frame);
    }
    std::vector<std::pair<int, int>> expected;
    for (int side : {100, 500}) {
        for (int mode = 0; mode <= 6; ++mode) expected.push_back({mode, side});
    }
    EXPECT_EQ(order, expected);

    const char* const rows[] = {"0 points", "1 lines", "2 lit triangles", "3 Fresnel view",
                                "4 reflection", "5 refraction", "6 reflection + refraction"};
    EXPECT_NE(text.find("160 x 120 window"), std::string::npos) << text;
    for (const char* row : rows) {
        const std::size_t at = text.find(std::string("\n") + row + " ");
        ASSERT_NE(at, std::string::npos) << row << " missing in\n" << text;
        std::istringstream line(text.substr(at + 1 + std::string(row).size()));
        double median100 = 0, worst100 = 0, median500 = 0, worst500 = 0;
        line >> median100 >> worst100 >> median500 >> worst500;
        EXPECT_DOUBLE_EQ(median100, 100.0) << row;
        EXPECT_DOUBLE_EQ(worst100, 20.0) << row;
        EXPECT_DOUBLE_EQ(median500, 100.0) << row;
        EXPECT_DOUBLE_EQ(worst500, 20.0) << row;
    }
    EXPECT_NE(text.find("peak memory once the window and scene were built: "), std::string::npos)
        << text;
    EXPECT_NE(text.find("peak memory after the 100 x 100 cases: "), std::string::npos) << text;
    EXPECT_NE(text.find("peak memory after the 500 x 500 cases: "), std::string::npos) << text;
    EXPECT_EQ(scene, nullptr);
    EXPECT_FALSE(fake::state.windowExists);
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

// A window that cannot be built ends the run with the shell's box and status 1.
TEST_F(BenchmarkRunTest, WindowFailureEndsWithStatusOne) {
    fake::state.failCreateWindow = true;
    std::string text;
    EXPECT_EQ(run(0.05, text), 1);
    EXPECT_EQ(fake::boxCount("Chyba pri tvorbe okna."), 1);
    EXPECT_TRUE(text.empty()) << text;
}

}  // namespace
