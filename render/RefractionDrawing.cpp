/*
 * Draws the pool as seen through the water, with texture coordinates computed on the CPU. Each
 * function has the surface attributes computed for the whole grid first, then sends one coordinate
 * and one position per vertex by grid index. The coordinates lie in the water's scratch array, so
 * they must be sent before another attribute pass overwrites them.
 */
#include "render/RefractionDrawing.h"

#include "platform/ShellState.h"
#include "render/SurfaceAttributes.h"
#include "render/SurfacePass.h"

#include <GL/glext.h>

void drawRefractionCubeMap(const WaterSurface& water, const Vector3& eye, float relativeIndex,
                           GLuint cubeTexture) {
    // Tested before the first OpenGL call, so that returning here leaves nothing to restore.
    if (keyState['J']) return;  // virtual-key codes of letters are their capitals
    glEnable(GL_TEXTURE_CUBE_MAP_ARB);
    glBindTexture(GL_TEXTURE_CUBE_MAP_ARB, cubeTexture);
    const float* coords = computeSurfaceAttributes(water, eye, SurfaceCoord::Ray,
                                                   refractionSetupFor(water, relativeIndex), nullptr);
    const Vector3* positions = water.positions.data();
    drawSurfaceStrips(water, [&](int i) {
        // Reads three floats of the point's four; the last is the weight, 0 here because no
        // Fresnel setup is passed.
        glTexCoord3fv(coords + attributeStride * i);
        glVertex3fv(&positions[i].x);
    });
    glDisable(GL_TEXTURE_CUBE_MAP_ARB);
}

void drawRefractionSphereMap(const WaterSurface& water, const Vector3& eye, float relativeIndex,
                             GLuint sphereTexture) {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, sphereTexture);
    // Points on the walls read as directions from the box centre.
    const float* coords = computeSurfaceAttributes(water, eye, SurfaceCoord::SphereMap,
                                                   refractionSetupFor(water, relativeIndex), nullptr);
    const Vector3* positions = water.positions.data();
    drawSurfaceStrips(water, [&](int i) {
        glTexCoord2fv(coords + attributeStride * i);
        glVertex3fv(&positions[i].x);
    });
}
