/*
 * Draws the water as a mirror, with OpenGL generating the texture coordinates instead of the CPU.
 * Both functions enter the world-aligned eye space, set up generation, draw the surface, then
 * switch generation off and leave that space.
 */
#include "render/ReflectionDrawing.h"

#include "render/WorldAlignedEyeSpace.h"
#include "water/WaterSurface.h"

#include <GL/glext.h>

void drawReflectionCubeMap(const WaterSurface& water, GLuint cubeTexture) {
    // Reflection vectors are generated in eye space, so without this step the mirrored picture
    // would turn with the camera.
    beginWorldAlignedEyeSpace();
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP_ARB);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP_ARB);
    glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP_ARB);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glEnable(GL_TEXTURE_GEN_R);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_CUBE_MAP_ARB);
    glBindTexture(GL_TEXTURE_CUBE_MAP_ARB, cubeTexture);

    water.drawTriangles();

    glDisable(GL_TEXTURE_CUBE_MAP_ARB);
    // Switched on whatever its state was before the call.
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_GEN_R);
    endWorldAlignedEyeSpace();
}

void drawReflectionSphereMap(const WaterSurface& water, GLuint sphereTexture) {
    beginWorldAlignedEyeSpace();
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    // A 2-D lookup needs only S and T.
    glDisable(GL_TEXTURE_GEN_R);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, sphereTexture);

    water.drawTriangles();

    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    endWorldAlignedEyeSpace();
}
