// Menu: building, hotkeys, layout, hover and arrows, clicks, slider dragging, hotkey
// assignment and what is drawn, through the fake platform seam (cursor, client area) on a
// headless 800 x 600 text screen whose font lets every drawn cell be read back.
#include "ui/Menu.h"

#include "platform/ShellState.h"
#include "support/FakePlatform.h"
#include "support/TextScreen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr float stepFactor = 0.02f;

class MenuTest : public TextScreenTest {
protected:
    // The menu reads the cursor against an 800 x 600 client area of the fake window.
    void SetUp() override {
        TextScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        fake::state.windowExists = true;
        fake::state.clientWidth = 800;
        fake::state.clientHeight = 600;
    }
    void TearDown() override {
        menu.reset();
        TextScreenTest::TearDown();
    }

    // Items: 0 Label, 1 Toggle, 2 ChoiceList (10, 20, 30), 3 Slider 0..10, 4 Button,
    // 5 KeyState on Q.
    void buildMixedMenu() {
        menu = std::make_unique<Menu>(screen->font.get());
        menu->addLabel("Settings");
        menu->addToggle("Flag", -1, &toggle, 0);
        menu->addChoiceList("Mode", -1, &choice);
        for (int value : {10, 20, 30}) {
            const std::string text = "Mode " + std::to_string(value);
            menu->addChoice(text.c_str(), &value);
        }
        menu->selectChoice(0);
        menu->addSlider("Level", -1, &slider, 0.0f, 10.0f, 5.0f);
        menu->addButton("Go", 'G', &button);
        menu->addKeyState("Hold", 'Q', &held);
    }
    // A menu of `count` labels "Row".
    void buildLabels(int count) {
        menu = std::make_unique<Menu>(screen->font.get());
        for (int i = 0; i < count; ++i) menu->addLabel("Row");
    }

    // Puts the cursor on the cell `column` cells right of the text column on item k's row,
    // on a client area whose top-left corner is at the fake client origin.
    void pointAt(int k, int column = 0) {
        const MenuLayout layout = menu->layout();
        fake::state.cursorX = fake::state.clientOriginX + 11 * (layout.textColumn + column) + 5;
        fake::state.cursorY = fake::state.clientOriginY + 16 * (layout.topRow + k) + 8;
    }
    void draw() {
        screen->clear();
        menu->drawAndHandleInput(stepFactor);
    }
    // Text drawn on item k's row from `offset` cells after the suffix column.
    std::string suffixText(int k, int offset, int count) const {
        const MenuLayout layout = menu->layout();
        return screen->textAt(layout.suffixColumn + offset, layout.topRow + k, count);
    }

    std::unique_ptr<Menu> menu;
    int toggle = -1, choice = -1, button = -1, held = -1;
    float slider = -1.0f;
};

// ---- Building ----

TEST_F(MenuTest, AddingItemsWritesStartValuesAndClearsKeys) {
    keyState['G'] = 1;
    keyState['Q'] = 1;
    buildMixedMenu();
    ASSERT_EQ(menu->items.size(), 6u);
    EXPECT_EQ(toggle, 0);
    EXPECT_EQ(choice, 10);
    EXPECT_EQ(slider, 5.0f);
    EXPECT_FLOAT_EQ(menu->items[3].position, 0.5f);
    EXPECT_EQ(button, 0);
    EXPECT_EQ(held, 0);
    EXPECT_EQ(keyState['G'], 0);
    EXPECT_EQ(keyState['Q'], 0);
    EXPECT_EQ(menu->items[0].hotkey, -1);
    EXPECT_EQ(menu->selectedIndex, 0);

    // Slider start values outside the range put the knob at an end; the value stays as given.
    float outside = 0.0f;
    menu->addSlider("Out", -1, &outside, 1.0f, 2.0f, 7.0f);
    EXPECT_EQ(menu->items.back().position, 1.0f);
    EXPECT_EQ(outside, 7.0f);
    // An empty range has no positions: the knob stays at 0 instead of dividing by zero.
    menu->addSlider("Flat", -1, nullptr, 3.0f, 3.0f, 3.0f);
    EXPECT_EQ(menu->items.back().position, 0.0f);

    // A choice added after a non-list item goes nowhere; a null value pointer gives 0.
    const int value = 4;
    menu->addChoice("stray", &value);
    EXPECT_TRUE(menu->items.back().choices.empty());
    menu->addChoiceList("List", -1, nullptr);
    menu->addChoice("zero", nullptr);
    EXPECT_EQ(menu->items.back().choices.at(0).value, 0);
}

