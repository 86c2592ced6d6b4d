#include "scene/UnderWater.h"

#include "platform/GlCapabilities.h"
#include "water/WaterSurface.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>

namespace {

// The cell along one axis of n points spread over `size` centred on 0: its first point and the
// fraction of the way to the next, clamped to the grid.
void cellOf(float coordinate, float size, int n, int& first, float& fraction) {
    const float at = std::clamp((coordinate / size + 0.5f) * static_cast<float>(n - 1), 0.0f,
                                static_cast<float>(n - 1));
    first = std::min(static_cast<int>(at), n - 2);
    fraction = at - static_cast<float>(first);
}

// The distance mode found by beginUnderWaterTint: the attribute stack does not hold it on
// every driver (Mesa's leaves it out of the fog group), so it is put back by hand.
GLint foundDistanceMode = GL_EYE_PLANE_ABSOLUTE_NV;

}  // namespace

float surfaceHeightAt(const WaterSurface& water, float x, float z) {
    if (water.columns < 2 || water.rows < 2) return 0.0f;
    int column = 0, row = 0;
    float fx = 0.0f, fz = 0.0f;
    cellOf(x, water.sizeX, water.columns, column, fx);  // columns run along x
    cellOf(z, water.sizeZ, water.rows, row, fz);        // rows along z
    const auto height = [&](int r, int c) { return water.positions[water.index(r, c)].y; };
    const float near = height(row, column) + fx * (height(row, column + 1) - height(row, column));
    const float far = height(row + 1, column) + fx * (height(row + 1, column + 1) - height(row + 1, column));
    return near + fz * (far - near);
}

bool eyeUnderWater(const WaterSurface& water, const Vector3& eye) {
    return eye.y < surfaceHeightAt(water, eye.x, eye.z);
}

void beginUnderWaterTint() {
    glPushAttrib(GL_FOG_BIT);
    glFogi(GL_FOG_MODE, GL_EXP);
    glFogf(GL_FOG_DENSITY, underWaterDensity);
    glFogfv(GL_FOG_COLOR, underWaterColour);
    if (glCapabilities.hasFogDistance) {
        glGetIntegerv(GL_FOG_DISTANCE_MODE_NV, &foundDistanceMode);
        glFogi(GL_FOG_DISTANCE_MODE_NV, GL_EYE_RADIAL_NV);
    }
    glEnable(GL_FOG);
}

void underWaterTintByDepth() {
    if (glCapabilities.hasFogDistance) glFogi(GL_FOG_DISTANCE_MODE_NV, GL_EYE_PLANE_ABSOLUTE_NV);
}

void endUnderWaterTint() {
    if (glCapabilities.hasFogDistance) glFogi(GL_FOG_DISTANCE_MODE_NV, foundDistanceMode);
    glPopAttrib();
}
