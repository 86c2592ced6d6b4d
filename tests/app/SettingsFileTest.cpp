#include "app/Shell.h"
#include "common/SettingsFile.h"
#include "platform/ShellState.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The start-up pass: case-insensitive keys, display and language only, defaults afterwards.
struct StartupCase {
    const char* what;
    std::string file;
    // Expected return value of readStartupSettings, independent of the fullscreen value expected
    // below.
    bool ask;
    int width, height, bits;
    bool fullscreen, english;
};

class StartupSettings : public ::testing::Test {
protected:
    void SetUp() override { resetShellState(); }
    void TearDown() override {
        // The result is ignored because a test may leave nothing at this path.
        std::remove(path.c_str());
        resetShellState();
    }
    bool read(const std::string& text) {
        // Binary mode keeps the CR-LF and byte-order-mark bytes as the case spells them, and "w"
        // empties what the previous row wrote.
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        // Closing flushes the buffered text; the reader opens the file by name and could otherwise
        // find it still empty.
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
        {"negative size is the default", "width=-3\nheight = -5\n", false, 800, 600, 16, true, true},
        {"byte-order mark before the first key", "\xEF\xBB\xBFwidth = 640\n", false, 640, 600, 16, true, true},
        {"byte-order mark, CR-LF", "\xEF\xBB\xBFheight=480\r\nwidth=320\r\n", false, 320, 480, 16, true, true},
        {"a lone byte-order mark", "\xEF\xBB\xBF", false, 800, 600, 16, true, true},
        {"CR-LF lines", "width = 640\r\nfullscreen = n\r\nlanguage = 1\r\n", false, 640, 600, 16, false, false},
        {"m, then a value of no meaning, still asks", "fullscreen = m\nfullscreen = 1\n", true, 800, 600, 16, true, true},
        {"m, then an empty value, still asks", "fullscreen = maybe\nfullscreen =\n", true, 800, 600, 16, true, true},
        {"m, then y: no question", "fullscreen = m\nfullscreen = y\n", false, 800, 600, 16, true, true},
        {"m, then n: no question", "fullscreen = M\nfullscreen = n\n", false, 800, 600, 16, false, true},
        {"n, then m asks", "fullscreen = n\nfullscreen = m\n", true, 800, 600, 16, false, true},
        // The last line without a line feed is read to its last byte.
        {"width, no final line feed", "width = 1024", false, 1024, 600, 16, true, true},
        {"language, no final line feed", "height = 480\nlanguage = 1", false, 800, 480, 16, true, false},
        {"fullscreen, no final line feed", "fullscreen = n", false, 800, 600, 16, false, true},
        {"one byte, no line feed", "x", false, 800, 600, 16, true, true},
        {"a long comment's tail is no setting",
         "// " + std::string(120, '-') + " fullscreen = n width = 64\n", false, 800, 600, 16, true, true},
        {"a value past byte 99", "width =" + std::string(120, ' ') + "1280\n", false, 1280, 600, 16, true, true},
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

// vsync: 0 off, 1 on (the default), anything else leaves it as it was.
TEST_F(StartupSettings, VsyncTakesZeroOrOne) {
    const struct {
        const char* file;
        // The rows with 2 and y start from 0 for a reason: the expected false shows the value was
        // kept, while the default would be true.
        bool sync;
    } cases[] = {{"", true}, {"vsync = 0\n", false}, {"VSync=1\n", true}, {"vsync = 0\nvsync = 2\n", false},
                 {"vsync = 0\nvsync = y\n", false}, {"vsync=0\nvsync=1\n", true}};
    for (const auto& c : cases) {
        resetShellState();
        read(c.file);
        EXPECT_EQ(verticalSync, c.sync) << c.file;
    }
}

// A negative size is said on standard error, naming the key and the value.
TEST_F(StartupSettings, NegativeSizeIsReported) {
    // Capture has to start before the read, since the message is written during it.
    testing::internal::CaptureStderr();
    read("width = -640\nheight = 480\n");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(screenWidth, 800);
    EXPECT_EQ(screenHeight, 480);
    EXPECT_NE(said.find("width = -640"), std::string::npos) << said;
    // The height of 480 is valid, so its key must not appear in the message.
    EXPECT_EQ(said.find("height"), std::string::npos) << said;
}

// The documented defaults (0, or nothing after the `=`) are no fault: nothing is said.
TEST_F(StartupSettings, DefaultSizesSayNothing) {
    for (const char* file : {"width = 0\nheight = 0\ncolorbit = 0\n", "width =\nheight=\n", "width = 0"}) {
        resetShellState();
        testing::internal::CaptureStderr();
        read(file);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(screenWidth, 800) << file;
        EXPECT_EQ(screenHeight, 600) << file;
        EXPECT_EQ(said, "") << file;
    }
}

// Only the first maxFileBytes bytes of the file count, each of them: a key beyond them is
// never read, and a line the cap cuts is read up to the cap's last byte.
TEST_F(StartupSettings, ReadsNoFurtherThanTheCap) {
    const std::string lastLine = "width = 1234\n";
    const std::string before(settings::maxFileBytes - lastLine.size(), '\n');
    EXPECT_FALSE(read(before + lastLine + "height = 999\n"));
    EXPECT_EQ(screenWidth, 1234) << "the last line inside the cap is read";
    EXPECT_EQ(screenHeight, 600) << "a line past the cap is not";

    resetShellState();
    const std::string cut = "height = 4321";  // its last digit is the cap's last byte; "9\n" lies beyond
    const std::string filler(settings::maxFileBytes - cut.size(), '\n');
    EXPECT_FALSE(read(filler + cut + "9\n"));
    EXPECT_EQ(screenHeight, 4321) << "the line the cap cuts keeps every byte up to the cap";
}

// A settings file that is no regular file counts as missing: the question and the defaults,
// at once (a FIFO without writer would block a plain open, /dev/zero never ends).
TEST_F(StartupSettings, NonRegularFileCountsAsMissing) {
    struct Case {
        const char* what;
        bool (*make)(const char* path);
    };
    const Case cases[] = {
        {"FIFO", [](const char* p) { return mkfifo(p, 0600) == 0; }},
        {"link to /dev/zero", [](const char* p) { return symlink("/dev/zero", p) == 0; }},
        {"directory", [](const char* p) { return mkdir(p, 0700) == 0; }},
    };
    for (const Case& c : cases) {
        resetShellState();
        // Must stop the test on failure: with nothing created the path would be missing, which
        // gives the same results, and the checks below would pass without testing anything.
        ASSERT_TRUE(c.make(path.c_str())) << c.what;
        EXPECT_TRUE(readStartupSettings(path.c_str())) << c.what;
        EXPECT_EQ(screenWidth, 800) << c.what;
        EXPECT_TRUE(fullscreen) << c.what;
        EXPECT_EQ(settings::openSettingsFile(path.c_str()), nullptr) << c.what;
        // Frees the name for the next row, as mkfifo, symlink and mkdir fail on an existing path.
        // For the link this removes the link itself, not its target.
        std::remove(path.c_str());
    }
}

// An empty file differs from a missing one: it opens, and no question is asked.
TEST_F(StartupSettings, EmptyFileIsReadAsNoLines) {
    EXPECT_FALSE(read(""));
    EXPECT_EQ(screenWidth, 800);
    std::FILE* file = settings::openSettingsFile(path.c_str());
    // Stops here on null, because the stream is passed on to the parser and to fclose.
    ASSERT_NE(file, nullptr);
    char key[settings::bufferSize], value[settings::bufferSize];
    EXPECT_FALSE(settings::parseSettingsLine(file, key, value));
    std::fclose(file);
}

TEST_F(StartupSettings, MissingFileAsksWithDefaults) {
    EXPECT_TRUE(readStartupSettings("/nonexistent/lumora/init.txt"));
    EXPECT_EQ(screenWidth, 800);
    EXPECT_EQ(screenHeight, 600);
    EXPECT_EQ(colorBits, 16);
    EXPECT_TRUE(fullscreen);
}

}  // namespace
