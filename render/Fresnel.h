// Fresnel weight: per vertex, the share w of refraction in the water's colour (1 - w is the
// share of reflection), from the angle between the normal and the view and the reflectance R0
// at normal incidence, by one of five formulas. The combined and Fresnel-view drawing modes
// compute it for every vertex they send; this module is pure arithmetic on Vector3, inline on
// the per-vertex path. The index convention (eta, the mirror limit) is the refraction rays'.
// Seen from below, the weight follows the water-to-air side of the surface: the angle on the
// air side, and all refraction beyond the critical angle, where the refraction image is the
// totally reflected pool.
#pragma once

#include "common/Vector3.h"

#include <cmath>

enum FresnelFormula { FresnelPower5 = 0, FresnelPower3 = 1, FresnelPower1 = 2, FresnelSetRatio = 3,
                      FresnelSchlick = 4 };

// R0 = (1 - eta)^2 / (1 + eta)^2 with eta = 1 / relativeIndex, about 0.02 for water's 1.33,
// 0 for an index of 1. For an index below a millionth (0 included), where the water acts as a
// mirror, it is 1, the limit of the formula; it is always finite.
float normalIncidenceReflectance(float relativeIndex);

// Per-call constants of the weight: computed once per drawing call, read per vertex.
struct FresnelSetup {
    // formula as FresnelFormula, any other value behaves as "Fresnel ^5"; ratio is the
    // weight of "Set ratio" (the scene's reflection ratio, 0 to 1).
    FresnelSetup(float relativeIndex, int formula, float ratio);

    float r0;        // reflectance at normal incidence, finite, 0 to 1 (the same either side)
    int formula;     // FresnelFormula
    float ratio;     // the weight under FresnelSetRatio
    float etaBelow;  // index ratio from water into air (refractionEtaFromBelow)
};

// cos^p for the power formulas (Formula FresnelPower5, FresnelPower3 or FresnelPower1).
template <int Formula>
inline float fresnelPower(float c) {
    if (Formula == FresnelPower1) return c;
    if (Formula == FresnelPower3) return c * c * c;
    return (c * c) * (c * c) * c;
}

// fresnelWeight (below) for a formula known when compiling; any Formula other than the five
// behaves as "Fresnel ^5". Loops over many vertices use this form.
template <int Formula>
inline float fresnelWeightAt(const Vector3& u, const Vector3& N, const FresnelSetup& setup,
                             bool fromBelow = false) {
    const float cAbove = -dot(N, u);
    // From below: Snell's law gives the cosine on the air side, sqrt(1 - n^2 sin^2) with sin^2
    // = 1 - cos^2 in the water; below 0 under the root there is no refracted ray. Computed
    // either way and chosen by selects, so both sides cost the same.
    const float eta = setup.etaBelow;
    const float k = (1.0f - eta) * (1.0f + eta) + (eta * eta) * (cAbove * cAbove);
    const bool totallyReflected = fromBelow && !(k >= 0.0f);
    const float cAir = std::sqrt(k >= 0.0f ? k : 0.0f);
    const float c = fromBelow ? cAir : cAbove;
    float w;
    if (Formula == FresnelSetRatio) {
        w = setup.ratio;
    } else if (Formula == FresnelSchlick) {
        // Schlick's reflectance R = R0 + (1 - R0)(1 - cos)^5; the weight is what R leaves to
        // refraction.
        const float m = 1.0f - c;
        w = 1.0f - (setup.r0 + (1.0f - setup.r0) * fresnelPower<FresnelPower5>(m));
    } else {
        w = setup.r0 + (1.0f - setup.r0) * fresnelPower<Formula>(c);
    }
    return totallyReflected ? 1.0f : w;
}

// The weight at a vertex seen along the unit direction u from the eye, with unit normal N:
// cos = N.(-u); w = R0 + (1 - R0) cos^p with p = 5, 3 or 1 by the formula, or the fixed ratio:
// 1 looking along the normal, R0 at grazing angles. "Schlick (physical)" is the share left by
// the reflectance of real water instead, w = 1 - (R0 + (1 - R0)(1 - cos)^5): 1 - R0 along the
// normal (about 0.98 for water), still above 0.9 at 60 degrees, 0 at grazing angles. Not
// clamped.
// fromBelow (seenFromBelow(u)): the vertex seen from under the water. cos is then the cosine
// of the angle on the air side, cos_air = sqrt(1 - n^2 (1 - cos_water^2)), so the weight runs
// from its value along the normal down to its grazing value at the critical angle, and beyond
// the critical angle it is 1 for every formula, "Set ratio" included: there the refraction
// image is the pool totally reflected, which is all the eye sees.
inline float fresnelWeight(const Vector3& u, const Vector3& N, const FresnelSetup& setup,
                           bool fromBelow = false) {
    switch (setup.formula) {
        case FresnelSetRatio: return fresnelWeightAt<FresnelSetRatio>(u, N, setup, fromBelow);
        case FresnelPower1: return fresnelWeightAt<FresnelPower1>(u, N, setup, fromBelow);
        case FresnelPower3: return fresnelWeightAt<FresnelPower3>(u, N, setup, fromBelow);
        case FresnelSchlick: return fresnelWeightAt<FresnelSchlick>(u, N, setup, fromBelow);
        default: return fresnelWeightAt<FresnelPower5>(u, N, setup, fromBelow);
    }
}
