// A headless 800 x 600 text screen for tests of what the font, the menu and the overlays draw:
// a GL context, the capability probe, and a BitmapFont made from the glyph-index picture
// (support/GlyphIndexFont.h) in a throw-away folder, with helpers that read back which glyph
// each text cell shows. Drawn over black in white, a cell's pixel holds its glyph number.
// TextScreenTest is the fixture of tests that draw on one such screen.
#pragma once

#include "platform/GlCapabilities.h"
#include "platform/ShellState.h"
#include "support/FakePlatform.h"
#include "support/GlContext.h"
#include "support/GlyphIndexFont.h"
#include "support/ScratchDirectory.h"
#include "ui/BitmapFont.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

class TextScreen {
public:
    explicit TextScreen(int width = 800, int height = 600) : gl(width, height) {
        if (!gl.ok() || !scratch.ok()) return;
        probeGlCapabilities();
        if (!writeGlyphIndexFont("glyphs.bmp")) return;
        font = std::make_unique<BitmapFont>("glyphs.bmp", &failed);
    }

    bool ok() const { return font && !failed; }

    // Black picture, 2-D texturing on, white colour: the state the scene has before its text.
    void clear() const {
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_TEXTURE_2D);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }

    // A pixel only the glyph of text cell (column, row) covers (on the unstretched screen):
    // glyph squares are 16 units wide at an 11-unit pitch, so the left 5 units of a cell are
    // shared with the previous glyph.
    Rgba cellPixel(int column, int row) const { return gl.pixel(11 * column + 8, 584 - 16 * row + 8); }
    int glyphAt(int column, int row) const { return cellPixel(column, row).r; }
    // True when the cell's glyph was drawn in red (1, 0, 0).
    bool redAt(int column, int row) const {
        const Rgba p = cellPixel(column, row);
        return p.r > 0 && p.g == 0 && p.b == 0;
    }
    // The characters shown in `count` cells from (column, row), read back as character set
    // `set` (empty cells read as blanks).
    std::string textAt(int column, int row, int count, int set = 0) const {
        std::string text;
        for (int c = column; c < column + count; ++c) {
            const int glyph = glyphAt(c, row);
            if (glyph == 0) {
                text += ' ';
            } else {
                text += static_cast<char>(set == 0 ? glyph + 32 : glyph - 96);
            }
        }
        return text;
    }

    ScratchDirectory scratch;
    GlContext gl;
    bool failed = false;
    std::unique_ptr<BitmapFont> font;
};

// A fresh fake and shell state, then an 800 x 600 TextScreen; the screen goes first at the end,
// and the fake and the shell state are put back.
class TextScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!headlessGlAvailable()) GTEST_SKIP() << "no headless OpenGL";
        fake::reset();
        resetShellState();
        screen = std::make_unique<TextScreen>();
        ASSERT_TRUE(screen->ok());
    }
    void TearDown() override {
        screen.reset();
        fake::reset();
        resetShellState();
    }

    std::unique_ptr<TextScreen> screen;
};
