// The scene's settings menus and text stage on a whole Scene built through the fake platform
// seam in a throw-away folder with data/ linked: the items of both menus, their start values,
// the preset hotkeys, the language switch with its copy of item state, the menu-less build
// without cube maps, the font step of construction and the overlays after the screenshot.
#include "scene/SettingsMenus.h"

#include "camera/Camera.h"
#include "platform/GlCapabilities.h"
#include "platform/ShellState.h"
#include "scene/Scene.h"
#include "support/FakePlatform.h"
#include "support/GlContext.h"
#include "support/SceneFixture.h"
#include "ui/BitmapFont.h"
#include "ui/Menu.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

class SettingsMenusTest : public SceneFixture<800, 600> {
protected:
    void press(int key) {
        keyState[key] = 1;
        frame();
    }
    void pressControlL() {
        keyState[vk::Control] = 1;
        keyState['L'] = 1;
        frame();
        keyState[vk::Control] = 0;
    }
    Menu& shownMenu() const { return englishLanguage ? *scene->englishMenu : *scene->slovakMenu; }
    // Puts the cursor on item k of the shown menu.
    void pointAt(int k) {
        const MenuLayout layout = shownMenu().layout();
        fake::state.cursorX = 11 * layout.textColumn + 5;
        fake::state.cursorY = 16 * (layout.topRow + k) + 8;
    }
    bool surfaceFlat() const {
        for (const Vector3& p : scene->water.positions) {
            if (p.y != 0.0f) return false;
        }
        return true;
    }
    // A frame with F12 held: `shown` gets the frame read back, `shot` the bytes of the screenshot
    // file it saved as `name`, which must be a whole 24-bit picture of the window.
    void screenshotFrame(const char* name, std::vector<std::uint8_t>& shown, std::vector<std::uint8_t>& shot) {
        keyState[vk::F12] = 1;
        frame();
        shown = fake::glContext()->readPixels();
        std::ifstream file(name, std::ios::binary);
        shot.assign(std::istreambuf_iterator<char>(file), {});
        ASSERT_EQ(shot.size(), 54u + 3u * width * height);
    }
    // Bright pixels (red above 100) in the rectangle [x0, x1) x [y0, y1), y from the bottom, of a
    // frame read back (four bytes a pixel) or of a screenshot file (a 54-byte header, then three
    // bytes a pixel, blue first).
    static int frameInk(const std::vector<std::uint8_t>& frame, int x0, int y0, int x1, int y1) {
        return ink(frame.data(), 4, x0, y0, x1, y1);
    }
    static int shotInk(const std::vector<std::uint8_t>& shot, int x0, int y0, int x1, int y1) {
        return ink(shot.data() + 54 + 2, 3, x0, y0, x1, y1);
    }

private:
    static int ink(const std::uint8_t* red, int pixelBytes, int x0, int y0, int x1, int y1) {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) count += red[(y * width + x) * pixelBytes] > 100 ? 1 : 0;
        return count;
    }
};

struct ItemRow {
    MenuItemKind kind;
    const char* english;
    const char* slovak;
    int hotkey;
    const void* bound;
};

