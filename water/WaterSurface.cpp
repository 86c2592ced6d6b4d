#include "water/WaterSurface.h"

#include "water/RainRandom.h"

#include "common/VectorKernel.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr float diagonalWeight = 0.70710677f;  // spring weight of the four diagonal neighbours

// The heights of one row of points, side by side.
void gatherHeights(const Vector3* __restrict row, int columns, float* __restrict heights) {
    for (int c = 0; c < columns; ++c) heights[c] = row[c].y;
}

void scatterHeights(const float* __restrict heights, int columns, Vector3* __restrict row) {
    for (int c = 0; c < columns; ++c) row[c].y = heights[c];
}

// x distance from column c to column c + 1, the same in every row (setup lays x out by column).
void columnSpacing(const Vector3* __restrict row, int columns, float* __restrict spacing) {
    for (int c = 0; c + 1 < columns; ++c) spacing[c] = row[c + 1].x - row[c].x;
}

// The spring exchange, gathered per point. An interior point gives to all eight neighbours and
// every interior neighbour gives to it, so a neighbour n counts (p interior) + (n interior)
// times: twice between interior points, once between an interior and a boundary point, never
// between two boundary points. nearby holds the old heights of rows r - 1, r, r + 1 (nullptr
// outside the grid); interior[k] says whether that row is an interior row.
inline __attribute__((always_inline)) float edgeForce(const float* const nearby[3], const bool interior[3],
                                                      int columns, int c) {
    const auto inside = [&](int k, int column) {
        return interior[k] && column >= 1 && column <= columns - 2;
    };
    const float h = nearby[1][c];
    const int self = inside(1, c) ? 1 : 0;
    float force = 0.0f;
    for (int k = 0; k < 3; ++k) {
        if (nearby[k] == nullptr) continue;
        for (int n = std::max(c - 1, 0); n <= std::min(c + 1, columns - 1); ++n) {
            if (k == 1 && n == c) continue;
            const int count = self + (inside(k, n) ? 1 : 0);
            if (count == 0) continue;
            const float w = (k == 1 || n == c) ? 1.0f : diagonalWeight;
            force += static_cast<float>(count) * (w * (nearby[k][n] - h));
        }
    }
    return force;
}

// Forces of interior points in columns from..to-1 of an interior row whose neighbours are all
// interior columns: every same-row pair counts twice, the rows above and below twice when
// they are interior rows and once when they are the boundary (up, down: 2 or 1).
VECTOR_KERNEL void interiorForces(const float* __restrict above, const float* __restrict here,
                                  const float* __restrict below, float up, float down, int from, int to,
                                  float* __restrict forces) {
    for (int c = from; c < to; ++c) {
        const float h = here[c];
        const float side = (here[c - 1] - h) + (here[c + 1] - h);
        const float top = (above[c] - h) + diagonalWeight * ((above[c - 1] - h) + (above[c + 1] - h));
        const float bottom = (below[c] - h) + diagonalWeight * ((below[c - 1] - h) + (below[c + 1] - h));
        forces[c] = 2.0f * side + up * top + down * bottom;
    }
}

// Every force of row r from the old heights nearby it.
void rowForces(const float* const nearby[3], int r, int rows, int columns, float* forces) {
    const auto interiorRow = [&](int k) { return k >= 1 && k <= rows - 2; };
    const bool interior[3] = {interiorRow(r - 1), interiorRow(r), interiorRow(r + 1)};
    // Columns 0, 1 and the last two have a boundary neighbour or are boundary points; so has
    // every point of a boundary row.
    const int from = interior[1] ? std::min(2, columns) : columns;
    const int to = interior[1] ? std::max(from, columns - 2) : columns;
    if (interior[1] && columns >= 4) {
        // The two columns at each end, each with the place it has, for the compiler to unfold.
        forces[0] = edgeForce(nearby, interior, columns, 0);
        forces[1] = edgeForce(nearby, interior, columns, 1);
        interiorForces(nearby[0], nearby[1], nearby[2], interior[0] ? 2.0f : 1.0f,
                       interior[2] ? 2.0f : 1.0f, from, to, forces);
        forces[columns - 2] = edgeForce(nearby, interior, columns, columns - 2);
        forces[columns - 1] = edgeForce(nearby, interior, columns, columns - 1);
        return;
    }
    for (int c = 0; c < from; ++c) forces[c] = edgeForce(nearby, interior, columns, c);
    if (from < to) {
        interiorForces(nearby[0], nearby[1], nearby[2], interior[0] ? 2.0f : 1.0f,
                       interior[2] ? 2.0f : 1.0f, from, to, forces);
    }
    for (int c = to; c < columns; ++c) forces[c] = edgeForce(nearby, interior, columns, c);
}

