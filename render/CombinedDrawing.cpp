#include "render/CombinedDrawing.h"

#include "platform/GlCapabilities.h"
#include "render/ReflectionDrawing.h"
#include "render/SurfaceAttributes.h"
#include "render/SurfacePass.h"
#include "render/TextureUnits.h"
#include "render/WorldAlignedEyeSpace.h"

#include <cassert>

namespace {

// Unit 0 hands the reflection texel on unchanged (replace reads source 0 only).
void setupReflectionUnit() {
    setupCombineUnit(0, GL_REPLACE, GL_TEXTURE, GL_SRC_COLOR, GL_TEXTURE, GL_SRC_COLOR, GL_TEXTURE,
                     GL_SRC_ALPHA);
}

// Unit 1: refraction x w + reflection x (1 - w), w the primary colour's alpha.
void setupRefractionUnit() {
    setupCombineUnit(1, GL_INTERPOLATE_ARB, GL_TEXTURE, GL_SRC_COLOR, GL_PREVIOUS_ARB, GL_SRC_COLOR,
                     GL_PRIMARY_COLOR_ARB, GL_SRC_ALPHA);
}

void setReflectionGeneration(GLint mode) {
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, mode);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, mode);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
}

void disableGeneration() {
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_GEN_R);
}

// Every grid point's refraction coordinate (as coord says) and Fresnel weight, computed before
// the strips: the four floats a point of render/SurfaceAttributes.
const float* combinedAttributes(const WaterSurface& water, const Vector3& eye, float relativeIndex,
                                int formula, SurfaceCoord coord) {
    const FresnelSetup fresnel = fresnelSetupFor(water, relativeIndex, formula);
    return computeSurfaceAttributes(water, eye, coord, refractionSetupFor(water, relativeIndex),
                                    &fresnel);
}

[[maybe_unused]] bool hasOnePassEntryPoints() {
    return glCapabilities.glActiveTextureARB && glCapabilities.glMultiTexCoord2fARB &&
           glCapabilities.glMultiTexCoord3fvARB;
}

}  // namespace

void drawCombinedCubeMap(const WaterSurface& water, const Vector3& eye, float relativeIndex,
                         GLuint reflectionCube, GLuint refractionCube, int formula) {
    assert(hasOnePassEntryPoints() && "the one-pass paths need GL_ARB_multitexture");
    beginWorldAlignedEyeSpace();
    setupReflectionUnit();
    setReflectionGeneration(GL_REFLECTION_MAP_ARB);
    glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP_ARB);
    glEnable(GL_TEXTURE_GEN_R);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_CUBE_MAP_ARB);
    glBindTexture(GL_TEXTURE_CUBE_MAP_ARB, reflectionCube);

    setupRefractionUnit();
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_CUBE_MAP_ARB);
    glBindTexture(GL_TEXTURE_CUBE_MAP_ARB, refractionCube);
    disableGeneration();

    const float* attributes =
        combinedAttributes(water, eye, relativeIndex, formula, SurfaceCoord::Ray);
    const Vector3* positions = water.positions.data();
    const Vector3* normals = water.normals.data();
    const PFNGLMULTITEXCOORD3FVARBPROC multiTexCoord3fv = glCapabilities.glMultiTexCoord3fvARB;
    drawSurfaceStrips(water, [&](int i) {
        const float* a = attributes + attributeStride * i;
        multiTexCoord3fv(GL_TEXTURE1_ARB, a);
        glColor4f(1.0f, 1.0f, 1.0f, a[3]);
        glNormal3fv(&normals[i].x);  // unit 0's reflection vector needs it
        glVertex3fv(&positions[i].x);
    });

    resetTextureUnits();  // leaves unit 0's 2-D target on
    glDisable(GL_TEXTURE_CUBE_MAP_ARB);
    disableGeneration();
    endWorldAlignedEyeSpace();
}

void drawCombinedSphereMap(const WaterSurface& water, const Vector3& eye, float relativeIndex,
                           GLuint reflectionSphere, GLuint refractionSphere, int formula) {
    assert(hasOnePassEntryPoints() && "the one-pass paths need GL_ARB_multitexture");
    beginWorldAlignedEyeSpace();
    setupReflectionUnit();  // unit 0's 2-D target on
    setReflectionGeneration(GL_SPHERE_MAP);
    glDisable(GL_TEXTURE_GEN_R);
    glBindTexture(GL_TEXTURE_2D, reflectionSphere);

    // Unit 1's 2-D target is on and its coordinate generation off already.
    setupRefractionUnit();
    glBindTexture(GL_TEXTURE_2D, refractionSphere);

    const float* attributes =
        combinedAttributes(water, eye, relativeIndex, formula, SurfaceCoord::SphereMap);
    const Vector3* positions = water.positions.data();
    const Vector3* normals = water.normals.data();
    const PFNGLMULTITEXCOORD2FARBPROC multiTexCoord2f = glCapabilities.glMultiTexCoord2fARB;
    drawSurfaceStrips(water, [&](int i) {
        const float* a = attributes + attributeStride * i;
        multiTexCoord2f(GL_TEXTURE1_ARB, a[0], a[1]);
        glColor4f(1.0f, 1.0f, 1.0f, a[3]);
        glNormal3fv(&normals[i].x);
        glVertex3fv(&positions[i].x);
    });

    resetTextureUnits();
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    endWorldAlignedEyeSpace();
}

void drawCombinedTwoPass(const WaterSurface& water, const Vector3& eye, float relativeIndex,
                         GLuint reflectionSphere, GLuint refractionSphere, int formula) {
    drawReflectionSphereMap(water, reflectionSphere);

    // The second copy goes through the very matrices of the first (the world-aligned eye space
    // built again from the same view) with the very vertices of its strips, so each of its
    // fragments gets exactly the depth the first pass computed there. GL_LEQUAL then passes the
    // fragments of the nearest layer, which the first pass left in the depth buffer, whatever
    // the buffer's precision (a polygon offset of one unit is lost in a 32-bit buffer); where
    // the surface overlaps itself the hidden layer fails as it did in the first pass. Depth
    // writes are off: the buffer keeps what the first pass laid.
    beginWorldAlignedEyeSpace();
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, refractionSphere);  // the reflection pass left 2-D on

    const float* attributes =
        combinedAttributes(water, eye, relativeIndex, formula, SurfaceCoord::SphereMap);
    const Vector3* positions = water.positions.data();
    drawSurfaceStrips(water, [&](int i) {
        const float* a = attributes + attributeStride * i;
        glColor4f(1.0f, 1.0f, 1.0f, a[3]);
        glTexCoord2fv(a);
        glVertex3fv(&positions[i].x);
    });

    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    endWorldAlignedEyeSpace();
}
