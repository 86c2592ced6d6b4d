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

struct EnvironmentFaces;

// How every picture that is missing, cannot be read or cannot be uploaded is reported, whether
// a texture, a face of an environment map or a wall of the pool box: sets sceneBuildFailed and,
// the first time `path` fails since beginPictureReports, prints one English line on standard
// error, "lumora: the picture <full path> was not loaded: <reason>", and shows one box owned by
// the main window in the language in force: in English (englishLanguage) the caption "Picture
// not loaded" and the text "The picture <full path> was not loaded: <reason>.", in Slovak the
// caption "Nenájdený súbor" and the path as given. A file several textures need is told
// about once.
void reportPictureFailure(const std::string& path, const std::string& reason);
// Starts a new scene build's reports: every file may be told about once more.
void beginPictureReports();
// `path` made absolute against the working folder (unchanged when it already is).
std::string fullPath(const std::string& path);

// The largest side the program uploads a picture at, whatever the driver allows: a 8192 x 8192
// photo shown on a wall of the pool needs no more, and six of them at full size would cost
// gigabytes in the driver.
constexpr std::int32_t maxUploadSide = 2048;
// The side limit of 2D uploads: the driver's maximum texture size, at most maxUploadSide.
std::int32_t uploadSideLimit();
// After a glTexImage2D: false when the driver reported GL_OUT_OF_MEMORY (it then holds no
// picture, and drawing with the texture would show plain white).
bool driverTookUpload();
// Why an upload failed, for the report: the driver could not take the picture.
constexpr const char* driverRefusal = "the graphics driver could not take it (out of memory)";

class Texture {
public:
    Texture();
    // Deletes the texture object and releases any pixels still held (context current when
    // glName is nonzero).
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Reads `path`, fits and uploads it (a null path: false, nothing shown). A file that gives
    // no picture, and a picture the driver cannot take, is reported (reportPictureFailure)
    // with its reason and sets sceneBuildFailed; a failed fitting fails quietly. On success sourcePath holds the path, the pixels are released and the
    // texture stays bound to GL_TEXTURE_2D. repeat: nonzero repeats, zero clamps to the edge;
    // filterMode 0..3 (nearest, linear, linear with nearest mipmap, trilinear).
    bool load(const char* path, int repeat, int filterMode);
    // Replaces image by what the reader of `path`'s extension gives, a large JPEG decoded
    // reduced towards uploadSideLimit; true when there are pixels (else imageFailure says why).
    bool readImage(const char* path);
    // Brings image to the size it is uploaded at: each side rounded up to a power of two, then
    // halved until no side exceeds uploadSideLimit (both sides while both do,
    // then each alone), reached in one fitToSize. A picture already at that size is kept as it
    // is. False without pixels or when a step fails; image.pixels is then null.
    bool prepareSize() { return prepareSize(image); }
    // The same for a picture that is not a texture's (the lit floor's source).
    static bool prepareSize(Image& image);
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
    // a bytesPerPixel other than 1, 3 and 4, when mipmaps cannot be built or the driver runs
    // out of memory for it.
    bool upload(int repeat, int filterMode);
    // prepareSize, then upload, releasing the pixels either way: how a picture read into image
    // becomes the texture. A picture the driver cannot take is reported (reportPictureFailure)
    // as `reportPath` with `refusal` as its reason; a failed fitting fails quietly.
    bool fitAndUpload(int repeat, int filterMode, const std::string& reportPath,
                      const std::string& refusal = driverRefusal);

    // Replaces the picture of this texture's GL_TEXTURE_2D object by chain[0], which must
    // have level 0's size: a picture that changes every frame without a new texture object.
    // When the texture's filter uses mipmaps, levels 1, 2, ... come from chain[1], chain[2],
    // ... when the chain holds every level (each side halved, at least 1, down to 1 x 1), and
    // are renewed by the driver (GL_GENERATE_MIPMAP, or GLU without it) when it holds level 0
    // alone. The texture stays bound to GL_TEXTURE_2D; the unpack alignment and the
    // texture's mipmap generation are as before. False (nothing changed) without a texture
    // object or pixels, for another size or a layout chooseFormats has no format for.
    bool replacePixels(const Image* chain, int chainLength);
    // The same for this texture's object, bound to `target` (GL_TEXTURE_2D or
    // GL_TEXTURE_CUBE_MAP_ARB), whose image `image` (the target itself, or one face of the cube
    // map) is replaced. The size and filter are the ones recorded at the upload, so the driver
    // is not asked for them on every replacement.
    bool replaceImage(GLenum target, GLenum image, const Image* chain, int chainLength) const;
    // The same for a band of rows, for a picture of which only the band changes: band[0] (the
    // texture's width, at most as high as the rows from firstRow to its top) replaces level
    // 0's rows from firstRow, band[k] level k's rows from firstRow / 2^k. With mipmaps the
    // band must hold every level, unless the driver makes them (GL_GENERATE_MIPMAP), when
    // band[0] alone will do. False, with nothing changed, for a band that does not fit.
    bool replaceRows(GLenum target, GLenum image, const Image* band, int chainLength, int firstRow) const;
    // Levels of a full mipmap chain from width x height down to 1 x 1.
    static int mipmapLevels(std::int32_t width, std::int32_t height);

    // Environment maps from the six pool pictures as readPoolPictures decoded them
    // (image/EnvironmentMap.h has the face order and the reading rules); the pictures are
    // copied, never changed, so one decoded set serves every map and wall. sourcePath becomes
    // the pictures' directory. A missing picture (already reported when it was read) gives
    // false with no texture object created or changed; so, without a box, does a failed
    // resampling, halving or allocation.
    // buildCubeMap: false at once without glCapabilities.hasCubeMap. The faces are brought
    // straight to the side their pixels justify, within maxCubeMapSize; the new cube map stays
    // bound to GL_TEXTURE_CUBE_MAP_ARB, edge clamped, filtered like upload's filterMode.
    bool buildCubeMap(const EnvironmentFaces& pictures, int filterMode);
    // buildSphereMap: a GL_TEXTURE_2D sphere map of twice the face side, repeating, black
    // outside the disc, as upload leaves it (bound to GL_TEXTURE_2D, pixels released). The
    // faces are brought to the side their pixels justify, within half of maxTextureSize, so
    // the map is generated at the size it is uploaded at.
    bool buildSphereMap(const EnvironmentFaces& pictures, int filterMode);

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
    // A colour picture without alpha is kept as RGBA8 (its alpha opaque, so it draws and blends
    // as RGB8 would): drivers store RGB8 in four bytes a texel all the same, and a picture of
    // four bytes a pixel (the lit floor and walls, every frame) then goes into the texture as
    // it stands instead of being converted on the way (llvmpipe: a seventh of the time).
    static bool chooseFormats(const Image& image, GLenum& format, GLint& internalFormat);
    // Magnification and minification filters of the texture bound to `target` for filterMode
    // 0..3 (nearest; linear; linear with nearest mipmap; trilinear).
    static void setFilters(GLenum target, int filterMode);

    Image image;                  // the picture between reading and upload; no pixels at rest
    GLuint glName;                // texture object name; 0 until the first upload
    std::string sourcePath;       // path of the last successful load (environment maps: their directory); empty: none
    std::int32_t levelWidth = 0;  // level 0 as last uploaded (a cube map: each face's); 0 when none is held
    std::int32_t levelHeight = 0;
    bool mipmapped = false;       // whether the filter of the last upload uses mipmaps
};