// Velocity gains e x force x 0.2, then the height moves by e x velocity and is damped by t.
VECTOR_KERNEL void integrateRow(const float* __restrict heights, const float* __restrict forces, float e,
                                float t, int columns, float* __restrict velocities, float* __restrict fresh) {
    for (int c = 0; c < columns; ++c) {
        const float v = velocities[c] + e * forces[c] * 0.2f;
        velocities[c] = v;
        fresh[c] = (heights[c] + e * v) * t;
    }
}

// One normal from a row's edges dz = (0, hz, dZ) and dx = (dX, hx, 0): x depends on the
// column only and z on the row only, so their other components are exactly 0. The zero terms
// stay in the cross product dz x dx, which makes the result the full product's to the bit;
// normalised by true division like normalize(), (0, 0, 0) for a zero length.
inline Vector3 edgeNormal(float hx, float hz, float dX, float dZ) {
    const float x = hz * 0.0f - dZ * hx;
    const float y = dZ * dX - 0.0f * 0.0f;
    const float z = 0.0f * hx - hz * dX;
    const float len = std::sqrt(x * x + y * y + z * z);
    if (len == 0.0f) return Vector3(0.0f, 0.0f, 0.0f);
    return Vector3(x / len, y / len, z / len);
}

#if defined(__SSE2__)
static_assert(sizeof(Vector3) == 3 * sizeof(float), "normals are stored as packed floats");

// edgeNormal for the four columns from c, forward x edges, in SSE registers: the compiler
// cannot vectorise std::sqrt itself (it keeps errno), and sqrtps and divps round exactly like
// their one-lane forms. Returns the lanes whose length was 0 as a 4-bit mask.
inline int fourNormals(const float* heights, const float* above, const float* below, __m128 dZ,
                       const float* spacing, int c, Vector3* normals) {
    const __m128 zero = _mm_setzero_ps();
    const __m128 hx = _mm_sub_ps(_mm_loadu_ps(heights + c + 1), _mm_loadu_ps(heights + c));
    const __m128 hz = _mm_sub_ps(_mm_loadu_ps(below + c), _mm_loadu_ps(above + c));
    const __m128 dX = _mm_loadu_ps(spacing + c);
    const __m128 x = _mm_sub_ps(_mm_mul_ps(hz, zero), _mm_mul_ps(dZ, hx));
    const __m128 y = _mm_sub_ps(_mm_mul_ps(dZ, dX), _mm_mul_ps(zero, zero));
    const __m128 z = _mm_sub_ps(_mm_mul_ps(zero, hx), _mm_mul_ps(hz, dX));
    const __m128 len = _mm_sqrt_ps(
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_mul_ps(z, z)));
    const __m128 nx = _mm_div_ps(x, len), ny = _mm_div_ps(y, len), nz = _mm_div_ps(z, len);
    // Four (x, y, z) triples from the three lane vectors: x0 y0 z0 x1 | y1 z1 x2 y2 | z2 x3 y3 z3.
    const __m128 xyLow = _mm_unpacklo_ps(nx, ny);   // x0 y0 x1 y1
    const __m128 xyHigh = _mm_unpackhi_ps(nx, ny);  // x2 y2 x3 y3
    const __m128 zx = _mm_shuffle_ps(nz, xyLow, _MM_SHUFFLE(2, 2, 0, 0));    // z0 z0 x1 x1
    const __m128 yz = _mm_shuffle_ps(xyLow, nz, _MM_SHUFFLE(1, 1, 3, 3));    // y1 y1 z1 z1
    const __m128 zxy = _mm_shuffle_ps(nz, xyHigh, _MM_SHUFFLE(3, 2, 3, 2));  // z2 z3 x3 y3
    float* out = &normals[c].x;
    _mm_storeu_ps(out, _mm_shuffle_ps(xyLow, zx, _MM_SHUFFLE(2, 0, 1, 0)));
    _mm_storeu_ps(out + 4, _mm_shuffle_ps(yz, xyHigh, _MM_SHUFFLE(1, 0, 2, 0)));
    _mm_storeu_ps(out + 8, _mm_shuffle_ps(zxy, zxy, _MM_SHUFFLE(1, 3, 2, 0)));
    return _mm_movemask_ps(_mm_cmpeq_ps(len, zero));
}
#endif

