#include "ui/Menu.h"

#include "common/FormatNumber.h"
#include "platform/Platform.h"
#include "platform/ShellState.h"
#include "ui/BitmapFont.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int longTextLength = 70;   // labels, choice lists and choices
constexpr int shortTextLength = 50;  // every other kind
constexpr int maxMenuWidth = 70;     // text columns

// Letters the program reads itself and never gives to a menu row: the camera's A, D, R, S, W
// and J, which shows the pool without its water.
const char* const programLetters = "ADRSWJ";

// Frame pieces, drawn with the second character set.
constexpr char frameTopLeft = 18, frameTop = 19, frameTopRight = 20, frameLeft = 21;
constexpr char frameRight = 23, frameBottomLeft = 24, frameBottom = 25, frameBottomRight = 26;

void copyText(char* target, const char* text, int maxLength) {
    std::size_t length = text ? std::strlen(text) : 0;
    if (length > static_cast<std::size_t>(maxLength)) length = static_cast<std::size_t>(maxLength);
    if (length > 0) std::memcpy(target, text, length);
    target[length] = '\0';
}

bool isKey(int code) { return code >= 0 && code < 256; }
bool held(int code) { return isKey(code) && keyState[code] != 0; }
void consume(int code) {
    if (isKey(code)) keyState[code] = 0;
}

float clamp01(float value) { return value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value; }

void moveSlider(MenuItem& item, float delta) {
    item.position = clamp01(item.position + delta);
    if (item.boundFloat) *item.boundFloat = item.sliderValue();
}

// Steps the current choice by `delta` (wrapping) and writes its value; nothing without choices.
void stepChoice(MenuItem& item, int delta) {
    const int count = static_cast<int>(item.choices.size());
    if (count == 0) return;
    item.currentChoice = ((item.currentChoice + delta) % count + count) % count;
    if (item.bound) *item.bound = item.choices[item.currentChoice].value;
}

int textWidthOf(const MenuItem& item) {
    if (item.kind == MenuChoiceList && !item.choices.empty()) {
        int longest = 0;
        for (const MenuChoice& choice : item.choices)
            longest = std::max(longest, static_cast<int>(std::strlen(choice.text)));
        return longest;
    }
    return static_cast<int>(std::strlen(item.text));
}

int suffixWidthOf(const MenuItem& item) {
    switch (item.kind) {
        case MenuKeyState: return 3;
        case MenuChoiceList: return item.bound ? 3 : 7;
        case MenuSlider: return 11;
        case MenuButton: return 3;
        default: return 7;  // labels, toggles
    }
}

// Cell of the text screen under the cursor: client-area pixels scaled to the 800 x 600 text
// screen. Cells left of or above the client area get negative numbers (rounding down), so
// they never count as row or column 0. False when there is no client area to measure.
bool cursorCell(const Menu::Point& cursor, int& column, int& row) {
    int width = 0, height = 0, originX = 0, originY = 0;
    if (!platform::clientSize(width, height) || width <= 0 || height <= 0) return false;
    platform::clientOrigin(originX, originY);
    const double x = cursor.x - originX, y = cursor.y - originY;
    column = static_cast<int>(std::floor(x * 800.0 / (11.0 * width)));
    row = static_cast<int>(std::floor(y * 600.0 / (16.0 * height)));
    return true;
}

}  // namespace

Menu::Menu(BitmapFont* font) : font(font), selectedIndex(0) {
    if (!font) sceneBuildFailed = true;
    // The first draw compares with where the cursor was when the menu was made, so it neither
    // takes a stale position for a movement nor drags a slider by a made-up distance.
    platform::getCursorPos(lastCursor.x, lastCursor.y);
}

Menu::~Menu() = default;

MenuItem& Menu::append(const char* text, MenuItemKind kind, int hotkey, int maxLength) {
    items.emplace_back();
    MenuItem& item = items.back();
    copyText(item.text, text, maxLength);
    item.kind = kind;
    item.hotkey = hotkey;
    return item;
}

void Menu::addLabel(const char* text) { append(text, MenuLabel, -1, longTextLength); }

void Menu::addKeyState(const char* text, int hotkey, int* value) {
    append(text, MenuKeyState, hotkey, shortTextLength).bound = value;
    if (hotkey != -1) consume(hotkey);
    if (value) *value = 0;
}

