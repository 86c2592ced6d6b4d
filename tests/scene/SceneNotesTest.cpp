// The short lines that answer a key (Space, F12, C, K, Control+L) and the start hint "F1 menu
// H help": what each says in both languages, how long it stays, that it is drawn over the
// picture but never into a screenshot, and when the hint shows at all.
#include "scene/Scene.h"

#include "platform/ShellState.h"
#include "support/FakePlatform.h"
#include "support/SceneFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

class SceneNotesTest : public SceneFixture<800, 600> {
public:
    void press(int key) {
        keyState[key] = 1;
        frame();
    }

protected:
    // Bright pixels (red above 200) in the strip of the note line (text row 35: y 21 to 43 of
    // 600, from the bottom), of a frame read back or of a screenshot file's pixels.
    static int stripInk(const std::uint8_t* red, int pixelBytes) {
        int count = 0;
        for (int y = 21; y < 43; ++y)
            for (int x = 0; x < width; ++x) count += red[(y * width + x) * pixelBytes] > 200 ? 1 : 0;
        return count;
    }
    int shownInk() const { return stripInk(fake::glContext()->readPixels().data(), 4); }
};

TEST_F(SceneNotesTest, EachKeyIsAnsweredInTheLanguageInForce) {
    struct Case {
        const char* what;
        void (*act)(SceneNotesTest&);
        const char* english;
        const char* slovak;
    };
    const Case cases[] = {
        {"Space", [](SceneNotesTest& t) { t.press(vk::Space); }, "Paused", "Pozastavene"},
        {"Space twice", [](SceneNotesTest& t) { t.press(vk::Space); t.press(vk::Space); }, "Resumed", "Pokracuje"},
        {"K", [](SceneNotesTest& t) { t.press('K'); }, "Drawing: Points", "Kreslenie: Body"},
        {"K twice", [](SceneNotesTest& t) { t.press('K'); t.press('K'); }, "Drawing: Lines", "Kreslenie: Ciary"},
        {"C", [](SceneNotesTest& t) { t.press('C'); }, "Caustics on", "Kaustiky zapnute"},
        {"C twice", [](SceneNotesTest& t) { t.press('C'); t.press('C'); }, "Caustics off", "Kaustiky vypnute"},
        {"F12", [](SceneNotesTest& t) { t.press(vk::F12); }, "Saved screen000.bmp", "Ulozene screen000.bmp"},
        {"F12 into the folder the program was started from",
         [](SceneNotesTest& t) {
             screenshotFolderName = "/home/user/pictures";
             t.press(vk::F12);
             screenshotFolderName.clear();
         },
         "Saved /home/user/pictures/screen000.bmp", "Ulozene /home/user/pictures/screen000.bmp"},
        {"F12 into a folder that is not there",
         [](SceneNotesTest& t) {
             screenshotFolder = screenshotsNowhere;  // the start folder could not be held
             t.press(vk::F12);
             screenshotFolder = screenshotsInWorkingFolder;
         },
         "No screenshot: the folder takes no new file", "Ziadny screenshot: do priecinka sa neda zapisat"},
    };
    for (const bool english : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (english ? " (English)" : " (Slovak)"));
            englishLanguage = english;
            build(0);
            std::filesystem::remove("screen000.bmp");
            EXPECT_EQ(scene->noteSecondsLeft, 0.0f) << "no note before a key";
            c.act(*this);
            EXPECT_STREQ(scene->noteText, english ? c.english : c.slovak);
            EXPECT_GT(scene->noteSecondsLeft, 1.9f);
        }
    }
    std::filesystem::remove("screen000.bmp");
}

// Control+L answers in the language it switched to.
TEST_F(SceneNotesTest, LanguageSwitchAnswersInTheNewLanguage) {
    build(0);
    keyState[vk::Control] = 1;
    press('L');
    EXPECT_FALSE(englishLanguage);
    EXPECT_STREQ(scene->noteText, "Slovensky jazyk");
    press('L');
    EXPECT_TRUE(englishLanguage);
    EXPECT_STREQ(scene->noteText, "English language");
}

// The note shows in the frame for about two seconds of frames, whatever their pace, and is
// never in the screenshot that F12 saved in the frame that shows it.
TEST_F(SceneNotesTest, NoteShowsForTwoSecondsAndNeverInTheScreenshot) {
    build(0);
    frame();
    const int plain = shownInk();
    keyState[vk::F12] = 1;
    frame();
    std::ifstream file("screen000.bmp", std::ios::binary);
    const std::vector<std::uint8_t> shot{std::istreambuf_iterator<char>(file), {}};
    ASSERT_EQ(shot.size(), 54u + 3u * width * height);
    EXPECT_GT(shownInk(), plain + 300) << "the note is drawn over the picture";
    EXPECT_LT(stripInk(shot.data() + 54 + 2, 3), plain + 50) << "the screenshot holds no note";
    std::filesystem::remove("screen000.bmp");

    int framesShown = 1;
    for (int i = 0; i < 100 && scene->noteSecondsLeft > 0.0f; ++i) {
        frame(0.05);
        ++framesShown;
    }
    EXPECT_NEAR(framesShown * 0.05, 2.0, 0.11) << "about two seconds at 20 frames a second";
    frame(0.05);
    EXPECT_LT(shownInk(), plain + 50) << "gone after its time";
    // A frame of three seconds (a stall) ages a note by half a second only.
    press(vk::Space);
    frame(3.0);
    EXPECT_NEAR(scene->noteSecondsLeft, 1.5f, 0.06f);
}

// The start hint: only while the menu is hidden at start, in the first scene of a run, until
// the first key or for its time; never again after a rebuild.
TEST_F(SceneNotesTest, StartHintUntilTheFirstKey) {
    startHintDone = false;
    build(1);
    frame();
    EXPECT_EQ(scene->hintSecondsLeft, 0.0f) << "the menu shown at start: no hint";

    startHintDone = false;
    build(0);
    frame();
    const int hinted = shownInk();
    EXPECT_GT(scene->hintSecondsLeft, 7.0f);
    EXPECT_GT(hinted, 300) << "the hint is drawn";
    press('Q');  // a key that changes nothing else
    keyState['Q'] = 0;
    frame();
    EXPECT_EQ(scene->hintSecondsLeft, 0.0f) << "the first key ends it";
    EXPECT_LT(shownInk(), hinted - 300);

    build(0);
    EXPECT_EQ(scene->hintSecondsLeft, 0.0f) << "a rebuilt scene shows no hint";

    startHintDone = false;
    englishLanguage = false;
    build(0);
    int frames = 0;
    while (scene->hintSecondsLeft > 0.0f && frames < 1000) {
        frame(0.1);
        ++frames;
    }
    EXPECT_NEAR(frames * 0.1, Scene::hintSeconds, 0.15) << "without a key it goes after its time";
    // A mouse click is no key.
    startHintDone = false;
    build(0);
    press(vk::LButton);
    EXPECT_GT(scene->hintSecondsLeft, 0.0f);
}

}  // namespace
