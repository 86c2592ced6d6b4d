// The start values the settings file gives the scene: each key's range rules (a value outside
// the menu row's range is named on standard error and passed over), the menus starting from
// them, and a start division that keeps the start drop.
#include "scene/StartSettings.h"

#include "scene/Scene.h"
#include "support/SceneFixture.h"
#include "ui/Menu.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <tuple>

namespace {

using StartSettings = SceneFixture<200, 150>;

// The fields a start key may set, as one record to compare.
struct Start {
    int drawMode = 6, fresnelFormula = 0, gridDivision = 100;
    float rain = 1.0f, amplitude = 0.85f, wavelength = 1.0f, damping = 1.0f, speed = 0.3f;
    auto fields() { return std::tie(drawMode, fresnelFormula, gridDivision, rain, amplitude, wavelength, damping, speed); }
    bool operator==(const Start& o) const { return Start(*this).fields() == Start(o).fields(); }
};
// The scene's fields in the order of Start's.
auto fieldsOf(Scene& scene) {
    return std::tie(scene.drawMode, scene.fresnelFormula, scene.gridDivision, scene.raindropsPerSecond,
                    scene.dropAmplitude, scene.dropWavelength, scene.dampingPercent, scene.velocityChange);
}
std::ostream& operator<<(std::ostream& out, const Start& s) {
    return out << "mode " << s.drawMode << " formula " << s.fresnelFormula << " grid " << s.gridDivision << " rain "
               << s.rain << " amplitude " << s.amplitude << " wavelength " << s.wavelength << " damping " << s.damping
               << " speed " << s.speed;
}
Start startOf(Scene& scene) {
    Start s;
    s.fields() = fieldsOf(scene);
    return s;
}
void setStart(Scene& scene, Start s) { fieldsOf(scene) = s.fields(); }

TEST_F(StartSettings, EachKeyTakesTheMenuRowsRangeOnly) {
    struct Case {
        const char* line;
        bool taken;  // false: named on standard error, the start value stays
        Start expected;
    };
    const auto with = [](auto change) {
        Start s;
        change(s);
        return s;
    };
    const Start today;
    const Case cases[] = {
        {"drawMode = 0", true, with([](Start& s) { s.drawMode = 0; })},
        {"drawMode = 5 // refraction", true, with([](Start& s) { s.drawMode = 5; })},
        {"drawMode = 7", false, today},
        {"drawMode = -1", false, today},
        {"drawMode = 2.5", false, today},
        {"drawMode = lines", false, today},
        {"drawMode =", false, today},
        {"fresnelFormula = 4", true, with([](Start& s) { s.fresnelFormula = 4; })},
        {"fresnelFormula = 5", false, today},
        {"raindropsPerSecond = 10", true, with([](Start& s) { s.rain = 10.0f; })},
        {"raindropsPerSecond = 0", true, with([](Start& s) { s.rain = 0.0f; })},
        {"raindropsPerSecond = 10.5", false, today},
        {"raindropsPerSecond = -0.1", false, today},
        {"amplitude = 0.4", true, with([](Start& s) { s.amplitude = 0.4f; })},
        {"amplitude = 5.01", false, today},
        {"wavelength = 0.01", true, with([](Start& s) { s.wavelength = 0.01f; })},
        {"wavelength = 0.005", false, today},
        {"wavelength = 10", true, with([](Start& s) { s.wavelength = 10.0f; })},
        {"damping = .25", true, with([](Start& s) { s.damping = 0.25f; })},
        {"damping = 11", false, today},
        {"speed = 1", true, with([](Start& s) { s.speed = 1.0f; })},
        {"speed = 0.75\r", true, with([](Start& s) { s.speed = 0.75f; })},
        {"speed = 1e9", false, today},
        {"speed = 0.5x", false, today},
        {"speed = 2", false, today},
        {"gridDivision = 250", true, with([](Start& s) { s.gridDivision = 250; })},
        {"gridDivision = 10", true, with([](Start& s) { s.gridDivision = 10; })},
        {"gridDivision = 110", false, today},
        {"gridDivision = 1000", false, today},
        {"gridDivision = 99999999999999999999", false, today},
        {"griddivision = 250", true, today},  // exact case: not the key, and nothing said
        {"Speed = 0.5", true, today},
    };
    build();
    for (const Case& c : cases) {
        folder.writeSettings(std::string(c.line) + "\n");
        setStart(*scene, today);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(scene->readSceneSettings("data/init.txt")) << c.line;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(startOf(*scene), c.expected) << c.line;
        if (c.taken) {
            EXPECT_EQ(said, "") << c.line;
        } else {
            EXPECT_NE(said.find("the start value stays"), std::string::npos) << c.line << ": " << said;
            EXPECT_NE(said.find("/data/init.txt"), std::string::npos) << "the file by its full path: " << said;
        }
    }
}

}  // namespace

