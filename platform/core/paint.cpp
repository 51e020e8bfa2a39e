// Invalid areas, the painting pass, device contexts and the drawing calls of the controls.
#include "platform/core/paint.h"

#include <algorithm>
#include <vector>

#include "platform/core/handle_table.h"
#include "platform/core/paint_pass.h"
#include "platform/core/window.h"
#include "platform/display/display.h"

namespace device {
namespace {
std::vector<RECT> invalidAreas;
RECT activeClip{};
HWND activeWindow = nullptr;  // the window in WM_PAINT, whose GetDC contexts draw in activeClip
bool painting = false;

using palette::kDark;
using palette::kFace;
using palette::kLight;
using palette::kShadow;

RECT unite(const RECT& a, const RECT& b) {
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

void screenFill(const RECT& r, COLORREF c) {
  display().fillRect(r, c);
}

HFONT captionFont() {
  return deviceFont(u"MS Sans Serif", -11, FW_BOLD);
}

void paintNonClient(Window* w, const RECT& clip) {
  int f = frameWidth(w);
  if (f == 0) return;
  RECT r = screenRect(w);
  display().setClip(clip);
  // A raised frame, two pixels wide for captioned and dialog-framed windows.
  screenFill(RECT{r.left, r.top, r.right, r.top + 1}, f > 1 ? kLight : kDark);
  screenFill(RECT{r.left, r.top, r.left + 1, r.bottom}, f > 1 ? kLight : kDark);
  screenFill(RECT{r.left, r.bottom - 1, r.right, r.bottom}, kDark);
  screenFill(RECT{r.right - 1, r.top, r.right, r.bottom}, kDark);
  if (f > 1) {
    screenFill(RECT{r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 1}, kShadow);
    screenFill(RECT{r.right - 2, r.top + 1, r.right - 1, r.bottom - 1}, kShadow);
    screenFill(RECT{r.left + 1, r.top + 1, r.right - 2, r.top + 2}, kFace);
    screenFill(RECT{r.left + 1, r.top + 1, r.left + 2, r.bottom - 2}, kFace);
  }
  int ch = captionHeight(w);
  if (ch == 0) return;
  RECT cap{r.left + f, r.top + f, r.right - f, r.top + f + ch};
  screenFill(cap, palette::kCaption);
  HFONT font = captionFont();
  FontMetrics m = fontMetrics(font);
  RECT textClip{};
  RECT textArea{cap.left + 4, cap.top, cap.right - ch - 2, cap.bottom};
  if (intersect(textClip, textArea, clip)) {
    display().setClip(textClip);
    display().drawText(resolveFont(font), w->text, cap.left + 4, cap.top + (ch - m.height) / 2,
                       palette::kCaptionText);
    display().setClip(clip);
  }
  if (w->style & WS_SYSMENU) {
    int size = ch - 4;
    RECT box{cap.right - size - 2, cap.top + 2, cap.right - 2, cap.top + 2 + size};
    screenFill(box, kFace);
    screenFill(RECT{box.left, box.top, box.right, box.top + 1}, kLight);
    screenFill(RECT{box.left, box.top, box.left + 1, box.bottom}, kLight);
    screenFill(RECT{box.left, box.bottom - 1, box.right, box.bottom}, kDark);
    screenFill(RECT{box.right - 1, box.top, box.right, box.bottom}, kDark);
    // The cross of the close box.
    int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    for (int d = -3; d <= 3; ++d) {
      screenFill(RECT{cx + d - 1, cy + d, cx + d + 1, cy + d + 1}, kDark);
      screenFill(RECT{cx + d - 1, cy - d, cx + d + 1, cy - d + 1}, kDark);
    }
  }
}

bool covers(const RECT& outer, const RECT& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

// Whether w, a child window, hides all that lies beneath it in area (in its parent's client
// coordinates): it paints all of its rectangle there, or a child of it hides all of area.
bool hidesBeneath(const Window* w, const RECT& area) {
  if (!(w->style & WS_VISIBLE) || !covers(w->rect, area)) return false;
  if (w->paintsWholeRect) return true;
  if (captionHeight(w) != 0) return false;
  const RECT inside{area.left - w->rect.left, area.top - w->rect.top, area.right - w->rect.left,
                    area.bottom - w->rect.top};
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
    if (hidesBeneath(*it, inside)) return true;
  return false;
}

// The topmost of w's children that hides all of inClient (w's client coordinates), under which
// neither w nor its other children show; children.size() when none does.
size_t hiderOf(const Window* w, const RECT& inClient) {
  for (size_t i = w->children.size(); i-- > 0;)
    if (hidesBeneath(w->children[i], inClient)) return i;
  return w->children.size();
}

// The children still to paint, by handle (a window's painting may destroy windows), each level of
// paintTree's recursion after the one that called it: no allocation once it has grown, as this
// runs for every frame of a running time.
std::vector<HWND>& childrenToPaint() {
  static std::vector<HWND> handles;
  return handles;
}

void paintTree(Window* w, const RECT& area) {
  RECT visible{};
  if (!intersect(visible, screenRect(w), area)) return;
  paintNonClient(w, visible);
  POINT o = clientOrigin(w);
  RECT c = clientRect(w);
  RECT screenClient{o.x, o.y, o.x + c.right, o.y + c.bottom};
  RECT clientVisible{};
  if (!intersect(clientVisible, screenClient, visible)) return;
  const RECT inClient{clientVisible.left - o.x, clientVisible.top - o.y, clientVisible.right - o.x,
                      clientVisible.bottom - o.y};
  const size_t hider = hiderOf(w, inClient);
  HWND handle = w->handle;
  if (hider == w->children.size()) {
    activeClip = clientVisible;
    activeWindow = handle;
    sendMessage(w, WM_PAINT, 0, 0);
    if (!windowFromHandle(handle)) return;
  }
  std::vector<HWND>& pending = childrenToPaint();
  const size_t mine = pending.size();
  for (size_t i = hider == w->children.size() ? 0 : hider; i < w->children.size(); ++i) {
    const Window* child = w->children[i];
    RECT meets{};
    if ((child->style & WS_VISIBLE) && intersect(meets, child->rect, inClient))
      pending.push_back(child->handle);
  }
  const size_t end = pending.size();
  for (size_t i = mine; i < end; ++i)
    if (Window* child = windowFromHandle(pending[i]); child && (child->style & WS_VISIBLE))
      paintTree(child, clientVisible);
  pending.resize(mine);
}

// Every visible window, each top-level one with what lies on it, where it meets area; from the
// topmost that covers all of area up, since what lies below it cannot be seen there.
void paintArea(const RECT& area) {
  std::vector<HWND> tops;
  for (Window* t : topLevelWindows()) {
    if ((t->style & WS_VISIBLE) && covers(screenRect(t), area)) tops.clear();
    tops.push_back(t->handle);
  }
  for (HWND h : tops)
    if (Window* t = windowFromHandle(h); t && (t->style & WS_VISIBLE)) paintTree(t, area);
}

}  // namespace

void invalidateScreen(const RECT& area) {
  RECT screen{0, 0, display().size().cx, display().size().cy};
  RECT r{};
  if (!intersect(r, area, screen)) return;
  for (RECT& existing : invalidAreas) {
    RECT overlap{};
    if (intersect(overlap, existing, r) || (existing.left <= r.left && existing.right >= r.right &&
                                            existing.top <= r.top && existing.bottom >= r.bottom)) {
      existing = unite(existing, r);
      return;
    }
  }
  invalidAreas.push_back(r);
  if (invalidAreas.size() > 24) {
    RECT all = invalidAreas.front();
    for (const RECT& x : invalidAreas) all = unite(all, x);
    invalidAreas.assign(1, all);
  }
}

namespace {
// Whether a visible top-level window above w's covers all of area: what w draws there would not be
// seen, so it needs no painting (a running time under a window over the sheet changes nothing on
// the screen). Top-level windows paint every pixel of their rectangles.
bool coveredAbove(Window* w, const RECT& area) {
  Window* top = topLevelOf(w);
  const std::vector<Window*>& tops = topLevelWindows();
  auto it = std::find(tops.begin(), tops.end(), top);
  if (it == tops.end()) return false;
  for (++it; it != tops.end(); ++it) {
    if (!((*it)->style & WS_VISIBLE)) continue;
    if (covers(screenRect(*it), area)) return true;
  }
  return false;
}
}  // namespace

void invalidate(Window* w) {
  if (!w || !isVisibleTree(w)) return;
  const RECT area = screenRect(w);
  if (!coveredAbove(w, area)) invalidateScreen(area);
}

void invalidateClient(Window* w, const RECT& area) {
  if (!w || !isVisibleTree(w)) return;
  POINT o = clientOrigin(w);
  const RECT screenArea{area.left + o.x, area.top + o.y, area.right + o.x, area.bottom + o.y};
  if (!coveredAbove(w, screenArea)) invalidateScreen(screenArea);
}

bool hasInvalidAreas() {
  return !invalidAreas.empty();
}

void paintInvalidWindows() {
  if (invalidAreas.empty() || painting) return;
  painting = true;
  std::vector<RECT> areas;
  areas.swap(invalidAreas);
  for (const RECT& area : areas) paintArea(area);
  display().present(areas.data(), static_cast<int>(areas.size()));
  painting = false;
}

void paintWholeScreen() {
  if (painting) return;
  painting = true;
  paintArea(RECT{0, 0, display().size().cx, display().size().cy});
  painting = false;
}

namespace {
HandleTable<DeviceContext, HDC>& liveContexts() {
  static HandleTable<DeviceContext, HDC> all(0xDC000000);
  return all;
}

void selectDefaults(DeviceContext& dc, HWND hwnd) {
  dc.font = fontOf(hwnd);
  dc.pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  dc.brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
}
}  // namespace

DeviceContext* contextOf(HDC dc) {
  return liveContexts().find(dc);
}

void fillRect(HDC dc, const RECT& r, COLORREF color) {
  DeviceContext* c = contextOf(dc);
  if (!c) return;
  RECT s{r.left + c->origin.x, r.top + c->origin.y, r.right + c->origin.x, r.bottom + c->origin.y};
  RECT clipped{};
  if (!intersect(clipped, s, c->clip)) return;
  // The display clips fills too: it must not keep a narrower clip left by earlier text.
  display().setClip(c->clip);
  display().fillRect(clipped, color);
}

void frameRect(HDC dc, const RECT& r, COLORREF color) {
  fillRect(dc, RECT{r.left, r.top, r.right, r.top + 1}, color);
  fillRect(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, color);
  fillRect(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, color);
  fillRect(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, color);
}

void drawHorizontalLine(HDC dc, int x1, int x2, int y, COLORREF color) {
  fillRect(dc, RECT{x1, y, x2, y + 1}, color);
}
void drawVerticalLine(HDC dc, int x, int y1, int y2, COLORREF color) {
  fillRect(dc, RECT{x, y1, x + 1, y2}, color);
}

void drawTextAt(HDC dc, HFONT font, std::u16string_view text, int x, int top, COLORREF color) {
  DeviceContext* c = contextOf(dc);
  if (!c || text.empty() || isEmpty(c->clip)) return;
  display().setClip(c->clip);
  display().drawText(resolveFont(font), text, x + c->origin.x, top + c->origin.y, color);
}

// Cut between whole code points.
std::u16string cutWithEllipsis(HFONT font, std::u16string_view text, int maxWidth) {
  for (size_t n = text.size(); n > 0; --n) {
    if (n < text.size() && text[n] >= 0xDC00 && text[n] <= 0xDFFF) continue;  // inside a surrogate pair
    std::u16string cut = std::u16string(text.substr(0, n)) + u"...";
    if (textWidth(font, cut) <= maxWidth) return cut;
  }
  return u"...";
}

void drawMnemonicText(HDC dc, HFONT font, const std::u16string& text, int x, int y, COLORREF color) {
  std::u16string shown;
  int underline = -1;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) {
      ++i;
      if (text[i] != '&' && underline < 0) underline = static_cast<int>(shown.size());
    }
    shown += text[i];
  }
  drawTextAt(dc, font, shown, x, y, color);
  if (underline < 0) return;
  int left = x + textWidth(font, std::u16string_view(shown).substr(0, underline));
  int right = left + textWidth(font, std::u16string_view(shown).substr(underline, 1));
  drawHorizontalLine(dc, left, right, y + fontMetrics(font).ascent + 1, color);
}

void drawTextIn(HDC dc, HFONT font, std::u16string_view text, const RECT& r, UINT flags, COLORREF color) {
  DeviceContext* c = contextOf(dc);
  if (!c || text.empty()) return;
  std::u16string cut;
  if ((flags & kEllipsis) && textWidth(font, text) > width(r)) {
    // Cut at its end and shown from the box's left, whatever the alignment: never its start lost.
    cut = cutWithEllipsis(font, text, width(r));
    text = cut;
    flags &= ~(kAlignCenter | kAlignRight);
  }
  int x = textLeftIn(r, textWidth(font, text), flags);
  int y = r.top;
  if (flags & kVCenter) y = r.top + (height(r) - fontMetrics(font).height) / 2;
  ClipGuard guard(dc, r);
  drawTextAt(dc, font, text, x, y, color);
}

int textLeftIn(const RECT& r, int textWidth, UINT flags) {
  if (flags & kAlignCenter) return r.left + (width(r) - textWidth) / 2;
  if (flags & kAlignRight) return r.right - textWidth;
  return r.left;
}

int textWidth(HFONT font, std::u16string_view text) {
  return display().textWidth(resolveFont(font), text);
}
FontMetrics fontMetrics(HFONT font) {
  return display().fontMetrics(resolveFont(font));
}

ClipGuard::ClipGuard(HDC guarded, const RECT& clientClip) : dc(guarded) {
  DeviceContext* context = contextOf(dc);
  saved = context ? context->clip : RECT{};
  if (!context) return;
  RECT s{clientClip.left + context->origin.x, clientClip.top + context->origin.y,
         clientClip.right + context->origin.x, clientClip.bottom + context->origin.y};
  RECT narrowed{};
  intersect(narrowed, s, saved);
  context->clip = narrowed;
}

ClipGuard::~ClipGuard() {
  if (DeviceContext* context = contextOf(dc)) context->clip = saved;
}

void drawBitmap(HDC dc, HBITMAP bitmap, int x, int y) {
  DeviceContext* c = contextOf(dc);
  DisplayImage* image = resolveImage(bitmap);
  if (!c || !image || isEmpty(c->clip)) return;
  SIZE s = display().imageSize(image);
  display().setClip(c->clip);
  display().drawImage(image, RECT{0, 0, s.cx, s.cy}, x + c->origin.x, y + c->origin.y);
}

void drawBitmapPart(HDC dc, HBITMAP bitmap, int index, int imageWidth, int x, int y) {
  DeviceContext* c = contextOf(dc);
  DisplayImage* image = resolveImage(bitmap);
  if (!c || !image || isEmpty(c->clip)) return;
  SIZE s = display().imageSize(image);
  display().setClip(c->clip);
  display().drawImage(image, RECT{index * imageWidth, 0, (index + 1) * imageWidth, s.cy}, x + c->origin.x,
                      y + c->origin.y);
}

void drawIcon(HDC dc, HICON icon, int x, int y) {
  drawBitmap(dc, reinterpret_cast<HBITMAP>(icon), x, y);
}

SIZE bitmapSize(HBITMAP bitmap) {
  DisplayImage* image = resolveImage(bitmap);
  return image ? display().imageSize(image) : SIZE{0, 0};
}

// Greedy wrapping at spaces; a word wider than the whole line is cut where it must be.
std::vector<std::u16string> wrapText(std::u16string_view text, HFONT font, int maxWidth) {
  std::vector<std::u16string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string_view::npos) end = text.size();
    std::u16string paragraph(text.substr(start, end - start));
    if (!paragraph.empty() && paragraph.back() == u'\r') paragraph.pop_back();
    std::u16string line;
    size_t i = 0;
    while (i < paragraph.size()) {
      size_t space = paragraph.find(u' ', i);
      if (space == std::u16string::npos) space = paragraph.size();
      std::u16string word = paragraph.substr(i, space - i);
      i = space + 1;
      std::u16string candidate = line.empty() ? word : line + u' ' + word;
      if (textWidth(font, candidate) <= maxWidth) {
        line = candidate;
        continue;
      }
      if (!line.empty()) lines.push_back(line);
      line.clear();
      while (!word.empty() && textWidth(font, word) > maxWidth) {
        size_t fit = 1;
        while (fit < word.size() && textWidth(font, word.substr(0, fit + 1)) <= maxWidth) ++fit;
        lines.push_back(word.substr(0, fit));
        word.erase(0, fit);
      }
      line = word;
    }
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace device

using namespace device;

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL) {
  Window* w = windowFromHandle(hwnd);
  if (!hwnd) {
    invalidateScreen(RECT{0, 0, display().size().cx, display().size().cy});
    return TRUE;
  }
  if (!w) return FALSE;
  if (rect)
    invalidateClient(w, *rect);
  else
    invalidate(w);
  return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  Window* w = windowFromHandle(hwnd);
  if (!w || !ps) return nullptr;
  auto [handle, dc] = liveContexts().create();
  dc->origin = clientOrigin(w);
  dc->clip = painting ? activeClip : RECT{};
  selectDefaults(*dc, hwnd);
  ps->hdc = handle;
  ps->fErase = TRUE;
  ps->rcPaint = RECT{dc->clip.left - dc->origin.x, dc->clip.top - dc->origin.y, dc->clip.right - dc->origin.x,
                     dc->clip.bottom - dc->origin.y};
  return ps->hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps) {
  return ps && liveContexts().erase(ps->hdc);
}

HDC GetDC(HWND hwnd) {
  auto [handle, dc] = liveContexts().create();
  if (Window* w = windowFromHandle(hwnd)) dc->origin = clientOrigin(w);
  // Drawing outside a paint pass would be overwritten; a GetDC context measures, it does not draw,
  // except for the window being painted, which may draw through one instead of BeginPaint's.
  dc->clip = painting && hwnd && hwnd == activeWindow ? activeClip : RECT{};
  selectDefaults(*dc, hwnd);
  return handle;
}

int ReleaseDC(HWND, HDC dc) {
  return liveContexts().erase(dc) ? 1 : 0;
}
