// The scene's dispatch of the textured surface modes 3 to 6, on a whole Scene in a headless
// context with environment maps of one flat colour each, so that the colour in the middle of
// the picture tells which map (and which path of mode 6) drew the water.
#include "scene/Scene.h"

#include "camera/Camera.h"
#include "platform/GlCapabilities.h"
#include "platform/ShellState.h"
#include "render/CombinedDrawing.h"
#include "render/Fresnel.h"
#include "render/SurfaceDrawingFixture.h"
#include "support/FakePlatform.h"
#include "support/SceneFixture.h"
#include "support/WaterTint.h"

#include <GL/glext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

const Colour reflectionCubeColour{200, 0, 0}, refractionCubeColour{0, 200, 0};
const Colour sphereColour{0, 0, 200};
const Colour reflectionSphereColour{0, 0, 200}, refractionSphereColour{200, 200, 0};

class SceneSurfaceModes : public SceneFixture<80, 60> {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        build("showMenu = 0\n");  // no menu panel over the water under test
        if (HasFatalFailure()) return;
        gl = fake::glContext();
        scene->drawSkyBox = 0;
        scene->raindropsPerSecond = 0.0f;
    }

    // Puts the test's own maps in place of the scene's: the cube maps of two colours, the one
    // sphere map (reflection and refraction alike) of a third. For the paths that mix two
    // sphere maps, two more of their own colours, drawn with by drawWithSphereMaps; the
    // refraction one is transparent unless `opaqueRefraction`: the two-pass path blends by the
    // texel's alpha times w and so shows only the reflection, where the one-pass path mixes by w
    // alone.
    void useFlatMaps(bool opaqueRefraction) {
        if (glCapabilities.hasCubeMap) {
            const Colour reflection[6] = {reflectionCubeColour, reflectionCubeColour, reflectionCubeColour,
                                          reflectionCubeColour, reflectionCubeColour, reflectionCubeColour};
            const Colour refraction[6] = {refractionCubeColour, refractionCubeColour, refractionCubeColour,
                                          refractionCubeColour, refractionCubeColour, refractionCubeColour};
            replace(scene->reflectionCubeMap, makeSolidCubeMap(reflection));
            replace(scene->refractionCubeMap, makeSolidCubeMap(refraction));
        }
        replace(scene->sphereMap, makeSolidTexture(sphereColour));
        reflectionSphere = makeSolidTexture(reflectionSphereColour);
        refractionSphere = makeSolidTexture(refractionSphereColour, opaqueRefraction ? 255 : 0);
    }
    // The picture mode 6 draws on sphere maps with the two maps of useFlatMaps, one pass or two,
    // as the scene's frame draws it (its view and surface as they stand after the last frame);
    // the pixel in the middle.
    Rgba drawWithSphereMaps(bool twoPass) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        scene->camera->applyView();
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_LIGHTING);
        const Vector3 eye = scene->camera->position;
        if (twoPass) {
            drawCombinedTwoPass(scene->water, eye, scene->relativeIndex, reflectionSphere, refractionSphere,
                                scene->fresnelFormula);
        } else {
            drawCombinedSphereMap(scene->water, eye, scene->relativeIndex, reflectionSphere, refractionSphere,
                                  scene->fresnelFormula);
        }
        glEnable(GL_TEXTURE_2D);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return gl->pixel(width / 2, height / 2);
    }
    static void replace(Texture& texture, GLuint name) {
        if (texture.glName) glDeleteTextures(1, &texture.glName);
        texture.glName = name;
    }
    // One frame; the pixel in the middle of the picture (the water below the start camera).
    Rgba frameCentre() {
        frame(0.01);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return gl->pixel(width / 2, height / 2);
    }

    GlContext* gl = nullptr;  // the fake window's context
    GLuint reflectionSphere = 0, refractionSphere = 0;  // useFlatMaps' two sphere maps
};