// Normals of one row: hx from the row's own heights (forward, backward in the last column),
// hz = below - above, dZ the z distance of the two rows, spacing the x distances of the
// columns.
void normalRow(const float* heights, const float* above, const float* below, float dZ,
               const float* spacing, int columns, Vector3* normals) {
    int c = 0;
#if defined(__SSE2__)
    const __m128 dZ4 = _mm_set1_ps(dZ);
    for (; c + 4 < columns; c += 4) {
        const int zeros = fourNormals(heights, above, below, dZ4, spacing, c, normals);
        for (int lane = 0; zeros != 0 && lane < 4; ++lane) {
            if (zeros & (1 << lane)) normals[c + lane] = Vector3(0.0f, 0.0f, 0.0f);
        }
    }
#endif
    for (; c + 1 < columns; ++c) {
        normals[c] = edgeNormal(heights[c + 1] - heights[c], below[c] - above[c], spacing[c], dZ);
    }
    normals[c] = edgeNormal(heights[c] - heights[c - 1], below[c] - above[c], spacing[c - 1], dZ);
}

// The drawn heights of one row between two sub-steps, side by side, and into the row's
// positions.
void interpolateRow(const float* __restrict previous, const float* __restrict latest, float fraction,
                    int columns, float* __restrict heights, Vector3* __restrict row) {
    for (int c = 0; c < columns; ++c) heights[c] = previous[c] + fraction * (latest[c] - previous[c]);
    scatterHeights(heights, columns, row);
}

}  // namespace

WaterSurface::WaterSurface() {
    setup(100, 100, 10.0f, 10.0f);
}

WaterSurface::~WaterSurface() = default;

void WaterSurface::setup(int columns_, int rows_, float sizeX_, float sizeZ_) {
    columns = columns_;
    rows = rows_;
    sizeX = sizeX_;
    sizeZ = sizeZ_;
    const std::size_t count = static_cast<std::size_t>(columns) * rows;
    // Fresh vectors (not resize) so a smaller grid really gives its memory back.
    std::vector<Vector3>(count).swap(positions);
    std::vector<Vector3>(count, Vector3(0.0f, 1.0f, 0.0f)).swap(normals);
    std::vector<float>(count, 0.0f).swap(heights);
    std::vector<float>(count, 0.0f).swap(previousHeights);
    std::vector<float>(count, 0.0f).swap(forces);
    std::vector<float>(count, 0.0f).swap(velocities);
    std::vector<float>(3 * static_cast<std::size_t>(columns)).swap(workRows);
    std::vector<float>(columns).swap(forceRow);
    std::vector<float>(4 * count).swap(drawScratch);
    for (int r = 0; r < rows; ++r) {
        const float z = (static_cast<float>(r) / static_cast<float>(rows - 1) - 0.5f) * sizeZ;
        for (int c = 0; c < columns; ++c) {
            const float x = (static_cast<float>(c) / static_cast<float>(columns - 1) - 0.5f) * sizeX;
            positions[index(r, c)] = Vector3(x, 0.0f, z);
        }
    }
    columnSpacing(positions.data(), columns, workRows.data() + 2 * columns);
    rainTimer = 0.0f;
    carriedTime = 0.0f;
    setTimeScale();
}

