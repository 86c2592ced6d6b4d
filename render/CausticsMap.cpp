#include "render/CausticsMap.h"

#include "common/VectorKernel.h"

#include "render/RefractionRays.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float half = poolHalfSize;
constexpr float perUnit = CausticsMap::texelsPerUnit;
// The lattice's spacing at most, in world units: a little under a texel, so that a flat
// surface's tents overlap evenly and a cell's light never skips a texel.
constexpr float latticeSpacing = 0.0145f;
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

// The texels a tent of half-width h centred at c covers along a side of n texels: first and
// last (the tent clamped to the side, so that what lies beyond the map's edges goes to the edge
// texels and every tent gives all its light).
struct TentSpan {
    float c, inverse;
    int first, last;
};

inline TentSpan tentSpan(float c, float h, int n) {
    h = std::clamp(h, 0.02f, static_cast<float>(widestTent));
    c = std::clamp(c, 0.0f, static_cast<float>(n));
    return {c, 1.0f / h, std::max(0, static_cast<int>(c - h)), std::min(n - 1, static_cast<int>(c + h))};
}

// The most texels a tent covers along a side, and that rounded up to whole vectors of eight.
constexpr int tentTexels = 2 * widestTent + 2;
constexpr int tentLanes = (tentTexels + 7) / 8 * 8;

// The tent's part left of each border between texels start .. start + lanes (lanes a multiple
// of eight): none of it left of the first texel's left border, all of it left of the last
// texel's right border. Without branches, on whole vectors of borders.
inline void tentBorders(const TentSpan& span, int start, int lanes, float* __restrict border) {
    for (int k = 0; k <= lanes; ++k) {
        const int at = start + k;  // the left border of texel `at`
        border[k] = at <= span.first ? 0.0f
                    : at > span.last ? 1.0f
                                     : shareLeftOf((static_cast<float>(at) - span.c) * span.inverse);
    }
}

// A tent of any width on a map of width x height texels: its shares across a whole number of
// vectors of columns (from its first column, or fewer columns from the left where that would
// run past the map's right edge), added row by row. Each texel's share is the part left of
// its right border less the part left of its left border: 0 outside the tent, and the shares
// sum to 1. Adding nothing leaves a texel as it was, so the light is the tent's to the last bit.
VECTOR_KERNEL void spreadAnyTent(float* __restrict map, int width, int height, float s, float t, float halfS,
                                 float halfT, float amount) {
    const TentSpan columns = tentSpan(s, halfS, width), rows = tentSpan(t, halfT, height);
    const int lanes = (columns.last - columns.first + 8) / 8 * 8;
    const int start = std::min(columns.first, width - lanes);
    const int rowCount = rows.last - rows.first + 1;
    alignas(32) float across[tentLanes + 8], down[tentLanes + 8];
    // Both sets of borders first, then their differences: a vector read just after the stores
    // it spans would wait for them.
    tentBorders(columns, start, lanes, across);
    tentBorders(rows, rows.first, (rowCount + 7) / 8 * 8, down);
    for (int c = 0; c < lanes; ++c) across[c] = across[c + 1] - across[c];
    float* texel = map + static_cast<std::size_t>(rows.first) * width + start;
    for (int r = 0; r < rowCount; ++r, texel += width) {
        const float rowAmount = amount * (down[r + 1] - down[r]);
        for (int c = 0; c < lanes; ++c) texel[c] += rowAmount * across[c];
    }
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
    // Coarse grids (up to 160) are cut finest: their cells are long enough for a wave to focus
    // within one, and the light has to follow the surface between the grid's points. Finer
    // grids' own points come closer, and half the spacing does.
    const float spacing = cell >= 0.06f ? latticeSpacing : 2.0f * latticeSpacing;
    return std::clamp(static_cast<int>(std::ceil(cell / spacing - 0.65f)), 1, mostSteps);
}

int CausticsMap::latticeStride(int gridSide) {
    if (gridSide < 3) return 1;
    // The finest grids (400 and 500) are lit from every other point, a texel or so apart, each
    // with the mean normal of its neighbourhood: the light map has no finer texels to show, and
    // a quarter of the cells is what keeps the caustics' cost at these grids in bounds.
    return 2.0f * half / static_cast<float>(gridSide - 1) < 0.03f ? 2 : 1;
}

