// The water point under a window position: world points of the pool seen from several eyes
// are projected to the window by the usual perspective and look-at matrices and must come
// back from their window position; positions whose ray misses the water (off the pool,
// pointing away from the plane, beyond the far plane, outside the viewport) give nothing.
#include "scene/WaterPick.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// gluPerspective: vertical field of view in degrees, width / height, near and far distance.
Matrix4 perspective(float fovyDegrees, float aspect, float zNear, float zFar) {
    const float f = 1.0f / std::tan(fovyDegrees * 3.14159265f / 360.0f);
    Matrix4 p;
    for (float& element : p.m) element = 0.0f;
    p.m[0] = f / aspect;
    p.m[5] = f;
    p.m[10] = (zFar + zNear) / (zNear - zFar);
    p.m[11] = -1.0f;
    p.m[14] = 2.0f * zFar * zNear / (zNear - zFar);
    return p;
}

// gluLookAt from `eye` towards `target`.
Matrix4 lookAt(const Vector3& eye, const Vector3& target, const Vector3& upHint) {
    const Vector3 f = normalize(target - eye);
    const Vector3 s = normalize(cross(f, upHint));
    const Vector3 u = cross(s, f);
    Matrix4 v;
    const Vector3 rows[3] = {s, u, -f};
    for (int r = 0; r < 3; ++r) {
        v.m[r] = rows[r].x;
        v.m[4 + r] = rows[r].y;
        v.m[8 + r] = rows[r].z;
        v.m[12 + r] = -dot(rows[r], eye);
    }
    return v;
}

struct Pose {
    const char* what;
    Vector3 eye, target, up;
    int width, height;
};

struct WindowPosition {
    float x, y;
    bool inFront;  // the point lies in front of the eye
};

// Where a world point lands in the window (pixels from the top-left corner).
WindowPosition project(const Pose& pose, const Vector3& point) {
    const Matrix4 m = multiply(perspective(45.0f, static_cast<float>(pose.width) / pose.height, 0.1f, 100.0f),
                               lookAt(pose.eye, pose.target, pose.up));
    const float x = m.m[0] * point.x + m.m[4] * point.y + m.m[8] * point.z + m.m[12];
    const float y = m.m[1] * point.x + m.m[5] * point.y + m.m[9] * point.z + m.m[13];
    const float w = m.m[3] * point.x + m.m[7] * point.y + m.m[11] * point.z + m.m[15];
    return {(x / w + 1.0f) * 0.5f * pose.width, (1.0f - y / w) * 0.5f * pose.height, w > 0.0f};
}

bool pick(const Pose& pose, float x, float y, Vector3& point, float halfSize = 5.0f) {
    return waterPointAt(perspective(45.0f, static_cast<float>(pose.width) / pose.height, 0.1f, 100.0f),
                        lookAt(pose.eye, pose.target, pose.up), pose.width, pose.height, x, y, halfSize,
                        halfSize, point);
}

