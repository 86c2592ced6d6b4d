// The scene's two settings menus: the same items in the same order, one with English and one
// with Slovak labels, bound to the same fields of the Scene; and the language switch's copy of
// what the user changed on the items (hotkeys, current choices, slider knobs) from one menu to
// the other. The menu machinery itself is ui/Menu; when to switch is the scene's frame.
#pragma once

class Menu;
class Scene;

// The finest grid the "Divide" choices offer, points per side.
constexpr int largestGridDivision = 500;

// The ranges of the rain and water sliders, both ends included, which the settings file's
// start keys take too.
struct SliderRange {
    float min, max;
};
constexpr SliderRange wavelengthRange{0.01f, 10.0f}, amplitudeRange{0.0f, 5.0f}, raindropsRange{0.0f, 10.0f},
                      velocityChangeRange{0.0f, 1.0f}, dampingRange{0.0f, 10.0f};
// The value of the last "Fresnel equation" choice (they run from 0).
constexpr int lastFresnelFormula = 4;

// The drawing mode's name as its menu choice reads, in English or Slovak; "" for no mode.
const char* drawModeName(int mode, bool english);
// The index of `division` among the "Divide" choices; -1 when it is none of them.
int gridChoiceIndex(int division);

// Appends the settings items to `menu` (empty, on the scene's font) in one language, writing
// each bound field's start value and pointing the water's ratio and quality settings at the
// scene. Without cube maps the "Use cubemapping" item is left out and useCubeMap becomes 0.
// The items whose start value the settings file may give (the drawing mode, the formula, the
// rain and water sliders, the division, "Caustics" and the sun's two sliders after it) start
// as the file's pass left their fields.
void fillSettingsMenu(Menu& menu, Scene& scene, bool english, bool withCubeMap);
// Creates and fills scene.englishMenu, then scene.slovakMenu, on scene.font; cube maps per
// glCapabilities. A menu without a font sets sceneBuildFailed.
void buildSettingsMenus(Scene& scene);
// Copies each item's hotkey, current choice and slider position from `from` to the item of
// the same index in `to` (as many items as both have).
void copyMenuState(const Menu& from, Menu& to);
