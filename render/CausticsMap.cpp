#include "render/CausticsMap.h"

#include "common/VectorKernel.h"
#include "render/RefractionRays.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float texelsPerUnit = CausticsMap::side / (2.0f * poolHalfSize);
constexpr float nowhere = 1.0e30f;    // a hit that no texel holds
constexpr int mostParts = 64;         // parts per cell side at most (a 10 x 10 grid needs 29)

// The texel holding the left end of a tent of half-width h centred at c (at least 0): c - h >=
// -0.5 for a centre on the map, so truncation after a shift by 1 is its floor (and costs no
// library call).
inline int firstTexel(float c, float h) { return static_cast<int>(c - h + 1.0f) - 1; }

// The share of a tent (area 1) left of a border t of its half-widths right of its centre:
// 0.5 a^2 for t <= 0, 1 - 0.5 a^2 for t > 0 (a = 1 - |t|), all of it from t = 1 on; without
// branches, which the random t would mispredict half the time.
inline float shareLeftOf(float t) {
    const float a = 1.0f - std::min(std::fabs(t), 1.0f);
    return 0.5f + std::copysign(0.5f - 0.5f * a * a, t);
}

// The share of a tent of half-width h (area 1) centred at c (at least 0) that lies in texel
// `first`, the texel holding its left end; the rest lies in texel first + 1, since h is at most
// half a texel.
inline int tentShare(float c, float h, float inverseH, float& share) {
    const int first = firstTexel(c, h);
    share = shareLeftOf((first + 1.0f - c) * inverseH);
    return first;
}

// The shares of texels first, first + 1 and first + 2 of a tent of half-width h (at most one
// texel, area 1) centred at c (at least 0), first the texel holding its left end.
inline int wideTentShares(float c, float h, float inverseH, float (&share)[3]) {
    const int first = firstTexel(c, h);
    const float below0 = shareLeftOf((first + 1.0f - c) * inverseH);
    const float below1 = shareLeftOf((first + 2.0f - c) * inverseH);
    share[0] = below0;
    share[1] = below1 - below0;
    share[2] = 1.0f - below1;
    return first;
}

// Light whose tent is not on the map at all: its centre landed off the map (or is not a number).
constexpr int offMap = -1000;

// Adds the four shares of a tent whose top-left texel (i, j) has a share past the map's edge
// (i or j is -1, or i + 1 or j + 1 is side): that share goes to the edge texel, its mirror
// image, which keeps a flat surface's floor even up to the edge.
inline void spreadAtEdge(float* light, int i, int j, float topLeft, float topRight, float bottomLeft,
                         float bottomRight) {
    constexpr int n = CausticsMap::side;
    const int i0 = std::max(i, 0), i1 = std::min(i + 1, n - 1);
    float* row0 = light + static_cast<std::ptrdiff_t>(std::max(j, 0)) * n;
    float* row1 = light + static_cast<std::ptrdiff_t>(std::min(j + 1, n - 1)) * n;
    row0[i0] += topLeft;
    row0[i1] += topRight;
    row1[i0] += bottomLeft;
    row1[i1] += bottomRight;
}

// CausticsMap::trace on plain arrays: x, y, z of each point and normal in turn.
VECTOR_KERNEL void traceRow(int count, const float* __restrict points, const float* __restrict normals, float eta,
                            float* __restrict columns, float* __restrict rows) {
    constexpr float half = poolHalfSize;
    for (int k = 0; k < count; ++k) {
        const float px = points[3 * k], py = points[3 * k + 1], pz = points[3 * k + 2];
        const float nx = normals[3 * k], ny = normals[3 * k + 1], nz = normals[3 * k + 2];
        const float root = 1.0f - eta * eta * (1.0f - ny * ny);
        const float g = eta * ny - std::sqrt(std::max(root, 0.0f));
        const float down = eta - g * ny;  // -T.y
        const bool enters = (root >= 0.0f) & (down > 1.0e-3f);
        const float along = g * (py + half) / (enters ? down : 1.0f);
        const float column = (px + along * nx + half) * texelsPerUnit;
        const float row = (half - (pz + along * nz)) * texelsPerUnit;
        // Light that does not enter is moved out to nowhere by an addition rather than
        // chosen instead of its floor point: nowhere swallows any point within reach, and
        // the loop keeps no branch, so that it runs on whole vectors of points.
        const float lost = enters ? 0.0f : nowhere;
        columns[k] = column + lost;
        rows[k] = row + lost;
    }
}

