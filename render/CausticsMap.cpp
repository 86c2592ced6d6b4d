#include "render/CausticsMap.h"

#include "render/RefractionRays.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float texelsPerUnit = CausticsMap::side / (2.0f * CausticsMap::poolHalfSize);
constexpr float nowhere = 1.0e30f;    // a hit that no texel holds
constexpr float widestPart = 0.6f;    // texels, the largest flat width of a part of a cell
constexpr int mostParts = 64;         // parts per cell side at most (a 10 x 10 grid needs 48)

// Share of a tent of half-width h centred on 0 (area 1) that lies left of x.
inline float tentBelow(float x, float h) {
    const float left = (x + h) / h, right = (h - x) / h;
    const float inside = x <= 0.0f ? 0.5f * left * left : 1.0f - 0.5f * right * right;
    return x <= -h ? 0.0f : x >= h ? 1.0f : inside;
}

// The shares of the three texels from the returned one on of a tent of half-width h (at
// most 0.6) centred at c, each the part of the tent's area over that texel.
inline int tentShares(float c, float h, float (&share)[3]) {
    const int first = static_cast<int>(std::floor(c - h));
    const float below1 = tentBelow(first + 1.0f - c, h), below2 = tentBelow(first + 2.0f - c, h);
    share[0] = below1;
    share[1] = below2 - below1;
    share[2] = 1.0f - below2;
    return first;
}

// Adds `amount` of light, spread as a tent of half-widths w across and d down (both at most
// 0.6 texels) around (u, v), to the texels it covers, each by its share of the tent's area.
// Tents at a flat surface's spacing sum to an even floor, and their smooth shape leaves next
// to no beat with the texels where the light crowds or spreads. Light whose centre lands off
// the map (or is not a number) is lost; of a tent centred on the map, the share past the
// edge goes to the edge texel, its mirror image, which keeps a flat surface's floor even up
// to the edge.
inline void spreadTent(float* light, float u, float v, float w, float d, float amount) {
    constexpr int n = CausticsMap::side;
    if (!(u >= 0.0f && u < n && v >= 0.0f && v < n)) return;
    float across[3], down[3];
    const int i = tentShares(u, w, across), j = tentShares(v, d, down);
    for (int b = 0; b < 3; ++b) {
        const int row = std::clamp(j + b, 0, n - 1);
        float* texels = light + static_cast<std::ptrdiff_t>(row) * n;
        const float rowAmount = amount * down[b];
        for (int a = 0; a < 3; ++a) texels[std::clamp(i + a, 0, n - 1)] += rowAmount * across[a];
    }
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
    const int parts = std::clamp(static_cast<int>(std::ceil(std::max(cellWidth, cellDepth) / widestPart)), 1, mostParts);
    const float partWidth = std::min(cellWidth / parts, widestPart), partDepth = std::min(cellDepth / parts, widestPart);

    std::fill(light.begin(), light.end(), 0.0f);
    for (int i = 0; i + 1 < gridSide; ++i) {
        for (int j = 0; j + 1 < gridSide; ++j) spreadCell(i, j, gridSide, parts, partWidth, partDepth);
    }
    blur();
}

// Every point's light comes straight down, is bent by the point's normal and meets the floor.
// Light the surface reflects (no refracted ray, or one that does not go down) reaches nowhere.
void CausticsMap::trace(int count, const Vector3* points, const Vector3* normals, float eta) {
    const Vector3 down(0.0f, -1.0f, 0.0f);
    for (int k = 0; k < count; ++k) {
        const Vector3& p = points[k];
        const Vector3 t = refractDirection(down, normals[k], eta);
        const bool enters = t.y < -1.0e-3f && dot(t, normals[k]) < 0.0f;
        const float along = enters ? (p.y + poolHalfSize) / -t.y : 0.0f;
        const float x = p.x + along * t.x, z = p.z + along * t.z;
        hitColumn[k] = enters ? (x + poolHalfSize) * texelsPerUnit : nowhere;
        hitRow[k] = enters ? (poolHalfSize - z) * texelsPerUnit : nowhere;
    }
}

// The cell between grid rows i, i + 1 and columns j, j + 1, as parts x parts parts whose floor
// points are interpolated between the cell's four traced corners.
void CausticsMap::spreadCell(int i, int j, int gridSide, int parts, float partWidth, float partDepth) {
    const int k00 = i * gridSide + j, k01 = k00 + 1, k10 = k00 + gridSide, k11 = k10 + 1;
    float* map = light.data();
    const float amount = partWidth * partDepth;
    if (parts == 1) {
        const float u = 0.25f * (hitColumn[k00] + hitColumn[k01] + hitColumn[k10] + hitColumn[k11]);
        const float v = 0.25f * (hitRow[k00] + hitRow[k01] + hitRow[k10] + hitRow[k11]);
        spreadTent(map, u, v, partWidth, partDepth, amount);
        return;
    }
    const float step = 1.0f / parts;
    for (int a = 0; a < parts; ++a) {
        const float s = (a + 0.5f) * step;  // from row i towards row i + 1
        const float leftU = hitColumn[k00] + s * (hitColumn[k10] - hitColumn[k00]);
        const float leftV = hitRow[k00] + s * (hitRow[k10] - hitRow[k00]);
        const float rightU = hitColumn[k01] + s * (hitColumn[k11] - hitColumn[k01]);
        const float rightV = hitRow[k01] + s * (hitRow[k11] - hitRow[k01]);
        for (int b = 0; b < parts; ++b) {
            const float t = (b + 0.5f) * step;  // from column j towards column j + 1
            spreadTent(map, leftU + t * (rightU - leftU), leftV + t * (rightV - leftV), partWidth, partDepth, amount);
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
