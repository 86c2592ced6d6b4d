#include "render/CausticsMap.h"

#include "render/RefractionRays.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float texelsPerUnit = CausticsMap::side / (2.0f * CausticsMap::poolHalfSize);
constexpr float nowhere = 1.0e30f;    // a hit that no texel holds
constexpr int mostParts = 64;         // parts per cell side at most (a 10 x 10 grid needs 29)

// The share of a tent of half-width h (area 1) centred at c (at least 0) that lies in texel
// `first`, the texel holding its left end; the rest lies in texel first + 1, since h is at most half a
// texel.
inline int tentShare(float c, float h, float inverseH, float& share) {
    // c - h >= -0.5 for a centre on the map: truncation after a shift by 1 is its floor (and
    // costs no library call).
    const int first = static_cast<int>(c - h + 1.0f) - 1;
    const float t = (first + 1.0f - c) * inverseH;  // the texels' border, in half-widths from c
    // 0.5 a^2 left of the border for t <= 0, 1 - 0.5 a^2 for t > 0 (a = 1 - |t|), all of it
    // from t = 1 on; without branches, which the random t would mispredict half the time.
    const float a = 1.0f - std::min(std::fabs(t), 1.0f);
    share = 0.5f + std::copysign(0.5f - 0.5f * a * a, t);
    return first;
}

// The shares of texels first, first + 1 and first + 2 of a tent of half-width h (at most one
// texel, area 1) centred at c (at least 0), first the texel holding its left end.
inline int wideTentShares(float c, float h, float inverseH, float (&share)[3]) {
    const int first = static_cast<int>(c - h + 1.0f) - 1;
    float below[2];
    for (int k = 0; k < 2; ++k) {
        const float t = (first + 1.0f + k - c) * inverseH;
        const float a = 1.0f - std::min(std::fabs(t), 1.0f);
        below[k] = 0.5f + std::copysign(0.5f - 0.5f * a * a, t);
    }
    share[0] = below[0];
    share[1] = below[1] - below[0];
    share[2] = 1.0f - below[1];
    return first;
}

// spreadTent for tents up to a texel to each side, over three texels across and down.
inline void spreadWideTent(float* light, float u, float v, const CausticsMap::Tent& tent) {
    constexpr int n = CausticsMap::side;
    if (!(u >= 0.0f && u < n && v >= 0.0f && v < n)) return;
    float across[3], down[3];
    const int i = wideTentShares(u, tent.w, tent.inverseW, across);
    const int j = wideTentShares(v, tent.d, tent.inverseD, down);
    if (i >= 0 && i + 2 < n && j >= 0 && j + 2 < n) {
        float* texel = light + static_cast<std::ptrdiff_t>(j) * n + i;
        for (int b = 0; b < 3; ++b, texel += n) {
            const float row = tent.amount * down[b];
            texel[0] += row * across[0];
            texel[1] += row * across[1];
            texel[2] += row * across[2];
        }
        return;
    }
    for (int b = 0; b < 3; ++b) {
        float* texels = light + static_cast<std::ptrdiff_t>(std::clamp(j + b, 0, n - 1)) * n;
        const float row = tent.amount * down[b];
        for (int a = 0; a < 3; ++a) texels[std::clamp(i + a, 0, n - 1)] += row * across[a];
    }
}

