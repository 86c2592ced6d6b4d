// What every drawing routine promises to leave, checked on the state read back before and
// after it: one table of routines, each run in the state the scene's frame gives it (on a whole
// scene, after a frame of the default mode, and again with unusual values in the state it
// does not need), with the states it promises to change and their values; every other state
// must be as it found it. The same table runs on a driver without
// multitexture, env_combine and cube maps (own process), where the fallbacks draw: the
// two-pass mix, sphere maps, a single texture unit. A frame, too, leaves the next frame the
// state it found, in every mode.
#include "camera/Camera.h"
#include "image/PoolBox.h"
#include "platform/GlCapabilities.h"
#include "platform/Platform.h"
#include "render/CombinedDrawing.h"
#include "render/FresnelView.h"
#include "render/ReflectionDrawing.h"
#include "render/RefractionDrawing.h"
#include "scene/Screenshot.h"
#include "scene/TextOverlays.h"
#include "scene/UnderWater.h"
#include "support/GlStateSnapshot.h"
#include "support/SceneFixture.h"
#include "ui/BitmapFont.h"
#include "ui/Menu.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using Promises = std::vector<StatePromise>;

std::string unit(int u, const std::string& name) { return "unit " + std::to_string(u) + " " + name; }
std::string name(GLuint texture) { return std::to_string(texture); }
std::string plusOne(const std::string& depth) { return std::to_string(std::stoi(depth) + 1); }
std::string minusOne(const std::string& depth) { return std::to_string(std::stoi(depth) - 1); }

void append(Promises& to, const Promises& more) { to.insert(to.end(), more.begin(), more.end()); }

// Unit u's environment: combine with this RGB function and sources / operands 0 to 2.
Promises combine(int u, const char* function, const char* s0, const char* o0, const char* s1, const char* o1,
                 const char* s2, const char* o2) {
    return {{unit(u, "GL_TEXTURE_ENV_MODE"), "GL_COMBINE"}, {unit(u, "GL_COMBINE_RGB"), function},
            {unit(u, "GL_SOURCE0_RGB"), s0},  {unit(u, "GL_OPERAND0_RGB"), o0},
            {unit(u, "GL_SOURCE1_RGB"), s1},  {unit(u, "GL_OPERAND1_RGB"), o1},
            {unit(u, "GL_SOURCE2_RGB"), s2},  {unit(u, "GL_OPERAND2_RGB"), o2}};
}
// Where the one-pass modes leave the units: unit 0 modulating by combine, unit 1 set for the
// mix but disabled, unit 0 active.
Promises onePassUnits() {
    Promises p = combine(0, "GL_MODULATE", "GL_PREVIOUS", "GL_SRC_COLOR", "GL_TEXTURE", "GL_SRC_COLOR",
                         "GL_TEXTURE", "GL_SRC_ALPHA");
    append(p, combine(1, "GL_INTERPOLATE", "GL_TEXTURE", "GL_SRC_COLOR", "GL_PREVIOUS", "GL_SRC_COLOR",
                      "GL_PRIMARY_COLOR", "GL_SRC_ALPHA"));
    append(p, {{unit(0, "GL_TEXTURE_2D"), "on"}, {unit(1, "GL_TEXTURE_2D"), "off"},
               {unit(1, "GL_TEXTURE_CUBE_MAP"), "off"}, {"GL_ACTIVE_TEXTURE", "GL_TEXTURE0"},
               {"GL_CURRENT_COLOR", "1 1 1 *"}});
    return p;
}
Promises generation(const char* mode, bool r) {
    Promises p = {{unit(0, "GL_S GL_TEXTURE_GEN_MODE"), mode}, {unit(0, "GL_T GL_TEXTURE_GEN_MODE"), mode}};
    if (r) p.push_back({unit(0, "GL_R GL_TEXTURE_GEN_MODE"), mode});
    return p;
}

// The text mode's projection: glOrtho(0, 800, 0, 600, -1, 1).
const char* const textProjection = "0.0025 0 0 0 0 0.00333333 0 0 0 0 -1 0 -1 -1 0 1";

enum Needs { Any = 0, CubeMaps = 1, OnePass = 2 };

struct Contract {
    const char* routine;
    int needs;
    // The scene's own preparation just before the routine in its frame.
    std::function<void(Scene&)> prepare;
    std::function<void(Scene&)> draw;
    // What the routine leaves changed, from the state before it.
    std::function<Promises(Scene&, const GlStateSnapshot& before)> promises;
    // Undoes what the table row started for the routine (a text mode it draws inside).
    std::function<void(Scene&)> finish = [](Scene&) {};
};

