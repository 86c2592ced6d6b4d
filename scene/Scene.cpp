#include "scene/Scene.h"

#include "camera/Camera.h"
#include "common/PoolSize.h"
#include "common/SettingsFile.h"
#include "common/SunDirection.h"
#include "image/EnvironmentMap.h"
#include "image/PoolBox.h"
#include "platform/GlCapabilities.h"
#include "platform/Platform.h"
#include "platform/ShellState.h"
#include "render/CombinedDrawing.h"
#include "render/FresnelView.h"
#include "render/ReflectionDrawing.h"
#include "render/RefractionDrawing.h"
#include "scene/FloorLight.h"
#include "scene/GlErrorCheck.h"
#include "scene/Screenshot.h"
#include "scene/SettingsMenus.h"
#include "scene/StartSettings.h"
#include "scene/TextOverlays.h"
#include "scene/UnderWater.h"
#include "scene/WaterPick.h"
#include "ui/BitmapFont.h"
#include "ui/Menu.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Tells the user, one box each, about the missing extensions that change what is drawn.
void warnAboutMissingExtensions() {
    const bool english = englishLanguage;
    const auto warn = [](const char* text) {
        platform::messageBox(text, "ERROR", platform::BoxButtons::Ok, platform::BoxIcon::None, true);
    };
    if (!glCapabilities.hasCubeMap) {
        warn(english ? "ARB_texture_cube_map unsupported !\nI'll use sphere mapping."
                     : "ARB_texture_cube_map nepodporovany !\nPouzije sa sphere mapping.");
    }
    if (!glCapabilities.hasMultitexture) {
        warn(english ? "GL_ARB_multitexture unsupported !" : "GL_ARB_multitexture nepodporovany !");
    }
    if (!glCapabilities.hasEnvCombine) {
        warn(english ? "GL_ARB_texture_env_combine unsupported !"
                     : "GL_ARB_texture_env_combine nepodporovany !");
    }
}

// Where the six pool pictures are and what they are stored as.
const char* const poolDirectory = "data/bazen/";
const char* const poolExtension = "jpg";

}  // namespace

Scene::Scene() {
    timer.start();
    beginPictureReports();  // each picture that fails is told about once per build

    if (!probeGlCapabilities()) {
        sceneBuildFailed = true;
        return;
    }
    // Cube maps by default wherever the driver has them.
    useCubeMap = glCapabilities.hasCubeMap ? 1 : 0;

    readSceneSettings("data/init.txt");
    warnAboutMissingExtensions();

    font = std::make_unique<BitmapFont>("data/font.bmp", &sceneBuildFailed);
    if (sceneBuildFailed) return;

    // The pool's pictures, each decoded once and handed to every texture made from them: the
    // environment maps, the walls and the lit floor. A missing picture has shown its box and set
    // sceneBuildFailed; construction goes on to the end of the loads and stops below.
    {
        EnvironmentFaces pictures;
        readPoolPictures(poolDirectory, poolExtension, pictures, poolPictureSideLimit());
        if (glCapabilities.hasCubeMap) {
            refractionCubeMap.buildCubeMap(pictures, filterForTexture);
            reflectionCubeMap.buildCubeMap(pictures, filterForTexture);
        }
        sphereMap.buildSphereMap(pictures, filterForTexture);
        // The walls clamp to their edges: wrapping would let the filter blend each wall's
        // opposite edge into its border, a light seam along every edge and corner of the box.
        loadPoolWalls(pictures, poolWalls, 0, 3);
        // The floor kept in memory for the caustics to light.
        if (!sceneBuildFailed) {
            floorLight = std::make_unique<FloorLight>();
            if (!floorLight->load(pictures, largestGridDivision)) floorLight.reset();
        }
    }

    camera = std::make_unique<Camera>();
    // The eye stays in the pool: outside it there is nothing but black.
    camera->boxHalfSize = poolHalfSize;

    // Both menus; this also gives every menu setting its start value (those the settings file
    // gave as it gave them) and points the water's ratio and quality settings at the scene.
    buildSettingsMenus(*this);

    if (sceneBuildFailed) return;
    initGlState();

    // Start pose: above and in front of the pool, looking down at its centre. The vectors are
    // slightly longer than 1; the first update normalises them.
    camera->orbitDistance = 11.6f;
    camera->position = Vector3(0.0f, 7.3f, 9.1f);
    camera->up = Vector3(0.0f, 0.78f, -0.63f);
    camera->forward = Vector3(0.0f, -0.63f, -0.78f);
    camera->fitToBox();  // inside the pool from the first frame, menu shown or not

    // The water at the start division (a division from the settings file), so the start drop
    // falls on the grid the first frame draws.
    if (gridDivision != water.columns) water.setup(gridDivision, gridDivision, 2.0f * poolHalfSize, 2.0f * poolHalfSize);
    // The start drop, then a pause of 4 seconds before the rain's first interval begins.
    water.addDrop(Vector3(0.0f, 1.0f, 0.0f), 1.0f);
    water.rainTimer = -4.0f;

    if (showMenu) camera->releaseMouse();

    // The start hint, once a run: a rebuild comes from a key, which ends the hint anyway.
    if (!startHintDone && !showMenu) hintSecondsLeft = hintSeconds;
    startHintDone = true;
}

