// Fonts of the SDL display. A request's pixel height is the character cell (ascent + descent); the
// point size is chosen so the TrueType font's height comes closest to it. A character the font
// has no glyph for (a name in a script the device's families lack) is measured and drawn from
// the font fontconfig offers for it, at the same point size, on the same baseline. Text is measured with the
// device face's advances and kerning and drawn glyph by glyph from cached glyph runs of the zoomed
// face, each glyph centred in zoom times the cell its device advance gives it, so a measured width
// is what is drawn at every zoom.
#include "platform/display/sdl/sdl_fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/display/sdl/sdl_display_impl.h"

namespace device {

namespace {

constexpr size_t kMaxGlyphs = 4096;  // a face's bound, for text of ever new characters

bool sameAsciiNoCase(std::u16string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = static_cast<unsigned char>(b[i]);
    if (x >= u'A' && x <= u'Z') x = x - u'A' + u'a';
    if (y >= u'A' && y <= u'Z') y = y - u'A' + u'a';
    if (x != y) return false;
  }
  return true;
}

struct FontFile {
  std::string path;
  int index = 0;
  bool bold = false;    // the face itself is bold
  bool italic = false;  // the face itself slants
};

// A fontconfig request for family at the weight and slant, scalable, with the desktop's
// substitutions made; with chars, only for fonts that hold them. Null when none can be made.
FcPattern* fontRequest(const char* family, bool bold, bool italic, FcCharSet* chars = nullptr) {
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return nullptr;
  if (chars) FcPatternAddCharSet(pattern, FC_CHARSET, chars);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  return pattern;
}

// The file of a font fontconfig answered with; false when it names none.
bool fileOf(FcPattern* font, FontFile& out) {
  FcChar8* file = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) return false;
  int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
  FcPatternGetInteger(font, FC_INDEX, 0, &index);
  FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
  FcPatternGetInteger(font, FC_SLANT, 0, &slant);
  out.path = reinterpret_cast<const char*>(file);
  out.index = index;
  out.bold = weight >= FC_WEIGHT_DEMIBOLD;
  out.italic = slant != FC_SLANT_ROMAN;
  return true;
}

// Asks fontconfig for family at the weight and slant. Fails when the best match is of another
// family: fontconfig always answers with something, and a stranger may be far too wide.
bool findFontFile(const std::string& family, bool bold, bool italic, bool anyFamily, FontFile& out) {
  FcPattern* pattern = fontRequest(family.c_str(), bold, italic);
  if (!pattern) return false;
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;

  bool found = false;
  FcChar8* name = nullptr;
  for (int i = 0; !found && FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
    found = anyFamily || FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family.c_str())) == 0;
  found = found && fileOf(match, out);
  FcPatternDestroy(match);
  return found;
}

// The font fontconfig offers for a character, at the weight and slant: the first of its sorted
// answer whose own character set holds it.
bool findFontFileWith(char32_t ch, bool bold, bool italic, FontFile& out) {
  FcCharSet* wanted = FcCharSetCreate();
  if (!wanted) return false;
  FcCharSetAddChar(wanted, ch);
  FcPattern* pattern = fontRequest("sans-serif", bold, italic, wanted);
  FcCharSetDestroy(wanted);
  if (!pattern) return false;
  FcResult result = FcResultNoMatch;
  FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
  FcPatternDestroy(pattern);
  bool found = false;
  for (int i = 0; sorted && i < sorted->nfont && !found; ++i) {
    FcPattern* candidate = sorted->fonts[i];
    FcCharSet* has = nullptr;
    FcBool scalable = FcTrue;
    FcPatternGetBool(candidate, FC_SCALABLE, 0, &scalable);
    found = scalable && FcPatternGetCharSet(candidate, FC_CHARSET, 0, &has) == FcResultMatch &&
            FcCharSetHasChar(has, ch) && fileOf(candidate, out);
  }
  if (sorted) FcFontSetDestroy(sorted);
  return found;
}

