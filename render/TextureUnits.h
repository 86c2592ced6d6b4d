// Texture-unit set-up of the one-pass reflection + refraction modes: the combine environment of
// one unit, and the return to a single modulating unit afterwards, so that whatever is drawn
// next (other modes, the pool box, text) shows no trace of the second unit. Calls the
// multitexture entry point only through glCapabilities; needs a current context.
#pragma once

#include <GL/gl.h>

// Selects texture unit GL_TEXTURE0_ARB + unit, enables GL_TEXTURE_2D on it and sets its
// environment to GL_COMBINE_ARB with GL_COMBINE_RGB_ARB = function and the RGB sources and
// operands 0, 1, 2 as given. The alpha half keeps its settings. The unit stays selected.
// Needs hasMultitexture and hasEnvCombine; unit below maxTextureUnits.
void setupCombineUnit(int unit, GLint function, GLint source0, GLint operand0, GLint source1,
                      GLint operand1, GLint source2, GLint operand2);

// Disables GL_TEXTURE_2D and the cube-map target on every unit above 0 (the cube-map target
// only where the driver has cube maps), then selects unit 0, enables GL_TEXTURE_2D there and
// sets its environment to combine-modulate: previous (on unit 0 the primary colour) times the
// texel, which gives the same colours as plain GL_MODULATE. Without env_combine unit 0 gets
// plain GL_MODULATE instead; without multitexture there is only unit 0 to set.
void resetTextureUnits();
