// Fonts, the stock objects, selecting objects into a context and the screen's device capabilities.
#include <algorithm>
#include <memory>
#include <unordered_set>

#include "platform/core/paint.h"
#include "platform/core/pens_brushes.h"
#include "platform/core/window.h"
#include "platform/display/display.h"

namespace device {
namespace {

// What an HFONT points at: the font as it was asked for and the display font found for it. The
// generation records which displayGeneration() the pointer came from; resolveFont looks the font
// up again when the two differ, so the pointer is not to be used without going through there.
struct FontObject {
  LOGFONTW logical{};
  DisplayFont* resolved = nullptr;
  int generation = -1;
};

// Fonts live until the process ends (the application keeps its fonts for the whole run); the set
// is never destroyed, so they stay reachable to the end.
std::unordered_set<FontObject*>& fonts() {
  static auto* all = new std::unordered_set<FontObject*>;
  return *all;
}

// The device's font families: the two proportional ones the dialogs use and a fixed-pitch one.
struct Family {
  const char16_t* name;
  BYTE pitchAndFamily;
};
const Family kFamilies[] = {
    {u"MS Sans Serif", VARIABLE_PITCH | FF_SWISS},
    {u"Tahoma", VARIABLE_PITCH | FF_SWISS},
    {u"Courier New", FIXED_PITCH | FF_MODERN},
};

// Looks the pointer up by its value without reading through it, so null or the handle of a pen or
// brush gives nullptr instead of a bad read. SelectObject relies on this to tell kinds of object
// apart.
FontObject* fontObject(HFONT font) {
  auto* f = reinterpret_cast<FontObject*>(font);
  return fonts().count(f) ? f : nullptr;
}

// A negative height is the character height (em); the display wants the cell height, which for
// the device's fonts is 13/11 of it (8 points: 11 pixels em, 13 pixels cell).
int cellHeight(LONG lfHeight) {
  // Adding 5, half of 11 rounded down, rounds to the nearest pixel: -11 gives (143 + 5) / 11 = 13,
  // and -13 gives (169 + 5) / 11 = 15.
  if (lfHeight < 0) return std::max(1, static_cast<int>((-lfHeight * 13 + 5) / 11));
  if (lfHeight == 0) return 13;
  return lfHeight;
}

}  // namespace

DisplayFont* resolveFont(HFONT font) {
  FontObject* f = fontObject(font);
  // Null and unknown handles share the default font, which is in the set once defaultGuiFont has
  // made it.
  if (!f) f = fontObject(defaultGuiFont());
  // A lookup that gave null is tried again on the next call, even within the same display
  // generation.
  if (f->generation != displayGeneration() || !f->resolved) {
    FontRequest request;
    request.face = f->logical.lfFaceName;
    request.pixelHeight = cellHeight(f->logical.lfHeight);
    request.weight = f->logical.lfWeight ? f->logical.lfWeight : FW_NORMAL;
    request.italic = f->logical.lfItalic != 0;
    f->resolved = display().openFont(request);
    f->generation = displayGeneration();
  }
  return f->resolved;
}

// Searches the set before making a font, so repeated calls with the same short face name, height
// and weight return one handle. Fonts the application made with CreateFontIndirectW are in the
// same set and can be returned too.
HFONT deviceFont(const char16_t* face, LONG height, LONG weight) {
  for (FontObject* f : fonts())
    if (f->logical.lfHeight == height && f->logical.lfWeight == weight && !f->logical.lfItalic &&
        std::u16string_view(f->logical.lfFaceName) == face)
      return reinterpret_cast<HFONT>(f);
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  std::u16string_view name(face);
  // Stops one short of the array; the zeroed LOGFONTW supplies the terminator.
  std::copy(name.begin(), name.begin() + std::min<size_t>(name.size(), LF_FACESIZE - 1), lf.lfFaceName);
  return CreateFontIndirectW(&lf);
}

HFONT defaultGuiFont() {
  static HFONT font = deviceFont(u"MS Sans Serif", -11, FW_NORMAL);
  return font;
}

HFONT fontOf(HWND hwnd) {
  Window* w = windowFromHandle(hwnd);
  if (w && fontObject(w->font)) return w->font;
  return defaultGuiFont();
}

}  // namespace device