namespace {

// A build from a file with start keys: the fields, the menus' choices and slider knobs of both
// languages start there, the grid is the file's from the first frame and the start drop is on
// it; without the keys everything starts as it always did.
TEST_F(StartSettings, MenusAndWaterStartFromTheFile) {
    build("showMenu = 0\ndrawMode = 4\nfresnelFormula = 4\nraindropsPerSecond = 5\namplitude = 0.5\n"
          "wavelength = 2\ndamping = 0.2\nspeed = 0.6\ngridDivision = 200\n");
    const Start wanted{4, 4, 200, 5.0f, 0.5f, 2.0f, 0.2f, 0.6f};
    EXPECT_EQ(startOf(*scene), wanted);
    for (const Menu* menu : {scene->englishMenu.get(), scene->slovakMenu.get()}) {
        const auto& items = menu->items;
        EXPECT_EQ(items[3].currentChoice, 4);
        EXPECT_EQ(items[5].currentChoice, 4);
        EXPECT_NEAR(items[13].position, (2.0f - 0.01f) / 9.99f, 1e-6f);
        EXPECT_NEAR(items[14].position, 0.1f, 1e-6f);
        EXPECT_NEAR(items[15].position, 0.5f, 1e-6f);
        EXPECT_NEAR(items[19].position, 0.6f, 1e-6f);
        EXPECT_NEAR(items[20].position, 0.02f, 1e-6f);
        EXPECT_EQ(items[24].choices[items[24].currentChoice].value, 200);
    }
    EXPECT_EQ(scene->water.columns, 200);
    float highest = 0.0f;
    for (const Vector3& p : scene->water.positions) highest = p.y > highest ? p.y : highest;
    EXPECT_GT(highest, 0.1f) << "the start drop fell on the file's grid";
    frame();
    EXPECT_EQ(scene->water.columns, 200);
    EXPECT_EQ(startOf(*scene), wanted) << "a frame changes none of them";

    build("showMenu = 0\n");
    EXPECT_EQ(startOf(*scene), Start()) << "without the keys: today's start values";
    EXPECT_EQ(scene->englishMenu->items[24].currentChoice, 9);
}

}  // namespace

namespace {

// The shipped file: every line shorter than the reader's 99 characters, read by the scene
// without a word on standard error, and starting with the water first: the menu hidden, the
// caustics on, the physical formula, rain.
TEST_F(StartSettings, ShippedFileStartsWithTheWater) {
    std::ifstream file(LUMORA_SOURCE_DIR "/data/init.txt", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    ASSERT_FALSE(text.empty());
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) EXPECT_LT(line.size(), 99u) << line;
    testing::internal::CaptureStderr();
    build(text);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(scene->showMenu, 0);
    EXPECT_EQ(scene->caustics, 1);
    EXPECT_EQ(scene->fresnelFormula, 4) << "Schlick (physical)";
    EXPECT_GT(scene->raindropsPerSecond, 0.0f);
    EXPECT_EQ(scene->drawMode, DrawReflectionRefraction);
}

}  // namespace
