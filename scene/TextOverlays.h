// The scene's two text overlays, drawn inside the font's text mode after the 3-D picture and
// before the menu: the frame rate in the top-left cell every frame, and, while the help key is
// held, the help page on a translucent dark panel in the current language. The font draws;
// when to show the page and what the frame rate is are the scene's.
#pragma once

#include <cstddef>

class BitmapFont;

// Formats framesPerSecond (four significant digits) into text (size bytes, always terminated)
// and prints it at column 0, row 0 with the first character set in the current colour. Only
// inside the text mode; changes no state but the model-view matrix (as print does).
void drawFrameRateText(BitmapFont& font, float framesPerSecond, char* text, std::size_t size);
// The help page: a black panel at 60 % opacity over everything below the top text row, then
// the page's lines in white (the credit line light blue) in English or Slovak. Only inside the
// text mode; leaves the colour white, the text mode's blend function and 2-D texturing on, and
// the model-view matrix loaded; nothing else changes.
void drawHelpOverlay(BitmapFont& font, bool english);
// One short line (a note that answers a key, or the start hint) centred on text row 35, near
// the bottom, on a black strip at 50 % opacity, in white with the first character set. Only
// inside the text mode; leaves the colour white, the text mode's blend function and 2-D
// texturing on, and the model-view matrix loaded; nothing else changes.
void drawNoteLine(BitmapFont& font, const char* text);
