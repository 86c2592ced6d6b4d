/*
 * Splits the rotation off the current view and pushes one matrix on each stack; the end call pops
 * the modelview first, so it must find that mode current.
 */
#include "render/WorldAlignedEyeSpace.h"

#include "render/Matrix4.h"

#include <GL/gl.h>

void beginWorldAlignedEyeSpace() {
    Matrix4 view;
    glGetFloatv(GL_MODELVIEW_MATRIX, view.m);
    // The rotation part: translation dropped, the bottom row as read.
    Matrix4 rotation = view;
    rotation.m[12] = 0.0f;
    rotation.m[13] = 0.0f;
    rotation.m[14] = 0.0f;
    rotation.m[15] = 1.0f;

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMultMatrixf(rotation.m);

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // For a view M = R * T this leaves T, the translation by minus the eye position.
    glLoadMatrixf(multiply(inverse(rotation), view).m);
}

void endWorldAlignedEyeSpace() {
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}
