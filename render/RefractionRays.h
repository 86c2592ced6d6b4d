// Refraction rays: for a surface vertex, the ray from the eye is bent by the relative
// refraction index and followed into the pool; the result is one vector that the refraction
// drawing uses as its texture coordinate (a direction at Low quality, the point where the ray
// meets the floor or a wall at Medium and High). The pool is the axis-aligned box of
// half-width sizeX/2 centred on the origin, and its environment maps are views from that
// centre, so a point on a wall read as a direction picks that wall's texel. Pure arithmetic on
// Vector3: the per-vertex path is inline and allocates nothing; the caller owns the vertices.
// An eye below the water sees a vertex from beneath: the ray then goes from water into air
// (the index ratio turned over, the normal turned towards the eye), reflects totally beyond
// the critical angle, and at Medium and High quality may end on the ceiling.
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

// The index ratio for a ray from water into air: the relative index itself, and infinite (a
// mirror, as from above) where the index has no usable reciprocal.
inline float refractionEtaFromBelow(float relativeIndex) {
    const float eta = refractionEta(relativeIndex);
    return eta <= maxRefractionEta ? relativeIndex : std::numeric_limits<float>::infinity();
}

// Which side of the water the eye sees a vertex from, by the unit direction u from the eye to
// the vertex: from below when that ray rises, that is when the eye lies lower than the vertex
// (normalising keeps the sign of u.y). A vertex at the eye's own height counts as seen from
// above, so an eye exactly at the surface's height sees it as it always did.
inline bool seenFromBelow(const Vector3& u) { return u.y > 0.0f; }

// Per-call constants of the refraction: computed once per drawing call, read per vertex.
struct RefractionSetup {
    // eta = refractionEta(relativeIndex); quality as RefractionQuality, any other value
    // behaves as Low; sizeX, sizeZ the surface's extent (the pool's width and length).
    RefractionSetup(float relativeIndex, int quality, float sizeX, float sizeZ);

    float eta;        // reciprocal of the relative refraction index: air into water
    float etaBelow;   // refractionEtaFromBelow: water into air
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

// The height of the floor (y = -halfSizeX) or, for a ray seen from below that rises, of the
// ceiling (y = +halfSizeX): the one horizontal plane ahead of a ray from the surface. Its
// distance (planeY - P.y) / h.y is, for the floor, rayPlaneDistance's for the floor plane to
// the bit (-(P.y + D) / h.y rounds alike), with one division for either plane.
inline float horizontalPlaneY(const Vector3& h, const RefractionSetup& setup, bool fromBelow) {
    return fromBelow && h.y > 0.0f ? setup.halfSizeX : -setup.halfSizeX;
}

// Medium: the refracted ray ends on the floor plane y = -halfSizeX, wherever that is, even
// beyond the side walls; seen from below, a ray that rises (into the air, inside Snell's
// window) ends on the ceiling plane y = +halfSizeX instead. A horizontal ray (or one whose
// distance overflows) ends at P.
inline Vector3 floorPoint(const Vector3& P, const Vector3& T, const RefractionSetup& setup,
                          bool fromBelow) {
    const Vector3 h = normalize(T);
    const float planeY = horizontalPlaneY(h, setup, fromBelow);
    const float e = h.y == 0.0f ? 0.0f : (planeY - P.y) / h.y;
    Vector3 point = P + e * h;
    point.y = planeY;  // on the plane exactly, free of rounding
    // |e| <= max is false for infinity and NaN alike.
    const bool reaches = e != 0.0f && std::fabs(e) <= std::numeric_limits<float>::max();
    return reaches ? point : P;
}

// High: the nearest of floor, front, right, back and left wall (tested in that order) ahead
// of P, capped at 10 units; seen from below, a rising ray meets the ceiling in the floor's
// place. A plane the ray is parallel to has distance 0, so from above such a ray
// ends at P (from below such a plane is passed over); a vertex on a wall plane (the grid's
// border) ends at itself.
inline Vector3 poolPoint(const Vector3& P, const Vector3& T, const RefractionSetup& setup,
                         bool fromBelow) {
    const Vector3 h = normalize(T);
    const float hx = setup.halfSizeX, hz = setup.halfSizeZ;
    // Strictly nearer only: of equal distances the earlier plane stays; NaN and infinity
    // never pass. Two selects on one comparison each, which vectorise.
    float best = 10.0f;
    const auto take = [&best](float t) {
        const float nearer = best > t ? t : best;
        best = t >= 0.0f ? nearer : best;
    };
    // Seen from below, a plane the ray runs parallel to is passed over: the ray straight up
    // from a vertex right above the eye would otherwise end at the vertex itself, a texel on
    // the waterline instead of the ceiling.
    const auto plane = [&](const Vector3& n, float D, float along) {
        const float t = rayPlaneDistance(P, h, n, D);
        return fromBelow && along == 0.0f ? -1.0f : t;
    };
    // The floor, or from below for a rising ray the ceiling (the floor lies behind such a ray).
    const float toLevel = (horizontalPlaneY(h, setup, fromBelow) - P.y) / h.y;
    take(fromBelow && h.y == 0.0f ? -1.0f : h.y == 0.0f ? 0.0f : toLevel);
    take(plane(Vector3(0.0f, 0.0f, 1.0f), hz, h.z));               // front, z = -hz
    take(plane(Vector3(-1.0f, 0.0f, 0.0f), hx, h.x));              // right, x = +hx
    take(plane(Vector3(0.0f, 0.0f, -1.0f), hz, h.z));              // back,  z = +hz
    take(plane(Vector3(1.0f, 0.0f, 0.0f), hx, h.x));               // left,  x = -hx
    return P + best * h;
}

}  // namespace refraction_detail

