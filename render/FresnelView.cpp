#include "render/FresnelView.h"

#include "render/SurfacePass.h"

void drawFresnelView(const WaterSurface& water, const Vector3& eye, float relativeIndex, int formula) {
    const FresnelSetup fresnel = fresnelSetupFor(water, relativeIndex, formula);
    drawSurfaceStrips(water, [&](const Vector3& P, const Vector3& N) {
        const float grey = 1.0f - fresnelWeight(normalize(P - eye), N, fresnel);
        glColor3f(grey, grey, grey);
        glVertex3fv(&P.x);
    });
    glColor3f(1.0f, 1.0f, 1.0f);
}
