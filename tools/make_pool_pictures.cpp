// make_pool_pictures: paints the six pictures of the pool box (right, left, top, bottom, back,
// front) and writes them as 512 x 512 RGB JPEG files with libjpeg, by default into data/bazen/.
// Every pixel is painted from the one scene it shows: the world point it covers on the box from
// -5 to +5 (water at height 0), so tiles, bands and lighting run on across the shared edges.
// The sun stands where the settings file's `sun` key puts it (data/init.txt unless another
// file is named), the same key that tells the program where its light comes from. Depends on
// common/ (vectors, the settings file's syntax and the sun's direction) and the JPEG writer of
// writers/PictureWriters.h only; reading the pictures back is the image readers' job.
//
// Usage: make_pool_pictures [output-folder [settings-file]]

#include "common/SettingsFile.h"
#include "common/SunDirection.h"
#include "common/Vector3.h"
#include "writers/PictureWriters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr int pictureSide = 512;  // pixels per picture side
constexpr int jpegQuality = 90;   // JPEG quality
constexpr int subsamples = 3;     // subsamples^2 samples per pixel smooth the edges
constexpr float boxHalf = 5.0f;   // half size of the box in world units (1 unit = 1 m)
constexpr float pi = 3.14159265f;

// The pool: 32 tiles per wall (16 pixels each), one grid on floor and walls starting at -5, so
// the grout lines fall on the box edges and meet there.
constexpr float tileSize = 10.0f / 32.0f;
constexpr float groutWidth = 0.03f;      // full width of a grout line
constexpr float bandBottom = -tileSize;  // dark waterline mosaic, two tile rows around y = 0
constexpr float bandTop = tileSize;
constexpr float copingBottom = 3.0f * tileSize;  // coping stones above two rows of light tiles
constexpr float copingTop = 1.25f;
constexpr float hedgeHeight = 1.8f;  // mean height of the hedge behind the deck
constexpr float waterIndex = 1.33f;  // refractive index of water, for the sun's rays

// Towards the sun, as the settings file's `sun` key places it (main reads it; without the
// key, straight overhead, where the program's light comes from then too).
Vector3 sunDirection(0.0f, 1.0f, 0.0f);

// Lane centres (x on the floor and the end walls) and the tile column boundary they sit on.
constexpr int laneCount = 4;
constexpr float laneCentres[laneCount] = {-3.75f, -1.25f, 1.25f, 3.75f};
constexpr int laneColumns[laneCount] = {4, 12, 20, 28};

struct Rgb {
    float r, g, b;
};

Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Rgb operator*(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }
Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }

float clamp01(float x) { return std::min(1.0f, std::max(0.0f, x)); }
float smoothstep(float edge0, float edge1, float x) {
    float t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}
Rgb mix(Rgb a, Rgb b, float t) { return a * (1.0f - t) + b * t; }
float fract(float x) { return x - std::floor(x); }

// Palette.
const Rgb tileAqua{0.66f, 0.85f, 0.92f};
const Rgb tileWhite{0.84f, 0.92f, 0.95f};
const Rgb groutColour{0.47f, 0.56f, 0.59f};
const Rgb markingNavy{0.07f, 0.16f, 0.40f};
const Rgb bandBlues[3] = {{0.10f, 0.27f, 0.55f}, {0.15f, 0.36f, 0.65f}, {0.07f, 0.20f, 0.45f}};
const Rgb stoneColour{0.82f, 0.79f, 0.72f};
const Rgb steelColour{0.74f, 0.77f, 0.80f};

// ---------------------------------------------------------------------------------------------
// Noise: integer hashing, value noise and fractal sums.

uint32_t hash3(int x, int y, int z, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B9u;
    h ^= static_cast<uint32_t>(x) * 0x8DA6B343u;
    h ^= static_cast<uint32_t>(y) * 0xD8163841u;
    h ^= static_cast<uint32_t>(z) * 0xCB1AB31Fu;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

float unitHash(int x, int y, int z, uint32_t seed) {
    return static_cast<float>(hash3(x, y, z, seed) >> 8) * (1.0f / 16777216.0f);
}

// Smoothly interpolated lattice noise in [0, 1].
float valueNoise(const Vector3& p, uint32_t seed) {
    int ix = static_cast<int>(std::floor(p.x));
    int iy = static_cast<int>(std::floor(p.y));
    int iz = static_cast<int>(std::floor(p.z));
    float fx = p.x - ix, fy = p.y - iy, fz = p.z - iz;
    fx = fx * fx * (3.0f - 2.0f * fx);
    fy = fy * fy * (3.0f - 2.0f * fy);
    fz = fz * fz * (3.0f - 2.0f * fz);
    float corners[2][2];
    for (int dz = 0; dz < 2; ++dz)
        for (int dy = 0; dy < 2; ++dy) {
            float a = unitHash(ix, iy + dy, iz + dz, seed);
            float b = unitHash(ix + 1, iy + dy, iz + dz, seed);
            corners[dz][dy] = a + (b - a) * fx;
        }
    float near = corners[0][0] + (corners[0][1] - corners[0][0]) * fy;
    float far = corners[1][0] + (corners[1][1] - corners[1][0]) * fy;
    return near + (far - near) * fz;
}

// Sum of octaves, each twice as fine and half as strong; result in [0, 1].
float fbm(Vector3 p, int octaves, uint32_t seed) {
    float sum = 0.0f, weight = 0.5f, total = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        sum += weight * valueNoise(p, seed + static_cast<uint32_t>(i));
        total += weight;
        weight *= 0.5f;
        p = p * 2.03f + Vector3(17.1f, 3.7f, 9.3f);
    }
    return sum / total;
}