// Here, where the parts' types are complete. The camera puts a captured cursor back.
Scene::~Scene() = default;

bool Scene::readSceneSettings(const char* path) {
    std::FILE* file = settings::openSettingsFile(path);
    if (!file) return false;
    filterForTexture = -1;
    char key[settings::bufferSize];
    char value[settings::bufferSize];
    char spaced[settings::bufferSize];
    while (settings::parseSettingsLine(file, key, value, spaced)) {
        // This pass compares keys exactly, case included.
        if (std::strcmp(key, "filterForTexture") == 0) {
            filterForTexture = settings::integerValue(value);
        } else if (std::strcmp(key, "showMenu") == 0) {
            const int shown = settings::integerValue(value);
            if (shown == 0 || shown == 1) showMenu = shown;
        } else if (std::strcmp(key, "caustics") == 0) {
            // Like showMenu: only 0 and 1 count, anything else keeps the start value.
            const int on = settings::integerValue(value);
            if (on == 0 || on == 1) caustics = on;
        } else if (std::strcmp(key, "sun") == 0) {
            parseSunValue(spaced, sunZenith, sunAzimuth);
        } else {
            applyStartSetting(*this, key, value, path);
        }
    }
    std::fclose(file);
    if (filterForTexture < 0 || filterForTexture > 3) filterForTexture = 2;
    return true;
}

Vector3 Scene::towardsSun() const { return directionTowardsSun(sunZenith, sunAzimuth); }

