/*
 * Programs the fixed-function texture environment, which belongs to whichever unit is active, so
 * both functions select a unit before touching its state. They share one helper that loads the
 * combiner; the reset undoes the set-up by switching off the upper units and ending on unit 0.
 */
#include "render/TextureUnits.h"

#include "platform/GlCapabilities.h"

#include <cassert>

namespace {

// The active unit's environment: combine mode with this RGB function and its three arguments.
void loadCombine(GLint function, GLint source0, GLint operand0, GLint source1, GLint operand1,
                 GLint source2, GLint operand2) {
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, function);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB_ARB, source0);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB_ARB, operand0);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB_ARB, source1);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB_ARB, operand1);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB_ARB, source2);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB_ARB, operand2);
}

}  // namespace

void setupCombineUnit(int unit, GLint function, GLint source0, GLint operand0, GLint source1,
                      GLint operand1, GLint source2, GLint operand2) {
    assert(glCapabilities.glActiveTextureARB && "setupCombineUnit needs GL_ARB_multitexture");
    glCapabilities.glActiveTextureARB(GL_TEXTURE0_ARB + unit);
    glEnable(GL_TEXTURE_2D);
    loadCombine(function, source0, operand0, source1, operand1, source2, operand2);
}

void resetTextureUnits() {
    if (glCapabilities.hasMultitexture && glCapabilities.glActiveTextureARB) {
        // Starts at 1 because unit 0 stays in use; with a maxTextureUnits of 1 the loop does
        // nothing.
        for (int unit = 1; unit < glCapabilities.maxTextureUnits; ++unit) {
            glCapabilities.glActiveTextureARB(GL_TEXTURE0_ARB + unit);
            glDisable(GL_TEXTURE_2D);
            // The target is an unknown enum on a driver without cube maps.
            if (glCapabilities.hasCubeMap) glDisable(GL_TEXTURE_CUBE_MAP_ARB);
        }
        glCapabilities.glActiveTextureARB(GL_TEXTURE0_ARB);
    }
    glEnable(GL_TEXTURE_2D);
    // Without the extension the combine enums are unknown to the driver, which would raise
    // GL_INVALID_ENUM and leave the old environment in place.
    if (!glCapabilities.hasEnvCombine) {
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        return;
    }
    // GL_MODULATE multiplies arguments 0 and 1 alone, so the third pair has no effect here.
    loadCombine(GL_MODULATE, GL_PREVIOUS_ARB, GL_SRC_COLOR, GL_TEXTURE, GL_SRC_COLOR, GL_TEXTURE, GL_SRC_ALPHA);
}
