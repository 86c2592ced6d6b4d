// The window messages handed to the shell one frame's worth at a time. A key or mouse button
// changes at most once a pass, so presses and releases that arrive between the same two frames
// (a quick tap, a double press, a chord typed at once, presses queued while the window was
// rebuilt) reach the frames one after the other, and each one-shot consumer of the key-state
// table sees every press; a release waits for the next pass after any press of this one, so
// a chord is seen whole by a frame. Order is kept: once a message has to wait for the next pass, every
// message behind it waits too. A further key-down of a key already down (the keyboard's repeat)
// that would have to wait is dropped instead, so a held key repeats as fast as frames allow and
// never builds up a backlog. Plain logic on the seam's messages; no SDL in here.
#pragma once

#include "platform/Platform.h"

#include <bitset>
#include <deque>

namespace platform {

class InputTrickle {
public:
    // Queues one message as peekMessage gave it.
    void push(const Message& message);
    // The next message of this pass into `message`; false when none is queued or the next one
    // waits for the next pass (see holding).
    bool take(Message& message);
    // Starts the next pass: what waited may come now.
    void nextPass();
    // True when messages wait for a later pass.
    bool holding() const { return !queue_.empty(); }

private:
    std::deque<Message> queue_;
    std::bitset<256> changedThisPass_;  // codes whose state a message of this pass has set
    std::bitset<256> down_;             // codes whose last message handed out was a press
    bool pressedThisPass_ = false;      // a key or button went down in this pass
};

}  // namespace platform
