#include "image/Texture.h"

#include "image/ImageFile.h"
#include "platform/GlCapabilities.h"
#include "platform/Platform.h"
#include "platform/ShellState.h"

#include <GL/glu.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <new>
#include <set>

#include <unistd.h>

namespace {


// The smallest power of two that is at least n (n itself when it already is one).
std::int32_t powerOfTwoAtLeast(std::int32_t n) {
    std::int32_t power = 1;
    while (power < n) power *= 2;
    return power;
}

// An empty image of the source's pixel layout, width x height, zero-filled pixels.
Image blankLike(const Image& source, std::int32_t width, std::int32_t height) {
    Image result;
    result.bytesPerPixel = source.bytesPerPixel;
    result.bgrOrder = source.bgrOrder;
    result.width = width;
    result.height = height;
    result.pixels = allocatePixels(static_cast<std::size_t>(width) * height * source.bytesPerPixel);
    return result;
}

// Replaces image by the result of a resizing step, releasing the old pixels; false when the
// step gave no image.
template <typename Step>
bool replaceBy(Image& image, Step step) {
    Image next = step(image);
    releasePixels(image);
    image = next;
    return image.pixels != nullptr;
}

void setSamplingParameters(int repeat, int filterMode) {
    const GLint wrap = repeat ? GL_REPEAT : glCapabilities.hasEdgeClamp ? GL_CLAMP_TO_EDGE : GL_CLAMP;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    Texture::setFilters(GL_TEXTURE_2D, filterMode);
}

}  // namespace

bool Texture::chooseFormats(const Image& image, GLenum& format, GLint& internalFormat) {
    const bool blueFirst = image.bgrOrder && glCapabilities.hasBgra;
    switch (image.bytesPerPixel) {
        case 1:
            format = GL_ALPHA;
            internalFormat = GL_ALPHA8;
            return true;
        case 3:
            format = blueFirst ? GL_BGR_EXT : GL_RGB;
            internalFormat = GL_RGBA8;
            return true;
        case 4:
            format = blueFirst ? GL_BGRA_EXT : GL_RGBA;
            internalFormat = GL_RGBA8;
            return true;
        default:
            return false;
    }
}

void Texture::setFilters(GLenum target, int filterMode) {
    static const GLint minFilters[4] = {GL_NEAREST, GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR};
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, filterMode == 0 ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, minFilters[filterMode]);
}

bool driverTookUpload() { return glGetError() != GL_OUT_OF_MEMORY; }

namespace {

// The files told about since the scene build began: each gets its one box.
std::set<std::string> reportedPictures;

}  // namespace

std::string fullPath(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char here[PATH_MAX];
    if (!getcwd(here, sizeof here)) return path;
    std::string base(here);
    std::string rest = path;
    while (rest.compare(0, 2, "./") == 0) rest.erase(0, 2);
    return base + (base.back() == '/' ? "" : "/") + rest;
}

void beginPictureReports() { reportedPictures.clear(); }

void reportPictureFailure(const std::string& path, const std::string& reason) {
    sceneBuildFailed = true;
    const std::string full = fullPath(path);
    if (!reportedPictures.insert(full).second) return;
    std::fprintf(stderr, "lumora: the picture %s was not loaded: %s\n", full.c_str(), reason.c_str());
    std::fflush(stderr);
    if (englishLanguage) {
        const std::string text = "The picture " + full + " was not loaded: " + reason + ".";
        platform::messageBox(text.c_str(), "Picture not loaded", platform::BoxButtons::Ok, platform::BoxIcon::None,
                             true);
    } else {
        // "Nenájdený súbor" in Windows-1250 (split where a letter would extend the escape).
        const char* const caption = "Nen\xE1jden\xFD s\xFA" "bor";
        platform::messageBox(path.c_str(), caption, platform::BoxButtons::Ok, platform::BoxIcon::None, true);
    }
}

Texture::Texture() : glName(0) {}

Texture::~Texture() {
    // Name 0 stands for no object: skip the call so a texture never loaded needs no context.
    if (glName != 0) glDeleteTextures(1, &glName);
    releasePixels(image);
}

bool Texture::load(const char* path, int repeat, int filterMode) {
    if (!path) return false;
    // A copy: the path may be sourcePath itself, which a successful load replaces.
    const std::string file = path;
    if (!readImage(file.c_str())) {
        reportPictureFailure(file, imageFailure());
        return false;
    }
    if (!fitAndUpload(repeat, filterMode, file)) return false;
    sourcePath = file;
    return true;
}