TEST_F(SettingsMenusTest, BothMenusHoldTheSameItemsInOrder) {
    build();
    Scene& s = *scene;
    const ItemRow rows[] = {
        {MenuLabel, "Show/hide menu - key F1", "Zobrazenie/skrytie menu klavesa F1", -1, nullptr},
        {MenuKeyState, "Help", "Help", 'H', &s.showHelp},
        {MenuLabel, "", "", -1, nullptr},
        {MenuChoiceList, "Drawing", "Kreslenie", 'K', &s.drawMode},
        {MenuLabel, "Setting equation for reflection / refraction", "Nastavenie vzorca pre pomer odrazu k lomu", -1, nullptr},
        {MenuChoiceList, "Fresnel equation", "Fresnel vzorec", -1, &s.fresnelFormula},
        {MenuSlider, "Ratio reflection to refraction", "Pomer medzi lomom a odrazom", -1, &s.reflectionRatio},
        {MenuToggle, "Use cubemapping", "Pouzivaj cubemapping", -1, &s.useCubeMap},
        {MenuChoiceList, "Quality refraction ray", "Kvalita lomeneho luca", -1, &s.refractionQuality},
        {MenuToggle, "Draw normal vectors", "Kresli normaly", -1, &s.drawNormals},
        {MenuToggle, "Draw sky box", "Kresli sky box", -1, &s.drawSkyBox},
        {MenuLabel, "", "", -1, nullptr},
        {MenuLabel, "    Rain setting", "    Nastavenie dazda", -1, nullptr},
        {MenuSlider, "Wavelength", "Vlnova dlzka", -1, &s.dropWavelength},
        {MenuSlider, "Amplitude", "Amplituda", -1, &s.dropAmplitude},
        {MenuSlider, "Raindrops per second", "Kvapiek za sekundu", -1, &s.raindropsPerSecond},
        {MenuButton, "One drop", "Pad jednej kvapky", 'B', &s.oneDrop},
        {MenuLabel, "", "", -1, nullptr},
        {MenuLabel, "    Water setting", "    Nastavenie vody", -1, nullptr},
        {MenuSlider, "Change of velocity", "Zmena rychlosti", -1, &s.velocityChange},
        {MenuSlider, "Falling off in percent", "Utlm v percentach", -1, &s.dampingPercent},
        {MenuSlider, "Relative refraction index", "Relativny index lomu", -1, &s.relativeIndex},
        {MenuKeyState, "Reset height surface", "Reset vysky hladiny", 'N', &s.resetSurface},
        {MenuLabel, "Divide sets to use left and right arrow", "Delenie nastavuj sipkami vlavo a vpravo", -1, nullptr},
        {MenuChoiceList, "Divide", "Delenie", -1, &s.gridDivision},
        {MenuButton, "Slovensky jazyk", "English language", -1, &s.switchLanguage},
        {MenuToggle, "Caustics", "Kaustiky", 'C', &s.caustics},
        {MenuSlider, "Sun from the zenith, degrees", "Slnko od zenitu, stupne", -1, &s.sunZenith},
        {MenuSlider, "Sun's azimuth, degrees", "Azimut slnka, stupne", -1, &s.sunAzimuth},
    };
    ASSERT_EQ(s.englishMenu->items.size(), std::size(rows));
    ASSERT_EQ(s.slovakMenu->items.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(::testing::Message() << "item " << i + 1);
        for (const Menu* menu : {s.englishMenu.get(), s.slovakMenu.get()}) {
            const MenuItem& item = menu->items[i];
            EXPECT_EQ(item.kind, rows[i].kind);
            EXPECT_STREQ(item.text, menu == s.englishMenu.get() ? rows[i].english : rows[i].slovak);
            EXPECT_EQ(item.hotkey, rows[i].hotkey);
            const void* bound = item.kind == MenuSlider ? static_cast<const void*>(item.boundFloat)
                                                        : static_cast<const void*>(item.bound);
            EXPECT_EQ(bound, rows[i].bound);
        }
    }
    EXPECT_EQ(s.water.ratioSetting, &s.reflectionRatio);
    EXPECT_EQ(s.water.qualitySetting, &s.refractionQuality);
}

