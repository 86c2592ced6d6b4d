# lumora_count_heap_blocks(target): builds support/HeapBlocks.cpp into `target` and has the
# linker route the calloc and free calls of its static code (the program's libraries, the
# test's own objects) through it, so that the test can read the bytes held in those blocks.
function(lumora_count_heap_blocks target)
  target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/HeapBlocks.cpp)
  target_link_options(${target} PRIVATE "LINKER:--wrap=calloc" "LINKER:--wrap=free")
endfunction()