void Scene::initGlState() {
    // The window's own size, full screen too: a desktop full screen is the screen's size,
    // whatever size was asked for.
    int width = screenWidth, height = screenHeight;
    platform::clientSize(width, height);
    resize(width, height);

    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);

    const GLfloat ambient[] = {0.3f, 0.3f, 0.3f, 1.0f};
    const GLfloat diffuse[] = {0.7f, 0.7f, 0.7f, 1.0f};
    const GLfloat position[] = {0.0f, 0.0f, 1.0f, 0.0f};  // directional, along the view, fixed to the eye
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glEnable(GL_LIGHT0);

    const GLfloat white[] = {1.0f, 1.0f, 1.0f, 1.0f};
    glMaterialfv(GL_FRONT, GL_AMBIENT, white);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, white);
    // Specular light added after texturing, so a texture cannot darken a highlight away.
    if (glCapabilities.hasSeparateSpecular) glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);

    glCullFace(GL_BACK);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void Scene::resize(int width, int height) {
    // The driver takes no viewport beyond its limit (software drivers crash on one): a bigger
    // window is drawn in its lower-left corner at the largest size, and screenshots, which
    // take the viewport's size, stay within it too.
    GLint maxDims[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxDims);
    if (maxDims[0] > 0 && width > maxDims[0]) width = maxDims[0];
    if (maxDims[1] > 0 && height > maxDims[1]) height = maxDims[1];
    viewportWidth = width;
    viewportHeight = height;
    if (height == 0) height = 1;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, static_cast<double>(width) / height, 0.1, farPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void Scene::frame() {
    glcheck::checkGlErrors("the previous frame");
    // The first key ends the start hint (mouse buttons, entries 1 to 4, do not).
    for (int code = vk::Back; code < 256 && hintSecondsLeft > 0.0f; ++code)
        if (keyState[code]) hintSecondsLeft = 0.0f;
    // Language switch: Control+L or the menu's request.
    if ((keyState[static_cast<unsigned char>('L')] && keyState[vk::Control]) || switchLanguage) {
        englishLanguage = !englishLanguage;
        keyState[static_cast<unsigned char>('L')] = 0;
        switchLanguage = 0;
        showNote("English language", "Slovensky jazyk");
        // What the user changed on the items carries over to the other language's menu.
        if (englishLanguage) {
            copyMenuState(*slovakMenu, *englishMenu);
        } else {
            copyMenuState(*englishMenu, *slovakMenu);
        }
    }
    // Menu toggle: the shown menu gets the mouse, the hidden one gives it to the camera.
    if (keyState[vk::F1]) {
        showMenu = !showMenu;
        keyState[vk::F1] = 0;
        if (showMenu) {
            camera->releaseMouse();
        } else {
            camera->captureMouse();
        }
    }
    // Hotkeys work whether the menu is shown or not.
    Menu* menu = englishLanguage ? englishMenu.get() : slovakMenu.get();
    const int modeBefore = drawMode, causticsBefore = caustics;
    menu->handleHotkeys(0.02f);
    if (drawMode != modeBefore) {
        char english[80], slovak[80];
        std::snprintf(english, sizeof english, "Drawing: %s", drawModeName(drawMode, true));
        std::snprintf(slovak, sizeof slovak, "Kreslenie: %s", drawModeName(drawMode, false));
        showNote(english, slovak);
    }
    if (caustics != causticsBefore) {
        if (caustics) {
            showNote("Caustics on", "Kaustiky zapnute");
        } else {
            showNote("Caustics off", "Kaustiky vypnute");
        }
    }

    // The camera stands still while the menu is shown. Its view goes to OpenGL here, so that
    // the simulation's drops where the user points take this frame's view.
    if (showMenu) {
        camera->applyView();
    } else {
        camera->update(currentFps);
    }
    glcheck::checkGlErrors("camera");

    simulate();
    glcheck::checkGlErrors("simulation");

    lightTheFloor();
    glcheck::checkGlErrors("caustics");

    // The clear comes after the light maps' uploads, not before: nothing is drawn until here,
    // so the picture is the same, but a clear already queued makes the software driver finish
    // it on its rasteriser threads before it takes a texture, and the uploads wait for that.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // From under the water, the pictures of the pool (modes 4 to 6) are seen through water: the
    // water's colour tints them and swallows the far ones, the surface and the box alike.
    eyeIsUnderWater = eyeUnderWater(water, camera->position);
    const bool tinted = eyeIsUnderWater && drawMode > DrawFresnel;
    if (tinted) beginUnderWaterTint();

    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    drawSurface();

    glDisable(GL_LIGHTING);
    if (drawNormals) water.drawNormalVectors(0.1f);
    glcheck::checkGlErrors("surface");

    // The pool box around the reflecting and refracting modes, seen only from inside.
    glEnable(GL_TEXTURE_2D);
    if (tinted) underWaterTintByDepth();
    if (drawSkyBox && drawMode > DrawFresnel) {
        glEnable(GL_CULL_FACE);
        drawPoolBox(poolWalls, poolHalfSize);
        glDisable(GL_CULL_FACE);
    }
    if (tinted) endUnderWaterTint();
    glcheck::checkGlErrors("pool box");

    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);

    // Screenshot of the finished 3-D picture, before any text is drawn over it.
    if (keyState[vk::F12]) {
        ScreenshotOutcome outcome;
        takeScreenshot(0, 0, viewportWidth, viewportHeight, &outcome);
        keyState[vk::F12] = 0;
        noteScreenshot(outcome);
    }
    glcheck::checkGlErrors("screenshot");

    font->beginText();  // 2-D texturing is on since the pool-box step
    // Timing, measured after the picture is drawn: the next frame's simulation uses it.
    frameTime = timer.elapsedSeconds();
    currentFps = 1.0f / frameTime;
    timer.restart();
    updateFrameRate();
    drawFrameRateText(*font, shownFps, fpsText, sizeof fpsText);
    if (showHelp) drawHelpOverlay(*font, englishLanguage);
    drawNotes();
    font->endText();
    glcheck::checkGlErrors("text");

    // The help page covers the screen; the menu beneath it would make both unreadable. It
    // keeps its state and comes back when the help key is let go.
    if (showMenu && !showHelp) menu->drawAndHandleInput(0.02f);
    glcheck::checkGlErrors("menu");
}