// Before each surface mode the scene turns texturing and lighting off; the plain modes get
// lighting back on.
void beforeSurface(Scene&) {
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
}
void beforeLitSurface(Scene& s) {
    beforeSurface(s);
    glEnable(GL_LIGHTING);
}
void beforeText(Scene& s) {
    glEnable(GL_TEXTURE_2D);
    s.font->beginText();
}
Promises none(Scene&, const GlStateSnapshot&) { return {}; }
// Lines written inside the text mode leave white, the font's texture on and its blend.
Promises textLines(Scene&, const GlStateSnapshot&) {
    return {{"GL_MODELVIEW_MATRIX", "*"},
            {"GL_CURRENT_COLOR", "1 1 1 1"},
            {unit(0, "GL_TEXTURE_2D"), "on"},
            {"GL_BLEND_SRC", "GL_SRC_ALPHA"},
            {"GL_BLEND_DST", "GL_ONE_MINUS_SRC_COLOR"}};
}

std::vector<Contract> contracts() {
    const auto eye = [](Scene& s) { return s.camera->position; };
    return {
        {"drawPoints", Any, beforeLitSurface, [](Scene& s) { s.water.drawPoints(); },
         [](Scene&, const GlStateSnapshot&) { return Promises{{"GL_CURRENT_COLOR", "1 1 1 1"}}; }},
        {"drawLines", Any, beforeLitSurface, [](Scene& s) { s.water.drawLines(); }, none},
        {"drawTriangles", Any, beforeLitSurface, [](Scene& s) { s.water.drawTriangles(); }, none},
        {"drawNormalVectors", Any, [](Scene&) { glDisable(GL_LIGHTING); },
         [](Scene& s) { s.water.drawNormalVectors(0.1f); },
         [](Scene&, const GlStateSnapshot&) {
             return Promises{{unit(0, "GL_TEXTURE_2D"), "off"}, {"GL_LIGHTING", "off"}, {"GL_CURRENT_COLOR", "1 1 1 1"}};
         }},
        {"drawFresnelView", Any, beforeSurface,
         [=](Scene& s) { drawFresnelView(s.water, eye(s), s.relativeIndex, s.fresnelFormula); },
         [](Scene&, const GlStateSnapshot&) { return Promises{{"GL_CURRENT_COLOR", "1 1 1 1"}}; }},
        {"drawReflectionCubeMap", CubeMaps, beforeSurface,
         [](Scene& s) { drawReflectionCubeMap(s.water, s.reflectionCubeMap.glName); },
         [](Scene& s, const GlStateSnapshot&) {
             Promises p = generation("GL_REFLECTION_MAP", true);
             append(p, {{unit(0, "GL_TEXTURE_2D"), "on"},
                        {unit(0, "GL_TEXTURE_BINDING_CUBE_MAP"), name(s.reflectionCubeMap.glName)}});
             return p;
         }},
        {"drawReflectionSphereMap", Any, beforeSurface,
         [](Scene& s) { drawReflectionSphereMap(s.water, s.sphereMap.glName); },
         [](Scene& s, const GlStateSnapshot&) {
             Promises p = generation("GL_SPHERE_MAP", false);
             append(p, {{unit(0, "GL_TEXTURE_2D"), "on"},
                        {unit(0, "GL_TEXTURE_BINDING_2D"), name(s.sphereMap.glName)}});
             return p;
         }},
        {"drawRefractionCubeMap", CubeMaps, beforeSurface,
         [=](Scene& s) { drawRefractionCubeMap(s.water, eye(s), s.relativeIndex, s.refractionCubeMap.glName); },
         [](Scene& s, const GlStateSnapshot&) {
             return Promises{{unit(0, "GL_TEXTURE_BINDING_CUBE_MAP"), name(s.refractionCubeMap.glName)}};
         }},
        {"drawRefractionSphereMap", Any, beforeSurface,
         [=](Scene& s) { drawRefractionSphereMap(s.water, eye(s), s.relativeIndex, s.sphereMap.glName); },
         [](Scene& s, const GlStateSnapshot&) {
             return Promises{{unit(0, "GL_TEXTURE_2D"), "on"},
                             {unit(0, "GL_TEXTURE_BINDING_2D"), name(s.sphereMap.glName)}};
         }},
        {"drawCombinedCubeMap", CubeMaps | OnePass, beforeSurface,
         [=](Scene& s) {
             drawCombinedCubeMap(s.water, eye(s), s.relativeIndex, s.reflectionCubeMap.glName,
                                 s.refractionCubeMap.glName, s.fresnelFormula);
         },
         [](Scene& s, const GlStateSnapshot&) {
             Promises p = onePassUnits();
             append(p, generation("GL_REFLECTION_MAP", true));
             append(p, {{unit(0, "GL_TEXTURE_BINDING_CUBE_MAP"), name(s.reflectionCubeMap.glName)},
                        {unit(1, "GL_TEXTURE_BINDING_CUBE_MAP"), name(s.refractionCubeMap.glName)}});
             return p;
         }},
        {"drawCombinedSphereMap", OnePass, beforeSurface,
         [=](Scene& s) {
             drawCombinedSphereMap(s.water, eye(s), s.relativeIndex, s.sphereMap.glName,
                                   s.sphereMap.glName, s.fresnelFormula);
         },
         [](Scene& s, const GlStateSnapshot&) {
             Promises p = onePassUnits();
             append(p, generation("GL_SPHERE_MAP", false));
             append(p, {{unit(0, "GL_TEXTURE_BINDING_2D"), name(s.sphereMap.glName)},
                        {unit(1, "GL_TEXTURE_BINDING_2D"), name(s.sphereMap.glName)}});
             return p;
         }},
        {"drawCombinedTwoPass", Any, beforeSurface,
         [=](Scene& s) {
             drawCombinedTwoPass(s.water, eye(s), s.relativeIndex, s.sphereMap.glName,
                                 s.sphereMap.glName, s.fresnelFormula);
         },
         [](Scene& s, const GlStateSnapshot&) {
             Promises p = generation("GL_SPHERE_MAP", false);
             append(p, {{unit(0, "GL_TEXTURE_2D"), "on"},
                        {unit(0, "GL_TEXTURE_BINDING_2D"), name(s.sphereMap.glName)},
                        {"GL_BLEND", "off"}, {"GL_DEPTH_FUNC", "GL_LESS"}, {"GL_DEPTH_WRITEMASK", "on"},
                        {"GL_BLEND_SRC", "GL_SRC_ALPHA"}, {"GL_BLEND_DST", "GL_ONE_MINUS_SRC_ALPHA"},
                        {"GL_CURRENT_COLOR", "1 1 1 *"}});
             return p;
         }},
        {"drawPoolBox", Any,
         [](Scene&) {
             glEnable(GL_TEXTURE_2D);
             glEnable(GL_CULL_FACE);
         },
         [](Scene& s) { drawPoolBox(s.poolWalls, 5.0f); },
         [](Scene& s, const GlStateSnapshot&) {
             return Promises{{unit(0, "GL_TEXTURE_BINDING_2D"), name(s.poolWalls[poolWallCount - 1].glName)}};
         },
         [](Scene&) { glDisable(GL_CULL_FACE); }},
        {"takeScreenshot", Any, [](Scene&) {},
         [](Scene&) { ASSERT_TRUE(takeScreenshot(0, 0, viewportWidth, viewportHeight)); }, none},
        {"beginText", Any, [](Scene&) { glEnable(GL_TEXTURE_2D); }, [](Scene& s) { s.font->beginText(); },
         [](Scene& s, const GlStateSnapshot& before) {
             return Promises{{"GL_BLEND", "on"},
                             {"GL_BLEND_SRC", "GL_SRC_ALPHA"},
                             {"GL_BLEND_DST", "GL_ONE_MINUS_SRC_COLOR"},
                             {"GL_DEPTH_TEST", "off"},
                             {unit(0, "GL_TEXTURE_BINDING_2D"), name(s.font->texture.glName)},
                             {"GL_PROJECTION_STACK_DEPTH", plusOne(before["GL_PROJECTION_STACK_DEPTH"])},
                             {"GL_MODELVIEW_STACK_DEPTH", plusOne(before["GL_MODELVIEW_STACK_DEPTH"])},
                             {"GL_PROJECTION_MATRIX", textProjection}};
         },
         [](Scene& s) { s.font->endText(); }},
        {"endText", Any, beforeText, [](Scene& s) { s.font->endText(); },
         [](Scene&, const GlStateSnapshot& before) {
             return Promises{{"GL_BLEND", "off"},
                             {"GL_DEPTH_TEST", "on"},
                             {"GL_PROJECTION_STACK_DEPTH", minusOne(before["GL_PROJECTION_STACK_DEPTH"])},
                             {"GL_MODELVIEW_STACK_DEPTH", minusOne(before["GL_MODELVIEW_STACK_DEPTH"])},
                             {"GL_PROJECTION_MATRIX", "*"},
                             {"GL_MODELVIEW_MATRIX", "*"}};
         }},
        {"drawFrameRateText", Any, beforeText,
         [](Scene& s) { drawFrameRateText(*s.font, 60.0f, s.fpsText, sizeof s.fpsText); },
         [](Scene&, const GlStateSnapshot&) { return Promises{{"GL_MODELVIEW_MATRIX", "*"}}; },
         [](Scene& s) { s.font->endText(); }},
        {"drawHelpOverlay", Any, beforeText, [](Scene& s) { drawHelpOverlay(*s.font, true); }, textLines,
         [](Scene& s) { s.font->endText(); }},
        // The water's tint: what begin sets, end takes away again (around the box, as the
        // scene's frame draws it from under the water).
        {"beginUnderWaterTint", Any, [](Scene&) {}, [](Scene&) { beginUnderWaterTint(); },
         [](Scene&, const GlStateSnapshot&) {
             Promises p = {{"GL_FOG", "on"}, {"GL_FOG_MODE", std::to_string(GL_EXP)},
                           {"GL_FOG_DENSITY", "0.12"}, {"GL_FOG_COLOR", "0.05 0.33 0.38 1"}};
             if (glCapabilities.hasFogDistance) p.push_back({"GL_FOG_DISTANCE_MODE_NV", std::to_string(GL_EYE_RADIAL_NV)});
             return p;
         },
         [](Scene&) { endUnderWaterTint(); }},
        {"beginUnderWaterTint, the pool box, endUnderWaterTint", Any, [](Scene&) { glEnable(GL_TEXTURE_2D); },
         [](Scene& s) {
             beginUnderWaterTint();
             underWaterTintByDepth();
             drawPoolBox(s.poolWalls, 5.0f);
             endUnderWaterTint();
         },
         [](Scene& s, const GlStateSnapshot&) {
             return Promises{{unit(0, "GL_TEXTURE_BINDING_2D"), name(s.poolWalls[poolWallCount - 1].glName)}};
         }},
        {"drawNoteLine", Any, beforeText, [](Scene& s) { drawNoteLine(*s.font, "Paused"); }, textLines,
         [](Scene& s) { s.font->endText(); }},
        {"Menu::drawAndHandleInput", Any, [](Scene&) {}, [](Scene& s) { s.englishMenu->drawAndHandleInput(0.02f); },
         [](Scene& s, const GlStateSnapshot&) {
             return Promises{{unit(0, "GL_TEXTURE_2D"), "on"},
                             {"GL_BLEND", "off"},
                             {"GL_BLEND_SRC", "GL_SRC_ALPHA"},
                             {"GL_BLEND_DST", "GL_ONE_MINUS_SRC_COLOR"},
                             {"GL_CURRENT_COLOR", "1 1 1 1"},
                             {unit(0, "GL_TEXTURE_BINDING_2D"), name(s.font->texture.glName)}};
         }},
    };
}