// At 100 points over 10 units both spacings are the same float, so gridScale is exactly 1 and
// the start grid steps as it always did. A grid of no width (or none that a float holds)
// counts by its cells.
void WaterSurface::setTimeScale() {
    const float spacing = sizeX / static_cast<float>(columns - 1);
    gridScale = startSpacing / spacing;
    if (!(spacing > 0.0f) || !std::isfinite(gridScale)) gridScale = static_cast<float>(columns - 1) / 99.0f;
    subStepFactor = subStep * std::min(gridScale, 1.0f);
    frameBudget = std::min(maxFrameFactor * gridScale, static_cast<float>(maxSubSteps) * subStepFactor);
}

void WaterSurface::step(float dt) {
    if (!(dt > 0.0f)) dt = 0.0f;  // NaN included
    // An undefined factor (speed 0 times an infinite frame) counts as none, so that
    // carriedTime stays a number.
    const float factor = dt * speed * 100.0f * gridScale;
    carriedTime += factor > 0.0f ? std::min(factor, frameBudget) : 0.0f;
    int count = 0;
    while (carriedTime >= subStepFactor) {
        carriedTime -= subStepFactor;
        ++count;
    }
    const float base = 1.0f - 0.01f * damping;
    if (count == 0) {
        const float t = std::pow(base, 250.0f * dt);
        if (t != 1.0f) {
            for (float& h : heights) h *= t;
            for (float& h : previousHeights) h *= t;
        }
    } else {
        const float t = std::pow(base, 250.0f * dt / static_cast<float>(count));
        advance(count, subStepFactor, t);
    }
    showDrawnState(carriedTime / subStepFactor);
}

// The frame's sub-steps walk the grid together, in one pass down its rows: sub-step k works
// on row r - k while the first works on row r, so each works on rows the one before it has
// just finished (sub-step k's row r - k needs rows r - k - 1 to r - k + 1 of the one before).
// Row r's forces come from the old heights of rows r - 1 to r + 1, its new heights go into
// the other buffer, so no row needs copying first; sub-step k writes over the heights sub-step
// k - 1 has read for the last time (its row r - k + 1 was the last to need row r - k). Each
// point meets the same numbers in the same order as in sub-steps taken one after the other,
// so the result is theirs to the bit; but a frame's sub-steps read and write the grid about
// once between them, from the cache, rather than once each from memory. Each stage runs over
// contiguous floats, in vector registers.
void WaterSurface::advance(int count, float e, float t) {
    const int C = columns;
    float* const buffers[2] = {heights.data(), previousHeights.data()};
    for (int sweep = 0; sweep < rows + count - 1; ++sweep) {
        for (int k = 0; k < count; ++k) {
            const int r = sweep - k;
            if (r < 0) break;
            if (r >= rows) continue;
            const float* const old = buffers[k % 2];
            float* const fresh = buffers[(k + 1) % 2];
            const float* const nearby[3] = {r > 0 ? old + index(r - 1, 0) : nullptr, old + index(r, 0),
                                          r + 1 < rows ? old + index(r + 1, 0) : nullptr};
            rowForces(nearby, r, rows, C, forceRow.data());
            integrateRow(nearby[1], forceRow.data(), e, t, C, &velocities[index(r, 0)], fresh + index(r, 0));
            if (k == count - 1) std::copy(forceRow.begin(), forceRow.end(), forces.begin() + index(r, 0));
        }
    }
    // The latest heights are in the buffer the last sub-step wrote, the ones before in the other.
    if (count % 2 == 1) heights.swap(previousHeights);
}

// One pass: row r + 1's heights are filled in just before row r's normals, which need them.
template <typename FillRow>
void WaterSurface::normalsOfRows(FillRow fillRow) {
    const int C = columns;
    float* const drawn = workRows.data();  // row k in slot k % 2
    const float* const spacing = drawn + 2 * C;  // filled by setup
    fillRow(0, drawn);
    for (int r = 0; r + 1 < rows; ++r) {
        const float* const here = drawn + r % 2 * C;
        float* const below = drawn + (r + 1) % 2 * C;
        fillRow(r + 1, below);
        normalRow(here, here, below, rowSpacing(r), spacing, C, &normals[index(r, 0)]);
    }
    const float* const last = drawn + (rows - 1) % 2 * C;
    const float* const before = drawn + (rows - 2) % 2 * C;
    normalRow(last, before, last, rowSpacing(rows - 2), spacing, C, &normals[index(rows - 1, 0)]);
}

