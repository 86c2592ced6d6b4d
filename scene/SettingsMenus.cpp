#include "scene/SettingsMenus.h"

#include "common/SunDirection.h"
#include "platform/GlCapabilities.h"
#include "scene/Scene.h"
#include "ui/Menu.h"

#include <cstdio>

namespace {

struct Words {
    const char* english;
    const char* slovak;
};

// The row index becomes the value of the choice for scene.drawMode, so the rows must keep the
// order of DrawMode: row 4, "Reflection", stands for DrawReflection = 4.
const Words drawModeChoices[] = {
    {"Points", "Body"},
    {"Lines", "Ciary"},
    {"Triangles", "Trojuholniky"},
    {"Fresnel, light - reflection, dark - refraction", "Fresnel, svetle je odraz, tmave je lom"},
    {"Reflection", "Reflection - odraz"},
    {"Refraction", "Refraction - lom"},
    {"reflection + refraction", "reflection + refraction"},
};

const Words fresnelChoices[] = {
    {"Fresnel ^5", "Fresnel ^5"},
    {"Fresnel ^3", "Fresnel ^3"},
    {"Fresnel ^1", "Fresnel ^1"},
    {"Set ratio", "Nastavitelny pomer"},
    {"Schlick (physical)", "Schlick (fyzikalny)"},
};
static_assert(sizeof fresnelChoices / sizeof fresnelChoices[0] == lastFresnelFormula + 1,
              "lastFresnelFormula is the last choice's value");

const Words qualityChoices[] = {
    {"Low quality to computation refraction ray", "Nizka kvalita vypoctu lomeneho luca"},
    {"Medium quality to computation refraction ray", "Stredna kvalita vypoctu lomeneho luca"},
    {"High quality to computation refraction ray", "Vysoka kvalita vypoctu lomeneho luca"},
};

// The steps widen as the grid gets finer: 10 up to 100, 20 up to 200, then 50 and finally 100.
// Keep the list ascending, because the assertion below compares just the last entry with
// largestGridDivision.
constexpr int gridDivisions[] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 120, 140, 160, 180, 200, 250, 300, 400, 500};
static_assert(gridDivisions[sizeof gridDivisions / sizeof gridDivisions[0] - 1] == largestGridDivision,
              "the last grid choice is the largest");

// Choices valued 0, 1, 2, ... in table order.
template <int N>
void addIndexedChoices(Menu& menu, const Words (&choices)[N], bool english) {
    // The address handed over is that of the loop counter, which changes on the next pass and is
    // gone after the loop, so it is good for passing the number during the call and no longer.
    for (int value = 0; value < N; ++value)
        menu.addChoice(english ? choices[value].english : choices[value].slovak, &value);
}

void addGridChoices(Menu& menu, bool english) {
    const char* prefix = english ? "Divide grid for water:" : "Delenie mriezky pre vodu:";
    // Iterating by reference makes &division point into the static table instead of at a copy that
    // lives for one pass.
    for (const int& division : gridDivisions) {
        char text[40];
        // The longer prefix, the Slovak one, has 25 characters; with five places for the number
        // and the terminator that is 31 of the 40 bytes. A longer label would be cut off by
        // snprintf, not overflow.
        std::snprintf(text, sizeof text, "%s%5d", prefix, division);
        menu.addChoice(text, &division);
    }
}

// Items 1 to 11: help, drawing mode, reflection/refraction formula and the drawing switches.
void addDrawingItems(Menu& menu, Scene& scene, bool english, bool withCubeMap) {
    const auto say = [english](const char* en, const char* sk) { return english ? en : sk; };
    menu.addLabel(say("Show/hide menu - key F1", "Zobrazenie/skrytie menu klavesa F1"));
    menu.addKeyState("Help", 'H', &scene.showHelp);
    menu.addLabel("");
    menu.addChoiceList(say("Drawing", "Kreslenie"), 'K', &scene.drawMode);
    addIndexedChoices(menu, drawModeChoices, english);
    menu.selectChoice(scene.drawMode);
    menu.addLabel(say("Setting equation for reflection / refraction", "Nastavenie vzorca pre pomer odrazu k lomu"));
    menu.addChoiceList(say("Fresnel equation", "Fresnel vzorec"), -1, &scene.fresnelFormula);
    addIndexedChoices(menu, fresnelChoices, english);
    menu.selectChoice(scene.fresnelFormula);
    scene.water.ratioSetting = &scene.reflectionRatio;
    menu.addSlider(say("Ratio reflection to refraction", "Pomer medzi lomom a odrazom"), -1, &scene.reflectionRatio,
                   0.0f, 1.0f, 0.5f);
    if (withCubeMap) {
        menu.addToggle(say("Use cubemapping", "Pouzivaj cubemapping"), -1, &scene.useCubeMap, 1);
    } else {
        scene.useCubeMap = 0;
    }
    menu.addChoiceList(say("Quality refraction ray", "Kvalita lomeneho luca"), -1, &scene.refractionQuality);
    addIndexedChoices(menu, qualityChoices, english);
    menu.selectChoice(1);
    scene.water.qualitySetting = &scene.refractionQuality;
    menu.addToggle(say("Draw normal vectors", "Kresli normaly"), -1, &scene.drawNormals, 0);
    menu.addToggle(say("Draw sky box", "Kresli sky box"), -1, &scene.drawSkyBox, 1);
}

