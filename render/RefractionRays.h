// Refraction rays: for a surface vertex, the ray from the eye is bent by the relative
// refraction index and followed into the pool; the result is one vector that the refraction
// drawing uses as its texture coordinate (a direction at Low quality, the point where the ray
// meets the floor or a wall at Medium and High). The pool is the axis-aligned box of
// half-width sizeX/2 centred on the origin, and its environment maps are views from that
// centre, so a point on a wall read as a direction picks that wall's texel. Pure arithmetic on
// Vector3: the per-vertex path is inline and allocates nothing; the caller owns the vertices.
#pragma once

#include "common/Vector3.h"

#include <cmath>
#include <limits>

enum RefractionQuality { RefractionLow = 0, RefractionMedium = 1, RefractionHigh = 2 };

// Beyond this eta (a relative index below a millionth, 0 included) the water is a perfect
// mirror: the ray is reflected, and R0 of the Fresnel weight is 1.
constexpr float maxRefractionEta = 1.0e6f;

// eta = 1 / relativeIndex; infinite for an index of 0 or below (or not a number), which has no
// reciprocal and makes the water a mirror.
inline float refractionEta(float relativeIndex) {
    return relativeIndex > 0.0f ? 1.0f / relativeIndex : std::numeric_limits<float>::infinity();
}

// Per-call constants of the refraction: computed once per drawing call, read per vertex.
struct RefractionSetup {
    // eta = refractionEta(relativeIndex); quality as RefractionQuality, any other value
    // behaves as Low; sizeX, sizeZ the surface's extent (the pool's width and length).
    RefractionSetup(float relativeIndex, int quality, float sizeX, float sizeZ);

    float eta;        // reciprocal of the relative refraction index
    int quality;      // RefractionQuality; read once per call, not per vertex
    float halfSizeX;  // depth of the floor below the surface and distance of the x walls
    float halfSizeZ;  // distance of the z walls from the centre
};

// The per-vertex functions below form every candidate result and choose one by a select
// instead of returning early: the same values as the branching forms, and a loop over many
// vertices (render/SurfaceAttributes) then has no branch and vectorises.

// The refracted direction of the unit ray I at the unit normal N (normally facing the eye, so
// I.N < 0), by Snell's law: T = eta I - (eta ci + sqrt(k)) N with ci = I.N and
// k = 1 - eta^2 (1 - ci^2); unit length for unit inputs. Where no refracted ray exists the
// mirror direction I - 2 ci N is returned instead, which is what light does there: total
// internal reflection (k < 0, only possible for eta > 1) and any eta beyond maxRefractionEta,
// infinite or not a number. The result is always finite for finite unit inputs.
inline Vector3 refractDirection(const Vector3& I, const Vector3& N, float eta) {
    const float ci = dot(I, N);
    // k = 1 - eta^2 (1 - ci^2) arranged so that nothing cancels near eta = 1 (index 1 then
    // gives I exactly); ci^2 clamped so that inputs a rounding error off unit length cannot
    // raise k above 1.
    const float cos2 = ci * ci < 1.0f ? ci * ci : 1.0f;
    const float k = (1.0f - eta) * (1.0f + eta) + (eta * eta) * cos2;
    const Vector3 mirrored = I - (2.0f * ci) * N;
    const Vector3 bent = eta * I - (eta * ci + std::sqrt(k)) * N;  // NaN where k < 0: not chosen
    const bool refracts = k >= 0.0f && std::fabs(eta) <= maxRefractionEta;
    return refracts ? bent : mirrored;
}

// The parameter t at which the ray P + t h meets the plane n.X + D = 0 (the distance for a
// unit h); negative when the plane lies behind P. A ray parallel to the plane (n.h = 0) gives
// 0. A ray so nearly parallel that the quotient overflows gives an infinite t.
inline float rayPlaneDistance(const Vector3& P, const Vector3& h, const Vector3& n, float D) {
    const float nh = dot(n, h);
    const float t = -(dot(n, P) + D) / nh;
    return nh == 0.0f ? 0.0f : t;
}

