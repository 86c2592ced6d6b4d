#include "image/EnvironmentMap.h"

#include "image/ImageFile.h"
#include "image/Texture.h"
#include "platform/GlCapabilities.h"

#include <GL/glext.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstring>
#include <cctype>
#include <cmath>
#include <cstdio>

// The position in this list is the face index, which also selects the entry in cubeTargets and
// turnedFaces, so the three must keep the same order. The directory is put directly before the
// word, so it has to bring its own trailing separator.
const char* const environmentFaceWords[environmentFaceCount] = {"right.", "left.", "top.", "bottom.", "back.", "front."};
const char* const floorFallbackWord = "down.";

namespace {

// Runs more than once on the same set, explicitly and again from the destructor, so a released
// face must be left in a state that can be released again.
void releaseAll(EnvironmentFaces& set) {
    for (Image& face : set.faces) releasePixels(face);
}

// 5 gives 8, 8 stays 8, and anything up to 1 gives 1. n must not exceed 2^30, the largest power of
// two the type holds.
std::int32_t powerOfTwoAtLeast(std::int32_t n) {
    std::int32_t power = 1;
    while (power < n) power *= 2;
    return power;
}

// The cube-map target of each face; the four side faces are turned before upload so that,
// with OpenGL's face coordinates (s from -z and t from -y on +X, and so on), each appears
// upright and unmirrored from the box centre as the pool box shows it.
const GLenum cubeTargets[environmentFaceCount] = {
    GL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB, GL_TEXTURE_CUBE_MAP_NEGATIVE_X_ARB, GL_TEXTURE_CUBE_MAP_POSITIVE_Y_ARB,
    GL_TEXTURE_CUBE_MAP_NEGATIVE_Y_ARB, GL_TEXTURE_CUBE_MAP_POSITIVE_Z_ARB, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z_ARB};
const bool turnedFaces[environmentFaceCount] = {true, true, false, false, true, true};

}  // namespace

EnvironmentFaces::~EnvironmentFaces() { releaseAll(*this); }

// On success path names the file really read, which for the floor may be the fallback name; on
// failure it keeps the first name tried, and reason tells why, for both names in the case of the
// floor.
Image readFacePicture(const std::string& directory, const std::string& extension, int face, std::int32_t maxSide,
                      std::string& path, std::string& reason) {
    const PathReader reader = readerForExtension(extension.c_str());
    path = directory + environmentFaceWords[face] + extension;
    const auto readAt = [&](const std::string& at) {
        if (reader) return reader(at.c_str(), maxSide);
        noteImageFailure("not a picture this program reads (its name ends in none of .bmp, .jpg, .jpeg, .tga)");
        return Image();
    };
    Image image = readAt(path);
    if (image.pixels) return image;
    // Copied before the fallback is tried, because that second read reports its own failure
    // through the same function.
    reason = imageFailure();
    if (face != FaceBottom) return image;
    const std::string fallback = directory + floorFallbackWord + extension;
    image = readAt(fallback);
    if (image.pixels) {
        reason.clear();
        path = fallback;
        return image;
    }
    reason += std::string("; ") + floorFallbackWord + extension + " tried too: " + imageFailure();
    return image;
}

bool readPoolPictures(const std::string& directory, const std::string& extension, EnvironmentFaces& set,
                      std::int32_t maxSide) {
    releaseAll(set);
    set.directory = directory;
    bool complete = true;
    for (int face = 0; face < environmentFaceCount; ++face) {
        std::string reason;
        set.faces[face] = readFacePicture(directory, extension, face, maxSide, set.paths[face], reason);
        if (!set.faces[face].pixels) {
            reportPictureFailure(set.paths[face], reason);
            complete = false;
        } else if (!widenGreyToRgb(set.faces[face])) {
            releasePixels(set.faces[face]);
            complete = false;
        }
    }
    return complete;
}

std::int32_t poolPictureSideLimit() {
    const std::int32_t cubeSide = glCapabilities.hasCubeMap ? glCapabilities.maxCubeMapSize : 0;
    return std::min(std::max(uploadSideLimit(), cubeSide), maxUploadSide);
}

