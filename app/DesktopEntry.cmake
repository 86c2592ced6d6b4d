# Writes the desktop entry of the installed program at install time, when the prefix is known.
# Expects LUMORA_INSTALLED_BINARY (the installed program's path), LUMORA_DESKTOP_TEMPLATE (the
# entry with @LUMORA_DESKTOP_EXEC@ in its Exec line) and LUMORA_DESKTOP_OUTPUT (where to write
# it). The program's path goes into Exec= as the Desktop Entry rules want it, so that a prefix
# with blanks, quotes, dollars or percent signs still starts the program:
#   1. an argument holding a reserved character (blank, tab, line feed, " ' \ > < ~ | & ; $ * ?
#      # ( ) `) is put in double quotes, with " ` $ \ inside escaped by a backslash;
#   2. a literal % is written %%;
#   3. as in every string value of the file, a backslash is written \\ and a line feed, tab
#      or carriage return \n, \t, \r.
# A launcher built on GLib looks for the program's file before it turns %% back into %, and
# refuses an entry whose program it cannot find; a path with a % is therefore started
# through env (/usr/bin/env, present wherever desktop entries are), which takes the path as
# its argument after the %% is undone.

function(lumora_desktop_argument text out)
  set(argument "${text}")
  string(REGEX MATCH [=[[] 	
"'\\><~|&;$*?#()`]]=] reserved "${argument}")
  if(NOT reserved STREQUAL "")
    string(REPLACE [=[\]=] [=[\\]=] argument "${argument}")
    string(REPLACE [=["]=] [=[\"]=] argument "${argument}")
    string(REPLACE [=[`]=] [=[\`]=] argument "${argument}")
    string(REPLACE [=[$]=] [=[\$]=] argument "${argument}")
    set(argument "\"${argument}\"")
  endif()
  string(REPLACE "%" "%%" argument "${argument}")
  set(${out} "${argument}" PARENT_SCOPE)
endfunction()

function(lumora_desktop_string text out)
  set(value "${text}")
  string(REPLACE [=[\]=] [=[\\]=] value "${value}")
  string(REPLACE "\n" [=[\n]=] value "${value}")
  string(REPLACE "\t" [=[\t]=] value "${value}")
  string(REPLACE "\r" [=[\r]=] value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

lumora_desktop_argument("${LUMORA_INSTALLED_BINARY}" exec)
string(FIND "${LUMORA_INSTALLED_BINARY}" "%" percent)
if(NOT percent EQUAL -1)
  set(exec "env ${exec}")
endif()
lumora_desktop_string("${exec}" LUMORA_DESKTOP_EXEC)
configure_file("${LUMORA_DESKTOP_TEMPLATE}" "${LUMORA_DESKTOP_OUTPUT}" @ONLY)
