# Run after the tape's test program is linked (cmake -P, with NM, LIBRARIES separated by "|"
# and ENTRY_POINTS): fails when one of the program's libraries calls a GL or GLU function the
# tape does not wrap, which would reach the driver unrecorded and leave the floor short of the
# program's work.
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
  message(FATAL_ERROR "GL calls of the program that the GL tape does not wrap: ${missing} "
                      "(add them to tests/support/GlTape.cmake and GlTape.cpp)")
endif()
