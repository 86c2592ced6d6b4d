// Headless OpenGL for tests: an EGL surfaceless context on Mesa (desktop GL, compatibility
// profile) that draws into a framebuffer object of a given size with a 32-bit depth buffer, and
// reads pixels back. Everything the program draws into the window draws into this instead.
// Mesa reads MESA_EXTENSION_OVERRIDE once per process, so set it before the first context.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

class GlContext {
public:
    // Makes the context current with a width x height framebuffer bound. ok() tells success.
    GlContext(int width, int height);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    bool ok() const { return context_ != nullptr; }
    const std::string& error() const { return error_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Binds this context and its framebuffer (another GlContext may have been current).
    bool makeCurrent();
    // Replaces the framebuffer by one of the new size.
    void resize(int width, int height);

    // The pixel at (x, y), y counted from the bottom row as OpenGL does.
    Rgba pixel(int x, int y) const;
    // All pixels, bottom row first, four bytes each.
    std::vector<std::uint8_t> readPixels() const;

private:
    void createFramebuffer();
    void deleteFramebuffer();

    int width_, height_;
    void* context_ = nullptr;
    unsigned framebuffer_ = 0, colorBuffer_ = 0, depthBuffer_ = 0;
    std::string error_;
};

// Address of a GL entry point through EGL (works with or without a current context).
void* glProcAddress(const char* name);

// Whether a headless context can be made on this machine at all (cached).
bool headlessGlAvailable();
