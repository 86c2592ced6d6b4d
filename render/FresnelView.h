// Fresnel view (mode 3): the Fresnel weight itself as an untextured grey surface, the grey
// being the reflection share 1 - w: light where the water mirrors, dark where it lets the pool
// through. The weight is the one mode 6 mixes by (render/Fresnel.h); the ratio of "Set ratio"
// is read through the water's ratioSetting once per call.
#pragma once

#include "common/Vector3.h"

class WaterSurface;

// Relies on: lighting and texturing off (as the scene leaves them before the surface), matrix
// mode GL_MODELVIEW with the camera's view. Sends colour and position per vertex, no normal or
// texture coordinate. From below the water the weight is the water-to-air one (black beyond
// the critical angle, where the refraction image is the totally reflected pool). eye is
// the camera's world position, relativeIndex n (an index of 0 makes the water a mirror: R0 = 1),
// formula a FresnelFormula. Leaves the current colour white; touches no other state.
void drawFresnelView(const WaterSurface& water, const Vector3& eye, float relativeIndex, int formula);