int CausticsMap::latticeCount(int gridSide) {
    if (gridSide < 2) return 0;
    const int stride = latticeStride(gridSide);
    if (stride == 1) return (gridSide - 1) * latticeSteps(gridSide) + 1;
    // Every other point, and the last one.
    return (gridSide - 1) / 2 + 1 + ((gridSide - 1) % 2 != 0 ? 1 : 0);
}

void CausticsMap::reserve(int gridSide) {
    if (gridSide < 2) return;
    // A coarser grid may have the longer lattice rows (it is cut finer): room for the longest
    // of every grid up to gridSide.
    std::size_t count = 0;
    for (int side = 2; side <= gridSide; ++side) count = std::max(count, static_cast<std::size_t>(latticeCount(side)));
    makeRoom(count, static_cast<std::size_t>(gridSide));
}

void CausticsMap::makeRoom(std::size_t count, std::size_t gridSide) {
    if (rows[0].px.size() >= count && linePoints.size() >= gridSide) return;
    for (Row& row : rows) row.resize(std::max(count, row.px.size()));
    cellKind.resize(std::max(count, cellKind.size()));
    cellTexel.resize(std::max(count, cellTexel.size()));
    for (std::vector<float>& each : cellShares) each.resize(std::max(count, each.size()));
    linePoints.resize(std::max({count, gridSide, linePoints.size()}));
    neighbourSums.resize(std::max(3 * (2 * count - 1), neighbourSums.size()));
    meanNormals.resize(std::max(3 * count, meanNormals.size()));
    lineNormals.resize(std::max({count, gridSide, lineNormals.size()}));
}

namespace {

// Points 2c of a grid row for c = 1 .. count - 1 (each with both neighbours in the row), on
// plain arrays of x, y, z: each point, and its normal as the mean of the normals of its 3 x 3
// neighbourhood in the rows above, at and below it, weighted 1 2 1 each way and made unit
// length. The neighbourhoods' sums are made for every point of the row at once (three floats
// a point, each float with its neighbours three floats away) and those of every other point
// then picked out, so that the sums and making them unit length run on whole vectors.
// `sums` has room for 3 x (2 count - 1) floats and `picked` for 3 x count.
VECTOR_KERNEL void everyOtherPoint(int count, const float* __restrict above, const float* __restrict at,
                                   const float* __restrict below, const float* __restrict points,
                                   float* __restrict line, float* __restrict lineNormals, float* __restrict sums,
                                   float* __restrict picked) {
    const int floats = 3 * (2 * count - 1);
    for (int i = 3; i < floats; ++i) {
        const float a = above[i - 3] + above[i] * 2.0f + above[i + 3];
        const float m = at[i - 3] + at[i] * 2.0f + at[i + 3];
        const float b = below[i - 3] + below[i] * 2.0f + below[i + 3];
        sums[i] = a + m * 2.0f + b;
    }
    float* __restrict x = picked;
    float* __restrict y = picked + count;
    float* __restrict z = picked + 2 * count;
    for (int c = 1; c < count; ++c) {
        x[c] = sums[6 * c];
        y[c] = sums[6 * c + 1];
        z[c] = sums[6 * c + 2];
        line[3 * c] = points[6 * c];
        line[3 * c + 1] = points[6 * c + 1];
        line[3 * c + 2] = points[6 * c + 2];
    }
    for (int c = 1; c < count; ++c) {
        const float length = std::sqrt(x[c] * x[c] + y[c] * y[c] + z[c] * z[c]);
        lineNormals[3 * c] = length == 0.0f ? 0.0f : x[c] / length;
        lineNormals[3 * c + 1] = length == 0.0f ? 0.0f : y[c] / length;
        lineNormals[3 * c + 2] = length == 0.0f ? 0.0f : z[c] / length;
    }
}

}  // namespace