class StateContracts : public SceneFixture<64, 48> {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        build("showMenu = 1\n");
        if (HasFatalFailure()) return;
        scene->raindropsPerSecond = 0.0f;
        scope = glStateScopeOf(glCapabilities);
    }

    bool driverHas(int needs) const {
        if ((needs & CubeMaps) && !glCapabilities.hasCubeMap) return false;
        if ((needs & OnePass) && !(glCapabilities.hasMultitexture && glCapabilities.hasEnvCombine)) return false;
        return true;
    }

    // State no routine needs, set to values the scene never has: a routine that sets one of
    // them, even to the scene's own value, or fails to put one back, then shows.
    void setUnusualState() {
        glBlendFunc(GL_DST_COLOR, GL_ZERO);
        glPolygonOffset(2.0f, 3.0f);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
        glCullFace(GL_FRONT);
        glShadeModel(GL_FLAT);
        for (GLenum coord : {GL_S, GL_T, GL_R}) glTexGeni(coord, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
        if (scope.multitexture) {
            // The program never switches the client-side unit; a routine must not rely on it.
            const auto clientActiveTexture =
                reinterpret_cast<PFNGLCLIENTACTIVETEXTUREARBPROC>(platform::getGlProcAddress("glClientActiveTextureARB"));
            ASSERT_NE(clientActiveTexture, nullptr);
            clientActiveTexture(GL_TEXTURE1_ARB);
        }
    }

    // Every routine the driver can run, each after a frame of the default mode and the scene's
    // preparation, once in the state the frame leaves and once with unusual values in the
    // state it does not need; returns how many routines ran.
    int checkEveryContract() {
        int checked = 0;
        for (const Contract& c : contracts()) {
            if (!driverHas(c.needs)) continue;
            for (bool unusual : {false, true}) {
                SCOPED_TRACE(std::string(c.routine) + (unusual ? ", unusual start" : ", the frame's state"));
                scene->drawMode = DrawReflectionRefraction;
                frame();
                glPushAttrib(GL_ALL_ATTRIB_BITS);
                glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
                c.prepare(*scene);
                if (unusual) setUnusualState();
                const GlStateSnapshot before = snapshotGlState(scope);
                c.draw(*scene);
                EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
                const GlStateSnapshot after = snapshotGlState(scope);
                EXPECT_EQ(brokenPromises(before, after, c.promises(*scene, before)), "")
                    << c.routine << " changed what it does not promise to, or left a promised state wrong";
                c.finish(*scene);
                glPopClientAttrib();
                glPopAttrib();
                EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
            }
            ++checked;
        }
        return checked;
    }

    // Two frames in a row in every mode and path, from above the water and from under it (where
    // the frame tints the pool's pictures), leave the same state: nothing a frame changes piles
    // up or is left for the next one to find.
    void framesLeaveTheStateTheyFound() {
        for (int mode = 0; mode <= 6; ++mode) {
            for (int cube : {1, 0}) {
                for (int overlays : {1, 0}) {
                    for (bool below : {false, true}) {
                        SCOPED_TRACE("mode " + std::to_string(mode) + (cube ? ", cube maps" : ", sphere maps") +
                                     (overlays ? ", menu, help, normals" : ", no overlays") +
                                     (below ? ", under the water" : ""));
                        Camera& camera = *scene->camera;
                        camera.orbitCenter = camera.position = Vector3(1.0f, below ? -2.0f : 2.0f, 3.0f);
                        camera.orbitDistance = 0.0f;
                        scene->drawMode = mode;
                        scene->useCubeMap = cube && glCapabilities.hasCubeMap;
                        scene->showMenu = scene->showHelp = scene->drawNormals = overlays;
                        frame();
                        const GlStateSnapshot first = snapshotGlState(scope);
                        frame();
                        EXPECT_EQ(brokenPromises(first, snapshotGlState(scope), {}), "");
                        EXPECT_FALSE(glIsEnabled(GL_FOG));
                    }
                }
            }
        }
    }

    GlStateScope scope;
};

