#include "water/WaterSurface.h"

#include "support/GlContext.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// An 11 x 11 surface seen through an orthographic view 111 pixels wide over 11.1 units, so
// the grid points (every world unit) fall on the pixel centres 5, 15, ..., 105. Lighting is
// set as the scene sets it: ambient 0.3, light 0 diffuse 0.7 shining along the view.
struct PlainDrawing : ::testing::Test {
    static constexpr int size = 111;

    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << gl.error();
        water.setup(11, 11, 10.0f, 10.0f);
        water.computeNormals();

        const GLfloat ambient[] = {0.3f, 0.3f, 0.3f, 1.0f};
        const GLfloat diffuse[] = {0.7f, 0.7f, 0.7f, 1.0f};
        const GLfloat towardsViewer[] = {0.0f, 0.0f, 1.0f, 0.0f};
        const GLfloat white[] = {1.0f, 1.0f, 1.0f, 1.0f};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glLightfv(GL_LIGHT0, GL_POSITION, towardsViewer);
        glEnable(GL_LIGHT0);
        glMaterialfv(GL_FRONT, GL_AMBIENT, white);
        glMaterialfv(GL_FRONT, GL_DIFFUSE, white);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_CULL_FACE);
        glDisable(GL_TEXTURE_2D);
    }

    // Clears and looks at the origin from `eye` (world units), lighting on as for modes 0-2.
    void look(float ex, float ey, float ez, float ux, float uy, float uz) {
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-5.55, 5.55, -5.55, 5.55, 1.0, 30.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(ex, ey, ez, 0.0, 0.0, 0.0, ux, uy, uz);
        glEnable(GL_LIGHTING);
    }
    void lookFromAbove() { look(0.0f, 10.0f, 0.0f, 0.0f, 0.0f, -1.0f); }
    void lookFromBelow() { look(0.0f, -10.0f, 0.0f, 0.0f, 0.0f, 1.0f); }

    int grey(int x, int y) const { return gl.pixel(x, y).r; }

    GlContext gl{size, size};
    WaterSurface water;
};

// Ambient 0.3 plus diffuse 0.7 x cos(angle between normal and view direction), in 0..255.
int litGrey(float cosine) { return static_cast<int>(255.0f * (0.3f + 0.7f * cosine) + 0.5f); }

TEST_F(PlainDrawing, FlatTrianglesAreLitUniformly) {
    look(0.0f, 8.0f, 6.0f, 0.0f, 1.0f, 0.0f);  // 0.8 = cosine between the normal and the view
    water.drawTriangles();
    const int expected = litGrey(0.8f);
    ASSERT_NE(expected, 255);  // unlit white would not pass for lit
    for (int y = 20; y < 90; y += 3) {
        for (int x = 8; x < 103; x += 3) {
            const Rgba p = gl.pixel(x, y);
            ASSERT_NEAR(p.r, expected, 2) << x << ", " << y;
            ASSERT_EQ(p.r, p.g);
            ASSERT_EQ(p.r, p.b);
        }
    }
}

// The normals of the heights shade the surface: a drop makes the lighting vary.
TEST_F(PlainDrawing, DisturbedTrianglesAreShadedByTheirNormals) {
    water.setup(41, 41, 10.0f, 10.0f);
    water.addDrop(Vector3(0.0f, 0.5f, 0.0f), 1.5f);
    water.computeNormals();
    look(0.0f, 8.0f, 6.0f, 0.0f, 1.0f, 0.0f);
    water.drawTriangles();
    int darkest = 255, brightest = 0;
    for (int x = 30; x < 80; ++x) {
        darkest = std::min(darkest, grey(x, 55));
        brightest = std::max(brightest, grey(x, 55));
    }
    EXPECT_GT(brightest - darkest, 20);
}