namespace refraction_detail {

// Medium: the refracted ray ends on the floor plane y = -halfSizeX, wherever that is, even
// beyond the side walls. A horizontal ray (or one whose distance overflows) ends at P.
inline Vector3 floorPoint(const Vector3& P, const Vector3& T, const RefractionSetup& setup) {
    const Vector3 h = normalize(T);
    const float e = rayPlaneDistance(P, h, Vector3(0.0f, 1.0f, 0.0f), setup.halfSizeX);
    Vector3 point = P + e * h;
    point.y = -setup.halfSizeX;  // on the plane exactly, free of rounding
    // |e| <= max is false for infinity and NaN alike.
    const bool reaches = e != 0.0f && std::fabs(e) <= std::numeric_limits<float>::max();
    return reaches ? point : P;
}

// High: the nearest of floor, front, right, back and left wall (tested in that order) ahead
// of P, capped at 10 units. A plane the ray is parallel to has distance 0, so such a ray ends
// at P; a vertex on a wall plane (the grid's border) ends at itself.
inline Vector3 poolPoint(const Vector3& P, const Vector3& T, const RefractionSetup& setup) {
    const Vector3 h = normalize(T);
    const float hx = setup.halfSizeX, hz = setup.halfSizeZ;
    // Strictly nearer only: of equal distances the earlier plane stays; NaN and infinity
    // never pass. Two selects on one comparison each, which vectorise.
    float best = 10.0f;
    const auto take = [&best](float t) {
        const float nearer = best > t ? t : best;
        best = t >= 0.0f ? nearer : best;
    };
    take(rayPlaneDistance(P, h, Vector3(0.0f, 1.0f, 0.0f), hx));   // floor, y = -hx
    take(rayPlaneDistance(P, h, Vector3(0.0f, 0.0f, 1.0f), hz));   // front, z = -hz
    take(rayPlaneDistance(P, h, Vector3(-1.0f, 0.0f, 0.0f), hx));  // right, x = +hx
    take(rayPlaneDistance(P, h, Vector3(0.0f, 0.0f, -1.0f), hz));  // back,  z = +hz
    take(rayPlaneDistance(P, h, Vector3(1.0f, 0.0f, 0.0f), hx));   // left,  x = -hx
    return P + best * h;
}

}  // namespace refraction_detail

// refractedRayCoord (below) at a quality known when compiling; Quality as RefractionQuality,
// any other value behaves as Low. Loops over many vertices use this form.
template <int Quality>
inline Vector3 refractedRayCoordAt(const Vector3& P, const Vector3& I, const Vector3& N,
                                   const RefractionSetup& setup) {
    const Vector3 T = refractDirection(I, N, setup.eta);
    if (Quality == RefractionMedium) return refraction_detail::floorPoint(P, T, setup);
    if (Quality == RefractionHigh) return refraction_detail::poolPoint(P, T, setup);
    return T;
}

// The refraction texture coordinate of the vertex at P (world coordinates) with unit normal N,
// seen along the unit direction I from the eye to P:
//   Low (and any unknown quality): the refracted direction T itself;
//   Medium: the point where T meets the floor plane y = -halfSizeX (exactly that y; P when T
//     is horizontal);
//   High: the nearest floor or wall point ahead along T, at most 10 units from P.
// Finite for finite inputs, including total internal reflection and an index of 0 (mirrored
// rays, see refractDirection).
inline Vector3 refractedRayCoord(const Vector3& P, const Vector3& I, const Vector3& N,
                                 const RefractionSetup& setup) {
    switch (setup.quality) {
        case RefractionMedium: return refractedRayCoordAt<RefractionMedium>(P, I, N, setup);
        case RefractionHigh: return refractedRayCoordAt<RefractionHigh>(P, I, N, setup);
        default: return refractedRayCoordAt<RefractionLow>(P, I, N, setup);
    }
}