// ---------------------------------------------------------------------------------------------
// The box: where each picture lies. A picture's column u runs along edgeU and its row v (0 at
// the bottom of the picture) along edgeV, exactly as the pool box maps its textures.

enum Face { FaceRight, FaceLeft, FaceTop, FaceBottom, FaceBack, FaceFront, FaceCount };

struct FaceFrame {
    const char* file;
    Vector3 origin, edgeU, edgeV;
};

const FaceFrame faces[FaceCount] = {
    {"right.jpg", {boxHalf, -boxHalf, -boxHalf}, {0, 0, 2 * boxHalf}, {0, 2 * boxHalf, 0}},
    {"left.jpg", {-boxHalf, -boxHalf, boxHalf}, {0, 0, -2 * boxHalf}, {0, 2 * boxHalf, 0}},
    {"top.jpg", {-boxHalf, boxHalf, -boxHalf}, {2 * boxHalf, 0, 0}, {0, 0, 2 * boxHalf}},
    {"bottom.jpg", {-boxHalf, -boxHalf, boxHalf}, {2 * boxHalf, 0, 0}, {0, 0, -2 * boxHalf}},
    {"back.jpg", {boxHalf, -boxHalf, boxHalf}, {-2 * boxHalf, 0, 0}, {0, 2 * boxHalf, 0}},
    {"front.jpg", {-boxHalf, -boxHalf, -boxHalf}, {2 * boxHalf, 0, 0}, {0, 2 * boxHalf, 0}},
};

// A point on one of the four side walls: w runs from -5 at the wall's left end to +5 at its
// right end as seen from inside the pool, y is the world height.
struct WallPoint {
    int face;
    float w, y;
    Vector3 p;
};

// ---------------------------------------------------------------------------------------------
// Tiles.

struct TileCell {
    int col, row;
    float fx, fy;    // position inside the tile, 0..1
    float border;    // distance to the nearest tile edge, world units
};

TileCell tileCell(float a, float b, float size) {
    float ca = a / size, cb = b / size;
    TileCell cell;
    cell.col = static_cast<int>(std::floor(ca));
    cell.row = static_cast<int>(std::floor(cb));
    cell.fx = ca - cell.col;
    cell.fy = cb - cell.row;
    cell.border = size * std::min(std::min(cell.fx, 1.0f - cell.fx), std::min(cell.fy, 1.0f - cell.fy));
    return cell;
}

// A glazed ceramic tile of colour base with its own slight shade, a soft bevel towards the
// grout and a faint sheen; grout inside the joint.
Rgb glazedTile(const TileCell& cell, Rgb base, float size, uint32_t seed) {
    float groutEdge = groutWidth * 0.5f;
    if (cell.border < groutEdge)
        return groutColour * (0.92f + 0.12f * unitHash(cell.col, cell.row, 5, seed));
    float shade = 0.93f + 0.11f * unitHash(cell.col, cell.row, 1, seed);
    Rgb c = base * shade;
    c.r += 0.04f * (unitHash(cell.col, cell.row, 2, seed) - 0.5f);
    c.g += 0.03f * (unitHash(cell.col, cell.row, 3, seed) - 0.5f);
    float bevel = smoothstep(groutEdge, groutEdge + size * 0.14f, cell.border);
    float sheen = 0.035f * (cell.fy - cell.fx);
    return c * (0.86f + 0.14f * bevel) + Rgb{sheen, sheen, sheen};
}

// Most tiles are pale aqua, one in five a little whiter.
Rgb ceramicBase(const TileCell& cell, uint32_t seed) {
    float pick = unitHash(cell.col, cell.row, 4, seed);
    return pick < 0.2f ? tileWhite : tileAqua;
}

// ---------------------------------------------------------------------------------------------
// Light on the pool's own surfaces: darker into the corners and with depth, and direct sun
// above the water line. Below it the tiles are painted as the sun lights them through calm
// water: the program itself lays the light the waves gather, and the shadow of the pool's
// walls, over them. All are functions of the world point, so the two pictures that meet at an
// edge agree there.

float cornerShade(float distance) { return 1.0f - 0.22f * std::exp(-distance / 0.45f); }

