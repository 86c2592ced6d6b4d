// FloorLight: the pool's floor and its four walls below the water under the caustics. Holds
// each of those pictures as the pool box has it, the light maps of the sun through the waves
// (render/CausticsMap) and the lit pictures; each update gathers the light of the surface it
// is given, multiplies each picture by its face's map (a wall's from the floor up to the water
// line; above it the wall keeps its picture) and hands the results to the pool box's walls and
// to the refraction cube map's faces, so that the box and the refraction modes show the same
// lit pool. The sphere map (and so the sphere-map and two-pass modes) keeps the plain pictures:
// it holds the whole pool in one generated picture, which would have to be generated anew,
// all of it, every frame.
#pragma once

#include "common/Vector3.h"
#include "image/Image.h"
#include "image/PoolBox.h"
#include "render/CausticsMap.h"

#include <cstdint>
#include <vector>

struct EnvironmentFaces;
class Texture;

class FloorLight {
public:
    FloorLight() = default;
    ~FloorLight();  // releases every picture
    FloorLight(const FloorLight&) = delete;
    FloorLight& operator=(const FloorLight&) = delete;

    // Takes the floor's and the four side walls' pictures of the scene build's pool pictures
    // as the pool box fits them (poolWallPicture) and makes room for every grid up to
    // `largestGrid` points per side, so that updates allocate nothing. False, without a box
    // (the reading reported a missing picture), when a picture is missing or there is no memory.
    bool load(const EnvironmentFaces& pictures, int largestGrid);

    // Lights the floor and the walls by the surface of gridSide x gridSide points and normals
    // with the sun towards towardsSun (see CausticsMap::gather) and puts the lit pictures into
    // `walls` (the pool box's) and, when given, the faces of `cubeMap`; a texture of another
    // size than its picture is left as it is. Leaves those textures bound to their targets.
    void update(int gridSide, const Vector3* points, const Vector3* normals, float relativeIndex,
                const Vector3& towardsSun, Texture (&walls)[poolWallCount], const Texture* cubeMap);
    // Puts the plain pictures back into the same textures.
    void restore(Texture (&walls)[poolWallCount], const Texture* cubeMap);

    // Each face's lit[0] = picture x (ambientLight + (1 - ambientLight) x light) over its lit
    // rows, the face's light map stretched bilinearly over them (along each row, then down):
    // the gain in whole 256ths (rounded, at most 65535), each channel but alpha rounded and
    // limited to 255, alpha as it is. A light of 1 leaves a pixel exactly as it is.
    void combine();

    // The share of the light that comes from the whole sky rather than the sun, which the
    // waves do not gather: a face is never darker than this share of its picture.
    static constexpr float ambientLight = 0.3f;

    // Box averages (each byte the rounded mean of a 2 x 2 block) of lit[0] into lit[1], lit[1]
    // into lit[2], ... over the lit rows: the mipmaps handed with the lit pictures, so that
    // the driver need not make them.
    void halveLevels();

    static constexpr int faceCount = 5;  // the floor, then the right, left, back and front walls

    // One lit face.
    struct LitPicture {
        LitPicture() = default;
        ~LitPicture();
        LitPicture(const LitPicture&) = delete;
        LitPicture& operator=(const LitPicture&) = delete;
        void release();

        int face = -1;  // the pool face (LitFace, the pool's face order)
        // The face as the pool box shows it without caustics: red, green, blue and alpha
        // (opaque where the file has none), four bytes a pixel, which the driver takes fastest;
        // of a wall only the band the light map covers, its rows from the floor to the water.
        Image picture;
        // The picture lit (lit[0], the same size and layout) and its mipmaps, each side halved
        // (at least 1) down to 1 x 1; of a wall each level's band.
        std::vector<Image> lit;
        // A wall's lit bands turned by half a turn, as the cube map stores a side face (where
        // they are its top rows).
        std::vector<Image> turned;
        int height = 0;   // the whole picture's rows
        int litRows = 0;  // rows from the picture's first that the light map covers
        bool shownDark = false;  // the textures hold this wall lit by the sky alone
        // Where each picture column and lit row reads the light map: the first of its two
        // texels and the weight of the second.
        std::vector<int> firstColumn, firstRow;
        std::vector<float> columnWeight, rowWeight;
    };

    LitPicture& floor() { return faces[0]; }
    const LitPicture& floor() const { return faces[0]; }

    CausticsMap map;  // the light of the last update
    LitPicture faces[faceCount];
    bool litShown = false;  // the textures hold the lit pictures rather than the plain ones

private:
    void combineFace(LitPicture& each);
    void halveFace(LitPicture& each);
    // Hands a face's lit chain (its first `levels` levels, 0 for all) to its textures.
    void hand(LitPicture& each, Texture (&walls)[poolWallCount], const Texture* cubeMap, int levels = 0);

    std::vector<float> stretchedRows;  // two rows of a light map stretched over a picture's width
    std::vector<std::int32_t> gainRow;  // one picture row's gains, in 1/256
    std::vector<std::uint16_t> byteGains;  // the same, one for each byte of the row
};
