// World-aligned eye space: a matrix set-up under which OpenGL's texture coordinate generation
// sees world directions. The view's rotation moves from the modelview into the projection, so
// eye space keeps the eye at the origin but with the world's axes, while projection x
// modelview, and with it every pixel and depth, stays as it was. The reflection modes wrap
// their drawing in it so that generated reflection vectors index the world-aligned cube and
// sphere maps directly. Needs a current context; uses Matrix4 for the inverse and product.
#pragma once

// Expects matrix mode GL_MODELVIEW with the camera's view (rotation and translation, no model
// transform) loaded. Pushes one matrix on the projection stack and one on the modelview stack:
// projection becomes P * R and modelview R^-1 * M, where M is the view and R its rotation part
// (M with its translation removed). Leaves matrix mode GL_MODELVIEW. Always paired with
// endWorldAlignedEyeSpace.
void beginWorldAlignedEyeSpace();

// Pops both matrices pushed by beginWorldAlignedEyeSpace; leaves matrix mode GL_MODELVIEW.
void endWorldAlignedEyeSpace();