TEST_F(SettingsMenusTest, ChoiceListsAndSlidersStartWhereTheSettingsStart) {
    build();
    const Scene& s = *scene;
    for (const Menu* menu : {s.englishMenu.get(), s.slovakMenu.get()}) {
        const bool english = menu == s.englishMenu.get();
        SCOPED_TRACE(english ? "English" : "Slovak");
        const auto& items = menu->items;
        ASSERT_EQ(items[3].choices.size(), 7u);
        EXPECT_EQ(items[3].currentChoice, 6);
        EXPECT_STREQ(items[3].choices[6].text, "reflection + refraction");
        EXPECT_STREQ(items[3].choices[3].text, english ? "Fresnel, light - reflection, dark - refraction"
                                                       : "Fresnel, svetle je odraz, tmave je lom");
        EXPECT_STREQ(items[3].choices[5].text, english ? "Refraction" : "Refraction - lom");
        ASSERT_EQ(items[5].choices.size(), 5u);
        EXPECT_EQ(items[5].currentChoice, 0);
        EXPECT_STREQ(items[5].choices[0].text, "Fresnel ^5");
        EXPECT_STREQ(items[5].choices[3].text, english ? "Set ratio" : "Nastavitelny pomer");
        EXPECT_STREQ(items[5].choices[4].text, english ? "Schlick (physical)" : "Schlick (fyzikalny)");
        for (int i = 0; i < 5; ++i) EXPECT_EQ(items[5].choices[i].value, i);
        ASSERT_EQ(items[8].choices.size(), 3u);
        EXPECT_EQ(items[8].currentChoice, 1);
        EXPECT_STREQ(items[8].choices[1].text, english ? "Medium quality to computation refraction ray"
                                                       : "Stredna kvalita vypoctu lomeneho luca");
        ASSERT_EQ(items[24].choices.size(), 19u);
        EXPECT_EQ(items[24].currentChoice, 9);
        const std::string prefix = english ? "Divide grid for water:" : "Delenie mriezky pre vodu:";
        EXPECT_EQ(items[24].choices[0].text, prefix + "   10");
        EXPECT_EQ(items[24].choices[9].text, prefix + "  100");
        EXPECT_EQ(items[24].choices[18].text, prefix + "  500");
        const int divisions[] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 120, 140, 160, 180, 200, 250, 300, 400, 500};
        for (int i = 0; i < 19; ++i) EXPECT_EQ(items[24].choices[i].value, divisions[i]);
        for (int i = 0; i < 7; ++i) EXPECT_EQ(items[3].choices[i].value, i);

        struct Range {
            int item;
            float min, max, position;
        };
        for (const Range& r : {Range{6, 0, 1, 0.5f}, Range{13, 0.01f, 10, 0.99f / 9.99f}, Range{14, 0, 5, 0.17f},
                               Range{15, 0, 10, 0.1f}, Range{19, 0, 1, 0.3f}, Range{20, 0, 10, 0.1f},
                               Range{21, 0, 3, 1.33f / 3.0f}}) {
            EXPECT_EQ(items[r.item].minValue, r.min) << r.item;
            EXPECT_EQ(items[r.item].maxValue, r.max) << r.item;
            EXPECT_NEAR(items[r.item].position, r.position, 1e-6f) << r.item;
        }
    }
    EXPECT_EQ(s.showHelp, 0);
    EXPECT_EQ(s.drawMode, 6);
    EXPECT_EQ(s.fresnelFormula, 0);
    EXPECT_EQ(s.reflectionRatio, 0.5f);
    EXPECT_EQ(s.useCubeMap, 1);
    EXPECT_EQ(s.refractionQuality, 1);
    EXPECT_EQ(s.drawNormals, 0);
    EXPECT_EQ(s.drawSkyBox, 1);
    EXPECT_EQ(s.dropWavelength, 1.0f);
    EXPECT_EQ(s.dropAmplitude, 0.85f);
    EXPECT_EQ(s.raindropsPerSecond, 1.0f);
    EXPECT_EQ(s.oneDrop, 0);
    EXPECT_EQ(s.velocityChange, 0.3f);
    EXPECT_EQ(s.dampingPercent, 1.0f);
    EXPECT_EQ(s.relativeIndex, 1.33f);
    EXPECT_EQ(s.resetSurface, 0);
    EXPECT_EQ(s.gridDivision, 100);
    EXPECT_EQ(s.switchLanguage, 0);
}

