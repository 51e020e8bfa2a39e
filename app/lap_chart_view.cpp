// Axes with the times in m:ss and the lap numbers, a dotted line at every time step, then each
// racer's line, markers where there is room for them, the best lap ringed and a lap off the scale
// as a triangle on the top edge, its time below it; the legend names the racers.
#include "app/lap_chart_view.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "output/lap_chart.h"
#include "output/standings_text.h"

namespace {

// Lap times become pixels in two stages: paintLapChart measures the text, divides its box into
// plot and legend and fixes the Plot, then the painters draw through it. xOf and yOf are the one
// mapping for grid, lines and markers, so these stay aligned. The axes go first, the racers over
// them in the order of the standings, and the legend last. Each painter creates its own pens and
// brushes and puts the previous ones back into the device context before deleting them.
constexpr int kMarker = 3;       // half the size of a lap's marker
constexpr int kBestRing = 7;     // radius of the ring round a best lap
constexpr int kLegendLine = 18;  // the stroke before a name in the legend
constexpr COLORREF kAxis = RGB(96, 96, 96), kGrid = RGB(200, 200, 200), kLabel = RGB(48, 48, 48);

struct Plot {
  RECT area;  // where the lines run; the lap axis below it, the time axis left of it
  ChartScale scale;
};

// Lap 1 falls on area.left and lastLap on area.right - 1. With left 50, right 251 and lastLap 11,
// lap 6 gives 50 + 200 * 5 / 10 = 150. The span is at least 1, so a chart of a single lap does not
// divide by zero.
int xOf(const Plot& p, int lap) {
  const int span = std::max(1, p.scale.lastLap - 1);
  return p.area.left + (p.area.right - 1 - p.area.left) * (lap - 1) / span;
}

int yOf(const Plot& p, Centiseconds time) {
  return p.area.top + static_cast<int>((p.area.bottom - 1 - p.area.top) * (1 - chartHeightOf(p.scale, time)));
}

int textWidthOf(HDC dc, const std::u16string& text) {
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

void writeText(HDC dc, const std::u16string& text, RECT box, UINT format) {
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box,
            format | DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER | DT_END_ELLIPSIS);
}

// Draws with the pen and brush selected by the caller, which therefore decides outline and colour.
void drawMarker(HDC dc, ChartMarker marker, int x, int y, int r) {
  if (marker == ChartMarker::Circle) {
    // Ellipse leaves out the right and bottom edges of its box; the + 1 keeps the circle centred
    // on x, y.
    Ellipse(dc, x - r, y - r, x + r + 1, y + r + 1);
    return;
  }
  const std::vector<POINT> corners = markerCorners(marker, x, y, r);
  Polygon(dc, corners.data(), static_cast<int>(corners.size()));
}

void paintAxes(HDC dc, const Plot& p, int lineHeight, int labelRight) {
  HPEN grid = CreatePen(PS_DOT, 1, kGrid), axis = CreatePen(PS_SOLID, 1, kAxis);
  HGDIOBJ before = SelectObject(dc, grid);
  SetTextColor(dc, kLabel);
  int lastTop = INT32_MAX;  // a time is written only where it stays clear of the one below
  for (Centiseconds t = p.scale.low; t <= p.scale.high; t += p.scale.timeStep) {
    const int y = yOf(p, t);
    MoveToEx(dc, p.area.left, y, nullptr);
    LineTo(dc, p.area.right, y);
    // Beside its line, but never down into the row of the lap numbers and the word "lap".
    const int top = std::min(y - lineHeight / 2, static_cast<int>(p.area.bottom) + 1 - lineHeight);
    if (lastTop - top < lineHeight) continue;
    lastTop = top;
    writeText(dc, chartTimeText(t, p.scale.timeStep),
              RECT{labelRight - 80, top, labelRight, top + lineHeight}, DT_RIGHT);
  }
  SelectObject(dc, axis);
  MoveToEx(dc, p.area.left - 1, p.area.top, nullptr);
  LineTo(dc, p.area.left - 1, p.area.bottom);
  LineTo(dc, p.area.right, p.area.bottom);
  const int numbersTop = p.area.bottom + 2;
  for (int lap = 1; lap <= p.scale.lastLap; lap += p.scale.lapStep) {
    const int x = xOf(p, lap);
    WCHAR text[16];
    wsprintfW(text, u"%d", lap);
    writeText(dc, text, RECT{x - 20, numbersTop, x + 21, numbersTop + lineHeight}, DT_CENTER);
  }
  writeText(dc, u"lap", RECT{labelRight - 80, numbersTop, labelRight - 8, numbersTop + lineHeight}, DT_RIGHT);
  SelectObject(dc, before);
  DeleteObject(grid);
  DeleteObject(axis);
}

void paintRacer(HDC dc, const Plot& p, const Standing& standing) {
  const std::vector<Centiseconds> laps = chartedLaps(racers[standing.racer]);
  if (laps.empty()) return;
  const RacerLook& look = kRacerLooks[standing.racer];
  std::vector<POINT> points;
  points.reserve(laps.size());
  for (Centiseconds time : laps)
    points.push_back(POINT{xOf(p, static_cast<int>(points.size()) + 1), yOf(p, time)});
  HPEN line = CreatePen(PS_SOLID, 2, look.colour), ring = CreatePen(PS_SOLID, 2, look.colour);
  HBRUSH fill = CreateSolidBrush(look.colour);
  HGDIOBJ penBefore = SelectObject(dc, line), brushBefore = SelectObject(dc, fill);
  if (points.size() > 1) Polyline(dc, points.data(), static_cast<int>(points.size()));
  // Markers only where laps lie far enough apart to tell them from each other.
  const bool roomForMarkers = points.size() < 2 || points[1].x - points[0].x > 3 * kMarker;
  SelectObject(dc, GetStockObject(NULL_PEN));
  int lap = 0;
  for (Centiseconds time : laps) {
    const POINT at = points[static_cast<size_t>(lap++)];
    const bool offScale = time > p.scale.high;
    if (offScale) {
      drawMarker(dc, ChartMarker::TriangleUp, at.x, at.y, kMarker + 1);  // its label comes last
    } else if (roomForMarkers || lap == standing.bestLapNumber) {
      drawMarker(dc, look.marker, at.x, at.y, kMarker);
    }
    if (lap == standing.bestLapNumber) {
      SelectObject(dc, ring);
      SelectObject(dc, GetStockObject(NULL_BRUSH));
      Ellipse(dc, at.x - kBestRing, at.y - kBestRing, at.x + kBestRing + 1, at.y + kBestRing + 1);
      SelectObject(dc, GetStockObject(NULL_PEN));
      SelectObject(dc, fill);
    }
  }
  SelectObject(dc, penBefore);
  SelectObject(dc, brushBefore);
  DeleteObject(line);
  DeleteObject(ring);
  DeleteObject(fill);
}

// The times of the laps off the scale under their triangles, placed as the report places them, each
// on white so that it reads over the lines.
void paintOffScaleLabels(HDC dc, const Plot& p, const std::vector<Standing>& standings, int lineHeight) {
  struct Label {
    int racer;
    std::u16string text;
  };
  std::vector<Label> texts;
  std::vector<OffScaleMark> marks;
  for (const Standing& standing : standings) {
    const std::vector<Centiseconds> laps = chartedLaps(racers[standing.racer]);
    for (size_t k = 0; k < laps.size(); ++k) {
      if (laps[k] <= p.scale.high) continue;
      texts.push_back(Label{standing.racer, lapTimeText(laps[k])});
      marks.push_back(OffScaleMark{xOf(p, static_cast<int>(k) + 1), textWidthOf(dc, texts.back().text) + 2});
    }
  }
  if (marks.empty()) return;
  const std::u16string summary = offScaleSummary(marks.size());
  const OffScaleLabels labels =
      placeOffScaleLabels(marks, p.area, kMarker + 3, lineHeight, textWidthOf(dc, summary) + 2);
  HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  if (labels.summarised) {
    FillRect(dc, &labels.summary, white);
    SetTextColor(dc, kLabel);
    writeText(dc, summary, labels.summary, DT_RIGHT);
  }
  for (size_t i = 0; i < labels.boxes.size(); ++i) {
    FillRect(dc, &labels.boxes[i], white);
    SetTextColor(dc, kRacerLooks[texts[i].racer].colour);
    writeText(dc, texts[i].text, labels.boxes[i], DT_CENTER);
  }
}

// A short stroke with the marker at its middle repeats the look used in the plot; the name starts
// 4 pixels after it and is cut with an ellipsis at box.right.
void paintLegendEntry(HDC dc, const Standing& standing, const RECT& box) {
  const RacerLook& look = kRacerLooks[standing.racer];
  const int y = (box.top + box.bottom) / 2;
  HPEN line = CreatePen(PS_SOLID, 2, look.colour);
  HBRUSH fill = CreateSolidBrush(look.colour);
  HGDIOBJ penBefore = SelectObject(dc, line), brushBefore = SelectObject(dc, fill);
  MoveToEx(dc, box.left, y, nullptr);
  LineTo(dc, box.left + kLegendLine, y);
  SelectObject(dc, GetStockObject(NULL_PEN));
  drawMarker(dc, look.marker, box.left + kLegendLine / 2, y, kMarker);
  SetTextColor(dc, kLabel);
  writeText(dc, standingName(racers[standing.racer]),
            RECT{box.left + kLegendLine + 4, box.top, box.right, box.bottom}, DT_LEFT);
  SelectObject(dc, penBefore);
  SelectObject(dc, brushBefore);
  DeleteObject(line);
  DeleteObject(fill);
}

}  // namespace