bool Texture::fitAndUpload(int repeat, int filterMode, const std::string& reportPath,
                           const std::string& refusal) {
    if (!prepareSize()) return false;
    const bool uploaded = upload(repeat, filterMode);
    releasePixels(image);
    if (!uploaded) reportPictureFailure(reportPath, refusal);
    return uploaded;
}

bool Texture::readImage(const char* path) {
    releasePixels(image);
    image = readImageFile(path, uploadSideLimit());
    return image.pixels != nullptr;
}

std::int32_t uploadSideLimit() {
    return std::min<std::int32_t>(glCapabilities.maxTextureSize, maxUploadSide);
}

bool Texture::prepareSize(Image& image) {
    if (!image.pixels) return false;
    // The size the picture is uploaded at: each side rounded up to a power of two, then halved
    // as the driver's limit asks (both sides while both exceed it, then each alone). The
    // picture goes there in one fitting, never through the larger rounded-up size.
    const int limit = uploadSideLimit();
    std::int32_t width = powerOfTwoAtLeast(image.width), height = powerOfTwoAtLeast(image.height);
    bool fits = true;
    if (width > limit) {
        while (fits && width > limit && height > limit) {
            fits = width >= 2 && height >= 2;
            width /= 2;
            height /= 2;
        }
        while (fits && width > limit) {
            fits = width >= 2;
            width /= 2;
        }
    }
    while (fits && height > limit) {
        fits = height >= 2;
        height /= 2;
    }
    if (!fits || !fitToSize(image, width, height)) {
        releasePixels(image);
        return false;
    }
    return true;
}

bool Texture::fitToSize(Image& image, std::int32_t width, std::int32_t height) {
    if (!image.pixels || width < 1 || height < 1) return false;
    const auto twice = [](std::int32_t side) { return 2 * static_cast<std::int64_t>(side); };
    while (image.width >= twice(width) && image.height >= twice(height)) {
        if (!replaceBy(image, halveBoth)) return false;
    }
    while (image.width >= twice(width)) {
        if (!replaceBy(image, halveWidth)) return false;
    }
    while (image.height >= twice(height)) {
        if (!replaceBy(image, halveHeight)) return false;
    }
    if (image.width == width && image.height == height) return true;
    return replaceBy(image, [&](const Image& old) { return resampleBilinear(old, width, height); });
}

bool Texture::upload(int repeat, int filterMode) {
    if (!image.pixels) return false;
    if (filterMode < 0) filterMode = 0;
    if (filterMode > 3) filterMode = 3;
    if (image.bgrOrder && !glCapabilities.hasBgra) swapRedBlue(image);
    GLenum format = 0;
    GLint internalFormat = 0;
    if (!chooseFormats(image, format, internalFormat)) return false;

    if (glName != 0) glDeleteTextures(1, &glName);
    glGenTextures(1, &glName);
    glBindTexture(GL_TEXTURE_2D, glName);
    setSamplingParameters(repeat, filterMode);

    // Rows are tightly packed; narrow ones (widths 1 and 2) are not a multiple of 4 bytes.
    GLint oldAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &oldAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    bool uploaded = true;
    if (filterMode >= 2 && !glCapabilities.hasGenerateMipmap) {
        uploaded = gluBuild2DMipmaps(GL_TEXTURE_2D, internalFormat, image.width, image.height, format,
                                     GL_UNSIGNED_BYTE, image.pixels) == 0;
    } else {
        if (filterMode >= 2) {
            glHint(GL_GENERATE_MIPMAP_HINT_SGIS, GL_NICEST);
            glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP_SGIS, GL_TRUE);
        }
        glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, image.width, image.height, 0, format,
                     GL_UNSIGNED_BYTE, image.pixels);
        uploaded = driverTookUpload();
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, oldAlignment);
    levelWidth = uploaded ? image.width : 0;
    levelHeight = uploaded ? image.height : 0;
    mipmapped = filterMode >= 2;
    return uploaded;
}

bool Texture::replacePixels(const Image* chain, int chainLength) {
    if (glName == 0) return false;
    glBindTexture(GL_TEXTURE_2D, glName);
    return replaceImage(GL_TEXTURE_2D, GL_TEXTURE_2D, chain, chainLength);
}