void expectColour(const Rgba& pixel, int r, int g, int b) {
    EXPECT_NEAR(pixel.r, r, 2);
    EXPECT_NEAR(pixel.g, g, 2);
    EXPECT_NEAR(pixel.b, b, 2);
}

// Every row of the dispatch table, by the map whose colour shows. "Set ratio" 0 shows the
// reflection, 1 the refraction, 0.5 their mix; the driver's flags are switched off after the
// scene is built to stand for drivers without them.
TEST_F(SceneSurfaceModes, EachModeDrawsWithItsMaps) {
    struct Case {
        const char* what;
        int drawMode, useCubeMap;
        float ratio;
        bool multitexture, combine, cubeMaps;
        Colour expected;
    };
    const Case cases[] = {
        {"reflection, cube map", 4, 1, 0, true, true, true, reflectionCubeColour},
        {"reflection, sphere map", 4, 0, 0, true, true, true, sphereColour},
        {"reflection, cube map chosen but missing", 4, 1, 0, true, true, false, sphereColour},
        {"refraction, cube map", 5, 1, 0, true, true, true, refractionCubeColour},
        {"refraction, sphere map", 5, 0, 0, true, true, true, sphereColour},
        {"refraction, cube map chosen but missing", 5, 1, 0, true, true, false, sphereColour},
        {"both, cube map, ratio 0", 6, 1, 0, true, true, true, reflectionCubeColour},
        {"both, cube map, ratio 1", 6, 1, 1, true, true, true, refractionCubeColour},
        {"both, sphere map, ratio 0.5", 6, 0, 0.5f, true, true, true, sphereColour},
        {"both, cube map chosen but missing", 6, 1, 0.5f, true, true, false, sphereColour},
        {"both without env_combine", 6, 1, 0.5f, true, false, true, sphereColour},
        {"both without multitexture", 6, 1, 0.5f, false, true, true, sphereColour},
        {"Fresnel view, ratio 0.25", 3, 1, 0.25f, true, true, true, {191, 191, 191}},
    };
    const GlCapabilities probed = glCapabilities;
    ASSERT_TRUE(probed.hasMultitexture && probed.hasEnvCombine && probed.hasCubeMap);
    useFlatMaps(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        glCapabilities = probed;
        glCapabilities.hasMultitexture = c.multitexture;
        glCapabilities.hasEnvCombine = c.combine;
        glCapabilities.hasCubeMap = c.cubeMaps;
        scene->drawMode = c.drawMode;
        scene->useCubeMap = c.useCubeMap;
        scene->fresnelFormula = FresnelSetRatio;
        scene->reflectionRatio = c.ratio;
        expectColour(frameCentre(), c.expected.r, c.expected.g, c.expected.b);
    }
    // Mode 6's sphere-map paths with two maps of their own: ratio 0 the reflection, 1 the
    // refraction, 0.5 their mix; two passes (the refraction transparent) the reflection alone.
    glCapabilities = probed;
    const struct {
        float ratio;
        bool twoPass;
        Colour expected;
    } mixes[] = {{0.0f, false, reflectionSphereColour},
                 {1.0f, false, refractionSphereColour},
                 {0.5f, false, {100, 100, 100}},
                 {0.5f, true, reflectionSphereColour}};
    for (const auto& mix : mixes) {
        SCOPED_TRACE(std::string(mix.twoPass ? "two passes, ratio " : "one pass, ratio ") + std::to_string(mix.ratio));
        scene->reflectionRatio = mix.ratio;
        expectColour(drawWithSphereMaps(mix.twoPass), mix.expected.r, mix.expected.g, mix.expected.b);
    }
}