TEST_F(MenuTest, SelectChoiceClampsTheIndex) {
    menu = std::make_unique<Menu>(screen->font.get());
    menu->addChoiceList("List", -1, &choice);
    for (int value = 100; value < 117; ++value) menu->addChoice("c", &value);
    menu->selectChoice(20);
    EXPECT_EQ(menu->items[0].currentChoice, 16);
    EXPECT_EQ(choice, 116);
    menu->selectChoice(-3);
    EXPECT_EQ(menu->items[0].currentChoice, 0);
    EXPECT_EQ(choice, 100);
    // No list to select in, or one without choices: nothing happens.
    menu->addChoiceList("Empty", -1, &choice);
    menu->selectChoice(2);
    EXPECT_EQ(choice, 100);
    menu->addLabel("Label");
    menu->selectChoice(0);
    EXPECT_EQ(choice, 100);
}

TEST_F(MenuTest, TextsAreCopiedAndCut) {
    const std::string longText(80, 'x');
    menu = std::make_unique<Menu>(screen->font.get());
    menu->addLabel(longText.c_str());
    menu->addToggle(longText.c_str(), -1, &toggle, 0);
    menu->addChoiceList(longText.c_str(), -1, &choice);
    menu->addChoice(longText.c_str(), nullptr);
    EXPECT_EQ(std::strlen(menu->items[0].text), 70u);
    EXPECT_EQ(std::strlen(menu->items[1].text), 50u);
    EXPECT_EQ(std::strlen(menu->items[2].text), 70u);
    EXPECT_EQ(std::strlen(menu->items[2].choices[0].text), 70u);
}

TEST_F(MenuTest, NullFontFailsTheBuildButInputStillWorks) {
    Menu fontless(nullptr);
    EXPECT_TRUE(sceneBuildFailed);
    int value = 0;
    fontless.addToggle("Flag", -1, &value, 0);
    keyState[vk::Right] = 1;
    fontless.drawAndHandleInput(stepFactor);
    EXPECT_EQ(value, 1);

    Menu empty(screen->font.get());
    keyState[vk::Down] = 1;
    screen->clear();
    empty.drawAndHandleInput(stepFactor);  // nothing to select or draw
    EXPECT_EQ(keyState[vk::Down], 1);
    for (std::uint8_t byte : screen->gl.readPixels()) ASSERT_EQ(byte, 0);
}

// ---- Hotkeys ----

// Toggle, choice and button keys act once per key-down (they are consumed), slider keys every
// frame in either direction, key-state items mirror their key every frame and keep it.
TEST_F(MenuTest, HotkeysActByKind) {
    buildMixedMenu();
    menu->items[1].hotkey = 'T';
    menu->items[2].hotkey = 'C';
    menu->items[3].hotkey = 'L';

    keyState['T'] = keyState['C'] = keyState['L'] = keyState['G'] = keyState['Q'] = 1;
    menu->handleHotkeys(stepFactor);
    EXPECT_EQ(toggle, 1);
    EXPECT_EQ(choice, 20);
    EXPECT_FLOAT_EQ(menu->items[3].position, 0.5f + 0.1f * stepFactor);
    EXPECT_FLOAT_EQ(slider, 10.0f * menu->items[3].position);
    EXPECT_EQ(button, 1);
    EXPECT_EQ(held, 1);
    EXPECT_EQ(keyState['T'], 0);
    EXPECT_EQ(keyState['C'], 0);
    EXPECT_EQ(keyState['G'], 0);
    EXPECT_EQ(keyState['L'], 1);
    EXPECT_EQ(keyState['Q'], 1);

    // Still held, no new key-down: only the slider and the key-state item go on.
    button = 0;
    keyState[vk::Shift] = 1;
    menu->handleHotkeys(stepFactor);
    EXPECT_EQ(toggle, 1);
    EXPECT_EQ(choice, 20);
    EXPECT_EQ(button, 0);
    EXPECT_FLOAT_EQ(menu->items[3].position, 0.5f);  // Shift steps back
    EXPECT_EQ(held, 1);

    keyState['Q'] = 0;
    keyState['C'] = 1;
    menu->handleHotkeys(stepFactor);
    EXPECT_EQ(held, 0);
    EXPECT_EQ(choice, 30);
    keyState['C'] = 1;
    menu->handleHotkeys(stepFactor);
    EXPECT_EQ(choice, 10);  // wraps
}