int Texture::mipmapLevels(std::int32_t width, std::int32_t height) {
    int levels = 1;
    for (std::int32_t side = std::max(width, height); side > 1; side /= 2) ++levels;
    return levels;
}

bool Texture::replaceImage(GLenum target, GLenum image, const Image* chain, int chainLength) const {
    if (!chain || chainLength < 1 || !chain[0].pixels) return false;
    const Image& picture = chain[0];
    GLenum format = 0;
    GLint internalFormat = 0;
    if (!chooseFormats(picture, format, internalFormat)) return false;
    if (levelWidth == 0 || levelWidth != picture.width || levelHeight != picture.height) return false;
    const int levels = mipmapped ? mipmapLevels(levelWidth, levelHeight) : 1;
    const bool ownLevels = mipmapped && chainLength >= levels;

    GLint oldAlignment = 4, generate = GL_FALSE;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &oldAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    bool replaced = true;
    if (ownLevels || !mipmapped || glCapabilities.hasGenerateMipmap) {
        // With every level given the driver need not make them (which costs it a pass a level).
        if (ownLevels && glCapabilities.hasGenerateMipmap) {
            glGetTexParameteriv(target, GL_GENERATE_MIPMAP_SGIS, &generate);
            glTexParameteri(target, GL_GENERATE_MIPMAP_SGIS, GL_FALSE);
        }
        for (int level = 0; level < (ownLevels ? levels : 1); ++level) {
            const Image& each = chain[level];
            glTexSubImage2D(image, level, 0, 0, each.width, each.height, format, GL_UNSIGNED_BYTE, each.pixels);
        }
        if (ownLevels && glCapabilities.hasGenerateMipmap) glTexParameteri(target, GL_GENERATE_MIPMAP_SGIS, generate);
    } else {
        // Without automatic mipmaps GLU builds every level again from the new picture.
        GLint stored = internalFormat;
        glGetTexLevelParameteriv(image, 0, GL_TEXTURE_INTERNAL_FORMAT, &stored);
        replaced = gluBuild2DMipmaps(image, stored, picture.width, picture.height, format, GL_UNSIGNED_BYTE,
                                     picture.pixels) == 0;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, oldAlignment);
    return replaced;
}

bool Texture::replaceRows(GLenum target, GLenum image, const Image* band, int chainLength, int firstRow) const {
    if (!band || chainLength < 1 || !band[0].pixels || levelWidth == 0) return false;
    GLenum format = 0;
    GLint internalFormat = 0;
    if (!chooseFormats(band[0], format, internalFormat)) return false;
    if (band[0].width != levelWidth || firstRow < 0 || firstRow + band[0].height > levelHeight) return false;
    const int levels = mipmapped ? mipmapLevels(levelWidth, levelHeight) : 1;
    const bool ownLevels = mipmapped && chainLength >= levels;
    if (mipmapped && !ownLevels && !glCapabilities.hasGenerateMipmap) return false;
    for (int level = 1; level < (ownLevels ? levels : 1); ++level) {
        const Image& each = band[level];
        const int width = std::max(1, levelWidth >> level), height = std::max(1, levelHeight >> level);
        if (!each.pixels || each.width != width || (firstRow >> level) + each.height > height) return false;
    }
    GLint oldAlignment = 4, generate = GL_FALSE;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &oldAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (ownLevels && glCapabilities.hasGenerateMipmap) {
        glGetTexParameteriv(target, GL_GENERATE_MIPMAP_SGIS, &generate);
        glTexParameteri(target, GL_GENERATE_MIPMAP_SGIS, GL_FALSE);
    }
    for (int level = 0; level < (ownLevels ? levels : 1); ++level) {
        const Image& each = band[level];
        glTexSubImage2D(image, level, 0, firstRow >> level, each.width, each.height, format, GL_UNSIGNED_BYTE,
                        each.pixels);
    }
    if (ownLevels && glCapabilities.hasGenerateMipmap) glTexParameteri(target, GL_GENERATE_MIPMAP_SGIS, generate);
    glPixelStorei(GL_UNPACK_ALIGNMENT, oldAlignment);
    return true;
}

