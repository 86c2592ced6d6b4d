#include "PoolFixtures.h"

#include "platform/GlCapabilities.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace pool {

const char* const faceNames[6] = {"right", "left", "top", "bottom", "back", "front"};

int quadrantOf(float u, float v) { return (v >= 0.5f ? 2 : 0) + (u >= 0.5f ? 1 : 0); }

// Red steps by 40 and green by 60, both more than twice decode's tolerance of 8, so at most one
// pair matches. Face 2, quadrant 3 gives 110, 220, 170.
Rgb markerColour(int face, int quadrant) { return {30 + 40 * face, 40 + 60 * quadrant, 230 - 30 * face}; }

Marker decode(int r, int g, int b) {
    for (int face = 0; face < 6; ++face)
        for (int quadrant = 0; quadrant < 4; ++quadrant) {
            const Rgb c = markerColour(face, quadrant);
            if (std::abs(c.r - r) <= 8 && std::abs(c.g - g) <= 8 && std::abs(c.b - b) <= 8) return {face, quadrant};
        }
    return {};
}

std::string describe(const Marker& marker) {
    static const char* const quadrants[4] = {"bottom-left", "bottom-right", "top-left", "top-right"};
    if (marker.face < 0) return "no marker";
    return std::string(faceNames[marker.face]) + " " + quadrants[marker.quadrant];
}

fixture::Bytes markerFace(int face, int width, int height) {
    fixture::Bytes pixels;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            // Samples at the texel centre: at width 16, column 7 gives 0.469 (left) and column 8
            // gives 0.531 (right).
            const Rgb c = markerColour(face, quadrantOf((column + 0.5f) / width, (row + 0.5f) / height));
            pixels.insert(pixels.end(), {std::uint8_t(c.r), std::uint8_t(c.g), std::uint8_t(c.b)});
        }
    return pixels;
}

void writeMarkerFace(const fixture::TempDir& dir, const std::string& name, int face, int width, int height) {
    dir.write(name, fixture::bmpFile24(markerFace(face, width, height), width, height));
}

void writeMarkerFaces(const fixture::TempDir& dir, int width, int height, const std::vector<int>& skip) {
    for (int face = 0; face < 6; ++face) {
        if (std::find(skip.begin(), skip.end(), face) != skip.end()) continue;
        writeMarkerFace(dir, std::string(faceNames[face]) + ".bmp", face, width, height);
    }
}

bool writeSolidFaces(const std::string& bazen) {
    namespace fs = std::filesystem;
    fs::remove(bazen);
    fs::create_directory(bazen);
    for (int face = 0; face < 6; ++face) {
        const Rgb c = markerColour(face, 0);
        fixture::Bytes pixels;
        for (int i = 0; i < 16 * 16; ++i) pixels.insert(pixels.end(), {std::uint8_t(c.r), std::uint8_t(c.g), std::uint8_t(c.b)});
        const fs::path file = fs::path(bazen) / (std::string(faceNames[face]) + ".jpg");
        if (!fixture::writeFile(file.string(), fixture::jpegFile(pixels, 16, 16, 3))) return false;
    }
    return true;
}

namespace {

// The walls as the tests expect the box: origin, edgeU and edgeV of each picture.
struct Frame {
    float origin[3], edgeU[3], edgeV[3];
};
// Indexed like faceNames. Edges must stay perpendicular and 10 long, since boxPointOf divides by
// their squared length, 100.
const Frame frames[6] = {
    {{5, -5, -5}, {0, 0, 10}, {0, 10, 0}},   // right, x = +5
    {{-5, -5, 5}, {0, 0, -10}, {0, 10, 0}},  // left, x = -5
    {{-5, 5, -5}, {10, 0, 0}, {0, 0, 10}},   // ceiling, y = +5
    {{-5, -5, 5}, {10, 0, 0}, {0, 0, -10}},  // floor, y = -5: picture top at z = -5
    {{5, -5, 5}, {-10, 0, 0}, {0, 10, 0}},   // back, z = +5
    {{-5, -5, -5}, {10, 0, 0}, {0, 10, 0}},  // front, z = -5
};

}  // namespace

BoxPoint boxPointOf(float dx, float dy, float dz) {
    const float largest = std::max({std::fabs(dx), std::fabs(dy), std::fabs(dz)});
    // Scales the largest component to 5, putting the point on the box surface: (1, 0.5, 0) becomes
    // (5, 2.5, 0), which is u 0.5, v 0.75 on the right wall.
    const float p[3] = {5 * dx / largest, 5 * dy / largest, 5 * dz / largest};
    for (int face = 0; face < 6; ++face) {
        const Frame& f = frames[face];
        float u = 0, v = 0, offPlane = 0;
        for (int i = 0; i < 3; ++i) {
            u += (p[i] - f.origin[i]) * f.edgeU[i] / 100.0f;
            v += (p[i] - f.origin[i]) * f.edgeV[i] / 100.0f;
        }
        for (int i = 0; i < 3; ++i) offPlane += std::fabs(f.origin[i] + f.edgeU[i] * u + f.edgeV[i] * v - p[i]);
        // On an edge shared by two walls, the lower face index wins.
        if (offPlane < 1e-3f && u >= 0 && u <= 1 && v >= 0 && v <= 1) return {face, u, v};
    }
    return {};
}

void wallPoint(int face, float u, float v, float& x, float& y, float& z) {
    const Frame& f = frames[face];
    x = f.origin[0] + f.edgeU[0] * u + f.edgeV[0] * v;
    y = f.origin[1] + f.edgeU[1] * u + f.edgeV[1] * v;
    z = f.origin[2] + f.edgeU[2] * u + f.edgeV[2] * v;
}

void probeDriver() {
    glCapabilities = GlCapabilities();
    probeGlCapabilities();
}

}  // namespace pool
