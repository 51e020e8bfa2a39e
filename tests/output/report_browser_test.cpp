// The race report as a reader sees it: saved by the program through File > Save Report, then
// opened by a real browser (Chromium, headless, with every host unresolvable). What the browser
// made of the page (its DOM) holds each text as typed and nothing that runs or loads; its picture
// shows every racer's colour and the best laps' rings.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/racer_page.h"
#include "app/shell.h"
#include "output/lap_chart.h"
#include "res/resource.h"
#include "tests/support/program_test.h"
#include "tests/support/x_pixels.h"

namespace {

using kalvora_e2e::loadPng;
using kalvora_e2e::Picture;
using program_testing::lapReset;

// The browser's output of a command line, and whether it ran and ended well. Each test process has
// a profile of its own, as tests run side by side.
bool runBrowser(const std::string& arguments, std::string* output) {
  const std::string profile = std::filesystem::temp_directory_path().string() + "/kalvora-browser-profile-" +
                              std::to_string(getpid());
  const std::string command =
      "chromium --headless --no-sandbox --disable-gpu --no-first-run "
      "--host-resolver-rules='MAP * ~NOTFOUND' --user-data-dir=" +
      profile + " " + arguments + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  std::array<char, 4096> buffer{};
  size_t got = 0;
  while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    if (output) output->append(buffer.data(), got);
  const int status = pclose(pipe);
  std::error_code ignored;
  std::filesystem::remove_all(profile, ignored);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

size_t countOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Pixels near colour: what the browser draws of a line or a marker, smoothed at its edges.
long pixelsNear(const Picture& picture, COLORREF colour) {
  const int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
  long count = 0;
  for (uint32_t p : picture.pixels) {
    const int pr = (p >> 16) & 0xFF, pg = (p >> 8) & 0xFF, pb = p & 0xFF;
    if (std::abs(pr - r) + std::abs(pg - g) + std::abs(pb - b) < 24) ++count;
  }
  return count;
}

class ReportInBrowser : public program_testing::ProgramTest {};

TEST_F(ReportInBrowser, ShowsEveryTextAsTypedRunsAndLoadsNothingAndDrawsTheChart) {
  storeEarlierSession();  // the Oval, two racers, Ann in Kart 7
  at(0.1, [] { testing_device::click(GetDlgItem(top(), IDOK)); });
  at(0.3, [] { program_testing::chooseMenu(u'F', u'A'); });  // a third racer
  at(0.5, [] { program_testing::typeIntoPage(1, kDriverEdit, u"<script>alert(1)</script>"); });
  at(0.7, [] { program_testing::typeIntoPage(2, kDriverEdit, u"Zo\u00eb \u738b\u4f1f & \"Ol\u00e9\""); });
  at(1, [] { program_testing::clickBarButton(kCmdStartAll); });
  // Laps of about 30 s; racer 3 stops in the pits on its second lap.
  for (int lap = 1; lap <= 4; ++lap) {
    at(1 + lap * 30.0, [] { lapReset(0); });
    at(2 + lap * 29.5, [] { lapReset(1); });
    if (lap != 2) at(3 + lap * 31.0 + (lap > 2 ? 60 : 0), [] { lapReset(2); });
  }
  at(200, [] { program_testing::clickBarButton(kCmdStopAll); });
  at(201, [] { program_testing::chooseMenu(u'F', u'P'); });
  at(201.1, [] { testing_device::click(GetDlgItem(top(), IDOK)); });
  at(202, [] { PostMessageW(shell.mainWindow, WM_CLOSE, 0, 0); });
  runProgram();

  const std::string page = document("Oval.html");
  ASSERT_FALSE(page.empty()) << "the report was not saved";
  const std::string file = std::filesystem::temp_directory_path().string() + "/kalvora-browser-report.html";
  {
    FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(page.data(), 1, page.size(), out);
    std::fclose(out);
  }
  std::string dom;
  ASSERT_TRUE(runBrowser("--dump-dom file://" + file, &dom)) << "chromium did not run (is it installed?)";
  ASSERT_NE(dom.find("</html>"), std::string::npos) << dom;
  EXPECT_NE(dom.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos)
      << "shown as its characters";
  EXPECT_NE(dom.find("Zo\xc3\xab \xe7\x8e\x8b\xe4\xbc\x9f &amp; \"Ol\xc3\xa9\""), std::string::npos)
      << "as typed";
  EXPECT_EQ(dom.find("<script"), std::string::npos) << "no script element";
  for (const char* loads : {"src=", "href=", "<link", "url(", "@import", "<iframe", "<object"})
    EXPECT_EQ(dom.find(loads), std::string::npos) << loads;
  EXPECT_NE(dom.find("name=\"viewport\""), std::string::npos);
  EXPECT_EQ(countOf(dom, "class=\"best\""), 3u) << "one ring per racer";
  EXPECT_NE(dom.find("class=\"off-scale\""), std::string::npos) << "the pit stop sits on the top edge";
  EXPECT_EQ(countOf(dom, "<tr>"), countOf(page, "<tr>")) << "every row as written";
  // Stop All at 200 s cuts every racer's lap: no lap, each listed as unfinished. Racer 2 and Ann have
  // four laps each, racer 2's fourth completed first (at 120 s, Ann's at 121 s); racer 3 has three.
  const size_t standings = dom.find("id=\"standings\""), laps = dom.find("id=\"laps\"");
  ASSERT_NE(standings, std::string::npos);
  ASSERT_NE(laps, std::string::npos);
  const size_t first = dom.find("&lt;script&gt;", standings), second = dom.find(">Ann<", standings),
               third = dom.find("Zo\xc3\xab", standings);
  EXPECT_TRUE(first < second && second < third && third < laps) << "the standings in order";
  EXPECT_EQ(countOf(dom.substr(laps), "<tr><td>"), 11u) << "4 + 4 + 3 laps";
  EXPECT_EQ(countOf(dom.substr(laps), "<tr class=\"unfinished\">"), 3u);
  EXPECT_EQ(countOf(dom.substr(laps), "<td>00:30.00</td>"), 4u);

  const std::string picture = std::filesystem::temp_directory_path().string() + "/kalvora-browser-report.png";
  std::filesystem::remove(picture);
  ASSERT_TRUE(runBrowser(
      "--hide-scrollbars --window-size=900,1600 --screenshot=" + picture + " file://" + file, nullptr));
  Picture shown;
  ASSERT_TRUE(loadPng(picture, shown));
  for (int racer = 0; racer < 3; ++racer)
    EXPECT_GT(pixelsNear(shown, kRacerLooks[racer].colour), 400)
        << "racer " << racer + 1 << "'s line and markers";
  // Each best lap's ring, at the lap the laps say, drawn where the chart's own coordinates put it:
  // the chart's ground is found on the page, then the ring's edge is looked for in the racer's colour.
  int chartLeft = -1, chartTop = -1;
  for (int y = 0; y < shown.height && chartTop < 0; ++y)
    for (int x = 0; x + 700 < shown.width && chartTop < 0; ++x)
      if (shown.at(x, y) == 0xFCFCFC && shown.at(x + 700, y) == 0xFCFCFC &&
          shown.at(x + 350, y + 3) == 0xFCFCFC) {
        chartLeft = x;
        chartTop = y;
      }
  ASSERT_GE(chartTop, 0) << "the chart's ground is on the page";
  const int bestLaps[3] = {1, 2, 3};  // racer 3's is its 31 s lap, not the 13 s Stop All cut
  for (int racer = 0; racer < 3; ++racer) {
    SCOPED_TRACE("racer " + std::to_string(racer + 1));
    const size_t group = dom.find("data-racer=\"" + std::to_string(racer + 1) + "\"");
    const size_t ring = dom.find("class=\"best\"", group);
    ASSERT_NE(ring, std::string::npos);
    EXPECT_EQ(dom.substr(ring, 40).find("data-lap=\"" + std::to_string(bestLaps[racer]) + "\""), 13u);
    const int cx = std::stoi(dom.substr(dom.find("cx=\"", ring) + 4));
    const int cy = std::stoi(dom.substr(dom.find("cy=\"", ring) + 4));
    int edges = 0;
    for (const auto& [dx, dy] : {std::pair{9, 0}, {-9, 0}, {0, 9}, {0, -9}}) {
      Picture edge;
      edge.width = edge.height = 3;
      for (int ey = -1; ey <= 1; ++ey)
        for (int ex = -1; ex <= 1; ++ex)
          edge.pixels.push_back(shown.at(chartLeft + cx + dx + ex, chartTop + cy + dy + ey));
      edges += pixelsNear(edge, kRacerLooks[racer].colour) > 0;
    }
    EXPECT_GE(edges, 3) << "the ring round lap " << bestLaps[racer];
  }
  const char* keep = getenv("KALVORA_PICTURES_DIR");
  if (keep && *keep)
    std::filesystem::copy_file(picture, std::string(keep) + "/report.png",
                               std::filesystem::copy_options::overwrite_existing);
}

// Crowded charts in the report, as the browser lays them out: no two of the chart's texts (axes,
// laps off the scale, the single mark) meet, and every one lies inside the chart.
struct CrowdedReport {
  const char* name;
  int racers;
  std::vector<std::pair<double, char>> laps;  // when, which racer's lap key
  const char* label;                          // a text the chart must hold
};

std::vector<std::pair<double, char>> lapsEvery(double first, double step, int count, const char* keys) {
  std::vector<std::pair<double, char>> laps;
  for (int k = 0; k < count; ++k)
    for (int r = 0; keys[r]; ++r) laps.emplace_back(first + k * step + r * 0.1, keys[r]);
  return laps;
}

std::vector<std::pair<double, char>> joined(std::vector<std::pair<double, char>> a,
                                            const std::vector<std::pair<double, char>>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const CrowdedReport kCrowdedReports[] = {
    {"EightRacersOffTheScaleAtLap1", 8, lapsEvery(61, 10, 5, "QWERTYUI"), "8 laps off the scale"},
    {"OneAtTheLastLap", 2, joined(lapsEvery(11, 10, 5, "QW"), lapsEvery(91, 40, 1, "Q")), "00:40.00"},
    {"TwoRacersAtOneLap", 2, joined(lapsEvery(11, 10, 2, "QW"), lapsEvery(61, 10, 3, "QW")), "00:40.00"},
};

class CrowdedReportChart : public program_testing::ProgramTest,
                           public ::testing::WithParamInterface<CrowdedReport> {};

TEST_P(CrowdedReportChart, ItsTextsNeverMeetAndStayInsideTheChartInTheBrowser) {
  const CrowdedReport& race = GetParam();
  storeEarlierSession();  // the Oval
  at(0.1, [&race] {
    HWND edit = GetFocus();
    ASSERT_EQ(GetDlgCtrlID(edit), kTimerCountEdit);
    SetWindowTextW(edit, std::u16string(1, static_cast<char16_t>(u'0' + race.racers)).c_str());
    testing_device::click(GetDlgItem(GetParent(edit), IDOK));
  });
  at(0.5, [] { program_testing::chooseMenu(u'E', u'H'); });
  at(1, [] { testing_device::pressKey('Z'); });
  double last = 1;
  for (const auto& [when, key] : race.laps) {
    at(when, [key = key] { testing_device::pressKey(static_cast<UINT>(key)); });
    last = std::max(last, when);
  }
  at(last + 1, [] { program_testing::chooseMenu(u'F', u'P'); });
  at(last + 1.1, [] { testing_device::click(GetDlgItem(top(), IDOK)); });
  at(last + 2, [] { PostMessageW(shell.mainWindow, WM_CLOSE, 0, 0); });
  runProgram();

  const std::string page = document("Oval.html");
  const size_t from = page.find("<svg xmlns"), to = page.find("</svg>", from);
  ASSERT_NE(to, std::string::npos) << "the report holds its chart";
  const std::string file =
      std::filesystem::temp_directory_path().string() + "/kalvora-crowded-" + race.name + ".html";
  {
    // The chart alone, and a script of the test's that writes where the browser put every text.
    const std::string measure =
        "<!DOCTYPE html><html><body>" + page.substr(from, to + 6 - from) +
        "<pre id=\"boxes\"></pre><script>const rows=[];"
        "for(const t of document.querySelectorAll('svg.chart text')){const b=t.getBBox();"
        "rows.push([b.x,b.y,b.width,b.height].join(' ')+' '+t.textContent);}"
        "document.getElementById('boxes').textContent=rows.join('\\n');</script></body></html>";
    FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(measure.data(), 1, measure.size(), out);
    std::fclose(out);
  }
  std::string dom;
  ASSERT_TRUE(runBrowser("--dump-dom file://" + file, &dom)) << "chromium did not run (is it installed?)";
  const size_t start = dom.find("<pre id=\"boxes\">"), end = dom.find("</pre>", start);
  ASSERT_NE(end, std::string::npos) << dom;
  struct Box {
    double x, y, w, h;
    std::string text;
  };
  std::vector<Box> boxes;
  std::istringstream lines(dom.substr(start + 16, end - start - 16));
  for (std::string line; std::getline(lines, line);) {
    Box b;
    std::istringstream fields(line);
    fields >> b.x >> b.y >> b.w >> b.h;
    std::getline(fields >> std::ws, b.text);
    boxes.push_back(b);
  }
  ASSERT_GT(boxes.size(), 5u) << "the axes' texts at least";
  EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) { return b.text == race.label; }))
      << race.label;
  constexpr double kWidth = 720, kHeight = 360, kSlack = 0.5;  // the chart's viewBox; rounding
  for (size_t i = 0; i < boxes.size(); ++i) {
    const Box& a = boxes[i];
    EXPECT_TRUE(a.x >= -kSlack && a.y >= -kSlack && a.x + a.w <= kWidth + kSlack &&
                a.y + a.h <= kHeight + kSlack)
        << a.text << " leaves the chart";
    for (size_t j = 0; j < i; ++j) {
      const Box& b = boxes[j];
      EXPECT_FALSE(a.x + kSlack < b.x + b.w && b.x + kSlack < a.x + a.w && a.y + kSlack < b.y + b.h &&
                   b.y + kSlack < a.y + a.h)
          << a.text << " meets " << b.text;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Races, CrowdedReportChart, ::testing::ValuesIn(kCrowdedReports),
                         [](const ::testing::TestParamInfo<CrowdedReport>& race) { return race.param.name; });

}  // namespace