using namespace device;

HFONT CreateFontIndirectW(const LOGFONTW* font) {
  if (!font) return nullptr;
  auto* f = new FontObject;
  f->logical = *font;
  // deviceFont reads the face name up to its zero, so a caller's unterminated array must not be
  // kept as it came.
  f->logical.lfFaceName[LF_FACESIZE - 1] = 0;
  fonts().insert(f);
  return reinterpret_cast<HFONT>(f);
}

HGDIOBJ GetStockObject(int object) {
  if (object == SYSTEM_FONT || object == DEFAULT_GUI_FONT) return defaultGuiFont();
  return stockPenOrBrush(object);
}

// A font reports success with nothing freed, and the || keeps it from reaching deletePenOrBrush.
BOOL DeleteObject(HGDIOBJ object) {
  auto* f = reinterpret_cast<FontObject*>(object);
  // Fonts stay alive: controls may still hold them, and the display caches what they resolve to.
  return fonts().count(f) || deletePenOrBrush(object);
}

namespace {
template <typename Handle>
HGDIOBJ replace(Handle& selected, HGDIOBJ object) {
  Handle old = selected;
  selected = static_cast<Handle>(object);
  return old;
}
}  // namespace

// The context has one slot for each kind of object, and the previous occupant of that slot is
// returned so the caller can select it back. An object of no known kind changes nothing and gives
// nullptr.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  DeviceContext* c = contextOf(dc);
  if (!c) return nullptr;
  if (fontObject(static_cast<HFONT>(object))) return replace(c->font, object);
  if (penOf(static_cast<HPEN>(object))) return replace(c->pen, object);
  if (brushOf(static_cast<HBRUSH>(object))) return replace(c->brush, object);
  return nullptr;
}

int GetDeviceCaps(HDC dc, int index) {
  if (!contextOf(dc)) return 0;
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
      // At 96 pixels an inch, 8 points are 8 * 96 / 72 = 10.7 pixels, the 11 that defaultGuiFont
      // asks for.
      return 96;
    case HORZRES:
      return display().size().cx;
    case VERTRES:
      return display().size().cy;
    default:
      return 0;
  }
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics) {
  DeviceContext* c = contextOf(dc);
  if (!c || !metrics) return FALSE;
  FontMetrics m = fontMetrics(c->font ? c->font : defaultGuiFont());
  *metrics = TEXTMETRICW{};
  metrics->tmHeight = m.height;
  metrics->tmAscent = m.ascent;
  metrics->tmDescent = m.descent;
  metrics->tmAveCharWidth = m.averageWidth;
  metrics->tmMaxCharWidth = m.averageWidth * 2;
  metrics->tmWeight = FW_NORMAL;
  return TRUE;
}

// Returns the callback's last answer. A 0 from it ends the walk early, and a name that matches no
// family leaves the initial 1.
int EnumFontFamiliesW(HDC dc, LPCWSTR family, FONTENUMPROCW proc, LPARAM param) {
  if (!proc || !contextOf(dc)) return 0;
  int result = 1;
  for (const Family& f : kFamilies) {
    // A null family lists them all, as does a value too small to be a string pointer. Names must
    // match exactly, case included.
    if (family && !IS_INTRESOURCE(family) && std::u16string_view(family) != f.name) continue;
    LOGFONTW lf{};
    lf.lfHeight = 16;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = f.pitchAndFamily;
    std::u16string_view name(f.name);
    // Copies without a limit, so a name added to kFamilies must stay shorter than LF_FACESIZE.
    std::copy(name.begin(), name.end(), lf.lfFaceName);
    TEXTMETRICW tm{};
    tm.tmHeight = 16;
    tm.tmAscent = 13;
    tm.tmDescent = 3;
    tm.tmAveCharWidth = 7;
    tm.tmMaxCharWidth = 14;
    tm.tmWeight = FW_NORMAL;
    tm.tmCharSet = ANSI_CHARSET;
    tm.tmPitchAndFamily = f.pitchAndFamily;
    result = proc(&lf, &tm, TRUETYPE_FONTTYPE, param);
    if (result == 0) break;
  }
  return result;
}