// The refracted direction at a vertex seen from the given side: from above as
// refractDirection(I, N, eta); from below with the normal turned towards the eye, -N, and the
// ratio of water into air, etaBelow, so that rays inside Snell's window bend away from the
// normal into the air and rays beyond the critical angle (asin(1 / n), about 48.8 degrees for
// 1.33) are mirrored back into the water. Chosen by selects: one computation either way.
inline Vector3 refractDirectionAt(const Vector3& I, const Vector3& N, const RefractionSetup& setup,
                                  bool fromBelow) {
    const Vector3 facing(fromBelow ? -N.x : N.x, fromBelow ? -N.y : N.y, fromBelow ? -N.z : N.z);
    return refractDirection(I, facing, fromBelow ? setup.etaBelow : setup.eta);
}

// refractedRayCoord (below) at a quality known when compiling; Quality as RefractionQuality,
// any other value behaves as Low. Loops over many vertices use this form.
template <int Quality>
inline Vector3 refractedRayCoordAt(const Vector3& P, const Vector3& I, const Vector3& N,
                                   const RefractionSetup& setup, bool fromBelow = false) {
    const Vector3 T = refractDirectionAt(I, N, setup, fromBelow);
    if (Quality == RefractionMedium) return refraction_detail::floorPoint(P, T, setup, fromBelow);
    if (Quality == RefractionHigh) return refraction_detail::poolPoint(P, T, setup, fromBelow);
    return T;
}

// The refraction texture coordinate of the vertex at P (world coordinates) with unit normal N,
// seen along the unit direction I from the eye to P:
//   Low (and any unknown quality): the refracted direction T itself;
//   Medium: the point where T meets the floor plane y = -halfSizeX (exactly that y; P when T
//     is horizontal);
//   High: the nearest floor or wall point ahead along T, at most 10 units from P.
// Finite for finite inputs, including total internal reflection and an index of 0 (mirrored
// rays, see refractDirection). fromBelow (seenFromBelow(I)) gives the ray from water into air
// (refractDirectionAt): inside Snell's window the direction into the air, at Medium the
// ceiling point, at High the nearest ceiling or wall point; beyond it the mirrored ray into
// the pool below.
inline Vector3 refractedRayCoord(const Vector3& P, const Vector3& I, const Vector3& N,
                                 const RefractionSetup& setup, bool fromBelow = false) {
    switch (setup.quality) {
        case RefractionMedium: return refractedRayCoordAt<RefractionMedium>(P, I, N, setup, fromBelow);
        case RefractionHigh: return refractedRayCoordAt<RefractionHigh>(P, I, N, setup, fromBelow);
        default: return refractedRayCoordAt<RefractionLow>(P, I, N, setup, fromBelow);
    }
}
