// Caustics: how much of the sun's light the waves bring to each point of the pool floor. The
// light comes straight down (not from the sun the ceiling picture shows near a corner: so a
// flat surface lights the whole floor evenly and the light stays under its waves), so every
// surface cell passes the same light; each cell's light is bent at the surface by Snell's law
// and followed down to the floor, and where the cells' light lands close together the floor is
// brighter, where it spreads it is darker. Pure arithmetic on the surface's arrays, no OpenGL;
// what the light map multiplies (the floor picture) and where it is shown is the scene's.
#pragma once

#include "common/PoolSize.h"
#include "common/Vector3.h"

#include <vector>

class CausticsMap {
public:
    static constexpr int side = 256;  // texels per side of the light map, over the whole floor

    // A light map of an even floor (every texel 1); allocates the map and its scratch.
    CausticsMap();

    // Traces the light of a square grid of gridSide x gridSide points (row by row, as the water
    // surface holds them: x along a row, z down the columns, heights in y; normals of unit
    // length facing up) to the floor and gathers it into light. relativeIndex is the water's
    // refraction index against air. Only points and normals are read, so the caller chooses
    // which state of the surface is lit. Light that lands past the floor's edge, or that the
    // surface reflects instead of letting through, is lost; the rest is kept exactly, so the
    // sum of light is the flat surface's (side x side) less what was lost. Allocates only
    // when gridSide grows beyond every side gathered or reserved before.
    //
    // A cell of a fine grid (at most about half a texel wide on a flat surface) is one part;
    // a coarser grid's cells are cut into n x n parts at most a texel wide. Every part's floor
    // point is interpolated between the cell's four traced corners, and its light is spread
    // as a tent as wide as the part (a fine grid's held to half a texel) around that point,
    // shared among the texels by area. On a flat surface the tents sum to an even floor (to a
    // few parts in a thousand) at every grid size; on waves they crowd or spread with the
    // light and follow no grid. One [1 2 1] / 4 pass in each direction then evens out what is
    // left of the parts' beat with the texels.
    void gather(int gridSide, const Vector3* points, const Vector3* normals, float relativeIndex);

    // Makes room for grids up to gridSide points per side, so that gathering them allocates
    // nothing.
    void reserve(int gridSide);

    // The sum of every texel of light.
    double total() const;
    // The light of texel (column, row), 1 for a flat surface's.
    float at(int column, int row) const { return light[static_cast<std::size_t>(row) * side + column]; }

    // side x side values, row by row. Column 0 lies at x = -5, the last column at x = +5; row
    // 0 lies at z = +5 and the last row at z = -5, as the floor picture's rows run (its first
    // row is the edge at z = +5). The light of a flat surface is 1 in every texel.
    std::vector<float> light;

    // How one part's light is spread: a tent of half-widths w across and d down (texels, at
    // most 0.5 for a one-part cell, at most 1 otherwise) holding `amount` of light.
    struct Tent {
        float w = 0.5f, d = 0.5f, inverseW = 2.0f, inverseD = 2.0f, amount = 1.0f;
    };

private:
    // The floor points of two grid rows' light, in texels (column, row), the row above the
    // cells being spread and the row below; far outside the map where the light does not
    // reach the floor. Traced a row at a time, so that each point is traced once.
    std::vector<float> hitColumn[2], hitRow[2];
    // Floor points along a line across the cells, between the two traced rows.
    std::vector<float> lineColumn, lineRow;
    // The cells (or parts of cells) of one row or line as the spreading reads them: the texel
    // holding the top-left corner of each one's tent (column offMap where its light is lost),
    // and the light it puts into the texels from there. A one-part cell: into that texel and
    // its right, lower and lower-right neighbours (shares 0 to 3). A part of a wider cell: its
    // tent's share of each of the three columns from there (0 to 2) and its light's of the
    // three rows (3 to 5).
    std::vector<int> cornerColumn, cornerRow;
    std::vector<float> shares[6];
    std::vector<float> blurred;  // side x side, the blur's first pass

    void trace(int count, const Vector3* points, const Vector3* normals, float eta);
    void shareRow(int cells, const Tent& tent);
    void spreadRow(int cells);
    void spreadParts(int cells, int parts, const Tent& tent);
    void blur();
};
