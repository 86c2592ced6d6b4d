// The one walk over the surface's triangles, shared by the lit triangles here and the textured
// passes of render/: one GL_TRIANGLE_STRIP per pair of adjacent grid rows, row r then row r + 1
// in every column. (r, c), (r + 1, c), (r, c + 1) winds counter-clockwise seen from +y, so the
// upper side is the front face. Immediate-mode OpenGL; allocates nothing.
#pragma once

#include "water/WaterSurface.h"

#include <GL/gl.h>

// Calls sendVertex(i) with the grid index i of every vertex of every strip, in strip order,
// between one glBegin(GL_TRIANGLE_STRIP) / glEnd pair per row pair. sendVertex ends with the
// glVertex call. Inline, so each caller's per-vertex work compiles into the loop.
template <class SendVertex>
inline void drawSurfaceStrips(const WaterSurface& water, SendVertex&& sendVertex) {
    for (int r = 0; r + 1 < water.rows; ++r) {
        const int first = water.index(r, 0), next = water.index(r + 1, 0);
        glBegin(GL_TRIANGLE_STRIP);
        for (int c = 0; c < water.columns; ++c) {
            sendVertex(first + c);
            sendVertex(next + c);
        }
        glEnd();
    }
}