// Items 12 to 26: rain, water and grid settings, and the language button.
void addWaterItems(Menu& menu, Scene& scene, bool english) {
    const auto say = [english](const char* en, const char* sk) { return english ? en : sk; };
    menu.addLabel("");
    // A slider whose start is its field's value (the settings file's, when it gave one).
    const auto slider = [&menu](const char* label, float* field, SliderRange range) {
        menu.addSlider(label, -1, field, range.min, range.max, *field);
    };
    menu.addLabel(say("    Rain setting", "    Nastavenie dazda"));
    slider(say("Wavelength", "Vlnova dlzka"), &scene.dropWavelength, wavelengthRange);
    slider(say("Amplitude", "Amplituda"), &scene.dropAmplitude, amplitudeRange);
    slider(say("Raindrops per second", "Kvapiek za sekundu"), &scene.raindropsPerSecond, raindropsRange);
    menu.addButton(say("One drop", "Pad jednej kvapky"), 'B', &scene.oneDrop);
    menu.addLabel("");
    menu.addLabel(say("    Water setting", "    Nastavenie vody"));
    slider(say("Change of velocity", "Zmena rychlosti"), &scene.velocityChange, velocityChangeRange);
    slider(say("Falling off in percent", "Utlm v percentach"), &scene.dampingPercent, dampingRange);
    menu.addSlider(say("Relative refraction index", "Relativny index lomu"), -1, &scene.relativeIndex, 0.0f, 3.0f, 1.33f);
    menu.addKeyState(say("Reset height surface", "Reset vysky hladiny"), 'N', &scene.resetSurface);
    menu.addLabel(say("Divide sets to use left and right arrow", "Delenie nastavuj sipkami vlavo a vpravo"));
    menu.addChoiceList(say("Divide", "Delenie"), -1, &scene.gridDivision);
    // The choice list writes nothing until a choice is selected: the start division is kept.
    const int startDivision = scene.gridDivision;
    addGridChoices(menu, english);
    menu.selectChoice(gridChoiceIndex(startDivision));
    scene.switchLanguage = 0;
    // Always the other language.
    menu.addButton(english ? "Slovensky jazyk" : "English language", -1, &scene.switchLanguage);
}

}  // namespace

const char* drawModeName(int mode, bool english) {
    if (mode < 0 || mode >= static_cast<int>(sizeof drawModeChoices / sizeof drawModeChoices[0])) return "";
    return english ? drawModeChoices[mode].english : drawModeChoices[mode].slovak;
}

int gridChoiceIndex(int division) {
    for (int i = 0; i < static_cast<int>(sizeof gridDivisions / sizeof gridDivisions[0]); ++i)
        if (gridDivisions[i] == division) return i;
    return -1;
}

void fillSettingsMenu(Menu& menu, Scene& scene, bool english, bool withCubeMap) {
    addDrawingItems(menu, scene, english, withCubeMap);
    addWaterItems(menu, scene, english);
    // Added below the language button, so the items above keep their places in both menus.
    menu.addToggle(english ? "Caustics" : "Kaustiky", 'C', &scene.caustics, scene.caustics);
    // Where the sun stands, for the caustics; starting where the settings file put it.
    menu.addSlider(english ? "Sun from the zenith, degrees" : "Slnko od zenitu, stupne", -1, &scene.sunZenith, 0.0f,
                   lowestSunZenith, scene.sunZenith);
    menu.addSlider(english ? "Sun's azimuth, degrees" : "Azimut slnka, stupne", -1, &scene.sunAzimuth, 0.0f, 360.0f,
                   scene.sunAzimuth);
}

// The font must already be loaded, as both menus receive its plain pointer while the scene keeps
// ownership. The second fill writes the same start values into the same fields as the first, so
// the order of languages leaves no trace in the settings.
void buildSettingsMenus(Scene& scene) {
    scene.englishMenu = std::make_unique<Menu>(scene.font.get());
    fillSettingsMenu(*scene.englishMenu, scene, true, glCapabilities.hasCubeMap);
    scene.slovakMenu = std::make_unique<Menu>(scene.font.get());
    fillSettingsMenu(*scene.slovakMenu, scene, false, glCapabilities.hasCubeMap);
}

void copyMenuState(const Menu& from, Menu& to) {
    // Stopping at the shorter list keeps both indexes in range should the menus ever differ in
    // length.
    const std::size_t count = from.items.size() < to.items.size() ? from.items.size() : to.items.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The label is left alone, which is what keeps the target menu in its own language.
        to.items[i].hotkey = from.items[i].hotkey;
        to.items[i].currentChoice = from.items[i].currentChoice;
        to.items[i].position = from.items[i].position;
    }
}
