// The lap chart's scales, colours and markers.
#include "output/lap_chart.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "stopwatch/standings.h"

// Turns the completed laps of the shown racers into one time and lap range, and places times,
// markers and off-scale labels within it. lapChartScale works out the scale that chartHeightOf and
// chartTimeText then rely on, so one scale must serve a whole drawing. Label placement and marker
// corners work on plain pixel numbers and read no race state. The table here is indexed by racer
// number: its order decides a racer's colour and marker, and a css text must stay equal to the RGB
// value beside it.
extern const RacerLook kRacerLooks[kMaxRacers] = {
    {RGB(0, 114, 178), "#0072b2", ChartMarker::Circle},        // blue
    {RGB(213, 94, 0), "#d55e00", ChartMarker::Square},         // vermilion
    {RGB(0, 158, 115), "#009e73", ChartMarker::TriangleUp},    // bluish green
    {RGB(204, 121, 167), "#cc79a7", ChartMarker::Diamond},     // reddish purple
    {RGB(230, 159, 0), "#e69f00", ChartMarker::TriangleDown},  // orange
    {RGB(86, 180, 233), "#56b4e9", ChartMarker::Pentagon},     // sky blue
    {RGB(0, 0, 0), "#000000", ChartMarker::Hexagon},           // black
    {RGB(140, 110, 0), "#8c6e00", ChartMarker::Bar},           // dark yellow
};

