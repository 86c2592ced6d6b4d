// The standard streams at start-up. A program started with standard input, output or error
// closed (`lumora <&- >&- 2>&-`) would hand those descriptors to the next files it opens: the
// display connection becomes "standard error", and every library warning is written into it.
// Plain POSIX, no platform.
#pragma once

// Opens /dev/null onto each of the descriptors 0, 1 and 2 that is closed (read and write), so
// the program's own files never get them. Descriptors that are open stay as they are.
void openMissingStandardStreams();
