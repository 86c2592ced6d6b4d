// FloorLight: the pool floor under the caustics. Holds the floor picture as the pool box has it,
// the light map of the waves and the lit picture; each update gathers the light of the surface
// it is given, multiplies the picture by it and hands the result to the pool box's floor and to
// the refraction cube map's floor face, so that the walls and the refraction modes show the
// same lit floor. The sphere maps (and so the sphere-map and two-pass modes) keep the plain
// floor: they hold the whole pool in one picture, which would have to be generated anew.
#pragma once

#include "common/Vector3.h"
#include "image/Image.h"
#include "render/CausticsMap.h"

#include <cstdint>
#include <vector>

struct EnvironmentFaces;
class Texture;

class FloorLight {
public:
    FloorLight() = default;
    ~FloorLight();  // releases both pictures
    FloorLight(const FloorLight&) = delete;
    FloorLight& operator=(const FloorLight&) = delete;

    // Takes the floor picture of the scene build's pool pictures as the pool box fits it
    // (poolFloorPicture) and makes room for every grid up to `largestGrid` points per side, so
    // that updates allocate nothing. False, without a box (the reading reported a missing
    // picture), when there is no floor picture or no memory for it.
    bool load(const EnvironmentFaces& pictures, int largestGrid);

    // Lights the floor by the surface of gridSide x gridSide points and normals (see
    // CausticsMap::gather) and puts the lit picture into `floor` (the pool box's floor) and,
    // when given, the floor face of `cubeMap`; a texture of another size than the picture is
    // left as it is. Leaves those textures bound to their targets.
    void update(int gridSide, const Vector3* points, const Vector3* normals, float relativeIndex,
                const Vector3& towardsSun, Texture& floor, const Texture* cubeMap);
    // Puts the plain picture back into the same textures.
    void restore(Texture& floor, const Texture* cubeMap);

    // lit[0] = picture x (ambientLight + (1 - ambientLight) x light), the light map stretched
    // bilinearly over the picture, each channel but alpha limited to 255. A flat surface's
    // light of 1 leaves every pixel exactly as it is.
    void combine();

    // The share of the floor's light that comes from the whole sky rather than the sun, which
    // the waves do not gather: the floor is never darker than this share of its picture.
    static constexpr float ambientLight = 0.3f;

    // Box averages of lit[0] into lit[1], lit[1] into lit[2], ...: the mipmaps handed with the
    // lit picture, so that the driver need not make them.
    void halveLevels();

    CausticsMap map;      // the light of the last update
    // The floor as the pool box shows it without caustics: red, green, blue and alpha (opaque
    // where the file has none), four bytes a pixel, which the driver takes fastest.
    Image picture;
    // The picture lit by map (lit[0], the same size and layout) and its mipmaps, each side
    // halved (at least 1) down to 1 x 1.
    std::vector<Image> lit;
    bool litShown = false;  // the textures hold the lit picture rather than the plain one

private:
    void hand(const Image* chain, int length, Texture& floor, const Texture* cubeMap);
    // One row of the light map stretched bilinearly over the picture's columns.
    void stretchRow(const float* mapRow, float* out) const;

    // Where each picture column and row reads the light map: the first of its two texels and
    // the weight of the second.
    std::vector<int> firstColumn, firstRow;
    std::vector<float> columnWeight, rowWeight;
    std::vector<float> stretchedRows;  // two rows of the light map stretched over the picture's width
    std::vector<std::uint32_t> gainRow;  // one picture row's gains, in 1/256
};
