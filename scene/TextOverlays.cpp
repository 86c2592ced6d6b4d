#include "scene/TextOverlays.h"

#include "common/FormatNumber.h"
#include "ui/BitmapFont.h"

#include <GL/gl.h>

#include <cstring>

namespace {

// One line of a help page at a fixed text position. In both tables charSet 0 is used for the
// title, the credit and the headings, and 1 for the lines that explain keys.
struct HelpLine {
    int column, row, charSet;
    const char* text;
    bool credit;       // drawn light blue
    bool condensed;    // drawn at 94 % width so that it fits the screen
};

const char* const creditText = "Waves on springs, light through water";

const HelpLine englishHelp[] = {
    {15, 1, 0, "Program: Lumora", false, false},
    {8, 2, 0, creditText, true, false},
    {10, 3, 0, "Controls:", false, false},
    {2, 4, 1, "F1 - show/hide menu", false, false},
    {2, 5, 1, "Menu is to control arrow and mouse.", false, false},
    {2, 6, 1, "Character on right is to use to control item out of menu.", false, false},
    {2, 7, 1, "Setting press relevant key, cancellation press backspace", false, false},
    {2, 8, 1, "Setting of numeric value, arrow right, left, shift, mouse", false, false},
    {2, 9, 1, "In program, press key increase, shift+key. decrease", false, false},
    {2, 10, 1, "F4 - switch to window", false, false},
    {2, 11, 1, "F12 - take screenshot", false, false},
    {2, 12, 1, "H - help", false, false},
    {2, 14, 0, "Controls of camera:", false, false},
    {2, 15, 1, "W,S,arrow up,down,left and right button - move forward and backward", false, true},
    {2, 16, 1, "A,D,Delete,Insert - move left and right", false, false},
    {2, 17, 1, "Home,End - move up and down", false, false},
    {2, 18, 1, "arrow right,left and moving mouse <-> - rotation about y axis", false, false},
    {2, 19, 1, "Page Up, Page Down a moving mouse | - rotation about x axis", false, false},
    {2, 20, 1, "Shift - slow moving", false, false},
    {2, 21, 1, "R - reset camera", false, false},
    {2, 22, 1, "Middle mouse button - drop where you point, held - a trail", false, false},
    {2, 23, 1, "Keypad +,- - farther from and nearer to the centre", false, false},
    {2, 24, 1, "K - next drawing mode, B - one drop", false, false},
    {2, 25, 1, "N (held) - flat water, J (held) - pool without water in mode 5", false, false},
    {2, 26, 1, "Control+L - switch language, Escape - quit", false, false},
    {2, 27, 1, "Space - pause the water and the rain, again - go on", false, false},
    {2, 28, 1, "C - caustics: sunlight on the pool floor and walls, on/off", false, false},
};

// The camera block starts one row higher than the English one, the help key filling the row
// the English page leaves empty.
const HelpLine slovakHelp[] = {
    {15, 1, 0, "Program: Lumora", false, false},
    {8, 2, 0, "Vlny na pruzinach, svetlo cez vodu", true, false},
    {10, 3, 0, "Pouzivane klavesy:", false, false},
    {2, 4, 1, "F1 - zobrazy/skryje menu", false, false},
    {2, 5, 1, "Menu sa ovlada sipkamy a mysov.", false, false},
    {2, 6, 1, "Znak na pravo sa pouziva na ovladanie danej polozky mimo menu", false, false},
    {2, 7, 1, "Nastavenie stlacenim prislusnej klavesy, zrusenie backspace", false, false},
    {2, 8, 1, "Nastavenie ciselnej hodnoty, sipky vpravo vlavo, shift, mysov", false, false},
    {2, 9, 1, "V programe, klavesov zvysovanie, shift+klav. znizovanie", false, false},
    {2, 10, 1, "F4 - prepne do okna", false, false},
    {2, 11, 1, "F12 - urobi screenshot", false, false},
    {2, 12, 1, "H - pomoc", false, false},
    {2, 13, 0, "Ovladanie kamery:", false, false},
    {2, 14, 1, "W,S,sipka hore,dole,lave a prave tlacitko - pohyb dopredu a dozadu", false, true},
    {2, 15, 1, "A,D,Delete,Insert - pohyb do boka vlavo vpravo", false, false},
    {2, 16, 1, "Home,End - pohyb hore, dole", false, false},
    {2, 17, 1, "sipka vpravo,vlavo a pohyb mysov <->  - rotacia okolo osi y", false, false},
    {2, 18, 1, "Page Up, Page Down a pohyb mysov | - rotacia okolo osi x", false, false},
    {2, 19, 1, "Shift - pomalsi pohyb", false, false},
    {2, 20, 1, "R - reset kamery", false, false},
    {2, 21, 1, "Stredne tlacitko mysi - kvapka kam ukazujes, drzane - stopa", false, false},
    {2, 22, 1, "Numericka klavesnica +,- - dalej od stredu, blizsie k nemu", false, false},
    {2, 23, 1, "K - dalsi sposob kreslenia, B - jedna kvapka", false, false},
    {2, 24, 1, "N (drzane) - rovna hladina, J (drzane) - bazen bez vody v mode 5", false, false},
    {2, 25, 1, "Control+L - prepne jazyk, Escape - koniec", false, false},
    {2, 26, 1, "Medzernik - zastavi vodu a dazd, znova - pokracuje", false, false},
    {2, 27, 1, "C - kaustiky: svetlo vln na dne a stenach bazena, zap/vyp", false, false},
};

// Darkens the screen below the top text row, where the frame rate stays readable.
void drawHelpPanel() {
    // A texture left enabled would be applied to the panel as well and spoil its even shade.
    glDisable(GL_TEXTURE_2D);
    // This function lets alpha decide the darkening: black at 0.6 keeps 40 % of what is behind it,
    // so a brightness of 0.5 becomes 0.2. Under the text's own function, restored below, black
    // would leave the background unchanged and the panel would not show.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.0f, 0.0f, 0.0f, 0.6f);
    // Drops any offset or scale still in the current matrix, so the corners below are plain screen
    // units.
    glLoadIdentity();
    glBegin(GL_QUADS);
    glVertex2i(0, 0);
    glVertex2i(800, 0);
    glVertex2i(800, 584);
    glVertex2i(0, 584);
    glEnd();
    // The current colour outlives glEnd; without this reset the help text would be drawn with the
    // panel's translucent black.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // Back to the function for text: black texels of a glyph leave the background as it is, while
    // white ones replace it completely.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR);
    glEnable(GL_TEXTURE_2D);
}

// The array length is deduced from the table, so the two pages may differ in their number of lines
// and need no end marker.
template <std::size_t N>
void printLines(BitmapFont& font, const HelpLine (&lines)[N]) {
    for (const HelpLine& line : lines) {
        if (line.credit) glColor3f(0.9f, 0.9f, 1.0f);
        // In each table this applies to the line on moving forward and backward. The English one
        // has 67 characters, which at 0.94 take up the width of about 63.
        if (line.condensed) {
            font.printScaled(line.column, line.row, line.text, line.charSet, 0.94f, 1.0f);
        } else {
            font.print(line.column, line.row, line.text, line.charSet);
        }
        // White again straight away, because the following lines set no colour of their own.
        if (line.credit) glColor3f(1.0f, 1.0f, 1.0f);
    }
}

}  // namespace