// The water's part of a frame. Space pauses it: while paused nothing moves, damps or rains,
// and whatever would change the water (B, the middle button, N) waits for the end of the
// pause; a new grid division is still built at once, flat, since the drawing needs its arrays.
// The frame times while paused are never given to the water, so it resumes where it stood.
void Scene::simulate() {
    if (keyState[vk::Space]) {
        paused = !paused;
        keyState[vk::Space] = 0;
        if (paused) {
            showNote("Paused", "Pozastavene");
        } else {
            showNote("Resumed", "Pokracuje");
        }
    }
    if (gridDivision != water.columns) {
        water.setup(gridDivision, gridDivision, 2.0f * poolHalfSize, 2.0f * poolHalfSize);
        floorLightStale = true;
    }
    if (paused) {
        trailStarted = 0;  // a held middle button starts a new trail after the pause
        return;
    }
    floorLightStale = true;
    if (resetSurface) water.reset();
    if (oneDrop) {
        water.addDrop(Vector3(0.0f, dropAmplitude, 0.0f), dropWavelength);
        oneDrop = 0;
    }
    dropWherePointed();
    water.speed = velocityChange;
    water.damping = dampingPercent;
    water.rain(frameTime, raindropsPerSecond, dropAmplitude, dropWavelength);
    water.step(frameTime);
}

// The caustics light the floor in the modes that show it (4 to 6: the pool box, and through the
// refraction cube map), from the surface as it is drawn this frame. Turned off, the floor gets
// its plain picture back at once; in modes 0 to 3 a lit floor waits, unseen, for the next
// update. While the water stands still (paused) and the index and the sun are the ones last lit
// with, the lit floor shown is already this frame's, and its whole work is skipped.
void Scene::lightTheFloor() {
    if (!floorLight) return;
    const Texture* cubeMap = glCapabilities.hasCubeMap ? &refractionCubeMap : nullptr;
    if (caustics && drawMode > DrawFresnel) {
        const Vector3 sun = towardsSun();
        if (floorLight->litShown && !floorLightStale && relativeIndex == floorLightIndex && sun == floorLightSun) return;
        floorLight->update(water.columns, water.positions.data(), water.normals.data(), relativeIndex, sun, poolWalls,
                           cubeMap);
        floorLightStale = false;
        floorLightIndex = relativeIndex;
        floorLightSun = sun;
    } else if (!caustics && floorLight->litShown) {
        floorLight->restore(poolWalls, cubeMap);
    }
}