// Sets the point size whose font height is closest to the cell height; on a tie the smaller,
// so that text sized for the cell fits the boxes drawn for it.
int fitPointSize(TTF_Font* ttf, int cellHeight) {
  auto heightAt = [ttf](int points) {
    TTF_SetFontSize(ttf, points);
    return TTF_FontHeight(ttf);
  };
  // At 72 dpi a point is a pixel: start at the cell height and walk along the ratio.
  int points = cellHeight;
  for (int step = 0; step < 8; ++step) {
    int height = std::max(1, heightAt(points));
    int next = std::max(1, (points * cellHeight + height / 2) / height);
    if (next == points) break;
    points = next;
  }
  int best = points, bestError = std::abs(heightAt(points) - cellHeight);
  for (int candidate : {points - 1, points + 1}) {
    if (candidate < 1) continue;
    int error = std::abs(heightAt(candidate) - cellHeight);
    if (error < bestError || (error == bestError && candidate < best)) {
      best = candidate;
      bestError = error;
    }
  }
  TTF_SetFontSize(ttf, best);
  return best;
}

}  // namespace

std::vector<std::string> fontFamiliesFor(std::u16string_view deviceFace) {
  if (sameAsciiNoCase(deviceFace, "Courier New")) return {"Liberation Mono", "DejaVu Sans Mono"};
  // "Tahoma", "MS Sans Serif" and any other name: a sans serif narrow enough for dialog boxes.
  return {"Liberation Sans", "DejaVu Sans Condensed"};
}

