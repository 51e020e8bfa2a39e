/*
 * Finds the window under a screen point by trying the lists of windows from the back, where the
 * topmost are. The first visible top-level window that contains the point settles the search, and
 * deepestAt then descends through its children. The point stays in screen coordinates throughout.
 */
#include "platform/core/hit_test.h"

#include "platform/core/window.h"

namespace device {
namespace {

bool isTransparentAt(Window* w, POINT p) {
  return sendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)) == HTTRANSPARENT;
}

Window* deepestAt(Window* w, POINT p) {
  RECT client = clientRect(w);
  POINT o = clientOrigin(w);
  RECT screenClient{o.x, o.y, o.x + client.right, o.y + client.bottom};
  if (contains(screenClient, p)) {
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
      Window* c = *it;
      if (!(c->style & WS_VISIBLE)) continue;
      if (!contains(screenRect(c), p)) continue;
      if (isTransparentAt(c, p)) continue;
      // A disabled child ends the search with null; the point reaches neither its parent nor a
      // sibling beneath.
      return (c->style & WS_DISABLED) ? nullptr : deepestAt(c, p);
    }
  }
  return w;
}

}  // namespace

Window* windowAtPoint(POINT p) {
  auto& tops = topLevelWindows();
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    Window* t = *it;
    if (!(t->style & WS_VISIBLE) || !contains(screenRect(t), p)) continue;
    if (t->style & WS_DISABLED) return nullptr;
    return deepestAt(t, p);
  }
  return nullptr;
}

}  // namespace device
