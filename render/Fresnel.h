// Fresnel weight: per vertex, the share w of refraction in the water's colour (1 - w is the
// share of reflection), from the angle between the normal and the view and the reflectance R0
// at normal incidence, by one of five formulas. The combined and Fresnel-view drawing modes
// compute it for every vertex they send; this module is pure arithmetic on Vector3, inline on
// the per-vertex path. The index convention (eta, the mirror limit) is the refraction rays'.
#pragma once

#include "common/Vector3.h"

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

    float r0;     // reflectance at normal incidence, finite, 0 to 1
    int formula;  // FresnelFormula
    float ratio;  // the weight under FresnelSetRatio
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
inline float fresnelWeightAt(const Vector3& u, const Vector3& N, const FresnelSetup& setup) {
    if (Formula == FresnelSetRatio) return setup.ratio;
    const float c = -dot(N, u);
    if (Formula == FresnelSchlick) {
        // Schlick's reflectance R = R0 + (1 - R0)(1 - cos)^5; the weight is what R leaves to
        // refraction.
        const float m = 1.0f - c;
        return 1.0f - (setup.r0 + (1.0f - setup.r0) * fresnelPower<FresnelPower5>(m));
    }
    return setup.r0 + (1.0f - setup.r0) * fresnelPower<Formula>(c);
}

// The weight at a vertex seen along the unit direction u from the eye, with unit normal N:
// cos = N.(-u); w = R0 + (1 - R0) cos^p with p = 5, 3 or 1 by the formula, or the fixed ratio:
// 1 looking along the normal, R0 at grazing angles. "Schlick (physical)" is the share left by
// the reflectance of real water instead, w = 1 - (R0 + (1 - R0)(1 - cos)^5): 1 - R0 along the
// normal (about 0.98 for water), still above 0.9 at 60 degrees, 0 at grazing angles. Not
// clamped: seen from below the surface (cos < 0) every formula but the ratio takes w below its
// grazing value (R0, or 0 for Schlick) and on below 0, which OpenGL's colour clamping takes
// care of.
inline float fresnelWeight(const Vector3& u, const Vector3& N, const FresnelSetup& setup) {
    switch (setup.formula) {
        case FresnelSetRatio: return fresnelWeightAt<FresnelSetRatio>(u, N, setup);
        case FresnelPower1: return fresnelWeightAt<FresnelPower1>(u, N, setup);
        case FresnelPower3: return fresnelWeightAt<FresnelPower3>(u, N, setup);
        case FresnelSchlick: return fresnelWeightAt<FresnelSchlick>(u, N, setup);
        default: return fresnelWeightAt<FresnelPower5>(u, N, setup);
    }
}
