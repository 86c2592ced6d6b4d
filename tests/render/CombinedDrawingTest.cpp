// Mode 6 on pictures read back: the mix by the Fresnel weight at its limits equals the single
// images, the one-pass and two-pass paths agree, and nothing of unit 1 outlives the drawing.
#include "render/CombinedDrawing.h"

#include "platform/GlCapabilities.h"
#include "render/Fresnel.h"
#include "render/ReflectionDrawing.h"
#include "render/RefractionDrawing.h"
#include "render/SurfaceDrawingFixture.h"

#include <GL/glext.h>

#include <cmath>

namespace {

class CombinedDrawing : public SurfaceDrawingWithMaps {
protected:
    void SetUp() override {
        SurfaceDrawingWithMaps::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(glCapabilities.hasMultitexture && glCapabilities.hasEnvCombine && glCapabilities.hasCubeMap);
        makeRipples();
        makeMaps();
    }

    // The three paths of mode 6 on the fixture's maps.
    enum Path { PathCubeMap, PathSphereMap, PathTwoPass };
    Picture drawCombined(Path path, int formula, float relativeIndex = 1.33f) {
        return draw([&] {
            if (path == PathCubeMap) {
                drawCombinedCubeMap(water, eye, relativeIndex, reflectionCube, refractionCube, formula);
            } else if (path == PathSphereMap) {
                drawCombinedSphereMap(water, eye, relativeIndex, reflectionSphere, refractionSphere, formula);
            } else {
                drawCombinedTwoPass(water, eye, relativeIndex, reflectionSphere, refractionSphere, formula);
            }
            glDisable(GL_TEXTURE_2D);  // as the scene does before each surface
        });
    }
    Picture drawReflection(Path path) {
        return draw([&] {
            if (path == PathCubeMap) drawReflectionCubeMap(water, reflectionCube);
            else drawReflectionSphereMap(water, reflectionSphere);
            glDisable(GL_TEXTURE_2D);
        });
    }
    Picture drawRefraction(Path path) {
        return draw([&] {
            if (path == PathCubeMap) drawRefractionCubeMap(water, eye, 1.33f, refractionCube);
            else drawRefractionSphereMap(water, eye, 1.33f, refractionSphere);
            glDisable(GL_TEXTURE_2D);
        });
    }
};

const char* pathName(int path) { return path == 0 ? "cube map" : path == 1 ? "sphere map" : "two passes"; }

// "Set ratio" 0 is pure reflection (mode 4 on the same maps), 1 pure refraction (mode 5), on
// every path: the combiner's interpolation and the two-pass blend reach both ends exactly.
TEST_F(CombinedDrawing, SetRatioEndsEqualReflectionAndRefraction) {
    for (Path path : {PathCubeMap, PathSphereMap, PathTwoPass}) {
        SCOPED_TRACE(pathName(path));
        int covered = 0;
        ratio = 0.0f;
        EXPECT_LE(maxDifference(drawCombined(path, FresnelSetRatio), drawReflection(path), &covered), 1);
        EXPECT_GT(covered, size * size / 4);
        ratio = 1.0f;
        EXPECT_LE(maxDifference(drawCombined(path, FresnelSetRatio), drawRefraction(path)), 1);
        // The two images differ, so the comparisons above tell the ends apart.
        EXPECT_GT(maxDifference(drawReflection(path), drawRefraction(path)), 60);
    }
}

// The one-pass and the two-pass sphere-map paths give nearly the same picture for weights
// that vary over the surface; both are a real mix, far from the reflection alone.
TEST_F(CombinedDrawing, OnePassAndTwoPassAgree) {
    for (int formula : {FresnelPower5, FresnelPower1, FresnelSetRatio}) {
        SCOPED_TRACE(formula);
        const Picture onePass = drawCombined(PathSphereMap, formula);
        EXPECT_LE(maxDifference(onePass, drawCombined(PathTwoPass, formula)), 3);
        EXPECT_GT(maxDifference(onePass, drawReflection(PathSphereMap)), 40);
    }
}

// Where the surface overlaps itself (a ridge in front of the water behind it), the refraction
// pass covers the near layer only, as the first pass's depths say: the picture equals the
// one-pass mix and, at ratio 1, mode 5's refraction. The near rows are drawn first, so a
// second pass that ignored the depths would lay the hidden water over the ridge.
TEST_F(CombinedDrawing, TwoPassKeepsTheNearLayerWhereTheSurfaceOverlapsItself) {
    water.setup(40, 40, 10.0f, 10.0f);
    for (Vector3& p : water.positions) p.y = 2.5f * std::exp(-(p.z + 2.0f) * (p.z + 2.0f) / 0.3f);
    water.computeNormals();
    lookAt(Vector3(0.0f, 1.5f, -9.0f), Vector3(0.0f, 0.0f, 0.0f));
    ASSERT_LT(water.positions[0].z, water.positions[water.index(1, 0)].z) << "row 0 is the near one";
    ratio = 0.5f;
    int covered = 0;
    EXPECT_LE(maxDifference(drawCombined(PathTwoPass, FresnelSetRatio), drawCombined(PathSphereMap, FresnelSetRatio), &covered), 3);
    EXPECT_GT(covered, size * size / 4);
    ratio = 1.0f;
    EXPECT_LE(maxDifference(drawCombined(PathTwoPass, FresnelSetRatio), drawRefraction(PathSphereMap)), 1);
}

// An index of 0 and one below 1 (total internal reflection at grazing views) keep every
// coordinate and weight finite: the pictures are drawn whole, without errors, and the mirror
// limit (w = 1 everywhere, refraction rays mirrored) shows mode 5's mirror picture.
TEST_F(CombinedDrawing, IndexZeroAndTotalReflectionStayFinite) {
    quality = 0;
    glDisable(GL_TEXTURE_2D);
    const Picture mirror = draw([&] { drawRefractionCubeMap(water, eye, 0.0f, refractionCube); });
    EXPECT_LE(maxDifference(drawCombined(PathCubeMap, FresnelPower5, 0.0f), mirror), 1);
    lookAt(Vector3(0, 1.5f, 9), Vector3(0, 0, 0));
    for (Path path : {PathCubeMap, PathSphereMap, PathTwoPass}) {
        SCOPED_TRACE(pathName(path));
        const Picture picture = drawCombined(path, FresnelPower5, 0.6f);
        EXPECT_GT(coveredPixels(picture), size * size / 8);
    }
}

// After a one-pass drawing, what follows on unit 0 alone looks as it did before: a textured
// quad as the pool box draws it, and the lit triangles of mode 2. Unit 1 is off, unit 0
// modulates, no generated coordinates remain.
TEST_F(CombinedDrawing, LeavesNoTraceOfUnitOne) {
    const GLuint wall = makeCoordinateTexture(128);
    const GLfloat diffuse[] = {0.7f, 0.7f, 0.7f, 1.0f}, lightPosition[] = {0.0f, 0.0f, 1.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glPushMatrix();
    glLoadIdentity();
    glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);
    glPopMatrix();
    glEnable(GL_LIGHT0);
    const auto laterDrawing = [&] {
        glEnable(GL_TEXTURE_2D);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glBindTexture(GL_TEXTURE_2D, wall);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0); glVertex3f(-5, -5, -5);
        glTexCoord2f(1, 0); glVertex3f(5, -5, -5);
        glTexCoord2f(1, 1); glVertex3f(5, 5, -5);
        glTexCoord2f(0, 1); glVertex3f(-5, 5, -5);
        glEnd();
        glDisable(GL_TEXTURE_2D);
        glEnable(GL_LIGHTING);
        water.drawTriangles();
        glDisable(GL_LIGHTING);
    };
    const Picture before = draw(laterDrawing);
    for (Path path : {PathCubeMap, PathSphereMap}) {
        SCOPED_TRACE(pathName(path));
        drawCombined(path, FresnelPower5);
        EXPECT_EQ(maxDifference(draw(laterDrawing), before), 0);
        GLint active = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
        EXPECT_EQ(active, GL_TEXTURE0_ARB);
    }
    glDisable(GL_LIGHT0);
    glDeleteTextures(1, &wall);
}

}  // namespace
