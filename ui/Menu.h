// Menu: an on-screen list of typed items, each bound by pointer to one setting of the scene
// and editing it in place, with an optional hotkey that works whether the menu is shown or not.
// Shown, it is a framed, darkened panel centred on the 800 x 600 text screen, run by the arrow
// keys, Shift, Backspace, letter and digit keys and the mouse. Reads and consumes entries of
// the shell's keyState, reads the cursor and client area through the platform seam and draws
// with the scene's BitmapFont; what the items are and what the settings mean is the scene's.
#pragma once

#include <vector>

class BitmapFont;

enum MenuItemKind { MenuLabel = 1, MenuKeyState = 2, MenuToggle = 3, MenuChoiceList = 4, MenuSlider = 5, MenuButton = 6 };

struct MenuChoice {
    char text[71] = {};  // up to 70 characters
    int value = 0;       // written to the item's bound int when the choice becomes current
};

struct MenuItem {
    char text[71] = {};          // Label and ChoiceList up to 70 characters, the others up to 50
    int hotkey = -1;             // virtual-key code of the item's key; -1 none
    MenuItemKind kind = MenuLabel;
    int* bound = nullptr;        // the int the item edits (all kinds but Slider); null: nothing written
    float* boundFloat = nullptr; // Slider only: the float it edits; null: nothing written
    std::vector<MenuChoice> choices;  // ChoiceList only, in the order added
    int currentChoice = 0;       // index into choices
    float minValue = 0.0f;       // Slider only
    float maxValue = 1.0f;       // Slider only, above minValue
    float position = 0.0f;       // Slider only, 0..1; value = min + (max - min) * position

    // The Slider's value at its position.
    float sliderValue() const { return minValue + (maxValue - minValue) * position; }
};

// Where a menu lies on the text screen, in text columns and rows (see Menu::layout).
struct MenuLayout {
    int textWidth = 0;     // longest item text (a ChoiceList: its longest choice)
    int suffixWidth = 0;   // widest suffix (":", value, hotkey) of the items
    int width = 0;         // textWidth + suffixWidth, at most 70
    int textColumn = 0;    // first column of the item texts
    int suffixColumn = 0;  // first column of the suffixes
    int rightColumn = 0;   // column of the right frame edge
    int topRow = 0;        // row of item 0
};

class Menu {
public:
    struct Point {
        int x = 0, y = 0;
    };

    // An empty menu drawing with `font` (not owned). A null font sets sceneBuildFailed; such a
    // menu still handles input but draws nothing.
    explicit Menu(BitmapFont* font);
    // Frees the items and choices; neither the bound settings nor the font.
    ~Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    // Building, once, in display order. A hotkey of -1 means none; texts are copied and cut.
    void addLabel(const char* text);
    // Bound int mirrors whether the hotkey is held; clears the hotkey's key entry and the int.
    void addKeyState(const char* text, int hotkey, int* value);
    // Bound int flips between 0 and 1; it is set to `initial`.
    void addToggle(const char* text, int hotkey, int* value, int initial);
    // Bound int takes the value of the current choice; no choices yet, the int is untouched.
    void addChoiceList(const char* text, int hotkey, int* value);
    // Appends a choice of value *value (0 for null) to the last item when it is a ChoiceList.
    void addChoice(const char* text, const int* value);
    // Makes choice `index` (clamped to the list) of the last item current and writes its
    // value; nothing when the last item is no ChoiceList or has no choices.
    void selectChoice(int index);
    // Bound float between minValue and maxValue (max above min), set to `initial`; the
    // position is clamped to 0..1. With max not above min the position stays 0.
    void addSlider(const char* text, int hotkey, float* value, float minValue, float maxValue, float initial);
    // Bound int set to 1 when operated (the scene clears it); clears the hotkey's key entry
    // and the int.
    void addButton(const char* text, int hotkey, int* value);

    // Every frame, shown or not: items whose hotkey is held act (toggle flips, choice list
    // steps on, slider moves by 0.1 x stepFactor, or back with Shift, button fires) and
    // key-state items copy their key. The keys of toggles, choice lists and buttons are
    // consumed once every item has acted; slider and key-state keys are not.
    void handleHotkeys(float stepFactor);
    // While shown: hover, arrows, click, drag, hotkey assignment and Backspace on the selected
    // item (hover and the arrows pass over Labels, which take no hotkey; only a free digit or
    // letter becomes a hotkey, one that is some row's already keeps acting as that), then draws the panel, the items (the selected one red) and the frame in the font's
    // text mode, which it enters and leaves itself; leaves 2-D texturing on, blending off with
    // the text mode's blend function (source alpha, one minus source colour), the font texture
    // bound, the depth test on and the colour white; nothing else changes. Relies on lighting
    // off and texture unit 0 active, as the scene leaves them. Nothing happens for a menu
    // without items.
    void drawAndHandleInput(float stepFactor);
    // Layout on the text screen for the current items.
    MenuLayout layout() const;

    BitmapFont* font;             // the scene's font, not owned
    std::vector<MenuItem> items;  // in display order
    int selectedIndex;            // highlighted item, 0 at construction
    Point lastCursor;             // cursor (screen pixels) at the end of the last draw; at first the cursor at construction

private:
    MenuItem& append(const char* text, MenuItemKind kind, int hotkey, int maxLength);
    void selectByInput(const MenuLayout& layout, bool cursorMoved, const Point& cursor);
    void editSelected(bool cursorMoved, const Point& cursor, float stepFactor);
    int nextSelectable(int from, int direction) const;
    bool isTaken(int code) const;
    void assignHotkey();
    void draw(const MenuLayout& layout);
    void drawItem(const MenuItem& item, const MenuLayout& layout, int row);
    void drawFrame(const MenuLayout& layout);
};