// How much direct sun reaches p (0..1). The ray towards the sun rises through the water
// (refracted) and the air up to the deck; it is blocked when it leaves the pool's footprint
// before reaching deck height, which puts the walls nearest the sun and a band of the floor
// beside them in shadow. The half shadow widens with the distance to the rim.
float sunlight(const Vector3& p) {
    float sinAir = std::sqrt(1.0f - sunDirection.y * sunDirection.y);
    float sinWater = sinAir / waterIndex;
    float slopeAir = sinAir / sunDirection.y;
    float slopeWater = sinWater / std::sqrt(1.0f - sinWater * sinWater);
    float reach = p.y < 0.0f ? -p.y * slopeWater + copingTop * slopeAir : (copingTop - p.y) * slopeAir;
    Vector3 flat = normalize(Vector3(sunDirection.x, 0.0f, sunDirection.z));
    float x = p.x + flat.x * reach, z = p.z + flat.z * reach;
    float margin = std::min(flat.x > 0.0f ? boxHalf - x : x + boxHalf, flat.z > 0.0f ? boxHalf - z : z + boxHalf);
    return smoothstep(0.0f, 0.05f + 0.08f * reach, margin);
}

// Light on the pool's tiles: sky light darkened into the corners and with depth, direct sun
// above the water, and a faint unevenness of the tiles. Below the water the floor has the full
// sun and the walls none (the sun stands high: calm water sends its light down steeper still,
// onto the floor), fading in over the floor's first half unit so that floor and walls meet at
// their edges; the program's light on them comes on top.
float poolLight(const Vector3& p, float occlusion, bool floor) {
    float depth = clamp01(-p.y / boxHalf);
    float wall = std::min(boxHalf - std::max(std::fabs(p.x), std::fabs(p.z)), 0.5f);
    float sun = p.y >= 0.0f ? sunlight(p) : floor ? smoothstep(0.0f, 0.5f, wall) : 0.0f;
    float light = occlusion * (1.0f - 0.14f * depth) * (0.80f + 0.26f * sun);
    if (p.y < 0.0f) light *= 0.97f + 0.06f * fbm(p * 0.35f, 3, 81);
    return light;
}

// Water filters red first: deeper tiles look bluer.
Rgb depthTint(Rgb c, float y) {
    float depth = clamp01(-y / boxHalf);
    return c * Rgb{1.0f - 0.16f * depth, 1.0f - 0.05f * depth, 1.0f};
}

float wallOcclusion(const WallPoint& wp) {
    return cornerShade(boxHalf - wp.w) * cornerShade(boxHalf + wp.w) * cornerShade(wp.y + boxHalf);
}

// ---------------------------------------------------------------------------------------------
// Block lettering for the depth marking and the lane numbers: 5 x 7 cells, top row first.

const char* glyphRows(char ch) {
    switch (ch) {
    case '0': return "01110" "10001" "10001" "10001" "10001" "10001" "01110";
    case '1': return "00100" "01100" "00100" "00100" "00100" "00100" "01110";
    case '2': return "01110" "10001" "00001" "00010" "00100" "01000" "11111";
    case '3': return "11111" "00010" "00100" "00010" "00001" "10001" "01110";
    case '4': return "00010" "00110" "01010" "10010" "11111" "00010" "00010";
    case '5': return "11111" "10000" "11110" "00001" "00001" "10001" "01110";
    case '.': return "00000" "00000" "00000" "00000" "00000" "01100" "01100";
    case 'm': return "00000" "00000" "11010" "10101" "10101" "10101" "10101";
    default: return nullptr;
    }
}

// True where the text, starting at (left, bottom) with square cells of the given size and one
// blank cell between glyphs, covers the point (a, b).
bool textCovers(const char* text, float left, float bottom, float cell, float a, float b) {
    int column = static_cast<int>(std::floor((a - left) / cell));
    int row = 6 - static_cast<int>(std::floor((b - bottom) / cell));
    if (column < 0 || row < 0 || row > 6) return false;
    int glyph = column / 6, inGlyph = column % 6;
    for (int i = 0; i < glyph; ++i)
        if (text[i] == '\0') return false;
    if (text[glyph] == '\0' || inGlyph == 5) return false;
    const char* rows = glyphRows(text[glyph]);
    return rows && rows[row * 5 + inGlyph] == '1';
}

// ---------------------------------------------------------------------------------------------
// Floor: tiles with four dark lane lines running front to back, a T across each end, one
// drain off the centre line, and the depth written in tiles at the front end, to be read from
// the deep end's wall.

bool isFloorMarking(int col, int row) {
    for (int lane : laneColumns) {
        bool line = (col == lane - 1 || col == lane) && row >= 6 && row <= 25;
        bool bar = (row == 6 || row == 7 || row == 24 || row == 25) && col >= lane - 3 && col <= lane + 2;
        if (line || bar) return true;
    }
    return false;
}

// "5 m" in tiles: the 5 between lanes 1 and 2, the m between lanes 2 and 3, rows 12 to 18.
bool isDepthMarking(int col, int row) {
    if (row < 12 || row > 18) return false;
    const int firstColumns[2] = {5, 13};
    const char glyphs[2] = {'5', 'm'};
    for (int k = 0; k < 2; ++k) {
        const int inGlyph = col - firstColumns[k];
        if (inGlyph < 0 || inGlyph > 4) continue;
        // Glyph row 0 is the top, towards the front wall (-z, the lower tile rows).
        return glyphRows(glyphs[k])[(row - 12) * 5 + inGlyph] == '1';
    }
    return false;
}