TEST_F(MenuTest, ItemsSharingAHotkeyAllActOnOnePress) {
    int first = 0, second = 0;
    menu = std::make_unique<Menu>(screen->font.get());
    menu->addToggle("One", 'X', &first, 0);
    menu->addToggle("Two", 'X', &second, 0);
    menu->addToggle("Unbound", 'X', nullptr, 0);
    keyState['X'] = 1;
    menu->handleHotkeys(stepFactor);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(keyState['X'], 0);
}

TEST_F(MenuTest, SliderHotkeyStopsAtTheEnds) {
    menu = std::make_unique<Menu>(screen->font.get());
    menu->addSlider("S", 'L', &slider, 2.0f, 4.0f, 3.99f);
    keyState['L'] = 1;
    for (int i = 0; i < 10; ++i) menu->handleHotkeys(stepFactor);
    EXPECT_EQ(menu->items[0].position, 1.0f);
    EXPECT_EQ(slider, 4.0f);
    keyState[vk::Shift] = 1;
    for (int i = 0; i < 600; ++i) menu->handleHotkeys(stepFactor);
    EXPECT_EQ(menu->items[0].position, 0.0f);
    EXPECT_EQ(slider, 2.0f);
}

// A key-state item whose key the user took away reads 0 rather than keeping the last state,
// which would leave its setting stuck on.
TEST_F(MenuTest, KeyStateWithoutHotkeyReadsReleased) {
    buildMixedMenu();
    keyState['Q'] = 1;
    menu->handleHotkeys(stepFactor);
    EXPECT_EQ(held, 1);
    menu->items[5].hotkey = -1;
    menu->handleHotkeys(stepFactor);
    EXPECT_EQ(held, 0);
}

// ---- Layout ----

TEST_F(MenuTest, LayoutFromItemCountAndWidths) {
    struct Case {
        int labels;
        int topRow;
    };
    for (const Case& c : {Case{26, 5}, Case{36, 1}, Case{37, 0}, Case{1, 18}}) {
        buildLabels(c.labels);
        EXPECT_EQ(menu->layout().topRow, c.topRow) << c.labels << " items";
    }

    // Longest text 46 characters with a slider among the items.
    menu = std::make_unique<Menu>(screen->font.get());
    menu->addLabel(std::string(46, 'x').c_str());
    menu->addSlider("Level", -1, &slider, 0.0f, 1.0f, 0.5f);
    MenuLayout layout = menu->layout();
    EXPECT_EQ(layout.textWidth, 46);
    EXPECT_EQ(layout.suffixWidth, 11);
    EXPECT_EQ(layout.width, 57);
    EXPECT_EQ(layout.textColumn, 7);
    EXPECT_EQ(layout.suffixColumn, 53);
    EXPECT_EQ(layout.rightColumn, 64);

    // Key-state items need 3 columns; a choice list counts its longest choice, and 7 columns
    // when unbound; the width never passes 70.
    menu = std::make_unique<Menu>(screen->font.get());
    menu->addKeyState("Ten chars!", 'Q', &held);
    EXPECT_EQ(menu->layout().width, 13);
    EXPECT_EQ(menu->layout().textColumn, 29);
    menu->addChoiceList("List", -1, nullptr);
    menu->addChoice(std::string(20, 'c').c_str(), nullptr);
    EXPECT_EQ(menu->layout().textWidth, 20);
    EXPECT_EQ(menu->layout().width, 27);
    menu->addLabel(std::string(70, 'x').c_str());
    EXPECT_EQ(menu->layout().width, 70);
    EXPECT_EQ(menu->layout().textColumn, 1);
}

