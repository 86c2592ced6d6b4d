#include "scene/FloorLight.h"

#include "common/VectorKernel.h"
#include "image/EnvironmentMap.h"
#include "image/PoolBox.h"
#include "image/Texture.h"
#include "platform/GlCapabilities.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr bool littleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

// For each of `count` picture pixels along a side, the map texel before its centre and the
// weight of the one after, the map's `side` texels spread over the same length.
void sampleTable(int count, int side, std::vector<int>& first, std::vector<float>& weight) {
    first.resize(count);
    weight.resize(count);
    for (int p = 0; p < count; ++p) {
        const float at = (p + 0.5f) * side / count - 0.5f;
        const int texel = std::clamp(static_cast<int>(std::floor(at)), 0, side - 2);
        first[p] = texel;
        weight[p] = std::clamp(at - texel, 0.0f, 1.0f);
    }
}

std::size_t byteCount(const Image& image) {
    return static_cast<std::size_t>(image.width) * image.height * image.bytesPerPixel;
}

// One row of halve for even sides and four bytes a pixel: every byte of `out` (`count`
// pixels) the rounded mean of the same byte of two neighbouring pixels in each of `row0` and
// `row1`. Its own function, with the pointers known not to overlap, so that the compiler
// loads and averages whole vectors of bytes.
VECTOR_KERNEL void halveRow(int count, const std::uint8_t* __restrict row0, const std::uint8_t* __restrict row1,
                            std::uint8_t* __restrict out) {
    for (int x = 0; x < count; ++x) {
        for (int k = 0; k < 4; ++k) {
            const int left = 8 * x + k, right = left + 4;
            out[4 * x + k] = static_cast<std::uint8_t>((row0[left] + row0[right] + row1[left] + row1[right] + 2) >> 2);
        }
    }
}

// `to` (half of `from`'s sides, at least 1) as the rounded mean of each 2 x 2 block of `from`;
// a side of 1 averages along the other side alone. Only `to`'s first `rows` rows. Even sides
// of four bytes a pixel (every level of the lit pictures but a wall's last) go by halveRow.
void halve(const Image& from, Image& to, int rows) {
    rows = std::min(rows, to.height);
    if (from.width == 2 * to.width && from.height == 2 * to.height && from.bytesPerPixel == 4) {
        const std::size_t inRow = static_cast<std::size_t>(from.width) * 4, outRow = static_cast<std::size_t>(to.width) * 4;
        for (int y = 0; y < rows; ++y) {
            const std::uint8_t* row0 = from.pixels + 2 * static_cast<std::size_t>(y) * inRow;
            halveRow(to.width, row0, row0 + inRow, to.pixels + static_cast<std::size_t>(y) * outRow);
        }
        return;
    }
    const int bytes = from.bytesPerPixel;
    for (std::int32_t y = 0; y < rows; ++y) {
        const std::int32_t y0 = std::min(2 * y, from.height - 1), y1 = std::min(2 * y + 1, from.height - 1);
        const std::uint8_t* row0 = from.pixels + static_cast<std::size_t>(y0) * from.width * bytes;
        const std::uint8_t* row1 = from.pixels + static_cast<std::size_t>(y1) * from.width * bytes;
        std::uint8_t* out = to.pixels + static_cast<std::size_t>(y) * to.width * bytes;
        for (std::int32_t x = 0; x < to.width; ++x) {
            const std::int32_t x0 = std::min(2 * x, from.width - 1) * bytes, x1 = std::min(2 * x + 1, from.width - 1) * bytes;
            for (int k = 0; k < bytes; ++k) {
                *out++ = static_cast<std::uint8_t>((row0[x0 + k] + row0[x1 + k] + row1[x0 + k] + row1[x1 + k] + 2) >> 2);
            }
        }
    }
}

