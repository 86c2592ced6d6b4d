// The frame-rate text and the help page: what is printed where, in which set and colour, the
// darkening panel that spares the top row, and the condensed long line. Read back through the
// glyph-index font on a headless 800 x 600 text screen.
#include "scene/TextOverlays.h"

#include "support/TextScreen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class TextOverlaysTest : public TextScreenTest {
protected:
    void drawHelp(bool english) {
        screen->clear();
        screen->font->beginText();
        drawHelpOverlay(*screen->font, english);
        screen->font->endText();
    }
};

TEST_F(TextOverlaysTest, FrameRateInTheTopLeftCell) {
    struct Case {
        float fps;
        const char* text;
    };
    const Case cases[] = {{59.87f, "59.87"}, {60.0f, "60."}, {123.0f, "123."}, {1600.0f, "1600"}, {20000.0f, "2.e+004"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        char text[32];
        std::memset(text, 'x', sizeof text);
        screen->clear();
        screen->font->beginText();
        drawFrameRateText(*screen->font, c.fps, text, sizeof text);
        screen->font->endText();
        EXPECT_STREQ(text, c.text);
        const std::size_t length = std::strlen(c.text);
        EXPECT_EQ(screen->textAt(0, 0, static_cast<int>(length) + 1), std::string(c.text) + " ");
    }
    // A short buffer keeps what fits and stays terminated.
    char shortText[3];
    screen->font->beginText();
    drawFrameRateText(*screen->font, 59.87f, shortText, sizeof shortText);
    screen->font->endText();
    EXPECT_STREQ(shortText, "59");
}

struct HelpLine {
    int column, row, set;
    const char* text;
};

// Every plain line of each page where it belongs; between them nothing else is drawn.
TEST_F(TextOverlaysTest, HelpPageLinesInBothLanguages) {
    const HelpLine english[] = {
        {15, 1, 0, "Program: Lumora"},
        {10, 3, 0, "Controls:"},
        {2, 4, 1, "F1 - show/hide menu"},
        {2, 5, 1, "Menu is to control arrow and mouse."},
        {2, 6, 1, "Character on right is to use to control item out of menu."},
        {2, 7, 1, "Setting press relevant key, cancellation press backspace"},
        {2, 8, 1, "Setting of numeric value, arrow right, left, shift, mouse"},
        {2, 9, 1, "In program, press key increase, shift+key. decrease"},
        {2, 10, 1, "F4 - switch to window"},
        {2, 11, 1, "F12 - take screenshot"},
        {2, 12, 1, "H - help"},
        {2, 14, 0, "Controls of camera:"},
        {2, 16, 1, "A,D,Delete,Insert - move left and right"},
        {2, 17, 1, "Home,End - move up and down"},
        {2, 18, 1, "arrow right,left and moving mouse <-> - rotation about y axis"},
        {2, 19, 1, "Page Up, Page Down a moving mouse | - rotation about x axis"},
        {2, 20, 1, "Shift - slow moving"},
        {2, 21, 1, "R - reset camera"},
        {2, 22, 1, "Middle mouse button - drop where you point, held - a trail"},
        {2, 23, 1, "Keypad +,- - farther from and nearer to the centre"},
        {2, 24, 1, "K - next drawing mode, B - one drop"},
        {2, 25, 1, "N (held) - flat water, J (held) - pool without water in mode 5"},
        {2, 26, 1, "Control+L - switch language, Escape - quit"},
        {2, 27, 1, "Space - pause the water and the rain, again - go on"},
        {2, 28, 1, "C - caustics: sunlight on the pool floor and walls, on/off"},
    };
    const HelpLine slovak[] = {
        {15, 1, 0, "Program: Lumora"},
        {10, 3, 0, "Pouzivane klavesy:"},
        {2, 4, 1, "F1 - zobrazy/skryje menu"},
        {2, 5, 1, "Menu sa ovlada sipkamy a mysov."},
        {2, 6, 1, "Znak na pravo sa pouziva na ovladanie danej polozky mimo menu"},
        {2, 7, 1, "Nastavenie stlacenim prislusnej klavesy, zrusenie backspace"},
        {2, 8, 1, "Nastavenie ciselnej hodnoty, sipky vpravo vlavo, shift, mysov"},
        {2, 9, 1, "V programe, klavesov zvysovanie, shift+klav. znizovanie"},
        {2, 10, 1, "F4 - prepne do okna"},
        {2, 11, 1, "F12 - urobi screenshot"},
        {2, 12, 1, "H - pomoc"},
        {2, 13, 0, "Ovladanie kamery:"},
        {2, 15, 1, "A,D,Delete,Insert - pohyb do boka vlavo vpravo"},
        {2, 16, 1, "Home,End - pohyb hore, dole"},
        {2, 17, 1, "sipka vpravo,vlavo a pohyb mysov <->  - rotacia okolo osi y"},
        {2, 18, 1, "Page Up, Page Down a pohyb mysov | - rotacia okolo osi x"},
        {2, 19, 1, "Shift - pomalsi pohyb"},
        {2, 20, 1, "R - reset kamery"},
        {2, 21, 1, "Stredne tlacitko mysi - kvapka kam ukazujes, drzane - stopa"},
        {2, 22, 1, "Numericka klavesnica +,- - dalej od stredu, blizsie k nemu"},
        {2, 23, 1, "K - dalsi sposob kreslenia, B - jedna kvapka"},
        {2, 24, 1, "N (drzane) - rovna hladina, J (drzane) - bazen bez vody v mode 5"},
        {2, 25, 1, "Control+L - prepne jazyk, Escape - koniec"},
        {2, 26, 1, "Medzernik - zastavi vodu a dazd, znova - pokracuje"},
        {2, 27, 1, "C - kaustiky: svetlo vln na dne a stenach bazena, zap/vyp"},
    };
    struct Page {
        bool english;
        const HelpLine* lines;
        std::size_t count;
        int emptyRow;  // a row left empty: between the key list and the camera block, or below the page
    };
    for (const Page& page : {Page{true, english, std::size(english), 13}, Page{false, slovak, std::size(slovak), 28}}) {
        SCOPED_TRACE(page.english ? "English" : "Slovak");
        drawHelp(page.english);
        for (std::size_t i = 0; i < page.count; ++i) {
            const HelpLine& line = page.lines[i];
            const int length = static_cast<int>(std::strlen(line.text));
            EXPECT_EQ(screen->textAt(line.column - 1, line.row, length + 2, line.set),
                      " " + std::string(line.text) + " ");
            EXPECT_FALSE(screen->redAt(line.column, line.row));
        }
        EXPECT_EQ(screen->textAt(0, page.emptyRow, 72), std::string(72, ' '));
        EXPECT_EQ(screen->textAt(0, 0, 72), std::string(72, ' '));  // the frame-rate row is left free
        EXPECT_EQ(screen->textAt(0, 29, 72), std::string(72, ' '));  // nothing below the last line
    }
}

// Every key the README's key tables name is on the help page in both languages, under the
// name the page gives it. Each row is read back in both character sets.
TEST_F(TextOverlaysTest, HelpPageNamesEveryKeyOfTheReadme) {
    struct Key {
        const char* readme;   // as the README's tables name it
        const char* english;  // as the pages print it
        const char* slovak;
    };
    const Key keys[] = {
        {"Escape", "Escape", "Escape"},
        {"F4", "F4 -", "F4 -"},
        {"F1", "F1 -", "F1 -"},
        {"F12", "F12 -", "F12 -"},
        {"Control+L", "Control+L", "Control+L"},
        {"H", "H - help", "H - pomoc"},
        {"K", "K - ", "K - "},
        {"B", "B - ", "B - "},
        {"N", "N (held)", "N (drzane)"},
        {"J", "J (held)", "J (drzane)"},
        {"middle mouse button", "Middle mouse button", "Stredne tlacitko mysi"},
        {"W, S, Up, Down", "W,S,arrow up,down", "W,S,sipka hore,dole"},
        {"A, D, Delete, Insert", "A,D,Delete,Insert", "A,D,Delete,Insert"},
        {"Home, End", "Home,End", "Home,End"},
        {"keypad +, keypad -", "Keypad +,-", "Numericka klavesnica +,-"},
        {"right and left mouse button", "left and right button", "lave a prave tlacitko"},
        {"Left, Right, mouse left and right", "arrow right,left and moving mouse", "sipka vpravo,vlavo a pohyb mysov"},
        {"Page Up, Page Down, mouse up and down", "Page Up, Page Down a moving mouse", "Page Up, Page Down a pohyb mysov"},
        {"Shift", "Shift -", "Shift -"},
        {"R", "R - reset", "R - reset"},
        {"Space", "Space - pause", "Medzernik - zastavi"},
        {"C", "C - caustics", "C - kaustiky"},
    };
    for (bool english : {true, false}) {
        SCOPED_TRACE(english ? "English" : "Slovak");
        drawHelp(english);
        std::string page;
        for (int row = 1; row < 37; ++row) page += screen->textAt(0, row, 72, 0) + "\n" + screen->textAt(0, row, 72, 1) + "\n";
        // The condensed camera line, its cells 0.94 of the usual pitch apart from column 2.
        const int condensedRow = english ? 15 : 14;
        for (int i = 0; i < 70; ++i) {
            const int glyph = screen->gl.pixel(static_cast<int>(22 + 0.94 * (11 * i + 8)), 584 - 16 * condensedRow + 8).r;
            page += glyph == 0 ? ' ' : static_cast<char>(glyph - 96);
        }
        for (const Key& key : keys) {
            const char* needle = english ? key.english : key.slovak;
            EXPECT_NE(page.find(needle), std::string::npos) << key.readme << ": no \"" << needle << "\"";
        }
    }
}

// The credit line in light blue (0.9, 0.9, 1) and the colour back to white after it.
TEST_F(TextOverlaysTest, CreditLineIsLightBlue) {
    for (bool english : {true, false}) {
        drawHelp(english);
        const Rgba credit = screen->cellPixel(8, 2);
        ASSERT_GT(credit.b, 0);
        EXPECT_NEAR(credit.r, 0.9 * credit.b, 1.0);
        EXPECT_NEAR(credit.g, 0.9 * credit.b, 1.0);
        const Rgba after = screen->cellPixel(10, 3);
        EXPECT_EQ(after.r, after.b);
        EXPECT_GT(after.r, 0);
    }
}

// The longest line is drawn at 94 % width from its cell: the English one (67 characters) ends
// near x = 22 + 0.94 x 742 = 719.5 instead of 764, the Slovak one (66) near 709.1 instead of 753.
TEST_F(TextOverlaysTest, LongestCameraLineIsCondensed) {
    struct Case {
        bool english;
        int row, lastInk;
    };
    for (const Case& c : {Case{true, 15, 718}, Case{false, 14, 708}}) {
        SCOPED_TRACE(c.english ? "English" : "Slovak");
        drawHelp(c.english);
        const int y = 584 - 16 * c.row + 8;
        EXPECT_EQ(screen->gl.pixel(21, y).r, 0);
        EXPECT_NE(screen->gl.pixel(22, y).r, 0);
        EXPECT_NE(screen->gl.pixel(c.lastInk, y).r, 0);
        EXPECT_EQ(screen->gl.pixel(c.lastInk + 3, y).r, 0);
    }
}

// The panel darkens everything below the top text row to 40 %; the top row stays as it was,
// so the frame rate drawn there stays readable.
TEST_F(TextOverlaysTest, PanelSparesTheTopRow) {
    glClearColor(200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    screen->font->beginText();
    drawHelpOverlay(*screen->font, true);
    screen->font->endText();
    EXPECT_EQ(screen->gl.pixel(790, 584).g, 200);
    EXPECT_EQ(screen->gl.pixel(400, 599).g, 200);
    EXPECT_NEAR(screen->gl.pixel(790, 583).g, 80, 1);
    EXPECT_NEAR(screen->gl.pixel(790, 0).g, 80, 1);
    EXPECT_NEAR(screen->gl.pixel(5, 300).g, 80, 1);
}

// A note or the start hint: centred on row 35 in the first character set, on a dark strip
// that halves the picture around the text only.
TEST_F(TextOverlaysTest, NoteLineIsCentredOnRow35) {
    struct Case {
        const char* text;
        int column;
    };
    const Case cases[] = {{"F1 menu   H help", 28}, {"Paused", 33}, {"Drawing: Fresnel, light - reflection, dark - refraction", 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const int length = static_cast<int>(std::strlen(c.text));
        screen->clear();
        screen->font->beginText();
        drawNoteLine(*screen->font, c.text);
        screen->font->endText();
        EXPECT_EQ(screen->textAt(c.column - 1, 35, length + 2), " " + std::string(c.text) + " ");
        EXPECT_EQ(screen->textAt(0, 34, 72), std::string(72, ' ')) << "nothing on the row above";
    }
    glClearColor(200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    screen->font->beginText();
    drawNoteLine(*screen->font, "Paused");
    screen->font->endText();
    EXPECT_NEAR(screen->gl.pixel(11 * 33 - 3, 30).g, 100, 1) << "the strip, just left of the text";
    EXPECT_EQ(screen->gl.pixel(11 * 33 - 10, 30).g, 200) << "beside the strip";
    EXPECT_EQ(screen->gl.pixel(400, 50).g, 200) << "above the strip";
}

}  // namespace
