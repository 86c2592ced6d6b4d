#include "water/WaterSurface.h"

#include "water/RainRandom.h"

#include <algorithm>
#include <cmath>

WaterSurface::WaterSurface() {
    setup(100, 100, 10.0f, 10.0f);
    speed = 0.3f;
    damping = 1.0f;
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
    std::vector<Vector3>(count).swap(normals);
    std::vector<float>(count, 0.0f).swap(forces);
    std::vector<float>(count, 0.0f).swap(velocities);
    for (int r = 0; r < rows; ++r) {
        const float z = (static_cast<float>(r) / static_cast<float>(rows - 1) - 0.5f) * sizeZ;
        for (int c = 0; c < columns; ++c) {
            const float x = (static_cast<float>(c) / static_cast<float>(columns - 1) - 0.5f) * sizeX;
            positions[index(r, c)] = Vector3(x, 0.0f, z);
        }
    }
    rainTimer = 0.0f;
}

void WaterSurface::step(float dt) {
    std::fill(forces.begin(), forces.end(), 0.0f);

    // Spring exchange: each interior point pulls on its eight neighbours and they on it.
    // Boundary points receive force from interior neighbours but give none of their own.
    const float diagonal = 0.70710677f;
    const int offsets[8] = {-1, +1, -columns, +columns, -columns + 1, -columns - 1, columns + 1, columns - 1};
    const float weights[8] = {1.0f, 1.0f, 1.0f, 1.0f, diagonal, diagonal, diagonal, diagonal};
    for (int r = 1; r < rows - 1; ++r) {
        for (int c = 1; c < columns - 1; ++c) {
            const int i = index(r, c);
            const float h = positions[i].y;
            for (int k = 0; k < 8; ++k) {
                const int n = i + offsets[k];
                const float s = weights[k] * (h - positions[n].y);
                forces[i] -= s;
                forces[n] += s;
            }
        }
    }

    const float e = std::min(dt * speed * 100.0f, 1.0f);
    const float t = std::pow(1.0f - 0.01f * damping, 250.0f * dt);
    const std::size_t count = positions.size();
    for (std::size_t i = 0; i < count; ++i) {
        velocities[i] += e * forces[i] * 0.2f;
        float h = positions[i].y + e * velocities[i];
        positions[i].y = h * t;
    }

    computeNormals();
}

void WaterSurface::computeNormals() {
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const int i = index(r, c);
            const Vector3& p = positions[i];
            const Vector3 dz = r < rows - 1 ? positions[i + columns] - p : p - positions[i - columns];
            const Vector3 dx = c < columns - 1 ? positions[i + 1] - p : p - positions[i - 1];
            normals[i] = normalize(cross(dz, dx));
        }
    }
}

void WaterSurface::reset() {
    for (Vector3& p : positions) p.y = 0.0f;
    std::fill(velocities.begin(), velocities.end(), 0.0f);
    rainTimer = 0.0f;
}

void WaterSurface::addDrop(const Vector3& centre, float wavelength) {
    const float k = 6.2831855f / wavelength;
    for (Vector3& p : positions) {
        const float dx = centre.x - p.x;
        const float dz = centre.z - p.z;
        const float d = std::sqrt(dx * dx + dz * dz);
        // The Gaussian has no width factor: a drop reaches about two units whatever its
        // wavelength, which only sets the spacing of the rings.
        p.y += centre.y * std::exp(-d * d) * std::cos(k * d);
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