// The drawing-mode dispatch. Lighting is on only for the plain modes.
void Scene::drawSurface() {
    switch (drawMode) {
    case DrawPoints:
        glEnable(GL_LIGHTING);
        water.drawPoints();
        break;
    case DrawLines:
        glEnable(GL_LIGHTING);
        water.drawLines();
        break;
    case DrawTriangles:
        glEnable(GL_LIGHTING);
        water.drawTriangles();
        break;
    case DrawFresnel:
        drawFresnelView(water, camera->position, relativeIndex, fresnelFormula);
        break;
    case DrawReflection:
    case DrawRefraction:
    case DrawReflectionRefraction:
        drawEnvironmentMode();
        break;
    default:
        break;
    }
}

// Modes 4 to 6: cube maps when chosen and the driver has them (the menu can turn the setting
// on without them), sphere maps otherwise; mode 6 in one pass where multitexture and
// env_combine allow it, else in two passes, which always take the sphere maps.
// From under the water the mirror shows the pool below, whose lower faces only the refraction
// cube map carries lit by the caustics; its upper faces are the reflection map's, so the
// vertices seen from above (waves over an eye at the waterline) reflect as they always did.
void Scene::drawEnvironmentMode() {
    const bool cube = useCubeMap && glCapabilities.hasCubeMap;
    const Vector3 eye = camera->position;
    const GLuint mirrorCube = eyeIsUnderWater ? refractionCubeMap.glName : reflectionCubeMap.glName;
    if (drawMode == DrawReflection) {
        if (cube) {
            drawReflectionCubeMap(water, mirrorCube);
        } else {
            drawReflectionSphereMap(water, sphereMap.glName);
        }
    } else if (drawMode == DrawRefraction) {
        if (cube) {
            drawRefractionCubeMap(water, eye, relativeIndex, refractionCubeMap.glName);
        } else {
            drawRefractionSphereMap(water, eye, relativeIndex, sphereMap.glName);
        }
    } else if (!glCapabilities.hasMultitexture || !glCapabilities.hasEnvCombine) {
        drawCombinedTwoPass(water, eye, relativeIndex, sphereMap.glName,
                            sphereMap.glName, fresnelFormula);
    } else if (cube) {
        drawCombinedCubeMap(water, eye, relativeIndex, mirrorCube, refractionCubeMap.glName,
                            fresnelFormula);
    } else {
        drawCombinedSphereMap(water, eye, relativeIndex, sphereMap.glName,
                              sphereMap.glName, fresnelFormula);
    }
}

// The middle mouse button drops drops where the user points, with the menu's amplitude and
// wavelength like the "One drop" button: at once where it is pressed, and while it is held a
// trail, a drop each time the pointed point has moved a quarter of the wavelength from the
// last one, so that the rings of neighbouring drops overlap into a wake. One drop a frame at
// most, however far the pointer jumps; pointing off the water drops nothing and keeps the
// trail's last drop.
void Scene::dropWherePointed() {
    if (!keyState[vk::MButton]) {
        trailStarted = 0;
        return;
    }
    Vector3 point;
    if (!pointedWaterPoint(point)) return;
    if (trailStarted) {
        const float dx = point.x - lastTrailDrop.x, dz = point.z - lastTrailDrop.z;
        const float spacing = 0.25f * dropWavelength;
        if (dx * dx + dz * dz < spacing * spacing) return;
    }
    water.addDrop(Vector3(point.x, dropAmplitude, point.z), dropWavelength);
    lastTrailDrop = point;
    trailStarted = 1;
}