void Menu::addToggle(const char* text, int hotkey, int* value, int initial) {
    append(text, MenuToggle, hotkey, shortTextLength).bound = value;
    if (value) *value = initial;
}

void Menu::addChoiceList(const char* text, int hotkey, int* value) {
    append(text, MenuChoiceList, hotkey, longTextLength).bound = value;
}

void Menu::addChoice(const char* text, const int* value) {
    if (items.empty() || items.back().kind != MenuChoiceList) return;
    MenuChoice choice;
    copyText(choice.text, text, longTextLength);
    choice.value = value ? *value : 0;
    items.back().choices.push_back(choice);
}

void Menu::selectChoice(int index) {
    if (items.empty() || items.back().kind != MenuChoiceList) return;
    MenuItem& item = items.back();
    if (item.choices.empty()) return;
    const int last = static_cast<int>(item.choices.size()) - 1;
    item.currentChoice = std::clamp(index, 0, last);
    if (item.bound) *item.bound = item.choices[item.currentChoice].value;
}

void Menu::addSlider(const char* text, int hotkey, float* value, float minValue, float maxValue, float initial) {
    MenuItem& item = append(text, MenuSlider, hotkey, shortTextLength);
    item.boundFloat = value;
    item.minValue = minValue;
    item.maxValue = maxValue;
    if (value) *value = initial;
    // An empty range has no positions; the knob stays at the start and shows the minimum.
    item.position = maxValue > minValue ? clamp01((initial - minValue) / (maxValue - minValue)) : 0.0f;
}

void Menu::addButton(const char* text, int hotkey, int* value) {
    append(text, MenuButton, hotkey, shortTextLength).bound = value;
    if (hotkey != -1) consume(hotkey);
    if (value) *value = 0;
}

void Menu::handleHotkeys(float stepFactor) {
    for (MenuItem& item : items) {
        // A key-state item without a key mirrors a key nobody holds: its setting must not stay
        // stuck at 1 when its hotkey is taken away while held.
        if (item.kind == MenuKeyState && item.bound) *item.bound = held(item.hotkey) ? 1 : 0;
        if (item.hotkey == -1 || !held(item.hotkey)) continue;
        switch (item.kind) {
            case MenuToggle:
                if (item.bound) *item.bound = *item.bound == 0 ? 1 : 0;
                break;
            case MenuChoiceList:
                stepChoice(item, 1);
                break;
            case MenuSlider:
                moveSlider(item, keyState[vk::Shift] ? -0.1f * stepFactor : 0.1f * stepFactor);
                break;
            case MenuButton:
                if (item.bound) *item.bound = 1;
                break;
            default:
                break;
        }
    }
    // Consumed only now, so that several items sharing one key all act on the same press.
    for (const MenuItem& item : items) {
        const bool oneShot = item.kind == MenuToggle || item.kind == MenuChoiceList || item.kind == MenuButton;
        if (oneShot && held(item.hotkey)) consume(item.hotkey);
    }
}

MenuLayout Menu::layout() const {
    MenuLayout result;
    for (const MenuItem& item : items) {
        result.textWidth = std::max(result.textWidth, textWidthOf(item));
        result.suffixWidth = std::max(result.suffixWidth, suffixWidthOf(item));
    }
    result.width = std::min(result.textWidth + result.suffixWidth, maxMenuWidth);
    result.textColumn = (maxMenuWidth - result.width) / 2 + 1;
    result.suffixColumn = result.textColumn + result.textWidth;
    result.rightColumn = result.textColumn + result.width;
    result.topRow = (35 - static_cast<int>(items.size())) / 2 + 1;
    return result;
}

void Menu::drawAndHandleInput(float stepFactor) {
    if (items.empty()) return;
    Point cursor;
    platform::getCursorPos(cursor.x, cursor.y);
    const bool cursorMoved = cursor.x != lastCursor.x || cursor.y != lastCursor.y;
    const MenuLayout placement = layout();

    const int previous = selectedIndex;
    selectByInput(placement, cursorMoved, cursor);
    if (selectedIndex != previous) {
        // A press that moves the selection only selects.
        consume(vk::LButton);
        consume(vk::Right);
        consume(vk::Left);
    }
    editSelected(cursorMoved, cursor, stepFactor);
    assignHotkey();
    if (font) draw(placement);
    lastCursor = cursor;
}