// One picture row's gains in 1/256: the light between the two stretched map rows `upper` and
// `lower`, `down` of the way to the lower, as 256 x (ambient + (1 - ambient) x light) rounded
// and limited to 0..65535 (a flat surface's light of 1 gives 256). Converted through int32,
// which vector code converts floats to directly, rather than uint32, which it cannot; every
// gain fits either exactly.
VECTOR_KERNEL void rowGains(int width, const float* __restrict upper, const float* __restrict lower, float down,
                            std::int32_t* __restrict gains) {
    constexpr float sun = 256.0f * (1.0f - FloorLight::ambientLight), sky = 256.0f * FloorLight::ambientLight + 0.5f;
    for (int column = 0; column < width; ++column) {
        const float value = upper[column] + down * (lower[column] - upper[column]);
        gains[column] = static_cast<std::int32_t>(std::clamp(sky + sun * value, 0.0f, 65535.0f));
    }
}

// Each pixel's gain for each of its four bytes: its own for red, green and blue and 256 for
// alpha, which lightBytes then leaves as it is. Put together as one 64-bit word a pixel, its
// four 16-bit parts in memory in the order of the pixel's bytes (which end of the word comes
// first is the processor's byte order), so that vector code stores each pixel's four at once.
VECTOR_KERNEL void spreadGains(int width, const std::int32_t* __restrict gains, std::uint16_t* __restrict out) {
    static_assert(sizeof(std::uint64_t) == 4 * sizeof(std::uint16_t), "four gains a word");
    for (int column = 0; column < width; ++column) {
        const std::uint64_t gain = static_cast<std::uint32_t>(gains[column]);
        const std::uint64_t four = littleEndian ? gain | gain << 16 | gain << 32 | std::uint64_t{256} << 48
                                                : gain << 48 | gain << 32 | gain << 16 | std::uint64_t{256};
        std::memcpy(out + 4 * static_cast<std::size_t>(column), &four, sizeof four);
    }
}

// out = in x gain / 256 for `count` bytes, rounded and limited to 255: a gain of 256 leaves a
// byte exactly as it is ((in x 256 + 128) / 256 = in), which is how alpha passes. The product
// (24 bits at most) is taken as its high and low 16 bits, which vector code multiplies out in
// 16-bit lanes, twice as many to a vector as 32-bit ones: a high part other than 0 makes the
// result at least 256, so 255; else it is the low part's upper byte, rounded up by its bit 7
// ((lo + 128) / 256 without leaving 16 bits), and at most 256.
VECTOR_KERNEL void lightBytes(int count, const std::uint16_t* __restrict gains, const std::uint8_t* __restrict in,
                              std::uint8_t* __restrict out) {
    for (int b = 0; b < count; ++b) {
        const std::uint16_t x = in[b], g = gains[b];
        const std::uint16_t hi = static_cast<std::uint16_t>((std::uint32_t{x} * g) >> 16);
        const std::uint16_t lo = static_cast<std::uint16_t>(x * g);
        const std::uint16_t t = static_cast<std::uint16_t>((lo >> 8) + ((lo >> 7) & 1));
        out[b] = hi != 0 || t > 255 ? 255 : static_cast<std::uint8_t>(t);
    }
}

// One row of a light map stretched bilinearly over `width` picture columns, column c reading
// texels first[c] and first[c] + 1, the second by weight[c].
VECTOR_KERNEL void stretchRow(int width, const float* __restrict mapRow, const int* __restrict first,
                              const float* __restrict weight, float* __restrict out) {
    for (int column = 0; column < width; ++column) {
        const float* pair = mapRow + first[column];
        out[column] = pair[0] + weight[column] * (pair[1] - pair[0]);
    }
}

// Widens a picture of three bytes a pixel to four, alpha opaque: drivers take pictures of four
// bytes (red, green, blue, alpha) into their textures far faster than three, even into a
// texture without alpha (llvmpipe: half the time, and no conversion at all into one with
// alpha). False, with no picture left, when there is no memory for it.
bool addOpaqueAlpha(Image& image) {
    if (image.bytesPerPixel != 3) return true;
    const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
    std::uint8_t* wide = allocatePixels(count * 4);
    if (!wide) {
        releasePixels(image);
        return false;
    }
    for (std::size_t p = 0; p < count; ++p) {
        std::copy_n(image.pixels + 3 * p, 3, wide + 4 * p);
        wide[4 * p + 3] = 255;
    }
    releasePixels(image);
    image.pixels = wide;
    image.bytesPerPixel = 4;
    return true;
}


