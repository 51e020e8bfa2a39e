// The lap chart's scales and looks, shared by the chart on the screen and the one in the race
// report: lap time against lap number, one line per racer in its colour and with its marker.
//
// The time axis runs from the fastest lap up to the slowest that is not far off the rest (over one
// and a half times the middle lap: a pit stop, a crash), with half the spread between the two added
// above but never past the slowest lap, then up to the next whole step. A lap above its top is off
// the scale: it does not flatten all the others into one line, but sits on the top edge, marked,
// with its time.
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
// The labels of the laps off the scale, each lap's triangle on the top edge of the plot at x, its
// label (its time, width pixels wide) below the edge: centred under it where there is room, else
// moved aside by at most its own width, else in the next row down (at most three rows, in the top
// half of the plot). Labels never overlap one another and never leave the plot; when they cannot
// all be placed so, they give way to a single mark, "n laps off the scale", at the top right, or
// to none where even that does not fit.
struct OffScaleMark {
  int x;
  int width;
};
struct OffScaleLabels {
  std::vector<RECT> boxes;  // a box per mark, in the marks' order; empty when they gave way
  bool summarised = false;  // the single mark instead, in summary
  RECT summary{};
};
// edgeRoom: what the triangles take below the edge; summaryWidth: the single mark's.
OffScaleLabels placeOffScaleLabels(const std::vector<OffScaleMark>& marks, const RECT& plot, int edgeRoom,
                                   int lineHeight, int summaryWidth);
// "1 lap off the scale", "10 laps off the scale".
std::u16string offScaleSummary(size_t laps);
// The corners of a marker of half-size r around (x, y): for the markers drawn as polygons (the
// circle has none).
std::vector<POINT> markerCorners(ChartMarker marker, int x, int y, int r);
