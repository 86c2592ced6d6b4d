// Scene: everything that happens inside one window's OpenGL context. The shell constructs it
// with the context current, forwards size changes to resize(), calls frame() once per idle loop
// pass and destroys it before the context goes (at exit and on every F4 switch). The scene owns
// what is drawn, holds every user setting as a plain field (the menus edit them in place), and
// each frame applies the settings, steps the water, draws the selected mode and the overlays.
#pragma once

#include "image/PoolBox.h"
#include "image/Texture.h"
#include "scene/FrameTimer.h"
#include "water/WaterSurface.h"

#include <memory>

class BitmapFont;
class Camera;
class FloorLight;
class Menu;
struct ScreenshotOutcome;

// Surface drawing modes.
enum DrawMode { DrawPoints = 0, DrawLines = 1, DrawTriangles = 2, DrawFresnel = 3,
                DrawReflection = 4, DrawRefraction = 5, DrawReflectionRefraction = 6 };

class Scene {
public:
    // Builds the scene in the current context; sets sceneBuildFailed when a step fails (the
    // shell then destroys the partly built scene).
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // One frame: input toggles, camera, simulation, drawing, screenshot, text overlays.
    // Only on a completely built scene (sceneBuildFailed clear).
    void frame();
    // New client size: viewport and projection (45 degrees, near 0.1, far farPlane).
    void resize(int width, int height);
    // The scene's pass over the settings file (filterForTexture, showMenu, caustics and the
    // start values of scene/StartSettings; exact key case).
    // False when the file cannot be opened.
    bool readSceneSettings(const char* path);
    // The unit direction towards the sun that sunZenith and sunAzimuth give.
    Vector3 towardsSun() const;
    // Fixed OpenGL state: texturing, depth test, light 0, material, separate specular.
    void initGlState();

    std::unique_ptr<BitmapFont> font;  // the text font, loaded at construction
    FrameTimer timer;               // time between frames
    std::unique_ptr<Camera> camera;    // the viewer, created once the pictures are loaded
    WaterSurface water;             // the simulated surface
    float currentFps = 200.0f;      // 1 / frameTime of the last frame
    float fpsTime = 0.0f;           // seconds summed for the frame-rate average
    float fpsFrames = 0.0f;         // frames summed for the frame-rate average
    float shownFps = 0.0f;          // frame rate shown on screen
    float frameTime = 0.005f;       // seconds, duration of the last frame; drives the simulation
    float farPlane = 100.0f;        // far clipping distance
    int filterForTexture = 2;       // 0..3, texture filter of every load; from the settings file
    // The pool as environment maps and as walls. Destroyed in reverse order: walls first, the
    // reflection cube map last.
    Texture reflectionCubeMap;      // built only when the driver has cube maps
    Texture refractionCubeMap;      // built only when the driver has cube maps
    // The sphere map, for reflection and refraction alike: both show the same pool from its
    // centre (the lit floor reaches the refraction cube map only).
    Texture sphereMap;
    Texture poolWalls[poolWallCount];  // right, left, ceiling, floor, back, front
    // The floor picture lit by the waves; null when the floor picture could not be read.
    std::unique_ptr<FloorLight> floorLight;
    std::unique_ptr<Menu> englishMenu;  // the settings menu in English
    std::unique_ptr<Menu> slovakMenu;   // the same items in Slovak

    // Settings edited by the menus (ranges are the menus' business).
    int showMenu = 1;               // menu visible; F1 flips it
    int showHelp = 0;               // help overlay visible (mirrors key H)
    int useCubeMap = 0;             // cube maps instead of sphere maps (1 when supported)
    int fresnelFormula = 0;         // 0 "^5", 1 "^3", 2 "^1", 3 fixed ratio, 4 Schlick
    int drawSkyBox = 1;             // draw the pool box in modes 4 to 6
    int refractionQuality = 1;      // 0 low, 1 medium, 2 high
    int switchLanguage = 0;         // one-shot request to switch the language
    float dropAmplitude = 0.85f;    // 0..5, single drops and the largest raindrop
    float dropWavelength = 1.0f;    // 0.01..10
    float raindropsPerSecond = 1.0f;  // 0..10, 0 means no rain
    int oneDrop = 0;                // one-shot request for a drop at the centre
    float dampingPercent = 1.0f;    // 0..10, copied to the water every frame
    float velocityChange = 0.3f;    // 0..1, copied to the water's speed every frame
    int resetSurface = 0;           // while 1 the surface is flattened every frame
    float relativeIndex = 1.33f;    // 0..3, relative refraction index
    int gridDivision = 100;         // grid points per side, 10..500
    float reflectionRatio = 0.5f;   // 0..1, weight of the fixed-ratio formula
    int drawMode = DrawReflectionRefraction;  // DrawMode
    int drawNormals = 0;            // draw the surface normals
    int paused = 0;                 // Space flips it: the water and the rain stand still
    int caustics = 0;               // light of the waves on the floor; from the settings file
    // Where the sun stands, for the caustics: degrees from the zenith (0..80) and of azimuth
    // (0..360: 0 over the front wall at z = -5, 90 over the right wall at x = +5); from the
    // settings file's `sun`, straight overhead without it.
    float sunZenith = 0.0f;
    float sunAzimuth = 0.0f;
    char fpsText[32] = {};          // the formatted frame rate
    // A short line that answers a key (Space, F12, C, K, Control+L) for noteSeconds, drawn with
    // the other texts, so never in a screenshot; and the start hint "F1 menu   H help" while the
    // menu is hidden at start, until the first key or for hintSeconds.
    char noteText[80] = {};         // the note shown while noteSecondsLeft > 0
    float noteSecondsLeft = 0.0f;   // seconds the note still shows
    float hintSecondsLeft = 0.0f;   // seconds the start hint still shows; 0 once a key was pressed
    static constexpr float noteSeconds = 2.0f;
    static constexpr float hintSeconds = 8.0f;
    // The drops of the middle mouse button: one where it is pressed, then one each time the
    // pointed point has moved a quarter of the wavelength while it stays held.
    int trailStarted = 0;           // the current press has dropped its first drop
    Vector3 lastTrailDrop;          // where the current press's last drop fell (y = 0)

    // Shows `english` or `slovak`, as the language in force says, as the note from now on.
    void showNote(const char* english, const char* slovak);

private:
    void updateFrameRate();
    void noteScreenshot(const ScreenshotOutcome& outcome);
    void drawNotes();
    void simulate();
    void dropWherePointed();
    bool pointedWaterPoint(Vector3& point) const;
    void lightTheFloor();
    void drawSurface();
    void drawEnvironmentMode();

    // The lit floor shown no longer matches the water: set whenever the water may have changed,
    // cleared by the floor light's update, which stores the index and the sun it lit the
    // floor with.
    bool floorLightStale = true;
    float floorLightIndex = 0.0f;
    Vector3 floorLightSun;
    // The eye is below the water's rest level this frame: the pool's pictures are tinted by
    // the water and the mirror takes the lit lower faces. Set before the surface is drawn.
    bool eyeIsUnderWater = false;
};
