#include "render/Fresnel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A view direction from the eye making angle theta with -N, for N = (0, 1, 0).
Vector3 viewAtCosine(float cosine) { return {std::sqrt(1.0f - cosine * cosine), -cosine, 0.0f}; }

const Vector3 up(0, 1, 0);

TEST(NormalIncidenceReflectance, KnownIndices) {
    EXPECT_NEAR(normalIncidenceReflectance(1.33f), 0.0201f, 1e-4f);
    EXPECT_NEAR(normalIncidenceReflectance(3.0f), 0.25f, 1e-6f);
    EXPECT_EQ(normalIncidenceReflectance(1.0f), 0.0f);
    // The formula is symmetric in eta and 1 / eta.
    EXPECT_NEAR(normalIncidenceReflectance(0.5f), normalIncidenceReflectance(2.0f), 1e-6f);
}

// No usable reciprocal: the mirror limit 1, never NaN or infinity.
TEST(NormalIncidenceReflectance, ZeroAndTinyIndicesGiveOne) {
    for (float index : {0.0f, -1.0f, 1e-7f, 1e-40f, std::nanf("")}) EXPECT_EQ(normalIncidenceReflectance(index), 1.0f) << index;
    EXPECT_NEAR(normalIncidenceReflectance(1e-5f), 1.0f, 1e-4f);  // the limit is approached smoothly
}

// The grey 1 - w of the Fresnel view for n = 1.33, rounded to two decimals.
TEST(FresnelWeight, GreyTable) {
    struct Case {
        float cosine, grey5, grey3, grey1;
    };
    const Case cases[] = {{1.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 0.95f, 0.86f, 0.49f}, {0.0f, 0.98f, 0.98f, 0.98f}};
    const FresnelSetup power5(1.33f, FresnelPower5, 0.5f), power3(1.33f, FresnelPower3, 0.5f),
        power1(1.33f, FresnelPower1, 0.5f);
    for (const Case& c : cases) {
        const Vector3 u = viewAtCosine(c.cosine);
        EXPECT_NEAR(1.0f - fresnelWeight(u, up, power5), c.grey5, 0.006f) << "cos " << c.cosine;
        EXPECT_NEAR(1.0f - fresnelWeight(u, up, power3), c.grey3, 0.006f) << "cos " << c.cosine;
        EXPECT_NEAR(1.0f - fresnelWeight(u, up, power1), c.grey1, 0.006f) << "cos " << c.cosine;
    }
}

// "Schlick (physical)": w = 1 - R with R = R0 + (1 - R0)(1 - cos)^5, worked out by hand for
// water (R0 = 0.020059), no reflection at normal incidence (index 1) and a dense glass
// (index 3, R0 = 0.25).
TEST(FresnelWeight, SchlickTable) {
    struct Case {
        float index, cosine, weight;
    };
    const Case cases[] = {
        {1.33f, 1.0f, 0.979941f},  // R = R0 looking along the normal
        {1.33f, 0.8f, 0.979627f},  // (0.2)^5 = 0.00032
        {1.33f, 0.5f, 0.949317f},  // (0.5)^5 = 0.03125
        {1.33f, 0.2f, 0.658832f},  // (0.8)^5 = 0.32768
        {1.33f, 0.0f, 0.0f},       // grazing: all reflection
        {1.0f, 1.0f, 1.0f},
        {1.0f, 0.5f, 0.96875f},
        {3.0f, 1.0f, 0.75f},
        {3.0f, 0.5f, 0.7265625f},
        {3.0f, 0.2f, 0.50424f},    // 0.25 + 0.75 * 0.32768 = 0.49576
    };
    for (const Case& c : cases) {
        const FresnelSetup schlick(c.index, FresnelSchlick, 0.5f);
        EXPECT_NEAR(fresnelWeight(viewAtCosine(c.cosine), up, schlick), c.weight, 2e-5f)
            << "index " << c.index << ", cos " << c.cosine;
    }
}

// Seen from above at the start view's angles the physical choice lets most light through,
// where "Fresnel ^5" mirrors most of it; both agree on the limits' order (more reflection
// further from the normal).
TEST(FresnelWeight, SchlickIsMostlyRefractionFromAbove) {
    const FresnelSetup schlick(1.33f, FresnelSchlick, 0.5f), power5(1.33f, FresnelPower5, 0.5f);
    float previous = 2.0f;
    for (float cosine : {1.0f, 0.9f, 0.7f, 0.5f, 0.3f, 0.1f, 0.0f}) {
        const float w = fresnelWeight(viewAtCosine(cosine), up, schlick);
        EXPECT_LT(w, previous) << "cos " << cosine;
        if (cosine >= 0.5f && cosine < 1.0f) {
            EXPECT_GT(w, 0.9f) << "cos " << cosine;
            EXPECT_LT(fresnelWeight(viewAtCosine(cosine), up, power5), 0.65f) << "cos " << cosine;
        }
        previous = w;
    }
}

