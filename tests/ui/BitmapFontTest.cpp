// BitmapFont: where glyphs land on the 800 x 600 text screen, which glyph a character and a
// character set draw, what the text mode does to the OpenGL state, and a missing picture.
// Read back through the glyph-index picture, in which every pixel names the glyph drawn.
#include "ui/BitmapFont.h"

#include "image/Texture.h"
#include "platform/ShellState.h"
#include "support/FakePlatform.h"
#include "support/ScratchDirectory.h"
#include "support/TextScreen.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class BitmapFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!headlessGlAvailable()) GTEST_SKIP() << "no headless OpenGL";
        fake::reset();
        resetShellState();
    }
    void TearDown() override {
        fake::reset();
        resetShellState();
    }

    // Draws one line the way the scene does: texturing on, white, inside the text mode.
    static void printLine(TextScreen& screen, int column, int row, const char* text, int set) {
        screen.clear();
        screen.font->beginText();
        screen.font->print(column, row, text, set);
        screen.font->endText();
    }
};

// The pixels covered by one glyph square all hold the glyph's number, the pixels just outside
// hold nothing. Rows count from the top (row 0 is y 584-600), columns are 11 units apart; set 0
// draws character - 32, every set from 1 up character + 96, a negative set like set 0.
TEST_F(BitmapFontTest, GlyphSquareLandsOnItsTextCell) {
    struct Case {
        int column, row, set;
        int glyph, left, bottom;  // the square is left..left+16 x bottom..bottom+16
    };
    const Case cases[] = {
        {0, 0, 0, 'A' - 32, 0, 584},
        {0, 36, 0, 'A' - 32, 0, 8},
        {10, 3, 1, 'A' + 96, 110, 536},
        {2, 1, 5, 'A' + 96, 22, 568},
        {2, 1, -3, 'A' - 32, 22, 568},
    };
    TextScreen screen;
    ASSERT_TRUE(screen.ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "column " << c.column << " row " << c.row << " set " << c.set);
        printLine(screen, c.column, c.row, "A", c.set);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(screen.gl.pixel(c.left + i, c.bottom).r, c.glyph);
            EXPECT_EQ(screen.gl.pixel(c.left + i, c.bottom + 15).r, c.glyph);
            EXPECT_EQ(screen.gl.pixel(c.left, c.bottom + i).r, c.glyph);
            EXPECT_EQ(screen.gl.pixel(c.left + 15, c.bottom + i).r, c.glyph);
        }
        EXPECT_EQ(screen.gl.pixel(c.left + 16, c.bottom + 8).r, 0);
        if (c.left > 0) {
            EXPECT_EQ(screen.gl.pixel(c.left - 1, c.bottom + 8).r, 0);
        }
        EXPECT_EQ(screen.gl.pixel(c.left + 8, c.bottom - 1).r, 0);
        if (c.bottom + 16 < 600) {
            EXPECT_EQ(screen.gl.pixel(c.left + 8, c.bottom + 16).r, 0);
        }
    }
}

// A line of n characters covers 11 (n - 1) + 16 units, each character in its own cell; a
// line longer than any internal chunk keeps its columns.
TEST_F(BitmapFontTest, LineAdvancesElevenUnitsPerCharacter) {
    TextScreen screen;
    ASSERT_TRUE(screen.ok());
    printLine(screen, 0, 5, "ABC", 0);
    EXPECT_EQ(screen.textAt(0, 5, 4), "ABC ");
    EXPECT_NE(screen.gl.pixel(11 * 2 + 15, 584 - 80 + 8).r, 0);
    EXPECT_EQ(screen.gl.pixel(11 * 2 + 16, 584 - 80 + 8).r, 0);

    std::string longLine(200, 'x');
    longLine[140] = 'Q';
    printLine(screen, -130, 2, longLine.c_str(), 0);  // starts left of the screen
    EXPECT_EQ(screen.textAt(9, 2, 3), "xQx");
}

TEST_F(BitmapFontTest, EmptyTextDrawsNothing) {
    TextScreen screen;
    ASSERT_TRUE(screen.ok());
    printLine(screen, 3, 3, "", 0);
    printLine(screen, 3, 3, "", 1);
    for (std::uint8_t byte : screen.gl.readPixels()) ASSERT_EQ(byte, 0);
}

// Characters a set has no glyph for (control codes and codes above 127 in set 0, codes above
// 127 in set 1) draw blank and still take their cell, so the rest of the line keeps its place.
TEST_F(BitmapFontTest, CharactersWithoutGlyphDrawBlankInTheirCell) {
    TextScreen screen;
    ASSERT_TRUE(screen.ok());
    printLine(screen, 0, 4, "\x01" "A\xC8" "B", 0);
    EXPECT_EQ(screen.textAt(0, 4, 4), " A B");
    printLine(screen, 0, 4, "\x80" "A\x13", 1);
    EXPECT_EQ(screen.glyphAt(0, 4), 0);
    EXPECT_EQ(screen.glyphAt(1, 4), 'A' + 96);
    EXPECT_EQ(screen.glyphAt(2, 4), 19 + 96);  // the frame's top edge
}