void paintLapChart(HDC dc, const RECT& box, const std::vector<Standing>& standings, bool withLegend) {
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const int lineHeight = metrics.tmHeight + 2;
  SetBkMode(dc, TRANSPARENT);
  Plot p;
  p.scale = lapChartScale();
  // Room for the widest time on the left, the lap numbers below, a best lap's ring above.
  int labelWidth = textWidthOf(dc, u"lap");
  for (Centiseconds t = p.scale.low; t <= p.scale.high; t += p.scale.timeStep)
    labelWidth = std::max(labelWidth, textWidthOf(dc, chartTimeText(t, p.scale.timeStep)));
  const bool legendRight = withLegend && box.right - box.left >= kChartLegendRightWidth;
  const int count = withLegend ? static_cast<int>(standings.size()) : 0;
  const int legendColumns = legendRight ? 1 : 2;
  const int legendRows = (count + legendColumns - 1) / legendColumns;
  const int legendWidth = legendRight ? 120 : box.right - box.left;
  p.area = RECT{box.left + labelWidth + 6 + kBestRing, box.top + kBestRing + 1,
                box.right - kBestRing - 1 - (legendRight ? legendWidth : 0),
                box.bottom - lineHeight - 3 - (legendRight ? 0 : legendRows * lineHeight + 2)};
  if (p.area.right - p.area.left < 40 || p.area.bottom - p.area.top < 30) return;
  paintAxes(dc, p, lineHeight, box.left + labelWidth + 4);
  for (const Standing& standing : standings) paintRacer(dc, p, standing);
  paintOffScaleLabels(dc, p, standings, lineHeight);
  for (int i = 0; i < count; ++i) {
    RECT entry{};
    if (legendRight) {
      entry = RECT{box.right - legendWidth + 4, box.top + (i + 1) * lineHeight, box.right,
                   box.top + (i + 2) * lineHeight};
    } else {
      const int columnWidth = (box.right - box.left) / legendColumns;
      const int left = box.left + (i % legendColumns) * columnWidth + 4;
      const int top = box.bottom - (legendRows - i / legendColumns) * lineHeight;
      entry = RECT{left, top, left + columnWidth - 8, top + lineHeight};
    }
    paintLegendEntry(dc, standings[static_cast<size_t>(i)], entry);
  }
}
