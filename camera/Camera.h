// Camera: the orbit camera of the scene. It keeps an eye position and a frame of three unit
// vectors, turns held keys (the shell's keyState) and mouse movement into movement and
// turning once per frame, and loads the view matrix into OpenGL. The eye sits behind
// orbitCenter along forward, orbitDistance away or, in a box, nearer. The cursor is read, moved
// and hidden only through the platform seam; what the frame rate is and when the menu owns the
// mouse is the scene's business. Given a box (the scene's pool), it keeps the eye inside it, a
// small margin from every face: the eye is pulled in along the view line where a wall comes
// first.
#pragma once

#include "common/Vector3.h"

#include <cstdint>

// Screen point in pixels.
struct ScreenPoint {
    int x = 0, y = 0;
};

class Camera {
public:
    // Control actions, the rows of keyBindings.
    enum Action {
        ActionReset, ActionForward, ActionBackward, ActionUp, ActionDown, ActionRight, ActionLeft,
        ActionFarther, ActionNearer, ActionTurnLeft, ActionTurnRight, ActionLookUp, ActionLookDown,
        ActionSlow, ActionCount
    };
    static constexpr int slotsPerAction = 3;
    static constexpr std::uint8_t noKey = 255;      // an unused binding slot

    // Captures the mouse (cursor saved; hidden and pinned to the home point while the window
    // has the focus), binds the default keys and resets the pose. The home point is the middle
    // of the part of the program's window that lies on the screen.
    Camera();
    // Puts a held cursor back where it was and shows it.
    ~Camera();
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    // One frame of control, then applyView. framesPerSecond is 1 / the last frame's duration:
    // keys move 5 units (turn 1.5 rad) per second, a fifth of that while slow is held; the
    // mouse turns 0.005 rad per pixel whatever the frame rate. With mouse look on, the pointer
    // is held (hidden, put home every frame) only while the window has the focus: it is given
    // back and shown when the focus goes, and taken again, without a turn, when it returns.
    // Needs a current OpenGL context with the model-view matrix selected.
    void update(float framesPerSecond);
    // Places the eye orbitDistance behind orbitCenter along forward, nearer where the box's
    // inner margin comes first; with a box, orbitCenter is first moved inside that margin.
    // orbitDistance itself stays the distance the user set, so the eye goes back out to it
    // once the wall is behind. Touches no OpenGL state.
    void placeEye();
    // Loads the view matrix of position and the frame (right, up, -forward as rows) into the
    // current OpenGL matrix; for an orthonormal frame it equals gluLookAt(position,
    // position + forward, up).
    void applyView() const;
    // The default pose: eye (0, 0.5, 0), forward -z, up +y, right +x, centre at the origin,
    // distance 10, or in a box the distance that fits (fitToBox). Re-centres a captured cursor.
    void reset();
    // For a pose the program sets: places the eye (placeEye) and takes the distance that fits
    // as the distance set, so that moving the centre moves the eye with it from the start
    // instead of leaving it held at the wall until the surplus is made up.
    void fitToBox();
    // Mouse-look on: saves the cursor unless already captured, binds the mouse buttons to the
    // distance and clears their key states; with the focus, hides the cursor and puts it home.
    void captureMouse();
    // Free cursor: puts a held cursor back and shows it, unbinds the mouse buttons and
    // clears their key states (the menu gets the cursor and the buttons).
    void releaseMouse();
    // The default bindings; the mouse buttons are bound only while mouseLook is set.
    void bindDefaultKeys();
    // Yaw (radians, positive turns left) about the world vertical, then pitch (radians,
    // positive looks up) about right, stopping exactly at straight up or down; then
    // normalises the frame (not re-orthogonalised).
    void turnLevel(float pitch, float yaw);
    // Rotates v in place about axis (normalised first; a zero axis only scales v by cos),
    // right-handed, by angleDegrees.
    static void rotateAboutAxis(Vector3& v, float angleDegrees, const Vector3& axis);

    Vector3 position{0.0f, 0.5f, 0.0f};   // eye, world units; recomputed by every update
    Vector3 forward{0.0f, 0.0f, -1.0f};   // unit view direction
    Vector3 up{0.0f, 1.0f, 0.0f};         // unit up direction of the view
    Vector3 right{1.0f, 0.0f, 0.0f};      // unit right direction of the view
    Vector3 orbitCenter{0.0f, 0.0f, 0.0f};  // point the eye circles and looks at
    float orbitDistance = 10.0f;          // world units from orbitCenter back to the eye, >= 0
    std::uint8_t keyBindings[ActionCount][slotsPerAction] = {};  // virtual-key codes, noKey unused
    Vector3 boxCenter{0.0f, 0.0f, 0.0f};  // centre of the box the eye stays in
    float boxHalfSize = 0.0f;             // half the box's edge, world units; 0: no box. With
                                          // a box, update keeps orbitDistance within its diagonal
    static constexpr float boxMargin = 0.25f;  // world units kept from every face: more than
                                               // the near plane's corners reach, any window
    ScreenPoint savedCursor;              // cursor position when the mouse was captured
    bool mouseLook = false;               // cursor captured: the mouse turns the camera
    bool pointerHeld = false;             // mouseLook with the focus: hidden, pinned to the home point
    ScreenPoint placedCursor;             // where the held pointer went when last put home
                                          // (read back): the mouse's movement is read from
                                          // there, so a window moved (its middle with it) or
                                          // a home the pointer cannot reach turns nothing

private:
    bool active(Action action) const;
    // Half the edge of the box the eye may reach: the box less the margin, never below 0 (a
    // tiny box is not turned inside out).
    float innerHalfSize() const;
    void homePoint(int& x, int& y) const;
    void homeCursor();
    void followFocus();
};