// 26 items: the frame runs along rows 4 and 31 and columns textColumn - 1 and rightColumn,
// the corners in their places; the panel darkens what lies inside it to 70 %.
TEST_F(MenuTest, FrameAndPanelSurroundTheItems) {
    buildLabels(26);
    const MenuLayout layout = menu->layout();
    const int left = layout.textColumn - 1, right = layout.rightColumn;
    glClearColor(200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    menu->drawAndHandleInput(stepFactor);
    // The panel, between a row's text and the right edge, and outside the frame.
    EXPECT_NEAR(screen->cellPixel(right - 2, 10).g, 140, 1);
    EXPECT_EQ(screen->cellPixel(right + 2, 10).g, 200);
    EXPECT_EQ(screen->cellPixel(10, 2).g, 200);

    screen->clear();
    menu->drawAndHandleInput(stepFactor);
    const int frame = 96;  // codes of the second set draw glyph code + 96
    EXPECT_EQ(screen->glyphAt(left, 4), frame + 18);
    EXPECT_EQ(screen->glyphAt(right, 4), frame + 20);
    EXPECT_EQ(screen->glyphAt(left, 31), frame + 24);
    EXPECT_EQ(screen->glyphAt(right, 31), frame + 26);
    for (int column = layout.textColumn; column < right; ++column) {
        ASSERT_EQ(screen->glyphAt(column, 4), frame + 19) << column;
        ASSERT_EQ(screen->glyphAt(column, 31), frame + 25) << column;
    }
    for (int row = 5; row <= 30; ++row) {
        ASSERT_EQ(screen->glyphAt(left, row), frame + 21) << row;
        ASSERT_EQ(screen->glyphAt(right, row), frame + 23) << row;
    }
    EXPECT_EQ(screen->glyphAt(left, 3), 0);
    EXPECT_EQ(screen->glyphAt(left, 32), 0);
    EXPECT_EQ(screen->glyphAt(right + 1, 10), 0);
}

// ---- Drawing of the rows ----

TEST_F(MenuTest, RowsShowTextValueAndHotkeyOfEachKind) {
    buildMixedMenu();
    menu->items[3].hotkey = '7';
    toggle = 1;
    draw();
    const MenuLayout layout = menu->layout();
    EXPECT_EQ(screen->textAt(layout.textColumn, layout.topRow, 9), "Settings ");
    EXPECT_EQ(screen->textAt(layout.textColumn, layout.topRow + 1, 5), "Flag ");
    EXPECT_EQ(suffixText(1, 0, 8), ": ON  - ");
    EXPECT_EQ(screen->textAt(layout.textColumn, layout.topRow + 2, 8), "Mode 10 ");
    EXPECT_EQ(suffixText(2, 0, 4), ": - ");
    EXPECT_EQ(screen->textAt(layout.textColumn, layout.topRow + 3, 6), "Level ");
    EXPECT_EQ(suffixText(3, 0, 11), ": 5.      7");
    EXPECT_EQ(suffixText(4, 0, 4), ": G ");
    EXPECT_EQ(suffixText(5, 0, 4), ": Q ");

    // The selected row is red (all of it), the others white.
    EXPECT_TRUE(screen->redAt(layout.textColumn, layout.topRow));
    EXPECT_FALSE(screen->redAt(layout.textColumn, layout.topRow + 1));
    menu->selectedIndex = 3;
    toggle = 0;
    draw();
    EXPECT_TRUE(screen->redAt(layout.textColumn, layout.topRow + 3));
    EXPECT_TRUE(screen->redAt(layout.suffixColumn + 10, layout.topRow + 3));
    EXPECT_FALSE(screen->redAt(layout.textColumn, layout.topRow));
    EXPECT_EQ(suffixText(1, 0, 8), ": OFF - ");
}

// Items bound to nothing: toggles, buttons and key-state items show only the error marker,
// a choice list adds "!!!" behind its hotkey, a slider still moves and shows its own value.
TEST_F(MenuTest, UnboundItemsShowErrorMarkers) {
    menu = std::make_unique<Menu>(screen->font.get());
    menu->addToggle("Toggle", 'T', nullptr, 1);
    menu->addButton("Button", -1, nullptr);
    menu->addKeyState("Keys", 'K', nullptr);
    menu->addChoiceList("List", 'C', nullptr);
    menu->addChoice("First", nullptr);
    menu->addSlider("Slide", -1, nullptr, 0.0f, 2.0f, 0.5f);
    menu->selectedIndex = 4;
    keyState[vk::Right] = 1;
    draw();
    const MenuLayout layout = menu->layout();
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(screen->textAt(layout.textColumn, layout.topRow + k, 6), "      ") << k;
        EXPECT_EQ(suffixText(k, 0, 8), ": !!! ! ") << k;
    }
    EXPECT_EQ(screen->textAt(layout.textColumn, layout.topRow + 3, 5), "First");
    EXPECT_EQ(suffixText(3, 0, 8), ": C !!! ");
    EXPECT_FLOAT_EQ(menu->items[4].position, 0.25f + 0.1f * stepFactor);
    EXPECT_EQ(suffixText(4, 0, 8), ": 0.504 ");
}