// The drain: a 2 x 2 tile steel grate with slots, at x 2.19..2.81, z 1.25..1.88.
Rgb paintDrain(const Vector3& p, Rgb c) {
    const float left = 23 * tileSize - boxHalf, bottom = 20 * tileSize - boxHalf;
    float a = p.x - left, b = p.z - bottom, size = 2 * tileSize;
    if (a < 0 || b < 0 || a > size || b > size) return c;
    float edge = std::min(std::min(a, size - a), std::min(b, size - b));
    if (edge < 0.045f) return steelColour * (0.75f + 2.0f * edge);
    bool slot = fract((b - 0.045f) / 0.068f) < 0.5f && edge > 0.07f;
    return slot ? Rgb{0.10f, 0.13f, 0.16f} : steelColour * 0.85f;
}

Rgb floorColour(const Vector3& p) {
    TileCell cell = tileCell(p.x + boxHalf, p.z + boxHalf, tileSize);
    Rgb base = isFloorMarking(cell.col, cell.row) ? markingNavy : ceramicBase(cell, FaceBottom);
    // The depth marking, a tile to each of its glyphs' pixels, between the first lanes: seen
    // from the back wall's side, upright towards -z.
    if (isDepthMarking(cell.col, cell.row)) base = markingNavy;
    Rgb c = paintDrain(p, glazedTile(cell, base, tileSize, FaceBottom));
    float occlusion = cornerShade(boxHalf - p.x) * cornerShade(boxHalf + p.x) *
                      cornerShade(boxHalf - p.z) * cornerShade(boxHalf + p.z);
    return depthTint(c, p.y) * poolLight(p, occlusion, true);
}

// ---------------------------------------------------------------------------------------------
// Side walls below the coping.

// Lane targets on the two end walls: a dark line up from the floor under each floor line, with a
// cross bar a metre below the water.
bool isWallTarget(int face, int col, int row) {
    if (face != FaceFront && face != FaceBack) return false;
    for (int lane : laneColumns) {
        bool line = (col == lane - 1 || col == lane) && row <= 13;
        bool bar = (row == 12 || row == 13) && col >= lane - 2 && col <= lane + 1;
        if (line || bar) return true;
    }
    return false;
}

Rgb wallTiles(const WallPoint& wp) {
    uint32_t seed = 10u + static_cast<uint32_t>(wp.face);
    if (wp.y >= bandBottom && wp.y < bandTop) {
        TileCell cell = tileCell(wp.w + boxHalf, wp.y + boxHalf, tileSize * 0.5f);
        Rgb base = bandBlues[hash3(cell.col, cell.row, 6, seed) % 3];
        return glazedTile(cell, base, tileSize * 0.5f, seed);
    }
    TileCell cell = tileCell(wp.w + boxHalf, wp.y + boxHalf, tileSize);
    Rgb base = isWallTarget(wp.face, cell.col, cell.row) ? markingNavy : ceramicBase(cell, seed);
    return glazedTile(cell, base, tileSize, seed);
}

// "5.0 m" in dark block digits on the light tiles above the water, left of the back wall's middle.
Rgb paintDepthMarking(const WallPoint& wp, Rgb c) {
    const float cell = 0.075f;
    const float bottom = bandTop + (copingBottom - bandTop - 7 * cell) * 0.5f;
    if (textCovers("5.0 m", -3.4f, bottom, cell, wp.w, wp.y)) return markingNavy * 0.9f;
    return c;
}

// The coping stone overhangs the wall: a soft shadow on the tiles just below it.
float copingShadow(float y) { return 0.72f + 0.28f * smoothstep(copingBottom - 0.01f, copingBottom - 0.12f, y); }

// A round underwater lamp on the left wall, lighting the tiles around it.
const float lampW = -1.6f, lampY = -2.0f, lampLens = 0.30f, lampRim = 0.40f;

Rgb paintLamp(const WallPoint& wp, Rgb c) {
    float dw = wp.w - lampW, dy = wp.y - lampY;
    float r = std::sqrt(dw * dw + dy * dy);
    if (r < lampLens) {
        float hot = 1.0f - r / lampLens;
        float facets = 0.04f * std::cos(std::atan2(dy, dw) * 12.0f) * (1.0f - hot);
        return mix(Rgb{0.88f, 0.92f, 0.86f}, Rgb{1.0f, 1.0f, 0.96f}, hot) + Rgb{facets, facets, facets};
    }
    if (r < lampRim) {
        float t = (r - lampLens) / (lampRim - lampLens);
        float ring = 0.55f + 0.35f * std::sin(pi * t) + 0.2f * (dy / r);
        return steelColour * ring;
    }
    float glow = std::exp(-std::pow((r - lampRim) / 0.7f, 2.0f));
    return c + Rgb{0.95f, 0.92f, 0.70f} * (0.35f * glow);
}

Rgb poolWallColour(const WallPoint& wp) {
    Rgb c = wallTiles(wp);
    if (wp.face == FaceBack) c = paintDepthMarking(wp, c);
    c = depthTint(c, wp.y) * (poolLight(wp.p, wallOcclusion(wp), false) * copingShadow(wp.y));
    if (wp.face == FaceLeft) c = paintLamp(wp, c);
    return c;
}

