#include "camera/Camera.h"

#include "platform/Platform.h"
#include "platform/ShellState.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

constexpr float degreesPerRadian = 57.29578f;
constexpr float radiansPerDegree = 0.017453292f;
constexpr float mouseRadiansPerPixel = 0.005f;
constexpr int mouseSlot = 1;  // the slot of the distance actions that holds a mouse button

}  // namespace

Camera::Camera() {
    keyState[vk::LButton] = 0;
    keyState[vk::RButton] = 0;
    captureMouse();
    bindDefaultKeys();
    reset();
}

Camera::~Camera() {
    if (pointerHeld) {
        platform::setCursorPos(savedCursor.x, savedCursor.y);
        platform::showCursor(true);
    }
}

bool Camera::active(Action action) const {
    for (std::uint8_t code : keyBindings[action]) {
        if (code != noKey && keyState[code] == 1) return true;
    }
    return false;
}

namespace {

// The middle of [low, high), or the point of [areaLow, areaHigh) nearest to it when the two
// do not meet.
int middleWithin(int low, int high, int areaLow, int areaHigh) {
    const int from = std::max(low, areaLow), to = std::min(high, areaHigh);
    if (from < to) return from + (to - from) / 2;
    return std::max(areaLow, std::min(low + (high - low) / 2, areaHigh - 1));
}

}  // namespace

void Camera::homePoint(int& x, int& y) const {
    // The middle of the part of the program's own window that lies on the screen, wherever
    // the window manager put it: a window moved partly off the screen, or larger than it, has
    // its middle where the pointer cannot go. The configured size stands in while there is
    // no window.
    int width = screenWidth, height = screenHeight, originX = 0, originY = 0;
    platform::clientSize(width, height);
    platform::clientOrigin(originX, originY);
    int areaX = 0, areaY = 0, areaWidth = 0, areaHeight = 0;
    if (!platform::screenArea(areaX, areaY, areaWidth, areaHeight)) {
        x = originX + width / 2;
        y = originY + height / 2;
        return;
    }
    x = middleWithin(originX, originX + width, areaX, areaX + areaWidth);
    y = middleWithin(originY, originY + height, areaY, areaY + areaHeight);
}

void Camera::homeCursor() {
    int x = 0, y = 0;
    homePoint(x, y);
    platform::setCursorPos(x, y);
    // Where the pointer really went: the mouse's movement is read from there, so a home point
    // it could not reach (an edge in the way) turns nothing frame after frame.
    platform::getCursorPos(placedCursor.x, placedCursor.y);
}

void Camera::followFocus() {
    // The pointer is the desktop's: held only while the menu is hidden and the window has the
    // focus, given back (shown, where it is) as soon as another program has the focus.
    const bool hold = mouseLook && platform::windowHasFocus();
    if (hold && !pointerHeld) {
        platform::showCursor(false);
        homeCursor();
        pointerHeld = true;
    } else if (!hold && pointerHeld) {
        platform::showCursor(true);
        pointerHeld = false;
    }
}

void Camera::bindDefaultKeys() {
    for (auto& slots : keyBindings) {
        for (std::uint8_t& code : slots) code = noKey;
    }
    keyBindings[ActionReset][0] = 'R';
    keyBindings[ActionForward][0] = vk::Up;
    keyBindings[ActionForward][2] = 'W';
    keyBindings[ActionBackward][0] = vk::Down;
    keyBindings[ActionBackward][2] = 'S';
    keyBindings[ActionUp][0] = vk::Home;
    keyBindings[ActionDown][0] = vk::End;
    keyBindings[ActionRight][0] = vk::Insert;
    keyBindings[ActionRight][1] = 'D';
    keyBindings[ActionLeft][0] = vk::Delete;
    keyBindings[ActionLeft][1] = 'A';
    keyBindings[ActionFarther][0] = vk::Add;
    keyBindings[ActionNearer][0] = vk::Subtract;
    if (mouseLook) {
        keyBindings[ActionFarther][mouseSlot] = vk::RButton;
        keyBindings[ActionNearer][mouseSlot] = vk::LButton;
    }
    keyBindings[ActionTurnLeft][0] = vk::Left;
    keyBindings[ActionTurnRight][0] = vk::Right;
    keyBindings[ActionLookUp][0] = vk::Prior;
    keyBindings[ActionLookDown][0] = vk::Next;
    keyBindings[ActionSlow][0] = vk::Shift;
}

