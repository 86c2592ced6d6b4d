// The trickle that hands the window messages out one frame's worth at a time: each pass lets
// a key change once, keeps the order, and drops the keyboard's repeats that would have to wait.
#include "platform/InputTrickle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::InputTrickle;
using platform::Message;
using platform::MessageType;

namespace {

Message message(MessageType type, int code = 0) {
    Message m;
    m.type = type;
    m.code = code;
    return m;
}
Message down(int code) { return message(MessageType::KeyDown, code); }
Message up(int code) { return message(MessageType::KeyUp, code); }

// What each pass hands out, as text: "K+" a press of K, "K-" its release, "S" a size change,
// passes separated by "|", until nothing is left.
std::string passes(const std::vector<Message>& messages) {
    InputTrickle trickle;
    for (const Message& m : messages) trickle.push(m);
    std::string seen;
    for (int pass = 0; pass < 100; ++pass) {
        trickle.nextPass();
        if (pass > 0) seen += '|';
        Message m;
        while (trickle.take(m)) {
            switch (m.type) {
                case MessageType::KeyDown: case MessageType::MouseButtonDown: seen += char(m.code); seen += '+'; break;
                case MessageType::KeyUp: case MessageType::MouseButtonUp: seen += char(m.code); seen += '-'; break;
                case MessageType::Size: seen += 'S'; break;
                default: seen += '?'; break;
            }
        }
        if (!trickle.holding()) return seen;
    }
    return seen + "...";
}

TEST(InputTrickle, EachKeyChangesOnceAPassInOrder) {
    struct Case {
        const char* what;
        std::vector<Message> messages;
        const char* passes;
    };
    const Case cases[] = {
        {"a tap: the release one pass later", {down('K'), up('K')}, "K+|K-"},
        {"a double press: two presses, two passes apart", {down('K'), up('K'), down('K'), up('K')}, "K+|K-|K+|K-"},
        {"a chord typed at once: both down in one pass", {down(0x11), down('L'), up('L'), up(0x11)}, "\x11+L+|L-\x11-"},
        {"a chord whose release comes first stays together", {down(0x11), down('L'), up(0x11), up('L')},
         "\x11+L+|\x11-L-"},
        {"presses of different keys in one pass", {down('A'), down('B'), up('A')}, "A+B+|A-"},
        {"releases of different keys in one pass", {up('A'), up('B'), down('C')}, "A-B-C+"},
        {"what stands behind a waiting change waits too", {down('K'), up('K'), message(MessageType::Size), down('W')},
         "K+|K-SW+"},
        {"a click like a tap", {message(MessageType::MouseButtonDown, 1), message(MessageType::MouseButtonUp, 1)},
         "\x01+|\x01-"},
        {"the keyboard's repeats within one pass are one press", {down('K'), down('K'), down('K'), up('K')},
         "K+|K-"},
        {"a repeat after a wait is handed once", {down('A'), up('A'), down('B'), down('B'), down('B'), up('B')},
         "A+|A-B+|B-"},
    };
    for (const Case& c : cases) EXPECT_EQ(passes(c.messages), std::string(c.passes)) << c.what;
}

// A chord whose first key came a frame earlier and which is let go modifier first (as
// xdotool types Control+L): the frame after the second key's press still sees both down.
TEST(InputTrickle, ChordSplitOverTwoPassesIsSeenWhole) {
    InputTrickle trickle;
    Message m;
    trickle.nextPass();
    trickle.push(down(0x11));
    ASSERT_TRUE(trickle.take(m));
    EXPECT_FALSE(trickle.take(m));
    trickle.nextPass();
    trickle.push(down('L'));
    trickle.push(up(0x11));
    trickle.push(up('L'));
    ASSERT_TRUE(trickle.take(m));
    EXPECT_EQ(m.code, 'L');
    EXPECT_FALSE(trickle.take(m)) << "Control's release waits for the frame that sees the chord";
    trickle.nextPass();
    ASSERT_TRUE(trickle.take(m));
    EXPECT_EQ(m.code, 0x11);
    ASSERT_TRUE(trickle.take(m));
    EXPECT_EQ(m.code, 'L');
    EXPECT_FALSE(trickle.holding());
}

// Fifty presses queued at once (during a rebuild) come out as fifty presses, one pass each.
TEST(InputTrickle, ManyQueuedPressesAllComeOut) {
    InputTrickle trickle;
    for (int i = 0; i < 50; ++i) {
        trickle.push(down(0x73));
        trickle.push(up(0x73));
    }
    int presses = 0, passCount = 0;
    while (trickle.holding() && passCount < 1000) {
        trickle.nextPass();
        ++passCount;
        Message m;
        int taken = 0;
        while (trickle.take(m)) {
            ++taken;
            if (m.type == MessageType::KeyDown) ++presses;
        }
        EXPECT_EQ(taken, 1) << "one change of F4 per pass";
    }
    EXPECT_EQ(presses, 50);
    EXPECT_EQ(passCount, 100);
}

// A message pushed while a pass is under way still comes out in that pass when nothing waits.
TEST(InputTrickle, LaterMessagesJoinThePass) {
    InputTrickle trickle;
    trickle.nextPass();
    Message m;
    EXPECT_FALSE(trickle.take(m));
    trickle.push(down('W'));
    ASSERT_TRUE(trickle.take(m));
    EXPECT_EQ(m.code, 'W');
    trickle.push(message(MessageType::Close));
    ASSERT_TRUE(trickle.take(m));
    EXPECT_EQ(m.type, MessageType::Close);
    EXPECT_FALSE(trickle.holding());
}

}  // namespace