void WaterSurface::showDrawnState(float fraction) {
    normalsOfRows([&](int r, float* drawn) {
        interpolateRow(&previousHeights[index(r, 0)], &heights[index(r, 0)], fraction, columns, drawn,
                       &positions[index(r, 0)]);
    });
}

void WaterSurface::computeNormals() {
    normalsOfRows([&](int r, float* drawn) { gatherHeights(&positions[index(r, 0)], columns, drawn); });
}

float WaterSurface::rowSpacing(int r) const {
    return positions[index(r + 1, 0)].z - positions[index(r, 0)].z;
}

void WaterSurface::reset() {
    for (Vector3& p : positions) p.y = 0.0f;
    std::fill(heights.begin(), heights.end(), 0.0f);
    std::fill(previousHeights.begin(), previousHeights.end(), 0.0f);
    std::fill(velocities.begin(), velocities.end(), 0.0f);
    rainTimer = 0.0f;
    carriedTime = 0.0f;
}

void WaterSurface::addDrop(const Vector3& centre, float wavelength) {
    const float k = 6.2831855f / wavelength;
    const int C = columns;
    for (int r = 0; r < rows; ++r) {
        // The row's points within reach lie less than half = sqrt(reach^2 - dz^2) from the
        // centre along x; a row dz or more away has none.
        const float rowDz = centre.z - positions[index(r, 0)].z;
        if (!(rowDz * rowDz < dropReach * dropReach)) continue;  // a NaN centre adds nothing
        const float half = std::sqrt(dropReach * dropReach - rowDz * rowDz);
        int first = 0, last = C - 1;
        // Column c lies at x = (c / (C - 1) - 0.5) sizeX; one column more on each side
        // covers the rounding of that position.
        if (std::isfinite(sizeX) && sizeX != 0.0f) {
            const float a = ((centre.x - half) / sizeX + 0.5f) * static_cast<float>(C - 1);
            const float b = ((centre.x + half) / sizeX + 0.5f) * static_cast<float>(C - 1);
            const float from = std::floor(std::min(a, b)) - 1.0f;
            const float to = std::ceil(std::max(a, b)) + 1.0f;
            if (!(from <= static_cast<float>(C - 1) && to >= 0.0f)) continue;
            first = std::max(first, static_cast<int>(std::max(from, 0.0f)));
            last = std::min(last, static_cast<int>(std::min(to, static_cast<float>(C - 1))));
        }
        for (int c = first; c <= last; ++c) {
            Vector3& p = positions[index(r, c)];
            const float dx = centre.x - p.x;
            const float dz = centre.z - p.z;
            const float d = std::sqrt(dx * dx + dz * dz);
            // The Gaussian has no width factor: a drop reaches about two units whatever its
            // wavelength, which only sets the spacing of the rings.
            const float gain = centre.y * std::exp(-d * d) * std::cos(k * d);
            p.y += gain;
            heights[index(r, c)] += gain;
            previousHeights[index(r, c)] += gain;
        }
    }
}

void WaterSurface::rain(float dt, float rate, float amplitude, float wavelength) {
    rainTimer += dt;
    // With rate 0 the interval is infinite; the test keeps that without dividing by zero.
    if (!(rate > 0.0f) || !(rainTimer > 1.0f / rate)) return;
    // Three draws in this order: x, z, amplitude.
    const float u1 = rainRandom.nextUnit();
    const float u2 = rainRandom.nextUnit();
    const float u3 = rainRandom.nextUnit();
    addDrop(Vector3((u1 - 0.5f) * sizeX, u3 * amplitude, (u2 - 0.5f) * sizeZ), wavelength);
    rainTimer = 0.0f;
}
