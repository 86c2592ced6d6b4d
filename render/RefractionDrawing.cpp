#include "render/RefractionDrawing.h"

#include "app/ShellState.h"
#include "render/SphereMap.h"
#include "render/SurfacePass.h"

#include <GL/glext.h>

void drawRefractionCubeMap(const WaterSurface& water, const Vector3& eye, float relativeIndex,
                           GLuint cubeTexture) {
    if (keyState['J']) return;  // virtual-key codes of letters are their capitals
    glEnable(GL_TEXTURE_CUBE_MAP_ARB);
    glBindTexture(GL_TEXTURE_CUBE_MAP_ARB, cubeTexture);
    const RefractionSetup refraction = refractionSetupFor(water, relativeIndex);
    drawSurfaceStrips(water, [&](const Vector3& P, const Vector3& N) {
        const Vector3 Tc = refractedRayCoord(P, normalize(P - eye), N, refraction);
        glTexCoord3fv(&Tc.x);
        glVertex3fv(&P.x);
    });
    glDisable(GL_TEXTURE_CUBE_MAP_ARB);
}

void drawRefractionSphereMap(const WaterSurface& water, const Vector3& eye, float relativeIndex,
                             GLuint sphereTexture) {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, sphereTexture);
    const RefractionSetup refraction = refractionSetupFor(water, relativeIndex);
    drawSurfaceStrips(water, [&](const Vector3& P, const Vector3& N) {
        // Points on the walls read as directions from the box centre.
        const Vector3 Tc = refractedRayCoord(P, normalize(P - eye), N, refraction);
        const SphereMapCoord st = sphereMapCoord(normalize(Tc));
        glTexCoord2f(st.s, st.t);
        glVertex3fv(&P.x);
    });
}