// K steps the drawing mode, from 6 back to 0, shown menu or not; once per key-down.
TEST_F(SettingsMenusTest, KCyclesTheDrawingMode) {
    build(0);
    press('K');
    EXPECT_EQ(scene->drawMode, 0);
    EXPECT_EQ(keyState['K'], 0);
    frame();
    EXPECT_EQ(scene->drawMode, 0);
    press(vk::F1);
    press('K');
    EXPECT_EQ(scene->drawMode, 1);
    EXPECT_EQ(scene->englishMenu->items[3].currentChoice, 1);
}

// B drops one drop at the centre with the current amplitude and wavelength, in that frame.
TEST_F(SettingsMenusTest, BDropsOneDrop) {
    build(0);
    keyState['N'] = 1;  // flat to begin with
    frame();
    keyState['N'] = 0;
    ASSERT_TRUE(surfaceFlat());
    scene->dropAmplitude = 2.0f;
    WaterSurface expected = scene->water;
    const float dt = scene->frameTime;
    press('B');
    EXPECT_EQ(scene->oneDrop, 0);
    EXPECT_EQ(keyState['B'], 0);
    expected.addDrop(Vector3(0.0f, 2.0f, 0.0f), 1.0f);
    expected.rain(dt, 1.0f, 2.0f, 1.0f);
    expected.step(dt);
    for (std::size_t i = 0; i < expected.positions.size(); ++i)
        ASSERT_EQ(scene->water.positions[i].y, expected.positions[i].y) << i;
}

// N keeps the surface flat in every frame it is held, and only then; H shows the help page
// in the same way.
TEST_F(SettingsMenusTest, NAndHActWhileHeld) {
    build(0);
    keyState['N'] = 1;
    keyState['H'] = 1;
    for (int i = 0; i < 3; ++i) {
        frame();
        EXPECT_TRUE(surfaceFlat());
        EXPECT_EQ(scene->resetSurface, 1);
        EXPECT_EQ(scene->showHelp, 1);
    }
    keyState['N'] = 0;
    keyState['H'] = 0;
    scene->oneDrop = 1;
    frame();
    EXPECT_FALSE(surfaceFlat());
    EXPECT_EQ(scene->resetSurface, 0);
    EXPECT_EQ(scene->showHelp, 0);
}

