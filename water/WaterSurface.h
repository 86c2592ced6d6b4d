// WaterSurface: the simulated water, a square height field of columns x rows points spread over
// sizeX x sizeZ world units centred on the origin (x-z plane, height along y). Each interior
// point is tied to its eight neighbours by springs; after every step a unit normal is computed
// for every point, which the drawing modes read. The scene owns one, copies speed and damping
// into it every frame and steps it with the measured frame time. No OpenGL in the simulation.
#pragma once

#include "common/Vector3.h"

#include <vector>

class WaterSurface {
public:
    // A flat 100 x 100 grid over 10 x 10 units, speed 0.3, damping 1.
    WaterSurface();
    virtual ~WaterSurface();

    // Discards all motion and builds a new flat grid; rainTimer restarts at 0.
    // columns and rows must be at least 2.
    void setup(int columns, int rows, float sizeX, float sizeZ);
    // One simulation step of dt seconds (spring forces, integration, damping), then normals.
    // Allocates nothing.
    void step(float dt);
    // Recomputes every normal from the current positions (forward differences, backward on
    // the last row and column).
    void computeNormals();
    // Every height and velocity to 0, rainTimer to 0; normals and forces are left as they are.
    void reset();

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
};
