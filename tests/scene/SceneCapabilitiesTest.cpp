// The scene's use of the capability probe (construction) and of the screenshot (F12 in a frame).
#include "scene/Scene.h"

#include "platform/GlCapabilities.h"
#include "platform/ShellState.h"
#include "support/FakePlatform.h"
#include "support/SceneFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The window is open and its context current; data/ has no init.txt, so the scene runs on its
// defaults. Each test builds its scenes itself.
class SceneCapabilitiesTest : public SceneFixture<64, 48> {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        openWindow();
    }
};

TEST_F(SceneCapabilitiesTest, FullDriverBuildsWithoutWarningsAndUsesCubeMaps) {
    construct();
    EXPECT_FALSE(sceneBuildFailed);
    EXPECT_TRUE(fake::state.boxes.empty());
    EXPECT_EQ(scene->useCubeMap, 1);
}

GLint lightModelColorControl() {
    GLint value = 0;
    glGetIntegerv(GL_LIGHT_MODEL_COLOR_CONTROL, &value);
    return value;
}

// Where the driver has separate specular colour, the built scene's light model adds the
// specular light after texturing (a new context starts with a single colour).
TEST_F(SceneCapabilitiesTest, LightModelSeparatesSpecularWhereTheDriverHasIt) {
    ASSERT_EQ(lightModelColorControl(), GL_SINGLE_COLOR);
    construct();
    ASSERT_FALSE(sceneBuildFailed);
    ASSERT_TRUE(glCapabilities.hasSeparateSpecular);
    EXPECT_EQ(lightModelColorControl(), GL_SEPARATE_SPECULAR_COLOR);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Multitexture without its entry points (by either name) stops construction at once.
TEST_F(SceneCapabilitiesTest, MissingEntryPointFailsSceneBeforeAnyWarning) {
    fake::state.missingGlProcs = {"glMultiTexCoord2fARB", "glMultiTexCoord2f"};
    construct();
    EXPECT_TRUE(sceneBuildFailed);
    EXPECT_TRUE(fake::state.boxes.empty());
}

// Each F12 key-down gives exactly one screenshot of the viewport, and the key is consumed.
TEST_F(SceneCapabilitiesTest, F12TakesOneScreenshotPerKeyDown) {
    construct();
    ASSERT_FALSE(sceneBuildFailed);
    keyState[vk::F12] = 1;
    scene->frame();
    EXPECT_EQ(keyState[vk::F12], 0);
    ASSERT_TRUE(fs::exists("screen000.bmp"));
    EXPECT_EQ(fs::file_size("screen000.bmp"), 54u + 192u * 48u);

    scene->frame();
    EXPECT_FALSE(fs::exists("screen001.bmp"));
    keyState[vk::F12] = 1;
    scene->frame();
    EXPECT_TRUE(fs::exists("screen001.bmp"));
}

// ---- Drivers with extensions hidden (own processes, see HiddenExtensions.cmake) ----

class HiddenSceneTest : public SceneCapabilitiesTest {
protected:
    void SetUp() override {
        if (!std::getenv("LUMORA_HIDDEN_EXTENSIONS")) GTEST_SKIP() << "runs with extensions hidden only";
        SceneCapabilitiesTest::SetUp();
    }
};

using SceneHiddenOldDriver = HiddenSceneTest;

// Three warnings, in order, in the current language; each owned by the window, captioned
// "ERROR", with an OK button and no icon. The scene still builds and falls back to sphere maps.
TEST_F(SceneHiddenOldDriver, WarnsAboutEachMissingExtensionInBothLanguages) {
    struct Case {
        bool english;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {true,
         {"ARB_texture_cube_map unsupported !\nI'll use sphere mapping.", "GL_ARB_multitexture unsupported !",
          "GL_ARB_texture_env_combine unsupported !"}},
        {false,
         {"ARB_texture_cube_map nepodporovany !\nPouzije sa sphere mapping.",
          "GL_ARB_multitexture nepodporovany !", "GL_ARB_texture_env_combine nepodporovany !"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english ? "English" : "Slovak");
        fake::state.boxes.clear();
        englishLanguage = c.english;
        construct();
        EXPECT_FALSE(sceneBuildFailed);
        EXPECT_EQ(scene->useCubeMap, 0);
        EXPECT_EQ(fake::boxTexts(), c.texts);
        for (const fake::Box& box : fake::state.boxes) {
            EXPECT_EQ(box.caption, "ERROR");
            EXPECT_EQ(box.buttons, platform::BoxButtons::Ok);
            EXPECT_EQ(box.icon, platform::BoxIcon::None);
            EXPECT_TRUE(box.ownedByWindow);
        }
    }
}

// Each warning depends on its own flag only. The driver lacks all three; a flag set before the
// scene is built stands for one found earlier (flags are never cleared), so every combination
// of missing extensions can be shown on this one driver.
TEST_F(SceneHiddenOldDriver, WarnsOnlyAboutWhatIsMissing) {
    const std::string cube = "ARB_texture_cube_map unsupported !\nI'll use sphere mapping.";
    const std::string multi = "GL_ARB_multitexture unsupported !";
    const std::string combine = "GL_ARB_texture_env_combine unsupported !";
    struct Case {
        bool hasCubeMap, hasMultitexture, hasEnvCombine;
        std::vector<std::string> texts;
        int useCubeMap;
    };
    const Case cases[] = {
        {true, false, true, {multi}, 1},
        {false, true, true, {cube}, 0},
        {true, true, false, {combine}, 1},
        {true, true, true, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.hasCubeMap << c.hasMultitexture << c.hasEnvCombine);
        fake::state.boxes.clear();
        glCapabilities = GlCapabilities();
        glCapabilities.hasCubeMap = c.hasCubeMap;
        glCapabilities.hasMultitexture = c.hasMultitexture;
        glCapabilities.hasEnvCombine = c.hasEnvCombine;
        construct();
        EXPECT_FALSE(sceneBuildFailed);
        EXPECT_EQ(fake::boxTexts(), c.texts);
        EXPECT_EQ(scene->useCubeMap, c.useCubeMap);
    }
}

// A driver past OpenGL 1.3 whose list omits multitexture, combine and cube maps: they are in
// its core, so no warning is shown, cube maps are used and mode 6 draws without an error.
using SceneHiddenCoreOnly = HiddenSceneTest;

TEST_F(SceneHiddenCoreOnly, NoWarningsAndCubeMapsFromTheVersion) {
    construct();
    ASSERT_FALSE(sceneBuildFailed);
    EXPECT_TRUE(fake::state.boxes.empty()) << ::testing::PrintToString(fake::boxTexts());
    EXPECT_EQ(scene->useCubeMap, 1);
    scene->drawMode = DrawReflectionRefraction;
    scene->frame();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GlContext* gl = fake::glContext();
    ASSERT_NE(gl, nullptr);
    const Rgba centre = gl->pixel(width / 2, height / 2);
    EXPECT_GT(centre.r + centre.g + centre.b, 30);
}

// An OpenGL 1.1 driver without the separate specular colour extension: the light model keeps
// its single colour, and the scene builds and draws its lit and textured modes without an
// OpenGL error.
using SceneHiddenOpenGl11 = HiddenSceneTest;

TEST_F(SceneHiddenOpenGl11, LightModelKeepsASingleColourAndTheSceneDraws) {
    construct();
    ASSERT_FALSE(sceneBuildFailed);
    ASSERT_FALSE(glCapabilities.hasSeparateSpecular);
    EXPECT_EQ(lightModelColorControl(), GL_SINGLE_COLOR);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GlContext* gl = fake::glContext();
    ASSERT_NE(gl, nullptr);
    for (int mode : {DrawTriangles, DrawReflection, DrawReflectionRefraction}) {
        scene->drawMode = mode;
        scene->frame();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "mode " << mode;
        const Rgba centre = gl->pixel(width / 2, height / 2);  // the water below the start camera
        EXPECT_GT(centre.r + centre.g + centre.b, 30) << "mode " << mode;
    }
}

}  // namespace