// The menu's "Schlick (physical)" reaches mode 3 and both one-pass paths of mode 6 through the
// same weight: in the middle of the start view (about 51 degrees from the normal) a flat
// surface reflects only R = R0 + (1 - R0)(1 - cos)^5, under 3 %, so mode 3 is nearly black and
// mode 6 nearly the refraction map alone.
TEST_F(SceneSurfaceModes, SchlickWeighsModesThreeAndSix) {
    useFlatMaps(true);
    keyState['N'] = 1;  // flat
    scene->fresnelFormula = FresnelSchlick;
    scene->drawMode = DrawFresnel;
    const Rgba grey = frameCentre();
    const float cosine = -normalize(scene->camera->forward).y;  // the middle ray is the view direction
    const float r0 = 0.020059f;
    const float w = 1.0f - (r0 + (1.0f - r0) * std::pow(1.0f - cosine, 5.0f));
    ASSERT_GT(w, 0.95f);
    expectColour(grey, 255 * (1 - w), 255 * (1 - w), 255 * (1 - w));
    scene->drawMode = DrawReflectionRefraction;
    scene->useCubeMap = 1;
    expectColour(frameCentre(), 200 * (1 - w), 200 * w, 0);
    scene->useCubeMap = 0;
    frameCentre();
    expectColour(drawWithSphereMaps(false), 200 * w, 200 * w, 200 * (1 - w));
}

// Holding J in mode 5 with cube maps shows the pool without its water: here nothing at all.
TEST_F(SceneSurfaceModes, HoldingJHidesTheRefractingSurface) {
    useFlatMaps(true);
    scene->drawMode = DrawRefraction;
    keyState['J'] = 1;
    expectColour(frameCentre(), 0, 0, 0);
    scene->useCubeMap = 0;
    expectColour(frameCentre(), sphereColour.r, sphereColour.g, sphereColour.b);
}

// After mode 6 frames on either one-pass path, the lit triangles of mode 2 look exactly as
// they did before any of them (a trace of unit 1 would tint them with its map).
TEST_F(SceneSurfaceModes, LitTrianglesAfterModeSixShowNoTraceOfUnitOne) {
    useFlatMaps(true);
    keyState['N'] = 1;  // the reset key: the same flat surface in every frame
    scene->drawMode = DrawTriangles;
    frameCentre();
    // The frame-rate text in the top rows changes from frame to frame; it is not compared.
    const auto withoutText = [](Picture picture) {
        std::fill(picture.end() - 4 * width * 4, picture.end(), 0);
        return picture;
    };
    const Picture before = withoutText(gl->readPixels());
    ASSERT_GT(coveredPixels(before), width * height / 4);
    for (int useCubeMap : {1, 0}) {
        SCOPED_TRACE(useCubeMap);
        scene->useCubeMap = useCubeMap;
        scene->drawMode = DrawReflectionRefraction;
        frameCentre();
        scene->drawMode = DrawTriangles;
        frameCentre();
        EXPECT_EQ(maxDifference(withoutText(gl->readPixels()), before), 0);
    }
}

// ---- A driver without multitexture, env_combine and cube maps (own process) ----

class SceneSurfaceModesHiddenOldDriver : public SceneSurfaceModes {
protected:
    void SetUp() override {
        if (!std::getenv("LUMORA_HIDDEN_EXTENSIONS")) GTEST_SKIP() << "runs with extensions hidden only";
        SceneSurfaceModes::SetUp();
    }
};

