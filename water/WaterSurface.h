// WaterSurface: the simulated water, a square height field of columns x rows points spread over
// sizeX x sizeZ world units centred on the origin (x-z plane, height along y). Each interior
// point is tied to its eight neighbours by springs. The surface keeps two states: the
// simulated one (heights, previousHeights, velocities, forces), which advances in fixed
// sub-steps, and the drawn one (positions, normals), the surface at the frame's own time,
// which every drawing mode, the pick ray and the light on the floor read. The simulation's
// clock (carriedTime) stays in here. The scene owns one, copies speed and damping into it
// every frame and steps it with the measured frame time. Drops and rain change the heights of
// both states at once; the rain draws from the process-wide RainRandom. No OpenGL in the
// simulation; the plain drawing modes (WaterSurface_draw.cpp) send the drawn grid with
// immediate-mode OpenGL in the state the scene has set up.
#pragma once

#include "common/Vector3.h"

#include <vector>

class WaterSurface {
public:
    // A flat 100 x 100 grid over 10 x 10 units, speed 0.3, damping 1.
    WaterSurface();
    ~WaterSurface();

    // Discards all motion and builds a new flat grid; rainTimer and carriedTime restart at 0,
    // gridScale, subStepFactor and frameBudget are those of the new grid. columns and rows
    // must be at least 2.
    void setup(int columns, int rows, float sizeX, float sizeZ);
    // Advances the water by a frame of dt seconds, then makes the drawn state anew: positions
    // at the frame's time and their normals. Allocates nothing.
    // The waves move in sub-steps of one fixed size, subStepFactor: the frame's time factor
    // dt x speed x 100 x gridScale, limited to frameBudget, is added to carriedTime, and while
    // carriedTime holds a whole subStepFactor one sub-step is taken and subStepFactor taken
    // off it. So a frame takes as many sub-steps as its time asks, up to its budget; only a
    // longer frame (a slow or stalled machine) moves the water less than its time, so the
    // cost of a frame never runs away. A sub-step is the spring exchange and the integration
    // with time factor subStepFactor, then the damping; its result becomes heights, the
    // heights before it previousHeights.
    // The damping goes by the frame's real time, whatever the motion does: the frame's factor
    // (1 - 0.01 damping)^(250 dt) is shared evenly by its sub-steps, and a frame without one
    // scales both simulated states by it alone (with speed 0 the water does not move but
    // still sinks). A frame time that is not positive (a clock that stood still or went back)
    // moves and damps nothing. Each sub-step equals the plain loop-by-loop step up to float
    // rounding (each force is summed in another order).
    // The drawn heights lie between the last two sub-steps by the fraction of a sub-step
    // carried: previousHeights + (carriedTime / subStepFactor) x (heights - previousHeights).
    // That is the water one sub-step before the frame's time, moving on smoothly in every
    // frame, whether it took a sub-step or not; the normals are computeNormals' of those
    // heights.
    void step(float dt);
    // Recomputes every normal from the drawn positions (forward differences, backward on
    // the last row and column), exactly as normalize(cross(dz, dx)) would. Both rely on x and
    // z as setup laid them out: x the same down each column, z the same along each row.
    void computeNormals();
    // Every height (simulated and drawn) and velocity to 0, rainTimer and carriedTime to 0;
    // normals and forces are left as they are.
    void reset();

    // Adds one drop at once to the simulated heights of both sub-steps and to the drawn ones,
    // so that it shows in the frame in which it falls: every height, boundary included, gains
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

    // The plain drawing modes, of the drawn state. They rely on: 2-D texturing off, depth
    // test on, face culling off (both sides are drawn); lighting (light 0 and the material)
    // on for the three modes, as the scene sets it. Each point goes as its normal (glNormal3fv) then its vertex.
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
    // The drawn state, what every drawing mode, the pick ray and the light on the floor read:
    // the surface at the frame's own time, as step leaves it.
    std::vector<Vector3> positions;     // columns x rows; x, z fixed by setup, y the drawn height
    std::vector<Vector3> normals;       // unit normals of the drawn heights
    // The simulated state, advanced by the sub-steps of step.
    std::vector<float> heights;         // height per point after the latest sub-step
    std::vector<float> previousHeights;  // height per point one sub-step earlier
    std::vector<float> velocities;      // vertical velocity per point
    std::vector<float> forces;          // spring force summed in the latest sub-step
    float speed = 0.3f;                 // time-scale factor of the step
    float damping = 1.0f;               // height loss in percent per 1/250 s (below 100)
    float rainTimer = 0.0f;             // seconds since the last raindrop