// The square side whose area is at least that of the picture after both sides are rounded up to
// powers of two. 300 x 200 counts as 512 x 256 = 131072 texels; 256 squared is too small, so the
// side is 512. The product is formed in 64 bits because it can exceed 32.
std::int32_t faceSide(const Image& face) {
    const std::int64_t texels =
        static_cast<std::int64_t>(powerOfTwoAtLeast(face.width)) * powerOfTwoAtLeast(face.height);
    std::int32_t side = 1;
    while (static_cast<std::int64_t>(side) * side < texels) side *= 2;
    return side;
}

// 1000 gives 512; a limit of 1 or less gives 1. Comparing with half the limit keeps the doubling
// from overflowing near the top of the range.
std::int32_t powerOfTwoAtMost(std::int32_t limit) {
    std::int32_t power = 1;
    while (power <= limit / 2) power *= 2;
    return power;
}

// The smallest face decides the common side, and the limit is rounded down to a power of two
// before it caps it: sides of 512 and 256 with a limit of 200 give 128. A false return can leave
// some faces already resized, so the caller drops the set.
bool squareFaces(EnvironmentFaces& set, std::int32_t sideLimit) {
    std::int32_t side = 0;
    for (const Image& face : set.faces) {
        if (!face.pixels) return false;
        side = side == 0 ? faceSide(face) : std::min(side, faceSide(face));
    }
    side = std::min(side, powerOfTwoAtMost(sideLimit));
    for (Image& face : set.faces) {
        if (!Texture::fitToSize(face, side, side)) return false;
    }
    return true;
}

// False means only that memory ran out, with the image left as it was; a picture that is not grey,
// or has no pixels, counts as done.
bool widenGreyToRgb(Image& image) {
    if (!image.pixels || image.bytesPerPixel != 1) return true;
    const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
    std::uint8_t* wide = allocatePixels(count * 3);
    if (!wide) return false;
    for (std::size_t i = 0; i < count; ++i) wide[3 * i] = wide[3 * i + 1] = wide[3 * i + 2] = image.pixels[i];
    releasePixels(image);
    image.pixels = wide;
    image.bytesPerPixel = 3;
    image.bgrOrder = 0;
    return true;
}

void rotateHalfTurn(Image& image) {
    if (!image.pixels || image.bytesPerPixel < 3) return;
    const int bytes = image.bytesPerPixel;
    const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
    std::uint8_t* turned = allocatePixels(count * bytes);
    if (!turned) return;
    // Pixel (j, i) from (width - 1 - j, height - 1 - i): pixel index n from count - 1 - n.
    for (std::size_t n = 0; n < count; ++n) std::copy_n(image.pixels + (count - 1 - n) * bytes, bytes, turned + n * bytes);
    releasePixels(image);
    image.pixels = turned;
}

// The component of largest size picks the face, and the other two divided by it run from -1 to 1
// across that face. For (1, 0.5, 0) and faces of 256 texels this is the right face, column 128,
// row 192. The vector need not have unit length but must not be zero, since its largest component
// is the divisor. Ties go to y over x, and to z over both.
FaceTexel faceTexelFor(const Vector3& r, const EnvironmentFaces& set) {
    const float ax = std::fabs(r.x), ay = std::fabs(r.y), az = std::fabs(r.z);
    FaceTexel texel;
    float sc, tc, m;
    if (ax > ay && ax > az) {
        texel.face = r.x > 0.0f ? FaceRight : FaceLeft;
        sc = r.x > 0.0f ? r.z : -r.z;
        tc = r.y;
        m = ax;
    } else if (ay > az) {
        texel.face = r.y > 0.0f ? FaceTop : FaceBottom;
        sc = r.x;
        tc = r.y > 0.0f ? r.z : -r.z;
        m = ay;
    } else {
        texel.face = r.z > 0.0f ? FaceBack : FaceFront;
        sc = r.z > 0.0f ? -r.x : r.x;
        tc = r.y;
        m = az;
    }
    const Image& face = set.faces[texel.face];
    // On a seam sc equals m and the position is the face size itself: take the last texel.
    const auto place = [](float coordinate, float major, std::int32_t size) {
        const auto index = static_cast<std::int32_t>(std::floor((coordinate / major + 1.0f) * 0.5f * size));
        return std::clamp(index, 0, size - 1);
    };
    texel.column = place(sc, m, face.width);
    texel.row = place(tc, m, face.height);
    return texel;
}

