// Text on a device context: in the font selected into it, its text colour, and on its background
// colour unless the background mode is TRANSPARENT.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/menu.h"
#include "platform/core/paint.h"
#include "platform/core/window.h"

namespace device {
namespace {

// Draws and measures UTF-16 text through a device context, after turning a pointer and length into
// a view; a length of -1 there means up to the terminating zero. The setters swap values held in
// the context, and putLine reads them later for both drawing calls. DrawTextW breaks its text into
// lines, then either only measures them or places each one in the rectangle and hands it to
// putLine.
std::optional<std::u16string_view> textOf(LPCWSTR text, int length) {
  if (length < -1 || (!text && length != 0)) return std::nullopt;
  if (length == -1) return std::u16string_view(text);
  return std::u16string_view(text, length);
}

// One line with its top-left corner at x, top; with prefixes, its & marks the mnemonic.
void putLine(HDC dc, const DeviceContext& c, std::u16string_view line, bool prefixes, int x, int top) {
  std::u16string text(line);
  std::u16string shown = prefixes ? withoutMnemonic(text) : text;
  // Filled before the glyphs, which it would otherwise cover, and measured without the & marks so
  // that it is as wide as the text drawn.
  if (c.backMode == OPAQUE)
    fillRect(dc, RECT{x, top, x + textWidth(c.font, shown), top + fontMetrics(c.font).height}, c.backColor);
  if (prefixes)
    drawMnemonicText(dc, c.font, text, x, top, c.textColor);
  else
    drawTextAt(dc, c.font, text, x, top, c.textColor);
}

// The lines DrawTextW shows in a box of this width: one, or those the line breaks and with
// DT_WORDBREAK the box's width make.
std::vector<std::u16string> linesOf(std::u16string_view text, UINT format, HFONT font, int boxWidth) {
  // DT_SINGLELINE wins over DT_WORDBREAK and keeps the text whole, line breaks included.
  if (format & DT_SINGLELINE) return {std::u16string(text)};
  return wrapText(text, font, (format & DT_WORDBREAK) ? boxWidth : INT32_MAX);
}

UINT alignmentOf(UINT format) {
  // With both flags set the text is centred; with neither it goes left.
  if (format & DT_CENTER) return kAlignCenter;
  if (format & DT_RIGHT) return kAlignRight;
  return kAlignLeft;
}

}  // namespace
}  // namespace device

using namespace device;

COLORREF SetTextColor(HDC dc, COLORREF color) {
  DeviceContext* c = contextOf(dc);
  if (!c) return CLR_INVALID;
  // The swap leaves the former colour in the parameter, ready to be returned.
  std::swap(c->textColor, color);
  return color;
}

COLORREF GetTextColor(HDC dc) {
  const DeviceContext* c = contextOf(dc);
  return c ? c->textColor : CLR_INVALID;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
  DeviceContext* c = contextOf(dc);
  if (!c) return CLR_INVALID;
  std::swap(c->backColor, color);
  return color;
}

int SetBkMode(HDC dc, int mode) {
  DeviceContext* c = contextOf(dc);
  if (!c || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  std::swap(c->backMode, mode);
  return mode;
}

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int length) {
  DeviceContext* c = contextOf(dc);
  // Clamped so that -1 is not taken for zero-terminated text here; a negative length fails below.
  std::optional<std::u16string_view> line = textOf(text, std::max(length, 0));
  if (!c || length < 0 || !line) return FALSE;
  if (!line->empty()) putLine(dc, *c, *line, false, x, y);
  return TRUE;
}

int DrawTextW(HDC dc, LPCWSTR text, int length, RECT* rect, UINT format) {
  DeviceContext* c = contextOf(dc);
  std::optional<std::u16string_view> all = textOf(text, length);
  if (!c || !all || !rect) return 0;
  std::vector<std::u16string> lines;
  // Empty text gives no lines, so total is 0 and DT_CALCRECT shrinks the rectangle to its top-left
  // corner.
  if (!all->empty()) lines = linesOf(*all, format, c->font, width(*rect));
  bool prefixes = !(format & DT_NOPREFIX);
  int lineHeight = fontMetrics(c->font).height;
  int total = lineHeight * static_cast<int>(lines.size());
  // Measures without drawing: three lines of height 16 from top 10 give bottom 58 and return 48.
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const std::u16string& line : lines)
      widest = std::max(widest, textWidth(c->font, prefixes ? withoutMnemonic(line) : line));
    rect->right = rect->left + widest;
    rect->bottom = rect->top + total;
    return total;
  }
  int top = rect->top;
  // A line of height 16 in a rectangle from 10 to 50 starts at 10 + (40 - 16) / 2 = 22. DT_BOTTOM,
  // tested next, overrides this.
  if ((format & DT_SINGLELINE) && (format & DT_VCENTER)) top = rect->top + (height(*rect) - lineHeight) / 2;
  if ((format & DT_SINGLELINE) && (format & DT_BOTTOM)) top = rect->bottom - lineHeight;
  // Optional, so that a guard exists only when clipping is wanted, and then until the function
  // returns.
  std::optional<ClipGuard> clip;
  if (!(format & DT_NOCLIP)) clip.emplace(dc, *rect);
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    std::u16string line = lines[i];
    bool marked = prefixes;
    std::u16string shown = marked ? withoutMnemonic(line) : line;
    if ((format & DT_END_ELLIPSIS) && textWidth(c->font, shown) > width(*rect)) {
      // The mark is dropped with the end it may have been in.
      line = shown = cutWithEllipsis(c->font, shown, width(*rect));
      // The cut text has lost its marks already, so putLine must not look for them again.
      marked = false;
    }
    int x = textLeftIn(*rect, textWidth(c->font, shown), alignmentOf(format));
    putLine(dc, *c, line, marked, x, top + i * lineHeight);
  }
  // Counts from the rectangle's top, so the offset is included: the centred line above returns 12
  // + 16 = 28.
  return top - rect->top + total;
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int length, SIZE* size) {
  DeviceContext* c = contextOf(dc);
  std::optional<std::u16string_view> measured = textOf(text, std::max(length, 0));
  if (!c || !size || length < 0 || !measured) return FALSE;
  // An & counts as a character here, and the height is one line's even for empty text.
  size->cx = textWidth(c->font, *measured);
  size->cy = fontMetrics(c->font).height;
  return TRUE;
}