// The water point the user points at: under the cursor while the menu shows it, else (the
// camera holds the cursor at the screen's centre) under the middle of the picture, where the
// camera looks. By the projection and the camera's view as OpenGL holds them in this frame.
bool Scene::pointedWaterPoint(Vector3& point) const {
    float x = viewportWidth / 2.0f, y = viewportHeight / 2.0f;
    if (showMenu) {
        int cursorX = 0, cursorY = 0, originX = 0, originY = 0;
        platform::getCursorPos(cursorX, cursorY);
        platform::clientOrigin(originX, originY);
        x = static_cast<float>(cursorX - originX) + 0.5f;  // the centre of the cursor's pixel
        y = static_cast<float>(cursorY - originY) + 0.5f;
    }
    Matrix4 projection, view;
    glGetFloatv(GL_PROJECTION_MATRIX, projection.m);
    glGetFloatv(GL_MODELVIEW_MATRIX, view.m);
    return waterPointAt(projection, view, viewportWidth, viewportHeight, x, y, 0.5f * water.sizeX,
                        0.5f * water.sizeZ, point);
}

void Scene::updateFrameRate() {
    const float d = 1.0f / currentFps;
    if (d > 0.04f) {
        // Slow frames are shown at once, unaveraged.
        fpsTime = 0.0f;
        fpsFrames = 0.0f;
        shownFps = 1.0f / d;
        return;
    }
    fpsTime += d;
    fpsFrames += 1.0f;
    if (fpsTime > 0.2f) {
        shownFps = fpsFrames / fpsTime;
        fpsTime = 0.0f;
        fpsFrames = 0.0f;
    }
}

void Scene::showNote(const char* english, const char* slovak) {
    std::snprintf(noteText, sizeof noteText, "%s", inLanguage(english, slovak));
    noteSecondsLeft = noteSeconds;
}

// F12's answer: the file's name (with its folder when the line has room), or why there is none.
void Scene::noteScreenshot(const ScreenshotOutcome& outcome) {
    switch (outcome.failure) {
    case ScreenshotFailure::None: {
        const char* path = outcome.path.c_str();
        const char* name = std::strrchr(path, '/');
        const char* said = std::strlen(path) <= 60 || !name ? path : name + 1;
        char english[80], slovak[80];
        std::snprintf(english, sizeof english, "Saved %s", said);
        std::snprintf(slovak, sizeof slovak, "Ulozene %s", said);
        showNote(english, slovak);
        break;
    }
    case ScreenshotFailure::AllNamesTaken:
        showNote("No screenshot: screen000.bmp to screen999.bmp all exist",
                 "Ziadny screenshot: screen000.bmp az screen999.bmp uz su");
        break;
    case ScreenshotFailure::FolderRefuses:
        showNote("No screenshot: the folder takes no new file", "Ziadny screenshot: do priecinka sa neda zapisat");
        break;
    case ScreenshotFailure::WriteFailed:
        showNote("No screenshot: the file could not be written (disk full?)",
                 "Ziadny screenshot: subor sa nedal zapisat (plny disk?)");
        break;
    case ScreenshotFailure::NoMemory:
        showNote("No screenshot: not enough memory", "Ziadny screenshot: malo pamate");
        break;
    case ScreenshotFailure::BadArea:
        showNote("No screenshot: the window has no picture of a size to save",
                 "Ziadny screenshot: okno nema obraz, ktory by sa dal ulozit");
        break;
    }
}

// The note, else the start hint while the menu stays hidden; both age by the frame's time (at
// most half a second a frame, so a long first frame or a stall does not eat them).
void Scene::drawNotes() {
    const float age = frameTime < 0.5f ? frameTime : 0.5f;
    if (showMenu) hintSecondsLeft = 0.0f;
    if (noteSecondsLeft > 0.0f) {
        drawNoteLine(*font, noteText);
        noteSecondsLeft -= age;
    } else if (hintSecondsLeft > 0.0f) {
        drawNoteLine(*font, inLanguage("F1 menu   H help", "F1 menu   H pomoc"));
        hintSecondsLeft -= age;
    }
}
