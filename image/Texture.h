// Texture: one OpenGL texture object made from a picture file. Loading reads the file with the
// image readers, brings the picture to power-of-two sides no larger than the driver's maximum
// texture size and uploads it with the wrap mode, filter and internal format asked for,
// building mipmaps when the filter uses them. The environment maps reuse prepareSize and
// upload for their own pictures; their builders (buildCubeMap, buildSphereMap) live in
// image/EnvironmentMap.cpp. Reads GlCapabilities; needs a current OpenGL context for load,
// upload, the builders and destruction of a texture that has a name.
#pragma once

#include "image/Image.h"

#include <GL/gl.h>

#include <string>

// Shows the box "Nenájdený súbor" with `path` as its text, owned by the main window, and sets
// sceneBuildFailed: how every picture that is missing or cannot be read is reported, whether a
// texture, a face of an environment map or a wall of the pool box.
void reportMissingPicture(const std::string& path);

class Texture {
public:
    Texture();
    // Deletes the texture object and releases any pixels still held (context current when
    // glName is nonzero).
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Reads `path` (or sourcePath when path is null), fits and uploads it. A file that gives
    // no picture shows the box "Nenájdený súbor" with the path as its text and sets
    // sceneBuildFailed. On success sourcePath holds the path, the pixels are released and the
    // texture stays bound to GL_TEXTURE_2D. repeat: nonzero repeats, zero clamps to the edge;
    // filterMode 0..3 (nearest, linear, linear with nearest mipmap, trilinear); compress asks
    // for a compressed internal format where the driver has one.
    bool load(const char* path, int repeat, int filterMode, int compress);
    // Replaces image by what the reader of `path`'s extension gives; true when there are pixels.
    bool readImage(const char* path);
    // Brings image to the size it is uploaded at: each side rounded up to a power of two, then
    // halved until no side exceeds glCapabilities.maxTextureSize (both sides while both do,
    // then each alone), reached in one fitToSize. A picture already at that size is kept as it
    // is. False without pixels or when a step fails; image.pixels is then null.
    bool prepareSize();
    // Brings `image` to width x height (both >= 1) without ever holding a larger picture than
    // the source: box halving (both sides while each is at least twice its target, then each
    // side alone) and then, unless that has reached the size, one bilinear resampling. A
    // power-of-two picture above a power-of-two size is halved only; one below it or of other
    // sides is resampled once. False without pixels, for a size below 1 (image left as it is)
    // or when a step fails (image.pixels is then null).
    static bool fitToSize(Image& image, std::int32_t width, std::int32_t height);
    // Uploads image into a new texture object (the old name, if any, is deleted first), which
    // stays bound to GL_TEXTURE_2D. Blue-first pixels are swapped in place when the driver has
    // no GL_EXT_bgra. The unpack alignment is restored afterwards. False without pixels, for
    // a bytesPerPixel other than 1, 3 and 4, or when mipmaps cannot be built.
    bool upload(int repeat, int filterMode, int compress);

    // Replaces the picture of this texture's GL_TEXTURE_2D object by chain[0], which must
    // have level 0's size: a picture that changes every frame without a new texture object.
    // When the texture's filter uses mipmaps, levels 1, 2, ... come from chain[1], chain[2],
    // ... when the chain holds every level (each side halved, at least 1, down to 1 x 1), and
    // are renewed by the driver (GL_GENERATE_MIPMAP, or GLU without it) when it holds level 0
    // alone. The texture stays bound to GL_TEXTURE_2D; the unpack alignment and the
    // texture's mipmap generation are as before. False (nothing changed) without a texture
    // object or pixels, for another size or a layout chooseFormats has no format for.
    bool replacePixels(const Image* chain, int chainLength);
    // The same for the texture bound to `target` (GL_TEXTURE_2D or GL_TEXTURE_CUBE_MAP_ARB),
    // whose image `image` (the target itself, or one face of the cube map) is replaced.
    static bool replaceImage(GLenum target, GLenum image, const Image* chain, int chainLength);
    // Levels of a full mipmap chain from width x height down to 1 x 1.
    static int mipmapLevels(std::int32_t width, std::int32_t height);

    // Environment maps from the six pool pictures directory + "right." ... "front." +
    // extension (image/EnvironmentMap.h has the face order and the reading rules). A null
    // directory rebuilds from sourcePath and sourceExtension (false when there are none).
    // Missing pictures: one box per picture, sceneBuildFailed set, false, and no texture
    // object created or changed; a failed resampling, halving or allocation gives false
    // without a box.
    // buildCubeMap: false at once without glCapabilities.hasCubeMap. The faces are brought
    // straight to the side their pixels justify, within maxCubeMapSize; the new cube map stays
    // bound to GL_TEXTURE_CUBE_MAP_ARB, edge clamped, filtered like upload's filterMode.
    bool buildCubeMap(const char* directory, const char* extension, int filterMode, int compress);
    // buildSphereMap: a GL_TEXTURE_2D sphere map of twice the face side, repeating, black
    // outside the disc, as upload leaves it (bound to GL_TEXTURE_2D, pixels released). The
    // faces are brought to the side their pixels justify, within half of maxTextureSize, so
    // the map is generated at the size it is uploaded at.
    bool buildSphereMap(const char* directory, const char* extension, int filterMode, int compress);

    // New images; the source is left untouched and the caller releases it. Null pixels when
    // the source has none or the result cannot be allocated.
    // Bilinear resampling to width x height (both >= 1): the first and last column and row of
    // the result fall on source coordinates 0 and srcWidth (srcHeight), the far edge clamped
    // to the last source pixel; a result side of 1 samples coordinate 0.
    static Image resampleBilinear(const Image& source, int width, int height);
    // Box averages with truncation. halveWidth needs width >= 2, halveHeight height >= 2,
    // halveBoth both >= 2 (so neither side can become 0).
    static Image halveWidth(const Image& source);
    static Image halveHeight(const Image& source);
    static Image halveBoth(const Image& source);

    // Format passed to OpenGL and internal format for an image's layout (blue-first layouts
    // as GL_BGR(A)_EXT only with glCapabilities.hasBgra); false for layouts with no format.
    static bool chooseFormats(const Image& image, bool compressed, GLenum& format, GLint& internalFormat);
    // Magnification and minification filters of the texture bound to `target` for filterMode
    // 0..3 (nearest; linear; linear with nearest mipmap; trilinear).
    static void setFilters(GLenum target, int filterMode);

    Image image;                  // the picture between reading and upload; no pixels at rest
    GLuint glName;                // texture object name; 0 until the first upload
    std::string sourcePath;       // path of the last successful load (environment maps: their directory); empty: none
    std::string sourceExtension;  // environment maps only: extension of their face files; empty: none
};
