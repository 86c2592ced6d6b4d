// The shared frame of the per-vertex surface modes (Fresnel view, refraction, both together):
// the surface goes out through the strip walk of water/SurfaceStrips.h, and each mode sends
// every vertex with the attributes it computed for all grid points beforehand
// (render/SurfaceAttributes). Also the per-call constants of those modes, taken once per
// drawing call from the live settings the water points at.
// Immediate-mode OpenGL; allocates nothing.
#pragma once

#include "render/Fresnel.h"
#include "render/RefractionRays.h"
#include "water/SurfaceStrips.h"
#include "water/WaterSurface.h"

// The refraction constants for one drawing call: eta of relativeIndex, the refraction quality
// the water's qualitySetting holds now (Medium, the start setting, while it points nowhere)
// and the pool's size from the surface's extent.
inline RefractionSetup refractionSetupFor(const WaterSurface& water, float relativeIndex) {
    const int quality = water.qualitySetting ? *water.qualitySetting : RefractionMedium;
    return RefractionSetup(relativeIndex, quality, water.sizeX, water.sizeZ);
}

// The Fresnel constants for one drawing call: R0 of relativeIndex, the formula, and the ratio
// the water's ratioSetting holds now (0.5, the start setting, while it points nowhere).
inline FresnelSetup fresnelSetupFor(const WaterSurface& water, float relativeIndex, int formula) {
    const float ratio = water.ratioSetting ? *water.ratioSetting : 0.5f;
    return FresnelSetup(relativeIndex, formula, ratio);
}
