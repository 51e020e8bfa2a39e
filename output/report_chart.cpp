// The race report's lap chart: inline SVG of the scales and looks the screen's chart has, with the
// axes, one line per racer, its markers, its best lap ringed and the laps off the scale as triangles
// on the top edge, their times below placed by the screen's rule; the legend follows as a list.
#include "output/report_chart.h"

#include <string>
#include <utility>
#include <vector>

#include "output/lap_chart.h"
#include "output/race_report.h"
#include "output/standings_text.h"
#include "stopwatch/standings.h"

namespace {

// Draws the chart as SVG text on a fixed canvas, from one scale taken at the start of
// appendLapChartSvg and passed to the steps that need it. xOf and yOf turn laps and times into
// pixels for axes, lines, markers and label marks alike, which keeps them in line. SVG paints
// later elements over earlier ones, so the order is ground, axes, racers, then off-scale labels.
// Racers are drawn and listed in standings order, but their looks are found by racer number.
constexpr int kWidth = 720, kHeight = 360;
// The margins leave a plot from 56 to 704 across and 16 to 320 down. The left one holds the times,
// the bottom one the lap numbers and the axis' name.
constexpr int kLeft = 56, kRight = 16, kTop = 16, kBottom = 40;
constexpr int kMarker = 4, kBestRing = 9;
constexpr int kLabelEm = 7, kLabelLine = 14, kLabelDescent = 3;  // off-scale labels at 11 pixels

std::string number(long value) {
  return std::to_string(value);
}

int xOf(const ChartScale& scale, int lap) {
  // At least 1, so that a race of one lap does not divide by zero; that lap lies on the left edge.
  // With 11 laps, lap 6 lies at 56 + 648 * 5 / 10 = 380.
  const int span = std::max(1, scale.lastLap - 1);
  return kLeft + (kWidth - kLeft - kRight) * (lap - 1) / span;
}

int yOf(const ChartScale& scale, Centiseconds time) {
  // The height is turned over because y grows downwards: low lies at 320 and high at 16. A lap
  // above high also gets 16, since chartHeightOf stops at 1.
  return kTop + static_cast<int>((kHeight - kTop - kBottom) * (1 - chartHeightOf(scale, time)));
}

void appendMarker(std::string& out, ChartMarker marker, int x, int y, const char* colour) {
  // markerCorners gives no corners for a circle, so it is drawn as an element of its own.
  if (marker == ChartMarker::Circle) {
    out += "<circle cx=\"" + number(x) + "\" cy=\"" + number(y) + "\" r=\"" + number(kMarker) + "\" fill=\"" +
           colour + "\"/>";
    return;
  }
  out += "<polygon fill=\"";
  out += colour;
  out += "\" points=\"";
  for (const POINT& p : markerCorners(marker, x, y, kMarker)) out += number(p.x) + "," + number(p.y) + " ";
  out += "\"/>";
}

void appendText(std::string& out, int x, int y, const char* anchor, std::u16string_view text) {
  out += "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" text-anchor=\"" + anchor + "\">";
  appendEscapedHtml(out, text);
  out += "</text>";
}

void appendAxes(std::string& out, const ChartScale& scale) {
  out += "<g class=\"axes\" stroke=\"#888\">";
  // Both ends of the axis are whole steps, so the loop lands exactly on high and the top edge gets
  // its line. The default axis of 0 to 6000 by 1000 has seven lines.
  for (Centiseconds t = scale.low; t <= scale.high; t += scale.timeStep) {
    const std::string y = number(yOf(scale, t));
    out += "<line x1=\"" + number(kLeft) + "\" x2=\"" + number(kWidth - kRight) + "\" y1=\"" + y +
           "\" y2=\"" + y + "\" stroke=\"#ddd\"/>";
  }
  out += "<line x1=\"" + number(kLeft) + "\" y1=\"" + number(kTop) + "\" x2=\"" + number(kLeft) + "\" y2=\"" +
         number(kHeight - kBottom) + "\"/><line x1=\"" + number(kLeft) + "\" y1=\"" +
         number(kHeight - kBottom) + "\" x2=\"" + number(kWidth - kRight) + "\" y2=\"" +
         number(kHeight - kBottom) + "\"/></g>";
  out += "<g class=\"labels\" font-size=\"12\" fill=\"#333\">";
  // The 4 lowers the baseline, so that a time sits roughly centred on its line.
  for (Centiseconds t = scale.low; t <= scale.high; t += scale.timeStep)
    appendText(out, kLeft - 6, yOf(scale, t) + 4, "end", chartTimeText(t, scale.timeStep));
  // Counting starts at lap 1, not at a multiple of the step: 37 laps by 5 are marked 1, 6, 11 and
  // on to 36. The last lap need not have a number.
  for (int lap = 1; lap <= scale.lastLap; lap += scale.lapStep) {
    WCHAR text[16];
    wsprintfW(text, u"%d", lap);
    appendText(out, xOf(scale, lap), kHeight - kBottom + 16, "middle", text);
  }
  appendText(out, (kLeft + kWidth - kRight) / 2, kHeight - 6, "middle", u"lap");
  out += "</g>";
}

void appendRacer(std::string& out, const ChartScale& scale, const Standing& standing) {
  // The racer number counts from 0 here and in the looks; the page's data-racer counts from 1.
  const RacerLook& look = kRacerLooks[standing.racer];
  const std::vector<Centiseconds> laps = chartedLaps(racers[standing.racer]);
  out += "<g class=\"racer\" data-racer=\"" + number(standing.racer + 1) + "\">";
  out += "<polyline fill=\"none\" stroke-width=\"2\" stroke=\"";
  out += look.css;
  out += "\" points=\"";
  // Laps off the scale stay in the line, which runs along the top edge there, so it is not broken
  // at them.
  for (size_t k = 0; k < laps.size(); ++k)
    out += number(xOf(scale, static_cast<int>(k) + 1)) + "," + number(yOf(scale, laps[k])) + " ";
  out += "\"/>";
  for (size_t k = 0; k < laps.size(); ++k) {
    const int lap = static_cast<int>(k) + 1;
    const int x = xOf(scale, lap), y = yOf(scale, laps[k]);
    // A lap off the scale is a triangle on the top edge; its label comes after every racer's line.
    appendMarker(out, laps[k] > scale.high ? ChartMarker::TriangleUp : look.marker, x, y, look.css);
    // Both numbers count from 1. The ring's radius of 9 leaves a gap around the marker's half-size
    // of 4, and a number that matches no lap draws no ring.
    if (lap == standing.bestLapNumber) {
      out += "<circle class=\"best\" data-lap=\"" + number(lap) + "\" cx=\"" + number(x) + "\" cy=\"" +
             number(y) + "\" r=\"" + number(kBestRing) + "\" fill=\"none\" stroke-width=\"2\" stroke=\"";
      out += look.css;
      out += "\"/>";
    }
  }
  out += "</g>";
}

// A label's width at 11 pixels: a little over any sans-serif's digits. The label is drawn to it
// exactly (textLength), so that its box is the one placed.
int labelWidth(std::u16string_view text) {
  // Seven units give 49 pixels.
  return static_cast<int>(text.size()) * kLabelEm;
}

void appendLabel(std::string& out, const RECT& box, const char* colour, std::u16string_view text) {
  out += "<rect x=\"" + number(box.left) + "\" y=\"" + number(box.top) + "\" width=\"" +
         number(box.right - box.left) + "\" height=\"" + number(box.bottom - box.top) +
         "\" fill=\"#fcfcfc\" fill-opacity=\"0.85\"/>";
  out += "<text x=\"" + number(box.left) + "\" y=\"" + number(box.bottom - kLabelDescent) +
         "\" textLength=\"" + number(box.right - box.left) + "\" lengthAdjust=\"spacingAndGlyphs\" fill=\"";
  out += colour;
  out += "\">";
  appendEscapedHtml(out, text);
  out += "</text>";
}

// The laps off the scale, labelled as the screen's chart labels them.
void appendOffScaleLabels(std::string& out, const ChartScale& scale, const std::vector<Standing>& standings) {
  // texts and marks grow together, so the box at an index belongs to the text at the same index.
  std::vector<std::pair<int, std::u16string>> texts;  // racer, time
  std::vector<OffScaleMark> marks;
  for (const Standing& standing : standings) {
    const std::vector<Centiseconds> laps = chartedLaps(racers[standing.racer]);
    for (size_t k = 0; k < laps.size(); ++k) {
      // The same test as for the triangle in appendRacer; if the two differed, triangles and
      // labels would no longer match.
      if (laps[k] <= scale.high) continue;
      texts.emplace_back(standing.racer, lapTimeText(laps[k]));
      marks.push_back(OffScaleMark{xOf(scale, static_cast<int>(k) + 1), labelWidth(texts.back().second)});
    }
  }
  if (marks.empty()) return;
  const std::u16string summary = offScaleSummary(marks.size());
  // The room of 7 below the top edge clears the triangle, which reaches 4 below it, so the first
  // row of labels starts at 23.
  const OffScaleLabels labels =
      placeOffScaleLabels(marks, RECT{kLeft, kTop, kWidth - kRight, kHeight - kBottom}, kMarker + 3,
                          kLabelLine, labelWidth(summary));
  out += "<g class=\"off-scale\" font-size=\"11\">";
  if (labels.summarised) appendLabel(out, labels.summary, "#333", summary);
  // boxes is empty when the labels gave way to the summary, so the two are never drawn together.
  for (size_t i = 0; i < labels.boxes.size(); ++i)
    appendLabel(out, labels.boxes[i], kRacerLooks[texts[i].first].css, texts[i].second);
  out += "</g>";
}

}  // namespace

