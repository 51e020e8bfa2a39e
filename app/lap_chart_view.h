// The lap chart on the device's screen: lap time against lap number for the racers in the
// standings, painted with the device's drawing calls into a box of the results window.
#pragma once

#include <vector>

#include "platform/api.h"
#include "stopwatch/standings.h"

// The legend goes to the right of the chart in a box at least this wide, else below it.
constexpr int kChartLegendRightWidth = 400;

// Without the legend where the racers' markers are named beside the chart already.
void paintLapChart(HDC dc, const RECT& box, const std::vector<Standing>& standings, bool withLegend = true);
