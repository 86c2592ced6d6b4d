// Sphere-map rule on the CPU: the texture coordinate that OpenGL's GL_SPHERE_MAP generation
// gives a direction, so that coordinates computed per vertex (refraction) and generated ones
// (reflection in world-aligned eye space) read the same sphere-map picture. The world's +Z
// direction is at the centre, -Z on the rim. Pure arithmetic, inline on the per-vertex path.
#pragma once

#include "common/Vector3.h"

#include <cmath>

struct SphereMapCoord {
    float s = 0.5f;  // texture s, 0 to 1 across the disc
    float t = 0.5f;  // texture t, 0 to 1 up the disc
};

// For a unit (or zero) direction r: z' = r.z + 1, m = 0.5 / sqrt(r.x^2 + r.y^2 + z'^2),
// s = r.x m + 0.5, t = r.y m + 0.5. The zero vector gives the centre. The one direction the
// rule cannot map, -Z itself (the whole rim), gives the rim's point (0.5, 0), the limit from
// below, instead of a division by zero.
// Formed and chosen by selects, without a branch, so that loops over many vertices vectorise.
inline SphereMapCoord sphereMapCoord(const Vector3& r) {
    const float z1 = r.z + 1.0f;
    const float sum = r.x * r.x + r.y * r.y + z1 * z1;
    const float m = 0.5f / std::sqrt(sum);
    const bool rim = sum == 0.0f;
    return {rim ? 0.5f : r.x * m + 0.5f, rim ? 0.0f : r.y * m + 0.5f};
}
