#include "scene/Screenshot.h"

#include "platform/GlCapabilities.h"
#include "platform/ShellState.h"
#include "support/FakePlatform.h"
#include "support/GlContext.h"
#include "support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string readText(const fs::path& path) {
    const Bytes bytes = readFile(path);
    return std::string(bytes.begin(), bytes.end());
}

std::uint32_t u32(const Bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint32_t u16(const Bytes& b, std::size_t at) { return b[at] | b[at + 1] << 8; }

void fillRect(int x, int y, int width, int height, int r, int g, int b) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, width, height);
    glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

// A 5 x 2 picture (15 bytes of pixels per row, padded to 16) with a distinct colour in three
// corners, so channel order, row order and column order all show in the file.
constexpr int knownWidth = 5, KnownHeight = 2;
void drawKnownColours() {
    fillRect(0, 0, knownWidth, KnownHeight, 200, 200, 200);
    fillRect(0, 0, 1, 1, 10, 20, 30);   // bottom left
    fillRect(4, 0, 1, 1, 40, 50, 60);   // bottom right
    fillRect(0, 1, 1, 1, 70, 80, 90);   // top left
}

void expectKnownColours(const Bytes& file) {
    ASSERT_EQ(file.size(), 54u + 16u * 2u);
    struct Expected {
        std::size_t offset;
        std::uint8_t blue, green, red;
    };
    const Expected pixels[] = {
        {54 + 0, 30, 20, 10},        // first row written is the bottom row
        {54 + 12, 60, 50, 40},       // its last pixel
        {54 + 3, 200, 200, 200},
        {54 + 16, 90, 80, 70},       // top row, first pixel
        {54 + 16 + 12, 200, 200, 200},
    };
    for (const Expected& p : pixels) {
        EXPECT_EQ(file[p.offset], p.blue) << "at " << p.offset;
        EXPECT_EQ(file[p.offset + 1], p.green) << "at " << p.offset;
        EXPECT_EQ(file[p.offset + 2], p.red) << "at " << p.offset;
    }
    EXPECT_EQ(file[54 + 15], 0);  // row padding
    EXPECT_EQ(file[54 + 31], 0);
}

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!headlessGlAvailable()) GTEST_SKIP() << "no headless OpenGL";
        ASSERT_TRUE(scratch.ok());
        fake::reset();
        glCapabilities = GlCapabilities();
        glCapabilities.hasBgra = true;
    }
    void TearDown() override { glCapabilities = GlCapabilities(); }

    ScratchDirectory scratch;
};

// File size, header fields and zero row padding for a padding-free and a padded width.
TEST_F(ScreenshotTest, HeaderAndSizeFollowTheArea) {
    struct Case {
        int width, height;
        std::uint32_t rowSize;
    };
    const Case cases[] = {{800, 600, 2400}, {801, 7, 2404}, {1, 3, 4}, {2, 2, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        GlContext gl(c.width, c.height);
        ASSERT_TRUE(gl.ok());
        fillRect(0, 0, c.width, c.height, 255, 255, 255);
        ASSERT_TRUE(takeScreenshot(0, 0, c.width, c.height));
        const Bytes file = readFile("screen000.bmp");
        const std::uint32_t imageSize = c.rowSize * c.height;
        ASSERT_EQ(file.size(), 54u + imageSize);

        EXPECT_EQ(file[0], 'B');
        EXPECT_EQ(file[1], 'M');
        const struct {
            std::size_t offset, size;
            std::uint32_t value;
        } fields[] = {{2, 4, 54 + imageSize}, {6, 2, 0}, {8, 2, 0}, {10, 4, 54}, {14, 4, 40},
                      {18, 4, std::uint32_t(c.width)}, {22, 4, std::uint32_t(c.height)}, {26, 2, 1},
                      {28, 2, 24}, {30, 4, 0}, {34, 4, imageSize}, {38, 4, 0}, {42, 4, 0},
                      {46, 4, 0}, {50, 4, 0}};
        for (const auto& field : fields) {
            const std::uint32_t value = field.size == 2 ? u16(file, field.offset) : u32(file, field.offset);
            EXPECT_EQ(value, field.value) << "field at " << field.offset;
        }
        for (int row = 0; row < c.height; ++row) {
            const std::size_t start = 54 + static_cast<std::size_t>(row) * c.rowSize;
            EXPECT_EQ(file[start + 3 * c.width - 1], 255) << "last pixel byte, row " << row;
            for (std::size_t pad = 3 * c.width; pad < c.rowSize; ++pad) {
                EXPECT_EQ(file[start + pad], 0) << "padding, row " << row;
            }
        }
        fs::remove("screen000.bmp");
    }
}

// Blue, green, red in the file whether the driver reads BGR itself or the rows are swapped.
TEST_F(ScreenshotTest, PixelsAreBlueGreenRedBottomRowFirst) {
    GlContext gl(knownWidth, KnownHeight);
    ASSERT_TRUE(gl.ok());
    drawKnownColours();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (bool bgra : {true, false}) {
        SCOPED_TRACE(bgra ? "with GL_EXT_bgra" : "without GL_EXT_bgra");
        glCapabilities.hasBgra = bgra;
        ASSERT_TRUE(takeScreenshot(0, 0, knownWidth, KnownHeight));
        expectKnownColours(readFile("screen000.bmp"));
        fs::remove("screen000.bmp");
    }
    GLint alignment = 0;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 1);  // restored
}