Image generateSphereMap(const EnvironmentFaces& set) {
    const std::int32_t n = 2 * set.faces[0].width;
    // The loops divide by n - 1, so a map of fewer than two texels a side cannot be formed; a set
    // without faces ends here too.
    if (n < 2) return Image();
    Image map;
    map.bytesPerPixel = 3;
    map.width = n;
    map.height = n;
    map.pixels = allocatePixels(static_cast<std::size_t>(n) * n * 3);
    if (!map.pixels) return Image();
    std::uint8_t* out = map.pixels;
    for (std::int32_t k = 0; k < n; ++k) {
        const float b = (static_cast<float>(k) / (n - 1) - 0.5f) * 2.0f;
        // The output pointer advances in the loop header, so texels skipped outside the disc still
        // take up their place.
        for (std::int32_t l = 0; l < n; ++l, out += 3) {
            const float a = (static_cast<float>(l) / (n - 1) - 0.5f) * 2.0f;
            const float rho = a * a + b * b;
            if (rho > 1.0f) continue;  // outside the disc: stays black
            // The view direction (0, 0, 1) mirrored about the sphere normal (a, b, z).
            const float z = std::sqrt(1.0f - rho);
            // Near the centre the direction is close to (0, 0, 1), the back face, and at the rim
            // it reaches (0, 0, -1), the front face. With a = 0.6 and b = 0, z is 0.8 and the
            // direction (0.96, 0, 0.28) falls on the right face.
            const FaceTexel texel = faceTexelFor(Vector3(2.0f * a * z, 2.0f * b * z, 2.0f * z * z - 1.0f), set);
            const Image& face = set.faces[texel.face];
            const std::uint8_t* source =
                face.pixels + (static_cast<std::size_t>(texel.row) * face.width + texel.column) * face.bytesPerPixel;
            std::copy_n(source, 3, out);
        }
    }
    return map;
}

namespace {

// Copies of the six pictures of `pictures` brought to one square side within sideLimit
// (squareFaces): what each map is made from, leaving the shared pictures as they are. False
// when a picture is missing or a copy or fitting fails.
bool squaredCopies(const EnvironmentFaces& pictures, EnvironmentFaces& set, std::int32_t sideLimit) {
    for (int face = 0; face < environmentFaceCount; ++face) {
        if (!pictures.faces[face].pixels) return false;
        set.faces[face] = copyImage(pictures.faces[face]);
        set.paths[face] = pictures.paths[face];
        if (!set.faces[face].pixels) return false;
    }
    set.directory = pictures.directory;
    return squareFaces(set, sideLimit);
}

// Uploads level 0 of face `index` (and its mipmaps when the filter uses them) to its target of
// the bound cube map. False when the layout has no format or GLU cannot build the levels.
bool uploadCubeFace(Image& face, int index, int filterMode) {
    const GLenum target = cubeTargets[index];
    if (face.bgrOrder && !glCapabilities.hasBgra) swapRedBlue(face);
    GLenum format = 0;
    GLint internalFormat = 0;
    if (!Texture::chooseFormats(face, format, internalFormat)) return false;
    if (turnedFaces[index]) rotateHalfTurn(face);
    if (filterMode >= 2 && !glCapabilities.hasGenerateMipmap) {
        return gluBuild2DMipmaps(target, internalFormat, face.width, face.height, format, GL_UNSIGNED_BYTE, face.pixels) == 0;
    }
    if (filterMode >= 2) {
        glHint(GL_GENERATE_MIPMAP_HINT_SGIS, GL_NICEST);
        glTexParameteri(GL_TEXTURE_CUBE_MAP_ARB, GL_GENERATE_MIPMAP_SGIS, GL_TRUE);
    }
    glTexImage2D(target, 0, internalFormat, face.width, face.height, 0, format, GL_UNSIGNED_BYTE, face.pixels);
    return driverTookUpload();
}

}  // namespace

