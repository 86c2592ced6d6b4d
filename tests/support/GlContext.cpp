/*
 * Provides OpenGL drawing without a window or display server. The context is made current with no
 * EGL surface and draws into a framebuffer object with colour and depth renderbuffers. The first
 * constructor opens a display shared by the whole process and loads the framebuffer functions;
 * later ones reuse both. A failing constructor step leaves its reason in `error_`. Reading pixels
 * acts on whichever context is current, so this one must be current first.
 */
#include "support/GlContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

namespace {

// Set only once initialisation has succeeded, so a failed attempt is tried afresh by the next
// context.
EGLDisplay display = EGL_NO_DISPLAY;

struct FramebufferFunctions {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
};
FramebufferFunctions fb;

template <typename T>
void load(T& function, const char* name) {
    function = reinterpret_cast<T>(eglGetProcAddress(name));
}

bool initDisplay(std::string& error) {
    if (display != EGL_NO_DISPLAY) return true;
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        error = "eglGetPlatformDisplayEXT missing";
        return false;
    }
    EGLDisplay candidate = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (candidate == EGL_NO_DISPLAY || !eglInitialize(candidate, nullptr, nullptr)) {
        error = "no surfaceless EGL display";
        return false;
    }
    display = candidate;
    load(fb.genFramebuffers, "glGenFramebuffers");
    load(fb.deleteFramebuffers, "glDeleteFramebuffers");
    load(fb.bindFramebuffer, "glBindFramebuffer");
    load(fb.genRenderbuffers, "glGenRenderbuffers");
    load(fb.deleteRenderbuffers, "glDeleteRenderbuffers");
    load(fb.bindRenderbuffer, "glBindRenderbuffer");
    load(fb.renderbufferStorage, "glRenderbufferStorage");
    load(fb.framebufferRenderbuffer, "glFramebufferRenderbuffer");
    load(fb.checkFramebufferStatus, "glCheckFramebufferStatus");
    return true;
}

}  // namespace

void* glProcAddress(const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); }

GlContext::GlContext(int width, int height) : width_(width), height_(height) {
    if (!initDisplay(error_)) return;
    // EGL's default API is OpenGL ES; eglCreateContext makes a desktop OpenGL context only after
    // this call, which holds per thread.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error_ = "eglBindAPI(EGL_OPENGL_API) failed";
        return;
    }
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    eglChooseConfig(display, configAttributes, &config, 1, &configs);
    const EGLint contextAttributes[] = {
        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    // No matching config is not an error here: the context is then created without one. Pixel
    // formats come from the renderbuffers anyway.
    EGLContext context = eglCreateContext(display, configs > 0 ? config : EGL_NO_CONFIG_KHR,
                                          EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        error_ = "eglCreateContext failed";
        return;
    }
    context_ = context;
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        error_ = "eglMakeCurrent failed";
        eglDestroyContext(display, context);
        // Cleared so that the destructor does not destroy the context a second time.
        context_ = nullptr;
        return;
    }
    createFramebuffer();
}

GlContext::~GlContext() {
    if (!context_) return;
    // Framebuffer names belong to a context, so this one must be current while they are deleted.
    // Afterwards the thread has no current context, even if another was current before.
    makeCurrent();
    deleteFramebuffer();
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, static_cast<EGLContext>(context_));
}

bool GlContext::makeCurrent() {
    if (!context_) return false;
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(context_))) return false;
    // Without a surface there is no usable default framebuffer, so ours is bound again whatever
    // was bound before.
    fb.bindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    return true;
}

void GlContext::createFramebuffer() {
    fb.genFramebuffers(1, &framebuffer_);
    fb.bindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    fb.genRenderbuffers(1, &colorBuffer_);
    fb.bindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
    fb.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    fb.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
    fb.genRenderbuffers(1, &depthBuffer_);
    fb.bindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    // 32 depth bits, as the program's window gets from Mesa under X (the largest depth a
    // visual offers wins): drawing that only works with a coarser buffer fails here too.
    fb.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT32, width_, height_);
    fb.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    if (fb.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error_ = "framebuffer incomplete";
    }
    // A context first made current without a surface starts with an empty viewport, and resize
    // needs the new size set as well.
    glViewport(0, 0, width_, height_);
}

void GlContext::deleteFramebuffer() {
    fb.bindFramebuffer(GL_FRAMEBUFFER, 0);
    fb.deleteRenderbuffers(1, &colorBuffer_);
    fb.deleteRenderbuffers(1, &depthBuffer_);
    fb.deleteFramebuffers(1, &framebuffer_);
    framebuffer_ = colorBuffer_ = depthBuffer_ = 0;
}

void GlContext::resize(int width, int height) {
    // Without a current context the old size is kept. Otherwise the buffers are replaced, and what
    // was drawn in them is lost.
    if (!makeCurrent()) return;
    deleteFramebuffer();
    width_ = width;
    height_ = height;
    createFramebuffer();
}

Rgba GlContext::pixel(int x, int y) const {
    Rgba p;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // y counts from the bottom row, so the top row is height - 1.
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &p);
    return p;
}

std::vector<std::uint8_t> GlContext::readPixels() const {
    // Four bytes per pixel, bottom row first: pixel (x, y) starts at (y * width + x) * 4, so at
    // width 4 pixel (1, 2) starts at byte 36. The cast comes first so the product is computed in
    // size_t.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width_) * height_ * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

bool headlessGlAvailable() {
    // -1 means not tried yet; either outcome is then remembered for the rest of the run.
    // Destroying a working probe leaves no context current, so the first call belongs before a
    // test makes its own context.
    static int available = -1;
    if (available < 0) {
        GlContext probe(4, 4);
        available = probe.ok() ? 1 : 0;
    }
    return available == 1;
}