void Camera::reset() {
    if (pointerHeld) homeCursor();
    position = Vector3(0.0f, 0.5f, 0.0f);
    forward = Vector3(0.0f, 0.0f, -1.0f);
    up = Vector3(0.0f, 1.0f, 0.0f);
    right = Vector3(1.0f, 0.0f, 0.0f);
    orbitCenter = Vector3(0.0f, 0.0f, 0.0f);
    orbitDistance = 10.0f;
    if (boxHalfSize > 0.0f) fitToBox();
}

void Camera::fitToBox() {
    placeEye();
    orbitDistance = length(position - orbitCenter);
}

void Camera::captureMouse() {
    if (!mouseLook) platform::getCursorPos(savedCursor.x, savedCursor.y);
    keyBindings[ActionFarther][mouseSlot] = vk::RButton;
    keyBindings[ActionNearer][mouseSlot] = vk::LButton;
    // The click that may be held now belongs to whoever had the mouse before.
    keyState[vk::LButton] = 0;
    keyState[vk::RButton] = 0;
    mouseLook = true;
    if (pointerHeld) homeCursor();
    followFocus();
}

void Camera::releaseMouse() {
    if (pointerHeld) {
        platform::setCursorPos(savedCursor.x, savedCursor.y);
        platform::showCursor(true);
        pointerHeld = false;
    }
    keyBindings[ActionFarther][mouseSlot] = noKey;
    keyBindings[ActionNearer][mouseSlot] = noKey;
    keyState[vk::LButton] = 0;
    keyState[vk::RButton] = 0;
    mouseLook = false;
}

void Camera::update(float framesPerSecond) {
    const float speed = (active(ActionSlow) ? 1.0f : 5.0f) / framesPerSecond;
    if (active(ActionReset)) reset();

    // Opposite keys held together cancel.
    float moveForward = 0.0f, moveUp = 0.0f, moveSide = 0.0f;
    if (active(ActionForward)) moveForward = speed;
    if (active(ActionBackward)) moveForward -= speed;
    if (active(ActionUp)) moveUp = speed;
    if (active(ActionDown)) moveUp -= speed;
    if (active(ActionRight)) moveSide = speed;
    if (active(ActionLeft)) moveSide -= speed;

    if (active(ActionFarther)) orbitDistance += speed;
    if (active(ActionNearer)) orbitDistance -= speed;
    if (orbitDistance < 0.0f) orbitDistance = 0.0f;
    // In a box no line is longer than its diagonal: a distance beyond it would never show, and
    // keypad minus held later would seem to do nothing until it had worked the surplus off.
    if (boxHalfSize > 0.0f) {
        const float diagonal = 2.0f * innerHalfSize() * 1.7320508f;
        orbitDistance = std::fmin(orbitDistance, diagonal);
    }

    const float turnStep = 0.3f * speed;
    float yaw = 0.0f, pitch = 0.0f;
    if (active(ActionTurnLeft)) yaw = turnStep;
    if (active(ActionTurnRight)) yaw -= turnStep;
    if (active(ActionLookUp)) pitch = turnStep;
    if (active(ActionLookDown)) pitch -= turnStep;

    // The mouse turns by pixels: neither the frame time nor the slow key scales it. A pointer
    // taken back this frame (the focus returned) is only put home: it turns from the next.
    const bool heldBefore = pointerHeld;
    followFocus();
    if (pointerHeld && heldBefore) {
        int x = 0, y = 0;
        platform::getCursorPos(x, y);
        yaw -= static_cast<float>(x - placedCursor.x) * mouseRadiansPerPixel;
        pitch -= static_cast<float>(y - placedCursor.y) * mouseRadiansPerPixel;
        homeCursor();
    }

    // Forward keeps its vertical part and up is the camera's own: the centre follows the view.
    orbitCenter += moveForward * forward + moveUp * up + moveSide * right;
    turnLevel(pitch, yaw);
    placeEye();
    applyView();
}

