// Vector3: three 32-bit floats, the one vector type of the program (positions, normals,
// directions, camera frames). Plain value type; every operation is inline so the per-vertex
// loops of the water and the renderers compile to straight arithmetic.
#pragma once

#include <cmath>

struct Vector3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    void set(float x_, float y_, float z_) { x = x_; y = y_; z = z_; }

    Vector3 operator+(const Vector3& b) const { return {x + b.x, y + b.y, z + b.z}; }
    Vector3 operator-(const Vector3& b) const { return {x - b.x, y - b.y, z - b.z}; }
    Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    // Division multiplies by the reciprocal, as the renderers expect.
    Vector3 operator/(float s) const { return *this * (1.0f / s); }
    Vector3& operator+=(const Vector3& b) { x += b.x; y += b.y; z += b.z; return *this; }
    Vector3& operator-=(const Vector3& b) { x -= b.x; y -= b.y; z -= b.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    bool operator==(const Vector3& b) const { return x == b.x && y == b.y && z == b.z; }
    bool operator!=(const Vector3& b) const { return !(*this == b); }
};

inline Vector3 operator*(float s, const Vector3& v) { return v * s; }

inline float dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline Vector3 cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline float length(const Vector3& v) { return std::sqrt(dot(v, v)); }

// Unit vector in the direction of v; a zero-length vector gives (0, 0, 0) instead of NaNs.
inline Vector3 normalize(const Vector3& v) {
    const float len = length(v);
    // True division, so an axis-aligned vector comes out exactly of length 1. Both results are
    // formed and one is chosen: a loop over many vectors then has no branch and vectorises.
    const Vector3 unit(v.x / len, v.y / len, v.z / len);
    return len == 0.0f ? Vector3(0.0f, 0.0f, 0.0f) : unit;
}
