#include "render/SurfaceAttributes.h"

#include "render/SphereMap.h"
#include "water/WaterSurface.h"

#include <cassert>

namespace {

// Points are handled in blocks: copied into one array per component, computed there in
// stages, each a loop without branches over contiguous floats that the compiler vectorises,
// and copied out into the four floats a point of the attribute array. The stage functions
// take their constants by value: local copies cannot alias the block's floats, so they stay
// in registers.
constexpr int blockSize = 64;

// Starts uninitialised and is reused from block to block; only the first count entries of each
// array are meaningful, so every stage must be given the same count.
struct Block {
    float px[blockSize], py[blockSize], pz[blockSize];  // position
    float nx[blockSize], ny[blockSize], nz[blockSize];  // normal
    float ux[blockSize], uy[blockSize], uz[blockSize];  // unit direction from the eye
    float a0[blockSize], a1[blockSize], a2[blockSize];  // coordinate
    float weight[blockSize];
};

void loadBlock(const Vector3* positions, const Vector3* normals, int count, Block& block) {
    for (int i = 0; i < count; ++i) {
        block.px[i] = positions[i].x;
        block.py[i] = positions[i].y;
        block.pz[i] = positions[i].z;
        block.nx[i] = normals[i].x;
        block.ny[i] = normals[i].y;
        block.nz[i] = normals[i].z;
    }
}

// Copies all four values whatever was asked for, so a stage with nothing to compute still has to
// write its arrays.
void storeBlock(const Block& block, int count, float* out) {
    for (int i = 0; i < count; ++i) {
        out[attributeStride * i] = block.a0[i];
        out[attributeStride * i + 1] = block.a1[i];
        out[attributeStride * i + 2] = block.a2[i];
        out[attributeStride * i + 3] = block.weight[i];
    }
}

void eyeDirections(Block& block, int count, const Vector3 eye) {
    for (int i = 0; i < count; ++i) {
        const Vector3 u = normalize(Vector3(block.px[i], block.py[i], block.pz[i]) - eye);
        block.ux[i] = u.x;
        block.uy[i] = u.y;
        block.uz[i] = u.z;
    }
}

template <SurfaceCoord Coord, int Quality>
void coordinates(Block& block, int count, const RefractionSetup refraction) {
    for (int i = 0; i < count; ++i) {
        const Vector3 P(block.px[i], block.py[i], block.pz[i]);
        const Vector3 N(block.nx[i], block.ny[i], block.nz[i]);
        const Vector3 u(block.ux[i], block.uy[i], block.uz[i]);
        Vector3 coord = refractedRayCoordAt<Quality>(P, u, N, refraction, seenFromBelow(u));
        if constexpr (Coord == SurfaceCoord::SphereMap) {
            const SphereMapCoord st = sphereMapCoord(normalize(coord));
            coord = Vector3(st.s, st.t, 0.0f);
        }
        block.a0[i] = coord.x;
        block.a1[i] = coord.y;
        block.a2[i] = coord.z;
    }
}

// Takes the unused setup only to match CoordStage. The zeros replace what the previous block or
// call left behind.
void noCoordinates(Block& block, int count, const RefractionSetup) {
    for (int i = 0; i < count; ++i) block.a0[i] = block.a1[i] = block.a2[i] = 0.0f;
}

template <int Formula>
void weights(Block& block, int count, const FresnelSetup fresnel) {
    for (int i = 0; i < count; ++i) {
        const Vector3 N(block.nx[i], block.ny[i], block.nz[i]);
        const Vector3 u(block.ux[i], block.uy[i], block.uz[i]);
        block.weight[i] = fresnelWeightAt<Formula>(u, N, fresnel, seenFromBelow(u));
    }
}

void noWeights(Block& block, int count, const FresnelSetup) {
    for (int i = 0; i < count; ++i) block.weight[i] = 0.0f;
}

using CoordStage = void (*)(Block&, int, RefractionSetup);
using WeightStage = void (*)(Block&, int, FresnelSetup);

// Unknown qualities fall to Low here, as in refractedRayCoord; the two switches must stay in step
// for both to give the same values.
template <SurfaceCoord Coord>
CoordStage coordStageAt(int quality) {
    switch (quality) {
        case RefractionMedium: return coordinates<Coord, RefractionMedium>;
        case RefractionHigh: return coordinates<Coord, RefractionHigh>;
        default: return coordinates<Coord, RefractionLow>;
    }
}

CoordStage coordStage(SurfaceCoord coord, int quality) {
    switch (coord) {
        case SurfaceCoord::Ray: return coordStageAt<SurfaceCoord::Ray>(quality);
        case SurfaceCoord::SphereMap: return coordStageAt<SurfaceCoord::SphereMap>(quality);
        default: return noCoordinates;
    }
}

// Mirrors the switch in fresnelWeight, with null added as the case for no weight; a new formula
// needs an entry in both.
WeightStage weightStage(const FresnelSetup* fresnel) {
    if (!fresnel) return noWeights;
    switch (fresnel->formula) {
        case FresnelSetRatio: return weights<FresnelSetRatio>;
        case FresnelPower1: return weights<FresnelPower1>;
        case FresnelPower3: return weights<FresnelPower3>;
        case FresnelSchlick: return weights<FresnelSchlick>;
        default: return weights<FresnelPower5>;
    }
}

}  // namespace

const float* computeSurfaceAttributes(const WaterSurface& water, const Vector3& eye,
                                      SurfaceCoord coord, const RefractionSetup& refraction,
                                      const FresnelSetup* fresnel) {
    const int points = water.columns * water.rows;
    // This function never resizes the array, so it must already hold four floats per point: a 10
    // by 10 grid needs 400.
    assert(water.drawScratch.size() >= static_cast<std::size_t>(attributeStride) * points &&
           "drawScratch is sized by WaterSurface::setup");
    const CoordStage coordsOf = coordStage(coord, refraction.quality);
    const WeightStage weightsOf = weightStage(fresnel);
    // The weight stage takes its setup by value, so something must be passed even when fresnel is
    // null; noWeights then ignores it.
    const FresnelSetup weighting = fresnel ? *fresnel : FresnelSetup(1.0f, FresnelPower5, 0.0f);
    float* out = water.drawScratch.data();
    Block block;
    for (int first = 0; first < points; first += blockSize) {
        // The last block may be short: 150 points run as 64, 64 and 22. With no points the loop is
        // skipped.
        const int count = points - first < blockSize ? points - first : blockSize;
        loadBlock(&water.positions[first], &water.normals[first], count, block);
        eyeDirections(block, count, eye);
        coordsOf(block, count, refraction);
        weightsOf(block, count, weighting);
        // Block offsets are counted in floats, so the block starting at point 64 is written from
        // element 256.
        storeBlock(block, count, out + attributeStride * first);
    }
    return out;
}
