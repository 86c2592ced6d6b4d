#include "scene/GlErrorCheck.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace glcheck {

namespace {

bool fromEnvironment() {
#ifndef NDEBUG
    return true;
#else
    const char* value = std::getenv("LUMORA_GL_CHECK");
    return value && *value && std::strcmp(value, "0") != 0;
#endif
}

// -1 until first asked: then 0 or 1.
int state = -1;
int errorCount = 0;

// A driver reports each kind of error once until it is taken; a lost context may report one
// for ever, so the draining stops after this many.
constexpr int maxErrorsPerCheck = 16;

}  // namespace

bool enabled() {
    if (state < 0) state = fromEnvironment() ? 1 : 0;
    return state == 1;
}

void setEnabled(bool on) { state = on ? 1 : 0; }

int checkGlErrors(const char* step) {
    if (!enabled()) return 0;
    int found = 0;
    for (GLenum code = glGetError(); code != GL_NO_ERROR && found < maxErrorsPerCheck; code = glGetError()) {
        std::fprintf(stderr, "GL error %s after %s\n", errorName(code), step);
        ++found;
    }
    errorCount += found;
    return found;
}

int reported() { return errorCount; }
void resetReported() { errorCount = 0; }

const char* errorName(unsigned code) {
    switch (code) {
    case GL_NO_ERROR: return "GL_NO_ERROR";
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_STACK_OVERFLOW: return "GL_STACK_OVERFLOW";
    case GL_STACK_UNDERFLOW: return "GL_STACK_UNDERFLOW";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    case 0x0506: return "GL_INVALID_FRAMEBUFFER_OPERATION";
    default: {
        static char text[16];
        std::snprintf(text, sizeof text, "0x%04x", code);
        return text;
    }
    }
}

}  // namespace glcheck