// shareRow's work on plain arrays that overlap none of the others, which the compiler needs to
// know to run the loop on vectors.
VECTOR_KERNEL void shareCells(int cells, const CausticsMap::Tent& tent, const float* __restrict columns0,
                              const float* __restrict rows0, const float* __restrict columns1,
                              const float* __restrict rows1, int* __restrict cornerI, int* __restrict cornerJ,
                              float* __restrict topLeft, float* __restrict topRight, float* __restrict bottomLeft,
                              float* __restrict bottomRight) {
    constexpr float n = CausticsMap::side;
    const float w = tent.w, d = tent.d, inverseW = tent.inverseW, inverseD = tent.inverseD, amount = tent.amount;
    for (int j = 0; j < cells; ++j) {
        const float u = 0.25f * (columns0[j] + columns0[j + 1] + columns1[j] + columns1[j + 1]);
        const float v = 0.25f * (rows0[j] + rows0[j + 1] + rows1[j] + rows1[j + 1]);
        // Light whose centre lands off the map (or is not a number) is lost; its texel is
        // worked out at a harmless point and then marked.
        const bool onMap = (u >= 0.0f) & (u < n) & (v >= 0.0f) & (v < n);
        float left, top;
        const int i = tentShare(onMap ? u : 0.5f, w, inverseW, left);
        cornerJ[j] = tentShare(onMap ? v : 0.5f, d, inverseD, top);
        cornerI[j] = onMap ? i : offMap;
        const float upper = amount * top, lower = amount - upper;
        topLeft[j] = upper * left;
        topRight[j] = upper - upper * left;
        bottomLeft[j] = lower * left;
        bottomRight[j] = lower - lower * left;
    }
}

// Floor points along a line across the cells between the two traced rows, at s of the way from
// the upper row to the lower: `count` points, one for each grid column.
VECTOR_KERNEL void interpolateRows(int count, float s, const float* __restrict columns0, const float* __restrict rows0,
                                   const float* __restrict columns1, const float* __restrict rows1,
                                   float* __restrict columns, float* __restrict rows) {
    for (int j = 0; j < count; ++j) {
        columns[j] = columns0[j] + s * (columns1[j] - columns0[j]);
        rows[j] = rows0[j] + s * (rows1[j] - rows0[j]);
    }
}

