#include "render/CausticsMap.h"

#include "render/RefractionRays.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float half = poolHalfSize;
constexpr float perUnit = CausticsMap::texelsPerUnit;
// The lattice's spacing at most, in world units: a little under a texel, so that a flat
// surface's tents overlap evenly and a cell's light never skips a texel.
constexpr float latticeSpacing = 0.0125f;
constexpr int mostSteps = 64;
// Parts per side of a cell whose rays reach two faces.
constexpr int seamParts = 4;
// Tents are at most this many texels to each side of their centre: wider ones (light spread
// over a large area, as under a ray that grazes a wall) keep their light but not their width.
constexpr int widestTent = 24;

// The share of a tent (area 1) left of a border t of its half-widths right of its centre:
// 0.5 a^2 for t <= 0, 1 - 0.5 a^2 for t > 0 (a = 1 - |t|), all of it from t = 1 on.
inline float shareLeftOf(float t) {
    const float a = 1.0f - std::min(std::fabs(t), 1.0f);
    return 0.5f + std::copysign(0.5f - 0.5f * a * a, t);
}

// The shares of texels first .. first + count - 1 (of n) of a tent of half-width h centred at
// c: what lies beyond the map's edges goes to the edge texels, so every tent gives all its
// light. Returns count (at most 2 widestTent + 2).
inline int tentShares(float c, float h, int n, int& first, float* share) {
    h = std::clamp(h, 0.02f, static_cast<float>(widestTent));
    c = std::clamp(c, 0.0f, static_cast<float>(n));
    const float inverse = 1.0f / h;
    first = std::max(0, static_cast<int>(c - h));
    const int last = std::min(n - 1, static_cast<int>(c + h));
    float below = 0.0f;
    int count = 0;
    for (int i = first; i <= last; ++i) {
        const float above = i == last ? 1.0f : shareLeftOf((i + 1.0f - c) * inverse);
        share[count++] = above - below;
        below = above;
    }
    return count;
}

}  // namespace

double LightMap::total() const {
    double sum = 0.0;
    for (float texel : light) sum += texel;
    return sum;
}

int firstFaceHit(float px, float py, float pz, float dx, float dy, float dz, float& s, float& t) {
    if (!(dy < -1.0e-6f)) return -1;
    const float toFloor = (py + half) / -dy;
    const float fx = px + toFloor * dx, fz = pz + toFloor * dz;
    if (std::fabs(fx) <= half && std::fabs(fz) <= half) {
        s = (fx + half) * perUnit;
        t = (half - fz) * perUnit;
        return LitFloor;
    }
    // Past the floor's edge: the nearer of the walls the ray goes towards (a ray that leaves
    // the floor's square goes towards at least one).
    const float toX = dx > 0.0f ? (half - px) / dx : dx < 0.0f ? (-half - px) / dx : 1.0e30f;
    const float toZ = dz > 0.0f ? (half - pz) / dz : dz < 0.0f ? (-half - pz) / dz : 1.0e30f;
    const float along = std::max(0.0f, std::min(toX, toZ));
    const float x = px + along * dx, y = py + along * dy, z = pz + along * dz;
    t = (y + half) * perUnit;
    if (toX <= toZ) {
        if (dx > 0.0f) {
            s = (z + half) * perUnit;
            return LitRight;
        }
        s = (half - z) * perUnit;
        return LitLeft;
    }
    if (dz > 0.0f) {
        s = (half - x) * perUnit;
        return LitBack;
    }
    s = (x + half) * perUnit;
    return LitFront;
}

void CausticsMap::Row::resize(std::size_t count) {
    for (std::vector<float>* each : {&px, &py, &pz, &tx, &ty, &tz, &qx, &qz, &s, &t}) each->resize(count);
    face.resize(count);
}

CausticsMap::CausticsMap() {
    for (int f = 0; f < litFaceCount; ++f) {
        if (f == LitCeiling) continue;
        LightMap& map = faces[f];
        map.width = side;
        map.height = f == LitFloor ? side : wallHeight;
        map.light.assign(static_cast<std::size_t>(map.width) * map.height, f == LitFloor ? 1.0f : 0.0f);
    }
}

double CausticsMap::total() const {
    double sum = 0.0;
    for (const LightMap& map : faces) sum += map.total();
    return sum;
}

int CausticsMap::latticeSteps(int gridSide) {
    if (gridSide < 2) return 1;
    const float cell = 2.0f * half / static_cast<float>(gridSide - 1);
    return std::clamp(static_cast<int>(std::ceil(cell / latticeSpacing - 0.65f)), 1, mostSteps);
}

