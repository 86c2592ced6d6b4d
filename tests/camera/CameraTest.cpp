#include "camera/Camera.h"

#include "platform/ShellState.h"
#include "support/FakePlatform.h"
#include "support/GlContext.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>

namespace {

// A camera built through the fake seam with the cursor at (123, 45) and the default 800 x 600
// screen (home point (400, 300)). update ends by loading the view, so a GL context is current.
struct CameraControl : ::testing::Test {
    void SetUp() override {
        fake::reset();
        fake::state.headlessGl = false;
        resetShellState();
        ASSERT_TRUE(gl.ok()) << gl.error();
        fake::state.cursorX = 123;
        fake::state.cursorY = 45;
        camera = std::make_unique<Camera>();
    }
    void TearDown() override {
        camera.reset();
        resetShellState();
    }

    void frame(float fps = 50.0f) { camera->update(fps); }
    void hold(int code) { keyState[code] = 1; }
    void releaseKeys() { resetShellState(); }
    void moveMouse(int dx, int dy) {
        fake::state.cursorX = 400 + dx;
        fake::state.cursorY = 300 + dy;
    }
    // A new camera in a 640 x 480 window whose client area starts at (x, y), the cursor's
    // moves recorded from its construction on.
    void openWindowAt(int x, int y) {
        camera.reset();
        fake::state.windowExists = true;
        fake::state.clientOriginX = x;
        fake::state.clientOriginY = y;
        fake::state.clientWidth = 640;
        fake::state.clientHeight = 480;
        fake::state.cursorMoves.clear();
        camera = std::make_unique<Camera>();
    }
    static std::pair<int, int> cursor() { return {fake::state.cursorX, fake::state.cursorY}; }
    // The scene's start pose.
    void startPose() {
        camera->orbitDistance = 11.6f;
        camera->position = Vector3(0.0f, 7.3f, 9.1f);
        camera->up = Vector3(0.0f, 0.78f, -0.63f);
        camera->forward = Vector3(0.0f, -0.63f, -0.78f);
    }

