// Environment maps: the six pool pictures as a cube map and as a sphere map generated on the
// CPU, both showing every picture in the directions the pool box shows it from its centre.
// Here are the face order, the reading of the six faces (with the floor's "down." fallback
// and one box per missing picture), the half turn of the side faces and the sphere-map
// generation; the two builders themselves are Texture members (declared in image/Texture.h,
// defined in EnvironmentMap.cpp). Drawing with the maps is left to the renderers.
#pragma once

#include "common/Vector3.h"
#include "image/Image.h"

#include <cstdint>
#include <string>

class Texture;

// Faces in the order shared by the cube map, the sphere map and the pool walls.
enum EnvironmentFace { FaceRight = 0, FaceLeft = 1, FaceTop = 2, FaceBottom = 3, FaceBack = 4, FaceFront = 5 };
constexpr int environmentFaceCount = 6;

// File words of the faces: directory + word + extension names a face's picture.
extern const char* const environmentFaceWords[environmentFaceCount];  // "right." ... "front."
// The floor's second choice when "bottom." cannot be had.
extern const char* const floorFallbackWord;  // "down."

// The six pool pictures of one scene build: decoded once by whoever builds the scene and handed
// to every texture made from them (the cube maps, the sphere map, the walls, the lit floor),
// each of which takes a copy to fit, turn or light. Released on destruction.
struct EnvironmentFaces {
    EnvironmentFaces() = default;
    ~EnvironmentFaces();
    EnvironmentFaces(const EnvironmentFaces&) = delete;
    EnvironmentFaces& operator=(const EnvironmentFaces&) = delete;

    Image faces[environmentFaceCount];  // in EnvironmentFace order; null pixels until read
    std::string paths[environmentFaceCount];  // the file each face was read from (or, missing, its first choice)
    std::string directory;  // where they were read from, as given
};

// Reads face `face` from directory + its word + extension with the reader the extension names
// (any case: "bmp", "jpg" or "jpeg", "tga"; any other reads nothing), a large JPEG reduced
// towards maxSide (see readJpeg). The floor, when "bottom." gives no picture, is tried again
// as directory + "down." + extension. `path` is the file read, or on failure the first
// choice's file, and `reason` why it gave no picture (for the floor, why "down." gave none
// too); empty after a success.
Image readFacePicture(const std::string& directory, const std::string& extension, int face, std::int32_t maxSide,
                      std::string& path, std::string& reason);

// Reads the six faces with readFacePicture, each file decoded once (large JPEGs reduced
// towards maxSide, see poolPictureSideLimit), one-byte greyscale faces widened to
// red-green-blue (widenGreyToRgb). Every face still missing is reported in face order
// (reportPictureFailure: the floor under its "bottom." path, its reason naming "down." too),
// which sets sceneBuildFailed. The faces read are kept even when others are missing, so that
// the walls found still load. True when all six are there; a face that cannot be widened is
// released without a report and makes the result false.
bool readPoolPictures(const std::string& directory, const std::string& extension, EnvironmentFaces& set,
                      std::int32_t maxSide);

// The side the pool's pictures are decoded towards: the largest any texture made from them is
// uploaded at (a wall's uploadSideLimit, a cube face's maxCubeMapSize, both within
// maxUploadSide). Needs the capabilities probed.
std::int32_t poolPictureSideLimit();

// The square side a face's own pixels justify: the smallest power of two whose square holds
// as many texels as the face would have as a texture of its own (each side rounded up to a
// power of two). A picture up to twice as long as high keeps its longer side (300 x 200 gives
// 512); a long strip gets a square of about its own size (16384 x 1 gives 128), not one as wide
// as itself.
std::int32_t faceSide(const Image& face);

// The largest power of two not above limit (1 for a limit below 2).
std::int32_t powerOfTwoAtMost(std::int32_t limit);

// Brings every face to one common side, the side the map is uploaded at: the smallest faceSide
// of the six, but no more than the largest power of two within sideLimit. A cube map needs six
// equal square faces to be complete; taking the smallest face's side means no face is ever
// blown up to another face's size (one huge or lying picture would otherwise make all six
// cost its size). Each face goes there in one Texture::fitToSize, so no larger picture than
// the source or the result is ever held; a face already at the side keeps its pixels. False
// when a face has no pixels or a step fails.
bool squareFaces(EnvironmentFaces& set, std::int32_t sideLimit);

// Widens a one-byte (greyscale) image to three equal bytes per pixel, so that greyscale
// pictures serve as colour faces and walls (uploaded as they are, they would become alpha
// textures). Other images are left as they are. False when the new buffer cannot be had (the
// image is then unchanged).
bool widenGreyToRgb(Image& image);

// Turns an image with 3 or 4 bytes per pixel by 180 degrees in place: pixel (j, i) takes the
// old pixel (width - 1 - j, height - 1 - i). Images with fewer bytes per pixel, or without
// pixels, are left as they are; so is the image when the new buffer cannot be had.
void rotateHalfTurn(Image& image);

// Which face texel the sphere-map generation takes for the reflected direction r (nonzero):
// the major axis is X when |rx| beats both others, else Y when |ry| beats |rz|, else Z (so ties
// go to Z, then Y), the face by its sign, and column and row from the face coordinates over
// the major component, limited to the face's last column and row.
struct FaceTexel {
    int face = 0;             // EnvironmentFace
    std::int32_t column = 0;  // 0 .. face width - 1
    std::int32_t row = 0;     // 0 .. face height - 1 (row 0 is the picture's bottom row)
};
FaceTexel faceTexelFor(const Vector3& r, const EnvironmentFaces& set);

// The sphere map of red-first faces with 3 or 4 bytes per pixel: an N x N red-green-blue
// image, N = twice the side of face 0, black outside the inscribed disc; inside it the texel
// at column l, row k shows what lies in the direction reflected about the normal (a, b, z) of
// a mirror sphere, a and b running from -1 to 1 across the image. Its centre shows the middle
// of the back picture, its rim the middle of the front picture. Null pixels when the result
// cannot be allocated.
Image generateSphereMap(const EnvironmentFaces& set);

// Replaces face `face` of the cube map of `cubeMap` by chain[0] (and its mipmaps by the rest
// of the chain), which must have the face's size, as Texture::replaceImage does; the cube map
// stays bound to GL_TEXTURE_CUBE_MAP_ARB. The chain is the face as the cube map stores it: the
// top and bottom pictures as they stand, the four side pictures turned by half a turn
// (rotateHalfTurnInto). False, with nothing changed, without cube maps or a texture object or
// when replaceImage refuses.
bool replaceCubeFace(const Texture& cubeMap, int face, const Image* chain, int chainLength);
// The same for a band of the face's rows from firstRow, as Texture::replaceRows does.
bool replaceCubeFaceRows(const Texture& cubeMap, int face, const Image* band, int chainLength, int firstRow);

// `from` turned by half a turn into `to` (the same size and bytes per pixel, pixels of its
// own), as rotateHalfTurn would turn it; nothing is allocated. Does nothing for images of
// different sizes.
void rotateHalfTurnInto(const Image& from, Image& to);
