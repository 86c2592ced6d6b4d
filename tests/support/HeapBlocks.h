// HeapBlocks: the bytes the program's own code holds in blocks from calloc, where every pixel
// buffer comes from, and the most it held at once since the last resetHeapBlocksPeak: what
// reading and preparing pictures costs in memory, seen where the memory is taken. The linker
// routes the calloc and free calls of the program's libraries and of the test's own code
// through HeapBlocks.cpp (--wrap, lumora_count_heap_blocks in support/HeapBlocks.cmake);
// calls inside shared libraries (the driver, libjpeg, the C++ library) are not counted.
#pragma once

#include <cstddef>

std::size_t heapBlockBytesHeld();
std::size_t heapBlockBytesPeak();
// Starts a new peak from what is held now.
void resetHeapBlocksPeak();
