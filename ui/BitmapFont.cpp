#include "ui/BitmapFont.h"

#include <cstring>

namespace {

constexpr int glyphCount = 256;
constexpr float cellSize = 1.0f / 16.0f;  // one glyph cell in texture coordinates
constexpr GLfloat advance = 11.0f;        // pen step per glyph, text units
constexpr int blankGlyph = 0;             // the space of the first face: black, so invisible

// Compiles the list of glyph i: its cell of the picture on the square (0, 0)-(16, 16), then a
// step to the next character.
void compileGlyph(GLuint list, int i) {
    const float left = static_cast<float>(i % 16) * cellSize;
    const float right = left + cellSize;
    const float top = 1.0f - static_cast<float>(i / 16) * cellSize;
    const float bottom = top - cellSize;
    glNewList(list, GL_COMPILE);
    glBegin(GL_QUADS);
    glTexCoord2f(left, bottom);
    glVertex2i(0, 0);
    glTexCoord2f(right, bottom);
    glVertex2i(16, 0);
    glTexCoord2f(right, top);
    glVertex2i(16, 16);
    glTexCoord2f(left, top);
    glVertex2i(0, 16);
    glEnd();
    glTranslatef(advance, 0.0f, 0.0f);
    glEndList();
}

// The glyph a character code draws in a set. The first face holds the characters 32-127, the
// second set reaches codes 1-127 (the frame pieces and the second face); anything else, such
// as characters above 127 or control codes in the first set, draws blank so that the rest of
// the line keeps its columns.
int glyphOf(unsigned char code, int set) {
    if (set == 0) return code >= 32 && code <= 127 ? code - 32 : blankGlyph;
    return code >= 1 && code <= 127 ? code + 96 : blankGlyph;
}

// Calls the glyph lists of `text` in chunks of glyph numbers relative to listBase.
void callGlyphs(GLuint listBase, const char* text, int set) {
    unsigned char glyphs[128];
    const std::size_t length = std::strlen(text);
    glListBase(listBase);
    for (std::size_t start = 0; start < length; start += sizeof glyphs) {
        const std::size_t count = length - start < sizeof glyphs ? length - start : sizeof glyphs;
        for (std::size_t i = 0; i < count; ++i)
            glyphs[i] = static_cast<unsigned char>(glyphOf(static_cast<unsigned char>(text[start + i]), set));
        glCallLists(static_cast<GLsizei>(count), GL_UNSIGNED_BYTE, glyphs);
    }
}

}  // namespace

BitmapFont::BitmapFont(const char* path, bool* failed) : listBase(0) {
    // The font's own filter (linear with mipmaps), whatever the scene's texture setting.
    if (!texture.load(path, 1, 2)) {
        if (failed) *failed = true;
        return;
    }
    listBase = glGenLists(glyphCount);
    if (listBase == 0) {
        if (failed) *failed = true;
        return;
    }
    glBindTexture(GL_TEXTURE_2D, texture.glName);
    for (int i = 0; i < glyphCount; ++i) compileGlyph(listBase + i, i);
}

BitmapFont::~BitmapFont() {
    if (listBase != 0) glDeleteLists(listBase, glyphCount);
}

void BitmapFont::beginText() {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR);
    glEnable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, texture.glName);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, 800.0, 0.0, 600.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
}

void BitmapFont::endText() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
}

void BitmapFont::print(int column, int row, const char* text, int charSet) {
    printScaled(column, row, text, charSet, 1.0f, 1.0f);
}

void BitmapFont::printScaled(int column, int row, const char* text, int charSet, float scaleX, float scaleY) {
    if (listBase == 0 || !text) return;
    glLoadIdentity();
    glTranslatef(advance * static_cast<float>(column), 584.0f - 16.0f * static_cast<float>(row), 0.0f);
    if (scaleX != 1.0f || scaleY != 1.0f) glScalef(scaleX, scaleY, 1.0f);
    callGlyphs(listBase, text, charSet > 0 ? 1 : 0);
}
