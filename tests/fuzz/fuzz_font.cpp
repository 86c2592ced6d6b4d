// Fuzzes the bitmap font on its picture file: the bytes are written as a font picture in a
// private temporary folder (byte 0 picks the extension: .bmp as the program names it, or .tga
// or .jpg), a BitmapFont is built from it in a headless OpenGL context and, when it was built,
// draws a line of every glyph in both character sets and the frame pieces.
//
// Checked: the font fails exactly when the picture does not decode, then with one box naming
// the file and sceneBuildFailed set; a built font has its 256 lists and a power-of-two texture
// within the driver's limit, draws without an OpenGL error and leaves the text mode as it found
// the matrices. Pictures above pixelBudget pixels are skipped (AddressSanitizer makes large
// buffers slow; the texture harness covers their sizing).
#include "FuzzSupport.h"

#include "image/BmpReader.h"
#include "image/JpegReader.h"
#include "image/TgaReader.h"
#include "platform/GlCapabilities.h"
#include "image/Texture.h"
#include "platform/ShellState.h"
#include "support/FakePlatform.h"
#include "support/GlContext.h"
#include "ui/BitmapFont.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

const char* const extensions[] = {".bmp", ".tga", ".jpg"};
const std::uint64_t pixelBudget = 1u << 20;

std::unique_ptr<GlContext> context;

void cleanUp() { context.reset(); }

bool isPowerOfTwo(GLint n) { return n > 0 && (n & (n - 1)) == 0; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::scratchFolder();
    context = std::make_unique<GlContext>(64, 48);
    if (!context->ok()) std::abort();
    glCapabilities = GlCapabilities();
    probeGlCapabilities();
    std::atexit(cleanUp);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int kind = data[0] % 3;
    fuzz::MemoryStream stream(data + 1, size - 1);
    Image image = kind == 0 ? readBmpStream(stream.file) : kind == 1 ? readTgaStream(stream.file) : readJpegStream(stream.file);
    fuzz::checkImage(image);
    const bool decodes = image.pixels != nullptr;
    const std::uint64_t pixels = static_cast<std::uint64_t>(image.width) * image.height;
    releasePixels(image);
    if (pixels > pixelBudget) return 0;

    const std::string path = fuzz::scratchFolder() + "/font" + extensions[kind];
    fuzz::writeFile(path, data + 1, size - 1);

    fake::reset();
    resetShellState();
    englishLanguage = false;  // the Slovak box: the path as its text
    beginPictureReports();    // every input is a scene build of its own
    bool failed = false;
    {
        BitmapFont font(path.c_str(), &failed);
        fuzz::require(failed == !decodes);
        if (failed) {
            fuzz::require(sceneBuildFailed);
            fuzz::require(fake::state.boxes.size() == 1 && fake::state.boxes[0].text == path);
            fuzz::require(font.listBase == 0);
        } else {
            fuzz::require(fake::state.boxes.empty() && !sceneBuildFailed);
            fuzz::require(font.listBase != 0 && glIsList(font.listBase) && glIsList(font.listBase + 255));
            GLint width = 0, height = 0;
            glBindTexture(GL_TEXTURE_2D, font.texture.glName);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
            fuzz::require(isPowerOfTwo(width) && width <= glCapabilities.maxTextureSize);
            fuzz::require(isPowerOfTwo(height) && height <= glCapabilities.maxTextureSize);

            char line[128];
            for (int i = 0; i < 127; ++i) line[i] = static_cast<char>(i + 1);
            line[127] = 0;
            GLint projectionDepth = 0, modelviewDepth = 0;
            glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projectionDepth);
            glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &modelviewDepth);
            glClear(GL_COLOR_BUFFER_BIT);
            glEnable(GL_TEXTURE_2D);
            font.beginText();
            font.print(0, 0, line, 0);
            font.print(0, 1, line, 1);
            font.printScaled(2, 3, "\x12\x13\x14\x15\x16\x17\x18\x19\x1a", 1, 2.0f, 0.5f);
            font.endText();
            glDisable(GL_TEXTURE_2D);
            fuzz::require(glGetError() == GL_NO_ERROR);
            GLint depth = 0;
            glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
            fuzz::require(depth == projectionDepth);
            glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
            fuzz::require(depth == modelviewDepth);
        }
    }
    std::remove(path.c_str());
    return 0;
}
