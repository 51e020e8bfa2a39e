// The painting pass: every window that meets an invalid area painted, its frame and caption by the
// style painter and its client area by its own WM_PAINT, bottom to top and from the topmost window
// that hides the rest; then the areas are presented.
#include "platform/core/paint_pass.h"

#include <vector>

#include "platform/core/invalid_areas.h"
#include "platform/core/paint.h"
#include "platform/core/style.h"
#include "platform/core/window.h"
#include "platform/display/display.h"

namespace device {
namespace {
PaintInProgress inProgress;

// The frame, the caption and the close box, by the style painter.
void paintNonClient(Window* w, const RECT& clip) {
  const int f = frameWidth(w);
  if (f == 0) return;
  const HDC dc = screenContext(clip);
  style::windowFrame(dc, screenRect(w), f);
  if (captionHeight(w) == 0) return;
  style::captionBar(dc, captionRect(w), w->text);
  if (w->style & WS_SYSMENU) style::closeBox(dc, closeBoxRect(w));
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
  POINT o = clientOrigin(w);
  RECT c = clientRect(w);
  RECT screenClient{o.x, o.y, o.x + c.right, o.y + c.bottom};
  // The frame and the caption lie all outside the client area: a repaint inside it (a control's)
  // draws none of them.
  if (!covers(screenClient, visible)) paintNonClient(w, visible);
  RECT clientVisible{};
  if (!intersect(clientVisible, screenClient, visible)) return;
  const RECT inClient{clientVisible.left - o.x, clientVisible.top - o.y, clientVisible.right - o.x,
                      clientVisible.bottom - o.y};
  const size_t hider = hiderOf(w, inClient);
  HWND handle = w->handle;
  if (hider == w->children.size()) {
    inProgress.clip = clientVisible;
    inProgress.window = handle;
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

const PaintInProgress& paintInProgress() {
  return inProgress;
}

void paintInvalidWindows() {
  if (!hasInvalidAreas() || inProgress.running) return;
  inProgress.running = true;
  std::vector<RECT> areas;
  takeInvalidAreas(areas);
  for (const RECT& area : areas) paintArea(area);
  display().present(areas.data(), static_cast<int>(areas.size()));
  inProgress.running = false;
}

void paintWholeScreen() {
  if (inProgress.running) return;
  inProgress.running = true;
  paintArea(RECT{0, 0, display().size().cx, display().size().cy});
  inProgress.running = false;
}

}  // namespace device
