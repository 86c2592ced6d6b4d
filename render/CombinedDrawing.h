// Reflection and refraction together (mode 6): every vertex shows refraction x w + reflection
// x (1 - w), w the Fresnel weight, carried as the alpha of the vertex colour. The reflection is
// mode 4's (generated coordinates in the world-aligned eye space), the refraction mode 5's
// (refracted rays on the CPU). With multitexture and env_combine both images are fetched in one
// pass on units 0 and 1 and mixed by the combiner; without, a two-pass fallback blends the
// refraction over the reflection. Entry points only through glCapabilities.
#pragma once

#include "common/Vector3.h"

#include <GL/gl.h>

class WaterSurface;

// All three rely on: matrix mode GL_MODELVIEW holding the camera's view alone, lighting off,
// GL_TEXTURE_2D off, a white current colour, texture unit 0 active, the depth test GL_LESS.
// eye is the camera's world position, relativeIndex n (any value: an index of 0 or total
// internal reflection give mirrored rays and a finite weight), formula a FresnelFormula; the
// refraction quality and the "Set ratio" weight are read through the water's settings once per
// call. Each vertex is seen from the side of the water the eye is on there: from below the
// refraction goes from water into air (Snell's window, the pool totally reflected beyond it)
// and the weight is the water-to-air one, 1 beyond the critical angle. A weight outside 0..1
// (a ratio set so) is clamped by OpenGL. Each leaves both matrix stacks as found, matrix mode GL_MODELVIEW, unit 0 selected with
// GL_TEXTURE_2D enabled and texture generation off (the generation modes of the reflection stay
// set, as mode 4 leaves them), every unit above 0 disabled, the textures bound where the pass
// bound them, and the current colour at (1, 1, 1, w) of the last vertex.

// One pass on cube maps. Needs hasMultitexture, hasEnvCombine and cube maps. Leaves unit 0 in
// the combine-modulate environment of resetTextureUnits; unit 1, disabled, keeps the mix's.
void drawCombinedCubeMap(const WaterSurface& water, const Vector3& eye, float relativeIndex,
                         GLuint reflectionCube, GLuint refractionCube, int formula);
// One pass on sphere maps. Needs hasMultitexture and hasEnvCombine. Leaves unit 0 in the
// combine-modulate environment of resetTextureUnits; unit 1, disabled, keeps the mix's.
void drawCombinedSphereMap(const WaterSurface& water, const Vector3& eye, float relativeIndex,
                           GLuint reflectionSphere, GLuint refractionSphere, int formula);
// Two passes on sphere maps, for drivers without multitexture or env_combine: the reflection as
// mode 4 draws it, then the refraction over it, blended by source alpha, on the same vertices
// through the same matrices with the depth test GL_LEQUAL and depth writes off, so that it
// covers exactly the nearest layer of the surface at any depth precision. Unit 0's environment
// must modulate (plain or combine); it is left as it was. The blend function stays GL_SRC_ALPHA,
// GL_ONE_MINUS_SRC_ALPHA; blending ends off, the depth test GL_LESS with writes on.
// Needs unit 0 alone (the one active unit, others off).
void drawCombinedTwoPass(const WaterSurface& water, const Vector3& eye, float relativeIndex,
                         GLuint reflectionSphere, GLuint refractionSphere, int formula);