bool Texture::buildCubeMap(const EnvironmentFaces& pictures, int filterMode) {
    if (!glCapabilities.hasCubeMap) return false;
    EnvironmentFaces set;
    if (!squaredCopies(pictures, set, std::min<std::int32_t>(glCapabilities.maxCubeMapSize, maxUploadSide)))
        return false;
    sourcePath = pictures.directory;
    filterMode = std::clamp(filterMode, 0, 3);

    if (glName != 0) glDeleteTextures(1, &glName);
    glGenTextures(1, &glName);
    glBindTexture(GL_TEXTURE_CUBE_MAP_ARB, glName);
    const GLint wrap = glCapabilities.hasEdgeClamp ? GL_CLAMP_TO_EDGE : GL_CLAMP;
    glTexParameteri(GL_TEXTURE_CUBE_MAP_ARB, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_CUBE_MAP_ARB, GL_TEXTURE_WRAP_T, wrap);
    setFilters(GL_TEXTURE_CUBE_MAP_ARB, filterMode);

    // Faces as small as 1 or 2 texels have rows that are not a multiple of 4 bytes.
    GLint oldAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &oldAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    bool uploaded = true;
    for (int face = 0; face < environmentFaceCount && uploaded; ++face) {
        uploaded = uploadCubeFace(set.faces[face], face, filterMode);
        if (!uploaded) reportPictureFailure(set.paths[face], driverRefusal);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, oldAlignment);
    levelWidth = uploaded ? set.faces[0].width : 0;
    levelHeight = uploaded ? set.faces[0].height : 0;
    mipmapped = filterMode >= 2;
    return uploaded;
}

bool Texture::buildSphereMap(const EnvironmentFaces& pictures, int filterMode) {
    // The map is twice the face side and must fit the driver's limit as it is generated.
    EnvironmentFaces set;
    if (!squaredCopies(pictures, set, powerOfTwoAtMost(uploadSideLimit()) / 2)) return false;
    sourcePath = pictures.directory;
    for (Image& face : set.faces) swapRedBlue(face);
    releasePixels(image);
    image = generateSphereMap(set);
    if (!image.pixels) return false;
    releaseAll(set);
    return fitAndUpload(1, filterMode, pictures.directory, std::string("its sphere map: ") + driverRefusal);
}

bool replaceCubeFace(const Texture& cubeMap, int face, const Image* chain, int chainLength) {
    if (!glCapabilities.hasCubeMap || cubeMap.glName == 0) return false;
    if (face < 0 || face >= environmentFaceCount) return false;
    glBindTexture(GL_TEXTURE_CUBE_MAP_ARB, cubeMap.glName);
    return cubeMap.replaceImage(GL_TEXTURE_CUBE_MAP_ARB, cubeTargets[face], chain, chainLength);
}

bool replaceCubeFaceRows(const Texture& cubeMap, int face, const Image* band, int chainLength, int firstRow) {
    if (!glCapabilities.hasCubeMap || cubeMap.glName == 0) return false;
    if (face < 0 || face >= environmentFaceCount) return false;
    glBindTexture(GL_TEXTURE_CUBE_MAP_ARB, cubeMap.glName);
    return cubeMap.replaceRows(GL_TEXTURE_CUBE_MAP_ARB, cubeTargets[face], band, chainLength, firstRow);
}

void rotateHalfTurnInto(const Image& from, Image& to) {
    if (!from.pixels || !to.pixels || from.width != to.width || from.height != to.height ||
        from.bytesPerPixel != to.bytesPerPixel) {
        return;
    }
    const int rows = from.height;
    const int bytes = from.bytesPerPixel;
    const std::size_t rowBytes = static_cast<std::size_t>(from.width) * bytes;
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t* in = from.pixels + static_cast<std::size_t>(y) * rowBytes;
        std::uint8_t* out = to.pixels + static_cast<std::size_t>(from.height - 1 - y) * rowBytes + rowBytes - bytes;
        if (bytes == 4) {
            for (int x = 0; x < from.width; ++x, in += 4, out -= 4) std::memcpy(out, in, 4);
        } else {
            for (int x = 0; x < from.width; ++x, in += bytes, out -= bytes) std::copy_n(in, bytes, out);
        }
    }
}
