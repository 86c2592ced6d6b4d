// The caustics in the scene: the setting from the settings file, the menu and its key C; the
// lit floor on the pool box and in the refraction cube map's floor face, changing with the
// waves while on and never while off; a flat surface's floor unchanged; the plain floor back at
// once when they are turned off. Read back as pixels of the frame and of the textures.
#include "scene/Scene.h"

#include "image/EnvironmentMap.h"
#include "platform/GlCapabilities.h"
#include "platform/ShellState.h"
#include "scene/FloorLight.h"
#include "support/PixelDifference.h"
#include "support/SceneFixture.h"
#include "ui/Menu.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

class SceneCaustics : public SceneFixture<200, 150> {
protected:
    // Mode 5 with the surface flat and the rain off; the water then moves only as the test
    // makes it.
    void buildStill(const std::string& settings = "showMenu = 0\n") {
        build(settings);
        if (HasFatalFailure()) return;
        scene->drawMode = DrawRefraction;
        scene->raindropsPerSecond = 0.0f;
        scene->water.reset();
        frame();
    }
    // A small drop at (1, 1) with the menu's wavelength, then the water frozen: speed 0 and
    // no damping keep the waves as they are.
    void dropAndFreeze() {
        scene->water.addDrop(Vector3(1.0f, 0.02f, 1.0f), 1.0f);
        frame();
        frame();
        scene->velocityChange = 0.0f;
        scene->dampingPercent = 0.0f;
        frame();
    }
    std::vector<std::uint8_t> pixels() { return context()->readPixels(); }
    GlContext* context() { return fake::glContext(); }

    // The floor face of the refraction cube map as the driver holds it, in the floor picture's
    // layout (red, green, blue, alpha).
    std::vector<std::uint8_t> cubeFloor() {
        const FloorLight& light = *scene->floorLight;
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(light.floor().picture.width) * light.floor().picture.height * 4);
        glBindTexture(GL_TEXTURE_CUBE_MAP_ARB, scene->refractionCubeMap.glName);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_CUBE_MAP_NEGATIVE_Y_ARB, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        return bytes;
    }
    // Face `face` of the refraction cube map, or the pool box's wall texture, as the driver
    // holds it (red, green, blue, alpha).
    std::vector<std::uint8_t> cubeFace(int face, int width, int height) {
        static const GLenum targets[] = {GL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB, GL_TEXTURE_CUBE_MAP_NEGATIVE_X_ARB,
                                         GL_TEXTURE_CUBE_MAP_POSITIVE_Y_ARB, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y_ARB,
                                         GL_TEXTURE_CUBE_MAP_POSITIVE_Z_ARB, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z_ARB};
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * height * 4);
        glBindTexture(GL_TEXTURE_CUBE_MAP_ARB, scene->refractionCubeMap.glName);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(targets[face], 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        return bytes;
    }
    std::vector<std::uint8_t> wallTexture(int face, int width, int height) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * height * 4);
        glBindTexture(GL_TEXTURE_2D, scene->poolWalls[face].glName);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        return bytes;
    }
    static std::vector<std::uint8_t> bytesOf(const Image& image) {
        return {image.pixels, image.pixels + static_cast<std::size_t>(image.width) * image.height * image.bytesPerPixel};
    }
};

// Frames are compared by their colour, three bytes a pixel: alpha is not part of the picture.
constexpr int colourBytes = 3;

