// The race report's page: its head and style, the track, the standings, the chart and the laps, made
// in memory and written at once.
#include "output/race_report.h"

#include <vector>

#include "output/replacing_file.h"
#include "output/report_chart.h"
#include "output/standings_text.h"
#include "stopwatch/lap_statistics.h"
#include "stopwatch/standings.h"
#include "store/settings.h"

namespace {

// Builds the page as one string, section by section in reading order, and hands it to a single
// write. raceReportHtml takes the standings once and gives them to both the table and the chart,
// so the two agree, while the lap tables go by racer index. Texts from the track, the racers and
// the resources pass through appendEscapedHtml, mostly by way of utf8, before they join the
// markup. Race state is read from the shared racers and appSettings, so the page shows what they
// hold during the call.
constexpr WORD kFirstDistanceUnitString = 111;

// Readable on a phone (the tables scroll sideways within the page) and printable.
constexpr char kStyle[] =
    "body{font-family:system-ui,sans-serif;margin:1em auto;max-width:60em;padding:0 .75em;color:#111}"
    "h1{font-size:1.6em;margin:.2em 0}h2{font-size:1.25em;margin-top:1.5em}h3{font-size:1.05em}"
    ".scroll{overflow-x:auto}table{border-collapse:collapse;margin:.4em 0}"
    "th,td{padding:.25em .6em;border-bottom:1px solid #ccc;text-align:right;white-space:nowrap}"
    "th{background:#eee}.text{text-align:left;white-space:normal}"
    "svg.chart{max-width:100%;height:auto;border:1px solid #ccc}"
    ".legend{list-style:none;padding:0;display:flex;flex-wrap:wrap;gap:.4em 1.2em}"
    ".racer{break-inside:avoid}@media print{body{max-width:none}.racer{page-break-inside:avoid}}";

// The result is escaped HTML as well as UTF-8. It must not be escaped a second time, or "&" would
// end up as "&amp;amp;".
std::string utf8(std::u16string_view text) {
  std::string out;
  appendEscapedHtml(out, text);
  return out;
}

std::u16string resourceText(WORD id) {
  // Zeroed first, so that a string that cannot be loaded reads as an empty text.
  WCHAR text[64] = {};
  LoadStringW(nullptr, id, text, 64);
  return text;
}

// html goes in as it stands, so the caller must have escaped it. With text set the cell is aligned
// left and may wrap.
void cell(std::string& out, const std::string& html, bool text = false) {
  out += text ? "<td class=\"text\">" : "<td>";
  out += html;
  out += "</td>";
}

void headers(std::string& out, std::initializer_list<const char*> names) {
  out += "<thead><tr>";
  for (const char* name : names) {
    out += "<th>";
    out += name;
    out += "</th>";
  }
  out += "</tr></thead>";
}

void appendTrack(std::string& out) {
  const TrackInfo& t = appSettings.track;
  std::u16string length = t.lapLengthText;
  // The unit is an index from the first unit's string, so unit 2 loads 113. A unit outside 0 to 3
  // leaves the length without a unit rather than loading an unrelated string.
  if (t.distanceUnit >= 0 && t.distanceUnit < 4)
    length += u" " + resourceText(static_cast<WORD>(kFirstDistanceUnitString + t.distanceUnit));
  const std::pair<const char*, std::u16string> rows[] = {{"Lap length", length},
                                                         {"Laps", t.numLaps},
                                                         {"Turns", t.numTurns},
                                                         {"Air temperature", t.airTemp},
                                                         {"Track temperature", t.trackTemp},
                                                         {"Conditions", t.conditions}};
  out += "<section id=\"track\"><h2>Track</h2><table>";
  for (const auto& [name, value] : rows) {
    out += "<tr><th class=\"text\">";
    out += name;
    out += "</th>";
    cell(out, utf8(value), true);
    out += "</tr>";
  }
  out += "</table></section>";
}

void appendStandings(std::string& out, const std::vector<Standing>& standings) {
  out += "<section id=\"standings\"><h2>Standings</h2><div class=\"scroll\"><table><thead><tr>";
  // Head and body run over the same column numbers and ask the same isTextColumn, which keeps the
  // headings aligned with their cells.
  for (int c = 0; c < kStandingColumns; ++c) {
    out += isTextColumn(static_cast<StandingColumn>(c)) ? "<th class=\"text\">" : "<th>";
    appendEscapedHtml(out, standingHeader(static_cast<StandingColumn>(c)));
    out += "</th>";
  }
  out += "</tr></thead><tbody>";
  for (const Standing& s : standings) {
    out += "<tr>";
    for (int c = 0; c < kStandingColumns; ++c) {
      const auto column = static_cast<StandingColumn>(c);
      cell(out, utf8(standingText(s, column)), isTextColumn(column));
    }
    out += "</tr>";
  }
  out += "</tbody></table></div></section>";
}

void appendLaps(std::string& out) {
  out += "<section id=\"laps\"><h2>Laps</h2>";
  for (int i = 0; i < shownRacerCount(); ++i) {
    RacerRecord& racer = racers[i];
    out += "<section class=\"racer\" id=\"racer-" + std::to_string(i + 1) + "\"><h3>Racer " +
           std::to_string(i + 1);
    if (racer.driver[0]) out += ": " + utf8(racer.driver);
    if (racer.vehicle[0]) out += ", " + utf8(racer.vehicle);
    out += "</h3>";
    if (racer.comments[0]) out += "<p>" + utf8(racer.comments) + "</p>";
    out += "<table>";
    headers(out, {"Lap", "Split", "Speed"});
    out += "<tbody>";
    // The laps as the standings count them: the part of a lap Stop All cut belongs to the next.
    const RacedLaps laps = racedLapsOf(racer);
    int lap = 0;
    for (const RacedLap& raced : laps.completed) {
      // Worked out anew from the track's present length and unit, so changing the track changes
      // the speeds reported for laps already raced. The 0 is what is shown if computeSpeed sets
      // nothing.
      double speed = 0;
      computeSpeed(racer, raced.time, appSettings.track.lapLength, appSettings.track.distanceUnit, speed);
      out += "<tr>";
      // Numbered by position among the completed laps, as the chart numbers them, so a lap has the
      // same number in both.
      cell(out, std::to_string(++lap));
      cell(out, utf8(lapTimeText(raced.time)));
      cell(out, utf8(speedText(speed)));
      out += "</tr>";
    }
    // The unfinished part gets neither a number nor a speed; the empty third cell keeps the row as
    // wide as the others.
    if (laps.hasUnfinished) {
      out += "<tr class=\"unfinished\">";
      cell(out, "unfinished");
      cell(out, utf8(lapTimeText(laps.unfinished)));
      cell(out, "");
      out += "</tr>";
    }
    out += "</tbody></table><p>Final time " + utf8(runningTimeText(racer.elapsed)) + ", speeds in " +
           utf8(speedUnitName(racer)) + "</p></section>";
  }
  out += "</section>";
}

}  // namespace

