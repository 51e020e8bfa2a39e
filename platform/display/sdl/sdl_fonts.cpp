// Fonts of the SDL display. A request's pixel height is the character cell (ascent + descent); the
// point size is chosen so the TrueType font's height comes closest to it. Text is drawn glyph by
// glyph from cached surfaces and measured with the same advances and kerning, so a measured width
// is exactly what is drawn.
#include "platform/display/sdl/sdl_fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/display/sdl/sdl_display_impl.h"

namespace device {

namespace {

constexpr size_t kMaxGlyphSurfaces = 4096;  // a bound in case of ever-changing colours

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

// Asks fontconfig for family at the weight and slant. Fails when the best match is of another
// family: fontconfig always answers with something, and a stranger may be far too wide.
bool findFontFile(const std::string& family, bool bold, bool italic, bool anyFamily, FontFile& out) {
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return false;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;

  bool found = false;
  FcChar8* name = nullptr;
  for (int i = 0; !found && FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
    found = anyFamily || FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family.c_str())) == 0;
  FcChar8* file = nullptr;
  if (found && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    out.path = reinterpret_cast<const char*>(file);
    int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    out.index = index;
    out.bold = weight >= FC_WEIGHT_DEMIBOLD;
    out.italic = slant != FC_SLANT_ROMAN;
  } else {
    found = false;
  }
  FcPatternDestroy(match);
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

std::u32string codePointsOf(std::u16string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t unit = text[i];
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      out.push_back(0x10000 + ((char32_t(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit < 0xE000) {
      out.push_back(0xFFFD);
    } else {
      out.push_back(unit);
    }
  }
  return out;
}

SdlFontCache::SdlFontCache() {
  ttfStarted = TTF_Init() == 0;
}

SdlFontCache::~SdlFontCache() {
  for (auto& entry : glyphs) SDL_FreeSurface(entry.second);
  for (auto& font : fonts) TTF_CloseFont(font->ttf);
  if (ttfStarted) TTF_Quit();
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
  TTF_Font* ttf = found ? TTF_OpenFontIndex(file.path.c_str(), cellHeight, file.index) : nullptr;
  if (!ttf) return nullptr;

  auto font = std::make_unique<SdlFont>();
  font->ttf = ttf;
  font->file = file.path;
  int style = TTF_STYLE_NORMAL;
  if (bold && !file.bold) style |= TTF_STYLE_BOLD;
  if (request.italic && !file.italic) style |= TTF_STYLE_ITALIC;
  TTF_SetFontStyle(ttf, style);
  TTF_SetFontKerning(ttf, 1);
  font->pointSize = fitPointSize(ttf, cellHeight);
  // Glyphs are rendered in boxes of the font's height with the baseline at its ascent; the rest
  // of the box is the descent (SDL_ttf's own descent may differ from it by a rounding).
  font->metrics.height = TTF_FontHeight(ttf);
  font->metrics.ascent = TTF_FontAscent(ttf);
  font->metrics.descent = font->metrics.height - font->metrics.ascent;
  SdlFont* raw = font.get();
  fonts.push_back(std::move(font));
  // The mean width of the letters, rounded: what dialog units are made of.
  raw->metrics.averageWidth =
      (width(raw, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2;
  byRequest.emplace(key, raw);
  return raw;
}

const SdlGlyphMetrics& SdlFontCache::metricsOf(SdlFont* font, char32_t ch) {
  auto it = font->glyphMetrics.find(ch);
  if (it != font->glyphMetrics.end()) return it->second;
  SdlGlyphMetrics metrics;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (TTF_GlyphMetrics32(font->ttf, ch, &minx, &maxx, &miny, &maxy, &advance) == 0) {
    metrics.minx = minx;
    metrics.advance = advance;
  }
  return font->glyphMetrics.emplace(ch, metrics).first->second;
}

SDL_Surface* SdlFontCache::glyphSurface(SdlFont* font, char32_t ch, COLORREF color) {
  auto key = std::make_tuple(static_cast<const SdlFont*>(font), ch, color & 0xFFFFFF);
  if (auto it = glyphs.find(key); it != glyphs.end()) return it->second;
  if (glyphs.size() >= kMaxGlyphSurfaces) {
    for (auto& entry : glyphs) SDL_FreeSurface(entry.second);
    glyphs.clear();
  }
  SDL_Color sdlColor{GetRValue(color), GetGValue(color), GetBValue(color), 255};
  SDL_Surface* surface = TTF_RenderGlyph32_Blended(font->ttf, ch, sdlColor);
  if (surface) SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
  glyphs.emplace(key, surface);  // a glyph that cannot be drawn is remembered as such
  return surface;
}

int SdlFontCache::width(SdlFont* font, std::u16string_view text) {
  if (!font) return 0;
  int pen = 0;
  char32_t previous = 0;
  for (char32_t ch : codePointsOf(text)) {
    if (previous) pen += TTF_GetFontKerningSizeGlyphs32(font->ttf, previous, ch);
    pen += metricsOf(font, ch).advance;
    previous = ch;
  }
  return pen;
}

void SdlFontCache::draw(SdlFont* font, std::u16string_view text, int x, int top, COLORREF color,
                        SDL_Surface* target) {
  if (!font || !target) return;
  int pen = x;
  char32_t previous = 0;
  for (char32_t ch : codePointsOf(text)) {
    if (previous) pen += TTF_GetFontKerningSizeGlyphs32(font->ttf, previous, ch);
    const SdlGlyphMetrics& metrics = metricsOf(font, ch);
    if (SDL_Surface* glyph = glyphSurface(font, ch, color)) {
      // A rendered glyph starts at the pen, or at its ink when that reaches left of the pen.
      SDL_Rect where{pen + std::min(0, metrics.minx), top, glyph->w, glyph->h};
      SDL_BlitSurface(glyph, nullptr, target, &where);
    }
    pen += metrics.advance;
    previous = ch;
  }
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