// Coping stones: the rounded front of a light stone slab, joints every 1.25 m (so at the corners
// too), darker underneath where the nose turns away from the sky.
Rgb copingColour(const WallPoint& wp) {
    float t = (wp.y - copingBottom) / (copingTop - copingBottom);
    float grain = 0.90f + 0.14f * fbm(wp.p * 7.0f, 3, 31) + 0.05f * (unitHash(
        static_cast<int>(wp.p.x * 90), static_cast<int>(wp.p.y * 90), static_cast<int>(wp.p.z * 90), 32) - 0.5f);
    float profile = 0.55f + 0.45f * smoothstep(0.0f, 0.75f, t) + 0.12f * std::exp(-std::pow((t - 0.8f) / 0.1f, 2.0f));
    float joint = std::fabs(wp.w + boxHalf - 1.25f * std::round((wp.w + boxHalf) / 1.25f));
    float jointShade = joint < 0.012f ? 0.62f : 1.0f;
    float edgeShade = t > 0.96f ? 0.9f : 1.0f;
    float light = cornerShade(boxHalf - wp.w) * cornerShade(boxHalf + wp.w) * (0.84f + 0.2f * sunlight(wp.p));
    return stoneColour * (grain * profile * jointShade * edgeShade * light);
}

// ---------------------------------------------------------------------------------------------
// Above the pool: a hedge along the deck, trees beyond, and the sky with clouds and the sun.
// Far things depend only on the direction from the box centre, as they would in a real panorama.

Rgb cloudLayer(const Vector3& d, Rgb sky) {
    float up = std::max(d.y, 0.05f);
    Vector3 plane(d.x / up * 2.2f, d.z / up * 2.2f, 0.5f);
    float density = fbm(plane + Vector3(3.1f, 7.9f, 0.0f), 5, 41);
    float cover = smoothstep(0.50f, 0.68f, density) * smoothstep(0.10f, 0.45f, d.y);
    if (cover <= 0.0f) return sky;
    float thick = smoothstep(0.58f, 0.82f, density);
    float lit = fbm(plane + Vector3(3.1f, 7.9f, 0.0f) - Vector3(sunDirection.x, sunDirection.z, 0) * 0.12f, 4, 41);
    float sunSide = clamp01((density - lit) * 6.0f + 0.5f);
    Rgb cloud = mix(Rgb{0.97f, 0.97f, 0.98f}, Rgb{0.70f, 0.75f, 0.84f}, thick * 0.7f * (1.0f - 0.5f * sunSide));
    return mix(sky, cloud, cover * 0.95f);
}

Rgb sky(const Vector3& d) {
    float up = clamp01(d.y);
    Rgb c = mix(Rgb{0.76f, 0.85f, 0.93f}, Rgb{0.20f, 0.44f, 0.80f}, std::pow(up, 0.65f));
    c = cloudLayer(d, c);
    float sun = std::max(0.0f, dot(d, sunDirection));
    Rgb warm{1.0f, 0.97f, 0.88f};
    c = c + warm * (0.30f * std::pow(sun, 12.0f) + 0.5f * std::pow(sun, 400.0f));
    if (sun > 0.99955f) c = Rgb{1.0f, 1.0f, 0.97f};
    return c;
}

// The tree line: one tree per azimuth cell all around, most with a round crown, some tall and
// slim. A tree is placed by its cell alone, so the line runs on across the box corners.
constexpr int treeCells = 84;

struct Crown {
    float top;       // elevation of the crown's top edge above this azimuth, radians
    float across;    // -1..1 across the crown, for shading
    float up;        // -1..1 from the crown's centre to its top
    float tint;      // 0..1 shade of this tree's foliage
};

Crown treeCrown(float azimuth, float elevation) {
    float a = (azimuth + pi) / (2.0f * pi) * treeCells;
    int cell = static_cast<int>(std::floor(a));
    Crown best{-1.0f, 0.0f, 0.0f, 0.5f};
    for (int k = -3; k <= 3; ++k) {
        int index = ((cell + k) % treeCells + treeCells) % treeCells;
        bool slim = unitHash(index, 0, 0, 55) < 0.16f;
        float centre = cell + k + 0.5f + 0.6f * (unitHash(index, 1, 0, 55) - 0.5f);
        float radius = slim ? 0.55f + 0.2f * unitHash(index, 2, 0, 55) : 1.1f + 1.2f * unitHash(index, 2, 0, 55);
        float height = (slim ? 0.47f : 0.33f) + 0.09f * unitHash(index, 3, 0, 55);
        float x = (a - centre) / radius;
        if (std::fabs(x) >= 1.0f) continue;
        float cellAngle = 2.0f * pi / treeCells;
        float dome = slim ? 1.0f - x * x : std::sqrt(1.0f - x * x);
        float crownHeight = radius * cellAngle * (slim ? 3.2f : 0.9f);
        float top = height - crownHeight + crownHeight * dome;
        if (top > best.top && elevation <= top) {
            float up = (elevation - (height - crownHeight)) / crownHeight;
            best = {top, x, up, unitHash(index, 4, 0, 55)};
        }
    }
    return best;
}

