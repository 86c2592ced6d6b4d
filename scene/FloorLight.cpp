#include "scene/FloorLight.h"

#include "image/EnvironmentMap.h"
#include "image/PoolBox.h"
#include "image/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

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

}  // namespace

FloorLight::~FloorLight() {
    releasePixels(picture);
    releasePixels(lit);
}

bool FloorLight::load(const char* directory, const char* extension, int largestGrid) {
    releasePixels(lit);
    if (!readPoolFloor(directory, extension, picture)) return false;
    const std::size_t bytes = static_cast<std::size_t>(picture.width) * picture.height * picture.bytesPerPixel;
    lit = picture;
    lit.pixels = allocatePixels(bytes);
    if (!lit.pixels) {
        releasePixels(picture);
        return false;
    }
    std::copy_n(picture.pixels, bytes, lit.pixels);
    sampleTable(picture.width, CausticsMap::side, firstColumn, columnWeight);
    sampleTable(picture.height, CausticsMap::side, firstRow, rowWeight);
    lightRow.resize(CausticsMap::side);
    map.reserve(largestGrid);
    return true;
}

void FloorLight::update(int gridSide, const Vector3* points, const Vector3* normals, float relativeIndex,
                        Texture& floor, const Texture* cubeMap) {
    if (!picture.pixels) return;
    map.gather(gridSide, points, normals, relativeIndex);
    combine();
    hand(lit, floor, cubeMap);
    litShown = true;
}

void FloorLight::restore(Texture& floor, const Texture* cubeMap) {
    if (!picture.pixels) return;
    hand(picture, floor, cubeMap);
    litShown = false;
}

void FloorLight::hand(const Image& shown, Texture& floor, const Texture* cubeMap) {
    floor.replacePixels(shown);
    if (cubeMap) replaceCubeFace(*cubeMap, FaceBottom, shown);
}

void FloorLight::combine() {
    if (!picture.pixels || !lit.pixels) return;
    constexpr int n = CausticsMap::side;
    const int bytes = picture.bytesPerPixel, colours = bytes < 3 ? bytes : 3;
    // Gains in 1/256: a flat surface's light of 1 gives 256, which leaves a byte as it is.
    constexpr float sun = 256.0f * (1.0f - ambientLight), sky = 256.0f * ambientLight + 0.5f;
    for (int row = 0; row < picture.height; ++row) {
        const float* upper = map.light.data() + static_cast<std::size_t>(firstRow[row]) * n;
        const float* lower = upper + n;
        const float down = rowWeight[row];
        for (int c = 0; c < n; ++c) lightRow[c] = upper[c] + down * (lower[c] - upper[c]);
        const std::size_t offset = static_cast<std::size_t>(row) * picture.width * bytes;
        const std::uint8_t* in = picture.pixels + offset;
        std::uint8_t* out = lit.pixels + offset;
        for (int column = 0; column < picture.width; ++column, in += bytes, out += bytes) {
            const float* pair = lightRow.data() + firstColumn[column];
            const float light = pair[0] + columnWeight[column] * (pair[1] - pair[0]);
            const auto gain = static_cast<std::uint32_t>(std::clamp(sky + sun * light, 0.0f, 65535.0f));
            for (int k = 0; k < colours; ++k) {
                out[k] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255u, (in[k] * gain + 128u) >> 8));
            }
        }
    }
}
