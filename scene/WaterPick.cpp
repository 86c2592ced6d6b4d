#include "scene/WaterPick.h"

#include <cmath>

namespace {

// The world point of normalised device coordinates (nx, ny, nz) under the inverse of
// projection x view; false where it lies at infinity.
bool unproject(const Matrix4& inverse, float nx, float ny, float nz, Vector3& world) {
    const float* m = inverse.m;
    const float x = m[0] * nx + m[4] * ny + m[8] * nz + m[12];
    const float y = m[1] * nx + m[5] * ny + m[9] * nz + m[13];
    const float z = m[2] * nx + m[6] * ny + m[10] * nz + m[14];
    const float w = m[3] * nx + m[7] * ny + m[11] * nz + m[15];
    if (!(std::fabs(w) > 0.0f)) return false;
    world = Vector3(x / w, y / w, z / w);
    return true;
}

}  // namespace

bool waterPointAt(const Matrix4& projection, const Matrix4& view, int viewportWidth, int viewportHeight,
                  float x, float y, float halfSizeX, float halfSizeZ, Vector3& point) {
    if (viewportWidth <= 0 || viewportHeight <= 0) return false;
    if (!(x >= 0.0f && x <= viewportWidth && y >= 0.0f && y <= viewportHeight)) return false;
    // Window rows count down from the top, OpenGL's device y up from the bottom.
    const float nx = 2.0f * x / viewportWidth - 1.0f;
    const float ny = 1.0f - 2.0f * y / viewportHeight;
    const Matrix4 inverted = inverse(multiply(projection, view));
    Vector3 nearPoint, farPoint;
    if (!unproject(inverted, nx, ny, -1.0f, nearPoint) || !unproject(inverted, nx, ny, 1.0f, farPoint)) return false;
    const Vector3 along = farPoint - nearPoint;
    if (along.y == 0.0f) return false;
    const float t = -nearPoint.y / along.y;  // where y = 0, 0 at the near and 1 at the far plane
    if (!(t >= 0.0f && t <= 1.0f)) return false;
    const Vector3 hit = nearPoint + along * t;
    if (!(std::fabs(hit.x) <= halfSizeX && std::fabs(hit.z) <= halfSizeZ)) return false;
    point = Vector3(hit.x, 0.0f, hit.z);
    return true;
}
