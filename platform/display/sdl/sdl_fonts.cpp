// Fonts of the SDL display. A request's pixel height is the character cell (ascent + descent); the
// point size is chosen so the TrueType font's height comes closest to it. Text is measured with the
// device face's advances and kerning and drawn glyph by glyph from cached surfaces of the zoomed
// face, each glyph at zoom times its device pen position, so a measured width is what is drawn at
// every zoom.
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

// Keeps only the rows and columns of a rendered glyph that hold ink: a glyph box is the font's
// full height, most of it empty, and every blended pixel costs when the time redraws.
SdlGlyph cutToInk(SDL_Surface* rendered) {
  SdlGlyph glyph;
  int left = rendered->w, right = -1, top = rendered->h, bottom = -1;
  if (rendered->format->format == SDL_PIXELFORMAT_ARGB8888) {
    for (int y = 0; y < rendered->h; ++y) {
      const auto* row =
          reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(rendered->pixels) + y * rendered->pitch);
      for (int x = 0; x < rendered->w; ++x)
        if (row[x] >> 24) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    }
  } else {
    left = top = 0;  // an unexpected format: keep it whole
    right = rendered->w - 1;
    bottom = rendered->h - 1;
  }
  if (right < 0) {
    SDL_FreeSurface(rendered);
    return glyph;
  }
  if (left == 0 && top == 0 && right == rendered->w - 1 && bottom == rendered->h - 1) {
    glyph.surface = rendered;
    return glyph;
  }
  SDL_Surface* cut =
      SDL_CreateRGBSurfaceWithFormat(0, right - left + 1, bottom - top + 1, 32, rendered->format->format);
  if (!cut) {
    glyph.surface = rendered;
    return glyph;
  }
  SDL_Rect from{left, top, cut->w, cut->h};
  SDL_SetSurfaceBlendMode(rendered, SDL_BLENDMODE_NONE);
  SDL_BlitSurface(rendered, &from, cut, nullptr);
  SDL_FreeSurface(rendered);
  glyph.surface = cut;
  glyph.dx = left;
  glyph.dy = top;
  return glyph;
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
  for (auto& entry : glyphs) SDL_FreeSurface(entry.second.surface);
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
  auto openAt = [&](int points) {
    TTF_Font* ttf = TTF_OpenFontIndex(file.path.c_str(), points, file.index);
    if (ttf) {
      TTF_SetFontStyle(ttf, style);
      TTF_SetFontKerning(ttf, 1);
    }
    return ttf;
  };
  TTF_Font* ttf = found ? openAt(cellHeight) : nullptr;
  if (!ttf) return nullptr;

  auto font = std::make_unique<SdlFont>();
  font->device.ttf = ttf;
  font->file = file.path;
  font->pointSize = fitPointSize(ttf, cellHeight);
  // Glyphs are rendered in boxes of the font's height with the baseline at its ascent; the rest
  // of the box is the descent (SDL_ttf's own descent may differ from it by a rounding).
  font->metrics.height = TTF_FontHeight(ttf);
  font->metrics.ascent = font->device.ascent = TTF_FontAscent(ttf);
  font->metrics.descent = font->metrics.height - font->metrics.ascent;
  // Without a zoomed face (zoom 1, or it cannot be opened) the device face draws, as at zoom 1.
  if (zoom > 1 && (font->zoomed.ttf = openAt(font->pointSize * zoom)))
    font->zoomed.ascent = TTF_FontAscent(font->zoomed.ttf);
  SdlFont* raw = font.get();
  fonts.push_back(std::move(font));
  // The mean width of the letters, rounded: what dialog units are made of.
  raw->metrics.averageWidth =
      (width(raw, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2;
  byRequest.emplace(key, raw);
  return raw;
}

const SdlGlyphMetrics& SdlFontCache::metricsOf(SdlFace& face, char32_t ch) {
  auto it = face.glyphMetrics.find(ch);
  if (it != face.glyphMetrics.end()) return it->second;
  SdlGlyphMetrics metrics;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (TTF_GlyphMetrics32(face.ttf, ch, &minx, &maxx, &miny, &maxy, &advance) == 0) {
    metrics.minx = minx;
    metrics.advance = advance;
  }
  return face.glyphMetrics.emplace(ch, metrics).first->second;
}

const SdlGlyph& SdlFontCache::glyphOf(SdlFont* font, char32_t ch, COLORREF color) {
  auto key = std::make_tuple(static_cast<const SdlFont*>(font), ch, color & 0xFFFFFF);
  if (auto it = glyphs.find(key); it != glyphs.end()) return it->second;
  if (glyphs.size() >= kMaxGlyphSurfaces) {
    for (auto& entry : glyphs) SDL_FreeSurface(entry.second.surface);
    glyphs.clear();
  }
  SDL_Color sdlColor{GetRValue(color), GetGValue(color), GetBValue(color), 255};
  SdlGlyph glyph;
  glyph.surface = TTF_RenderGlyph32_Blended(font->drawing().ttf, ch, sdlColor);
  if (glyph.surface) glyph = cutToInk(glyph.surface);
  if (glyph.surface) SDL_SetSurfaceBlendMode(glyph.surface, SDL_BLENDMODE_BLEND);
  return glyphs.emplace(key, glyph).first->second;  // a glyph that cannot be drawn is remembered as such
}

int SdlFontCache::width(SdlFont* font, std::u16string_view text) {
  if (!font) return 0;
  int pen = 0;
  char32_t previous = 0;
  for (char32_t ch : codePointsOf(text)) {
    if (previous) pen += TTF_GetFontKerningSizeGlyphs32(font->device.ttf, previous, ch);
    pen += metricsOf(font->device, ch).advance;
    previous = ch;
  }
  return pen;
}

void SdlFontCache::draw(SdlFont* font, std::u16string_view text, int x, int top, COLORREF color,
                        SDL_Surface* target) {
  if (!font || !target) return;
  SdlFace& face = font->drawing();
  // The zoomed face's baseline lies on the zoomed device baseline.
  int boxTop = (top + font->device.ascent) * zoom - face.ascent;
  int pen = x;  // device pixels, as measured
  char32_t previous = 0;
  for (char32_t ch : codePointsOf(text)) {
    if (previous) pen += TTF_GetFontKerningSizeGlyphs32(font->device.ttf, previous, ch);
    const SdlGlyphMetrics& measured = metricsOf(font->device, ch);
    const SdlGlyphMetrics& drawn = metricsOf(face, ch);
    const SdlGlyph& glyph = glyphOf(font, ch, color);
    if (glyph.surface) {
      // Centred in the cell its device advance gives it: the zoomed face's hinted advance differs
      // from zoom times the device one by a pixel or two.
      int origin = pen * zoom + (measured.advance * zoom - drawn.advance) / 2;
      // SDL_ttf's box starts at the pen, or at the ink when that reaches left of the pen.
      SDL_Rect where{origin + std::min(0, drawn.minx) + glyph.dx, boxTop + glyph.dy, glyph.surface->w,
                     glyph.surface->h};
      SDL_BlitSurface(glyph.surface, nullptr, target, &where);
    }
    pen += measured.advance;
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