// With the menu shown at start and the pointer resting on a slider row, H and N do what the
// menu says they do: the help page shows (N: the water stays flat) in every frame they are
// held, the slider stays where it was and no row takes the key.
TEST_F(SettingsMenusTest, HAndNOverAMenuRowKeepTheirMeaning) {
    const struct {
        const char* what;
        bool h, n;
    } cases[] = {{"H", true, false}, {"N", false, true}, {"H and N", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        build(1);
        pointAt(19);  // "Change of velocity", 0.3
        frame();
        ASSERT_EQ(scene->englishMenu->selectedIndex, 19);
        keyState['H'] = c.h ? 1 : 0;
        keyState['N'] = c.n ? 1 : 0;
        for (int i = 0; i < 5; ++i) {
            frame();
            EXPECT_EQ(scene->showHelp, c.h ? 1 : 0) << "frame " << i;
            EXPECT_EQ(scene->resetSurface, c.n ? 1 : 0) << "frame " << i;
            if (c.n) {
                EXPECT_TRUE(surfaceFlat());
            }
        }
        keyState['H'] = keyState['N'] = 0;
        frame();
        EXPECT_EQ(scene->showHelp, 0);
        EXPECT_FLOAT_EQ(scene->velocityChange, 0.3f);
        const Menu& menu = *scene->englishMenu;
        EXPECT_EQ(menu.items[19].hotkey, -1);
        EXPECT_EQ(menu.items[1].hotkey, 'H');
        EXPECT_EQ(menu.items[22].hotkey, 'N');
        EXPECT_EQ(menu.selectedIndex, 19);
        scene.reset();
    }
}

// Control+L switches to Slovak; the Slovak menu then shows what was changed in the English
// one: the hotkey assigned to "Wavelength", the drawing choice and the slider knob. The
// assigned key works in Slovak, and back in English the state returns.
TEST_F(SettingsMenusTest, LanguageSwitchCarriesItemState) {
    build(1);
    pointAt(13);
    frame();
    ASSERT_EQ(scene->englishMenu->selectedIndex, 13);
    press('Y');
    EXPECT_EQ(scene->englishMenu->items[13].hotkey, 'Y');
    keyState[vk::Right] = 1;
    for (int i = 0; i < 5; ++i) frame();
    keyState[vk::Right] = 0;
    const float position = scene->englishMenu->items[13].position;
    EXPECT_GT(position, 0.99f / 9.99f);
    press('K');
    EXPECT_EQ(scene->drawMode, 0);

    pressControlL();
    EXPECT_FALSE(englishLanguage);
    EXPECT_EQ(keyState['L'], 0);
    const Menu& slovak = *scene->slovakMenu;
    EXPECT_EQ(slovak.items[13].hotkey, 'Y');
    EXPECT_EQ(slovak.items[13].position, position);
    EXPECT_EQ(slovak.items[3].currentChoice, 0);

    press(vk::F1);  // hidden: the hotkey still works
    const float wavelength = scene->dropWavelength;
    keyState['Y'] = 1;
    frame();
    frame();
    keyState['Y'] = 0;
    EXPECT_NEAR(scene->dropWavelength, wavelength + 2 * 0.1f * 0.02f * 9.99f, 1e-4f);
    EXPECT_GT(slovak.items[13].position, position);

    pressControlL();
    EXPECT_TRUE(englishLanguage);
    EXPECT_EQ(scene->englishMenu->items[13].position, slovak.items[13].position);
}

// The Slovak menu's last button reads "English language": a click on it asks for the switch,
// and the next frame switches back and clears the request.
TEST_F(SettingsMenusTest, EnglishLanguageButtonSwitchesBack) {
    englishLanguage = false;
    build(1);
    pointAt(25);
    frame();
    ASSERT_EQ(scene->slovakMenu->selectedIndex, 25);
    press(vk::LButton);
    EXPECT_EQ(scene->switchLanguage, 1);
    EXPECT_FALSE(englishLanguage);
    frame();
    EXPECT_TRUE(englishLanguage);
    EXPECT_EQ(scene->switchLanguage, 0);
    frame();
    EXPECT_TRUE(englishLanguage);
}

// Without cube maps both menus leave out "Use cubemapping", so every later item moves up by
// one in both, and the copy between them still pairs like with like.
TEST_F(SettingsMenusTest, MenusWithoutCubeMapsPairTheirItems) {
    build(1);
    Menu english(scene->font.get()), slovak(scene->font.get());
    fillSettingsMenu(english, *scene, true, false);
    fillSettingsMenu(slovak, *scene, false, false);
    EXPECT_EQ(scene->useCubeMap, 0);
    ASSERT_EQ(english.items.size(), 28u);
    ASSERT_EQ(slovak.items.size(), 28u);
    EXPECT_STREQ(english.items[7].text, "Quality refraction ray");
    EXPECT_STREQ(slovak.items[7].text, "Kvalita lomeneho luca");
    EXPECT_STREQ(slovak.items[24].text, "English language");
    EXPECT_STREQ(slovak.items[25].text, "Kaustiky");
    EXPECT_STREQ(slovak.items[26].text, "Slnko od zenitu, stupne");
    EXPECT_STREQ(english.items[27].text, "Sun's azimuth, degrees");
    english.items[7].currentChoice = 2;
    english.items[12].position = 0.75f;
    english.items[12].hotkey = '5';
    copyMenuState(english, slovak);
    EXPECT_EQ(slovak.items[7].currentChoice, 2);
    EXPECT_EQ(slovak.items[12].position, 0.75f);
    EXPECT_EQ(slovak.items[12].hotkey, '5');
    EXPECT_STREQ(slovak.items[12].text, "Vlnova dlzka");
}

// The font is made right after the warnings; without its picture construction stops there.
TEST_F(SettingsMenusTest, MissingFontStopsConstruction) {
    std::filesystem::remove(folder.path() / "data" / "font.bmp");
    ASSERT_NO_FATAL_FAILURE(openWindow());
    construct();
    EXPECT_TRUE(sceneBuildFailed);
    ASSERT_EQ(fake::state.boxes.size(), 1u);
    EXPECT_EQ(fake::state.boxes[0].text, "The picture " + (folder.path() / "data" / "font.bmp").string() +
                                             " was not loaded: missing.");
    EXPECT_EQ(scene->camera, nullptr);
    EXPECT_EQ(scene->englishMenu, nullptr);
    scene.reset();  // a partly built scene can be destroyed
}

// The text comes after the screenshot: the picture saved by F12 has no frame rate, help page
// or menu, while the frame shows each (the menu in a frame without the help page).
TEST_F(SettingsMenusTest, ScreenshotHoldsNoTextButTheFrameDoes) {
    build(1);
    // A few lit points in the middle of a black picture: the rows of text stay black in 3-D.
    scene->drawMode = DrawPoints;
    scene->gridDivision = 10;
    // Looking straight up from the centre (the menu holds the camera still): the points lie
    // behind the eye and the 3-D picture is black.
    scene->camera->position = Vector3(0.0f, 0.0f, 0.0f);
    scene->camera->forward = Vector3(0.0f, 1.0f, 0.0f);
    scene->camera->up = Vector3(0.0f, 0.0f, 1.0f);
    keyState['H'] = 1;
    std::vector<std::uint8_t> frameShown, shot;
    ASSERT_NO_FATAL_FAILURE(screenshotFrame("screen000.bmp", frameShown, shot));
    const struct {
        const char* what;
        int x0, y0, x1, y1;
    } texts[] = {
        {"the frame rate, row 0", 0, 584, 44, 600},
        {"\"Program: Lumora\", row 1 from column 15", 165, 568, 330, 584},
    };
    for (const auto& text : texts) {
        EXPECT_GT(frameInk(frameShown, text.x0, text.y0, text.x1, text.y1), 0) << text.what;
        EXPECT_EQ(shotInk(shot, text.x0, text.y0, text.x1, text.y1), 0) << text.what;
    }

    // Without the help page the menu is drawn, and is not in the screenshot either.
    keyState['H'] = 0;
    std::vector<std::uint8_t> menuShown, secondShot;
    ASSERT_NO_FATAL_FAILURE(screenshotFrame("screen001.bmp", menuShown, secondShot));
    const MenuLayout layout = scene->englishMenu->layout();
    const int frameTop = 600 - 16 * layout.topRow;
    const int x0 = 11 * layout.textColumn, x1 = 11 * layout.rightColumn;
    EXPECT_GT(frameInk(menuShown, x0, frameTop, x1, frameTop + 16), 0) << "the menu's top frame row";
    EXPECT_EQ(shotInk(secondShot, x0, frameTop, x1, frameTop + 16), 0) << "the menu's top frame row";
}

// The number in the top-left corner is the frame rate averaged over about 0.2 s, as drawn
// text: at uneven frame times (12 and 32 ms in turn) it reads 45.45 (10 frames in 0.22 s),
// never one frame's own rate. The corner is compared with "45.45" printed alone.
TEST_F(SettingsMenusTest, FrameRateTextShowsTheAverage) {
    build(0);
    scene->drawMode = DrawPoints;
    Camera& camera = *scene->camera;
    camera.orbitCenter = Vector3(0.0f, 0.0f, 0.0f);  // looking straight up: a black picture
    camera.orbitDistance = 0.0f;
    camera.forward = Vector3(0.0f, 1.0f, 0.0f);
    camera.up = Vector3(0.0f, 0.0f, 1.0f);
    camera.right = Vector3(1.0f, 0.0f, 0.0f);
    for (int i = 0; i < 10; ++i) frame(i % 2 == 0 ? 0.012 : 0.032);
    EXPECT_STREQ(scene->fpsText, "45.45");
    const auto corner = [] {
        const std::vector<std::uint8_t> pixels = fake::glContext()->readPixels();
        std::vector<std::uint8_t> part;
        for (int y = 584; y < 600; ++y)
            for (int x = 0; x < 88; ++x) part.push_back(pixels[(y * width + x) * 4]);
        return part;
    };
    const std::vector<std::uint8_t> drawn = corner();
    const auto printed = [&](const char* text) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        scene->font->beginText();
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        scene->font->print(0, 0, text, 0);
        scene->font->endText();
        return corner();
    };
    EXPECT_TRUE(drawn == printed("45.45"));
    EXPECT_FALSE(drawn == printed("31.25"));  // the last frame's own rate looks otherwise
}

