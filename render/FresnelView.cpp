/*
 * Fills the water's scratch array with Fresnel weights alone, then colours each vertex sent with
 * the grey 1 - w.
 */
#include "render/FresnelView.h"

#include "render/SurfaceAttributes.h"
#include "render/SurfacePass.h"

void drawFresnelView(const WaterSurface& water, const Vector3& eye, float relativeIndex, int formula) {
    const FresnelSetup fresnel = fresnelSetupFor(water, relativeIndex, formula);
    const float* attributes = computeSurfaceAttributes(
        water, eye, SurfaceCoord::None, refractionSetupFor(water, relativeIndex), &fresnel);
    const Vector3* positions = water.positions.data();
    drawSurfaceStrips(water, [&](int i) {
        // The weight is a point's fourth float: point 2 reads element 11, and w = 0.25 gives grey
        // 0.75.
        const float grey = 1.0f - attributes[attributeStride * i + 3];
        glColor3f(grey, grey, grey);
        glVertex3fv(&positions[i].x);
    });
    glColor3f(1.0f, 1.0f, 1.0f);
}
