// GL error check between the steps of a frame: a wrong enum or a call in the wrong state shows
// at once, named with the step it happened in, instead of as a picture gone wrong later. On in
// debug builds, and in any build when the environment variable LUMORA_GL_CHECK is set to
// something other than "" or "0" (the tests and the end-to-end runs set it). Off, a check costs
// one test of a flag; on, one glGetError per step.
#pragma once

namespace glcheck {

// Whether checkGlErrors looks at all (read from the build and the environment at first use).
bool enabled();
// Turns the check on or off for the rest of the process, whatever the build and environment say.
void setEnabled(bool on);

// When enabled: takes every pending GL error and prints "GL error <name> after <step>" for each
// to stderr; returns how many there were (0 when disabled). Needs a current context.
int checkGlErrors(const char* step);

// Errors reported by checkGlErrors since the process started or since resetReported.
int reported();
void resetReported();

// The GL error code's name ("GL_INVALID_ENUM", ...), or its number in hex for an unknown code.
const char* errorName(unsigned code);

}  // namespace glcheck