void appendLapChartSvg(std::string& out, const std::vector<Standing>& standings) {
  const ChartScale scale = lapChartScale();
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart\" width=\"" + number(kWidth) +
         "\" height=\"" + number(kHeight) + "\" viewBox=\"0 0 " + number(kWidth) + " " + number(kHeight) +
         "\" role=\"img\" aria-label=\"Lap time against lap number\">";
  out += "<rect width=\"" + number(kWidth) + "\" height=\"" + number(kHeight) + "\" fill=\"#fcfcfc\"/>";
  appendAxes(out, scale);
  for (const Standing& standing : standings) appendRacer(out, scale, standing);
  appendOffScaleLabels(out, scale, standings);
  // The legend is an HTML list outside the drawing, so it can wrap on a narrow page.
  out += "</svg><ul class=\"legend\">";
  for (const Standing& standing : standings) {
    const RacerLook& look = kRacerLooks[standing.racer];
    out +=
        "<li><svg width=\"28\" height=\"12\" viewBox=\"0 0 28 12\"><line x1=\"0\" y1=\"6\" x2=\"28\" "
        "y2=\"6\" "
        "stroke-width=\"2\" stroke=\"";
    out += look.css;
    out += "\"/>";
    // Centred in the 28 by 12 sample, where the marker's half-size of 4 fits the height.
    appendMarker(out, look.marker, 14, 6, look.css);
    out += "</svg> ";
    appendEscapedHtml(out, standingName(racers[standing.racer]));
    out += "</li>";
  }
  out += "</ul>";
}