float Camera::innerHalfSize() const { return std::fmax(boxHalfSize - boxMargin, 0.0f); }

void Camera::placeEye() {
    if (boxHalfSize <= 0.0f) {
        position = orbitCenter - orbitDistance * forward;
        return;
    }
    const float reach = innerHalfSize();
    const float low[3] = {boxCenter.x - reach, boxCenter.y - reach, boxCenter.z - reach};
    const float high[3] = {boxCenter.x + reach, boxCenter.y + reach, boxCenter.z + reach};
    float centre[3] = {orbitCenter.x, orbitCenter.y, orbitCenter.z};
    const float back[3] = {-forward.x, -forward.y, -forward.z};
    // Along the line from the centre back to the eye, the first face of the inner box.
    float distance = orbitDistance;
    for (int axis = 0; axis < 3; ++axis) {
        centre[axis] = std::fmin(std::fmax(centre[axis], low[axis]), high[axis]);
        if (back[axis] > 0.0f) distance = std::fmin(distance, (high[axis] - centre[axis]) / back[axis]);
        if (back[axis] < 0.0f) distance = std::fmin(distance, (low[axis] - centre[axis]) / back[axis]);
    }
    orbitCenter = Vector3(centre[0], centre[1], centre[2]);
    position = orbitCenter + distance * Vector3(back[0], back[1], back[2]);
    // Rounding must not leave the eye a hair outside.
    position = Vector3(std::fmin(std::fmax(position.x, low[0]), high[0]),
                       std::fmin(std::fmax(position.y, low[1]), high[1]),
                       std::fmin(std::fmax(position.z, low[2]), high[2]));
}

void Camera::turnLevel(float pitch, float yaw) {
    // Yaw about the world vertical: positive turns left, anticlockwise seen from above.
    const float c = std::cos(yaw), s = std::sin(yaw);
    for (Vector3* v : {&forward, &right, &up}) {
        const float x = v->x, z = v->z;
        v->x = x * c + z * s;
        v->z = z * c - x * s;
    }

    // Pitch about right, never past the poles: a trial turn that would carry forward over
    // the vertical (its horizontal part changes sign) stops exactly at the pole instead.
    const float pitchDeg = pitch * degreesPerRadian;
    Vector3 trial = forward;
    rotateAboutAxis(trial, pitchDeg, right);
    if (trial.x * forward.x >= 0.0f && trial.z * forward.z >= 0.0f) {
        const bool atPole = (forward.y == 1.0f && pitch > 0.0f) || (forward.y == -1.0f && pitch < 0.0f);
        if (!atPole) {
            rotateAboutAxis(forward, pitchDeg, right);
            rotateAboutAxis(up, pitchDeg, right);
        }
    } else {
        const Vector3 pole(0.0f, trial.y > 0.0f ? 1.0f : -1.0f, 0.0f);
        // Rounding can put a normalised component a hair past 1; acos would give NaN.
        float angle = std::acos(std::fmin(pole.y * forward.y, 1.0f));
        if (trial.y < 0.0f) angle = -angle;
        rotateAboutAxis(up, angle * degreesPerRadian, right);
        forward = pole;
    }

    forward = normalize(forward);
    right = normalize(right);
    up = normalize(up);
}

void Camera::rotateAboutAxis(Vector3& v, float angleDegrees, const Vector3& axis) {
    const float angle = angleDegrees * radiansPerDegree;
    const Vector3 n = normalize(axis);
    const float c = std::cos(angle), s = std::sin(angle);
    // Rodrigues' formula, every component from the old v.
    const Vector3 old = v;
    v = old * c + cross(n, old) * s + n * (dot(n, old) * (1.0f - c));
}

void Camera::applyView() const {
    // Column-major: rows right, up, -forward; the translation moves the eye to the origin.
    const GLfloat m[16] = {
        right.x, up.x, -forward.x, 0.0f,
        right.y, up.y, -forward.y, 0.0f,
        right.z, up.z, -forward.z, 0.0f,
        -dot(right, position), -dot(up, position), dot(forward, position), 1.0f,
    };
    glLoadMatrixf(m);
}
