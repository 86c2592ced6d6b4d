// The GL error check between the frame's steps: a bad call shows as "GL error <name> after
// <step>" naming the step it happened in, a frame without one reports nothing in any mode, and
// the check off neither prints nor takes the pending error.
#include "scene/GlErrorCheck.h"

#include "platform/GlCapabilities.h"
#include "support/SceneFixture.h"
#include "ui/BitmapFont.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>

namespace {

class GlErrorCheck : public SceneFixture<64, 48> {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        build("showMenu = 0\n");
        if (HasFatalFailure()) return;
        scene->raindropsPerSecond = 0.0f;
        frame();  // whatever the construction left is the previous frame's business
    }
    void TearDown() override {
        glGetError();
        SceneFixture::TearDown();
    }

    // One frame with the check's report caught: what it printed.
    std::string reportOfFrame() {
        testing::internal::CaptureStderr();
        scene->frame();
        return testing::internal::GetCapturedStderr();
    }

    // Every mode, with the menu, the help page and the normal vectors on and off, on cube and
    // sphere maps: not one GL error in any step (the fixture's frame fails on a report).
    void everyModeReportsNothing() {
        for (int mode = 0; mode <= 6; ++mode) {
            for (int cube : {1, 0}) {
                for (int overlays : {0, 1}) {
                    SCOPED_TRACE("mode " + std::to_string(mode) + (cube ? ", cube maps" : ", sphere maps") +
                                 (overlays ? ", menu, help and normals" : ", nothing over it"));
                    scene->drawMode = mode;
                    scene->useCubeMap = cube && glCapabilities.hasCubeMap;
                    scene->showMenu = overlays;
                    scene->showHelp = overlays;
                    scene->drawNormals = overlays;
                    frame();
                    frame();
                }
            }
        }
        EXPECT_EQ(glcheck::reported(), 0);
    }
};

TEST(GlErrorName, NamesTheCodesAndShowsOthersInHex) {
    const std::pair<unsigned, const char*> cases[] = {
        {GL_INVALID_ENUM, "GL_INVALID_ENUM"},       {GL_INVALID_VALUE, "GL_INVALID_VALUE"},
        {GL_INVALID_OPERATION, "GL_INVALID_OPERATION"}, {GL_STACK_OVERFLOW, "GL_STACK_OVERFLOW"},
        {GL_STACK_UNDERFLOW, "GL_STACK_UNDERFLOW"}, {GL_OUT_OF_MEMORY, "GL_OUT_OF_MEMORY"},
        {0x0506, "GL_INVALID_FRAMEBUFFER_OPERATION"}, {0x1234, "0x1234"},
    };
    for (const auto& [code, name] : cases) EXPECT_STREQ(glcheck::errorName(code), name);
}

// Each fault is made before one frame; the report names the step the bad call came from.
// A texture name bound to the other target (a 2-D name to the cube-map target and the other way
// round) is refused by OpenGL with GL_INVALID_OPERATION.
TEST_F(GlErrorCheck, ReportsABadCallWithItsStep) {
    struct Case {
        const char* what;
        std::function<void(Scene&)> fault;
        const char* report;
    };
    const auto swap = [](Texture& a, Texture& b) { std::swap(a.glName, b.glName); };
    const Case cases[] = {
        {"an unknown enable between frames", [](Scene&) { glEnable(0x1234); },
         "GL error GL_INVALID_ENUM after the previous frame\n"},
        {"mode 4 on a cube map that is a 2-D texture",
         [&](Scene& s) {
             s.drawMode = DrawReflection;
             s.useCubeMap = 1;
             swap(s.reflectionCubeMap, s.sphereMap);
         },
         "GL error GL_INVALID_OPERATION after surface\n"},
        {"a pool wall that is a cube map",
         [&](Scene& s) {
             s.drawMode = DrawReflection;
             s.useCubeMap = 0;
             s.drawSkyBox = 1;
             swap(s.poolWalls[0], s.refractionCubeMap);
         },
         "GL error GL_INVALID_OPERATION after pool box\n"},
        {"a font picture that is a cube map",
         [&](Scene& s) {
             s.drawMode = DrawTriangles;
             swap(s.font->texture, s.refractionCubeMap);
         },
         "GL error GL_INVALID_OPERATION after text\n"},
    };
    ASSERT_TRUE(glCapabilities.hasCubeMap);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build("showMenu = 0\n");  // a fresh scene for each fault
        ASSERT_FALSE(HasFatalFailure());
        frame();
        glcheck::resetReported();
        c.fault(*scene);
        EXPECT_EQ(reportOfFrame(), c.report);
        EXPECT_EQ(glcheck::reported(), 1);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the check takes the error";
        glcheck::resetReported();  // made on purpose
    }
}

// Off, the check prints nothing and leaves the error pending for whoever looks next.
TEST_F(GlErrorCheck, OffItNeitherPrintsNorTakesTheError) {
    glcheck::setEnabled(false);
    glEnable(0x1234);
    EXPECT_EQ(reportOfFrame(), "");
    EXPECT_EQ(glcheck::reported(), 0);
    glcheck::setEnabled(true);
    testing::internal::CaptureStderr();
    EXPECT_EQ(glcheck::checkGlErrors("the test"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "GL error GL_INVALID_ENUM after the test\n");
    glcheck::resetReported();
}

TEST_F(GlErrorCheck, NormalFramesReportNothing) {
    everyModeReportsNothing();
}

// ---- A driver without multitexture, env_combine and cube maps (own process) ----

class GlErrorCheckHiddenOldDriver : public GlErrorCheck {
protected:
    void SetUp() override {
        if (!std::getenv("LUMORA_HIDDEN_EXTENSIONS")) GTEST_SKIP() << "runs with extensions hidden only";
        GlErrorCheck::SetUp();
    }
};

// The fallbacks (sphere maps, two passes, one texture unit) use no enum the driver lacks.
TEST_F(GlErrorCheckHiddenOldDriver, NormalFramesReportNothing) {
    ASSERT_FALSE(glCapabilities.hasCubeMap || glCapabilities.hasMultitexture || glCapabilities.hasEnvCombine);
    everyModeReportsNothing();
}

}  // namespace