void CausticsMap::reserve(int gridSide) {
    if (gridSide < 2) return;
    const std::size_t count = static_cast<std::size_t>(gridSide - 1) * latticeSteps(gridSide) + 1;
    if (rows[0].px.size() >= count && linePoints.size() >= static_cast<std::size_t>(gridSide)) return;
    for (Row& row : rows) row.resize(std::max(count, row.px.size()));
    linePoints.resize(std::max<std::size_t>(count, gridSide));
    lineNormals.resize(std::max<std::size_t>(count, gridSide));
}

void CausticsMap::gather(int gridSide, const Vector3* points, const Vector3* normals, float relativeIndex,
                         const Vector3& towardsSun) {
    if (gridSide < 2 || !points || !normals) return;
    reserve(gridSide);
    for (LightMap& map : faces) std::fill(map.light.begin(), map.light.end(), 0.0f);
    sunlight = 0.0;
    const Vector3 sun = normalize(towardsSun);
    if (!(sun.y > 1.0e-3f)) return;  // a sun on or below the horizon lights nothing
    incident = -sun;
    eta = refractionEta(relativeIndex);

    const int steps = latticeSteps(gridSide);
    const int count = (gridSide - 1) * steps + 1;
    // A cell's corners in the order the light is spread: the signed area of a flat grid's cell
    // comes out positive whichever way its rows and columns run.
    const float across = points[1].x - points[0].x, down = points[gridSide].z - points[0].z;
    const float orientation = (across < 0.0f) != (down < 0.0f) ? -1.0f : 1.0f;

    for (int r = 0; r < count; ++r) {
        std::swap(rows[0], rows[1]);
        const int i = std::min(r / steps, gridSide - 2);
        const float f = static_cast<float>(r - i * steps) / steps;
        const Vector3* p0 = points + static_cast<std::size_t>(i) * gridSide;
        const Vector3* n0 = normals + static_cast<std::size_t>(i) * gridSide;
        if (steps == 1) {
            traceRow(count, p0 + (f > 0.0f ? gridSide : 0), n0 + (f > 0.0f ? gridSide : 0), rows[1]);
        } else {
            // Down between grid rows i and i + 1, then across between their columns; the
            // normals are interpolated as the drawing's are and made unit length again.
            const Vector3* p1 = p0 + gridSide;
            const Vector3* n1 = n0 + gridSide;
            Vector3* line = linePoints.data();
            Vector3* lineN = lineNormals.data();
            for (int c = 0; c < count; ++c) {
                const int j = std::min(c / steps, gridSide - 2);
                const float g = static_cast<float>(c - j * steps) / steps;
                const float w00 = (1.0f - f) * (1.0f - g), w01 = (1.0f - f) * g, w10 = f * (1.0f - g), w11 = f * g;
                line[c] = p0[j] * w00 + p0[j + 1] * w01 + p1[j] * w10 + p1[j + 1] * w11;
                lineN[c] = normalize(n0[j] * w00 + n0[j + 1] * w01 + n1[j] * w10 + n1[j + 1] * w11);
            }
            traceRow(count, line, lineN, rows[1]);
        }
        if (r > 0) {
            const Row& upper = rows[0];
            const Row& lower = rows[1];
            for (int j = 0; j + 1 < count; ++j) {
                // The sunlight the cell catches: the area its corners' shadows cover on the
                // plane y = 0, seen along the sun's rays (a flat cell's is its own area).
                const float cross = (lower.qx[j + 1] - upper.qx[j]) * (lower.qz[j] - upper.qz[j + 1]) -
                                    (lower.qz[j + 1] - upper.qz[j]) * (lower.qx[j] - upper.qx[j + 1]);
                const float amount = std::max(0.0f, 0.5f * orientation * cross);
                if (amount == 0.0f) continue;
                const int face = upper.face[j];
                const int f1 = upper.face[j + 1], f2 = lower.face[j], f3 = lower.face[j + 1];
                if (face < 0 || f1 < 0 || f2 < 0 || f3 < 0) continue;  // reflected: lost
                sunlight += amount;
                if (face == f1 && face == f2 && face == f3) {
                    const float s0 = upper.s[j], s1 = upper.s[j + 1], s2 = lower.s[j], s3 = lower.s[j + 1];
                    const float t0 = upper.t[j], t1 = upper.t[j + 1], t2 = lower.t[j], t3 = lower.t[j + 1];
                    const float sLow = std::min(std::min(s0, s1), std::min(s2, s3));
                    const float sHigh = std::max(std::max(s0, s1), std::max(s2, s3));
                    const float tLow = std::min(std::min(t0, t1), std::min(t2, t3));
                    const float tHigh = std::max(std::max(t0, t1), std::max(t2, t3));
                    spreadTent(face, 0.25f * (s0 + s1 + s2 + s3), 0.25f * (t0 + t1 + t2 + t3), sHigh - sLow,
                               tHigh - tLow, amount);
                } else {
                    spreadAcrossFaces(j, upper, lower, amount);
                }
            }
        }
    }
}