Rgb treesOver(const Vector3& d, Rgb c) {
    float elevation = std::asin(std::min(1.0f, std::max(-1.0f, d.y)));
    float leaf = fbm(d * 55.0f, 3, 53);
    float fuzzed = elevation - 0.018f * (leaf - 0.5f);
    Crown crown = treeCrown(std::atan2(d.x, d.z), fuzzed);
    if (crown.top < 0.0f) return c;
    float sunlit = clamp01(0.5f + 0.35f * crown.up - 0.25f * crown.across);
    Rgb dark = mix(Rgb{0.08f, 0.20f, 0.09f}, Rgb{0.12f, 0.22f, 0.07f}, crown.tint);
    Rgb light = mix(Rgb{0.30f, 0.48f, 0.20f}, Rgb{0.42f, 0.52f, 0.18f}, crown.tint);
    Rgb tree = mix(dark, light, clamp01(leaf * 1.4f - 0.55f + 0.8f * sunlit));
    return mix(tree, Rgb{0.62f, 0.72f, 0.80f}, 0.12f);
}

float hedgeTop(const Vector3& p) {
    return hedgeHeight + 0.08f * (fbm(p * 1.3f, 3, 61) - 0.5f) + 0.05f * (fbm(p * 7.0f, 2, 62) - 0.5f);
}

Rgb hedgeOver(const WallPoint& wp, Rgb c) {
    if (wp.y > hedgeTop(wp.p)) return c;
    float leaf = fbm(wp.p * 16.0f, 3, 63);
    float height = smoothstep(copingTop, hedgeTop(wp.p), wp.y);
    Rgb hedge = mix(Rgb{0.09f, 0.24f, 0.08f}, Rgb{0.34f, 0.54f, 0.20f}, clamp01(leaf * 1.3f - 0.3f + 0.3f * height));
    return hedge * (0.7f + 0.3f * height);
}

// A pool house behind the hedge, right of the back wall's middle: cream walls with three
// windows, a tiled roof and a chimney.
const float houseLeft = 0.7f, houseRight = 3.9f, houseEaves = 2.75f, houseRidge = 3.45f;
const float windowCentres[3] = {1.3f, 2.3f, 3.3f};
const float windowY = 2.2f;

Rgb houseWall(const WallPoint& wp) {
    for (float centre : windowCentres) {
        float dw = wp.w - centre, dy = wp.y - windowY;
        if (std::fabs(dw) < 0.25f && std::fabs(dy) < 0.27f) {
            if (std::fabs(dw) > 0.21f || std::fabs(dy) > 0.23f) return Rgb{0.95f, 0.95f, 0.93f};
            float sheen = 0.15f * smoothstep(-0.2f, 0.25f, dy - dw * 0.8f);
            return Rgb{0.30f + sheen, 0.40f + sheen, 0.50f + sheen};
        }
    }
    float plaster = 0.92f + 0.08f * fbm(wp.p * 9.0f, 2, 71);
    float underEaves = wp.y > houseEaves - 0.08f ? 0.78f : 1.0f;
    return Rgb{0.90f, 0.85f, 0.74f} * (plaster * underEaves);
}

Rgb houseOver(const WallPoint& wp, Rgb c) {
    float w = wp.w, y = wp.y;
    if (w > 3.0f && w < 3.22f && y > 3.1f && y < 3.62f)
        return Rgb{0.55f, 0.35f, 0.28f} * (w < 3.06f ? 0.8f : 1.0f);
    if (y >= houseEaves && y < houseRidge) {
        float t = (y - houseEaves) / (houseRidge - houseEaves);
        float half = (houseRight - houseLeft) * 0.5f + 0.15f - t * 0.9f;
        if (std::fabs(w - (houseLeft + houseRight) * 0.5f) < half) {
            float course = fract((y - houseEaves) / 0.09f) < 0.18f ? 0.72f : 1.0f;
            return Rgb{0.66f, 0.30f, 0.20f} * (course * (0.85f + 0.15f * t));
        }
    }
    if (y < houseEaves && w > houseLeft && w < houseRight) return houseWall(wp);
    return c;
}

Rgb sceneryColour(const WallPoint& wp) {
    Vector3 d = normalize(wp.p);
    Rgb c = treesOver(d, sky(d));
    if (wp.face == FaceBack) c = houseOver(wp, c);
    return hedgeOver(wp, c);
}

// ---------------------------------------------------------------------------------------------
// The accent of each wall, painted in front of everything else on it.

// Right wall: a steel ladder right of the middle, treads under water, grab rails bending out
// over the coping.
const float ladderLeft = 1.62f, ladderRight = 2.38f;
const float railRadius = 0.05f, railBottom = -3.3f, railTop = 2.05f, bend = 0.26f;
const float treadLevels[4] = {-2.9f, -2.1f, -1.3f, -0.5f};
const float treadHalf = 0.07f;  // half the height of a tread

