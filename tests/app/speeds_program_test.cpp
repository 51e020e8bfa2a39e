// Speeds in the whole program on a track whose lap length gives no finite speed or pace: a race
// timed with clicks, then what the page, the lap viewer, the saved data and the report hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/racer_page.h"
#include "app/shell.h"
#include "res/resource.h"
#include "stopwatch/lap_statistics.h"
#include "store/track_library.h"
#include "tests/app/lap_viewer_support.h"
#include "tests/output/export_fixture.h"
#include "tests/support/program_test.h"

namespace {

using program_testing::pageText;
using Texts = std::vector<std::u16string>;

struct NoSpeedCase {
  const char* what;
  std::u16string lapLength;
  int speedUnit;
  const char* unitName;
};

void PrintTo(const NoSpeedCase& c, std::ostream* os) {
  *os << c.what;
}

class NoFiniteSpeed : public program_testing::ProgramTest, public ::testing::WithParamInterface<NoSpeedCase> {
 protected:
  // The earlier session's Oval with the case's lap length as its entry holds it.
  void storeTrack() {
    storeEarlierSession();
    TrackInfo oval{};
    ASSERT_TRUE(loadTrack(u"Oval", oval));
    lstrcpyW(oval.lapLengthText, GetParam().lapLength.c_str());
    ASSERT_TRUE(saveTrack(u"Oval", oval));
  }
  static std::u16string speedRow(int list) {
    WCHAR row[32] = {};
    SendDlgItemMessageW(racers[0].page, list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(row));
    return row;
  }
  static void saveAsOffered() { testing_device::click(GetDlgItem(top(), IDOK)); }
};

// Racer 1 laps 30 s, 30 s and, stopped, 9 s in the case's unit; every speed it gets counts as 0.
TEST_P(NoFiniteSpeed, EverySpeedIsZeroOnThePageInTheViewerTheDataAndTheReport) {
  const NoSpeedCase& c = GetParam();
  storeTrack();
  at(0.1, [] { testing_device::click(GetDlgItem(top(), IDOK)); });  // two racers, as stored
  at(0.2, [&] { program_testing::chooseSpeedUnit(0, c.speedUnit); });
  at(1, [] { program_testing::startStop(0); });
  at(31, [] { program_testing::lapReset(0); });
  at(61, [] { program_testing::lapReset(0); });
  at(70, [] { program_testing::startStop(0); });
  check(70.5, [] {
    EXPECT_EQ(speedRow(kLastLapList), u"0");
    EXPECT_EQ(speedRow(kPrevLapList), u"0");
    EXPECT_EQ(pageText(0, kBestSpeedControl), u"0");
    EXPECT_EQ(pageText(0, kAvgSpeedControl), u"0");
  });
  at(71, [] { program_testing::chooseMenu(u'F', u'V'); });
  check(71.1, [] {
    ASSERT_NE(viewer_testing::viewer(), nullptr);
    EXPECT_EQ(viewer_testing::listedColumn(viewer_testing::viewerList(), 3), (Texts{u"0", u"0", u"0"}));
    testing_device::pressKey(VK_ESCAPE);
  });
  at(72, [] { program_testing::chooseMenu(u'F', u'S'); });
  at(72.1, saveAsOffered);
  at(73, [] { program_testing::chooseMenu(u'F', u'P'); });
  at(73.1, saveAsOffered);
  finishAt(74);

  const std::string data = document("Oval.csv");
  for (const char* line : {"\r\n1,00:30.00,0\r\n2,00:30.00,0\r\n3,00:09.00,0\r\n",
                           "\r\nBest Lap,Best Speed\r\n00:09.00,0\r\nAvg Lap,Avg Speed\r\n00:23.00,0\r\n"})
    EXPECT_NE(data.find(line), std::string::npos) << line << "\nin\n" << data;
  const std::string report = document("Oval.html");
  for (const char* row :
       {"<tr><td>1</td><td>00:30.00</td><td>0</td></tr>", "<tr><td>2</td><td>00:30.00</td><td>0</td></tr>",
        "<tr><td>3</td><td>00:09.00</td><td>0</td></tr>"})
    EXPECT_NE(report.find(row), std::string::npos) << row;
  EXPECT_NE(report.find(std::string("<td>0 ") + c.unitName + "</td>"), std::string::npos)
      << "the best speed of the standings";
  for (const char* word : {"inf", "nan"}) {  // after the track's lap length text
    EXPECT_EQ(data.find(word, data.find("Racer1")), std::string::npos) << word;
    EXPECT_EQ(report.find(std::string(">") + word, report.find("id=\"standings\"")), std::string::npos)
        << word;
  }
}

INSTANTIATE_TEST_SUITE_P(
    LapLengths, NoFiniteSpeed,
    ::testing::Values(NoSpeedCase{"TinyPacesOverflow", u"1e-320", MinPerKilometer, "min/kil"},
                      NoSpeedCase{"TinyPacesOverflowPer100Meters", u"1e-320", MinPer100Meters, "min/100 m"},
                      NoSpeedCase{"InfiniteSpeeds", u"1e400", KilometersPerHour, "kil/hour"},
                      NoSpeedCase{"MinusInfiniteSpeeds", u"-1e400", MilesPerHour, "mile/hour"}),
    [](const ::testing::TestParamInfo<NoSpeedCase>& p) { return std::string(p.param.what); });

}  // namespace
