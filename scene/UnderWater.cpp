#include "scene/UnderWater.h"

#include "platform/GlCapabilities.h"

#include <GL/gl.h>
#include <GL/glext.h>


namespace {

// The distance mode found by beginUnderWaterTint: the attribute stack does not hold it on
// every driver (Mesa's leaves it out of the fog group), so it is put back by hand.
GLint foundDistanceMode = GL_EYE_PLANE_ABSOLUTE_NV;

}  // namespace

bool eyeUnderWater(const Vector3& eye) { return eye.y < 0.0f; }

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