// Off unless the settings file says 1 (exact key, 0 or 1 only); the menu row starts as the
// setting does, in both languages.
TEST_F(SceneCaustics, SettingsFileGivesTheStartValue) {
    struct Case {
        const char* settings;
        int caustics;
    };
    const Case cases[] = {
        {"showMenu = 1\n", 0},      {"caustics = 1\n", 1}, {"caustics = 0\n", 0},
        {"caustics = 2\n", 0},      {"Caustics = 1\n", 0}, {"caustics = 1\ncaustics = 7\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        scene.reset();
        fake::reset();
        build(c.settings);
        EXPECT_EQ(scene->caustics, c.caustics);
        for (const Menu* menu : {scene->englishMenu.get(), scene->slovakMenu.get()}) {
            const MenuItem& toggle = menu->items[menu->items.size() - 3];
            EXPECT_EQ(toggle.kind, MenuToggle);
            EXPECT_EQ(*toggle.bound, c.caustics);
        }
    }
}

// The sun's key: two numbers, degrees from the zenith (0 to 80) and of azimuth (taken round
// to 0..360); anything else leaves the sun overhead. The two sliders after "Caustics" start
// where the key put the sun, and the direction they give points there.
TEST_F(SceneCaustics, SunKeyPlacesTheSunAndItsSliders) {
    struct Case {
        const char* settings;
        float zenith, azimuth;
    };
    const Case cases[] = {
        {"showMenu = 1\n", 0, 0},         {"sun = 38.6 46.3\n", 38.6f, 46.3f}, {"sun=30\t  200\n", 30, 200},
        {"sun = 20 -90\n", 20, 270},      {"sun = 20 400 / a comment\n", 20, 40}, {"sun = 30\n", 0, 0},
        {"sun = 90 10\n", 0, 0},          {"sun = 20 20 5\n", 0, 0},           {"Sun = 20 20\n", 0, 0},
        {"sun = 2020\n", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        scene.reset();
        fake::reset();
        build(c.settings);
        EXPECT_NEAR(scene->sunZenith, c.zenith, 1e-4f);
        EXPECT_NEAR(scene->sunAzimuth, c.azimuth, 1e-3f);
        for (const Menu* menu : {scene->englishMenu.get(), scene->slovakMenu.get()}) {
            const MenuItem& height = menu->items[menu->items.size() - 2];
            const MenuItem& around = menu->items.back();
            ASSERT_EQ(height.kind, MenuSlider);
            ASSERT_EQ(around.kind, MenuSlider);
            EXPECT_EQ(height.boundFloat, &scene->sunZenith);
            EXPECT_EQ(around.boundFloat, &scene->sunAzimuth);
            EXPECT_NEAR(*height.boundFloat, c.zenith, 1e-4f);
            EXPECT_NEAR(*around.boundFloat, c.azimuth, 1e-3f);
        }
        // Up by the zenith angle; azimuth 0 towards -z, 90 towards +x.
        const Vector3 sun = scene->towardsSun();
        const float a = c.zenith * 3.14159265f / 180.0f, b = c.azimuth * 3.14159265f / 180.0f;
        EXPECT_NEAR(sun.y, std::cos(a), 1e-5f);
        EXPECT_NEAR(sun.x, std::sin(a) * std::sin(b), 1e-5f);
        EXPECT_NEAR(sun.z, -std::sin(a) * std::cos(b), 1e-5f);
    }
}

// C switches the caustics on and off, the menu hidden or shown.
TEST_F(SceneCaustics, KeyCSwitchesThem) {
    build("showMenu = 0\n");
    for (int shown : {0, 1, 0}) {
        scene->showMenu = shown;
        const int before = scene->caustics;
        keyState['C'] = 1;
        frame();
        EXPECT_EQ(scene->caustics, 1 - before) << "menu shown " << shown;
        EXPECT_EQ(keyState['C'], 0);
    }
}

// Under a flat surface and the sun overhead the lit floor is the plain floor, to the byte,
// and the walls get no sunlight at all: below the water line each is its picture times the
// sky's share of the light (rounded, in 1/256), above it its picture as it is.
TEST_F(SceneCaustics, FlatSurfaceUnderTheSunOverheadLeavesTheFloorAndDarkensTheWallsBelowTheWater) {
    buildStill();
    ASSERT_NE(scene->floorLight, nullptr);
    scene->caustics = 1;
    frame();
    const FloorLight& light = *scene->floorLight;
    EXPECT_TRUE(light.litShown);
    EXPECT_EQ(bytesOf(light.floor().lit[0]), bytesOf(light.floor().picture));
    const std::uint32_t sky = static_cast<std::uint32_t>(256.0f * FloorLight::ambientLight + 0.5f);
    for (int k = 1; k < FloorLight::faceCount; ++k) {
        const FloorLight::LitPicture& wall = light.faces[k];
        SCOPED_TRACE(wall.face);
        ASSERT_EQ(wall.litRows, wall.height / 2);
        ASSERT_EQ(wall.picture.height, wall.litRows);
        int wrong = 0;
        for (int row = 0; row < wall.picture.height; ++row) {
            for (int column = 0; column < wall.picture.width; ++column) {
                const std::size_t at = (static_cast<std::size_t>(row) * wall.picture.width + column) * 4;
                for (int c = 0; c < 3; ++c) {
                    const std::uint32_t in = wall.picture.pixels[at + c];
                    const std::uint32_t expected = row < wall.litRows ? (in * sky + 128u) >> 8 : in;
                    if (wall.lit[0].pixels[at + c] != expected) ++wrong;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// The sun 30 degrees from the zenith over the left wall, flat water: the light goes down
// towards +x, so the right wall below the water gets it at a slant (tan r of the floor's, r
// the refracted angle) and the left wall none. The pool box's walls and the refraction cube
// map's side faces (turned by half a turn, as the cube map stores them) hold the lit pictures;
// above the water the walls keep their pictures; turning the caustics off puts them back.
TEST_F(SceneCaustics, SunOverOneWallLightsTheWallAcrossInTheBoxAndTheCubeMap) {
    buildStill("showMenu = 0\nsun = 30 270\n");
    ASSERT_NE(scene->floorLight, nullptr);
    const FloorLight& light = *scene->floorLight;
    std::vector<std::uint8_t> plainWalls[poolWallCount];
    for (int face : {FaceRight, FaceLeft}) plainWalls[face] = wallTexture(face, light.faces[1].picture.width, light.faces[1].height);
    scene->caustics = 1;
    frame();
    // The share of the picture each wall keeps, in the middle of its lit band.
    const auto gainOf = [](const FloorLight::LitPicture& wall) {
        double in = 0, out = 0;
        for (int row = wall.litRows / 4; row < 3 * wall.litRows / 4; ++row) {
            for (int column = wall.picture.width / 4; column < 3 * wall.picture.width / 4; ++column) {
                const std::size_t at = (static_cast<std::size_t>(row) * wall.picture.width + column) * 4;
                for (int c = 0; c < 3; ++c) {
                    in += wall.picture.pixels[at + c];
                    out += wall.lit[0].pixels[at + c];
                }
            }
        }
        return out / in;
    };
    const FloorLight::LitPicture& right = light.faces[1];
    const FloorLight::LitPicture& left = light.faces[2];
    ASSERT_EQ(right.face, FaceRight);
    ASSERT_EQ(left.face, FaceLeft);
    const double refracted = std::asin(0.5 / 1.33);
    const double ambient = FloorLight::ambientLight;
    EXPECT_NEAR(gainOf(right), ambient + (1 - ambient) * std::tan(refracted), 0.02);
    EXPECT_NEAR(gainOf(left), ambient, 0.01);
    // The box's wall textures: below the water the lit band, above it the picture as it was;
    // the cube map's faces the same turned by half a turn.
    for (const FloorLight::LitPicture* wall : {&right, &left}) {
        SCOPED_TRACE(wall->face);
        const int width = wall->picture.width, height = wall->height;
        const std::size_t band = static_cast<std::size_t>(width) * wall->litRows * 4;
        const std::vector<std::uint8_t> box = wallTexture(wall->face, width, height);
        const std::vector<std::uint8_t> lit = bytesOf(wall->lit[0]);
        EXPECT_TRUE(std::equal(lit.begin(), lit.end(), box.begin()));
        EXPECT_TRUE(std::equal(box.begin() + band, box.end(), plainWalls[wall->face].begin() + band))
            << "above the water the wall is as it was";
        if (!glCapabilities.hasCubeMap) continue;
        const std::vector<std::uint8_t> face = cubeFace(wall->face, width, height);
        const std::size_t count = box.size() / 4;
        int wrong = 0;
        for (std::size_t p = 0; p < count; ++p) {
            if (!std::equal(&box[4 * p], &box[4 * p] + 4, &face[4 * (count - 1 - p)])) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << "the cube map's face is the box's wall turned by half a turn";
    }

    scene->caustics = 0;
    frame();
    for (const FloorLight::LitPicture* wall : {&right, &left}) {
        EXPECT_EQ(wallTexture(wall->face, wall->picture.width, wall->height), plainWalls[wall->face]);
    }
}

// Mode 5 through frozen waves: with the caustics off the frames stay the same and the cube
// map's floor is the plain picture; with them on the picture changes where the floor is seen,
// the cube map's floor is the lit picture, and turning them off brings the plain frame back.
TEST_F(SceneCaustics, FloorInModeFiveChangesWithCausticsOnOnly) {
    buildStill();
    dropAndFreeze();
    const std::vector<std::uint8_t> off = pixels();
    frame();
    EXPECT_EQ(differingPixels(pixels(), off, 0, colourBytes), 0) << "frozen waves, caustics off: nothing changes";
    if (glCapabilities.hasCubeMap) {
        EXPECT_EQ(cubeFloor(), bytesOf(scene->floorLight->floor().picture));
    }

    scene->caustics = 1;
    frame();
    const std::vector<std::uint8_t> on = pixels();
    EXPECT_GT(differingPixels(on, off, 2, colourBytes), 200) << "the lit floor shows through the water";
    if (glCapabilities.hasCubeMap) {
        EXPECT_EQ(cubeFloor(), bytesOf(scene->floorLight->floor().lit[0]));
    }
    EXPECT_NE(bytesOf(scene->floorLight->floor().lit[0]), bytesOf(scene->floorLight->floor().picture));

    scene->caustics = 0;
    frame();
    EXPECT_FALSE(scene->floorLight->litShown);
    EXPECT_EQ(differingPixels(pixels(), off, 0, colourBytes), 0) << "the plain floor is back";
    if (glCapabilities.hasCubeMap) {
        EXPECT_EQ(cubeFloor(), bytesOf(scene->floorLight->floor().picture));
    }
}

// The pool box alone (J held hides the water in mode 5): its floor, brighter and darker than
// the plain floor around the drop's rings, moves with the waves while the caustics are on.
TEST_F(SceneCaustics, PoolBoxFloorMovesWithTheWaves) {
    buildStill();
    keyState['J'] = 1;
    frame();
    const std::vector<std::uint8_t> plain = pixels();
    scene->water.addDrop(Vector3(0.0f, 0.02f, 0.0f), 1.0f);
    frame();
    frame();
    EXPECT_EQ(differingPixels(pixels(), plain, 0, colourBytes), 0) << "caustics off: the box does not see the waves";

    scene->caustics = 1;
    frame();
    const std::vector<std::uint8_t> first = pixels();
    int brighter = 0, darker = 0;
    for (std::size_t i = 0; i < first.size(); i += 4) {
        const int change = first[i] + first[i + 1] + first[i + 2] - plain[i] - plain[i + 1] - plain[i + 2];
        if (change > 30) ++brighter;
        if (change < -30) ++darker;
    }
    EXPECT_GT(brighter, 50);
    EXPECT_GT(darker, 50);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_GT(differingPixels(pixels(), first, 2, colourBytes), 50) << "the light moves as the waves spread";
    keyState['J'] = 0;
}

// Paused, the water stands still and so does its light: the floor is not lit again. A light map
// written over after the pause stays as written, and the frame, the lit picture and the cube
// map's floor stay as they were, until the index or the grid changes or the water resumes.
TEST_F(SceneCaustics, PausedWaterLeavesTheLitFloorAsItWas) {
    buildStill();
    ASSERT_NE(scene->floorLight, nullptr);
    FloorLight& light = *scene->floorLight;
    scene->caustics = 1;
    scene->water.addDrop(Vector3(0.0f, 0.02f, 0.0f), 1.0f);
    frame();
    frame();
    keyState[vk::Space] = 1;
    frame();
    ASSERT_EQ(scene->paused, 1);
    const std::vector<std::uint8_t> atPause = pixels(), litAtPause = bytesOf(light.floor().lit[0]);
    const std::vector<std::uint8_t> cubeAtPause = glCapabilities.hasCubeMap ? cubeFloor() : std::vector<std::uint8_t>();
    // Texels of the map other than the even 1 written over it.
    const auto uneven = [&] {
        return std::count_if(light.map.faces[LitFloor].light.begin(), light.map.faces[LitFloor].light.end(), [](float l) { return l != 1.0f; });
    };
    std::fill(light.map.faces[LitFloor].light.begin(), light.map.faces[LitFloor].light.end(), 1.0f);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        frame();
        EXPECT_EQ(uneven(), 0) << "the light is not gathered again";
        EXPECT_EQ(differingPixels(pixels(), atPause, 0, colourBytes), 0);
        EXPECT_EQ(bytesOf(light.floor().lit[0]), litAtPause);
        if (glCapabilities.hasCubeMap) {
            EXPECT_EQ(cubeFloor(), cubeAtPause);
        }
    }

    // Another index lights the floor anew; the index of the pause gives the same floor again.
    scene->relativeIndex = 1.2f;
    frame();
    EXPECT_GT(uneven(), 0);
    EXPECT_NE(bytesOf(light.floor().lit[0]), litAtPause);
    scene->relativeIndex = 1.33f;
    frame();
    EXPECT_EQ(bytesOf(light.floor().lit[0]), litAtPause);

    // Resumed, the light moves with the waves again.
    keyState[vk::Space] = 1;
    std::fill(light.map.faces[LitFloor].light.begin(), light.map.faces[LitFloor].light.end(), 1.0f);
    frame();
    ASSERT_EQ(scene->paused, 0);
    EXPECT_GT(uneven(), 0);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_GT(differingPixels(pixels(), atPause, 2, colourBytes), 50);

    // A new grid while paused is flat, and lights the floor evenly at once.
    keyState[vk::Space] = 1;
    frame();
    ASSERT_EQ(scene->paused, 1);
    scene->gridDivision = 50;
    frame();
    EXPECT_TRUE(light.litShown);
    EXPECT_EQ(bytesOf(light.floor().lit[0]), bytesOf(light.floor().picture));
}

// The lit picture, pixel by pixel, against the picture times (ambient + sun x the light map
// stretched bilinearly over it) worked out directly: a light that varies along both sides, up
// to four times a flat surface's (so that bright colours saturate), and a dark stripe at the
// first and last map rows, where the stretching starts and ends.
TEST_F(SceneCaustics, LitFloorIsThePictureTimesTheStretchedLight) {
    buildStill();
    ASSERT_NE(scene->floorLight, nullptr);
    FloorLight& light = *scene->floorLight;
    constexpr int n = CausticsMap::side;
    for (int row = 0; row < n; ++row) {
        for (int column = 0; column < n; ++column) {
            const bool stripe = row < 2 || row >= n - 2;
            light.map.faces[LitFloor].light[static_cast<std::size_t>(row) * n + column] =
                stripe ? 3.5f : 2.0f + 2.0f * std::sin(0.07f * column) * std::cos(0.05f * row);
        }
    }
    light.combine();

    const Image& picture = light.floor().picture;
    const Image& lit = light.floor().lit[0];
    ASSERT_EQ(picture.bytesPerPixel, 4);
    // Where pixel p of `count` reads the map: texel `first` and the weight of the next one.
    const auto sample = [](int p, int count, int& first) {
        const float at = (p + 0.5f) * n / count - 0.5f;
        first = std::clamp(static_cast<int>(std::floor(at)), 0, n - 2);
        return std::clamp(at - first, 0.0f, 1.0f);
    };
    int wrong = 0;
    for (int y = 0; y < picture.height && wrong < 5; ++y) {
        int j = 0;
        const float down = sample(y, picture.height, j);
        for (int x = 0; x < picture.width && wrong < 5; ++x) {
            int i = 0;
            const float across = sample(x, picture.width, i);
            const auto at = [&](int column, int row) { return light.map.at(column, row); };
            const float top = at(i, j) + across * (at(i + 1, j) - at(i, j));
            const float bottom = at(i, j + 1) + across * (at(i + 1, j + 1) - at(i, j + 1));
            const float gain = FloorLight::ambientLight + (1.0f - FloorLight::ambientLight) * (top + down * (bottom - top));
            const std::size_t pixel = (static_cast<std::size_t>(y) * picture.width + x) * 4;
            for (int k = 0; k < 4; ++k) {
                const int in = picture.pixels[pixel + k];
                const float expected = k == 3 ? in : std::min(255.0f, in * gain);
                if (std::fabs(lit.pixels[pixel + k] - expected) > 1.0f) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") byte " << k << ": " << int(lit.pixels[pixel + k])
                                  << ", not " << expected;
                    ++wrong;
                }
            }
        }
    }
}

// The lit value of one picture byte under a light l: the byte times 0.3 (the sky's share) +
// 0.7 x l, rounded and limited to 255 (alpha, k = 3, as it is). Worked out in tenths, so that
// for a light of whole 64ths the product is exact and a half rounds up.
int litByte(int in, int k, double l) {
    if (k == 3) return in;
    return static_cast<int>(std::min(255L, std::lround(in * (3.0 + 7.0 * l) / 10.0)));
}

// Light levels 1/16 + k x 5/64: the gains they give are whole 256ths, so that the lit bytes
// are exactly litByte's.
double exactLevel(int k) { return 0.0625 + k * 5.0 / 64.0; }

// Pixels of `lit` other than litByte of the picture under the light level(x, y); the first few
// are reported.
template <typename Level>
int wrongPixels(const FloorLight& light, Level level) {
    const Image& picture = light.floor().picture;
    const Image& lit = light.floor().lit[0];
    int wrong = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const double l = level(x, y);
            if (l < 0.0) continue;  // a pixel the case does not judge
            const std::size_t pixel = (static_cast<std::size_t>(y) * picture.width + x) * 4;
            for (int k = 0; k < 4; ++k) {
                const int expected = litByte(picture.pixels[pixel + k], k, l);
                if (lit.pixels[pixel + k] == expected) continue;
                if (++wrong <= 5) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") byte " << k << ": "
                                  << int(lit.pixels[pixel + k]) << ", not " << expected;
                }
                break;
            }
        }
    }
    return wrong;
}

// An even light lights every pixel alike: dimmer, unchanged, brighter and (at the last two
// levels, for most bytes) limited to 255.
TEST_F(SceneCaustics, EvenLightLightsEveryPixelByItsGain) {
    buildStill();
    ASSERT_NE(scene->floorLight, nullptr);
    FloorLight& light = *scene->floorLight;
    ASSERT_EQ(light.floor().picture.bytesPerPixel, 4);
    for (double level : {exactLevel(4), 1.0, exactLevel(19), exactLevel(32), 4.1875}) {
        SCOPED_TRACE(level);
        std::fill(light.map.faces[LitFloor].light.begin(), light.map.faces[LitFloor].light.end(), static_cast<float>(level));
        light.combine();
        EXPECT_EQ(wrongPixels(light, [&](int, int) { return level; }), 0);
    }
}

// A light in steps of two by two texels, each step another level: a pixel whose centre lies
// between the centres of one step's texels, along both sides, is lit by that step's level
// alone, whatever the weights of the two texels it reads.
TEST_F(SceneCaustics, LightInStepsLightsThePixelsInsideEachStepByItsLevel) {
    buildStill();
    ASSERT_NE(scene->floorLight, nullptr);
    FloorLight& light = *scene->floorLight;
    ASSERT_EQ(light.floor().picture.bytesPerPixel, 4);
    constexpr int n = CausticsMap::side;
    const auto stepLevel = [](int stepColumn, int stepRow) { return exactLevel((5 * stepColumn + 3 * stepRow) % 36); };
    for (int row = 0; row < n; ++row) {
        for (int column = 0; column < n; ++column) {
            const double level = stepLevel(column / 2, row / 2);
            light.map.faces[LitFloor].light[static_cast<std::size_t>(row) * n + column] = static_cast<float>(level);
        }
    }
    light.combine();
    // The step whose two texel centres a pixel centre lies between along a side, or -1.
    const auto stepOf = [](int p, int count) {
        const double at = (p + 0.5) * n / count;  // in texels
        const int step = static_cast<int>(std::floor((at - 0.5) / 2.0));
        return at >= 2.0 * step + 0.5 && at <= 2.0 * step + 1.5 ? step : -1;
    };
    int judged = 0;
    const int wrong = wrongPixels(light, [&](int x, int y) {
        const int across = stepOf(x, light.floor().picture.width), down = stepOf(y, light.floor().picture.height);
        if (across < 0 || down < 0) return -1.0;
        ++judged;
        return stepLevel(across, down);
    });
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(judged, light.floor().picture.width * light.floor().picture.height / 5) << "the case must judge many pixels";
}

std::size_t byteCount(const Image& image) {
    return static_cast<std::size_t>(image.width) * image.height * image.bytesPerPixel;
}

// Every face's lit picture and mipmaps, byte for byte, against each pixel worked out on its
// own: the light map stretched bilinearly over the lit rows (along the row first, then down),
// the gain 256 x (ambient + (1 - ambient) x light) rounded to whole 256ths and limited to
// 65535, each colour byte times it rounded and limited to 255 (alpha as it is), then each
// mipmap the rounded mean of the 2 x 2 block above it (a side of 1 along the other side alone).
// Pictures of uneven bytes (0, 1, 254, 255 among them, alpha not always opaque) under lights
// of 0, of 1, above it and so large that the gain is limited.
TEST_F(SceneCaustics, LitChainsArePixelByPixelTheStretchedLightAndTheMeans) {
    buildStill();
    ASSERT_NE(scene->floorLight, nullptr);
    FloorLight& light = *scene->floorLight;
    std::uint32_t random = 12345;
    const auto next = [&random] { return random = random * 1664525u + 1013904223u, random >> 8; };
    const float levels[] = {0.0f, 1.0f, 0.37f, 1.9f, 3.3f, 7.77f, 93.5f, 355.0f, 365.8f, 1e5f, 3e38f};
    const std::uint8_t edges[] = {0, 1, 2, 127, 128, 254, 255};
    for (FloorLight::LitPicture& each : light.faces) {
        Image& picture = each.picture;
        ASSERT_EQ(picture.bytesPerPixel, 4);
        for (std::size_t b = 0; b < byteCount(picture); ++b) {
            const std::uint32_t r = next();
            picture.pixels[b] = r % 4 == 0 ? edges[(r >> 2) % std::size(edges)] : static_cast<std::uint8_t>(r >> 4);
        }
        for (float& texel : light.map.faces[each.face].light) {
            const std::uint32_t r = next();
            texel = r % 3 == 0 ? levels[(r >> 2) % std::size(levels)] : static_cast<float>(r % 5000) / 1000.0f;
        }
    }
    light.combine();
    light.halveLevels();

    constexpr float sky = FloorLight::ambientLight, sun = 1.0f - FloorLight::ambientLight;
    // Where pixel p of `count` reads a map of `side` texels: the first texel, and the weight of
    // the next one.
    const auto sample = [](int p, int count, int side, int& first) {
        const float at = (p + 0.5f) * side / count - 0.5f;
        first = std::clamp(static_cast<int>(std::floor(at)), 0, side - 2);
        return std::clamp(at - first, 0.0f, 1.0f);
    };
    for (const FloorLight::LitPicture& each : light.faces) {
        SCOPED_TRACE(each.face);
        const Image& picture = each.picture;
        const LightMap& map = light.map.faces[each.face];
        ASSERT_EQ(each.lit[0].height, each.litRows);
        std::vector<std::vector<std::uint8_t>> expected(each.lit.size());
        expected[0].resize(byteCount(each.lit[0]));
        for (int y = 0; y < each.litRows; ++y) {
            int j = 0;
            const float down = sample(y, each.litRows, map.height, j);
            for (int x = 0; x < picture.width; ++x) {
                int i = 0;
                const float across = sample(x, picture.width, map.width, i);
                const auto at = [&](int column, int row) { return map.light[static_cast<std::size_t>(row) * map.width + column]; };
                const float top = at(i, j) + across * (at(i + 1, j) - at(i, j));
                const float bottom = at(i, j + 1) + across * (at(i + 1, j + 1) - at(i, j + 1));
                const float l = top + down * (bottom - top);
                const float scaled = 256.0f * sky + 0.5f + 256.0f * sun * l;
                const long gain = scaled >= 65535.0f ? 65535 : static_cast<long>(std::max(scaled, 0.0f));
                for (int k = 0; k < 4; ++k) {
                    const std::size_t b = (static_cast<std::size_t>(y) * picture.width + x) * 4 + k;
                    const long in = picture.pixels[b];
                    expected[0][b] = static_cast<std::uint8_t>(k == 3 ? in : std::min(255L, (in * gain + 128) / 256));
                }
            }
        }
        for (std::size_t level = 1; level < each.lit.size(); ++level) {
            const Image& from = each.lit[level - 1];
            const Image& to = each.lit[level];
            expected[level].resize(byteCount(to));
            for (int y = 0; y < to.height; ++y) {
                for (int x = 0; x < to.width; ++x) {
                    for (int k = 0; k < 4; ++k) {
                        int sum = 2;
                        for (int row : {2 * y, 2 * y + 1}) {
                            for (int column : {2 * x, 2 * x + 1}) {
                                const std::size_t b = (static_cast<std::size_t>(std::min(row, from.height - 1)) * from.width +
                                                       std::min(column, from.width - 1)) * 4 + k;
                                sum += expected[level - 1][b];
                            }
                        }
                        expected[level][(static_cast<std::size_t>(y) * to.width + x) * 4 + k] = static_cast<std::uint8_t>(sum / 4);
                    }
                }
            }
        }
        for (std::size_t level = 0; level < each.lit.size(); ++level) {
            SCOPED_TRACE(level);
            const Image& lit = each.lit[level];
            int wrong = 0;
            for (std::size_t b = 0; b < expected[level].size(); ++b) {
                if (lit.pixels[b] == expected[level][b]) continue;
                if (++wrong <= 5) {
                    ADD_FAILURE() << "pixel (" << b / 4 % lit.width << ", " << b / 4 / lit.width << ") byte " << b % 4 << ": "
                                  << int(lit.pixels[b]) << ", not " << int(expected[level][b]);
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

}  // namespace
