// Drops where the user points with the middle mouse button, on a whole Scene through the fake
// platform: the drop falls on the water under the cursor (menu shown) or under the middle of
// the picture (menu hidden), with the menu's amplitude and wavelength; a press that points off
// the water drops nothing; held and moved it leaves a trail of drops a quarter of the
// wavelength apart, one a frame at most. The water is frozen (speed and damping 0, no rain),
// so what a frame adds to the heights is exactly the drops that fell in it.
#include "scene/Scene.h"

#include "camera/Camera.h"
#include "platform/ShellState.h"
#include "support/FakePlatform.h"
#include "support/SceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class ScenePointerDrop : public SceneFixture<400, 300> {
protected:
    static constexpr int originX = 100, originY = 50;  // the client area's place on the screen

    void SetUp() override {
        SceneFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        fake::state.clientOriginX = originX;
        fake::state.clientOriginY = originY;
        build(1);
        if (HasFatalFailure()) return;
        scene->raindropsPerSecond = 0.0f;
        scene->velocityChange = 0.0f;
        scene->dampingPercent = 0.0f;
        scene->water.reset();
        lookStraightDown(9.0f);
    }

    // The eye `height` units above the pool's centre, the top of the picture towards -z. The
    // menu is shown, so the scene only loads this view.
    void lookStraightDown(float height) {
        eyeHeight = height;
        Camera& camera = *scene->camera;
        camera.position = Vector3(0.0f, height, 0.0f);
        camera.forward = Vector3(0.0f, -1.0f, 0.0f);
        camera.up = Vector3(0.0f, 0.0f, -1.0f);
        camera.right = Vector3(1.0f, 0.0f, 0.0f);
    }
    // The water point under the centre of client pixel (px, py) in that view.
    Vector3 belowPixel(int px, int py) const {
        const float reach = eyeHeight * std::tan(22.5f * 3.14159265f / 180.0f);  // half the picture's height
        const float nx = 2.0f * (px + 0.5f) / width - 1.0f, ny = 1.0f - 2.0f * (py + 0.5f) / height;
        return {nx * reach * width / height, 0.0f, -ny * reach};
    }
    void pointAt(int px, int py) {
        fake::state.cursorX = originX + px;
        fake::state.cursorY = originY + py;
    }

    // One frame; what it added to every height.
    std::vector<float> frameAdds() {
        std::vector<float> before(scene->water.positions.size());
        for (std::size_t i = 0; i < before.size(); ++i) before[i] = scene->water.positions[i].y;
        frame();
        for (std::size_t i = 0; i < before.size(); ++i) before[i] = scene->water.positions[i].y - before[i];
        return before;
    }
    // Largest difference between what a frame added and one drop of the scene's amplitude and
    // wavelength at `centre` on the same grid.
    float offFromOneDrop(const std::vector<float>& added, const Vector3& centre) const {
        WaterSurface expected;
        expected.setup(scene->water.columns, scene->water.rows, scene->water.sizeX, scene->water.sizeZ);
        expected.addDrop(Vector3(centre.x, scene->dropAmplitude, centre.z), scene->dropWavelength);
        float worst = 0.0f;
        for (std::size_t i = 0; i < added.size(); ++i)
            worst = std::fmax(worst, std::fabs(added[i] - expected.positions[i].y));
        return worst;
    }
    static bool nothingAdded(const std::vector<float>& added) {
        for (float a : added) {
            if (a != 0.0f) return false;
        }
        return true;
    }
    void expectOneDropAt(const std::vector<float>& added, const Vector3& centre) const {
        EXPECT_LT(offFromOneDrop(added, centre), 2e-3f) << "not one drop at (" << centre.x << ", " << centre.z << ")";
    }

    float eyeHeight = 0.0f;
};

// A press drops one drop under the cursor's pixel, wherever the cursor stands on the water,
// with the menu's amplitude and wavelength; holding the button still adds nothing more, and
// the release adds nothing.
TEST_F(ScenePointerDrop, PressDropsUnderTheCursor) {
    scene->dropAmplitude = 1.5f;
    scene->dropWavelength = 0.7f;
    struct Pixel {
        int x, y;
    };
    for (const Pixel& p : {Pixel{200, 150}, Pixel{20, 280}, Pixel{390, 10}, Pixel{123, 77}, Pixel{0, 0}}) {
        SCOPED_TRACE(testing::Message() << "pixel " << p.x << ", " << p.y);
        pointAt(p.x, p.y);
        keyState[vk::MButton] = 1;
        expectOneDropAt(frameAdds(), belowPixel(p.x, p.y));
        EXPECT_TRUE(nothingAdded(frameAdds())) << "held still";
        keyState[vk::MButton] = 0;
        EXPECT_TRUE(nothingAdded(frameAdds())) << "released";
        EXPECT_EQ(keyState[vk::MButton], 0);
    }
}

