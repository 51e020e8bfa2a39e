// Text on the SDL display: device font families served by installed TrueType fonts, found through
// fontconfig, a character the font lacks drawn from the font fontconfig offers for it, and glyphs
// rendered once and kept, so redrawing a changing time costs a few fills.
// Text is measured at the device size, so layouts are the same at every zoom, and drawn from a
// second face at the zoomed size, so it is as sharp as the window's pixels allow.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/sdl/sdl_glyphs.h"

namespace device {

struct SdlGlyphMetrics {
  int minx = 0;          // left edge of the ink relative to the pen, may be negative
  int advance = 0;       // pen movement
  bool provided = true;  // the face has a glyph of its own for the character
  bool measured = false;
};

// One face's glyph measures, in its own pixels, and the glyphs it has drawn. Latin-1, nearly all
// the text there is, is kept by code point, the rest in maps: a running time is measured and
// drawn a hundred times a second.
struct SdlFace {
  static constexpr char32_t kLatin = 256;
  static constexpr char32_t kKernFirst = 32, kKernLast = 127;  // pairs of printable ASCII
  static constexpr int8_t kKernUnknown = INT8_MIN;
  TTF_Font* ttf = nullptr;
  int ascent = 0;
  std::vector<SdlGlyphMetrics> latinMetrics;  // kLatin once anything was measured
  std::vector<std::optional<SdlGlyph>> latinGlyphs;
  std::vector<int8_t> asciiKerning;  // by pair; kKernUnknown until asked
  std::unordered_map<char32_t, SdlGlyphMetrics> glyphMetrics;
  std::unordered_map<char32_t, SdlGlyph> glyphs;
};

struct SdlFont {
  SdlFace device;    // measures everything the layouts see, in device pixels
  SdlFace zoomed;    // at zoom times the point size, draws; no face of its own at zoom 1
  std::string file;  // the font file fontconfig chose
  int index = 0;     // of the face in the file
  int pointSize = 0;
  int style = TTF_STYLE_NORMAL;  // what SDL_ttf adds to the face (bold, italic it lacks)
  bool bold = false, italic = false;
  FontMetrics metrics;
  // The fonts that draw the characters this one lacks, each as fontconfig offers it; null where
  // no installed font has the character (it is then drawn as this font's missing-glyph box).
  std::unordered_map<char32_t, SdlFont*> fallbacks;
  SdlFace& drawing() { return zoomed.ttf ? zoomed : device; }
};

// Opens fonts for requests and draws with them; owns every font and glyph surface it made.
struct SdlFontCache {
  SdlFontCache();
  ~SdlFontCache();
  SdlFontCache(const SdlFontCache&) = delete;
  SdlFontCache& operator=(const SdlFontCache&) = delete;

  // The window's pixels per device pixel; set before the first font is opened.
  void setZoom(int factor) { zoom = factor; }
  // Null only when no usable font is installed at all.
  SdlFont* open(const FontRequest& request);
  int width(SdlFont* font, std::u16string_view text);
  // Draws at device position x, top onto a target in window pixels.
  void draw(SdlFont* font, std::u16string_view text, int x, int top, COLORREF color, SDL_Surface* target);
  // The font that draws ch in font's text: font itself, or a fallback for a character it lacks.
  SdlFont* fontFor(SdlFont* font, char32_t ch);

 private:
  const SdlGlyphMetrics& metricsOf(SdlFace& face, char32_t ch);
  const SdlGlyph& glyphOf(SdlFace& face, char32_t ch);
  int kerning(SdlFace& face, char32_t previous, char32_t ch);
  SdlFont* openFallback(const SdlFont* font, char32_t ch);
  // A font of the file at the point size (and zoom times it to draw), measured; null when it
  // cannot be opened.
  SdlFont* openFile(const std::string& path, int index, int pointSize, int style, TTF_Font* opened = nullptr);

  int zoom = 1;
  bool ttfStarted = false;
  std::vector<std::unique_ptr<SdlFont>> fonts;
  std::map<std::tuple<std::u16string, int, int, bool>, SdlFont*> byRequest;
  std::map<std::tuple<std::string, int, int, int>, SdlFont*> fallbackFaces;  // file, index, points, style
};

// The font families that serve a device family, best first.
std::vector<std::string> fontFamiliesFor(std::u16string_view deviceFace);

}  // namespace device
