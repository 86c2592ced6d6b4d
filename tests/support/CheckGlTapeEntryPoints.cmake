# Run before the tape's program is compiled (cmake -P, with NM, LIBRARIES separated by "|",
# ENTRY_POINTS and OUTPUT): writes OUTPUT, a C++ source defining glTapeUnwrappedCalls, the GL
# and GLU functions the program's libraries call that the tape does not wrap, separated by
# spaces (empty when there are none). Such a call reaches the driver unrecorded; the tape tells.
cmake_policy(SET CMP0007 NEW)
string(REPLACE "|" ";" libraries "${LIBRARIES}")
execute_process(COMMAND ${NM} -u --format=just-symbols ${libraries}
  OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${NM} could not list ${libraries}")
endif()
string(REPLACE "\n" ";" symbols "${symbols}")
string(REPLACE " " ";" wrapped "${ENTRY_POINTS}")
set(missing)
foreach(symbol ${symbols})
  if(symbol MATCHES "^glu?[A-Z]" AND NOT symbol STREQUAL "glCapabilities")
    list(FIND wrapped ${symbol} at)
    if(at EQUAL -1)
      list(APPEND missing ${symbol})
    endif()
  endif()
endforeach()
if(missing)
  list(REMOVE_DUPLICATES missing)
  list(SORT missing)
  message(WARNING "GL calls of the program that the GL tape does not record: ${missing} "
                  "(a tape recorded now names them; add their wrappers to tests/support/GlTape.cpp)")
endif()
string(JOIN " " names ${missing})
set(text "// Made by tests/support/CheckGlTapeEntryPoints.cmake from the program's libraries.\n")
string(APPEND text "extern const char* const glTapeUnwrappedCalls;\n")
string(APPEND text "const char* const glTapeUnwrappedCalls = \"${names}\";\n")
file(WRITE ${OUTPUT} "${text}")