void Menu::selectByInput(const MenuLayout& placement, bool cursorMoved, const Point& cursor) {
    const int count = static_cast<int>(items.size());
    selectedIndex = std::clamp(selectedIndex, 0, count - 1);
    if (cursorMoved) {
        // Captions and blank rows take nothing, so hovering one keeps the selection where it was.
        int column = 0, row = 0;
        if (!cursorCell(cursor, column, row)) return;
        const int itemRow = row - placement.topRow, itemColumn = column - placement.textColumn;
        if (itemRow >= 0 && itemRow < count && itemColumn >= 0 && itemColumn < placement.width &&
            items[itemRow].kind != MenuLabel)
            selectedIndex = itemRow;
        return;
    }
    if (held(vk::Down)) {
        selectedIndex = nextSelectable(selectedIndex, 1);
        consume(vk::Down);
    }
    if (held(vk::Up)) {
        selectedIndex = nextSelectable(selectedIndex, -1);
        consume(vk::Up);
    }
}

int Menu::nextSelectable(int from, int direction) const {
    // Steps over captions and blank rows, wrapping at the ends; a menu of nothing but labels
    // steps row by row as there is nothing else to stop on.
    const int count = static_cast<int>(items.size());
    const auto wrap = [count](int index) { return (index % count + count) % count; };
    for (int index = wrap(from + direction); index != from; index = wrap(index + direction)) {
        if (items[index].kind != MenuLabel) return index;
    }
    return items[from].kind != MenuLabel ? from : wrap(from + direction);
}

void Menu::editSelected(bool cursorMoved, const Point& cursor, float stepFactor) {
    MenuItem& item = items[selectedIndex];
    const bool click = held(vk::LButton);
    switch (item.kind) {
        case MenuToggle:
            if (click) {
                if (item.bound) *item.bound = *item.bound == 0 ? 1 : 0;
                consume(vk::LButton);
            }
            if (held(vk::Right)) {
                if (item.bound) *item.bound = 1;
                consume(vk::Right);
            }
            if (held(vk::Left)) {
                if (item.bound) *item.bound = 0;
                consume(vk::Left);
            }
            break;
        case MenuChoiceList:
            if (!item.choices.empty()) {
                const int delta = (click || held(vk::Right) ? 1 : 0) - (held(vk::Left) ? 1 : 0);
                stepChoice(item, delta);
            }
            consume(vk::LButton);
            consume(vk::Right);
            consume(vk::Left);
            break;
        case MenuSlider: {
            // Dragging and held arrows act every frame; nothing is consumed.
            const float step = keyState[vk::Shift] ? 0.01f : 0.1f;
            if (click && cursorMoved) moveSlider(item, static_cast<float>(cursor.x - lastCursor.x) * step * 0.03f);
            if (held(vk::Right)) moveSlider(item, step * stepFactor);
            if (held(vk::Left)) moveSlider(item, -step * stepFactor);
            break;
        }
        case MenuButton:
            if (click) {
                if (item.bound) *item.bound = 1;
                consume(vk::LButton);
            }
            break;
        default:
            break;  // labels and key-state items take no clicks
    }
}

bool Menu::isTaken(int code) const {
    if (std::strchr(programLetters, code) != nullptr) return true;
    for (const MenuItem& item : items) {
        if (item.hotkey == code) return true;
    }
    return false;
}

void Menu::assignHotkey() {
    MenuItem& item = items[selectedIndex];
    // A caption has nothing a key could operate.
    if (item.kind == MenuLabel) return;
    // Digits, then letters. A key already some row's hotkey, or one of the program's own
    // letters, keeps its meaning: it is neither moved to this row nor consumed, so the first
    // H pressed for help shows the help page whatever row the pointer rests on.
    const auto tryKey = [this, &item](int code) {
        if (!held(code) || isTaken(code)) return;
        item.hotkey = code;
        consume(code);
    };
    for (int code = '0'; code <= '9'; ++code) tryKey(code);
    for (int code = 'A'; code <= 'Z'; ++code) tryKey(code);
    if (held(vk::Back)) {
        item.hotkey = -1;
        consume(vk::Back);
    }
}

