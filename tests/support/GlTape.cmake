# lumora_link_gl_tape(target): builds support/GlTape.cpp into `target` and has the linker route
# the OpenGL entry points the tape records through its wrappers (--wrap=NAME turns a call of
# NAME into __wrap_NAME, and __real_NAME into the driver's NAME). The list is made from the
# wrappers GlTape.cpp defines, so that a wrapper is all a new entry point needs; a GL call of
# the program without one is not wrapped and goes straight to the driver. Which of the
# program's calls those are is found at build time (`nm -u` on the program's libraries, by
# CheckGlTapeEntryPoints.cmake) and compiled into the target: a tape that records while the
# program has such calls names them as its problem, since it would be neither recorded nor
# replayed and the floor would come out short of the program's work. The build never fails
# for them; only what needs a whole tape does.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/GlTape.cpp gl_tape_wrapper_lines REGEX "__wrap_glu?[A-Za-z0-9]+\\(")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/GlTape.cpp)
set(LUMORA_GL_TAPE_ENTRY_POINTS)
foreach(line ${gl_tape_wrapper_lines})
  string(REGEX MATCHALL "__wrap_glu?[A-Za-z0-9]+\\(" wrappers "${line}")
  foreach(wrapper ${wrappers})
    string(REGEX REPLACE "^__wrap_(.*)\\($" "\\1" name "${wrapper}")
    list(APPEND LUMORA_GL_TAPE_ENTRY_POINTS ${name})
  endforeach()
endforeach()
list(REMOVE_DUPLICATES LUMORA_GL_TAPE_ENTRY_POINTS)

function(lumora_link_gl_tape target)
  target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/GlTape.cpp)
  foreach(name ${LUMORA_GL_TAPE_ENTRY_POINTS})
    target_link_options(${target} PRIVATE "LINKER:--wrap=${name}")
  endforeach()
  string(REPLACE ";" " " entry_points "${LUMORA_GL_TAPE_ENTRY_POINTS}")
  # The program's libraries, one a folder, separated by "|" to pass through one argument.
  get_property(layers GLOBAL PROPERTY LUMORA_LAYER_LIBRARIES)
  set(library_files)
  foreach(layer ${layers})
    list(APPEND library_files $<TARGET_FILE:${layer}>)
  endforeach()
  string(JOIN "|" libraries ${library_files})
  set(unwrapped ${CMAKE_CURRENT_BINARY_DIR}/${target}_GlTapeUnwrapped.cpp)
  add_custom_command(OUTPUT ${unwrapped}
    COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} "-DLIBRARIES=${libraries}"
            "-DENTRY_POINTS=${entry_points}" -DOUTPUT=${unwrapped}
            -P ${CMAKE_SOURCE_DIR}/tests/support/CheckGlTapeEntryPoints.cmake
    DEPENDS ${layers} ${CMAKE_SOURCE_DIR}/tests/support/CheckGlTapeEntryPoints.cmake
    VERBATIM)
  target_sources(${target} PRIVATE ${unwrapped})
endfunction()