// Adds `amount` of light, spread as a tent of half-widths w across and d down (both at most
// half a texel) around (u, v), to the texels it covers, each by its share of the tent's area.
// Tents at a flat surface's spacing sum to an even floor, and their smooth shape leaves next
// to no beat with the texels where the light crowds or spreads. Light whose centre lands off
// the map (or is not a number) is lost; of a tent centred on the map, the share past the
// edge goes to the edge texel, its mirror image, which keeps a flat surface's floor even up
// to the edge.
inline void spreadTent(float* light, float u, float v, const CausticsMap::Tent& tent) {
    constexpr int n = CausticsMap::side;
    if (!(u >= 0.0f && u < n && v >= 0.0f && v < n)) return;
    float left, top;
    const int i = tentShare(u, tent.w, tent.inverseW, left), j = tentShare(v, tent.d, tent.inverseD, top);
    const float right = 1.0f - left, bottom = 1.0f - top;
    const float upper = tent.amount * top, lower = tent.amount * bottom;
    if (i >= 0 && i + 1 < n && j >= 0 && j + 1 < n) {
        float* texel = light + static_cast<std::ptrdiff_t>(j) * n + i;
        texel[0] += upper * left;
        texel[1] += upper * right;
        texel[n] += lower * left;
        texel[n + 1] += lower * right;
        return;
    }
    const int i0 = std::max(i, 0), i1 = std::min(i + 1, n - 1);
    float* row0 = light + static_cast<std::ptrdiff_t>(std::max(j, 0)) * n;
    float* row1 = light + static_cast<std::ptrdiff_t>(std::min(j + 1, n - 1)) * n;
    row0[i0] += upper * left;
    row0[i1] += upper * right;
    row1[i0] += lower * left;
    row1[i1] += lower * right;
}

}  // namespace

CausticsMap::CausticsMap()
    : light(static_cast<std::size_t>(side) * side, 1.0f), blurred(static_cast<std::size_t>(side) * side, 0.0f) {}

double CausticsMap::total() const {
    double sum = 0.0;
    for (float texel : light) sum += texel;
    return sum;
}

void CausticsMap::reserve(int gridSide) {
    const std::size_t count = static_cast<std::size_t>(gridSide) * gridSide;
    if (hitColumn.size() >= count) return;
    hitColumn.resize(count);
    hitRow.resize(count);
}

void CausticsMap::gather(int gridSide, const Vector3* points, const Vector3* normals, float relativeIndex) {
    if (gridSide < 2 || !points || !normals) return;
    const int count = gridSide * gridSide;
    reserve(gridSide);
    trace(count, points, normals, refractionEta(relativeIndex));

    // The flat size of a cell in texels, from the grid's own spacing.
    const float cellWidth = std::fabs(points[1].x - points[0].x) * texelsPerUnit;
    const float cellDepth = std::fabs(points[gridSide].z - points[0].z) * texelsPerUnit;
    // A cell up to 0.525 texels wide (a 500 grid's are 0.513) is one part, its tent held to
    // half a texel, which reaches two texels at most. Wider cells are cut into parts at most a
    // texel wide, each spread by a tent as wide as itself over three texels: fewer and larger
    // tents cost less than many small ones where a cell covers several texels.
    const float widest = std::max(cellWidth, cellDepth);
    const bool fine = widest <= 0.525f;
    const int parts = fine ? 1 : std::clamp(static_cast<int>(std::ceil(widest)), 1, mostParts);
    const float partWidth = cellWidth / parts, partDepth = cellDepth / parts;
    Tent tent;
    tent.w = fine ? std::min(partWidth, 0.5f) : partWidth;
    tent.d = fine ? std::min(partDepth, 0.5f) : partDepth;
    tent.inverseW = 1.0f / tent.w;
    tent.inverseD = 1.0f / tent.d;
    tent.amount = partWidth * partDepth;

    std::fill(light.begin(), light.end(), 0.0f);
    for (int i = 0; i + 1 < gridSide; ++i) {
        if (fine) {
            spreadRow(i, gridSide, tent);
        } else {
            for (int j = 0; j + 1 < gridSide; ++j) spreadCell(i, j, gridSide, parts, tent);
        }
    }
    blur();
}

