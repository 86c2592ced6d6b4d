// The SDL seam's key map: every key and mouse button the README names, sent as SDL events
// through SDL's own queue (the dummy video driver, no display needed), comes out of
// platform::peekMessage as the virtual-key code the program's readers look for, left and
// right modifier keys alike, on the way down and up, and across a rebuild of the video
// layer. Its own executable: it links the real SDL seam, where the unit tests link the fake.
#include "platform/Platform.h"
#include "platform/ShellState.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct SdlKeyMap : ::testing::Test {
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_TRUE(platform::registerWindowClass()) << SDL_GetError();
        drain();
    }
    void TearDown() override {
        drain();
        platform::unregisterWindowClass();
        drain();
    }
    static void drain() {
        platform::Message message;
        while (platform::peekMessage(message)) {
        }
    }
    // Puts one SDL key event into SDL's queue, unread.
    static void push(Uint32 type, SDL_Keycode key) {
        SDL_Event event{};
        event.type = type;
        event.key.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        EXPECT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    // Every message waiting, in order.
    static std::vector<platform::Message> received() {
        std::vector<platform::Message> messages;
        platform::Message message;
        while (platform::peekMessage(message)) messages.push_back(message);
        return messages;
    }
    // The messages one SDL key event gives.
    static std::vector<platform::Message> send(Uint32 type, SDL_Keycode key) {
        push(type, key);
        return received();
    }
};

struct Key {
    const char* name;
    SDL_Keycode sdl;
    int code;  // virtual-key code
};

const Key namedKeys[] = {
    {"Escape", SDLK_ESCAPE, vk::Escape},       {"F1", SDLK_F1, vk::F1},
    {"F4", SDLK_F4, vk::F4},               {"F12", SDLK_F12, vk::F12},
    {"left Control", SDLK_LCTRL, vk::Control}, {"right Control", SDLK_RCTRL, vk::Control},
    {"left Shift", SDLK_LSHIFT, vk::Shift},    {"right Shift", SDLK_RSHIFT, vk::Shift},
    {"Up", SDLK_UP, vk::Up},                   {"Down", SDLK_DOWN, vk::Down},
    {"Left", SDLK_LEFT, vk::Left},             {"Right", SDLK_RIGHT, vk::Right},
    {"Home", SDLK_HOME, vk::Home},             {"End", SDLK_END, vk::End},
    {"Insert", SDLK_INSERT, vk::Insert},       {"Delete", SDLK_DELETE, vk::Delete},
    {"Page Up", SDLK_PAGEUP, vk::Prior},       {"Page Down", SDLK_PAGEDOWN, vk::Next},
    {"keypad +", SDLK_KP_PLUS, vk::Add},       {"keypad -", SDLK_KP_MINUS, vk::Subtract},
    {"Backspace", SDLK_BACKSPACE, vk::Back},
};

TEST_F(SdlKeyMap, EveryNamedKeyGivesItsCodeDownAndUp) {
    for (const Key& key : namedKeys) {
        SCOPED_TRACE(key.name);
        for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
            const std::vector<platform::Message> messages = send(type, key.sdl);
            ASSERT_EQ(messages.size(), 1u) << (type == SDL_KEYDOWN ? "down" : "up");
            EXPECT_EQ(messages[0].type, type == SDL_KEYDOWN ? platform::MessageType::KeyDown : platform::MessageType::KeyUp);
            EXPECT_EQ(messages[0].code, key.code);
        }
    }
}

// Letters by their capitals, digits by themselves: every one the menu may bind and the
// camera's, K, B, N, J, H, R and L among them.
TEST_F(SdlKeyMap, LettersAndDigitsGiveTheirCharacters) {
    for (char c = 'a'; c <= 'z'; ++c) {
        const std::vector<platform::Message> messages = send(SDL_KEYDOWN, c);
        ASSERT_EQ(messages.size(), 1u) << c;
        EXPECT_EQ(messages[0].code, c - 'a' + 'A') << c;
        send(SDL_KEYUP, c);
    }
    for (char c = '0'; c <= '9'; ++c) {
        const std::vector<platform::Message> messages = send(SDL_KEYDOWN, c);
        ASSERT_EQ(messages.size(), 1u) << c;
        EXPECT_EQ(messages[0].code, c) << c;
        send(SDL_KEYUP, c);
    }
}

TEST_F(SdlKeyMap, MouseButtonsGiveTheirCodes) {
    const struct {
        const char* name;
        Uint8 button;
        int code;
    } buttons[] = {{"left", SDL_BUTTON_LEFT, vk::LButton}, {"right", SDL_BUTTON_RIGHT, vk::RButton},
                   {"middle", SDL_BUTTON_MIDDLE, vk::MButton}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.name);
        for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
            SDL_Event event{};
            event.type = type;
            event.button.type = type;
            event.button.button = b.button;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            ASSERT_EQ(SDL_PushEvent(&event), 1);
            platform::Message message;
            ASSERT_TRUE(platform::peekMessage(message));
            EXPECT_EQ(message.code, b.code);
            EXPECT_EQ(message.type, type == SDL_MOUSEBUTTONDOWN ? platform::MessageType::MouseButtonDown
                                                                : platform::MessageType::MouseButtonUp);
            drain();
        }
    }
}

// The F4 rebuild closes the video layer and opens it again. Key events still in SDL's queue
// then are kept, in order, and every key the shell would hold down afterwards, counting the
// queued presses and releases, gets one release: the new layer never saw it go down.
TEST_F(SdlKeyMap, RebuildKeepsQueuedKeysAndLetsGoOfHeldOnes) {
    using platform::MessageType;
    const struct {
        const char* name;
        bool handedDownBefore;          // the press already reached the shell
        std::vector<Uint32> queued;     // key events of 'A' unread when the layer closes
        std::vector<MessageType> expected;
    } cases[] = {
        {"pressed during the rebuild, still held", false, {SDL_KEYDOWN}, {MessageType::KeyDown, MessageType::KeyUp}},
        {"pressed and let go during the rebuild", false, {SDL_KEYDOWN, SDL_KEYUP},
         {MessageType::KeyDown, MessageType::KeyUp}},
        {"held since before the rebuild", true, {}, {MessageType::KeyUp}},
        {"held before, let go during the rebuild", true, {SDL_KEYUP}, {MessageType::KeyUp}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        if (row.handedDownBefore) {
            ASSERT_EQ(send(SDL_KEYDOWN, SDLK_a).size(), 1u);
        }
        for (Uint32 type : row.queued) push(type, SDLK_a);
        ASSERT_TRUE(platform::unregisterWindowClass());
        ASSERT_TRUE(platform::registerWindowClass()) << SDL_GetError();
        const std::vector<platform::Message> messages = received();
        ASSERT_EQ(messages.size(), row.expected.size());
        for (std::size_t i = 0; i < messages.size(); ++i) {
            EXPECT_EQ(messages[i].type, row.expected[i]) << "message " << i;
            EXPECT_EQ(messages[i].code, 'A') << "message " << i;
        }
    }
}

}  // namespace
