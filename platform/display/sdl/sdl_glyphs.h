// Glyphs of the SDL display kept as runs of coverage. Text is drawn in one colour, so a glyph needs
// only how much of each pixel its ink covers, once for every colour. Drawing fills the fully
// covered runs, mixes only the edge pixels and skips the empty ones: a large running time redrawn
// 100 times a second at the window's pixels costs a few fills per row, not a blend of every pixel
// of its box.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

namespace device {

// Pixels of one row of a glyph with the same coverage.
struct SdlGlyphRun {
  int16_t x = 0;  // of the first pixel, relative to the top-left corner of SDL_ttf's box
  int16_t y = 0;
  int16_t length = 0;
  uint8_t coverage = 0;  // 1-255; 255 is fully covered
};

struct SdlGlyph {
  std::vector<SdlGlyphRun> runs;  // row by row; none for glyphs without ink (spaces)
  SDL_Rect ink{};                 // the box the runs cover, so that a glyph outside the clip costs nothing
};

// The ink of a glyph SDL_ttf rendered blended (its alpha is the coverage). Frees rendered.
SdlGlyph glyphFromRendered(SDL_Surface* rendered);

// Draws glyph with its box's top-left corner at x, y in ink (a pixel of target's format), inside
// target's clip rectangle. target has 8-bit channels in 32-bit pixels.
void drawGlyph(const SdlGlyph& glyph, int x, int y, Uint32 ink, SDL_Surface* target);

}  // namespace device
