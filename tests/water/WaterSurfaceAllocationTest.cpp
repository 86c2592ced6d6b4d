// The water surface allocates only in setup: stepping, drops, rain, normals and reset reuse
// the arrays. Counted by replacing the global operator new of the test program; the
// replacement only counts (per thread, so the driver's worker threads cannot disturb a count)
// and otherwise behaves as the library's. A replacement is program-wide, so this is the only
// one in lumora_tests; other tests count through support/AllocationCounter.h.
#include "support/AllocationCounter.h"
#include "water/RainRandom.h"
#include "water/WaterSurface.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace {
thread_local long long allocationCount = 0;  // operator new calls on this thread
}  // namespace

long long allocationsOnThisThread() { return allocationCount; }

namespace {

// Every form of operator new comes here: one count, then malloc or aligned_alloc; the
// deletes free. nullptr when out of memory.
void* countedAllocation(std::size_t size, std::size_t alignment) {
    ++allocationCount;
    if (alignment <= alignof(std::max_align_t)) return std::malloc(size == 0 ? 1 : size);
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
    return std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded);
}

void* throwingAllocation(std::size_t size, std::size_t alignment) {
    if (void* block = countedAllocation(size, alignment)) return block;
    throw std::bad_alloc();
}

constexpr std::size_t plain = alignof(std::max_align_t);

}  // namespace

void* operator new(std::size_t size) { return throwingAllocation(size, plain); }
void* operator new[](std::size_t size) { return throwingAllocation(size, plain); }
void* operator new(std::size_t size, std::align_val_t a) { return throwingAllocation(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return throwingAllocation(size, static_cast<std::size_t>(a)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return countedAllocation(size, plain); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return countedAllocation(size, plain); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return countedAllocation(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return countedAllocation(size, static_cast<std::size_t>(a));
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }

namespace {

// The counter sees the allocations it should: without this the zero below proves nothing.
TEST(AllocationCounter, CountsNewOnThisThread) {
    const long long before = allocationsOnThisThread();
    auto block = std::make_unique<int[]>(100);
    std::vector<double> values(10);
    EXPECT_EQ(allocationsOnThisThread() - before, 2);
    block[0] = static_cast<int>(values.size());
}

// A few hundred frames of what the scene does with its surface allocate nothing.
TEST(WaterSurfaceAllocation, StepsDropsAndRainAllocateNothing) {
    WaterSurface water;
    water.setup(120, 80, 10.0f, 10.0f);
    const std::uint32_t savedSeed = rainRandom.seed;
    const long long before = allocationsOnThisThread();
    for (int frame = 0; frame < 400; ++frame) {
        if (frame % 100 == 0) water.addDrop(Vector3(0.0f, 1.0f, 0.0f), 1.0f);
        if (frame == 250) water.reset();
        water.rain(1.0f / 60.0f, 20.0f, 0.3f, 0.8f);
        water.step(1.0f / 60.0f);
    }
    water.computeNormals();
    EXPECT_EQ(allocationsOnThisThread() - before, 0);
    rainRandom.seed = savedSeed;
}

}  // namespace