// Seen from straight above the strips cover the whole grid rectangle, edge rows included.
TEST_F(PlainDrawing, TrianglesCoverTheWholeGrid) {
    lookFromAbove();
    water.drawTriangles();
    const std::vector<std::uint8_t> pixels = gl.readPixels();
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const bool inside = x >= 6 && x <= 104 && y >= 6 && y <= 104;
            const bool outside = x < 5 || x > 105 || y < 5 || y > 105;
            const int r = pixels[(static_cast<std::size_t>(y) * size + x) * 4];
            if (inside) {
                ASSERT_EQ(r, 255) << x << ", " << y;
            } else if (outside) {
                ASSERT_EQ(r, 0) << x << ", " << y;
            }
        }
    }
}

TEST_F(PlainDrawing, LinesShowTheMeshWithGaps) {
    lookFromAbove();
    water.drawLines();
    for (int k = 0; k <= 10; ++k) {
        const int line = 5 + 10 * k;
        EXPECT_EQ(grey(line, 50), 255) << "column line " << k;  // between two row lines
        EXPECT_EQ(grey(50, line), 255) << "row line " << k;
    }
    for (int gap = 10; gap <= 100; gap += 10) {
        EXPECT_EQ(grey(gap, 50), 0) << "gap at x " << gap;
        EXPECT_EQ(grey(50, gap), 0) << "gap at y " << gap;
        EXPECT_EQ(grey(gap, gap), 0);
    }
}

TEST_F(PlainDrawing, PointsSitOnTheGridPoints) {
    lookFromAbove();
    glColor3f(1.0f, 0.0f, 0.0f);
    water.drawPoints();
    for (int r = 0; r <= 10; ++r) {
        for (int c = 0; c <= 10; ++c) ASSERT_EQ(grey(5 + 10 * c, 5 + 10 * r), 255) << r << ", " << c;
    }
    EXPECT_EQ(grey(6, 5), 0);
    EXPECT_EQ(grey(10, 10), 0);
    EXPECT_EQ(grey(50, 55), 0);
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[1], 1.0f);  // white, whatever it was before
}

// Culling is off, so every plain mode is still drawn from under the water: lit by the
// ambient light alone, since the normals face away from the light that shines from the eye.
TEST_F(PlainDrawing, ModesAreDrawnFromBelow) {
    const int ambientOnly = litGrey(0.0f);
    struct Case {
        const char* mode;
        void (WaterSurface::*draw)() const;
        int x, y;
    };
    const Case cases[] = {
        {"points", &WaterSurface::drawPoints, 15, 25},
        {"lines", &WaterSurface::drawLines, 15, 50},
        {"triangles", &WaterSurface::drawTriangles, 50, 50},
    };
    for (const Case& k : cases) {
        lookFromBelow();
        (water.*k.draw)();
        EXPECT_NEAR(grey(k.x, k.y), ambientOnly, 2) << k.mode;
    }
}

TEST_F(PlainDrawing, NormalVectorsAreYellowLines) {
    look(0.0f, 0.0f, 10.0f, 0.0f, 1.0f, 0.0f);  // from the side: the surface is the row y 55
    glColor3f(0.0f, 0.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
    water.drawNormalVectors(2.0f);  // 20 pixels up from every point
    for (int c = 0; c <= 10; ++c) {
        const Rgba p = gl.pixel(5 + 10 * c, 65);
        EXPECT_EQ(p.r, 255) << c;
        EXPECT_EQ(p.g, 255) << c;
        EXPECT_EQ(p.b, 0) << c;
    }
    EXPECT_EQ(gl.pixel(10, 65).r, 0);   // between two normals
    EXPECT_EQ(gl.pixel(15, 45).r, 0);   // nothing below the surface
    EXPECT_EQ(gl.pixel(15, 80).r, 0);   // nothing past the tip
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[0], 1.0f);
    EXPECT_EQ(colour[1], 1.0f);
    EXPECT_EQ(colour[2], 1.0f);
}

}  // namespace