// ---- Selection ----

TEST_F(MenuTest, HoverSelectsThenArrowsMoveAndWrap) {
    buildMixedMenu();
    pointAt(4, 3);
    draw();
    EXPECT_EQ(menu->selectedIndex, 4);

    keyState[vk::Down] = 1;
    draw();  // cursor still: the arrow decides
    EXPECT_EQ(menu->selectedIndex, 5);
    EXPECT_EQ(keyState[vk::Down], 0);
    keyState[vk::Down] = 1;
    draw();
    EXPECT_EQ(menu->selectedIndex, 1);  // wrapped, over the caption of row 0
    keyState[vk::Up] = 1;
    draw();
    EXPECT_EQ(menu->selectedIndex, 5);
    EXPECT_EQ(keyState[vk::Up], 0);

    // While the cursor moves the arrows wait for a frame in which it stands still.
    keyState[vk::Up] = 1;
    pointAt(2);
    draw();
    EXPECT_EQ(menu->selectedIndex, 2);
    EXPECT_EQ(keyState[vk::Up], 1);
    draw();
    EXPECT_EQ(menu->selectedIndex, 1);
}

// Up and Down stop only on rows that do something: captions and blank lines are passed over,
// at the ends too, and hovering one leaves the selection where it was.
TEST_F(MenuTest, ArrowsAndHoverPassOverCaptionsAndBlankRows) {
    menu = std::make_unique<Menu>(screen->font.get());
    menu->addLabel("Caption");                  // 0
    menu->addToggle("Flag", -1, &toggle, 0);    // 1
    menu->addLabel("");                         // 2
    menu->addLabel("    Heading");              // 3
    menu->addSlider("Level", -1, &slider, 0.0f, 10.0f, 5.0f);  // 4
    menu->addLabel("");                         // 5
    draw();
    struct Step {
        int key, from, to;
    };
    const Step steps[] = {{vk::Down, 0, 1}, {vk::Down, 1, 4}, {vk::Down, 4, 1}, {vk::Up, 1, 4}, {vk::Up, 4, 1}};
    for (const Step& step : steps) {
        menu->selectedIndex = step.from;
        keyState[step.key] = 1;
        draw();
        EXPECT_EQ(menu->selectedIndex, step.to) << (step.key == vk::Down ? "Down" : "Up") << " from " << step.from;
        EXPECT_EQ(keyState[step.key], 0);
    }
    menu->selectedIndex = 4;
    for (int k : {0, 2, 3, 5}) {
        pointAt(k, 2);
        draw();
        EXPECT_EQ(menu->selectedIndex, 4) << "hovering row " << k;
        EXPECT_TRUE(screen->redAt(menu->layout().textColumn, menu->layout().topRow + 4));
    }
    pointAt(1, 2);
    draw();
    EXPECT_EQ(menu->selectedIndex, 1);

    // A menu of nothing but labels still steps row by row.
    buildLabels(3);
    draw();
    keyState[vk::Down] = 1;
    draw();
    EXPECT_EQ(menu->selectedIndex, 1);
}

