// Surface attributes: the per-vertex values of the textured surface modes (refraction
// coordinate, its sphere-map coordinate, the Fresnel weight), computed for every grid point in
// one pass before the strips go out. Each interior point belongs to two strips, so this halves
// the work, and running over blocks of points with one value per array lets the compiler turn
// the maths into vector code. The values are the per-vertex functions' (RefractionRays.h,
// Fresnel.h, SphereMap.h) to the bit. Each point is seen from the side of the water the eye is
// on there (seenFromBelow), decided point by point, so an eye at the waterline sees the crests
// above it from below and the troughs from above. Writes into the water's drawScratch; no
// OpenGL.
#pragma once

#include "common/Vector3.h"
#include "render/Fresnel.h"
#include "render/RefractionRays.h"

class WaterSurface;

// What the first three floats of a point's attributes hold.
enum class SurfaceCoord {
    None,       // nothing (left 0)
    Ray,        // the refraction coordinate Tc = refractedRayCoord(P, u, N, refraction, below)
    SphereMap,  // s and t of sphereMapCoord(normalize(Tc)), then 0
};

constexpr int attributeStride = 4;  // floats per grid point in the attribute array

// For every grid point i (index order), with P and N its position and normal and
// u = normalize(P - eye) and below = seenFromBelow(u), fills attributes[4 i .. 4 i + 2] as
// coord says and attributes[4 i + 3] with fresnelWeight(u, N, *fresnel, below), or 0 when
// fresnel is null. The array
// is the water's drawScratch, sized by its setup; the pointer returned is its start.
// Allocates nothing.
const float* computeSurfaceAttributes(const WaterSurface& water, const Vector3& eye,
                                      SurfaceCoord coord, const RefractionSetup& refraction,
                                      const FresnelSetup* fresnel);