Rgb shadeSteel(float across) {
    float body = std::sqrt(std::max(0.0f, 1.0f - across * across));
    float highlight = std::exp(-std::pow((across + 0.35f) / 0.2f, 2.0f));
    return steelColour * (0.35f + 0.55f * body) + Rgb{1, 1, 1} * (0.35f * highlight);
}

// True where a rail covers the wall point; across is then -1..1 from the rail's left to its right
// edge. A rail runs straight up from its rounded foot to above the coping, bends outwards over
// the deck in a half circle and goes down into the deck behind the coping.
bool railCovers(const WallPoint& wp, float wRail, float outward, float& across) {
    float best = 1e9f;
    if (wp.y >= railBottom && wp.y <= railTop) best = wp.w - wRail;
    float wLeg = wRail + 2.0f * outward * bend;
    if (wp.y >= copingTop && wp.y <= railTop && std::fabs(wp.w - wLeg) < std::fabs(best)) best = wp.w - wLeg;
    if (wp.y > railTop) {
        float dw = wp.w - (wRail + outward * bend), dy = wp.y - railTop;
        float arc = std::sqrt(dw * dw + dy * dy) - bend;
        if (std::fabs(arc) < std::fabs(best)) best = arc * outward;
    }
    if (wp.y < railBottom) {
        float dw = wp.w - wRail, dy = wp.y - railBottom;
        float foot = std::sqrt(dw * dw + dy * dy);
        if (foot < std::fabs(best)) best = dw < 0 ? -foot : foot;
    }
    across = best / railRadius;
    return std::fabs(across) < 1.0f;
}

// Soft shadows the rails and treads throw on the tiles just right of and below them.
Rgb ladderShadows(const WallPoint& wp, Rgb c) {
    for (float rail : {ladderLeft, ladderRight}) {
        float off = wp.w - rail - railRadius - 0.03f;
        if (off > 0 && off < 0.07f && wp.y > railBottom - 0.05f) c = c * (0.72f + 0.28f * off / 0.07f);
    }
    for (float tread : treadLevels) {
        float below = tread - treadHalf - wp.y;
        if (wp.w > ladderLeft && wp.w < ladderRight + 0.08f && below > 0 && below < 0.16f)
            c = c * (0.68f + 0.32f * below / 0.16f);
    }
    return c;
}

Rgb paintLadder(const WallPoint& wp, Rgb c) {
    if (wp.y < copingBottom) c = ladderShadows(wp, c);
    for (float tread : treadLevels) {
        float dy = wp.y - tread;
        if (wp.w > ladderLeft && wp.w < ladderRight && std::fabs(dy) < treadHalf) {
            bool groove = fract((wp.w - ladderLeft) / 0.05f) < 0.25f;
            float shade = dy > treadHalf - 0.02f ? 1.05f : 0.55f + 0.35f * (dy + treadHalf) / (2 * treadHalf);
            c = depthTint(steelColour * (shade * (groove ? 0.85f : 1.0f)), wp.y);
        }
    }
    float across;
    if (railCovers(wp, ladderLeft, -1.0f, across) || railCovers(wp, ladderRight, 1.0f, across))
        c = depthTint(shadeSteel(across), wp.y);
    return c;
}

// Left wall: a red and white lifebuoy hanging on a white post above the coping, right of the
// middle.
Rgb paintLifebuoy(const WallPoint& wp, Rgb c) {
    const float centreW = 2.3f, centreY = 2.0f, outer = 0.40f, inner = 0.22f;
    if (wp.y > copingTop && wp.y < 2.62f && std::fabs(wp.w - centreW) < 0.05f)
        c = Rgb{0.93f, 0.93f, 0.90f} * (std::fabs(wp.w - centreW) > 0.03f ? 0.75f : 1.0f);
    float dw = wp.w - centreW, dy = wp.y - centreY;
    float r = std::sqrt(dw * dw + dy * dy);
    if (r < inner || r > outer) return c;
    float angle = std::atan2(dy, dw) + pi / 8.0f;
    bool red = static_cast<int>(std::floor(angle / (pi / 4.0f)) + 8) % 2 == 0;
    float t = (r - inner) / (outer - inner);
    float shade = 0.55f + 0.45f * std::sin(pi * t) + 0.15f * (dy / r) * (t - 0.5f) * 2.0f;
    Rgb colour = red ? Rgb{0.86f, 0.14f, 0.10f} : Rgb{0.96f, 0.95f, 0.92f};
    return colour * shade;
}

// Front wall: four starting blocks on the deck, one per lane, numbered 1 to 4 from left to right.
Rgb paintStartingBlocks(const WallPoint& wp, Rgb c) {
    if (wp.y < copingTop || wp.y > 1.95f) return c;
    for (int lane = 0; lane < laneCount; ++lane) {
        float dw = wp.w - laneCentres[lane];
        if (wp.y > 1.80f) {
            if (std::fabs(dw) < 0.36f + (wp.y - 1.80f) * 0.5f)
                return Rgb{0.92f, 0.93f, 0.94f} * (wp.y < 1.83f ? 0.7f : 1.0f);
            continue;
        }
        if (std::fabs(dw) >= 0.32f) continue;
        if (std::fabs(dw) < 0.22f && wp.y > 1.33f && wp.y < 1.75f) {
            char number[2] = {static_cast<char>('1' + lane), '\0'};
            bool digit = textCovers(number, laneCentres[lane] - 0.125f, 1.365f, 0.05f, wp.w, wp.y);
            return digit ? markingNavy : Rgb{0.96f, 0.96f, 0.95f};
        }
        float round = std::sqrt(std::max(0.0f, 1.0f - std::pow(dw / 0.32f, 2.0f)));
        return Rgb{0.26f, 0.29f, 0.33f} * (0.6f + 0.5f * round);
    }
    return c;
}

