// The invalid areas: a few rectangles of the screen, merged where they meet, that the next
// painting pass paints again.
#include "platform/core/invalid_areas.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "platform/core/paint_pass.h"
#include "platform/core/window.h"
#include "platform/display/display.h"

namespace device {
namespace {
std::vector<RECT> invalidAreas;

RECT unite(const RECT& a, const RECT& b) {
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

}  // namespace

void invalidateScreen(const RECT& area) {
  // Painting only reads the windows' state: what changes during a pass is a fault of its painter.
  assert(!paintInProgress().running);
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

void takeInvalidAreas(std::vector<RECT>& areas) {
  areas.swap(invalidAreas);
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