// Only cells inside the item rows and the menu's width select; the cell comes from the client
// area (screen position minus client origin) scaled to the 800 x 600 text screen.
TEST_F(MenuTest, HoverCellFromTheClientArea) {
    buildMixedMenu();
    const MenuLayout layout = menu->layout();
    menu->selectedIndex = 1;
    pointAt(3, -1);  // left of the text column
    draw();
    EXPECT_EQ(menu->selectedIndex, 1);
    pointAt(3, layout.width);  // on the right frame
    draw();
    EXPECT_EQ(menu->selectedIndex, 1);
    pointAt(6);  // below the last item
    draw();
    EXPECT_EQ(menu->selectedIndex, 1);
    pointAt(3, layout.width - 1);
    draw();
    EXPECT_EQ(menu->selectedIndex, 3);

    // A window at (100, 50) twice the text screen's size.
    fake::state.clientOriginX = 100;
    fake::state.clientOriginY = 50;
    fake::state.clientWidth = 1600;
    fake::state.clientHeight = 1200;
    fake::state.cursorX = 100 + 2 * (11 * layout.textColumn + 5);
    fake::state.cursorY = 50 + 2 * (16 * (layout.topRow + 2) + 8);
    draw();
    EXPECT_EQ(menu->selectedIndex, 2);

    // Just above the client area is not its first text row.
    fake::state.cursorY = 49;
    menu->selectedIndex = 5;
    draw();
    EXPECT_EQ(menu->selectedIndex, 5);
}

// A press in the frame whose hover moves the selection only selects; the next press acts,
// once per key-down.
TEST_F(MenuTest, ClickThatMovesTheSelectionDoesNotAct) {
    buildMixedMenu();
    pointAt(1);
    keyState[vk::LButton] = 1;
    keyState[vk::Right] = 1;
    draw();
    EXPECT_EQ(menu->selectedIndex, 1);
    EXPECT_EQ(toggle, 0);
    EXPECT_EQ(keyState[vk::LButton], 0);
    EXPECT_EQ(keyState[vk::Right], 0);

    keyState[vk::LButton] = 1;
    draw();
    EXPECT_EQ(toggle, 1);
    EXPECT_EQ(keyState[vk::LButton], 0);
    draw();  // no new press
    EXPECT_EQ(toggle, 1);
    keyState[vk::LButton] = 1;
    draw();
    EXPECT_EQ(toggle, 0);
}

// ---- Editing the selected item ----

TEST_F(MenuTest, ArrowsAndClicksEditTogglesChoicesAndButtons) {
    buildMixedMenu();
    struct Step {
        int item;
        bool click, right, left;
        int toggle, choice, button;
    };
    const Step steps[] = {
        {1, false, true, false, 1, 10, 0},   // Right: on
        {1, false, true, false, 1, 10, 0},   // on stays on
        {1, false, false, true, 0, 10, 0},   // Left: off
        {2, true, true, false, 0, 20, 0},    // click and Right together: one step
        {2, false, false, true, 0, 10, 0},   // Left: back
        {2, false, false, true, 0, 30, 0},   // wraps to the last
        {2, false, true, true, 0, 30, 0},    // both arrows cancel
        {4, true, false, false, 0, 30, 1},   // the button fires on a click
        {0, true, false, false, 0, 30, 1},   // a label takes no click
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::Message() << "item " << s.item);
        menu->selectedIndex = s.item;
        keyState[vk::LButton] = s.click;
        keyState[vk::Right] = s.right;
        keyState[vk::Left] = s.left;
        draw();
        EXPECT_EQ(toggle, s.toggle);
        EXPECT_EQ(choice, s.choice);
        EXPECT_EQ(button, s.button);
        EXPECT_EQ(keyState[vk::Right], 0);
        EXPECT_EQ(keyState[vk::Left], 0);
        EXPECT_EQ(keyState[vk::LButton], s.item == 0 ? 1 : 0);  // a label leaves the click
    }
}