    // The spring exchange counts cells, not distance: a wave crosses a cell in the same time
    // factor on every grid. The model's constants belong to the start grid, 100 points over
    // the pool's 10 units (99 cells), where the long waves run about 29.5 cells, 2.98 units,
    // a second at the start speed 0.3. gridScale is how many times finer this grid is (cells
    // per unit along x over 9.9; the scene's grids are square, so z is as fine), and a second of water asks gridScale times the time factor
    // it asks at 100, so that a drop's rings travel as far per second in world units at every
    // grid; the grid's division is a level of detail. 1 at 100 points over 10 units.
    float gridScale = 1.0f;
    // The time factor of one sub-step on this grid: subStep from 100 points a side up (so a
    // finer grid takes more sub-steps, 5 times as many at 500), subStep x gridScale below (a
    // second of water takes as many sub-steps as at 100, smaller ones).
    float subStepFactor = 0.5f;
    // The largest time factor one frame takes on this grid: 0.1 s of water at the menu's
    // fastest speed (maxFrameFactor x gridScale), but at most maxSubSteps sub-steps.
    float frameBudget = 10.0f;

    // The largest sub-step, in units of the time factor. The integration (velocity, then
    // height, from the same forces) is stable only while that factor is the same at every
    // step, and only below about 1.02 for the shortest wave the grid holds (the mode that
    // alternates along one axis: 0.2 x 19.3 x factor^2 must stay below 4): frames that
    // alternate between 1/60 and 1/30 s, each stepped with its own factor, pump the shortest
    // waves up until the heights overflow. 0.5 is the factor of one frame at 60 Hz at the
    // start speed 0.3 on the start grid: at a steady 60 Hz every frame there takes the one
    // step of the same size it always took, at 30 Hz two, at 10 Hz six.
    static constexpr float subStep = 0.5f;
    // The largest time factor one frame takes on the start grid: a frame of 0.1 s at the
    // menu's fastest speed of 1 (20 sub-steps); finer grids scale it by gridScale.
    static constexpr float maxFrameFactor = 10.0f;
    // The most sub-steps one frame takes on any grid. At the start speed a second of water
    // takes 60 sub-steps at 100 points a side, 151 at 250 and 302 at 500, so the water keeps
    // its true speed at every grid from 10 frames a second up (at 500 from 9.5); below that,
    // or at a faster speed on a fine grid, a frame takes the budget and the water slows down,
    // each sub-step of the same size, so it stays stable.
    static constexpr int maxSubSteps = 32;
    // Time factor carried into the next frame, below one subStepFactor; the drawn state lies this
    // far past previousHeights. It starts at 0, so that at a steady 60 Hz at the start speed
    // every frame draws the surface of a whole sub-step, the pictures the water always gave.
    // Frame times that jitter about a steady rate then take 0 and 2 sub-steps by turns now
    // and then, which the drawn state, going by the time carried, does not show.
    float carriedTime = 0.0f;
    const float* ratioSetting = nullptr;  // the scene's reflection ratio (set by the scene)
    const int* qualitySetting = nullptr;  // the scene's refraction quality (set by the scene)
    // Working space of the drawing modes that compute attributes per vertex, 4 floats a point
    // (their layout is the drawing's business). Sized by setup, so drawing never allocates.
    mutable std::vector<float> drawScratch;

private:
    // x spacing of the start grid, 10 units over 99 cells, computed as setup computes its own.
    static constexpr float startSpacing = 10.0f / 99.0f;
    // gridScale, subStepFactor and frameBudget from columns and sizeX.
    void setTimeScale();
    // count sub-steps (at least 1) with time factor e, heights scaled by t in each; then
    // heights holds the latest state and previousHeights the one before.
    void advance(int count, float e, float t);
    // The drawn state at the fraction of a sub-step past previousHeights, and its normals.
    void showDrawnState(float fraction);
    // Every normal from row heights that fillRow(r, out) writes into out, row by row from the
    // first; the drawn state and computeNormals differ only in how a row's heights are made.
    template <typename FillRow>
    void normalsOfRows(FillRow fillRow);
    // z distance from row r to row r + 1, the same in every column.
    float rowSpacing(int r) const;

    // Drawn heights of two rows side by side and the column spacings, the working space of
    // the normals; sized by setup (3 x columns) so that nothing allocates. The spacings are
    // filled by setup too, as x stays where setup put it.
    std::vector<float> workRows;
    // The forces of the row a sub-step works on, before the frame's last sub-step keeps them
    // in forces. Apart from the grid's arrays: all of them start at the same place in a
    // memory page, and the processor takes a store of one row's forces for the load of the
    // same row's heights that follows it, and waits.
    std::vector<float> forceRow;
};