const Pose poses[] = {
    {"start view", {0.0f, 7.3f, 9.1f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 800, 600},
    {"straight down", {0.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, 400, 300},
    {"low from a corner", {8.0f, 1.5f, 8.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 640, 480},
    {"below the water", {0.3f, -12.0f, 0.5f}, {0.0f, 0.0f, -0.3f}, {0.0f, 0.0f, -1.0f}, 500, 500},
};

// Points of the water, corners' neighbourhood included, seen from every pose come back from
// their window positions (the ray meets y = 0 at them), to a thousandth of a unit.
TEST(WaterPick, PointsOfTheWaterComeBackFromTheirWindowPositions) {
    const Vector3 points[] = {{0.0f, 0.0f, 0.0f}, {2.5f, 0.0f, -1.0f}, {-3.0f, 0.0f, 2.0f},
                              {4.9f, 0.0f, -4.9f}, {-1.0f, 0.0f, -4.0f}, {0.7f, 0.0f, 0.3f}};
    for (const Pose& pose : poses) {
        int seen = 0;
        for (const Vector3& world : points) {
            SCOPED_TRACE(testing::Message() << pose.what << ", point (" << world.x << ", " << world.z << ")");
            const WindowPosition at = project(pose, world);
            if (!at.inFront || at.x < 0 || at.x > pose.width || at.y < 0 || at.y > pose.height) continue;
            ++seen;
            Vector3 hit(9.0f, 9.0f, 9.0f);
            ASSERT_TRUE(pick(pose, at.x, at.y, hit));
            EXPECT_NEAR(hit.x, world.x, 1e-3f);
            EXPECT_EQ(hit.y, 0.0f);
            EXPECT_NEAR(hit.z, world.z, 1e-3f);
        }
        EXPECT_GE(seen, 4) << pose.what << ": most test points should be in view";
    }
}

// Straight down from 10 units the window maps linearly onto the plane (here without the
// pool's bounds): the middle of the window is the point below the eye, the right edge's middle lies 10 tan(22.5 degrees) x 4/3
// to the right, the top edge's middle as far up the screen (towards -z, the view's up).
TEST(WaterPick, StraightDownMapsTheWindowLinearly) {
    const Pose& down = poses[1];
    const float reach = 10.0f * std::tan(22.5f * 3.14159265f / 180.0f);
    struct Case {
        float x, y, worldX, worldZ;
    };
    const Case cases[] = {{200, 150, 0, 0}, {400, 150, reach * 4 / 3, 0}, {200, 0, 0, -reach},
                          {100, 225, -reach * 2 / 3, reach / 2}, {0.5f, 299.5f, -reach * 4 / 3 * 0.9975f, reach * 299 / 300}};
    for (const Case& c : cases) {
        Vector3 hit;
        ASSERT_TRUE(pick(down, c.x, c.y, hit, 1e9f)) << c.x << ", " << c.y;
        EXPECT_NEAR(hit.x, c.worldX, 1e-3f) << c.x << ", " << c.y;
        EXPECT_NEAR(hit.z, c.worldZ, 1e-3f) << c.x << ", " << c.y;
    }
}

// Rays that meet no water: the plane outside the pool's rectangle, rays pointing away from
// the plane (up from above it, down from below it), water beyond the far plane, and window
// positions outside the viewport. The point is left as it was.
TEST(WaterPick, RaysThatMissTheWaterGiveNothing) {
    const Pose level{"looking level", {0.0f, 1.0f, 9.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 400, 300};
    const Pose underLevel{"level below", {0.0f, -1.0f, 0.0f}, {0.0f, -1.5f, -5.0f}, {0.0f, 1.0f, 0.0f}, 400, 300};
    const Pose high{"far above", {0.0f, 150.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, 400, 300};
    const Pose& start = poses[0];
    struct Case {
        const char* what;
        const Pose& pose;
        float x, y, halfSize;
    };
    const WindowPosition offThePool = project(start, Vector3(5.5f, 0.0f, 0.0f));
    const WindowPosition beyondTheBack = project(start, Vector3(0.0f, 0.0f, -5.2f));
    const Case cases[] = {
        {"beside the pool", start, offThePool.x, offThePool.y, 5.0f},
        {"behind the pool", start, beyondTheBack.x, beyondTheBack.y, 5.0f},
        {"upper half, looking level", level, 200.0f, 100.0f, 1e9f},
        {"the horizon itself", level, 200.0f, 150.0f, 1e9f},
        {"lower half from below, looking level", underLevel, 200.0f, 250.0f, 1e9f},
        {"water beyond the far plane", high, 200.0f, 150.0f, 1e9f},
        {"left of the viewport", start, -1.0f, 300.0f, 5.0f},
        {"right of the viewport", start, 801.0f, 300.0f, 5.0f},
        {"above the viewport", start, 400.0f, -0.5f, 5.0f},
        {"below the viewport", start, 400.0f, 600.5f, 5.0f},
    };
    ASSERT_TRUE(offThePool.inFront && beyondTheBack.inFront);
    for (const Case& c : cases) {
        Vector3 point(7.0f, 7.0f, 7.0f);
        EXPECT_FALSE(pick(c.pose, c.x, c.y, point, c.halfSize)) << c.what;
        EXPECT_EQ(point, Vector3(7.0f, 7.0f, 7.0f)) << c.what;
    }
    // The same poses do see water where there is some.
    Vector3 point;
    EXPECT_TRUE(pick(level, 200.0f, 299.0f, point, 1e9f));
    EXPECT_TRUE(pick(start, 400.0f, 300.0f, point));
    EXPECT_FALSE(pick(start, 400.0f, 300.0f, point, 0.0f)) << "no water at all";
}

// A viewport without pixels has no water point.
TEST(WaterPick, EmptyViewportGivesNothing) {
    Vector3 point;
    EXPECT_FALSE(waterPointAt(perspective(45.0f, 1.0f, 0.1f, 100.0f), lookAt({0, 5, 5}, {0, 0, 0}, {0, 1, 0}), 0, 0,
                              0.0f, 0.0f, 5.0f, 5.0f, point));
}

}  // namespace
