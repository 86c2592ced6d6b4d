// Under the water: whether the eye is below the water, and the water's colour that
// tints and fades everything seen through it from there, as fixed-function fog that the scene
// sets around the 3-D picture and takes away again before the overlays. Above the water none
// of this is set, so the picture from above is the one it always was. The fog by distance
// from the eye needs GL_NV_fog_distance (glCapabilities).
#pragma once

#include "common/Vector3.h"

// True when the eye lies below the water's rest level (y = 0). The tint is one state for the
// whole picture, so it follows the still water rather than the waves: an eye held at the
// waterline (where R puts it) would otherwise switch the whole picture between tinted and
// clear each time a ripple passes over it. The surface itself is seen from the side each of
// its vertices is on, waves included.
bool eyeUnderWater(const Vector3& eye);

// The water's colour, blue-green, and how fast it swallows what lies behind it: a picture at
// distance d keeps exp(-underWaterDensity d) of its own colour (about 0.55 across the pool's
// half width, 0.3 at its far wall).
constexpr float underWaterColour[4] = {0.05f, 0.33f, 0.38f, 1.0f};
constexpr float underWaterDensity = 0.12f;

// Pushes the fog attributes and sets exponential fog of the water's colour, enabled, by the
// distance from the eye where the driver has GL_NV_fog_distance, else by the eye-plane depth.
// The distance is what the surface needs: its reflection passes run in the world-aligned eye
// space, whose eye-plane depth is not the view's, while the distance from the eye is the same
// in either; and the surface's small cells interpolate it closely. Always paired with
// endUnderWaterTint, which pops the attributes and leaves the fog state as it found it.
void beginUnderWaterTint();
// Between the two: fog by the eye-plane depth from here on (where the driver lets it be
// chosen), for large flat pieces drawn in the camera's own view, the pool box's walls: the
// depth interpolates exactly across a wall, the distance from its corners would not.
void underWaterTintByDepth();
void endUnderWaterTint();