TEST(FresnelWeight, SetRatioIgnoresTheAngle) {
    const FresnelSetup ratio(1.33f, FresnelSetRatio, 0.3f);
    for (float cosine : {1.0f, 0.7f, 0.2f, 0.0f, -0.5f}) EXPECT_EQ(fresnelWeight(viewAtCosine(cosine), up, ratio), 0.3f);
}

// Index 1: nothing reflects at normal incidence, so grazing views reach weight 0 (white).
TEST(FresnelWeight, IndexOneGrazingIsPureReflection) {
    EXPECT_NEAR(fresnelWeight(viewAtCosine(0.0f), up, FresnelSetup(1.0f, FresnelPower5, 0.5f)), 0.0f, 1e-6f);
}

// From below the surface cos < 0: odd powers take the weight below R0 and below 0, unclamped.
TEST(FresnelWeight, EyeBelowSurfaceGoesBelowZero) {
    const Vector3 fromBelow(0.0f, 1.0f, 0.0f);  // looking straight up along the normal
    EXPECT_NEAR(fresnelWeight(fromBelow, up, FresnelSetup(1.33f, FresnelPower1, 0.5f)), -1.0f + 2 * 0.0201f, 1e-4f);
    EXPECT_LT(fresnelWeight(viewAtCosine(-0.5f), up, FresnelSetup(1.33f, FresnelPower3, 0.5f)), 0.0201f);
    // Schlick: (1 - cos)^5 grows past 1, so R > 1 and w < 0 (reflection only once clamped).
    EXPECT_NEAR(fresnelWeight(viewAtCosine(-0.5f), up, FresnelSetup(1.33f, FresnelSchlick, 0.5f)),
                1.0f - (0.020059f + 0.979941f * 7.59375f), 1e-4f);
}

TEST(FresnelWeight, UnknownFormulaBehavesAsPowerFive) {
    const Vector3 u = viewAtCosine(0.5f);
    const float power5 = fresnelWeight(u, up, FresnelSetup(1.33f, FresnelPower5, 0.5f));
    for (int formula : {-1, 5, 9}) EXPECT_EQ(fresnelWeight(u, up, FresnelSetup(1.33f, formula, 0.5f)), power5);
}

// An index of 0: R0 = 1 and the weight is 1 (the mirrored ray carries the picture), finite.
// Under Schlick R = 1 everywhere, so the weight is 0: the reflection, the same mirror.
TEST(FresnelWeight, ZeroIndexStaysFinite) {
    for (int formula : {FresnelPower5, FresnelPower3, FresnelPower1, FresnelSchlick}) {
        for (float cosine : {1.0f, 0.5f, 0.0f}) {
            EXPECT_EQ(fresnelWeight(viewAtCosine(cosine), up, FresnelSetup(0.0f, formula, 0.5f)),
                      formula == FresnelSchlick ? 0.0f : 1.0f)
                << "formula " << formula << ", cos " << cosine;
        }
    }
}

// Seen from below, the weight follows the water-to-air side: the cosine the formula takes is
// that of the angle in the air, asin(n sin(angle in the water)) by Snell's law, and beyond the
// critical angle the weight is 1 for every formula, the fixed ratio included.
TEST(FresnelWeight, FromBelowFollowsTheAirSide) {
    const double pi = 3.14159265358979323846, n = 1.33;
    const double r0 = std::pow((n - 1) / (n + 1), 2);
    struct Case {
        int formula;
        double (*weight)(double cosAir, double r0);
    };
    const Case cases[] = {
        {FresnelPower5, [](double c, double r) { return r + (1 - r) * std::pow(c, 5); }},
        {FresnelPower3, [](double c, double r) { return r + (1 - r) * std::pow(c, 3); }},
        {FresnelPower1, [](double c, double r) { return r + (1 - r) * c; }},
        {FresnelSchlick, [](double c, double r) { return 1 - (r + (1 - r) * std::pow(1 - c, 5)); }},
        {FresnelSetRatio, [](double, double) { return 0.3; }},
    };
    for (const Case& c : cases) {
        const FresnelSetup setup(static_cast<float>(n), c.formula, 0.3f);
        for (double degrees : {0.0, 20.0, 40.0, 48.0, 49.5, 70.0, 89.0}) {
            const double water = degrees * pi / 180.0;
            // Rising towards the surface: the eye below, the normal up.
            const Vector3 u(static_cast<float>(std::sin(water)), static_cast<float>(std::cos(water)), 0.0f);
            const double sinAir = n * std::sin(water);
            const double expected = sinAir >= 1 ? 1.0 : c.weight(std::cos(std::asin(sinAir)), r0);
            EXPECT_NEAR(fresnelWeight(u, up, setup, true), expected, 1e-4) << c.formula << " at " << degrees;
        }
    }
}

}  // namespace