Rgb paintAccent(const WallPoint& wp, Rgb c) {
    switch (wp.face) {
    case FaceRight: return paintLadder(wp, c);
    case FaceLeft: return wp.y > copingTop ? paintLifebuoy(wp, c) : c;
    case FaceFront: return paintStartingBlocks(wp, c);
    default: return c;
    }
}

Rgb sideWallColour(const WallPoint& wp) {
    Rgb c;
    if (wp.y < copingBottom) c = poolWallColour(wp);
    else if (wp.y < copingTop) c = copingColour(wp);
    else c = sceneryColour(wp);
    return paintAccent(wp, c);
}

// Colour of the scene at picture coordinates (u, v), 0..1, v upward.
Rgb surfaceColour(int face, float u, float v) {
    const FaceFrame& frame = faces[face];
    Vector3 p = frame.origin + frame.edgeU * u + frame.edgeV * v;
    if (face == FaceTop) return sky(normalize(p));
    if (face == FaceBottom) return floorColour(p);
    WallPoint wp{face, -boxHalf + 2 * boxHalf * u, p.y, p};
    return sideWallColour(wp);
}

// ---------------------------------------------------------------------------------------------
// Rendering and writing.

unsigned char toByte(float value) {
    return static_cast<unsigned char>(std::lround(clamp01(value) * 255.0f));
}

void renderRows(int face, int firstRow, int rowStep, std::vector<unsigned char>& rgb) {
    const float weight = 1.0f / (subsamples * subsamples);
    for (int row = firstRow; row < pictureSide; row += rowStep)
        for (int col = 0; col < pictureSide; ++col) {
            Rgb sum{0, 0, 0};
            for (int j = 0; j < subsamples; ++j)
                for (int i = 0; i < subsamples; ++i) {
                    float u = (col + (i + 0.5f) / subsamples) / pictureSide;
                    float v = 1.0f - (row + (j + 0.5f) / subsamples) / pictureSide;
                    sum = sum + surfaceColour(face, u, v);
                }
            unsigned char* out = &rgb[(static_cast<size_t>(row) * pictureSide + col) * 3];
            out[0] = toByte(sum.r * weight);
            out[1] = toByte(sum.g * weight);
            out[2] = toByte(sum.b * weight);
        }
}

// The picture of one face, rows top first as a JPEG stores them.
std::vector<unsigned char> renderFace(int face) {
    std::vector<unsigned char> rgb(static_cast<size_t>(pictureSide) * pictureSide * 3);
    unsigned workers = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < workers; ++i)
        threads.emplace_back(renderRows, face, static_cast<int>(i), static_cast<int>(workers), std::ref(rgb));
    for (std::thread& thread : threads) thread.join();
    return rgb;
}

// Writes side x side RGB pixels (top row first) as a baseline JPEG; false when the file cannot be
// written or libjpeg fails.
bool writeJpeg(const std::string& path, const std::vector<unsigned char>& rgb, int side) {
    writers::JpegSettings settings;
    settings.quality = jpegQuality;
    settings.optimize = true;
    const writers::Bytes jpeg = writers::jpegFile(rgb, side, side, 3, settings);
    return !jpeg.empty() && writers::writeFile(path, jpeg);
}

}  // namespace

// The sun of the settings file at `path` (its `sun` key, read as the program reads it).
Vector3 sunOfSettings(const char* path) {
    float zenith = 0.0f, azimuth = 0.0f;
    if (std::FILE* file = settings::openSettingsFile(path)) {
        char key[settings::bufferSize], value[settings::bufferSize], spaced[settings::bufferSize];
        while (settings::parseSettingsLine(file, key, value, spaced)) {
            if (std::strcmp(key, "sun") == 0) parseSunValue(spaced, zenith, azimuth);
        }
        std::fclose(file);
    }
    return directionTowardsSun(zenith, azimuth);
}

int main(int argc, char** argv) {
    if (argc > 3) {
        std::fprintf(stderr, "usage: make_pool_pictures [output-folder [settings-file]]\n");
        return 2;
    }
    std::string folder = argc > 1 ? argv[1] : "data/bazen";
    sunDirection = sunOfSettings(argc > 2 ? argv[2] : "data/init.txt");
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (int face = 0; face < FaceCount; ++face) {
        std::string path = folder + "/" + faces[face].file;
        if (!writeJpeg(path, renderFace(face), pictureSide)) {
            std::fprintf(stderr, "make_pool_pictures: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("wrote %s\n", path.c_str());
    }
    return 0;
}