void CausticsMap::gather(int gridSide, const Vector3* points, const Vector3* normals, float relativeIndex,
                         const Vector3& towardsSun) {
    if (gridSide < 2 || !points || !normals) return;
    makeRoom(static_cast<std::size_t>(latticeCount(gridSide)), static_cast<std::size_t>(gridSide));
    for (LightMap& map : faces) std::fill(map.light.begin(), map.light.end(), 0.0f);
    sunlight = 0.0;
    const Vector3 sun = normalize(towardsSun);
    if (!(sun.y > 1.0e-3f)) return;  // a sun on or below the horizon lights nothing
    incident = -sun;
    eta = refractionEta(relativeIndex);

    const int steps = latticeSteps(gridSide);
    const int stride = latticeStride(gridSide);
    const int count = latticeCount(gridSide);
    latticeWidth = std::fabs(points[1].x - points[0].x) * stride / steps * perUnit;
    // A cell's corners in the order the light is spread: the signed area of a flat grid's cell
    // comes out positive whichever way its rows and columns run.
    const float across = points[1].x - points[0].x, down = points[gridSide].z - points[0].z;
    const float orientation = (across < 0.0f) != (down < 0.0f) ? -1.0f : 1.0f;

    for (int r = 0; r < count; ++r) {
        std::swap(rows[0], rows[1]);
        if (stride > 1) {
            // Grid point (2r, 2c) (the last row and column for the last), its normal the mean
            // of its 3 x 3 neighbourhood weighted 1 2 1 each way.
            const int gi = std::min(stride * r, gridSide - 1);
            Vector3* line = linePoints.data();
            Vector3* lineN = lineNormals.data();
            const Vector3* rowAbove = normals + static_cast<std::size_t>(std::max(gi - 1, 0)) * gridSide;
            const Vector3* rowAt = normals + static_cast<std::size_t>(gi) * gridSide;
            const Vector3* rowBelow = normals + static_cast<std::size_t>(std::min(gi + 1, gridSide - 1)) * gridSide;
            const Vector3* pointRow = points + static_cast<std::size_t>(gi) * gridSide;
            const auto meanAt = [&](int c) {
                const int gj = std::min(stride * c, gridSide - 1);
                const int left = std::max(gj - 1, 0), right = std::min(gj + 1, gridSide - 1);
                const Vector3 above = rowAbove[left] + rowAbove[gj] * 2.0f + rowAbove[right];
                const Vector3 at = rowAt[left] + rowAt[gj] * 2.0f + rowAt[right];
                const Vector3 below = rowBelow[left] + rowBelow[gj] * 2.0f + rowBelow[right];
                line[c] = pointRow[gj];
                lineN[c] = normalize(above + at * 2.0f + below);
            };
            // The points whose neighbours are all in the row on vectors, the ends one by one.
            const int inner = std::max(1, (gridSide - 2) / 2 + 1);
            meanAt(0);
            everyOtherPoint(std::min(inner, count), &rowAbove[0].x, &rowAt[0].x, &rowBelow[0].x, &pointRow[0].x,
                            &line[0].x, &lineN[0].x, neighbourSums.data(), meanNormals.data());
            for (int c = std::max(inner, 1); c < count; ++c) meanAt(c);
            traceRow(count, line, lineN, rows[1]);
            if (r > 0) spreadRow(count - 1, rows[0], rows[1], orientation);
            continue;
        }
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
        if (r > 0) spreadRow(count - 1, rows[0], rows[1], orientation);
    }
}