// Holding the button and moving the cursor 100 pixels right raises the position by 0.3, by
// 0.03 with Shift; moving onto another row ends the drag.
TEST_F(MenuTest, SliderFollowsADrag) {
    buildMixedMenu();
    pointAt(3, 1);
    draw();
    ASSERT_EQ(menu->selectedIndex, 3);

    keyState[vk::LButton] = 1;
    fake::state.cursorX += 100;
    draw();
    EXPECT_NEAR(menu->items[3].position, 0.8f, 1e-5f);
    EXPECT_NEAR(slider, 8.0f, 1e-4f);
    EXPECT_EQ(keyState[vk::LButton], 1);  // not consumed: the drag goes on

    draw();  // held but still: nothing
    EXPECT_NEAR(menu->items[3].position, 0.8f, 1e-5f);

    keyState[vk::Shift] = 1;
    fake::state.cursorX -= 100;
    draw();
    EXPECT_NEAR(menu->items[3].position, 0.77f, 1e-5f);
    keyState[vk::Shift] = 0;

    fake::state.cursorX += 500;  // far right, beyond the menu: the row still holds the drag
    draw();
    EXPECT_EQ(menu->items[3].position, 1.0f);

    pointAt(2);  // another row: the selection moves and the button is consumed
    draw();
    EXPECT_EQ(menu->selectedIndex, 2);
    EXPECT_EQ(keyState[vk::LButton], 0);
    EXPECT_EQ(menu->items[3].position, 1.0f);
}

TEST_F(MenuTest, SliderArrowsActEveryFrame) {
    buildMixedMenu();
    menu->selectedIndex = 3;
    keyState[vk::Right] = 1;
    for (int i = 0; i < 10; ++i) draw();
    EXPECT_NEAR(menu->items[3].position, 0.5f + 10 * 0.1f * stepFactor, 1e-5f);
    EXPECT_EQ(keyState[vk::Right], 1);
    keyState[vk::Right] = 0;
    keyState[vk::Left] = 1;
    keyState[vk::Shift] = 1;
    draw();
    EXPECT_NEAR(menu->items[3].position, 0.52f - 0.01f * stepFactor, 1e-5f);
    EXPECT_NEAR(slider, 10.0f * menu->items[3].position, 1e-5f);
}

// ---- Hotkey assignment ----

TEST_F(MenuTest, KeysPressedOnTheSelectedItemBecomeItsHotkey) {
    buildMixedMenu();
    menu->selectedIndex = 3;
    keyState['H'] = 1;
    draw();
    EXPECT_EQ(menu->items[3].hotkey, 'H');
    EXPECT_EQ(keyState['H'], 0);
    EXPECT_EQ(suffixText(3, 10, 1), "H");

    keyState[vk::Back] = 1;
    draw();
    EXPECT_EQ(menu->items[3].hotkey, -1);
    EXPECT_EQ(keyState[vk::Back], 0);
    EXPECT_EQ(suffixText(3, 10, 1), "-");

    // Several at once: digits first, then letters; the last one wins.
    keyState['5'] = keyState['Z'] = keyState['C'] = 1;
    draw();
    EXPECT_EQ(menu->items[3].hotkey, 'Z');
    EXPECT_EQ(keyState['5'] + keyState['Z'] + keyState['C'], 0);
    keyState['0'] = 1;
    menu->selectedIndex = 0;  // a caption operates nothing and takes no key
    draw();
    EXPECT_EQ(menu->items[0].hotkey, -1);
    EXPECT_EQ(keyState['0'], 1);
}

