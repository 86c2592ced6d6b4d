// Caustics: how much of the sun's light the waves bring to each point of the pool's floor and
// of its four walls below the water line. The sunlight falls on the surface from the sun's
// direction; each bit of the surface bends it by Snell's law, and the refracted light goes on
// to the first of the floor and the walls it meets. Where the light of neighbouring bits lands
// close together a face is brighter, where it spreads it is darker; where no light arrives
// (the strip of the floor in the shadow of the wall on the sun's side, that wall itself) it is
// dark. What stands above the water is scenery far away and casts no shadow. Pure arithmetic
// on the surface's arrays, no OpenGL; what the light maps multiply (the pool's pictures) and
// where they are shown is the scene's.
#pragma once

#include "common/PoolSize.h"
#include "common/Vector3.h"

#include <cstddef>
#include <vector>

// The faces that get light, numbered as the pool's pictures are (right, left, ceiling,
// floor, back, front); the ceiling gets none.
enum LitFace { LitRight = 0, LitLeft = 1, LitCeiling = 2, LitFloor = 3, LitBack = 4, LitFront = 5 };
constexpr int litFaceCount = 6;

// The light of one face: width x height values, row by row, laid out as the face's picture is
// (column 0 and row 0 at the picture's texture coordinates (0, 0)). On the floor column 0
// lies at x = -5 and row 0 at z = +5 (the floor picture's first row); on a wall row 0 lies on
// the floor (y = -5) and the last row at the water line (y = 0), the columns across the wall
// as its picture runs: seen from inside the pool, left to right. 1 is the light a flat
// surface brings to the floor; a wall facing the light gets less, as it is hit at a slant.
struct LightMap {
    int width = 0, height = 0;
    std::vector<float> light;
    float at(int column, int row) const { return light[static_cast<std::size_t>(row) * width + column]; }
    double total() const;
};

class CausticsMap {
public:
    static constexpr int side = 256;            // texels across the floor and along each wall
    static constexpr int wallHeight = side / 2;  // texels up a wall, from the floor to the water line
    static constexpr float texelsPerUnit = side / (2.0f * poolHalfSize);

    // Light maps of an even floor (every texel 1) and unlit walls; allocates the maps.
    CausticsMap();

    // Traces the light of a square grid of gridSide x gridSide points (row by row, as the water
    // surface holds them: x along a row, z down the columns, heights in y; normals of unit
    // length facing up) to the faces and gathers it. relativeIndex is the water's refraction
    // index against air; towardsSun the unit direction to the sun (y > 0). Only points and
    // normals are read, so the caller chooses which state of the surface is lit. Allocates
    // only for a grid that reserve did not make room for.
    //
    // The grid's cells are cut into a finer lattice (a third to half a texel apart, positions
    // and normals interpolated between the cell's corners, so that the light follows the
    // surface as it is drawn and not its grid; the finest grids are read at every other point
    // instead, about a texel apart); each lattice point's ray is refracted and followed to
    // its face. Each lattice cell passes the sunlight that falls on it (its area seen from the
    // sun) and spreads it over the area its four rays cover on the face it reaches, as a tent
    // as wide as that area: where the rays crowd the light is bright and sharp, where they
    // spread it is dim, and a flat surface's tents sum to an even face. A cell whose rays
    // reach two faces (at the floor's edge) is cut into parts each traced to its own face, so
    // that the light runs on round the corner. Light the surface does not let through (an
    // index below 1 can reflect it all) is lost; the rest is kept: the sum over every face is
    // the sunlight through the surface.
    void gather(int gridSide, const Vector3* points, const Vector3* normals, float relativeIndex,
                const Vector3& towardsSun = Vector3(0.0f, 1.0f, 0.0f));

    // Makes room for every grid up to gridSide points per side, so that gathering any of
    // them allocates nothing.
    void reserve(int gridSide);

    // The sum of every texel of every face.
    double total() const;
    // The light of floor texel (column, row), 1 for a flat surface's.
    float at(int column, int row) const { return faces[LitFloor].at(column, row); }

    LightMap faces[litFaceCount];  // the ceiling's is empty
    // The sunlight the last gather let through the surface, in the maps' units (a flat surface
    // under the sun: side x side).
    double sunlight = static_cast<double>(side) * side;

    // The lattice points per grid cell side for a grid of gridSide points across the pool
    // (when its stride is 1), the grid points a lattice step spans (1, or 2 for the finest
    // grids), and the lattice points per side.
    static int latticeSteps(int gridSide);
    static int latticeStride(int gridSide);
    static int latticeCount(int gridSide);

private:
    // One row of lattice points, traced: position, refracted direction, where the sun's ray
    // through the point meets the plane y = 0 (for the light the cell catches) and the face
    // the refracted ray reaches with its coordinates there (face -1: lost).
    struct Row {
        std::vector<float> px, py, pz, tx, ty, tz, qx, qz, s, t;
        std::vector<int> face;
        void resize(std::size_t count);
    };
    Row rows[2];
    std::vector<Vector3> linePoints, lineNormals;  // one lattice row, interpolated
    // The finest grids' sums of normals over each point's neighbourhood, a grid row's and
    // those of every other point (x, y and z apart).
    std::vector<float> neighbourSums, meanNormals;
    // The cells of one row as spreadRow reads them: what is done with each, the texel of its
    // tent's corner, its light and its tent's shares (see shareCells).
    std::vector<int> cellKind, cellTexel;
    std::vector<float> cellShares[7];

    void makeRoom(std::size_t count, std::size_t gridSide);
    void traceRow(int count, const Vector3* points, const Vector3* normals, Row& row) const;
    void spreadRow(int cells, const Row& upper, const Row& lower, float orientation);
    void spreadTent(int face, float s, float t, float halfS, float halfT, float amount);
    void spreadAcrossFaces(int j, const Row& upper, const Row& lower, float amount);

    Vector3 incident;  // the direction the sunlight travels (towards the water)
    float eta = 1.0f / 1.33f;
    float latticeWidth = 1.0f;  // the lattice's spacing in texels
};

// Where a ray from p (inside the pool, at or near the surface) in the direction d (d.y < 0)
// first meets the floor or a wall below the water: the face and its coordinates there in
// texels (as LightMap lays them out). -1 when d does not go down.
int firstFaceHit(float px, float py, float pz, float dx, float dy, float dz, float& s, float& t);