namespace {

// What spreadRow does with a cell.
enum CellKind { CellLost = 0, CellTent = 1, CellWideTent = 2, CellAcrossFaces = 3 };

// The cells between two traced rows as spreadRow reads them, on plain arrays and without
// branches, so that it runs on whole vectors of cells: each cell's sunlight (its corners'
// shadows on the plane y = 0) and what is to be done with it. A cell whose four rays reach one
// face within a tent that covers at most four texels each way, clear of the face's edges, is a
// plain tent: for it, the texel holding its tent's corner and the tent's parts left of the
// borders between its four columns (acrossN) and above those between its four rows (downN).
// Texels past the tent's end get exactly nothing (the tent's part left of a border beyond it
// is exactly 1), so every plain tent is spread as a 4 x 4 block.
VECTOR_KERNEL void shareCells(int cells, float orientation, const float* __restrict qx0, const float* __restrict qz0,
                              const float* __restrict qx1, const float* __restrict qz1, const float* __restrict s0,
                              const float* __restrict t0, const float* __restrict s1, const float* __restrict t1,
                              const int* __restrict face0, const int* __restrict face1, int* __restrict kind,
                              int* __restrict texel, float* __restrict amount, float* __restrict across0,
                              float* __restrict across1, float* __restrict across2, float* __restrict down0,
                              float* __restrict down1, float* __restrict down2) {
    constexpr int width = CausticsMap::side;
    for (int j = 0; j < cells; ++j) {
        const float cross = (qx1[j + 1] - qx0[j]) * (qz1[j] - qz0[j + 1]) - (qz1[j + 1] - qz0[j]) * (qx1[j] - qx0[j + 1]);
        const float caught = 0.5f * orientation * cross;
        const float light = std::max(0.0f, caught);
        const int f = face0[j];
        // (The light's sign is tested before its floor of 0, and a tent's size below on the
        // spreads before their floor of 0.02, so that the compiler keeps every test a plain
        // comparison that it can run on vectors.)
        const bool entered = ((f | face0[j + 1] | face1[j] | face1[j + 1]) >= 0) & (caught > 0.0f);
        const bool oneFace = (face0[j + 1] == f) & (face1[j] == f) & (face1[j + 1] == f);
        const float a = s0[j], b = s0[j + 1], c = s1[j], d = s1[j + 1];
        const float e = t0[j], g = t0[j + 1], h = t1[j], k = t1[j + 1];
        const float s = 0.25f * (a + b + c + d), t = 0.25f * (e + g + h + k);
        const float spreadS = std::max(std::max(a, b), std::max(c, d)) - std::min(std::min(a, b), std::min(c, d));
        const float halfS = std::max(spreadS, 0.02f);
        const float spreadT = std::max(std::max(e, g), std::max(h, k)) - std::min(std::min(e, g), std::min(h, k));
        const float halfT = std::max(spreadT, 0.02f);
        const int height = f == LitFloor ? CausticsMap::side : CausticsMap::wallHeight;
        const float cornerS = s - halfS, cornerT = t - halfT;
        // The 4 x 4 block from the tent's corner within the face (so no clamp applies either).
        const bool inside = (cornerS >= 0.0f) & (cornerT >= 0.0f) & (cornerS < width - 3.0f) & (cornerT < height - 3.0f);
        const bool small = (spreadS <= 2.0f) & (spreadT <= 2.0f);
        const int firstColumn = static_cast<int>(small & inside ? cornerS : 1.0f);
        const int firstRow = static_cast<int>(small & inside ? cornerT : 1.0f);
        const int lastColumn = static_cast<int>(small & inside ? s + halfS : 1.0f);
        const int lastRow = static_cast<int>(small & inside ? t + halfT : 1.0f);
        const bool tent = small & inside & (lastColumn - firstColumn <= 3) & (lastRow - firstRow <= 3);
        // Worked out at a harmless point where the cell is not a plain tent.
        const float safeS = tent ? s : 1.5f, safeT = tent ? t : 1.5f;
        const float inverseS = 1.0f / (tent ? halfS : 1.0f), inverseT = 1.0f / (tent ? halfT : 1.0f);
        const int i = tent ? firstColumn : 0, r = tent ? firstRow : 0;
        kind[j] = !entered ? CellLost : !oneFace ? CellAcrossFaces : tent ? CellTent : CellWideTent;
        texel[j] = r * width + i;
        amount[j] = light;
        across0[j] = shareLeftOf((i + 1.0f - safeS) * inverseS);
        across1[j] = shareLeftOf((i + 2.0f - safeS) * inverseS);
        across2[j] = shareLeftOf((i + 3.0f - safeS) * inverseS);
        down0[j] = shareLeftOf((r + 1.0f - safeT) * inverseT);
        down1[j] = shareLeftOf((r + 2.0f - safeT) * inverseT);
        down2[j] = shareLeftOf((r + 3.0f - safeT) * inverseT);
    }
}

}  // namespace

