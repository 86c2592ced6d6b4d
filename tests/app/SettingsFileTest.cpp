#include "app/Shell.h"
#include "platform/ShellState.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <unistd.h>

namespace {

// The start-up pass: case-insensitive keys, display and language only, defaults afterwards.
struct StartupCase {
    const char* what;
    std::string file;
    bool ask;
    int width, height, bits;
    bool fullscreen, english;
};

class StartupSettings : public ::testing::Test {
protected:
    void SetUp() override { resetShellState(); }
    void TearDown() override {
        std::remove(path.c_str());
        resetShellState();
    }
    bool read(const std::string& text) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        return readStartupSettings(path.c_str());
    }
    // One file per process: ctest runs the cases of this fixture in parallel.
    std::string path = testing::TempDir() + "lumora-startup-" + std::to_string(getpid()) + ".txt";
};

TEST_F(StartupSettings, AppliesKeysByTheirRules) {
    const StartupCase cases[] = {
        {"key case and comment", "Width = 1024 // wide\n", false, 1024, 600, 16, true, true},
        {"WIDTH is width", "WIDTH=1280\nHEIGHT=720\nColorBit=32\n", false, 1280, 720, 32, true, true},
        {"fullscreen no", "fullscreen = no\n", false, 800, 600, 16, false, true},
        {"fullscreen ano", "fullscreen=n\nfullscreen=ano\n", false, 800, 600, 16, true, true},
        {"fullscreen maybe asks", "fullscreen = maybe\n", true, 800, 600, 16, true, true},
        {"fullscreen 1 changes nothing", "fullscreen = 1\n", false, 800, 600, 16, true, true},
        {"language 1 is Slovak", "language = 1\n", false, 800, 600, 16, true, false},
        {"language 2 changes nothing", "language=1\nlanguage = 2\n", false, 800, 600, 16, true, false},
        {"width 0 is 800", "width = 0\nheight=\ncolorbit=x\n", false, 800, 600, 16, true, true},
        {"scene keys ignored", "filterForTexture = 1\nshowMenu = 0\n", false, 800, 600, 16, true, true},
        {"last value wins", "width=1\nwidth=2\n", false, 2, 600, 16, true, true},
        {"negative kept", "width=-3\n", false, -3, 600, 16, true, true},
        {"CR-LF lines", "width = 640\r\nfullscreen = n\r\nlanguage = 1\r\n", false, 640, 600, 16, false, false},
    };
    for (const StartupCase& c : cases) {
        resetShellState();
        EXPECT_EQ(read(c.file), c.ask) << c.what;
        EXPECT_EQ(screenWidth, c.width) << c.what;
        EXPECT_EQ(screenHeight, c.height) << c.what;
        EXPECT_EQ(colorBits, c.bits) << c.what;
        EXPECT_EQ(fullscreen, c.fullscreen) << c.what;
        EXPECT_EQ(englishLanguage, c.english) << c.what;
    }
}

TEST_F(StartupSettings, MissingFileAsksWithDefaults) {
    EXPECT_TRUE(readStartupSettings("/nonexistent/lumora/init.txt"));
    EXPECT_EQ(screenWidth, 800);
    EXPECT_EQ(screenHeight, 600);
    EXPECT_EQ(colorBits, 16);
    EXPECT_TRUE(fullscreen);
}

}  // namespace