// While the help page shows, the menu is not drawn: its bottom rows, below the page's last
// line, stay dark, and its selection waits untouched; with H let go it is back as it was.
TEST_F(SettingsMenusTest, HelpPageHidesTheMenuWhileHeld) {
    build(1);
    scene->drawMode = DrawPoints;  // a black picture but for a few points in the middle
    scene->gridDivision = 10;
    pointAt(24);
    frame();
    const MenuLayout layout = scene->englishMenu->layout();
    const int count = static_cast<int>(scene->englishMenu->items.size());
    // Rows 29 to the bottom frame row: the help page prints nothing there.
    const int y0 = 584 - 16 * (layout.topRow + count), y1 = 584 - 16 * 29 + 16;
    const auto menuInk = [&] {
        return frameInk(fake::glContext()->readPixels(), 11 * (layout.textColumn - 1), y0,
                        11 * (layout.rightColumn + 1), y1);
    };
    ASSERT_GT(menuInk(), 0);
    keyState['H'] = 1;
    for (int i = 0; i < 3; ++i) {
        frame();
        EXPECT_EQ(menuInk(), 0) << "frame " << i;
    }
    keyState['H'] = 0;
    frame();
    EXPECT_GT(menuInk(), 0);
    EXPECT_EQ(scene->englishMenu->selectedIndex, 24);
}

// ---- A driver without cube maps (own process, see HiddenExtensions.cmake) ----

using SettingsMenusHiddenOldDriver = SettingsMenusTest;

TEST_F(SettingsMenusHiddenOldDriver, BothMenusHaveTwentyEightItems) {
    if (!std::getenv("LUMORA_HIDDEN_EXTENSIONS")) GTEST_SKIP() << "runs with extensions hidden only";
    build(1);
    ASSERT_FALSE(glCapabilities.hasCubeMap);
    EXPECT_EQ(scene->useCubeMap, 0);
    ASSERT_EQ(scene->englishMenu->items.size(), 28u);
    ASSERT_EQ(scene->slovakMenu->items.size(), 28u);
    // Right on the quality list (now item 8 of 28) changes the setting and survives a switch.
    scene->englishMenu->selectedIndex = 7;
    press(vk::Right);
    EXPECT_EQ(scene->refractionQuality, 2);
    pressControlL();
    EXPECT_EQ(scene->slovakMenu->items[7].currentChoice, 2);
    EXPECT_STREQ(scene->slovakMenu->items[7].choices[2].text, "Vysoka kvalita vypoctu lomeneho luca");
}

}  // namespace
