#include "support/HeapBlocks.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>

extern "C" {
void* __real_calloc(std::size_t count, std::size_t size);
void __real_free(void* block);
}

namespace {

// The blocks calloc gave the wrapped code, by address, in a table of fixed size: nothing here
// may allocate, since the wrapped code's own frees come back here. free is wrapped for the same
// code, which also frees what malloc gave it: only the blocks found here are taken off the
// count. Pictures are held a few dozen at a time at most.
constexpr std::size_t tableSize = 1 << 14;
struct Entry {
    void* block;  // null: never used; tombstone: freed
    std::size_t bytes;
};
Entry table[tableSize];
char tombstoneByte;
void* const tombstone = &tombstoneByte;
std::size_t held = 0;
std::size_t peak = 0;
std::mutex lock;

std::size_t slotOf(const void* block) { return (reinterpret_cast<std::uintptr_t>(block) >> 4) % tableSize; }

}  // namespace

extern "C" void* __wrap_calloc(std::size_t count, std::size_t size) {
    void* block = __real_calloc(count, size);
    if (!block) return block;
    std::lock_guard<std::mutex> hold(lock);
    for (std::size_t probe = 0, at = slotOf(block); probe < tableSize; ++probe, at = (at + 1) % tableSize) {
        if (table[at].block == nullptr || table[at].block == tombstone) {
            table[at] = {block, count * size};
            held += count * size;
            peak = std::max(peak, held);
            return block;
        }
    }
    std::fprintf(stderr, "HeapBlocks: more than %zu blocks held at once\n", tableSize);
    std::abort();
}

extern "C" void __wrap_free(void* block) {
    if (block) {
        std::lock_guard<std::mutex> hold(lock);
        for (std::size_t probe = 0, at = slotOf(block); probe < tableSize && table[at].block; ++probe, at = (at + 1) % tableSize) {
            if (table[at].block == block) {
                held -= table[at].bytes;
                table[at].block = tombstone;
                break;
            }
        }
    }
    __real_free(block);
}

std::size_t heapBlockBytesHeld() {
    std::lock_guard<std::mutex> hold(lock);
    return held;
}

std::size_t heapBlockBytesPeak() {
    std::lock_guard<std::mutex> hold(lock);
    return peak;
}

void resetHeapBlocksPeak() {
    std::lock_guard<std::mutex> hold(lock);
    peak = held;
}
