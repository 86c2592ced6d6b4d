// Refraction drawing (mode 5): the pool seen through the water. For every vertex sent, the ray
// from the eye is bent at the surface and followed into the pool on the CPU (refraction rays),
// and the result is the vertex's texture coordinate in the refraction cube map, or, through the
// sphere-map rule, in the refraction sphere map. No texture generation, no normals. Reads the
// water's live quality setting once per call and the shell's key state (J) for the cube map.
#pragma once

#include "common/Vector3.h"

#include <GL/gl.h>

class WaterSurface;

// Both rely on: matrix mode GL_MODELVIEW holding the camera's view alone, lighting off, a white
// current colour, texture unit 0 active; eye is the camera's world position, relativeIndex the
// refraction index n (any value: an index of 0 or one that reflects totally gives mirrored
// rays, never NaN); from below the water a vertex refracts from water into air and mirrors
// beyond the critical angle. Unit 0's texture environment is not touched. Both leave their texture
// bound to its target; nothing else changes but what each says below.

// Cube-map coordinates straight from the refracted rays. While the J key is held nothing is
// drawn and no state changes (the pool shows without its water); otherwise enables the cube-map
// target for the drawing and disables it again.
void drawRefractionCubeMap(const WaterSurface& water, const Vector3& eye, float relativeIndex,
                           GLuint cubeTexture);
// Sphere-map coordinates of the rays' directions. Enables GL_TEXTURE_2D and leaves it enabled.
void drawRefractionSphereMap(const WaterSurface& water, const Vector3& eye, float relativeIndex,
                             GLuint sphereTexture);
