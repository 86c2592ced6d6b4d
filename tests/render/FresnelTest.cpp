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
}

TEST(FresnelWeight, UnknownFormulaBehavesAsPowerFive) {
    const Vector3 u = viewAtCosine(0.5f);
    const float power5 = fresnelWeight(u, up, FresnelSetup(1.33f, FresnelPower5, 0.5f));
    for (int formula : {-1, 4, 9}) EXPECT_EQ(fresnelWeight(u, up, FresnelSetup(1.33f, formula, 0.5f)), power5);
}

// An index of 0: R0 = 1 and the weight is 1 (the mirrored ray carries the picture), finite.
TEST(FresnelWeight, ZeroIndexStaysFinite) {
    for (int formula : {FresnelPower5, FresnelPower3, FresnelPower1}) {
        for (float cosine : {1.0f, 0.5f, 0.0f}) {
            EXPECT_EQ(fresnelWeight(viewAtCosine(cosine), up, FresnelSetup(0.0f, formula, 0.5f)), 1.0f);
        }
    }
}

}  // namespace
