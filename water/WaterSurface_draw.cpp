// The plain drawing modes of the water surface: points, lines, lit triangles and the normal
// vectors, immediate-mode OpenGL over the arrays in index order. Nothing is allocated.
#include "water/WaterSurface.h"

#include "water/SurfaceStrips.h"

#include <GL/gl.h>

namespace {

// One point: its normal for the lighting, then its position.
inline void sendPoint(const WaterSurface& water, int i) {
    glNormal3fv(&water.normals[i].x);
    glVertex3fv(&water.positions[i].x);
}

}  // namespace

void WaterSurface::drawPoints() const {
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_POINTS);
    const int count = columns * rows;
    for (int i = 0; i < count; ++i) sendPoint(*this, i);
    glEnd();
}

void WaterSurface::drawLines() const {
    for (int r = 0; r < rows; ++r) {
        glBegin(GL_LINE_STRIP);
        for (int c = 0; c < columns; ++c) sendPoint(*this, index(r, c));
        glEnd();
    }
    for (int c = 0; c < columns; ++c) {
        glBegin(GL_LINE_STRIP);
        for (int r = 0; r < rows; ++r) sendPoint(*this, index(r, c));
        glEnd();
    }
}

void WaterSurface::drawTriangles() const {
    drawSurfaceStrips(*this, [this](int i) { sendPoint(*this, i); });
}

void WaterSurface::drawNormalVectors(float length) const {
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glColor3f(1.0f, 1.0f, 0.0f);
    // No normals are sent: with lighting off the lines are flat yellow.
    glBegin(GL_LINES);
    const int count = columns * rows;
    for (int i = 0; i < count; ++i) {
        const Vector3 tip = positions[i] + length * normals[i];
        glVertex3fv(&positions[i].x);
        glVertex3fv(&tip.x);
    }
    glEnd();
    glColor3f(1.0f, 1.0f, 1.0f);
}