// One part of each of `cells` cells along such a line, at t of the way from column j to
// column j + 1: its texel (the left and upper end of its tent), its tent's shares of the three
// columns from there and its light's of the three rows.
VECTOR_KERNEL void shareWideParts(int cells, float t, const CausticsMap::Tent& tent, const float* __restrict columns,
                                  const float* __restrict rows, int* __restrict cornerI, int* __restrict cornerJ,
                                  float* __restrict across0, float* __restrict across1, float* __restrict across2,
                                  float* __restrict down0, float* __restrict down1, float* __restrict down2) {
    constexpr float n = CausticsMap::side;
    const float w = tent.w, d = tent.d, inverseW = tent.inverseW, inverseD = tent.inverseD, amount = tent.amount;
    for (int j = 0; j < cells; ++j) {
        const float u = columns[j] + t * (columns[j + 1] - columns[j]);
        const float v = rows[j] + t * (rows[j + 1] - rows[j]);
        const bool onMap = (u >= 0.0f) & (u < n) & (v >= 0.0f) & (v < n);
        float across[3], down[3];
        const int i = wideTentShares(onMap ? u : 0.5f, w, inverseW, across);
        cornerJ[j] = wideTentShares(onMap ? v : 0.5f, d, inverseD, down);
        cornerI[j] = onMap ? i : offMap;
        across0[j] = across[0];
        across1[j] = across[1];
        across2[j] = across[2];
        down0[j] = amount * down[0];
        down1[j] = amount * down[1];
        down2[j] = amount * down[2];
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
    const std::size_t count = static_cast<std::size_t>(std::max(gridSide, 0));
    if (hitColumn[0].size() >= count) return;
    for (int k = 0; k < 2; ++k) {
        hitColumn[k].resize(count);
        hitRow[k].resize(count);
    }
    lineColumn.resize(count);
    lineRow.resize(count);
    // A line of parts across a grid that spans the pool: its cells are 2 x side / (gridSide
    // - 1) texels wide, cut into parts at most a texel wide, so fewer than side + gridSide.
    const std::size_t parts = std::max<std::size_t>(cornerColumn.size(), side + count);
    cornerColumn.resize(parts);
    cornerRow.resize(parts);
    for (std::vector<float>& each : shares) each.resize(parts);
}

void CausticsMap::gather(int gridSide, const Vector3* points, const Vector3* normals, float relativeIndex) {
    if (gridSide < 2 || !points || !normals) return;
    reserve(gridSide);
    const float eta = refractionEta(relativeIndex);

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
    const int cells = gridSide - 1;
    trace(gridSide, points, normals, eta);
    for (int i = 0; i < cells; ++i) {
        // The row below the last cells becomes the row above these.
        std::swap(hitColumn[0], hitColumn[1]);
        std::swap(hitRow[0], hitRow[1]);
        const std::size_t next = static_cast<std::size_t>(i + 1) * gridSide;
        trace(gridSide, points + next, normals + next, eta);
        if (fine) {
            shareRow(cells, tent);
            spreadRow(cells);
        } else {
            spreadParts(cells, parts, tent);
        }
    }
    blur();
}

// Every point's light comes straight down, is bent by the point's normal and meets the floor.
// For the incident ray (0, -1, 0) Snell's law (render/RefractionRays) comes to
// T = (0, -eta, 0) + g N with g = eta N.y - sqrt(k), k = 1 - eta^2 (1 - N.y^2). Light the
// surface reflects (k < 0, or a ray that does not go down) reaches nowhere. One grid row of
// `count` points goes into hitColumn[1] and hitRow[1], the row below the cells to spread.
void CausticsMap::trace(int count, const Vector3* points, const Vector3* normals, float eta) {
    static_assert(sizeof(Vector3) == 3 * sizeof(float), "a row of points is read as floats");
    traceRow(count, &points[0].x, &normals[0].x, eta, hitColumn[1].data(), hitRow[1].data());
}

// The cells between the two traced rows, each one part: its light at the mean of its four
// traced corners, spread as a tent of half-widths w across and d down (both at most half a
// texel) over the texels it covers, each by its share of the tent's area. Tents at a flat
// surface's spacing sum to an even floor, and their smooth shape leaves next to no beat with
// the texels where the light crowds or spreads. This pass works out every cell's texel and
// shares, with no branch and no store into the map, so that it runs on whole vectors of cells;
// spreadRow then adds them.
void CausticsMap::shareRow(int cells, const Tent& tent) {
    shareCells(cells, tent, hitColumn[0].data(), hitRow[0].data(), hitColumn[1].data(), hitRow[1].data(),
               cornerColumn.data(), cornerRow.data(), shares[0].data(), shares[1].data(), shares[2].data(),
               shares[3].data());
}

// Adds the shares of shareRow's cells to the map.
void CausticsMap::spreadRow(int cells) {
    constexpr int n = side;
    float* map = light.data();
    for (int k = 0; k < cells; ++k) {
        const int i = cornerColumn[k], j = cornerRow[k];
        if (static_cast<unsigned>(i) < n - 1u && static_cast<unsigned>(j) < n - 1u) {
            float* texel = map + static_cast<std::ptrdiff_t>(j) * n + i;
            texel[0] += shares[0][k];
            texel[1] += shares[1][k];
            texel[n] += shares[2][k];
            texel[n + 1] += shares[3][k];
        } else if (i != offMap) {
            spreadAtEdge(map, i, j, shares[0][k], shares[1][k], shares[2][k], shares[3][k]);
        }
    }
}

// The cells between the two traced rows, each as parts x parts parts whose floor points are
// interpolated between the cell's four traced corners, spread as tents as wide as the parts
// (up to a texel to each side) over three texels across and down: a line of parts across
// every cell at a time, worked out on vectors as shareRow's are and then added.
void CausticsMap::spreadParts(int cells, int parts, const Tent& tent) {
    constexpr int n = side;
    const std::size_t count = static_cast<std::size_t>(cells) * parts;
    if (cornerColumn.size() < count) {
        // Only for a grid far narrower than the pool: a grid across it has at most side +
        // gridSide parts in a line, which reserve made room for.
        cornerColumn.resize(count);
        cornerRow.resize(count);
        for (std::vector<float>& each : shares) each.resize(count);
    }
    float* map = light.data();
    const float step = 1.0f / parts;
    for (int a = 0; a < parts; ++a) {
        interpolateRows(cells + 1, (a + 0.5f) * step, hitColumn[0].data(), hitRow[0].data(), hitColumn[1].data(),
                        hitRow[1].data(), lineColumn.data(), lineRow.data());
        for (int b = 0; b < parts; ++b) {
            const std::size_t first = static_cast<std::size_t>(b) * cells;
            shareWideParts(cells, (b + 0.5f) * step, tent, lineColumn.data(), lineRow.data(), cornerColumn.data() + first,
                           cornerRow.data() + first, shares[0].data() + first, shares[1].data() + first,
                           shares[2].data() + first, shares[3].data() + first, shares[4].data() + first,
                           shares[5].data() + first);
        }
        for (std::size_t k = 0; k < count; ++k) {
            const int i = cornerColumn[k], j = cornerRow[k];
            if (i == offMap) continue;
            const float across[3] = {shares[0][k], shares[1][k], shares[2][k]};
            const float down[3] = {shares[3][k], shares[4][k], shares[5][k]};
            if (static_cast<unsigned>(i) < n - 2u && static_cast<unsigned>(j) < n - 2u) {
                float* texel = map + static_cast<std::ptrdiff_t>(j) * n + i;
                for (int r = 0; r < 3; ++r, texel += n) {
                    texel[0] += down[r] * across[0];
                    texel[1] += down[r] * across[1];
                    texel[2] += down[r] * across[2];
                }
                continue;
            }
            // Of a tent centred on the map, the shares past the edge go to the edge texels.
            for (int r = 0; r < 3; ++r) {
                float* texels = map + static_cast<std::ptrdiff_t>(std::clamp(j + r, 0, n - 1)) * n;
                for (int c = 0; c < 3; ++c) texels[std::clamp(i + c, 0, n - 1)] += down[r] * across[c];
            }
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
