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

    // Discards all motion and builds a new flat grid; rainTimer restarts at 0, carriedTime at
    // half a sub-step. columns and rows must be at least 2.
    void setup(int columns, int rows, float sizeX, float sizeZ);
    // Advances the surface by a frame of dt seconds, then recomputes the normals (always, so
    // they belong to the heights of this frame, drops included). Allocates nothing.
    // The waves move in sub-steps of one fixed size: the frame's time factor
    // dt x speed x 100, limited to 1 (a single very long frame moves the water no further than
    // that), is added to carriedTime, and while carriedTime holds a whole subStep one
    // sub-step is taken and subStep taken off it; a frame takes 0 to 2 sub-steps. A sub-step
    // is the spring exchange and the integration with time factor subStep, then the damping.
    // The damping goes by the frame's real time, whatever the motion does: the frame's factor
    // (1 - 0.01 damping)^(250 dt) is shared evenly by its sub-steps, and a frame without one
    // scales the heights by it alone (with speed 0 the water does not move but still sinks).
    // A frame time that is not positive (a clock that stood still or went back) moves and
    // damps nothing. Each sub-step equals the plain loop-by-loop step up to float rounding
    // (each force is summed in another order); normals as computeNormals gives them.
    void step(float dt);
    // Recomputes every normal from the current positions (forward differences, backward on
    // the last row and column), exactly as normalize(cross(dz, dx)) would. Both rely on x and
    // z as setup laid them out: x the same down each column, z the same along each row.
    void computeNormals();
    // Every height and velocity to 0, rainTimer to 0, carriedTime to half a sub-step; normals
    // and forces are left as they are.
    void reset();

    // Adds one drop at once: every height, boundary included, gains
    // centre.y * exp(-d^2) * cos(2 pi d / wavelength), d the horizontal distance to (centre.x,
    // centre.z) in world units. centre.y is the amplitude. wavelength must not be 0. Velocities
    // and normals are left for the next step. Only the points nearer than dropReach are
    // visited (a few more at the edge of that disc); farther ones would gain less than 1e-7 of
    // the amplitude and keep their heights. The centre may lie anywhere, off the grid too.
    void addDrop(const Vector3& centre, float wavelength);
    // Where the Gaussian exp(-d^2) falls to 1e-7: d = sqrt(ln 1e7), about 4.01 units.
    static constexpr float dropReach = 4.014735f;
    // Advances rainTimer by dt; once it exceeds 1 / rate, one raindrop falls at a random point
    // of the grid rectangle with a random amplitude in [0, amplitude], and rainTimer restarts
    // at 0 (the excess is dropped). At most one drop per call; rate 0 never rains.
    void rain(float dt, float rate, float amplitude, float wavelength);

    // The plain drawing modes. They rely on: 2-D texturing off, depth test on, face culling
    // off (both sides are drawn); lighting (light 0 and the material) on for the three modes,
    // as the scene sets it. Each point goes as its normal (glNormal3fv) then its vertex.
    // drawPoints sets the current colour to white; the others leave the colour as it is. No
    // other state changes.
    void drawPoints() const;               // one GL_POINTS list, row by row
    void drawLines() const;                // a line strip per row, then one per column
    void drawTriangles() const;            // a triangle strip per row pair, (r, c) then (r + 1, c);
                                           // the upper side (+y) is the front face
    // Each point's normal as a yellow line from the point to point + length * normal. Disables
    // lighting and 2-D texturing (both stay off) and leaves the current colour white; no other
    // state changes.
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

    // The size of a sub-step of step, in units of the time factor. The integration (velocity,
    // then height, from the same forces) is stable only while that factor is the same at
    // every step, and only below about 1.02 for the shortest wave the grid holds: frames
    // that alternate between 1/60 and 1/30 s, each stepped with its own factor, pump the
    // shortest waves up until the heights overflow. 0.5 is the factor of one frame at 60 Hz
    // at the start speed 0.3, and half that of a frame at 30 Hz: at a steady 60 Hz every
    // frame takes the one step of the same size it always took, at 30 Hz two half steps do
    // what one whole step did (the same motion in time, less the larger step's error), and
    // a frame at the limit of 1 never takes more than two.
    static constexpr float subStep = 0.5f;
    // Time factor carried into the next frame, below one subStep. It starts half a sub-step
    // in, so that frame times jittering around a steady rate take the same number of
    // sub-steps every frame rather than one more and one less by turns.
    float carriedTime = 0.5f * subStep;
    const float* ratioSetting = nullptr;  // the scene's reflection ratio (set by the scene)
    const int* qualitySetting = nullptr;  // the scene's refraction quality (set by the scene)
    // Working space of the drawing modes that compute attributes per vertex, 4 floats a point
    // (their layout is the drawing's business). Sized by setup, so drawing never allocates.
    mutable std::vector<float> drawScratch;

private:
    // One sub-step: spring forces, integration with time factor e, heights scaled by t; then,
    // when normalsToo, the normals of the new heights.
    void advance(float e, float t, bool normalsToo);
    // z distance from row r to row r + 1, the same in every column.
    float rowSpacing(int r) const;

    // Heights of a few rows side by side and the column spacings, the working space of step
    // and computeNormals; sized by setup (6 x columns) so that neither allocates.
    std::vector<float> workRows;
};