    GlContext gl{4, 4};
    std::unique_ptr<Camera> camera;
};

void expectNear(const Vector3& actual, const Vector3& expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST_F(CameraControl, ConstructionCapturesTheMouseAndDestructionGivesItBack) {
    EXPECT_TRUE(camera->mouseLook);
    EXPECT_EQ(camera->savedCursor.x, 123);
    EXPECT_EQ(camera->savedCursor.y, 45);
    EXPECT_EQ(fake::state.cursorCounter, -1);  // hidden once
    EXPECT_EQ(fake::state.cursorX, 400);
    EXPECT_EQ(fake::state.cursorY, 300);
    EXPECT_EQ(camera->position, Vector3(0.0f, 0.5f, 0.0f));
    EXPECT_EQ(camera->orbitDistance, 10.0f);
    camera.reset();
    EXPECT_EQ(fake::state.cursorX, 123);
    EXPECT_EQ(fake::state.cursorY, 45);
    EXPECT_EQ(fake::state.cursorCounter, 0);
}

// Capture and release pair up: the cursor is hidden and shown once per transition, a second
// capture keeps the first saved point, and the mouse buttons follow the capture.
TEST_F(CameraControl, CaptureAndReleaseAreBalanced) {
    hold(vk::LButton);
    hold(vk::RButton);
    camera->releaseMouse();
    EXPECT_FALSE(camera->mouseLook);
    EXPECT_EQ(fake::state.cursorCounter, 0);
    EXPECT_EQ(fake::state.cursorX, 123);
    EXPECT_EQ(keyState[vk::LButton] + keyState[vk::RButton], 0);
    camera->releaseMouse();
    EXPECT_EQ(fake::state.cursorCounter, 0);

    // The free cursor is moved by the user; the next capture saves the new place.
    fake::state.cursorX = 700;
    fake::state.cursorY = 10;
    hold(vk::LButton);
    camera->captureMouse();
    EXPECT_EQ(keyState[vk::LButton], 0);
    camera->captureMouse();
    EXPECT_EQ(fake::state.cursorCounter, -1);
    EXPECT_EQ(camera->savedCursor.x, 700);
    EXPECT_EQ(camera->savedCursor.y, 10);
    EXPECT_EQ(fake::state.cursorX, 400);
    camera->releaseMouse();
    EXPECT_EQ(fake::state.cursorX, 700);
    EXPECT_EQ(fake::state.cursorY, 10);
    EXPECT_EQ(fake::state.cursorCounter, 0);
}

// Every default binding, one frame held at 50 frames per second from the default pose:
// 0.1 units of movement or distance, 0.03 rad of turning.
TEST_F(CameraControl, DefaultBindingsOneFrameEach) {
    const float s = std::sin(0.03f), c = std::cos(0.03f);
    struct Case {
        int key;
        Vector3 centre, forward;
        float distance;
    };
    const Vector3 origin(0.0f, 0.0f, 0.0f), ahead(0.0f, 0.0f, -1.0f);
    const Case cases[] = {
        {vk::Up, {0.0f, 0.0f, -0.1f}, ahead, 10.0f},
        {'W', {0.0f, 0.0f, -0.1f}, ahead, 10.0f},
        {vk::Down, {0.0f, 0.0f, 0.1f}, ahead, 10.0f},
        {'S', {0.0f, 0.0f, 0.1f}, ahead, 10.0f},
        {vk::Home, {0.0f, 0.1f, 0.0f}, ahead, 10.0f},
        {vk::End, {0.0f, -0.1f, 0.0f}, ahead, 10.0f},
        {vk::Insert, {0.1f, 0.0f, 0.0f}, ahead, 10.0f},
        {'D', {0.1f, 0.0f, 0.0f}, ahead, 10.0f},
        {vk::Delete, {-0.1f, 0.0f, 0.0f}, ahead, 10.0f},
        {'A', {-0.1f, 0.0f, 0.0f}, ahead, 10.0f},
        {vk::Add, origin, ahead, 10.1f},
        {vk::RButton, origin, ahead, 10.1f},
        {vk::Subtract, origin, ahead, 9.9f},
        {vk::LButton, origin, ahead, 9.9f},
        {vk::Left, origin, {-s, 0.0f, -c}, 10.0f},
        {vk::Right, origin, {s, 0.0f, -c}, 10.0f},
        {vk::Prior, origin, {0.0f, s, -c}, 10.0f},
        {vk::Next, origin, {0.0f, -s, -c}, 10.0f},
    };
    for (const Case& k : cases) {
        camera->reset();
        releaseKeys();
        hold(k.key);
        frame(50.0f);
        const std::string what = "key " + std::to_string(k.key);
        expectNear(camera->orbitCenter, k.centre, 1e-6f, what.c_str());
        expectNear(camera->forward, k.forward, 1e-6f, what.c_str());
        EXPECT_NEAR(camera->orbitDistance, k.distance, 1e-5f) << what;
        expectNear(camera->position, camera->orbitCenter - camera->orbitDistance * camera->forward, 1e-5f,
                   what.c_str());
    }
}

TEST_F(CameraControl, MovementScalesWithTheFrameTime) {
    hold('W');
    frame(25.0f);
    EXPECT_NEAR(camera->orbitCenter.z, -0.2f, 1e-6f);
    frame(50.0f);
    EXPECT_NEAR(camera->orbitCenter.z, -0.3f, 1e-6f);
}

// Moving forward follows the view, vertical part included: looking down, the centre sinks.
TEST_F(CameraControl, ForwardFollowsTheViewDownwards) {
    startPose();
    hold(vk::Up);
    frame(50.0f);
    EXPECT_LT(camera->orbitCenter.y, -0.05f);
    EXPECT_LT(camera->orbitCenter.z, -0.05f);
}

TEST_F(CameraControl, OppositeKeysCancel) {
    const int pairs[][2] = {{'W', 'S'}, {vk::Up, 'S'}, {'A', 'D'}, {vk::Home, vk::End},
                            {vk::Add, vk::Subtract}, {vk::Left, vk::Right}, {vk::Prior, vk::Next}};
    for (const auto& pair : pairs) {
        camera->reset();
        releaseKeys();
        hold(pair[0]);
        hold(pair[1]);
        frame(50.0f);
        EXPECT_EQ(camera->orbitCenter, Vector3(0.0f, 0.0f, 0.0f)) << pair[0] << "+" << pair[1];
        EXPECT_EQ(camera->forward, Vector3(0.0f, 0.0f, -1.0f)) << pair[0] << "+" << pair[1];
        EXPECT_EQ(camera->orbitDistance, 10.0f) << pair[0] << "+" << pair[1];
    }
}

// The distance stops at 0: the eye sits on the centre, and turning turns in place.
TEST_F(CameraControl, DistanceNeverNegative) {
    camera->orbitDistance = 0.05f;
    hold(vk::Subtract);
    frame(10.0f);  // 0.5 units asked for
    EXPECT_EQ(camera->orbitDistance, 0.0f);
    hold(vk::LButton);
    hold(vk::Left);
    frame(10.0f);
    EXPECT_EQ(camera->orbitDistance, 0.0f);
    EXPECT_EQ(camera->position, camera->orbitCenter);
    EXPECT_NE(camera->forward, Vector3(0.0f, 0.0f, -1.0f));
}

// Holding a look key long enough stops exactly at the pole; more of it does nothing, and
// the other key turns back the way the view came.
TEST_F(CameraControl, PitchStopsExactlyAtThePoles) {
    struct Case {
        int toPole, back;
        float poleY;
    };
    const Case cases[] = {{vk::Prior, vk::Next, 1.0f}, {vk::Next, vk::Prior, -1.0f}};
    for (const Case& k : cases) {
        camera->reset();
        startPose();
        releaseKeys();
        hold(k.toPole);
        for (int i = 0; i < 200; ++i) frame(50.0f);  // 6 rad of turning asked for
        EXPECT_EQ(camera->forward, Vector3(0.0f, k.poleY, 0.0f));
        for (int i = 0; i < 10; ++i) frame(50.0f);
        EXPECT_EQ(camera->forward, Vector3(0.0f, k.poleY, 0.0f));
        EXPECT_NEAR(dot(camera->up, camera->forward), 0.0f, 1e-3f);  // the frame stays upright

        releaseKeys();
        hold(k.back);
        frame(50.0f);
        EXPECT_NEAR(camera->forward.y, k.poleY * std::cos(0.03f), 1e-5f);
        EXPECT_LT(camera->forward.z, 0.0f);  // back towards the pool, not over the top
    }
}

TEST_F(CameraControl, ResetGivesTheExactDefaultPose) {
    startPose();
    hold(vk::Left);
    hold(vk::Prior);
    hold('W');
    hold(vk::Add);
    for (int i = 0; i < 30; ++i) frame(40.0f);
    moveMouse(37, -12);
    frame(40.0f);
    releaseKeys();
    hold('R');
    frame(60.0f);
    EXPECT_EQ(camera->position, Vector3(0.0f, 0.0f, 10.0f));
    EXPECT_EQ(camera->forward, Vector3(0.0f, 0.0f, -1.0f));
    EXPECT_EQ(camera->up, Vector3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(camera->right, Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(camera->orbitCenter, Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(camera->orbitDistance, 10.0f);
}

// Shift slows keys and distance to a fifth; the mouse turns by pixels all the same.
TEST_F(CameraControl, ShiftSlowsKeysButNotTheMouse) {
    hold(vk::Shift);
    hold('W');
    hold(vk::Add);
    frame(50.0f);
    EXPECT_NEAR(camera->orbitCenter.z, -0.02f, 1e-7f);
    EXPECT_NEAR(camera->orbitDistance, 10.02f, 1e-6f);

    camera->reset();
    releaseKeys();
    hold(vk::Shift);
    hold(vk::Left);
    frame(50.0f);
    EXPECT_NEAR(camera->forward.x, -std::sin(0.006f), 1e-6f);

    camera->reset();
    releaseKeys();
    hold(vk::Shift);
    moveMouse(100, 0);
    frame(50.0f);
    EXPECT_NEAR(camera->forward.x, std::sin(0.5f), 1e-6f);
}

// 0.005 rad per pixel whatever the frame rate; right turns right, down looks down; the
// cursor goes back home after every frame.
TEST_F(CameraControl, MouseTurnsByPixels) {
    struct Case {
        int dx, dy;
        float fps;
        Vector3 forward;
    };
    const Case cases[] = {
        {100, 0, 50.0f, {std::sin(0.5f), 0.0f, -std::cos(0.5f)}},
        {100, 0, 5.0f, {std::sin(0.5f), 0.0f, -std::cos(0.5f)}},
        {-40, 0, 200.0f, {-std::sin(0.2f), 0.0f, -std::cos(0.2f)}},
        {0, 100, 50.0f, {0.0f, -std::sin(0.5f), -std::cos(0.5f)}},
        {0, -60, 50.0f, {0.0f, std::sin(0.3f), -std::cos(0.3f)}},
    };
    for (const Case& k : cases) {
        camera->reset();
        moveMouse(k.dx, k.dy);
        frame(k.fps);
        expectNear(camera->forward, k.forward, 1e-6f, "mouse");
        EXPECT_EQ(fake::state.cursorX, 400);
        EXPECT_EQ(fake::state.cursorY, 300);
    }
}

// A free cursor belongs to the menu: it turns nothing and is not moved.
TEST_F(CameraControl, FreeCursorDoesNotTurn) {
    camera->releaseMouse();
    moveMouse(100, 50);
    hold(vk::LButton);
    frame(50.0f);
    EXPECT_EQ(camera->forward, Vector3(0.0f, 0.0f, -1.0f));
    EXPECT_EQ(camera->orbitDistance, 10.0f);
    EXPECT_EQ(fake::state.cursorX, 500);
}

// The pointer is held at the middle of the program's own window, wherever the window manager
// put it, and turns by the same 0.005 rad per pixel from there. A window moved by the user (its
// middle with it) turns nothing: the mouse's movement is read from where the pointer was put,
// and the pointer then goes to the new middle.
TEST_F(CameraControl, PointerHomeIsTheMiddleOfTheWindow) {
    const struct {
        const char* name;
        int originX, originY;         // the 640 x 480 window's client origin at construction
        int movedX, movedY;           // and after the first frame
        int dx, dy;                   // the mouse's movement in the second frame
        Vector3 forward;              // the view after it
    } cases[] = {
        {"window placed away from the corner", 300, 150, 300, 150, 100, -60,
         Vector3(std::sin(0.5f) * std::cos(0.3f), std::sin(0.3f), -std::cos(0.5f) * std::cos(0.3f))},
        {"window moved after construction", 0, 0, 600, 400, 100, 0, Vector3(std::sin(0.5f), 0.0f, -std::cos(0.5f))},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        openWindowAt(k.originX, k.originY);
        const std::pair<int, int> home(k.originX + 320, k.originY + 240);
        const std::pair<int, int> movedHome(k.movedX + 320, k.movedY + 240);
        ASSERT_EQ(cursor(), home);
        const Vector3 before = camera->forward;
        fake::state.clientOriginX = k.movedX;
        fake::state.clientOriginY = k.movedY;
        frame();
        expectNear(camera->forward, before, 1e-6f, "after the window moved");
        EXPECT_EQ(cursor(), movedHome);
        fake::state.cursorX = movedHome.first + k.dx;
        fake::state.cursorY = movedHome.second + k.dy;
        frame();
        expectNear(camera->forward, k.forward, 1e-5f, "turned from the window's middle");
        EXPECT_EQ(cursor(), movedHome);
        for (const auto& move : fake::state.cursorMoves) {
            EXPECT_TRUE(move == home || move == movedHome) << "never the screen point of the configured size";
        }
    }
    fake::state.windowExists = false;
}

// A window partly off the screen, or larger than it, has its middle where the pointer cannot
// go (the screen's edge stops it, as an X server does). The pointer is held at the middle of
// the window's part on the screen instead; without input the view never turns, frame after
// frame, and the mouse still turns it by 0.005 rad per pixel. Where the screen's size is
// unknown the pointer is read from where it went, so an unreachable home turns nothing either.
TEST_F(CameraControl, PointerHomeTheScreenCanReach) {
    const struct {
        const char* name;
        int originX, originY, width, height;  // the window's client area
        bool areaKnown;                       // the camera is told the screen's size
        std::pair<int, int> home;             // where the pointer is held
    } cases[] = {
        {"moved partly off to the right and down", 500, 300, 640, 480, true, {650, 450}},
        {"moved partly off to the left and up", -400, -300, 640, 480, true, {120, 90}},
        {"larger than the screen", -10, -20, 1024, 768, true, {400, 300}},
        {"wholly off the screen", 900, 700, 640, 480, true, {799, 599}},
        {"partly off, the screen's size unknown", 500, 300, 640, 480, false, {799, 540}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        camera.reset();
        fake::state.screenWidth = 800;
        fake::state.screenHeight = 600;
        fake::state.screenAreaKnown = k.areaKnown;
        fake::state.windowExists = true;
        fake::state.clientOriginX = k.originX;
        fake::state.clientOriginY = k.originY;
        fake::state.clientWidth = k.width;
        fake::state.clientHeight = k.height;
        camera = std::make_unique<Camera>();
        EXPECT_EQ(cursor(), k.home);
        for (int i = 0; i < 20; ++i) frame();
        EXPECT_EQ(camera->forward, Vector3(0.0f, 0.0f, -1.0f)) << "turned with no input";
        EXPECT_EQ(cursor(), k.home);
        fake::state.cursorX = k.home.first - 60;  // every home leaves room to the left
        frame();
        EXPECT_NEAR(camera->forward.x, -std::sin(0.3f), 1e-6f) << "the mouse turns from the held point";
    }
    fake::state.windowExists = false;
}

// With the focus on another program the pointer is the user's: shown, never moved, turning
// nothing. When the focus returns it is hidden and put home again, and only movement after
// that turns the view.
TEST_F(CameraControl, PointerIsHeldOnlyWithTheFocus) {
    fake::state.windowFocused = false;
    frame();
    EXPECT_EQ(fake::state.cursorCounter, 0) << "shown on focus loss";
    EXPECT_FALSE(camera->pointerHeld);
    EXPECT_TRUE(camera->mouseLook) << "the menu is still hidden";
    fake::state.cursorMoves.clear();
    for (int x : {50, 700, 1200}) {
        fake::state.cursorX = x;
        fake::state.cursorY = 20;
        frame();
        EXPECT_EQ(fake::state.cursorX, x);
    }
    EXPECT_TRUE(fake::state.cursorMoves.empty());
    EXPECT_EQ(camera->forward, Vector3(0.0f, 0.0f, -1.0f));

    fake::state.windowFocused = true;
    frame();
    EXPECT_EQ(fake::state.cursorCounter, -1) << "hidden again";
    EXPECT_EQ(fake::state.cursorX, 400);
    EXPECT_EQ(fake::state.cursorY, 300);
    EXPECT_EQ(camera->forward, Vector3(0.0f, 0.0f, -1.0f)) << "the way back home is no turn";
    moveMouse(100, 0);
    frame();
    EXPECT_NEAR(camera->forward.x, std::sin(0.5f), 1e-6f);

    // Released by the menu while unfocused, destroyed while unfocused: the pointer stays put.
    fake::state.windowFocused = false;
    frame();
    fake::state.cursorX = 5;
    camera->releaseMouse();
    camera->captureMouse();
    EXPECT_EQ(fake::state.cursorX, 5);
    EXPECT_EQ(fake::state.cursorCounter, 0);
    camera.reset();
    EXPECT_EQ(fake::state.cursorX, 5);
    EXPECT_EQ(fake::state.cursorCounter, 0);
}

// A camera built while another program has the focus leaves the pointer alone.
TEST_F(CameraControl, BuiltWithoutTheFocusTakesNothing) {
    camera.reset();
    fake::state.cursorCounter = 0;
    fake::state.cursorMoves.clear();
    fake::state.windowFocused = false;
    camera = std::make_unique<Camera>();
    EXPECT_TRUE(camera->mouseLook);
    EXPECT_EQ(fake::state.cursorCounter, 0);
    EXPECT_TRUE(fake::state.cursorMoves.empty());
}

// The start pose is slightly too long; the first still update normalises it.
TEST_F(CameraControl, FirstUpdateFromTheStartPose) {
    startPose();
    frame(200.0f);
    EXPECT_NEAR(length(camera->forward), 1.0f, 1e-6f);
    EXPECT_NEAR(length(camera->up), 1.0f, 1e-6f);
    // About (0, 7.29, 9.02): 11.6 units back along the normalised start direction.
    const float scale = 11.6f / std::sqrt(0.63f * 0.63f + 0.78f * 0.78f);
    expectNear(camera->position, Vector3(0.0f, 0.63f * scale, 0.78f * scale), 1e-5f, "eye");
}

// ---- In the pool's box (half size 5 about the origin, as the scene gives it) ----

// The box less the margin, where the eye and the centre may be.
bool insideInnerBox(const Vector3& p, float halfSize = 5.0f) {
    const float reach = halfSize - Camera::boxMargin + 1e-4f;
    return std::fabs(p.x) <= reach && std::fabs(p.y) <= reach && std::fabs(p.z) <= reach;
}

struct CameraInBox : CameraControl {
    void SetUp() override {
        CameraControl::SetUp();
        camera->boxHalfSize = 5.0f;
    }
    // Holds `key` for `seconds` at uneven frame times (20 to 100 frames a second), checking
    // the eye after every frame.
    void holdFor(int key, float seconds) {
        hold(key);
        const float rates[] = {20.0f, 100.0f, 60.0f, 33.0f, 90.0f};
        float elapsed = 0.0f;
        for (int i = 0; elapsed < seconds; ++i) {
            const float fps = rates[i % 5];
            frame(fps);
            elapsed += 1.0f / fps;
            ASSERT_TRUE(insideInnerBox(camera->position)) << "key " << key << " after " << elapsed << " s";
            ASSERT_TRUE(insideInnerBox(camera->orbitCenter)) << "key " << key << " after " << elapsed << " s";
        }
        keyState[key] = 0;
    }
};

// R: the default pose would put the eye 10 units out, outside the box; the eye comes in to
// the front wall's margin, still looking at the centre along -z, and that distance is the
// one set, so W then moves the eye with the centre at once.
TEST_F(CameraInBox, ResetViewsFromInside) {
    startPose();
    frame();
    hold('R');
    frame();
    expectNear(camera->position, Vector3(0.0f, 0.0f, 5.0f - Camera::boxMargin), 1e-5f, "eye");
    EXPECT_EQ(camera->forward, Vector3(0.0f, 0.0f, -1.0f));
    EXPECT_EQ(camera->orbitCenter, Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(camera->orbitDistance, 5.0f - Camera::boxMargin, 1e-5f);
    releaseKeys();
    hold('W');
    frame(50.0f);
    EXPECT_NEAR(camera->position.z, 5.0f - Camera::boxMargin - 0.1f, 1e-5f);
}

// Every moving key held for seconds from the start pose keeps the eye and the centre inside
// the margin, and the eye on the view line through the centre; turning still turns.
TEST_F(CameraInBox, HeldKeysNeverLeaveTheBox) {
    for (int key : std::initializer_list<int>{vk::Home, 'W', 'S', vk::End, 'A', 'D', vk::Insert, vk::Delete, vk::Up, vk::Down, vk::Add}) {
        SCOPED_TRACE(key);
        camera->reset();
        startPose();
        holdFor(key, 4.0f);
        if (HasFatalFailure()) return;
        const Vector3 back = camera->position - camera->orbitCenter;
        EXPECT_LE(length(back), camera->orbitDistance + 1e-4f);
        EXPECT_NEAR(length(back + length(back) * camera->forward), 0.0f, 1e-4f) << "eye off the view line";
        const Vector3 before = camera->forward;
        holdFor(vk::Left, 0.5f);
        if (HasFatalFailure()) return;
        EXPECT_LT(dot(before, camera->forward), 0.9f) << "no longer turns";
    }
}

// The distance shortens where the wall comes first and grows again to the distance the user
// set once the wall is behind: turning the eye from the front wall to look along the length of
// the box brings it back out to the full distance.
TEST_F(CameraInBox, DistanceShortensAtTheWallAndGrowsBack) {
    camera->orbitDistance = 3.0f;
    frame();  // centre at the origin, looking along -z: 3 units fit
    expectNear(camera->position, Vector3(0.0f, 0.0f, 3.0f), 1e-5f, "free");
    hold('S');
    for (int i = 0; i < 50; ++i) frame(50.0f);  // the centre 5 units back: the wall is near
    keyState['S'] = 0;
    EXPECT_NEAR(camera->position.z, 5.0f - Camera::boxMargin, 1e-5f);
    EXPECT_NEAR(camera->orbitCenter.z, 5.0f - Camera::boxMargin, 1e-5f);  // the centre stops at the margin too
    EXPECT_EQ(camera->orbitDistance, 3.0f);
    // Half a turn: the wall is now in front, the eye swings out to its 3 units behind.
    camera->turnLevel(0.0f, 3.14159265f);
    frame();
    EXPECT_NEAR(length(camera->position - camera->orbitCenter), 3.0f, 1e-4f);
    EXPECT_NEAR(camera->position.z, 4.75f - 3.0f, 1e-3f);
}

// Keypad plus held against the wall grows the distance no further than the box's diagonal,
// so keypad minus brings the eye nearer again within moments.
TEST_F(CameraInBox, DistanceStopsAtTheDiagonal) {
    const float diagonal = 2.0f * (5.0f - Camera::boxMargin) * std::sqrt(3.0f);
    holdFor(vk::Add, 10.0f);
    if (HasFatalFailure()) return;
    EXPECT_NEAR(camera->orbitDistance, diagonal, 1e-4f);
    releaseKeys();
    camera->orbitCenter = Vector3(0.0f, 0.0f, -4.0f);  // the wall 8.75 behind along the view line
    hold(vk::Subtract);
    for (int i = 0; i < 100; ++i) frame(50.0f);  // 10 units nearer
    releaseKeys();
    frame();
    EXPECT_NEAR(length(camera->position - camera->orbitCenter), diagonal - 10.0f, 1e-3f);
}

// Without a box (boxHalfSize 0) the eye goes where the distance puts it.
TEST_F(CameraControl, NoBoxNoBounds) {
    hold(vk::Add);
    for (int i = 0; i < 100; ++i) frame(50.0f);
    EXPECT_NEAR(camera->position.z, 20.0f, 1e-3f);
}

TEST(CameraRotation, RotateAboutAxis) {
    struct Case {
        Vector3 v;
        float degrees;
        Vector3 axis, expected;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, -1.0f}, 90.0f, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},   // right-handed
        {{0.0f, 0.0f, -1.0f}, 90.0f, {3.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},   // axis normalised
        {{1.0f, 0.0f, 0.0f}, 90.0f, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, -1.0f}},
        {{1.0f, 2.0f, 3.0f}, 60.0f, {0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 1.5f}},    // zero axis: cos only
        {{2.0f, 0.0f, 0.0f}, 45.0f, {1.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}},    // along the axis
    };
    for (const Case& k : cases) {
        Vector3 v = k.v;
        Camera::rotateAboutAxis(v, k.degrees, k.axis);
        expectNear(v, k.expected, 1e-6f, "rotation");
    }
}

TEST_F(CameraControl, ViewMatrixEqualsLookAt) {
    const Vector3 forward = normalize(Vector3(0.3f, -0.5f, -0.8f));
    const Vector3 right = normalize(cross(forward, Vector3(0.0f, 1.0f, 0.0f)));
    camera->forward = forward;
    camera->right = right;
    camera->up = cross(right, forward);
    camera->position = Vector3(1.5f, 4.0f, 6.25f);

    GLfloat expected[16], actual[16];
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const Vector3 p = camera->position, t = p + forward, u = camera->up;
    gluLookAt(p.x, p.y, p.z, t.x, t.y, t.z, u.x, u.y, u.z);
    glGetFloatv(GL_MODELVIEW_MATRIX, expected);
    glLoadIdentity();
    glTranslatef(9.0f, 9.0f, 9.0f);  // loaded, not multiplied
    camera->applyView();
    glGetFloatv(GL_MODELVIEW_MATRIX, actual);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "element " << i;
}

}  // namespace