// The caller supplies the buffer for formatNumber, whose result is printed at column 0, row 0.
// With a null or zero-sized buffer nothing is drawn.
void drawFrameRateText(BitmapFont& font, float framesPerSecond, char* text, std::size_t size) {
    if (!text || size == 0) return;
    font.print(0, 0, formatNumber(framesPerSecond, text, size), 0);
}

// The panel has to come before the lines; drawn afterwards it would darken the text too. It ends
// at 584 units, so a frame rate in row 0 is untouched whether it is printed before or after this
// call.
void drawHelpOverlay(BitmapFont& font, bool english) {
    drawHelpPanel();
    if (english) {
        printLines(font, englishHelp);
    } else {
        printLines(font, slovakHelp);
    }
}

void drawNoteLine(BitmapFont& font, const char* text) {
    const int row = 35;
    const int length = static_cast<int>(std::strlen(text));
    const int column = length < 72 ? (72 - length) / 2 : 0;
    const int bottom = 584 - 16 * row;
    glDisable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.0f, 0.0f, 0.0f, 0.5f);
    glLoadIdentity();
    glBegin(GL_QUADS);
    glVertex2i(11 * column - 6, bottom - 3);
    glVertex2i(11 * (column + length) + 6, bottom - 3);
    glVertex2i(11 * (column + length) + 6, bottom + 19);
    glVertex2i(11 * column - 6, bottom + 19);
    glEnd();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR);
    glEnable(GL_TEXTURE_2D);
    font.print(column, row, text, 0);
}
