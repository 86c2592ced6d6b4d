// Which point of the water a window position shows: the ray through the position, by the
// projection and view the picture was drawn with, meets the plane of the still water (y = 0)
// inside the pool's water rectangle. The middle mouse button drops its drops there. Pure
// arithmetic on the matrices as OpenGL holds them; no OpenGL in here.
#pragma once

#include "common/Vector3.h"
#include "render/Matrix4.h"

// The water point seen at window position (x, y), in pixels from the viewport's top-left
// corner (a pixel's centre lies at + 0.5 on both axes), in a viewport of viewportWidth x
// viewportHeight pixels drawn with `projection` and `view` (column-major, as glGetFloatv gives
// them). The ray runs from the near to the far plane, so only water in front of the eye and
// not beyond the far plane counts; from below the surface the water is met looking up. False
// (point untouched) when the position lies outside the viewport, the ray runs along the plane
// or never reaches it, or the point lies outside |x| <= halfSizeX, |z| <= halfSizeZ.
bool waterPointAt(const Matrix4& projection, const Matrix4& view, int viewportWidth, int viewportHeight,
                  float x, float y, float halfSizeX, float halfSizeZ, Vector3& point);