// A chain of mipmaps for `picture`, a band of the first rows of a picture `height` high (all of
// them for a whole picture): level 0 a copy of it, then the band of each level down to the
// 1 x 1 one, each side halved (at least 1). False, releasing what it made, without memory.
bool makeChain(const Image& picture, int height, std::vector<Image>& chain) {
    Image level = picture;
    int whole = height;
    while (true) {
        level.pixels = allocatePixels(byteCount(level));
        if (!level.pixels) {
            for (Image& each : chain) releasePixels(each);
            chain.clear();
            return false;
        }
        chain.push_back(level);
        if (level.width == 1 && whole == 1) break;
        level.width = std::max(1, level.width / 2);
        whole = std::max(1, whole / 2);
        level.height = std::max(1, std::min(whole, level.height / 2));
    }
    std::copy_n(picture.pixels, byteCount(picture), chain[0].pixels);
    for (std::size_t k = 1; k < chain.size(); ++k) halve(chain[k - 1], chain[k], chain[k].height);
    return true;
}

// The faces that get light, in the order of FloorLight::faces, and their light maps.
constexpr int litFaces[FloorLight::faceCount] = {LitFloor, LitRight, LitLeft, LitBack, LitFront};
constexpr bool sameFace(LitFace lit, EnvironmentFace face) { return static_cast<int>(lit) == static_cast<int>(face); }
static_assert(sameFace(LitFloor, FaceBottom) && sameFace(LitRight, FaceRight) && sameFace(LitLeft, FaceLeft) &&
                  sameFace(LitBack, FaceBack) && sameFace(LitFront, FaceFront),
              "the light maps are numbered as the pool's pictures");

}  // namespace

FloorLight::LitPicture::~LitPicture() { release(); }

void FloorLight::LitPicture::release() {
    releasePixels(picture);
    for (Image& level : lit) releasePixels(level);
    for (Image& level : turned) releasePixels(level);
    lit.clear();
    turned.clear();
}

FloorLight::~FloorLight() = default;

bool FloorLight::load(const EnvironmentFaces& pictures, int largestGrid) {
    std::size_t widest = 0;
    for (int k = 0; k < faceCount; ++k) {
        LitPicture& each = faces[k];
        each.release();
        each.face = litFaces[k];
        Image whole;
        if (!poolWallPicture(pictures, each.face, whole) || !addOpaqueAlpha(whole)) return false;
        each.height = whole.height;
        // The floor is lit all over; a wall from the floor (its picture's first row) up to the
        // water line half way up, and only that band is kept.
        each.litRows = each.face == LitFloor ? whole.height : std::max(1, whole.height / 2);
        if (each.face == LitFloor) {
            each.picture = whole;
        } else {
            Image band = whole;
            band.height = each.litRows;
            band.pixels = allocatePixels(byteCount(band));
            if (band.pixels) std::copy_n(whole.pixels, byteCount(band), band.pixels);
            releasePixels(whole);
            if (!band.pixels) return false;
            each.picture = band;
        }
        const Image& picture = each.picture;
        const LightMap& light = map.faces[each.face];
        if (!makeChain(picture, each.height, each.lit)) return false;
        // A wall's turned bands: room alone, as hand turns the lit bands into them each time.
        if (each.face != LitFloor && !makeChain(picture, each.height, each.turned)) return false;
        sampleTable(picture.width, light.width, each.firstColumn, each.columnWeight);
        sampleTable(each.litRows, light.height, each.firstRow, each.rowWeight);
        widest = std::max<std::size_t>(widest, picture.width);
    }
    gainRow.resize(widest);
    byteGains.resize(4 * widest);
    stretchedRows.resize(2 * widest);
    map.reserve(largestGrid);
    return true;
}

void FloorLight::update(int gridSide, const Vector3* points, const Vector3* normals, float relativeIndex,
                        const Vector3& towardsSun, Texture (&walls)[poolWallCount], const Texture* cubeMap) {
    if (!faces[0].picture.pixels) return;
    map.gather(gridSide, points, normals, relativeIndex, towardsSun);
    for (LitPicture& each : faces) {
        // A wall the sun does not reach (the one on its side) is lit by the sky alone, frame
        // after frame: once shown so, it is left as it is.
        const bool dark = each.face != LitFloor && map.faces[each.face].total() == 0.0;
        if (dark && each.shownDark && litShown) continue;
        each.shownDark = dark;
        combineFace(each);
        halveFace(each);
        hand(each, walls, cubeMap);
    }
    litShown = true;
}

