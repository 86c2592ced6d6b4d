// Pool box: the cube from -h to +h on every axis whose six inner walls show the six pool
// pictures, in the face order of the environment maps (image/EnvironmentMap.h), so that the
// walls, the cube map and the sphere map agree on where every picture lies. Loads the wall
// textures and draws the box; when it is drawn (modes, culling, depth) is the scene's call.
#pragma once

#include "common/Vector3.h"
#include "image/Texture.h"

constexpr int poolWallCount = 6;

struct EnvironmentFaces;

// Loads walls[i] from the pool picture of face i as readPoolPictures decoded it (the floor's
// "down." fallback and the reports of missing pictures are the reading's), a copy of each
// fitted and uploaded as Texture::load does (repeat and filterMode alike); the pictures
// stay as they are. A wall without a picture does not stop the others. A picture the driver
// refuses is reported (reportPictureFailure) and sets sceneBuildFailed. Each wall's sourcePath
// is its picture's file. True when all six loaded.
bool loadPoolWalls(const EnvironmentFaces& pictures, Texture (&walls)[poolWallCount], int repeat, int filterMode);

// The floor's picture as loadPoolWalls fits it, a copy, red-first, without uploading it: the
// picture a lit floor starts from. floor's old pixels are released first; false (no floor
// picture, or a failed fitting) leaves it without pixels.
bool poolFloorPicture(const EnvironmentFaces& pictures, Image& floor);
// The same for the picture of wall `face` (face order).
bool poolWallPicture(const EnvironmentFaces& pictures, int face, Image& wall);

// One quad as a four-vertex triangle strip: normal set once, texture coordinates (0, 0) at
// origin, (1, 0) at origin + edgeU, (0, 1) at origin + edgeV, (1, 1) at the far corner. It
// winds counter-clockwise seen from the side edgeU x edgeV points to. Changes no state but the
// current normal and texture coordinate.
void drawWallQuad(const Vector3& origin, const Vector3& normal, const Vector3& edgeU, const Vector3& edgeV);

// Draws the six walls of the box of half size h, each bound to GL_TEXTURE_2D in turn (the
// last wall stays bound). Every wall faces into the box and winds counter-clockwise from
// inside, so with back faces culled a camera outside loses the walls turned towards it. Seen
// from inside, the side pictures stand upright and unmirrored; the ceiling's s follows +x and
// t +z, the floor's s +x and t -z (its picture's top edge at z = -h). Relies on GL_TEXTURE_2D
// being enabled and lighting off; uses the current colour and texture environment as they are.
// Changes no state but the binding (culling and depth are the caller's).
void drawPoolBox(const Texture (&walls)[poolWallCount], float h);