// Where the ray meets no water nothing falls: outside the pool's rectangle, outside the
// window, or above the horizon. Moved onto the water with the button still held, the same
// press drops its first drop there.
TEST_F(ScenePointerDrop, PointingOffTheWaterDropsNothing) {
    lookStraightDown(20.0f);  // the picture reaches 11 units to each side, past the pool
    ASSERT_GT(std::fabs(belowPixel(5, 5).x), 5.0f);
    keyState[vk::MButton] = 1;
    pointAt(5, 5);
    EXPECT_TRUE(nothingAdded(frameAdds())) << "beside the pool";
    fake::state.cursorX = originX - 3;  // left of the window
    EXPECT_TRUE(nothingAdded(frameAdds())) << "outside the window";
    pointAt(230, 140);
    expectOneDropAt(frameAdds(), belowPixel(230, 140));

    keyState[vk::MButton] = 0;
    frame();
    Camera& camera = *scene->camera;  // level, a unit above the water, looking along -z
    camera.position = Vector3(0.0f, 1.0f, 4.0f);
    camera.forward = Vector3(0.0f, 0.0f, -1.0f);
    camera.up = Vector3(0.0f, 1.0f, 0.0f);
    pointAt(200, 60);
    keyState[vk::MButton] = 1;
    EXPECT_TRUE(nothingAdded(frameAdds())) << "above the horizon";
}

// With the menu hidden the cursor is the camera's: the drop falls under the middle of the
// picture, where the camera looks, which is the centre it circles when that lies on the water.
TEST_F(ScenePointerDrop, MenuHiddenDropsWhereTheCameraLooks) {
    keyState[vk::F1] = 1;
    frame();
    ASSERT_EQ(scene->showMenu, 0);
    Camera& camera = *scene->camera;
    camera.orbitCenter = Vector3(1.5f, 0.0f, -2.0f);
    camera.orbitDistance = 8.0f;
    camera.forward = normalize(Vector3(0.3f, -0.8f, 0.2f));
    camera.right = normalize(cross(camera.forward, Vector3(0.0f, 1.0f, 0.0f)));
    camera.up = cross(camera.right, camera.forward);
    frame();  // the camera settles at its centre's distance
    fake::state.cursorX = 777;  // wherever the cursor was put, it is not looked at
    fake::state.cursorY = 3;
    keyState[vk::MButton] = 1;
    const std::vector<float> added = frameAdds();
    expectOneDropAt(added, camera.orbitCenter);
}

// Held and moved a few pixels a frame, the press leaves a drop each time the pointed point is
// a quarter of the wavelength from the last drop. A pixel is 0.0249 units here: 4 pixels a
// frame across with wavelength 1 drop every 3rd frame (0.30 >= 0.25 > 0.20), 3 pixels a frame
// up with wavelength 2 every 7th (0.52 >= 0.5 > 0.45), 2 pixels across and 2 down with
// wavelength 0.4 every 2nd (0.14 >= 0.1 > 0.07). Each drop falls where the cursor is in its
// frame.
TEST_F(ScenePointerDrop, HeldAndMovedLeavesATrailAQuarterWavelengthApart) {
    struct Case {
        float wavelength;
        int dx, dy, dropEvery;  // pixels a frame
    };
    for (const Case& c : {Case{1.0f, 4, 0, 3}, Case{2.0f, 0, -3, 7}, Case{0.4f, 2, 2, 2}}) {
        SCOPED_TRACE(testing::Message() << "wavelength " << c.wavelength);
        scene->dropWavelength = c.wavelength;
        scene->water.reset();
        keyState[vk::MButton] = 1;
        for (int step = 0; step < 15; ++step) {
            const int px = 110 + c.dx * step, py = 200 + c.dy * step;
            pointAt(px, py);
            const std::vector<float> added = frameAdds();
            if (step % c.dropEvery == 0) {
                expectOneDropAt(added, belowPixel(px, py));
            } else {
                EXPECT_TRUE(nothingAdded(added)) << "step " << step;
            }
        }
        keyState[vk::MButton] = 0;
        frame();
    }
}

// However far the pointer travels in a frame, that frame drops one drop, at the new point; at
// the smallest wavelength a drop then falls in every frame the pointer moves a pixel, one each.
// A new press drops at once, also where the last press's last drop fell.
TEST_F(ScenePointerDrop, OneDropAFrameAtMost) {
    keyState[vk::MButton] = 1;
    for (int step = 0; step < 4; ++step) {
        const int px = 40 + 100 * step;  // 2.5 units, ten quarter-wavelengths a frame
        pointAt(px, 150);
        expectOneDropAt(frameAdds(), belowPixel(px, 150));
    }
    scene->dropWavelength = 0.01f;
    for (int step = 0; step < 3; ++step) {
        pointAt(300 + step, 100);
        expectOneDropAt(frameAdds(), belowPixel(300 + step, 100));
    }
    keyState[vk::MButton] = 0;
    EXPECT_TRUE(nothingAdded(frameAdds()));
    keyState[vk::MButton] = 1;
    expectOneDropAt(frameAdds(), belowPixel(302, 100));
}

}  // namespace
