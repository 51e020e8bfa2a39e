// The race report: one self-contained HTML page in UTF-8 with every character as typed: the
// track's description, the date, the standings, the lap chart as inline SVG and every racer's laps
// with split and speed. Inline CSS, no script, nothing loaded from anywhere; every text escaped.
#pragma once

#include <string>
#include <string_view>

#include "output/replacing_file.h"
#include "platform/api.h"
#include "stopwatch/racer.h"

// The report of the shown racers at clock reading now, dated date.
std::string raceReportHtml(const SYSTEMTIME& date, Centiseconds now);
// The report written at once to path in place of any earlier file.
WriteOutcome writeRaceReport(LPCWSTR path, const SYSTEMTIME& date, Centiseconds now);
// UTF-16 to UTF-8 with <, >, &, " and ' as character references; a lone surrogate becomes U+FFFD.
void appendEscapedHtml(std::string& out, std::u16string_view text);
