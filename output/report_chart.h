// The race report's lap chart, as inline SVG (report_chart.cpp); the report's page puts it below
// the standings.
#pragma once

#include <string>
#include <vector>

#include "stopwatch/standings.h"

// The chart of the racers in standings, appended to out.
void appendLapChartSvg(std::string& out, const std::vector<Standing>& standings);