// Every point's light comes straight down, is bent by the point's normal and meets the floor.
// For the incident ray (0, -1, 0) Snell's law (render/RefractionRays) comes to
// T = (0, -eta, 0) + g N with g = eta N.y - sqrt(k), k = 1 - eta^2 (1 - N.y^2). Light the
// surface reflects (k < 0, or a ray that does not go down) reaches nowhere.
void CausticsMap::trace(int count, const Vector3* points, const Vector3* normals, float eta) {
    for (int k = 0; k < count; ++k) {
        const Vector3& p = points[k];
        const Vector3& n = normals[k];
        const float root = 1.0f - eta * eta * (1.0f - n.y * n.y);
        const float g = eta * n.y - std::sqrt(std::max(root, 0.0f));
        const float down = eta - g * n.y;  // -T.y
        const bool enters = root >= 0.0f && down > 1.0e-3f;
        const float along = g * (p.y + poolHalfSize) / (enters ? down : 1.0f);
        hitColumn[k] = enters ? (p.x + along * n.x + poolHalfSize) * texelsPerUnit : nowhere;
        hitRow[k] = enters ? (poolHalfSize - (p.z + along * n.z)) * texelsPerUnit : nowhere;
    }
}

// The cells between grid rows i and i + 1, each one part: its light at the mean of its four
// traced corners.
void CausticsMap::spreadRow(int i, int gridSide, const Tent& tent) {
    const float* columns0 = hitColumn.data() + static_cast<std::size_t>(i) * gridSide;
    const float* rows0 = hitRow.data() + static_cast<std::size_t>(i) * gridSide;
    const float* columns1 = columns0 + gridSide;
    const float* rows1 = rows0 + gridSide;
    float* map = light.data();
    for (int j = 0; j + 1 < gridSide; ++j) {
        const float u = 0.25f * (columns0[j] + columns0[j + 1] + columns1[j] + columns1[j + 1]);
        const float v = 0.25f * (rows0[j] + rows0[j + 1] + rows1[j] + rows1[j + 1]);
        spreadTent(map, u, v, tent);
    }
}

// The cell between grid rows i, i + 1 and columns j, j + 1, as parts x parts parts whose floor
// points are interpolated between the cell's four traced corners.
void CausticsMap::spreadCell(int i, int j, int gridSide, int parts, const Tent& tent) {
    const int k00 = i * gridSide + j, k01 = k00 + 1, k10 = k00 + gridSide, k11 = k10 + 1;
    float* map = light.data();
    const float step = 1.0f / parts;
    for (int a = 0; a < parts; ++a) {
        const float s = (a + 0.5f) * step;  // from row i towards row i + 1
        const float leftU = hitColumn[k00] + s * (hitColumn[k10] - hitColumn[k00]);
        const float leftV = hitRow[k00] + s * (hitRow[k10] - hitRow[k00]);
        const float rightU = hitColumn[k01] + s * (hitColumn[k11] - hitColumn[k01]);
        const float rightV = hitRow[k01] + s * (hitRow[k11] - hitRow[k01]);
        for (int b = 0; b < parts; ++b) {
            const float t = (b + 0.5f) * step;  // from column j towards column j + 1
            spreadWideTent(map, leftU + t * (rightU - leftU), leftV + t * (rightV - leftV), tent);
        }
    }
}

// [1 2 1] / 4 along the rows, then along the columns. At an edge the missing neighbour is the
// edge texel itself, so each texel's light is shared out in full and the sum is kept.
void CausticsMap::blur() {
    constexpr int n = side;
    for (int row = 0; row < n; ++row) {
        const float* in = light.data() + static_cast<std::size_t>(row) * n;
        float* out = blurred.data() + static_cast<std::size_t>(row) * n;
        out[0] = 0.75f * in[0] + 0.25f * in[1];
        for (int c = 1; c + 1 < n; ++c) out[c] = 0.5f * in[c] + 0.25f * (in[c - 1] + in[c + 1]);
        out[n - 1] = 0.75f * in[n - 1] + 0.25f * in[n - 2];
    }
    for (int row = 0; row < n; ++row) {
        const float* in = blurred.data() + static_cast<std::size_t>(row) * n;
        const float* above = row > 0 ? in - n : in;
        const float* below = row + 1 < n ? in + n : in;
        float* out = light.data() + static_cast<std::size_t>(row) * n;
        for (int c = 0; c < n; ++c) out[c] = 0.5f * in[c] + 0.25f * (above[c] + below[c]);
    }
}
