// Device contexts: a window's client coordinates clipped to what its paint pass repaints, and the
// drawing calls the controls make through them (rectangles, lines, text at a point, bitmaps).
#include "platform/core/handle_table.h"
#include "platform/core/paint.h"
#include "platform/core/paint_pass.h"
#include "platform/core/window.h"
#include "platform/display/display.h"

namespace device {
namespace {
// Contexts sit in one handle table: BeginPaint and GetDC add an entry, EndPaint and ReleaseDC
// erase it, and the drawing calls look their handle up and do nothing when it is unknown. Drawing
// adds the context's origin to turn client into display coordinates and hands the context's clip
// to the display first, since the display keeps the last clip set. The clip comes from the running
// paint pass; without one BeginPaint and GetDC give an empty clip, so nothing is drawn. A
// ClipGuard narrows that clip for its own lifetime.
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

// The context is made on the first call and shared afterwards: a later call replaces the clip for
// whoever still holds the handle.
HDC screenContext(const RECT& clip) {
  static const HDC screen = [] {
    auto [handle, dc] = liveContexts().create();
    selectDefaults(*dc, nullptr);
    return handle;
  }();
  contextOf(screen)->clip = clip;
  return screen;
}

void fillRect(HDC dc, const RECT& r, COLORREF color) {
  DeviceContext* c = contextOf(dc);
  if (!c) return;
  // With origin (100, 50), a client rectangle 0, 0, 10, 10 becomes 100, 50, 110, 60.
  RECT s{r.left + c->origin.x, r.top + c->origin.y, r.right + c->origin.x, r.bottom + c->origin.y};
  RECT clipped{};
  if (!intersect(clipped, s, c->clip)) return;
  // The display clips fills too: it must not keep a narrower clip left by earlier text.
  display().setClip(c->clip);
  display().fillRect(clipped, color);
}

// Right and bottom are exclusive, so the frame lies inside r: for 0, 0, 10, 10 it fills rows 0 and
// 9 and columns 0 and 9.
void frameRect(HDC dc, const RECT& r, COLORREF color) {
  fillRect(dc, RECT{r.left, r.top, r.right, r.top + 1}, color);
  fillRect(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, color);
  fillRect(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, color);
  fillRect(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, color);
}

// x2 is exclusive: from 2 to 5 the line covers pixels 2, 3 and 4.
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

ClipGuard::ClipGuard(HDC guarded, const RECT& clientClip) : dc(guarded) {
  DeviceContext* context = contextOf(dc);
  saved = context ? context->clip : RECT{};
  if (!context) return;
  RECT s{clientClip.left + context->origin.x, clientClip.top + context->origin.y,
         clientClip.right + context->origin.x, clientClip.bottom + context->origin.y};
  RECT narrowed{};
  // Intersecting with the saved clip lets nested guards shrink the drawing area but not widen it.
  intersect(narrowed, s, saved);
  context->clip = narrowed;
}

ClipGuard::~ClipGuard() {
  // The handle is looked up again because the context may have been released while the guard
  // lived; then there is nothing to restore.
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
  // The bitmap is a row of images of equal width, counted from 0: index 2 at width 16 takes
  // columns 32 to 48, at full height.
  display().drawImage(image, RECT{index * imageWidth, 0, (index + 1) * imageWidth, s.cy}, x + c->origin.x,
                      y + c->origin.y);
}

SIZE bitmapSize(HBITMAP bitmap) {
  DisplayImage* image = resolveImage(bitmap);
  return image ? display().imageSize(image) : SIZE{0, 0};
}

}  // namespace device

using namespace device;

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  Window* w = windowFromHandle(hwnd);
  if (!w || !ps) return nullptr;
  auto [handle, dc] = liveContexts().create();
  dc->origin = clientOrigin(w);
  const PaintInProgress& pass = paintInProgress();
  dc->clip = pass.running ? pass.clip : RECT{};
  selectDefaults(*dc, hwnd);
  ps->hdc = handle;
  ps->fErase = TRUE;
  // The clip goes back to client coordinates: a clip left of 120 with origin 100 gives 20.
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
  const PaintInProgress& pass = paintInProgress();
  // The test of hwnd keeps a null window from matching a pass whose window is null.
  dc->clip = pass.running && hwnd && hwnd == pass.window ? pass.clip : RECT{};
  selectDefaults(*dc, hwnd);
  return handle;
}

int ReleaseDC(HWND, HDC dc) {
  return liveContexts().erase(dc) ? 1 : 0;
}