void CausticsMap::spreadRow(int cells, const Row& upper, const Row& lower, float orientation) {
    shareCells(cells, orientation, upper.qx.data(), upper.qz.data(), lower.qx.data(), lower.qz.data(), upper.s.data(),
               upper.t.data(), lower.s.data(), lower.t.data(), upper.face.data(), lower.face.data(), cellKind.data(),
               cellTexel.data(), cellShares[0].data(), cellShares[1].data(), cellShares[2].data(), cellShares[3].data(),
               cellShares[4].data(), cellShares[5].data(), cellShares[6].data());
    constexpr int width = side;
    double caught = 0.0;
    for (int j = 0; j < cells; ++j) {
        const int kind = cellKind[static_cast<std::size_t>(j)];
        if (kind == CellLost) continue;
        const float amount = cellShares[0][static_cast<std::size_t>(j)];
        caught += amount;
        if (kind == CellTent) {
            float* texel = faces[upper.face[j]].light.data() + cellTexel[static_cast<std::size_t>(j)];
            const float a0 = cellShares[1][j], a1 = cellShares[2][j], a2 = cellShares[3][j];
            const float b0 = cellShares[4][j], b1 = cellShares[5][j], b2 = cellShares[6][j];
            const float across[4] = {a0, a1 - a0, a2 - a1, 1.0f - a2};
            const float down[4] = {amount * b0, amount * (b1 - b0), amount * (b2 - b1), amount * (1.0f - b2)};
            for (int r = 0; r < 4; ++r, texel += width) {
                for (int c = 0; c < 4; ++c) texel[c] += down[r] * across[c];
            }
        } else if (kind == CellWideTent) {
            const float a = upper.s[j], b = upper.s[j + 1], c = lower.s[j], d = lower.s[j + 1];
            const float e = upper.t[j], g = upper.t[j + 1], h = lower.t[j], k = lower.t[j + 1];
            spreadTent(upper.face[j], 0.25f * (a + b + c + d), 0.25f * (e + g + h + k),
                       std::max(std::max(a, b), std::max(c, d)) - std::min(std::min(a, b), std::min(c, d)),
                       std::max(std::max(e, g), std::max(h, k)) - std::min(std::min(e, g), std::min(h, k)), amount);
        } else {
            spreadAcrossFaces(j, upper, lower, amount);
        }
    }
    sunlight += caught;
}

namespace {

// The rays of a row of points to the floor's plane, on plain arrays (x, y, z of each point and
// normal in turn) and without branches, so that it runs on whole vectors of points: face is
// LitFloor where the ray meets the floor, -2 where it goes down past the floor's edge (to a
// wall, found after) and -1 where the light does not enter.
VECTOR_KERNEL void traceToFloor(int count, const float* __restrict points, const float* __restrict normals, float eta,
                                float ix, float iy, float iz, float* __restrict px, float* __restrict py,
                                float* __restrict pz, float* __restrict tx, float* __restrict ty, float* __restrict tz,
                                float* __restrict qx, float* __restrict qz, float* __restrict s, float* __restrict t,
                                int* __restrict face) {
    const float toPlaneX = -ix / iy, toPlaneZ = -iz / iy;
    for (int k = 0; k < count; ++k) {
        const float x = points[3 * k], y = points[3 * k + 1], z = points[3 * k + 2];
        const float nx = normals[3 * k], ny = normals[3 * k + 1], nz = normals[3 * k + 2];
        const float ci = ix * nx + iy * ny + iz * nz;
        const float root = 1.0f - eta * eta * (1.0f - ci * ci);
        const float g = eta * ci + std::sqrt(std::max(root, 0.0f));
        const float dx = eta * ix - g * nx, dy = eta * iy - g * ny, dz = eta * iz - g * nz;
        const bool down = (root >= 0.0f) & (dy < -1.0e-6f);
        const float toFloor = (y + half) / (down ? -dy : 1.0f);
        const float fx = x + toFloor * dx, fz = z + toFloor * dz;
        const bool onFloor = (std::fabs(fx) <= half) & (std::fabs(fz) <= half);
        px[k] = x;
        py[k] = y;
        pz[k] = z;
        tx[k] = dx;
        ty[k] = dy;
        tz[k] = dz;
        qx[k] = (x + y * toPlaneX) * perUnit;
        qz[k] = (z + y * toPlaneZ) * perUnit;
        s[k] = (fx + half) * perUnit;
        t[k] = (half - fz) * perUnit;
        face[k] = down ? (onFloor ? static_cast<int>(LitFloor) : -2) : -1;
    }
}

}  // namespace