// Mode 6 takes the two-pass path on the sphere map (the one-pass paths would need entry
// points this driver does not have, and the frame's error check would see them fail), even
// with cube mapping turned on; modes 4 and 5 use the sphere map too. With two maps of their
// own the two passes mix them by the ratio.
TEST_F(SceneSurfaceModesHiddenOldDriver, ModeSixBlendsTwoPassesOnSphereMaps) {
    ASSERT_FALSE(glCapabilities.hasEnvCombine);
    ASSERT_FALSE(glCapabilities.hasMultitexture);
    useFlatMaps(true);
    scene->useCubeMap = 1;
    scene->fresnelFormula = FresnelSetRatio;
    scene->reflectionRatio = 0.5f;
    for (int mode : {DrawReflectionRefraction, DrawReflection, DrawRefraction}) {
        SCOPED_TRACE(mode);
        scene->drawMode = mode;
        expectColour(frameCentre(), sphereColour.r, sphereColour.g, sphereColour.b);
    }
    scene->drawMode = DrawReflectionRefraction;
    frameCentre();
    expectColour(drawWithSphereMaps(true), 100, 100, 100);
    scene->reflectionRatio = 0.0f;
    expectColour(drawWithSphereMaps(true), reflectionSphereColour.r, reflectionSphereColour.g, reflectionSphereColour.b);
}

// The refraction pass shows over the whole surface at every pose: from the start, looking
// straight down (Page Down held until the pitch stops) and from below (Page Up held until it
// stops, which puts the orbiting camera under the water looking up). With "Set ratio" 1 every
// pixel of the water is the refraction map's colour (from below, tinted by the water), with
// 0.5 the even mix (from above; from below the weight is 1 beyond Snell's window); the
// reflection's colour shows nowhere.
TEST_F(SceneSurfaceModesHiddenOldDriver, RefractionPassCoversTheSurfaceAtEveryPose) {
    ASSERT_FALSE(glCapabilities.hasMultitexture);
    useFlatMaps(true);
    scene->drawMode = DrawReflectionRefraction;
    scene->fresnelFormula = FresnelSetRatio;
    keyState['N'] = 1;  // the reset key: a flat surface, the same in every frame
    struct Pose {
        const char* what;
        unsigned char key;  // held for the frames before the picture; 0: the start pose
        float forwardY;     // the camera's vertical view component there
    };
    const Pose poses[] = {{"start pose", 0, -0.63f}, {"straight down", vk::Next, -1.0f}, {"from below", vk::Prior, 1.0f}};
    for (const Pose& pose : poses) {
        SCOPED_TRACE(pose.what);
        if (pose.key) {
            keyState[pose.key] = 1;
            for (int i = 0; i < 200; ++i) frame(0.02);
            keyState[pose.key] = 0;
        }
        ASSERT_NEAR(scene->camera->forward.y, pose.forwardY, 0.01f);
        const struct {
            float ratio;
            Colour colour;
        } mixes[] = {{1.0f, refractionSphereColour}, {0.5f, {100, 100, 100}}};
        const bool below = pose.forwardY > 0.0f;
        for (const auto& mix : mixes) {
            SCOPED_TRACE(mix.ratio);
            if (below && mix.ratio != 1.0f) continue;
            scene->reflectionRatio = mix.ratio;
            frameCentre();
            drawWithSphereMaps(true);
            int water = 0, wrong = 0;
            const Picture picture = gl->readPixels();
            for (int y = 0; y < height * 29 / 30 - 1; ++y) {  // the frame-rate text sits in the top rows
                for (int x = 0; x < width; ++x) {
                    const std::uint8_t* p = &picture[4 * (y * width + x)];
                    if (p[0] + p[1] + p[2] == 0) continue;  // no water there
                    ++water;
                    std::array<int, 3> expected = {mix.colour.r, mix.colour.g, mix.colour.b};
                    if (below) expected = nearestTintedColour(expected, {p[0], p[1], p[2]});
                    if (std::abs(p[0] - expected[0]) > 2 || std::abs(p[1] - expected[1]) > 2 ||
                        std::abs(p[2] - expected[2]) > 2) {
                        if (++wrong <= 3) {
                            ADD_FAILURE() << "pixel " << x << "," << y << ": " << int(p[0]) << "," << int(p[1]) << ","
                                          << int(p[2]);
                        }
                    }
                }
            }
            EXPECT_EQ(wrong, 0) << "of " << water << " water pixels";
            EXPECT_GT(water, width * height / 2);
        }
    }
}

}  // namespace