void FloorLight::hand(LitPicture& each, Texture (&walls)[poolWallCount], const Texture* cubeMap, int levels) {
    if (levels == 0) levels = static_cast<int>(each.lit.size());
    if (each.face == LitFloor) {
        walls[each.face].replacePixels(each.lit.data(), levels);
        if (cubeMap) replaceCubeFace(*cubeMap, each.face, each.lit.data(), levels);
        return;
    }
    // A wall: its band below the water line alone, to the box as it stands and to the cube
    // map turned by half a turn, at the top of the face there.
    if (walls[each.face].glName != 0) {
        glBindTexture(GL_TEXTURE_2D, walls[each.face].glName);
        walls[each.face].replaceRows(GL_TEXTURE_2D, GL_TEXTURE_2D, each.lit.data(), levels, 0);
    }
    if (cubeMap) {
        for (std::size_t level = 0; level < static_cast<std::size_t>(levels); ++level) {
            rotateHalfTurnInto(each.lit[level], each.turned[level]);
        }
        replaceCubeFaceRows(*cubeMap, each.face, each.turned.data(), levels, each.height - each.litRows);
    }
}

void FloorLight::restore(Texture (&walls)[poolWallCount], const Texture* cubeMap) {
    if (!faces[0].picture.pixels) return;
    for (LitPicture& each : faces) {
        each.shownDark = false;
        if (each.face == LitFloor) {
            // The plain picture alone: the driver makes its mipmaps as it made them at the load.
            walls[each.face].replacePixels(&each.picture, 1);
            if (cubeMap) replaceCubeFace(*cubeMap, each.face, &each.picture, 1);
            continue;
        }
        // A wall's plain band; the driver makes the mipmaps again as it made them at the load
        // where it can, else they are made as the lit ones are.
        std::copy_n(each.picture.pixels, byteCount(each.picture), each.lit[0].pixels);
        halveFace(each);
        hand(each, walls, cubeMap, glCapabilities.hasGenerateMipmap ? 1 : static_cast<int>(each.lit.size()));
    }
    litShown = false;
}

void FloorLight::halveLevels() {
    for (LitPicture& each : faces) halveFace(each);
}

void FloorLight::halveFace(LitPicture& each) {
    for (std::size_t k = 1; k < each.lit.size(); ++k) halve(each.lit[k - 1], each.lit[k], each.lit[k].height);
}

void FloorLight::combine() {
    for (LitPicture& each : faces) combineFace(each);
}

void FloorLight::combineFace(LitPicture& each) {
    const Image& picture = each.picture;
    if (!picture.pixels || picture.bytesPerPixel != 4 || each.lit.empty()) return;
    const LightMap& light = map.faces[each.face];
    const int n = light.width;
    const int width = picture.width;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    // The light map's rows stretched over the picture's columns, the two that the current
    // picture row lies between (consecutive picture rows mostly share them).
    float* upper = stretchedRows.data();
    float* lower = upper + width;
    int stretched = -1;  // the map row in upper
    for (int row = 0; row < each.litRows; ++row) {
        const int first = each.firstRow[static_cast<std::size_t>(row)];
        if (first != stretched) {
            if (stretched >= 0 && first == stretched + 1) {
                std::swap(upper, lower);
            } else {
                stretchRow(width, light.light.data() + static_cast<std::size_t>(first) * n, each.firstColumn.data(),
                           each.columnWeight.data(), upper);
            }
            stretchRow(width, light.light.data() + static_cast<std::size_t>(first + 1) * n, each.firstColumn.data(),
                       each.columnWeight.data(), lower);
            stretched = first;
        }
        rowGains(width, upper, lower, each.rowWeight[static_cast<std::size_t>(row)], gainRow.data());
        spreadGains(width, gainRow.data(), byteGains.data());
        const std::size_t offset = static_cast<std::size_t>(row) * rowBytes;
        lightBytes(4 * width, byteGains.data(), picture.pixels + offset, each.lit[0].pixels + offset);
    }
}
