// Lines and shapes on a device context. Everything becomes horizontal or vertical runs of
// fillRect, so it reaches every display through the context's origin and clip as the controls'
// drawing does, and no display needs a line primitive of its own.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/core/paint.h"
#include "platform/core/pens_brushes.h"
#include "platform/core/window.h"

namespace device {
namespace {

// Wide enough that no edge or pen width added to a LONG coordinate overflows.
using Coord = int64_t;
struct Point {
  Coord x, y;
};
// Right and bottom outside, as a RECT's.
struct Box {
  Coord left, top, right, bottom;
};

// On and off lengths along a styled line, repeated; none for a solid one.
constexpr int kDash[] = {6, 3};
constexpr int kDot[] = {1, 1};
constexpr int kDashDot[] = {6, 2, 1, 2};
constexpr int kDashDotDot[] = {6, 2, 1, 2, 1, 2};

std::span<const int> dashesOf(int style) {
  switch (style) {
    case PS_DASH:
      return kDash;
    case PS_DOT:
      return kDot;
    case PS_DASHDOT:
      return kDashDot;
    case PS_DASHDOTDOT:
      return kDashDotDot;
    default:
      return {};
  }
}

// What a context draws with now: its clip in client coordinates, its pen unless that draws nothing
// and its brush's colour unless that fills nothing.
struct Tools {
  HDC dc = nullptr;
  DeviceContext* context = nullptr;
  Box clip{};
  const Pen* pen = nullptr;
  bool fills = false;
  COLORREF fillColor = 0;
};

bool toolsOf(HDC dc, Tools& tools) {
  DeviceContext* c = contextOf(dc);
  if (!c) return false;
  tools.dc = dc;
  tools.context = c;
  tools.clip = Box{c->clip.left - c->origin.x, c->clip.top - c->origin.y, c->clip.right - c->origin.x,
                   c->clip.bottom - c->origin.y};
  const Pen* pen = penOf(c->pen);
  tools.pen = pen && pen->style != PS_NULL ? pen : nullptr;
  tools.fills = brushColor(c->brush, &tools.fillColor);
  return true;
}

void fill(const Tools& tools, Box b, COLORREF color) {
  b.left = std::max(b.left, tools.clip.left);
  b.top = std::max(b.top, tools.clip.top);
  b.right = std::min(b.right, tools.clip.right);
  b.bottom = std::min(b.bottom, tools.clip.bottom);
  if (b.left >= b.right || b.top >= b.bottom) return;
  fillRect(tools.dc,
           RECT{static_cast<LONG>(b.left), static_cast<LONG>(b.top), static_cast<LONG>(b.right),
                static_cast<LONG>(b.bottom)},
           color);
}

Coord floorDiv(__int128 a, __int128 b) {
  __int128 q = a / b;
  return static_cast<Coord>((a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q);
}

// A pen drawing one line after another: each pixel of a line is a square of the pen's width
// around it, a run of pixels along a row or column one rectangle.
class Stroke {
 public:
  Stroke(const Tools& tools, int phase) : tools_(tools), dashes_(dashesOf(tools.pen->style)), phase_(phase) {
    for (int d : dashes_) period_ += d;
  }

  // From 'from' towards 'to', 'to' itself left out: the pixel nearest the ideal line at every step
  // along the longer axis.
  void line(Point from, Point to) {
    Coord dx = to.x - from.x, dy = to.y - from.y;
    Coord steps = std::max(std::abs(dx), std::abs(dy));
    if (steps == 0) return;
    bool alongX = std::abs(dx) >= std::abs(dy);
    Coord major = alongX ? from.x : from.y, minor = alongX ? from.y : from.x;
    Coord majorSign = (alongX ? dx : dy) > 0 ? 1 : -1, minorDelta = alongX ? dy : dx;
    // Only the steps whose squares can reach the clip along the longer axis are walked.
    Coord w = tools_.pen->width, h = w / 2;
    Coord low = (alongX ? tools_.clip.left : tools_.clip.top) + h - w + 1;
    Coord high = (alongX ? tools_.clip.right : tools_.clip.bottom) + h;
    Coord first = majorSign > 0 ? low - major : major - high + 1;
    Coord last = majorSign > 0 ? high - major : major - low + 1;
    first = std::max<Coord>(first, 0);
    last = std::min(last, steps);
    bool open = false;
    Point runStart{}, runEnd{};
    for (Coord i = first; i < last; ++i) {
      Coord m = major + majorSign * i;
      Coord n = minor +
                floorDiv(static_cast<__int128>(2) * i * minorDelta + steps, 2 * static_cast<__int128>(steps));
      Point p = alongX ? Point{m, n} : Point{n, m};
      if (!drawsAt(i)) {
        if (open) run(runStart, runEnd);
        open = false;
        continue;
      }
      if (open && (alongX ? p.y != runEnd.y : p.x != runEnd.x)) {
        run(runStart, runEnd);
        open = false;
      }
      if (!open) runStart = p;
      open = true;
      runEnd = p;
    }
    if (open) run(runStart, runEnd);
    phase_ = period_ ? static_cast<int>((phase_ + steps) % period_) : 0;
  }

  int phase() const { return phase_; }

 private:
  bool drawsAt(Coord step) const {
    if (dashes_.empty()) return true;
    Coord at = (phase_ + step) % period_;
    for (size_t i = 0; i < dashes_.size(); ++i) {
      if (at < dashes_[i]) return i % 2 == 0;
      at -= dashes_[i];
    }
    return false;
  }

  void run(Point a, Point b) {
    Coord w = tools_.pen->width, h = w / 2;
    fill(tools_,
         Box{std::min(a.x, b.x) - h, std::min(a.y, b.y) - h, std::max(a.x, b.x) - h + w,
             std::max(a.y, b.y) - h + w},
         tools_.pen->color);
  }

  const Tools& tools_;
  std::span<const int> dashes_;
  Coord period_ = 0;
  int phase_;
};

void strokePath(const Tools& tools, const std::vector<Point>& points, bool closed) {
  if (!tools.pen || points.empty()) return;
  Stroke stroke(tools, 0);
  for (size_t i = 0; i + 1 < points.size(); ++i) stroke.line(points[i], points[i + 1]);
  if (closed) stroke.line(points.back(), points.front());
}

std::vector<Point> pointsOf(const POINT* points, int count) {
  std::vector<Point> all;
  for (int i = 0; i < count; ++i) all.push_back(Point{points[i].x, points[i].y});
  return all;
}

Box normalized(int left, int top, int right, int bottom) {
  return Box{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

// The rows of box that can reach the clip.
Coord firstRow(const Tools& tools, const Box& box) {
  return std::max(box.top, tools.clip.top);
}
Coord endRow(const Tools& tools, const Box& box) {
  return std::min(box.bottom, tools.clip.bottom);
}

// The pixels of row y whose centres lie inside the ellipse that fills box, [left, right); false
// when there are none.
bool ellipseRow(const Box& box, Coord y, Coord& left, Coord& right) {
  if (y < box.top || y >= box.bottom || box.left >= box.right) return false;
  double rx = (box.right - box.left) / 2.0, ry = (box.bottom - box.top) / 2.0;
  double t = (y + 0.5 - (box.top + ry)) / ry;
  double half = rx * std::sqrt(std::max(0.0, 1 - t * t));
  double centre = box.left + rx;
  left = static_cast<Coord>(std::ceil(centre - half - 0.5));
  right = static_cast<Coord>(std::floor(centre + half - 0.5)) + 1;
  return left < right;
}

}  // namespace
}  // namespace device

using namespace device;

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  const Brush* b = brushOf(brush);
  if (!contextOf(dc) || !rect || !b) return 0;
  if (!b->hollow) fillRect(dc, *rect, b->color);
  return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  const Brush* b = brushOf(brush);
  if (!contextOf(dc) || !rect || !b) return 0;
  if (!b->hollow && !isEmpty(*rect)) frameRect(dc, *rect, b->color);
  return 1;
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
  DeviceContext* c = contextOf(dc);
  if (!c) return FALSE;
  if (previous) *previous = c->position;
  c->position = POINT{x, y};
  c->dashPhase = 0;
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  Tools tools;
  if (!toolsOf(dc, tools)) return FALSE;
  DeviceContext* c = tools.context;
  if (tools.pen) {
    Stroke stroke(tools, c->dashPhase);
    stroke.line(Point{c->position.x, c->position.y}, Point{x, y});
    c->dashPhase = stroke.phase();
  }
  c->position = POINT{x, y};
  return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
  Tools tools;
  if (!points || count < 2 || !toolsOf(dc, tools)) return FALSE;
  strokePath(tools, pointsOf(points, count), false);
  return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  Tools tools;
  if (!toolsOf(dc, tools)) return FALSE;
  Box b = normalized(left, top, right, bottom);
  if (b.left == b.right || b.top == b.bottom) return TRUE;
  if (!tools.pen) {
    // Without an outline the brush covers where it would have been on the left and top only.
    if (tools.fills) fill(tools, Box{b.left, b.top, b.right - 1, b.bottom - 1}, tools.fillColor);
    return TRUE;
  }
  if (tools.fills) fill(tools, Box{b.left + 1, b.top + 1, b.right - 1, b.bottom - 1}, tools.fillColor);
  strokePath(tools,
             {{b.left, b.top}, {b.right - 1, b.top}, {b.right - 1, b.bottom - 1}, {b.left, b.bottom - 1}},
             true);
  return TRUE;
}

// The outline is the part of the ellipse that the ellipse inset by the pen's width leaves; it is
// drawn solid whatever the pen's style.
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
  Tools tools;
  if (!toolsOf(dc, tools)) return FALSE;
  Box b = normalized(left, top, right, bottom);
  Box outer{b.left, b.top, b.right - 1, b.bottom - 1}, inner = outer;
  if (tools.pen) {
    // Centred on the edge, as a pen's square along it would be.
    Coord w = tools.pen->width, h = w / 2;
    outer = Box{b.left - h, b.top - h, b.right - 1 - h + w, b.bottom - 1 - h + w};
    inner = Box{outer.left + w, outer.top + w, outer.right - w, outer.bottom - w};
  }
  for (Coord y = firstRow(tools, outer); y < endRow(tools, outer); ++y) {
    Coord outerLeft, outerRight, innerLeft, innerRight;
    if (!ellipseRow(outer, y, outerLeft, outerRight)) continue;
    if (!ellipseRow(inner, y, innerLeft, innerRight)) innerLeft = innerRight = outerRight;
    if (tools.fills) fill(tools, Box{innerLeft, y, innerRight, y + 1}, tools.fillColor);
    if (!tools.pen) continue;
    fill(tools, Box{outerLeft, y, innerLeft, y + 1}, tools.pen->color);
    fill(tools, Box{innerRight, y, outerRight, y + 1}, tools.pen->color);
  }
  return TRUE;
}

// Filled where a row's centre line crosses the edges an odd number of times to the left, then
// outlined through the corners.
BOOL Polygon(HDC dc, const POINT* points, int count) {
  Tools tools;
  if (!points || count < 2 || !toolsOf(dc, tools)) return FALSE;
  std::vector<Point> corners = pointsOf(points, count);
  if (tools.fills) {
    Box bounds{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const Point& p : corners) {
      bounds.top = std::min(bounds.top, p.y);
      bounds.bottom = std::max(bounds.bottom, p.y);
    }
    std::vector<double> crossings;
    for (Coord y = firstRow(tools, bounds); y < endRow(tools, bounds); ++y) {
      double centre = y + 0.5;
      crossings.clear();
      for (size_t i = 0; i < corners.size(); ++i) {
        const Point& a = corners[i];
        const Point& b = corners[(i + 1) % corners.size()];
        if ((a.y < centre) != (b.y < centre))
          crossings.push_back(a.x + (centre - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y));
      }
      std::sort(crossings.begin(), crossings.end());
      // Pixels whose centres lie between a pair of crossings; kept near the clip before rounding.
      auto column = [&](double x) {
        x = std::clamp(x, tools.clip.left - 1.0, tools.clip.right + 1.0);
        return static_cast<Coord>(std::ceil(x - 0.5));
      };
      for (size_t i = 0; i + 1 < crossings.size(); i += 2)
        fill(tools, Box{column(crossings[i]), y, column(crossings[i + 1]), y + 1}, tools.fillColor);
    }
  }
  strokePath(tools, corners, true);
  return TRUE;
}
