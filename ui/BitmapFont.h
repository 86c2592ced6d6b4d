// BitmapFont: text over the 3-D picture, drawn from one picture of 16 x 16 glyph cells, each
// cell one display list that draws a textured 16 x 16 square and steps the pen 11 units right.
// Text sits on a virtual 800 x 600 screen (columns 11 units, rows 16 units, counted from the
// top-left) stretched to the viewport. Loads its picture through Texture (image/); what the
// text says, its colour and when texturing is on are the caller's business.
#pragma once

#include "image/Texture.h"

#include <GL/gl.h>

class BitmapFont {
public:
    // Loads `path` (repeat, linear filtering with mipmaps, uncompressed) and builds the 256
    // lists. On failure sets *failed (when given) and builds no lists; the font must then not
    // draw. Needs a current OpenGL context.
    BitmapFont(const char* path, bool* failed);
    // Deletes the lists (when built) and the texture; needs the context current.
    ~BitmapFont();
    BitmapFont(const BitmapFont&) = delete;
    BitmapFont& operator=(const BitmapFont&) = delete;

    // Enters the text mode: blending (source alpha, one minus source colour) on, the font
    // texture bound, depth test off, both matrices pushed, an 800 x 600 orthographic
    // projection; the model-view matrix stays selected, with the content it had (print loads
    // it). Binds to the active unit, which is unit 0 in the scene. Pairs with endText, never
    // nested. Texturing is the caller's: print needs GL_TEXTURE_2D on.
    void beginText();
    // Leaves the text mode: both matrices popped (model-view selected), depth test on,
    // blending off. Blend function and texture binding stay as they are; nothing else changes.
    void endText();
    // Draws `text` from the cell (column, row) in the current colour; only between beginText
    // and endText, with GL_TEXTURE_2D enabled. charSet 0 is the first face (characters 32-127);
    // 1 or more is the second face (32-127) and the frame pieces (codes 18-26); a negative set
    // counts as 0. Characters the chosen set has no glyph for are drawn blank, one cell wide.
    // Loads the model-view matrix.
    void print(int column, int row, const char* text, int charSet);
    // As print, with the glyphs and their advance stretched by scaleX, scaleY from the cell.
    void printScaled(int column, int row, const char* text, int charSet, float scaleX, float scaleY);

    GLuint listBase;  // first of 256 consecutive display lists (glyph i is listBase + i); 0: none
    Texture texture;  // the font picture
};