// Every point's sunlight is bent by the point's normal (Snell's law, as render/RefractionRays
// bends the eye's rays) and followed to its face.
void CausticsMap::traceRow(int count, const Vector3* points, const Vector3* normals, Row& row) const {
    static_assert(sizeof(Vector3) == 3 * sizeof(float), "a row of points is read as floats");
    traceToFloor(count, &points[0].x, &normals[0].x, eta, incident.x, incident.y, incident.z, row.px.data(),
                 row.py.data(), row.pz.data(), row.tx.data(), row.ty.data(), row.tz.data(), row.qx.data(),
                 row.qz.data(), row.s.data(), row.t.data(), row.face.data());
    for (int k = 0; k < count; ++k) {
        if (row.face[k] != -2) continue;
        row.face[k] = firstFaceHit(row.px[k], row.py[k], row.pz[k], row.tx[k], row.ty[k], row.tz[k], row.s[k], row.t[k]);
    }
}

void CausticsMap::spreadTent(int face, float s, float t, float halfS, float halfT, float amount) {
    LightMap& map = faces[face];
    spreadAnyTent(map.light.data(), map.width, map.height, s, t, halfS, halfT, amount);
}

// A cell at the floor's edge: seamParts x seamParts parts, each with its ray (position and
// direction interpolated between the cell's corners) followed to its own face, and its light
// spread there as a tent as wide as the lattice's spacing.
namespace {

// Where the ray from p along d meets the plane of `face` (beyond the face's edges too), in the
// face's texel coordinates; false when the ray runs along the plane or away from it.
bool planeHit(int face, float px, float py, float pz, float dx, float dy, float dz, float& s, float& t) {
    float along;
    switch (face) {
    case LitFloor: along = dy < 0.0f ? (py + half) / -dy : -1.0f; break;
    case LitRight: along = dx > 0.0f ? (half - px) / dx : -1.0f; break;
    case LitLeft: along = dx < 0.0f ? (-half - px) / dx : -1.0f; break;
    case LitBack: along = dz > 0.0f ? (half - pz) / dz : -1.0f; break;
    default: along = dz < 0.0f ? (-half - pz) / dz : -1.0f; break;
    }
    if (!(along >= 0.0f)) return false;
    const float x = px + along * dx, y = py + along * dy, z = pz + along * dz;
    switch (face) {
    case LitFloor: s = (x + half) * perUnit; t = (half - z) * perUnit; break;
    case LitRight: s = (z + half) * perUnit; t = (y + half) * perUnit; break;
    case LitLeft: s = (half - z) * perUnit; t = (y + half) * perUnit; break;
    case LitBack: s = (half - x) * perUnit; t = (y + half) * perUnit; break;
    default: s = (x + half) * perUnit; t = (y + half) * perUnit; break;
    }
    return true;
}

}  // namespace

void CausticsMap::spreadAcrossFaces(int j, const Row& upper, const Row& lower, float amount) {
    const float share = amount / (seamParts * seamParts);
    const int k[4] = {j, j + 1, j, j + 1};
    const Row* from[4] = {&upper, &upper, &lower, &lower};
    // On each face a part lands on, its tent is as wide as the whole cell would be there (the
    // four rays carried on to that face's plane), as wide as the tents of the cells beside it
    // that land on that face alone: tents of one width sum evenly across the seam.
    float halfS[litFaceCount], halfT[litFaceCount];
    bool measured[litFaceCount] = {};
    const auto widthsOn = [&](int face) {
        if (measured[face]) return;
        measured[face] = true;
        float sLow = 1e30f, sHigh = -1e30f, tLow = 1e30f, tHigh = -1e30f;
        for (int c = 0; c < 4; ++c) {
            const Row& row = *from[c];
            const int at = k[c];
            float s, t;
            if (!planeHit(face, row.px[at], row.py[at], row.pz[at], row.tx[at], row.ty[at], row.tz[at], s, t)) continue;
            sLow = std::min(sLow, s);
            sHigh = std::max(sHigh, s);
            tLow = std::min(tLow, t);
            tHigh = std::max(tHigh, t);
        }
        halfS[face] = sHigh >= sLow ? std::min(sHigh - sLow, 4.0f * latticeWidth) : latticeWidth;
        halfT[face] = tHigh >= tLow ? std::min(tHigh - tLow, 4.0f * latticeWidth) : latticeWidth;
    };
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
            widthsOn(face);
            spreadTent(face, s, t, halfS[face], halfT[face], share);
        }
    }
}
