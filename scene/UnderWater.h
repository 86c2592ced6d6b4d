// Under the water: whether the eye is below the drawn surface, and the water's colour that
// tints and fades everything seen through it from there, as fixed-function fog that the scene
// sets around the 3-D picture and takes away again before the overlays. Above the water none
// of this is set, so the picture from above is the one it always was. Reads the water's drawn
// state; the fog by distance from the eye needs GL_NV_fog_distance (glCapabilities).
#pragma once

#include "common/Vector3.h"

class WaterSurface;

// The drawn surface's height at (x, z): bilinear between the four grid points around it, the
// grid's edge for a point beyond the grid.
float surfaceHeightAt(const WaterSurface& water, float x, float z);

// True when the eye lies below the drawn surface straight above or below it.
bool eyeUnderWater(const WaterSurface& water, const Vector3& eye);

// The water's colour, blue-green, and how fast it swallows what lies behind it: a picture at
// distance d keeps exp(-underWaterDensity d) of its own colour (about 0.55 across the pool's
// half width, 0.3 at its far wall).
constexpr float underWaterColour[4] = {0.05f, 0.33f, 0.38f, 1.0f};
constexpr float underWaterDensity = 0.12f;

// Pushes the fog attributes and sets exponential fog of the water's colour, enabled, by the
// distance from the eye where the driver has GL_NV_fog_distance (so that the world-aligned eye
// space of the reflection passes, which turns eye space, fogs the same pixel by the same
// amount), else by the eye-plane depth. Always paired with endUnderWaterTint, which pops the
// attributes and leaves the fog state as it found it.
void beginUnderWaterTint();
void endUnderWaterTint();
