// The lap chart's scales and looks, shared by the chart on the screen and the one in the race
// report: lap time against lap number, one line per racer in its colour and with its marker.
//
// The time axis runs from the fastest lap to the slowest that is not far off the rest, with half
// the spread between the two added above. A lap over one and a half times the middle lap (a pit
// stop, a crash) is far off: it does not flatten all the others into one line, but sits on the top
// edge, marked as off the scale, with its time.
#pragma once

#include <string>
#include <vector>

#include "platform/api.h"
#include "stopwatch/racer.h"

enum class ChartMarker { Circle, Square, TriangleUp, Diamond, TriangleDown, Pentagon, Hexagon, Bar };

// Eight colours that stay apart on a light ground and for colour-blind eyes, each racer's marker
// different too.
struct RacerLook {
  COLORREF colour;
  const char* css;  // the same colour as the report writes it
  ChartMarker marker;
};
extern const RacerLook kRacerLooks[kMaxRacers];

struct ChartScale {
  int lastLap = 1;       // the lap axis runs from 1 to it
  int lapStep = 1;       // between the lap numbers written
  Centiseconds low = 0;  // the time axis, whole steps
  Centiseconds high = 6000;
  Centiseconds timeStep = 1000;  // between the times written
};

// The racer's laps the chart plots: those the standings count as completed, in order (a lap that
// Stop All cut is not one).
std::vector<Centiseconds> chartedLaps(const RacerRecord& racer);
// The scales for the shown racers' charted laps.
ChartScale lapChartScale();
// Where a lap time lies on the time axis: 0 at low, 1 at high; above high it is 1 (off the scale).
double chartHeightOf(const ChartScale& scale, Centiseconds time);
// A time on the axis: "m:ss", or "m:ss.h" where the steps are under a second.
std::u16string chartTimeText(Centiseconds time, Centiseconds step);
// The corners of a marker of half-size r around (x, y): for the markers drawn as polygons (the
// circle has none).
std::vector<POINT> markerCorners(ChartMarker marker, int x, int y, int r);