namespace {

// Steps of the time axis in hundredths, and of the lap axis, smallest first.
constexpr Centiseconds kTimeSteps[] = {10,   20,   50,   100,   200,   500,  1000,
                                       1500, 3000, 6000, 12000, 30000, 60000};
constexpr int kLapSteps[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
constexpr int kMostTimeMarks = 6;
constexpr int kMostLapMarks = 10;

}  // namespace

std::vector<Centiseconds> chartedLaps(const RacerRecord& racer) {
  std::vector<Centiseconds> times;
  for (const RacedLap& lap : racedLapsOf(racer).completed) times.push_back(lap.time);
  return times;
}

ChartScale lapChartScale() {
  ChartScale scale;
  std::vector<Centiseconds> times;
  for (int i = 0; i < shownRacerCount(); ++i) {
    const std::vector<Centiseconds> laps = chartedLaps(racers[i]);
    scale.lastLap = std::max(scale.lastLap, static_cast<int>(laps.size()));
    times.insert(times.end(), laps.begin(), laps.end());
  }
  for (int step : kLapSteps) {
    scale.lapStep = step;
    // With 37 laps the steps 1 and 2 give 37 and 18, too many, and 5 gives 7, so 5 is kept. If
    // none is wide enough the last one stays.
    if (scale.lastLap / step <= kMostLapMarks) break;
  }
  // Without a lap the default time axis stays; going on would dereference the end of an empty
  // vector.
  if (times.empty()) return scale;
  const Centiseconds fastest = *std::min_element(times.begin(), times.end());
  const Centiseconds slowest = *std::max_element(times.begin(), times.end());
  // A lap over one and a half times the middle one is far off the rest (a pit stop, a crash).
  auto middle = times.begin() + static_cast<ptrdiff_t>(times.size() / 2);
  // This only puts the middle lap in its place and otherwise shuffles times, so lap order is lost
  // from here on. For an even count it is the upper of the two middle laps.
  std::nth_element(times.begin(), middle, times.end());
  const Centiseconds farOff = *middle + *middle / 2;
  Centiseconds usual = fastest;  // the slowest lap that is not far off
  for (Centiseconds t : times)
    if (t <= farOff) usual = std::max(usual, t);
  // Laps of 6000, 6100, 6200 and 12000 have the middle 6200, so 12000 is over 9300 and far off.
  // The slowest usual lap is 6200, and half its spread of 200 is added: the range becomes 6000 to
  // 6300. The steps below then settle on 100, the first that gives fewer than six.
  Centiseconds low = fastest, high = std::min<Centiseconds>(slowest, usual + (usual - fastest) / 2);
  high = std::max<Centiseconds>(high, low + 100);  // at least a second, for laps all alike
  for (Centiseconds step : kTimeSteps) {
    scale.timeStep = step;
    if ((high - low) / step < kMostTimeMarks) break;
  }
  low = low / scale.timeStep * scale.timeStep;
  // The + 1 lifts the top above high even when high is a whole step already: 6300 becomes 6400.
  // This also keeps high above low, which chartHeightOf divides by.
  high = (high / scale.timeStep + 1) * scale.timeStep;
  scale.low = low;
  scale.high = high;
  return scale;
}

// On an axis from 6000 to 6400 a time of 6100 gives 0.25. A time equal to high gives 1 as well, so
// a lap off the scale has to be told by comparing its time with high, not by this result.
double chartHeightOf(const ChartScale& scale, Centiseconds time) {
  if (time <= scale.low) return 0;
  if (time >= scale.high) return 1;
  return static_cast<double>(time - scale.low) / static_cast<double>(scale.high - scale.low);
}

std::u16string chartTimeText(Centiseconds time, Centiseconds step) {
  WCHAR text[kTimeTextUnits];
  // 12345 becomes "2:03.4" for a step under 100, else "2:03". The rest is cut, not rounded.
  if (step < 100)
    wsprintfW(text, u"%u:%02u.%u", time / 6000, (time / 100) % 60, (time % 100) / 10);
  else
    wsprintfW(text, u"%u:%02u", time / 6000, (time / 100) % 60);
  return text;
}

OffScaleLabels placeOffScaleLabels(const std::vector<OffScaleMark>& marks, const RECT& plot, int edgeRoom,
                                   int lineHeight, int summaryWidth) {
  constexpr int kGap = 4, kMostRows = 3;
  OffScaleLabels labels;
  if (marks.empty() || lineHeight <= 0) return labels;
  const int top = plot.top + edgeRoom;
  const int rows = std::min(kMostRows, (plot.bottom - plot.top) / 2 / lineHeight);
  std::vector<size_t> order(marks.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Going from left to right, a row needs to remember only its right end. The sort is on indices,
  // so the boxes can still be stored in the marks' order.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return marks[a].x < marks[b].x; });
  std::vector<int> rowRight(static_cast<size_t>(std::max(rows, 0)), INT32_MIN / 2);
  labels.boxes.assign(marks.size(), RECT{});
  bool placed = rows > 0;
  for (size_t i = 0; i < order.size() && placed; ++i) {
    const OffScaleMark& mark = marks[order[i]];
    placed = false;
    if (mark.width > plot.right - plot.left) break;
    // The width check above keeps the upper bound from falling below the lower one, which
    // std::clamp requires.
    const int wanted = std::clamp(mark.x - mark.width / 2, static_cast<int>(plot.left),
                                  static_cast<int>(plot.right) - mark.width);
    for (int r = 0; r < rows && !placed; ++r) {
      // Two labels 49 wide for x 100 and 110 want to start at 76 and 86. The first ends at 125, so
      // the second starts at 129, moved by 43, and stays in the row.
      const int left = std::max(wanted, rowRight[static_cast<size_t>(r)] + kGap);
      if (left + mark.width > plot.right || left - wanted > mark.width) continue;
      const int rowTop = top + r * lineHeight;
      labels.boxes[order[i]] = RECT{left, rowTop, left + mark.width, rowTop + lineHeight};
      rowRight[static_cast<size_t>(r)] = left + mark.width;
      placed = true;
    }
  }
  if (placed) return labels;
  // Labels placed before the one that failed are dropped too, so a caller sees either the full set
  // or none.
  labels.boxes.clear();
  if (summaryWidth <= plot.right - plot.left && top + lineHeight <= plot.bottom) {
    labels.summarised = true;
    labels.summary = RECT{plot.right - summaryWidth, top, plot.right, top + lineHeight};
  }
  return labels;
}

std::u16string offScaleSummary(size_t laps) {
  WCHAR text[48];
  wsprintfW(text, laps == 1 ? u"%d lap off the scale" : u"%d laps off the scale", static_cast<int>(laps));
  return text;
}

std::vector<POINT> markerCorners(ChartMarker marker, int x, int y, int r) {
  auto regular = [x, y, r](int corners, double turn) {
    std::vector<POINT> points;
    for (int k = 0; k < corners; ++k) {
      // Angle 0 points straight up and grows clockwise: y is subtracted because pixels count
      // downwards.
      const double a = turn + 2 * M_PI * k / corners;
      points.push_back(POINT{x + static_cast<int>(std::lround(r * std::sin(a))),
                             y - static_cast<int>(std::lround(r * std::cos(a)))});
    }
    return points;
  };
  switch (marker) {
    case ChartMarker::Square:
      return {{x - r, y - r}, {x + r, y - r}, {x + r, y + r}, {x - r, y + r}};
    case ChartMarker::TriangleUp:
      return {{x, y - r}, {x + r, y + r}, {x - r, y + r}};
    case ChartMarker::Diamond:
      return {{x, y - r}, {x + r, y}, {x, y + r}, {x - r, y}};
    case ChartMarker::TriangleDown:
      return {{x - r, y - r}, {x + r, y - r}, {x, y + r}};
    case ChartMarker::Pentagon:
      return regular(5, 0);
    case ChartMarker::Hexagon:
      return regular(6, M_PI / 6);
    case ChartMarker::Bar:
      return {{x - r, y - r / 2}, {x + r, y - r / 2}, {x + r, y + r / 2}, {x - r, y + r / 2}};
    case ChartMarker::Circle:
      return {};
  }
  return {};
}
