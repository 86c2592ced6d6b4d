// WaterSurface: the simulated water, a square height field of columns x rows points spread over
// sizeX x sizeZ world units centred on the origin (x-z plane, height along y). Each interior
// point is tied to its eight neighbours by springs; after every step a unit normal is computed
// for every point, which the drawing modes read. The scene owns one, copies speed and damping
// into it every frame and steps it with the measured frame time. Drops and rain change only
// the heights (the next step turns them into motion); the rain draws from the process-wide
// RainRandom. No OpenGL in the simulation; the plain drawing modes (WaterSurface_draw.cpp)
// send the grid with immediate-mode OpenGL in the state the scene has set up.
#pragma once

#include "common/Vector3.h"

#include <vector>

class WaterSurface {
public:
    // A flat 100 x 100 grid over 10 x 10 units, speed 0.3, damping 1.
    WaterSurface();
    ~WaterSurface();

    // Discards all motion and builds a new flat grid; rainTimer restarts at 0.
    // columns and rows must be at least 2.
    void setup(int columns, int rows, float sizeX, float sizeZ);
    // One simulation step of dt seconds (spring forces, integration, damping), then normals.
    // Allocates nothing. Equal to the plain loop-by-loop step up to float rounding (each
    // force is summed in another order); normals as computeNormals gives them.
    void step(float dt);
    // Recomputes every normal from the current positions (forward differences, backward on
    // the last row and column), exactly as normalize(cross(dz, dx)) would. Both rely on x and
    // z as setup laid them out: x the same down each column, z the same along each row.
    void computeNormals();
    // Every height and velocity to 0, rainTimer to 0; normals and forces are left as they are.
    void reset();

    // Adds one drop at once: every height, boundary included, gains
    // centre.y * exp(-d^2) * cos(2 pi d / wavelength), d the horizontal distance to (centre.x,
    // centre.z) in world units. centre.y is the amplitude. wavelength must not be 0. Velocities
    // and normals are left for the next step.
    void addDrop(const Vector3& centre, float wavelength);
    // Advances rainTimer by dt; once it exceeds 1 / rate, one raindrop falls at a random point
    // of the grid rectangle with a random amplitude in [0, amplitude], and rainTimer restarts
    // at 0 (the excess is dropped). At most one drop per call; rate 0 never rains.
    void rain(float dt, float rate, float amplitude, float wavelength);

    // The plain drawing modes. They rely on: 2-D texturing off, depth test on, face culling
    // off (both sides are drawn); lighting (light 0 and the material) on for the three modes,
    // as the scene sets it. Each point goes as its normal (glNormal3fv) then its vertex.
    // drawPoints sets the current colour to white; the others leave the colour as it is.
    void drawPoints() const;               // one GL_POINTS list, row by row
    void drawLines() const;                // a line strip per row, then one per column
    void drawTriangles() const;            // a triangle strip per row pair, (r, c) then (r + 1, c);
                                           // the upper side (+y) is the front face
    // Each point's normal as a yellow line from the point to point + length * normal. Disables
    // lighting and 2-D texturing (both stay off) and leaves the current colour white.
    void drawNormalVectors(float length) const;

    // Index of the point in row r, column c, in every array.
    int index(int r, int c) const { return r * columns + c; }

    float sizeX = 10.0f;                // extent along x, world units
    float sizeZ = 10.0f;                // extent along z
    int columns = 0;                    // grid points along x (>= 2)
    int rows = 0;                       // grid points along z (>= 2)
    std::vector<Vector3> positions;     // columns x rows; x, z fixed by setup, y the height
    std::vector<Vector3> normals;       // unit normals of the current heights
    std::vector<float> velocities;      // vertical velocity per point
    std::vector<float> forces;          // spring force summed in the current step
    float speed = 0.3f;                 // time-scale factor of the step
    float damping = 1.0f;               // height loss in percent per 1/250 s (below 100)
    float rainTimer = 0.0f;             // seconds since the last raindrop
    const float* ratioSetting = nullptr;  // the scene's reflection ratio (set by the scene)
    const int* qualitySetting = nullptr;  // the scene's refraction quality (set by the scene)
    // Working space of the drawing modes that compute attributes per vertex, 4 floats a point
    // (their layout is the drawing's business). Sized by setup, so drawing never allocates.
    mutable std::vector<float> drawScratch;

private:
    // z distance from row r to row r + 1, the same in every column.
    float rowSpacing(int r) const;

    // Heights of a few rows side by side and the column spacings, the working space of step
    // and computeNormals; sized by setup (6 x columns) so that neither allocates.
    std::vector<float> workRows;
};
