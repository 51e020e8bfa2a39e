// STATIC: labels (a left-aligned or centred one breaks into lines when it is too wide and its box
// is tall enough), bordered value fields, the large running-time display and bitmaps.
// A static never takes the focus; without SS_NOTIFY it passes the mouse on to its parent.
// The running-time display changes its text every 10 ms, so a text change repaints only the
// characters that changed when the rest keeps its place, this static's own rectangle otherwise,
// and setting the same text repaints nothing. The parent may colour a static's face and text
// (WM_CTLCOLORSTATIC), as a board's bands do.
#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/core/paint.h"
#include "platform/core/resources.h"
#include "platform/core/style.h"
#include "platform/core/window.h"

namespace device {
namespace {

struct StaticState {
  HBITMAP image = nullptr;  // SS_BITMAP: loaded from the resources or set by STM_SETIMAGE
};

DWORD kindOf(const Window* w) {
  return w->style & SS_TYPEMASK;
}

// A bitmap static takes the size of its bitmap, unless it centres the image in its own box.
void fitToImage(Window* w, HBITMAP image) {
  if (w->style & SS_CENTERIMAGE) return;
  SIZE size = bitmapSize(image);
  if (size.cx <= 0 || size.cy <= 0) return;
  SetWindowPos(w->handle, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
}

LRESULT create(Window* w, StaticState* s, const CREATESTRUCTW* cs) {
  w->paintsWholeRect = true;  // its face first, then the rest over it
  // A bitmap static's window text is the bitmap's resource number.
  if (kindOf(w) == SS_BITMAP && cs && cs->lpszName && IS_INTRESOURCE(cs->lpszName)) {
    s->image = loadBitmapById(static_cast<WORD>(reinterpret_cast<uintptr_t>(cs->lpszName)));
    fitToImage(w, s->image);
  }
  return 0;
}

UINT textFlags(const Window* w) {
  UINT vertical = (w->style & SS_CENTERIMAGE) ? kVCenter : 0;
  switch (kindOf(w)) {
    // Centred text is centred both ways, so a large font sits in the middle of its box.
    case SS_CENTER:
      return kAlignCenter | kVCenter;
    case SS_RIGHT:
      return kAlignRight | vertical;
    default:
      return kAlignLeft | vertical;
  }
}

// The client area inside the sunken edge and the border: where the text goes.
RECT textBox(const Window* w) {
  RECT inside = clientRect(w);
  if (w->style & SS_SUNKEN) inside = style::inset(inside, 1);
  if (w->style & WS_BORDER) inside = style::inset(inside, 1);
  return inside;
}

// A left-aligned text wider than its box breaks into lines, as many as the box holds, when the box
// has room for a second line.
bool breaksIntoLines(const Window* w, HFONT font, const RECT& box) {
  return (kindOf(w) == SS_LEFT || kindOf(w) == SS_CENTER) && textWidth(font, w->text) > width(box) &&
         height(box) >= 2 * fontMetrics(font).height;
}

struct Colours {
  COLORREF face = style::kFace;
  COLORREF text = style::kText;
};

// The parent's answer to WM_CTLCOLORSTATIC: the solid brush it gives fills the face, and the text
// takes the colour it set on the context; without one both are the dialog's.
Colours coloursOf(Window* w, HDC dc) {
  Colours colours;
  if (!w->parent) return colours;
  SetTextColor(dc, colours.text);
  auto brush = reinterpret_cast<HBRUSH>(sendMessage(
      w->parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(w->handle)));
  if (brush && brushColor(brush, &colours.face)) colours.text = GetTextColor(dc);
  return colours;
}

void paintText(Window* w, HDC dc, COLORREF textColour) {
  COLORREF color = (w->style & WS_DISABLED) ? style::kGrayText : textColour;
  HFONT font = fontOf(w->handle);
  RECT box = textBox(w);
  if (!breaksIntoLines(w, font, box)) {
    drawTextIn(dc, font, w->text, box, textFlags(w), color);
    return;
  }
  const int lineHeight = fontMetrics(font).height;
  std::vector<std::u16string> lines = wrapText(w->text, font, width(box));
  lines.resize(std::min<size_t>(lines.size(), static_cast<size_t>(height(box) / lineHeight)));
  // Centred lines are centred both ways, as one centred line is.
  const bool centred = kindOf(w) == SS_CENTER;
  if (centred) box.top += (height(box) - lineHeight * static_cast<int>(lines.size())) / 2;
  for (const std::u16string& line : lines) {
    drawTextIn(dc, font, line, RECT{box.left, box.top, box.right, box.top + lineHeight},
               centred ? kAlignCenter : kAlignLeft, color);
    box.top += lineHeight;
  }
}

void paint(Window* w, const StaticState* s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(w->handle, &ps);
  RECT inside = clientRect(w);
  const Colours colours = coloursOf(w, dc);
  fillRect(dc, inside, colours.face);
  if (kindOf(w) == SS_BITMAP) {
    SIZE size = bitmapSize(s->image);
    int x = (w->style & SS_CENTERIMAGE) ? (width(inside) - size.cx) / 2 : 0;
    int y = (w->style & SS_CENTERIMAGE) ? (height(inside) - size.cy) / 2 : 0;
    if (s->image) drawBitmap(dc, s->image, x, y);
  }
  if (w->style & SS_SUNKEN) {
    style::thinSunkenEdge(dc, inside);
    inside = style::inset(inside, 1);
  }
  if (w->style & WS_BORDER) frameRect(dc, inside, style::kDarkShadow);
  if (kindOf(w) != SS_BITMAP) paintText(w, dc, colours.text);
  EndPaint(w->handle, &ps);
}

bool isLowSurrogate(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The part of the text box that changes from before to after: the cells of the characters that
// differ, when every other character keeps its place (same length, same width, and the first
// unchanged character after the change at the same pen). The margin takes in kerning and ink
// reaching past a character's advance. Empty when the whole box must be repainted.
RECT changedCells(const Window* w, std::u16string_view before, std::u16string_view after) {
  size_t n = after.size();
  if (kindOf(w) == SS_BITMAP || before.size() != n || before == after) return RECT{};
  size_t first = 0, last = n - 1;
  while (before[first] == after[first]) ++first;
  while (before[last] == after[last]) --last;
  // Whole code points: a changed low surrogate takes its high one along, and the other way round.
  if (first > 0 && isLowSurrogate(after[first])) --first;
  if (last + 1 < n && isLowSurrogate(after[last + 1])) ++last;
  // Past the first unchanged character the two texts and their kerning pairs are the same, so an
  // equal width up to it makes the whole widths equal too.
  HFONT font = fontOf(w->handle);
  size_t through = std::min(last + 2, n);
  int afterWidth = textWidth(font, after);
  int afterThrough = through == n ? afterWidth : textWidth(font, after.substr(0, through));
  if (textWidth(font, before.substr(0, through)) != afterThrough) return RECT{};
  RECT box = textBox(w);
  if (afterWidth > width(box)) return RECT{};  // it may break into lines
  int x = textLeftIn(box, afterWidth, textFlags(w));
  int margin = std::max(2, fontMetrics(font).height / 8);
  RECT cells{x + textWidth(font, after.substr(0, first)) - margin, box.top,
             x + textWidth(font, after.substr(0, last + 1)) + margin, box.bottom};
  RECT changed{};
  intersect(changed, cells, box);
  return changed;
}

LRESULT setText(Window* w, LPARAM lParam) {
  auto text = reinterpret_cast<LPCWSTR>(lParam);
  std::u16string_view next =
      (text && !IS_INTRESOURCE(text)) ? std::u16string_view(text) : std::u16string_view();
  if (w->text == next) return TRUE;
  RECT changed = isVisibleTree(w) ? changedCells(w, w->text, next) : RECT{};
  w->text.assign(next);  // into the memory the text had: a running time allocates nothing
  if (isEmpty(changed))
    invalidate(w);
  else
    invalidateClient(w, changed);
  return TRUE;
}

// Without SS_NOTIFY the static is transparent: the mouse goes to the parent, in its coordinates.
LRESULT forwardMouse(Window* w, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!w->parent) return 0;
  POINT from = clientOrigin(w), to = clientOrigin(w->parent);
  int x = static_cast<short>(LOWORD(lParam)) + from.x - to.x;
  int y = static_cast<short>(HIWORD(lParam)) + from.y - to.y;
  return sendMessage(w->parent, msg, wParam, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

LRESULT handleStatic(Window* w, StaticState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = w->handle;
  switch (msg) {
    case WM_PAINT:
      paint(w, s);
      return 0;
    case WM_SETTEXT:
      return setText(w, lParam);
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_LBUTTONDOWN:
      if (w->style & SS_NOTIFY) {
        notifyParent(w, STN_CLICKED);
        return 0;
      }
      return forwardMouse(w, msg, wParam, lParam);
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSEMOVE:
      if (w->style & SS_NOTIFY) return 0;
      return forwardMouse(w, msg, wParam, lParam);
    case STM_SETIMAGE: {
      if (wParam != IMAGE_BITMAP) return 0;
      HBITMAP old = s->image;
      s->image = reinterpret_cast<HBITMAP>(lParam);
      fitToImage(w, s->image);
      invalidate(w);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE:
      return wParam == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(s->image) : 0;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

constexpr ControlProc<StaticState> kStatic{create, nullptr, handleStatic};

LRESULT staticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return runControl(kStatic, hwnd, msg, wParam, lParam);
}

}  // namespace

void registerStaticClass() {
  registerControlClass(u"STATIC", staticProc);
}

}  // namespace device