// Every point's sunlight is bent by the point's normal (Snell's law, as render/RefractionRays
// bends the eye's rays) and followed to its face.
void CausticsMap::traceRow(int count, const Vector3* points, const Vector3* normals, Row& row) const {
    const float ix = incident.x, iy = incident.y, iz = incident.z;
    const float toPlaneX = -ix / iy, toPlaneZ = -iz / iy;
    for (int k = 0; k < count; ++k) {
        const Vector3& p = points[k];
        const Vector3& n = normals[k];
        const float ci = ix * n.x + iy * n.y + iz * n.z;
        const float root = 1.0f - eta * eta * (1.0f - ci * ci);
        row.px[k] = p.x;
        row.py[k] = p.y;
        row.pz[k] = p.z;
        row.qx[k] = (p.x + p.y * toPlaneX) * perUnit;
        row.qz[k] = (p.z + p.y * toPlaneZ) * perUnit;
        if (!(root >= 0.0f)) {
            row.face[k] = -1;
            continue;
        }
        const float g = eta * ci + std::sqrt(root);
        const float tx = eta * ix - g * n.x, ty = eta * iy - g * n.y, tz = eta * iz - g * n.z;
        row.tx[k] = tx;
        row.ty[k] = ty;
        row.tz[k] = tz;
        row.face[k] = firstFaceHit(p.x, p.y, p.z, tx, ty, tz, row.s[k], row.t[k]);
    }
}

void CausticsMap::spreadTent(int face, float s, float t, float halfS, float halfT, float amount) {
    LightMap& map = faces[face];
    float across[2 * widestTent + 2], down[2 * widestTent + 2];
    int firstColumn, firstRow;
    const int columns = tentShares(s, halfS, map.width, firstColumn, across);
    const int rowCount = tentShares(t, halfT, map.height, firstRow, down);
    float* texel = map.light.data() + static_cast<std::size_t>(firstRow) * map.width + firstColumn;
    for (int r = 0; r < rowCount; ++r, texel += map.width) {
        const float rowAmount = amount * down[r];
        for (int c = 0; c < columns; ++c) texel[c] += rowAmount * across[c];
    }
}

// A cell at the floor's edge: seamParts x seamParts parts, each with its ray (position and
// direction interpolated between the cell's corners) followed to its own face, and its light
// spread there as a tent a lattice spacing wide.
void CausticsMap::spreadAcrossFaces(int j, const Row& upper, const Row& lower, float amount) {
    const float width = latticeSpacing * perUnit;
    const float share = amount / (seamParts * seamParts);
    const int k[4] = {j, j + 1, j, j + 1};
    const Row* from[4] = {&upper, &upper, &lower, &lower};
    for (int a = 0; a < seamParts; ++a) {
        const float v = (a + 0.5f) / seamParts;
        for (int b = 0; b < seamParts; ++b) {
            const float u = (b + 0.5f) / seamParts;
            const float w[4] = {(1.0f - v) * (1.0f - u), (1.0f - v) * u, v * (1.0f - u), v * u};
            float p[6] = {0, 0, 0, 0, 0, 0};
            for (int c = 0; c < 4; ++c) {
                const Row& row = *from[c];
                const int at = k[c];
                p[0] += w[c] * row.px[at];
                p[1] += w[c] * row.py[at];
                p[2] += w[c] * row.pz[at];
                p[3] += w[c] * row.tx[at];
                p[4] += w[c] * row.ty[at];
                p[5] += w[c] * row.tz[at];
            }
            float s = 0.0f, t = 0.0f;
            const int face = firstFaceHit(p[0], p[1], p[2], p[3], p[4], p[5], s, t);
            if (face < 0) {
                sunlight -= share;
                continue;
            }
            spreadTent(face, s, t, width, width, share);
        }
    }
}