TEST_F(StateContracts, EveryRoutineLeavesWhatItPromises) {
    ASSERT_TRUE(glCapabilities.hasCubeMap && glCapabilities.hasMultitexture && glCapabilities.hasEnvCombine);
    EXPECT_EQ(checkEveryContract(), static_cast<int>(contracts().size()));
}

TEST_F(StateContracts, FramesLeaveTheStateTheyFound) { framesLeaveTheStateTheyFound(); }

// The check itself: a routine that leaves a state it does not promise, or a promised one wrong,
// is named with the state, its value before and after.
TEST_F(StateContracts, BrokenPromisesNameTheStateBeforeAndAfter) {
    const GlStateSnapshot before = snapshotGlState(scope);
    glEnable(GL_BLEND);
    glColor4f(1.0f, 0.5f, 1.0f, 1.0f);
    const GlStateSnapshot after = snapshotGlState(scope);
    glDisable(GL_BLEND);
    EXPECT_EQ(brokenPromises(before, after, {{"GL_CURRENT_COLOR", "1 1 1 *"}}),
              "GL_BLEND: before off, after on (promised unchanged)\n"
              "GL_CURRENT_COLOR: before 1 1 1 1, after 1 0.5 1 1 (promised 1 1 1 *)\n");
    EXPECT_EQ(brokenPromises(before, before, {{"GL_NO_SUCH_STATE", "on"}}),
              "GL_NO_SUCH_STATE: promised on, but no such state\n");
    EXPECT_EQ(brokenPromises(before, after, {{"GL_BLEND", "on"}, {"GL_CURRENT_COLOR", "*"}}), "");
}

// ---- A driver without multitexture, env_combine and cube maps (own process) ----

class StateContractsHiddenOldDriver : public StateContracts {
protected:
    void SetUp() override {
        if (!std::getenv("LUMORA_HIDDEN_EXTENSIONS")) GTEST_SKIP() << "runs with extensions hidden only";
        StateContracts::SetUp();
    }
};

// The fallbacks keep the same promises: two passes, sphere maps, unit 0 alone.
TEST_F(StateContractsHiddenOldDriver, EveryRoutineLeavesWhatItPromises) {
    ASSERT_FALSE(glCapabilities.hasCubeMap || glCapabilities.hasMultitexture || glCapabilities.hasEnvCombine);
    EXPECT_GE(checkEveryContract(), 15);
}

TEST_F(StateContractsHiddenOldDriver, FramesLeaveTheStateTheyFound) { framesLeaveTheStateTheyFound(); }

}  // namespace
