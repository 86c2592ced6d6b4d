// Reflection drawing (mode 4): the water surface as a mirror of the pool. Texture coordinates
// come from OpenGL's generation inside the world-aligned eye space, so reflection vectors are
// world directions: with a cube map they index the world-aligned reflection cube map, without
// one the sphere-map rule indexes the reflection sphere map. Draws the surface through its
// lit-triangle strips; the textures are the caller's (named, never created or deleted here).
#pragma once

#include <GL/gl.h>

class WaterSurface;

// Both rely on: matrix mode GL_MODELVIEW holding the camera's view alone (positions and normals
// are world coordinates), lighting off, a white current colour, texture unit 0 active. They
// leave both matrix stacks as found, matrix mode GL_MODELVIEW, texture generation off on unit
// 0 (its generation modes stay set as below), GL_TEXTURE_2D enabled and their texture bound.
// Unit 0's texture environment is not touched (plain or combine modulation both give the texel
// unchanged under white); nothing else changes. The surface covers the same pixels at the same
// depths as in the plain modes.

// Reflection-map generation of S, T, R on the cube map `cubeTexture` (needs cube maps); the
// cube-map target ends disabled, the three generation modes at GL_REFLECTION_MAP_ARB.
void drawReflectionCubeMap(const WaterSurface& water, GLuint cubeTexture);
// Sphere-map generation of S and T (R off) on the 2-D texture `sphereTexture`; the S and T
// generation modes end at GL_SPHERE_MAP, the cube-map target is not touched.
void drawReflectionSphereMap(const WaterSurface& water, GLuint sphereTexture);
