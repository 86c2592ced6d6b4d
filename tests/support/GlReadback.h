// Small read-backs of fixed-function state for drawing tests: the window position and pixel a
// world point lands on under the current matrices, and the depths of the two matrix stacks with the check
// that a drawing left them, and the modelview matrix mode, as it found them. Needs a current
// context; draws nothing.
#pragma once

#include "common/Vector3.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

struct WindowPosition {
    GLdouble x = 0, y = 0, z = 0;  // pixels, y counted from the bottom edge; z the depth
};

// Where `point` lands under the current modelview, projection and viewport, unrounded.
inline WindowPosition windowPositionOf(const Vector3& point) {
    GLdouble modelview[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    WindowPosition at;
    gluProject(point.x, point.y, point.z, modelview, projection, viewport, &at.x, &at.y, &at.z);
    return at;
}

struct WindowPoint {
    int x = 0, y = 0;  // pixels, y counted from the bottom row
};

// The pixel `point` lands in under the current modelview, projection and viewport (truncated).
inline WindowPoint windowPointOf(const Vector3& point) {
    const WindowPosition at = windowPositionOf(point);
    return {static_cast<int>(at.x), static_cast<int>(at.y)};
}

struct MatrixStackDepths {
    GLint projection = 0, modelview = 0;
};

inline MatrixStackDepths matrixStackDepths() {
    MatrixStackDepths depths;
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depths.projection);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depths.modelview);
    return depths;
}

// Expects both stacks at the depths of `before` and GL_MODELVIEW as the matrix mode.
inline void expectMatrixStacksAt(const MatrixStackDepths& before) {
    const MatrixStackDepths now = matrixStackDepths();
    EXPECT_EQ(now.projection, before.projection);
    EXPECT_EQ(now.modelview, before.modelview);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
}