namespace {
// Calls each with every code point of the text, without making a copy of it.
template <typename Each>
void forEachCodePoint(std::u16string_view text, Each&& each) {
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t unit = text[i];
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      each(0x10000 + ((char32_t(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit < 0xE000) {
      each(char32_t(0xFFFD));
    } else {
      each(char32_t(unit));
    }
  }
}
}  // namespace

SdlFontCache::SdlFontCache() {
  ttfStarted = TTF_Init() == 0;
}

SdlFontCache::~SdlFontCache() {
  for (auto& font : fonts) {
    TTF_CloseFont(font->device.ttf);
    if (font->zoomed.ttf) TTF_CloseFont(font->zoomed.ttf);
  }
  if (ttfStarted) TTF_Quit();
  // Nothing else in the program uses fontconfig; its caches go with the fonts (and would
  // otherwise show as leaks).
  FcFini();
}

SdlFont* SdlFontCache::open(const FontRequest& request) {
  if (!ttfStarted) return nullptr;
  int cellHeight = std::clamp(request.pixelHeight < 0 ? -request.pixelHeight : request.pixelHeight, 1, 1000);
  bool bold = request.weight >= 600;
  auto key = std::make_tuple(request.face, cellHeight, bold ? 700 : 400, request.italic);
  if (auto it = byRequest.find(key); it != byRequest.end()) return it->second;

  FontFile file;
  bool found = false;
  for (const std::string& family : fontFamiliesFor(request.face))
    if ((found = findFontFile(family, bold, request.italic, false, file))) break;
  if (!found) found = findFontFile("sans-serif", bold, request.italic, true, file);
  int style = TTF_STYLE_NORMAL;
  if (bold && !file.bold) style |= TTF_STYLE_BOLD;
  if (request.italic && !file.italic) style |= TTF_STYLE_ITALIC;
  TTF_Font* ttf = found ? TTF_OpenFontIndex(file.path.c_str(), cellHeight, file.index) : nullptr;
  if (!ttf) return nullptr;
  SdlFont* font = openFile(file.path, file.index, fitPointSize(ttf, cellHeight), style, ttf);
  if (!font) return nullptr;
  font->bold = bold;
  font->italic = request.italic;
  // The mean width of the letters, rounded: what dialog units are made of.
  font->metrics.averageWidth =
      (width(font, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2;
  byRequest.emplace(key, font);
  return font;
}

SdlFont* SdlFontCache::openFile(const std::string& path, int index, int pointSize, int style,
                                TTF_Font* opened) {
  auto openAt = [&](int points) {
    TTF_Font* ttf = TTF_OpenFontIndex(path.c_str(), points, index);
    if (ttf) {
      TTF_SetFontStyle(ttf, style);
      TTF_SetFontKerning(ttf, 1);
    }
    return ttf;
  };
  if (opened) {
    TTF_SetFontSize(opened, pointSize);
    TTF_SetFontStyle(opened, style);
    TTF_SetFontKerning(opened, 1);
  }
  TTF_Font* ttf = opened ? opened : openAt(pointSize);
  if (!ttf) return nullptr;
  auto font = std::make_unique<SdlFont>();
  font->device.ttf = ttf;
  font->file = path;
  font->index = index;
  font->pointSize = pointSize;
  font->style = style;
  // Glyphs are rendered in boxes of the font's height with the baseline at its ascent; the rest
  // of the box is the descent (SDL_ttf's own descent may differ from it by a rounding).
  font->metrics.height = TTF_FontHeight(ttf);
  font->metrics.ascent = font->device.ascent = TTF_FontAscent(ttf);
  font->metrics.descent = font->metrics.height - font->metrics.ascent;
  // Without a zoomed face (zoom 1, or it cannot be opened) the device face draws, as at zoom 1.
  if (zoom > 1 && (font->zoomed.ttf = openAt(pointSize * zoom)))
    font->zoomed.ascent = TTF_FontAscent(font->zoomed.ttf);
  fonts.push_back(std::move(font));
  return fonts.back().get();
}

// A font fontconfig offers for ch, at the point size and style of font; null when it is font's own
// file or no installed font has ch.
SdlFont* SdlFontCache::openFallback(const SdlFont* font, char32_t ch) {
  FontFile file;
  if (!findFontFileWith(ch, font->bold, font->italic, file) ||
      (file.path == font->file && file.index == font->index))
    return nullptr;
  int style = TTF_STYLE_NORMAL;
  if (font->bold && !file.bold) style |= TTF_STYLE_BOLD;
  if (font->italic && !file.italic) style |= TTF_STYLE_ITALIC;
  auto key = std::make_tuple(file.path, file.index, font->pointSize, style);
  if (auto it = fallbackFaces.find(key); it != fallbackFaces.end()) return it->second;
  SdlFont* fallback = openFile(file.path, file.index, font->pointSize, style);
  fallbackFaces.emplace(key, fallback);
  return fallback;
}

SdlFont* SdlFontCache::fontFor(SdlFont* font, char32_t ch) {
  if (metricsOf(font->device, ch).provided) return font;
  auto [it, added] = font->fallbacks.try_emplace(ch, nullptr);
  if (added) it->second = openFallback(font, ch);
  return it->second ? it->second : font;
}

namespace {
SdlGlyphMetrics measure(TTF_Font* ttf, char32_t ch) {
  SdlGlyphMetrics metrics;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (TTF_GlyphMetrics32(ttf, ch, &minx, &maxx, &miny, &maxy, &advance) == 0) {
    metrics.minx = minx;
    metrics.advance = advance;
  }
  metrics.provided = TTF_GlyphIsProvided32(ttf, ch) != 0;
  metrics.measured = true;
  return metrics;
}

// A glyph that cannot be drawn is remembered as one without ink.
SdlGlyph render(TTF_Font* ttf, char32_t ch) {
  return glyphFromRendered(TTF_RenderGlyph32_Blended(ttf, ch, SDL_Color{255, 255, 255, 255}));
}
}  // namespace

const SdlGlyphMetrics& SdlFontCache::metricsOf(SdlFace& face, char32_t ch) {
  if (ch < SdlFace::kLatin) {
    if (face.latinMetrics.empty()) face.latinMetrics.resize(SdlFace::kLatin);
    SdlGlyphMetrics& metrics = face.latinMetrics[ch];
    if (!metrics.measured) metrics = measure(face.ttf, ch);
    return metrics;
  }
  auto it = face.glyphMetrics.find(ch);
  if (it != face.glyphMetrics.end()) return it->second;
  return face.glyphMetrics.emplace(ch, measure(face.ttf, ch)).first->second;
}

const SdlGlyph& SdlFontCache::glyphOf(SdlFace& face, char32_t ch) {
  if (ch < SdlFace::kLatin) {
    if (face.latinGlyphs.empty()) face.latinGlyphs.resize(SdlFace::kLatin);
    std::optional<SdlGlyph>& glyph = face.latinGlyphs[ch];
    if (!glyph) glyph = render(face.ttf, ch);
    return *glyph;
  }
  if (auto it = face.glyphs.find(ch); it != face.glyphs.end()) return it->second;
  if (face.glyphs.size() >= kMaxGlyphs) face.glyphs.clear();
  return face.glyphs.emplace(ch, render(face.ttf, ch)).first->second;
}

// SDL_ttf looks both glyphs up for every pair; printable ASCII pairs are asked once.
int SdlFontCache::kerning(SdlFace& face, char32_t previous, char32_t ch) {
  constexpr char32_t first = SdlFace::kKernFirst, span = SdlFace::kKernLast - SdlFace::kKernFirst + 1;
  if (previous < first || ch < first || previous > SdlFace::kKernLast || ch > SdlFace::kKernLast)
    return TTF_GetFontKerningSizeGlyphs32(face.ttf, previous, ch);
  if (face.asciiKerning.empty()) face.asciiKerning.assign(span * span, SdlFace::kKernUnknown);
  int8_t& kept = face.asciiKerning[(previous - first) * span + (ch - first)];
  if (kept != SdlFace::kKernUnknown) return kept;
  int amount = TTF_GetFontKerningSizeGlyphs32(face.ttf, previous, ch);
  if (amount > INT8_MIN && amount <= INT8_MAX) kept = static_cast<int8_t>(amount);
  return amount;
}

int SdlFontCache::width(SdlFont* font, std::u16string_view text) {
  if (!font) return 0;
  int pen = 0;
  SdlFont* previousFont = nullptr;
  char32_t previous = 0;
  forEachCodePoint(text, [&](char32_t ch) {
    SdlFont* f = fontFor(font, ch);
    if (previous && f == previousFont) pen += kerning(f->device, previous, ch);
    pen += metricsOf(f->device, ch).advance;
    previous = ch;
    previousFont = f;
  });
  return pen;
}

void SdlFontCache::draw(SdlFont* font, std::u16string_view text, int x, int top, COLORREF color,
                        SDL_Surface* target) {
  if (!font || !target) return;
  Uint32 ink = SDL_MapRGB(target->format, GetRValue(color), GetGValue(color), GetBValue(color));
  int baseline = (top + font->device.ascent) * zoom;  // every face's baseline on the text's own
  int pen = x;                                        // device pixels, as measured
  SdlFont* previousFont = nullptr;
  char32_t previous = 0;
  // Only the glyphs that reach into the clip are looked up and drawn; a changed digit of a running
  // time clips to its own cell. Ink reaches at most a cell's height past its advance.
  const SDL_Rect& clip = target->clip_rect;
  const int reach = font->metrics.height * zoom;
  forEachCodePoint(text, [&](char32_t ch) {
    SdlFont* f = fontFor(font, ch);
    if (previous && f == previousFont) pen += kerning(f->device, previous, ch);
    const SdlGlyphMetrics& measured = metricsOf(f->device, ch);
    previous = ch;
    previousFont = f;
    const int cell = pen * zoom;
    pen += measured.advance;
    if (cell + measured.advance * zoom + reach <= clip.x || cell - reach >= clip.x + clip.w) return;
    SdlFace& face = f->drawing();
    const SdlGlyphMetrics& drawn = metricsOf(face, ch);
    // Centred in the cell its device advance gives it: the zoomed face's hinted advance differs
    // from zoom times the device one by a pixel or two.
    int origin = cell + (measured.advance * zoom - drawn.advance) / 2;
    // SDL_ttf's box starts at the pen, or at the ink when that reaches left of the pen.
    drawGlyph(glyphOf(face, ch), origin + std::min(0, drawn.minx), baseline - face.ascent, ink, target);
  });
}

// The display's text calls. Display handles are our own structures behind the interface's opaque
// names.
DisplayFont* SdlDisplay::openFont(const FontRequest& request) {
  return reinterpret_cast<DisplayFont*>(fonts.open(request));
}

FontMetrics SdlDisplay::fontMetrics(DisplayFont* font) {
  return font ? reinterpret_cast<SdlFont*>(font)->metrics : FontMetrics{};
}

int SdlDisplay::textWidth(DisplayFont* font, std::u16string_view text) {
  return fonts.width(reinterpret_cast<SdlFont*>(font), text);
}

void SdlDisplay::drawText(DisplayFont* font, std::u16string_view text, int x, int top, COLORREF color) {
  fonts.draw(reinterpret_cast<SdlFont*>(font), text, x, top, color, screen);
}

}  // namespace device