void Menu::draw(const MenuLayout& placement) {
    const int count = static_cast<int>(items.size());
    font->beginText();

    // The darkened panel under the items and the frame.
    glDisable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.0f, 0.0f, 0.0f, 0.3f);
    glLoadIdentity();
    const int left = 11 * placement.textColumn - 5, right = 11 * placement.rightColumn + 11;
    const int bottom = 589 - 16 * (placement.topRow + count), top = 611 - 16 * placement.topRow;
    glBegin(GL_QUADS);
    glVertex2i(left, bottom);
    glVertex2i(right, bottom);
    glVertex2i(right, top);
    glVertex2i(left, top);
    glEnd();

    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR);
    glEnable(GL_TEXTURE_2D);
    for (int k = 0; k < count; ++k) {
        if (k == selectedIndex) glColor3f(1.0f, 0.0f, 0.0f);
        drawItem(items[k], placement, placement.topRow + k);
        glColor3f(1.0f, 1.0f, 1.0f);
    }
    drawFrame(placement);
    font->endText();
}

void Menu::drawItem(const MenuItem& item, const MenuLayout& placement, int row) {
    const char hotkey[2] = {item.hotkey == -1 ? '-' : static_cast<char>(item.hotkey), '\0'};
    const int suffix = placement.suffixColumn;
    switch (item.kind) {
        case MenuKeyState:
        case MenuButton:
        case MenuToggle: {
            if (!item.bound) {
                font->print(suffix, row, ": !!! !", 0);  // the item edits nothing
                return;
            }
            font->print(placement.textColumn, row, item.text, 0);
            if (item.kind == MenuToggle) {
                font->print(suffix, row, *item.bound != 0 ? ": ON" : ": OFF", 0);
                font->print(suffix + 6, row, hotkey, 0);
            } else {
                font->print(suffix, row, ":", 0);
                font->print(suffix + 2, row, hotkey, 0);
            }
            return;
        }
        case MenuChoiceList: {
            const char* text = item.choices.empty() ? item.text : item.choices[item.currentChoice].text;
            font->print(placement.textColumn, row, text, 0);
            font->print(suffix, row, ":", 0);
            font->print(suffix + 2, row, hotkey, 0);
            if (!item.bound) font->print(suffix + 4, row, "!!!", 0);
            return;
        }
        case MenuSlider: {
            char value[formattedNumberSize];
            font->print(placement.textColumn, row, item.text, 0);
            font->print(suffix, row, ":", 0);
            font->print(suffix + 2, row, formatNumber(item.sliderValue(), value, sizeof value), 0);
            font->print(suffix + 10, row, hotkey, 0);
            return;
        }
        default:
            font->print(placement.textColumn, row, item.text, 0);
            return;
    }
}

void Menu::drawFrame(const MenuLayout& placement) {
    const int count = static_cast<int>(items.size());
    const int leftColumn = placement.textColumn - 1, rightColumn = placement.rightColumn;
    const int topRow = placement.topRow - 1, bottomRow = placement.topRow + count;
    // The two edge lines in a buffer of the widest menu: the frame is drawn every frame and
    // allocates nothing.
    char line[maxMenuWidth + 1];
    const int width = std::min(std::max(placement.width, 0), maxMenuWidth);
    std::memset(line, frameTop, static_cast<std::size_t>(width));
    line[width] = '\0';
    font->print(placement.textColumn, topRow, line, 1);
    std::memset(line, frameBottom, static_cast<std::size_t>(width));
    font->print(placement.textColumn, bottomRow, line, 1);
    const char leftEdge[2] = {frameLeft, '\0'}, rightEdge[2] = {frameRight, '\0'};
    for (int row = placement.topRow; row < bottomRow; ++row) {
        font->print(leftColumn, row, leftEdge, 1);
        font->print(rightColumn, row, rightEdge, 1);
    }
    const char corners[4][2] = {{frameTopLeft, '\0'}, {frameTopRight, '\0'}, {frameBottomLeft, '\0'}, {frameBottomRight, '\0'}};
    font->print(leftColumn, topRow, corners[0], 1);
    font->print(rightColumn, topRow, corners[1], 1);
    font->print(leftColumn, bottomRow, corners[2], 1);
    font->print(rightColumn, bottomRow, corners[3], 1);
}