// The 800 x 600 text screen is stretched to the viewport: on 1024 x 768 column 10 starts at
// x 140.8 and row 0 at y 747.52, and a scaled line keeps its start but shrinks its advance.
TEST_F(BitmapFontTest, TextScreenStretchesWithTheWindow) {
    TextScreen screen(1024, 768);
    ASSERT_TRUE(screen.ok());
    printLine(screen, 10, 0, "A", 0);
    EXPECT_EQ(screen.gl.pixel(140, 760).r, 0);
    EXPECT_EQ(screen.gl.pixel(141, 760).r, 'A' - 32);
    EXPECT_EQ(screen.gl.pixel(160, 760).r, 'A' - 32);
    EXPECT_EQ(screen.gl.pixel(161, 760).r, 0);
    EXPECT_EQ(screen.gl.pixel(150, 747).r, 0);
    EXPECT_EQ(screen.gl.pixel(150, 748).r, 'A' - 32);
}

TEST_F(BitmapFontTest, PrintScaledStretchesGlyphsAndAdvanceFromTheCell) {
    TextScreen screen;
    ASSERT_TRUE(screen.ok());
    screen.clear();
    screen.font->beginText();
    screen.font->printScaled(2, 10, "AB", 0, 0.5f, 1.0f);
    screen.font->endText();
    // A at x 22..30, B at 27.5..35.5: B alone from x 30 on.
    EXPECT_EQ(screen.gl.pixel(22, 432).r, 'A' - 32);
    EXPECT_EQ(screen.gl.pixel(21, 432).r, 0);
    EXPECT_EQ(screen.gl.pixel(32, 432).r, 'B' - 32);
    EXPECT_EQ(screen.gl.pixel(36, 432).r, 0);
}

// Text is drawn in the current colour, black texels leave the picture as it was, and the text
// mode gives back both matrices, the depth test and blending as it found them.
TEST_F(BitmapFontTest, TextModeBlendsAndRestoresState) {
    TextScreen screen;
    ASSERT_TRUE(screen.ok());
    glClearColor(0.0f, 0.0f, 1.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glTranslatef(0.25f, 0.0f, 0.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glScalef(2.0f, 2.0f, 2.0f);
    GLfloat projection[16], modelview[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);

    screen.font->beginText();
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    glColor3f(1.0f, 0.0f, 0.0f);
    screen.font->print(0, 3, " A", 0);
    screen.font->endText();

    EXPECT_EQ(screen.cellPixel(0, 3).b, 255);  // the blank cell shows the picture below
    EXPECT_EQ(screen.cellPixel(0, 3).r, 0);
    const Rgba glyph = screen.cellPixel(1, 3);  // red text: red channel from the glyph
    EXPECT_EQ(glyph.r, 'A' - 32);
    EXPECT_EQ(glyph.g, 0);

    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLfloat projectionAfter[16], modelviewAfter[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projectionAfter);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelviewAfter);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(projectionAfter[i], projection[i]);
        EXPECT_EQ(modelviewAfter[i], modelview[i]);
    }
}

// A missing picture: the texture load tells the user, the flag is set, no lists exist and
// drawing with the font does nothing.
TEST_F(BitmapFontTest, MissingPictureSetsTheFlagAndBuildsNoLists) {
    ScratchDirectory scratch;
    GlContext gl(64, 64);
    ASSERT_TRUE(gl.ok());
    probeGlCapabilities();
    bool failed = false;
    englishLanguage = false;
    beginPictureReports();
    {
        BitmapFont font("data/font.bmp", &failed);
        EXPECT_TRUE(failed);
        EXPECT_EQ(font.listBase, 0u);
        font.beginText();
        font.print(0, 0, "A", 0);
        font.endText();
    }
    ASSERT_EQ(fake::state.boxes.size(), 1u);
    EXPECT_EQ(fake::state.boxes[0].text, "data/font.bmp");
    EXPECT_EQ(fake::state.boxes[0].caption, "Nen\xE1jden\xFD s\xFA" "bor");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The committed picture: its glyphs come out the right way up (the top of a 'T' carries ink
// across the cell, its foot only in the middle).
TEST_F(BitmapFontTest, CommittedPictureDrawsUprightGlyphs) {
    GlContext gl(800, 600);
    ASSERT_TRUE(gl.ok());
    probeGlCapabilities();
    bool failed = false;
    BitmapFont font(LUMORA_SOURCE_DIR "/data/font.bmp", &failed);
    ASSERT_FALSE(failed);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glColor3f(1.0f, 1.0f, 1.0f);
    font.beginText();
    font.print(0, 0, "T", 0);
    font.endText();
    const auto inkInRow = [&gl](int y) {
        int count = 0;
        for (int x = 0; x < 16; ++x) count += gl.pixel(x, y).r > 128 ? 1 : 0;
        return count;
    };
    int widestTop = 0, widestBottom = 0;
    for (int y = 592; y < 600; ++y) widestTop = std::max(widestTop, inkInRow(y));
    for (int y = 584; y < 592; ++y) widestBottom = std::max(widestBottom, inkInRow(y));
    EXPECT_GE(widestTop, 5);
    EXPECT_GT(widestBottom, 0);
    EXPECT_LT(widestBottom, widestTop);
}

}  // namespace
