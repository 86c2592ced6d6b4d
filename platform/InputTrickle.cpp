#include "platform/InputTrickle.h"

namespace platform {

namespace {

bool isPress(const Message& message) {
    return message.type == MessageType::KeyDown || message.type == MessageType::MouseButtonDown;
}
bool isRelease(const Message& message) {
    return message.type == MessageType::KeyUp || message.type == MessageType::MouseButtonUp;
}
// A message that sets an entry of the key-state table (codes outside it set nothing).
bool isKeyChange(const Message& message) {
    return (isPress(message) || isRelease(message)) && message.code > 0 && message.code < 256;
}

}  // namespace

void InputTrickle::push(const Message& message) { queue_.push_back(message); }

bool InputTrickle::take(Message& message) {
    while (!queue_.empty()) {
        const Message& next = queue_.front();
        if (!isKeyChange(next)) {
            message = next;
            queue_.pop_front();
            return true;
        }
        const int code = next.code;
        if (changedThisPass_.test(code)) {
            // The keyboard's repeat of a key held: this pass has set it already; drop it.
            if (next.type == MessageType::KeyDown && down_.test(code)) {
                queue_.pop_front();
                continue;
            }
            return false;  // a real change: the next frame sees it, and all behind it waits
        }
        // A release after a press of this pass waits too: a chord let go modifier first
        // (Control up before L up) still has a frame that sees both keys down.
        if (isRelease(next) && pressedThisPass_) return false;
        if (isPress(next)) pressedThisPass_ = true;
        changedThisPass_.set(code);
        down_.set(code, isPress(next));
        message = next;
        queue_.pop_front();
        return true;
    }
    return false;
}

void InputTrickle::nextPass() {
    changedThisPass_.reset();
    pressedThisPass_ = false;
}

}  // namespace platform