// Existing files are skipped, never rewritten; the first gap is taken.
TEST_F(ScreenshotTest, TakesFirstFreeNameAndKeepsExistingFiles) {
    GlContext gl(4, 4);
    ASSERT_TRUE(gl.ok());
    writeFile("screen000.bmp", "first");
    writeFile("screen002.bmp", "third");
    ScreenshotOutcome outcome;
    ASSERT_TRUE(takeScreenshot(0, 0, 4, 4, &outcome));
    EXPECT_EQ(outcome.path, "screen001.bmp") << "the name the user is told";
    EXPECT_EQ(outcome.failure, ScreenshotFailure::None);
    EXPECT_EQ(fs::file_size("screen001.bmp"), 54u + 12u * 4u);
    ASSERT_TRUE(takeScreenshot(0, 0, 4, 4));
    EXPECT_TRUE(fs::exists("screen003.bmp"));
    EXPECT_EQ(readText("screen000.bmp"), "first");
    EXPECT_EQ(readText("screen002.bmp"), "third");
}

// With a screenshot folder set (the program moved to its data's folder), screenshots go there,
// numbered by the files there, and none into the working directory.
TEST_F(ScreenshotTest, GoesToTheScreenshotFolder) {
    GlContext gl(4, 4);
    ASSERT_TRUE(gl.ok());
    fs::create_directory("started-here");
    writeFile("started-here/screen000.bmp", "first");
    screenshotFolder = open((scratch.path() / "started-here").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(screenshotFolder, 0);
    // The folder is reached by its descriptor alone: renamed after it was opened, it still
    // gets the screenshot.
    fs::rename("started-here", "renamed");
    const bool taken = takeScreenshot(0, 0, 4, 4);
    close(screenshotFolder);
    screenshotFolder = screenshotsInWorkingFolder;
    ASSERT_TRUE(taken);
    EXPECT_EQ(fs::file_size("renamed/screen001.bmp"), 54u + 12u * 4u);
    EXPECT_EQ(readText("renamed/screen000.bmp"), "first");
    EXPECT_FALSE(fs::exists("screen000.bmp"));
}

// A start folder that could not be held gets no screenshot, and neither does the working
// directory (the data's folder by then).
TEST_F(ScreenshotTest, NoFolderHeldSavesNothing) {
    GlContext gl(4, 4);
    ASSERT_TRUE(gl.ok());
    screenshotFolder = screenshotsNowhere;
    ScreenshotOutcome outcome;
    const bool taken = takeScreenshot(0, 0, 4, 4, &outcome);
    screenshotFolder = screenshotsInWorkingFolder;
    EXPECT_FALSE(taken);
    EXPECT_EQ(outcome.failure, ScreenshotFailure::FolderRefuses);
    EXPECT_FALSE(fs::exists("screen000.bmp"));
}

// A name taken by an unreadable file or by a link to nothing is not free: a read-open test
// would call both free and write into them.
TEST_F(ScreenshotTest, UnreadableFileAndDanglingLinkAreNeverOverwritten) {
    GlContext gl(4, 4);
    ASSERT_TRUE(gl.ok());
    writeFile("screen000.bmp", "locked");
    ASSERT_EQ(chmod("screen000.bmp", 0), 0);
    ASSERT_EQ(symlink("elsewhere.bmp", "screen001.bmp"), 0);
    ASSERT_TRUE(takeScreenshot(0, 0, 4, 4));
    EXPECT_TRUE(fs::exists("screen002.bmp"));
    EXPECT_FALSE(fs::exists("elsewhere.bmp"));
    chmod("screen000.bmp", 0644);
    EXPECT_EQ(readText("screen000.bmp"), "locked");
}

TEST_F(ScreenshotTest, AllNamesTakenWritesNothing) {
    GlContext gl(4, 4);
    ASSERT_TRUE(gl.ok());
    char name[16];
    for (int n = 0; n < 1000; ++n) {
        std::snprintf(name, sizeof name, "screen%03d.bmp", n);
        writeFile(name, "old");
    }
    ScreenshotOutcome outcome;
    EXPECT_FALSE(takeScreenshot(0, 0, 4, 4, &outcome));
    EXPECT_EQ(outcome.failure, ScreenshotFailure::AllNamesTaken);
    EXPECT_EQ(outcome.path, "");
    EXPECT_EQ(readText("screen998.bmp"), "old");
    EXPECT_EQ(readText("screen999.bmp"), "old");
    const auto entries = std::distance(fs::directory_iterator("."), fs::directory_iterator());
    EXPECT_EQ(entries, 1000);
}

TEST_F(ScreenshotTest, EmptyAreaWritesNothing) {
    GlContext gl(4, 4);
    ASSERT_TRUE(gl.ok());
    ScreenshotOutcome outcome;
    EXPECT_FALSE(takeScreenshot(0, 0, 0, 4, &outcome));
    EXPECT_EQ(outcome.failure, ScreenshotFailure::BadArea);
    EXPECT_FALSE(takeScreenshot(0, 0, 4, -1));
    EXPECT_TRUE(fs::is_empty("."));
}

// A folder that takes no new file gives no screenshot, and says so.
TEST_F(ScreenshotTest, FolderThatRefusesFilesIsTheReason) {
    GlContext gl(4, 4);
    ASSERT_TRUE(gl.ok());
    // The folder the program was started from, removed while it runs: its descriptor is still
    // held, but no file can be made in it.
    fs::create_directory("started-here");
    screenshotFolder = open((scratch.path() / "started-here").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(screenshotFolder, 0);
    fs::remove("started-here");
    ScreenshotOutcome outcome;
    const bool taken = takeScreenshot(0, 0, 4, 4, &outcome);
    close(screenshotFolder);
    screenshotFolder = screenshotsInWorkingFolder;
    EXPECT_FALSE(taken);
    EXPECT_EQ(outcome.failure, ScreenshotFailure::FolderRefuses);
}

// On a driver that really lacks GL_EXT_bgra (hidden, own process) the file is still BGR.
using ScreenshotHiddenOldDriver = ScreenshotTest;
TEST_F(ScreenshotHiddenOldDriver, BlueGreenRedWithoutBgraExtension) {
    if (!std::getenv("LUMORA_HIDDEN_EXTENSIONS")) GTEST_SKIP() << "runs with extensions hidden only";
    GlContext gl(knownWidth, KnownHeight);
    ASSERT_TRUE(gl.ok());
    glCapabilities = GlCapabilities();
    ASSERT_TRUE(probeGlCapabilities());
    ASSERT_FALSE(glCapabilities.hasBgra);
    drawKnownColours();
    ASSERT_TRUE(takeScreenshot(0, 0, knownWidth, KnownHeight));
    expectKnownColours(readFile("screen000.bmp"));
}

}  // namespace