namespace {

// Source coordinate of result index `index` of `count` over a source side of `side` pixels:
// index 0 lands on 0, index count - 1 on side (one past the last pixel). Computed in double
// so that large sides keep exact integer positions.
void samplePosition(int index, int count, std::int32_t side, std::int32_t& whole, float& fraction) {
    const double position = count > 1 ? static_cast<double>(index) * side / (count - 1) : 0.0;
    whole = static_cast<std::int32_t>(position);
    fraction = static_cast<float>(position - whole);
}

// (1 - f) a + f b, written so that equal neighbours give exactly their value: a uniform
// picture must not lose a level to float rounding before the truncation to a byte.
float lerp(float a, float b, float f) { return a + f * (b - a); }

// Box average over blocks of stepX x stepY source pixels, truncated.
Image halve(const Image& source, int stepX, int stepY) {
    Image result = blankLike(source, source.width / stepX, source.height / stepY);
    if (!result.pixels) return Image();
    const int channels = source.bytesPerPixel;
    const std::size_t sourceRow = static_cast<std::size_t>(source.width) * channels;
    std::uint8_t* out = result.pixels;
    for (std::int32_t i = 0; i < result.height; ++i) {
        for (std::int32_t j = 0; j < result.width; ++j) {
            const std::uint8_t* block = source.pixels + sourceRow * (i * stepY) + static_cast<std::size_t>(j) * stepX * channels;
            for (int c = 0; c < channels; ++c) {
                unsigned sum = 0;
                for (int dy = 0; dy < stepY; ++dy)
                    for (int dx = 0; dx < stepX; ++dx) sum += block[sourceRow * dy + dx * channels + c];
                *out++ = static_cast<std::uint8_t>(sum / (stepX * stepY));
            }
        }
    }
    return result;
}

}  // namespace

Image Texture::resampleBilinear(const Image& source, int width, int height) {
    if (!source.pixels || source.width < 1 || source.height < 1 || width < 1 || height < 1) return Image();
    // Column positions are the same on every row: work them out once.
    std::unique_ptr<std::int32_t[]> columns(new (std::nothrow) std::int32_t[width]);
    std::unique_ptr<float[]> columnFractions(new (std::nothrow) float[width]);
    if (!columns || !columnFractions) return Image();
    for (int j = 0; j < width; ++j) samplePosition(j, width, source.width, columns[j], columnFractions[j]);
    Image result = blankLike(source, width, height);
    if (!result.pixels) return Image();

    const int channels = source.bytesPerPixel;
    const std::int32_t lastX = source.width - 1, lastY = source.height - 1;
    const std::size_t sourceRow = static_cast<std::size_t>(source.width) * channels;
    std::uint8_t* out = result.pixels;
    for (int i = 0; i < height; ++i) {
        std::int32_t y0;
        float fy;
        samplePosition(i, height, source.height, y0, fy);
        const bool rowInside = y0 < lastY;  // else the last row is used alone
        const std::uint8_t* low = source.pixels + sourceRow * (rowInside ? y0 : lastY);
        const std::uint8_t* high = low + sourceRow;  // read only when rowInside
        for (int j = 0; j < width; ++j) {
            const std::int32_t x0 = columns[j];
            const float fx = columnFractions[j];
            const bool columnInside = x0 < lastX;  // else the last column is used alone
            const std::size_t at = static_cast<std::size_t>(columnInside ? x0 : lastX) * channels;
            for (int c = 0; c < channels; ++c) {
                const std::size_t k = at + c;
                float value;
                if (columnInside && rowInside) {
                    value = lerp(lerp(low[k], low[k + channels], fx), lerp(high[k], high[k + channels], fx), fy);
                } else if (columnInside) {
                    value = lerp(low[k], low[k + channels], fx);
                } else if (rowInside) {
                    value = lerp(low[k], high[k], fy);
                } else {
                    value = low[k];
                }
                const int truncated = static_cast<int>(value);  // toward zero, no rounding
                *out++ = static_cast<std::uint8_t>(truncated > 255 ? 255 : truncated);
            }
        }
    }
    return result;
}

Image Texture::halveWidth(const Image& source) {
    if (!source.pixels || source.width < 2) return Image();
    return halve(source, 2, 1);
}

Image Texture::halveHeight(const Image& source) {
    if (!source.pixels || source.height < 2) return Image();
    return halve(source, 1, 2);
}

Image Texture::halveBoth(const Image& source) {
    if (!source.pixels || source.width < 2 || source.height < 2) return Image();
    return halve(source, 2, 2);
}