// Works in three steps per character: join a surrogate pair into one code point, replace the five
// markup characters, and encode what remains in one to four bytes. Text is added to out, and what
// out already holds is left alone.
void appendEscapedHtml(std::string& out, std::u16string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // The pair D83D DE00 gives 10000 + F400 + 200 = 1F600 in hexadecimal. The extra step of i
      // skips the second half, which would otherwise be read again as a lone one.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;  // half a character
    }
    // The cases use continue to go on with the next character. A break would leave only the
    // switch, and the raw character would be added after its reference.
    switch (c) {
      case '<':
        out += "&lt;";
        continue;
      case '>':
        out += "&gt;";
        continue;
      case '&':
        out += "&amp;";
        continue;
      case '"':
        out += "&quot;";
        continue;
      case '\'':
        out += "&#39;";
        continue;
      default:
        break;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      // U+00E9 becomes C3 A9: the upper bits go into the lead byte, the low six into the one that
      // follows.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      // U+20AC becomes E2 82 AC.
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // U+1F600 becomes F0 9F 98 80.
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
}

std::string raceReportHtml(const SYSTEMTIME& date, Centiseconds now) {
  static const char* const kMonths[] = {"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};
  const std::vector<Standing> standings = raceStandings(now, shownRacerCount());
  // Only an empty name is replaced; a name of blanks is kept as it is.
  const std::u16string title = appSettings.track.name[0] ? appSettings.track.name : u"Race";
  std::string out;
  out.reserve(64 * 1024);
  out +=
      "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>";
  out += utf8(title) + " - race report</title><style>";
  out += kStyle;
  out += "</style></head><body><header><h1>" + utf8(title) + "</h1><p class=\"date\">";
  // SYSTEMTIME counts months from 1, the table from 0. A month out of range leaves the date's
  // paragraph empty instead of reading outside the table.
  if (date.wMonth >= 1 && date.wMonth <= 12)
    out += std::to_string(date.wDay) + " " + kMonths[date.wMonth - 1] + " " + std::to_string(date.wYear);
  out += "</p></header>";
  appendTrack(out);
  appendStandings(out, standings);
  out += "<section id=\"chart\"><h2>Lap chart</h2>";
  appendLapChartSvg(out, standings);
  // This text spells out the rules lapChartScale and the standings follow, such as one and a half
  // times the middle lap, so it has to change together with them.
  out +=
      "<p>The time axis runs from the fastest lap up to the slowest lap that is at most one and a half "
      "times the middle lap, plus half the spread between the two (never past the slowest lap), then up "
      "to its next mark. A lap above the axis' top is off the scale: it sits on the top edge, marked "
      "&#9650; with its time below it (or, where the times would crowd, with how many laps are off the "
      "scale). Each racer's best lap is ringed.</p>"
      "<p>The standings, the chart and the laps below count what was raced: a lap is completed by the "
      "racer's lap press or its own STOP, the racer crossing the line. Stop All stops every racer at one "
      "instant wherever each one is, so the part of a lap it cuts is no lap: it is not ranked, not "
      "plotted and never a best lap. Timed on after Start All it belongs to the lap the next press "
      "completes; left last, it is listed as the racer's unfinished lap. Racers level on laps are "
      "ranked by the earlier press that completed their last lap.</p></section>";
  appendLaps(out);
  out += "</body></html>\n";
  return out;
}

WriteOutcome writeRaceReport(LPCWSTR path, const SYSTEMTIME& date, Centiseconds now) {
  // The page is finished before the save begins, so the new file is open only for the write
  // itself.
  const std::string bytes = raceReportHtml(date, now);
  ReplacingFile replacing;
  // notMade reads the thread's last error, so no other call may come between the failure and it.
  if (!beginReplacing(replacing, path)) return notMade();
  DWORD written = 0;
  // Success alone is not enough, since fewer bytes may have been written; the count is compared
  // with the full size as well.
  const BOOL wrote =
      WriteFile(replacing.file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  // A cut file must never pass for a whole one.
  return finishReplacing(replacing, wrote && written == bytes.size());
}