// Every digit and every letter that is neither a row's hotkey nor one of the program's own
// (the camera's A, D, R, S, W and J) becomes the selected row's hotkey and shows at its right,
// the slider's or the toggle's; the others are left held for their owners.
TEST_F(MenuTest, EveryFreeDigitAndLetterBinds) {
    buildMixedMenu();
    std::string codes;
    for (char c = '0'; c <= '9'; ++c) codes += c;
    for (char c = 'A'; c <= 'Z'; ++c) codes += c;
    // The selected row, and the cell of its suffix that shows the hotkey.
    const struct {
        int row, hotkeyCell;
    } rows[] = {{3, 10}, {1, 6}};  // the slider; the toggle, whose suffix reads ": ON  - "
    for (const auto [row, hotkeyCell] : rows) {
        for (char code : codes) {
            const bool free = std::strchr("ADRSWJGQ", code) == nullptr;  // G, Q: the button's and the key state's
            const unsigned char key = static_cast<unsigned char>(code);
            menu->items[row].hotkey = -1;
            menu->selectedIndex = row;
            keyState[key] = 1;
            draw();
            EXPECT_EQ(menu->items[row].hotkey, free ? code : -1) << "row " << row << ", " << code;
            EXPECT_EQ(keyState[key], free ? 0 : 1) << "row " << row << ", " << code;
            EXPECT_EQ(suffixText(row, hotkeyCell, 1), std::string(1, free ? code : '-'))
                << "row " << row << ", " << code;
            keyState[key] = 0;
        }
        menu->items[row].hotkey = -1;  // Z, bound last, is free again for the next row
    }
}

// A key that is already a row's hotkey keeps acting as that hotkey, whatever row is selected:
// it is neither moved nor consumed, so a key-state row sees it held frame after frame and the
// selected slider does not move. Backspace frees a row's key; then it binds elsewhere.
TEST_F(MenuTest, AnotherRowsHotkeyActsAndIsNeverRebound) {
    buildMixedMenu();
    menu->items[1].hotkey = 'H';  // the toggle's
    menu->selectedIndex = 3;      // the slider
    keyState['Q'] = 1;
    for (int i = 0; i < 3; ++i) {
        menu->handleHotkeys(stepFactor);
        draw();
        EXPECT_EQ(held, 1) << "frame " << i;
        EXPECT_EQ(keyState['Q'], 1);
    }
    keyState['Q'] = 0;
    EXPECT_EQ(menu->items[3].hotkey, -1);
    EXPECT_EQ(menu->items[5].hotkey, 'Q');
    EXPECT_FLOAT_EQ(slider, 5.0f);

    // The toggle's H: its own press flips the toggle, the selection does not take it.
    keyState['H'] = 1;
    draw();
    EXPECT_EQ(menu->items[3].hotkey, -1);
    EXPECT_EQ(keyState['H'], 1);
    menu->handleHotkeys(stepFactor);
    EXPECT_EQ(toggle, 1);

    // The selected slider's own key is not consumed by the menu either: it moves every frame.
    menu->items[3].hotkey = 'M';
    keyState['M'] = 1;
    for (int i = 0; i < 3; ++i) {
        menu->handleHotkeys(stepFactor);
        draw();
    }
    keyState['M'] = 0;
    EXPECT_NEAR(menu->items[3].position, 0.5f + 3 * 0.1f * stepFactor, 1e-6f);

    // Backspace on the key-state row frees Q, which then binds to the slider.
    menu->selectedIndex = 5;
    keyState[vk::Back] = 1;
    draw();
    EXPECT_EQ(menu->items[5].hotkey, -1);
    menu->selectedIndex = 3;
    keyState['Q'] = 1;
    draw();
    EXPECT_EQ(menu->items[3].hotkey, 'Q');
    EXPECT_EQ(keyState['Q'], 0);
}

}  // namespace
