// Glyph runs: made once from SDL_ttf's rendering, drawn straight into the screen's pixels.
#include "platform/display/sdl/sdl_glyphs.h"

#include <algorithm>

namespace device {

namespace {

// The mix of two pixels whose channels are bytes, coverage parts of 255 of ink: two channels at
// a time in 16-bit lanes, each rounded as sum / 255 is.
Uint32 mix(Uint32 under, Uint32 ink, Uint32 coverage) {
  auto lanes = [coverage](Uint32 above, Uint32 below) {
    // Both weights add up to 255, so a lane peaks at 255 * 255 + 128 = 65153 and cannot carry into
    // its neighbour; the 0x80 in each lane is the half that rounds.
    Uint32 sum = above * coverage + below * (255 - coverage) + 0x00800080;
    // Adding the sum's own high byte first turns the shift into a division by 255: 65153 >> 8
    // alone gives 254, while (65153 + 254) >> 8 gives 255.
    return ((sum + ((sum >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
  };
  constexpr Uint32 kEven = 0x00FF00FF;
  return lanes(ink & kEven, under & kEven) | lanes((ink >> 8) & kEven, (under >> 8) & kEven) << 8;
}

}  // namespace

SdlGlyph glyphFromRendered(SDL_Surface* rendered) {
  SdlGlyph glyph;
  if (!rendered) return glyph;
  // A failed conversion leaves argb null: the glyph then has no runs, and rendered is still freed
  // below.
  SDL_Surface* argb = rendered->format->format == SDL_PIXELFORMAT_ARGB8888
                          ? rendered
                          : SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
  // Run coordinates are 16 bits; no glyph of a sensible font comes near.
  if (argb && argb->w <= INT16_MAX && argb->h <= INT16_MAX) {
    for (int y = 0; y < argb->h; ++y) {
      const auto* row =
          reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
      for (int x = 0; x < argb->w;) {
        uint8_t coverage = row[x] >> 24;
        int end = x + 1;
        while (end < argb->w && (row[end] >> 24) == coverage) ++end;
        // Coverages 0 0 255 255 90 in a row become two runs, x 2 length 2 and x 4 length 1.
        if (coverage) glyph.runs.push_back({int16_t(x), int16_t(y), int16_t(end - x), coverage});
        x = end;
      }
    }
  }
  // Without a conversion both pointers name one surface, which must be freed once.
  if (argb && argb != rendered) SDL_FreeSurface(argb);
  SDL_FreeSurface(rendered);
  glyph.runs.shrink_to_fit();
  if (!glyph.runs.empty()) {
    int left = INT16_MAX, right = 0;
    for (const SdlGlyphRun& run : glyph.runs) {
      left = std::min<int>(left, run.x);
      right = std::max<int>(right, run.x + run.length);
    }
    // Runs were appended top to bottom, so the first and last give the rows; the columns needed
    // the scan.
    int top = glyph.runs.front().y, bottom = glyph.runs.back().y + 1;
    glyph.ink = SDL_Rect{left, top, right - left, bottom - top};
  }
  return glyph;
}

void drawGlyph(const SdlGlyph& glyph, int x, int y, Uint32 ink, SDL_Surface* target) {
  if (glyph.runs.empty() || !target || target->format->BytesPerPixel != 4) return;
  const SDL_Rect& clip = target->clip_rect;
  SDL_Rect placed{x + glyph.ink.x, y + glyph.ink.y, glyph.ink.w, glyph.ink.h};
  if (!SDL_HasIntersection(&placed, &clip)) return;
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
  for (const SdlGlyphRun& run : glyph.runs) {
    int row = y + run.y;
    if (row < clip.y || row >= clip.y + clip.h) continue;
    // A run from -3 of length 5, with the clip starting at 0, draws pixels 0 and 1.
    int left = std::max(x + run.x, clip.x), right = std::min(x + run.x + run.length, clip.x + clip.w);
    if (left >= right) continue;
    auto* pixels = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) + row * target->pitch);
    // At full coverage mix would return ink anyway, so the target need not be read.
    if (run.coverage == 255) {
      std::fill(pixels + left, pixels + right, ink);
    } else {
      for (int px = left; px < right; ++px) pixels[px] = mix(pixels[px], ink, run.coverage);
    }
  }
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
}

}  // namespace device
