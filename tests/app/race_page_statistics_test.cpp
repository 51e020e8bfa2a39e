// Lap statistics and speeds on a page: the page texts after each lap, the row rules of the two lap
// lists, and the lap list the laps join. The conversion table itself is the race model's
// (tests/stopwatch/speed_table_test.cpp).
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <limits>
#include <string>

#include "app/racer_page.h"
#include "stopwatch/lap_statistics.h"
#include "store/settings.h"
#include "tests/support/program_test.h"

extern bool refuseNothrowAllocations;  // the test program's allocator (racer_test.cpp)

namespace {

// A page with the controls the lap statistics write: the unit combo, both lap lists and the best
// and average statics. The racer is shown on it as the program shows a racer on its page.
class LapStatistics : public program_testing::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"LapStatisticsPage";
    RegisterClassW(&wc);
    page = CreateWindowExW(0, u"LapStatisticsPage", u"", WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr,
                           nullptr, nullptr);
    HWND combo = child(u"COMBOBOX", kSpeedUnitCombo, CBS_DROPDOWNLIST, 0);
    for (const char16_t* unit :
         {u"min/100 yrd", u"min/100 m", u"mile/hour", u"kil/hour", u"min/mile", u"min/kil"})
      SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(unit));
    child(u"LISTBOX", kLastLapList, LBS_NOSEL, 40);
    child(u"LISTBOX", kPrevLapList, LBS_NOSEL, 80);
    for (int id = 2000; id <= 2003; ++id) child(u"STATIC", id, 0, 120 + 20 * (id - 2000));
    freshRacer();
  }
  void TearDown() override {
    freeLapList(racer);
    ProgramTest::TearDown();
  }
  // A record never timed, shown on the page, in the unit the combo shows.
  void freshRacer() {
    freeLapList(racer);
    const RacerRecord kept = racer;  // its timers' numbers
    racer = RacerRecord{};
    racer.refreshTimerId = kept.refreshTimerId;
    racer.holdTimerId = kept.holdTimerId;
    racer.page = page;
    racer.speedUnit = static_cast<int32_t>(SendDlgItemMessageW(page, kSpeedUnitCombo, CB_GETCURSEL, 0, 0));
  }

  HWND child(const char16_t* cls, int id, DWORD style, int y) {
    return CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE | style, 0, y, 200, 40, page,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  }
  // The unit chosen on the page: the combo shows it and the racer's speeds take it.
  void selectUnit(int unit) {
    SendDlgItemMessageW(page, kSpeedUnitCombo, CB_SETCURSEL, static_cast<WPARAM>(unit), 0);
    racer.speedUnit = static_cast<int32_t>(SendDlgItemMessageW(page, kSpeedUnitCombo, CB_GETCURSEL, 0, 0));
  }
  void useTrack(double lapLength, int32_t unit) {
    appSettings.track.lapLength = lapLength;
    appSettings.track.distanceUnit = unit;
  }
  // A lap or stop at this running time, as the state machine hands it over.
  void lapAt(Centiseconds runningTime) {
    racer.lapStamp = racer.startTime + racer.pausedTotal + runningTime;
    racer.lapCount += 1;
    recordLapStatistics(racer);
    showSpeeds(racer, true, raceSetupOf(appSettings));
  }
  std::u16string text(int id) {
    WCHAR buffer[64] = {};
    GetDlgItemTextW(page, id, buffer, 64);
    return buffer;
  }
  std::u16string row(int list, int index) {
    WCHAR buffer[64] = {};
    if (SendDlgItemMessageW(page, list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(buffer)) < 0)
      return u"<none>";
    return buffer;
  }
  int rows(int list) { return static_cast<int>(SendDlgItemMessageW(page, list, LB_GETCOUNT, 0, 0)); }
  double speedOf(Centiseconds time, double distance, int32_t distanceUnit, double start = -7.0) {
    double result = start;
    computeSpeed(racer, time, distance, distanceUnit, result);
    return result;
  }

  HWND page = nullptr;
  RacerRecord& racer = racers[0];  // the page view shows the eight records
};

// The laps' own speeds stay while their average, over twice the lap length, overflows: the page
// shows it as 0.
TEST_F(LapStatistics, AnAverageSpeedThatIsNoFiniteNumberIsShownAsZero) {
  useTrack(1e308, Meters);
  selectUnit(KilometersPerHour);
  lapAt(9000);
  lapAt(18000);
  EXPECT_GT(racer.lastLapSpeed, 1e300);
  EXPECT_EQ(racer.avgSpeed, 0.0);
  EXPECT_EQ(text(2003), u"0");
}

TEST_F(LapStatistics, FirstAndSecondLapFillTheLastThenThePrevColumn) {
  selectUnit(3);
  useTrack(400, 0);
  lapAt(9000);
  EXPECT_EQ(racer.lastLap, 9000u);
  EXPECT_EQ(racer.bestLap, 9000u);
  EXPECT_EQ(racer.avgLap, 9000u);
  EXPECT_EQ(row(kLastLapList, 0), u"01:30.00");
  EXPECT_EQ(row(kLastLapList, 1), u"16");
  EXPECT_EQ(rows(kPrevLapList), 0);  // a new page's "Prev" column is not written by the first lap
  EXPECT_EQ(text(2000), u"01:30.00");
  EXPECT_EQ(text(2001), u"16");
  EXPECT_EQ(text(2002), u"01:30.00");
  EXPECT_EQ(text(2003), u"16");

  lapAt(9000 + 18000);  // a three-minute second lap
  EXPECT_EQ(row(kLastLapList, 0), u"03:00.00");
  EXPECT_EQ(row(kLastLapList, 1), u"8");
  EXPECT_EQ(row(kPrevLapList, 0), u"01:30.00");
  EXPECT_EQ(row(kPrevLapList, 1), u"16");
  EXPECT_EQ(text(2000), u"01:30.00");  // the best stays
  EXPECT_EQ(text(2002), u"02:15.00");
  EXPECT_EQ(text(2003), u"10.66666");  // 800 m in 4:30, cut after eight characters
  ASSERT_NE(racer.firstLap, nullptr);
  EXPECT_EQ(racer.firstLap->lapTime, 9000u);
  EXPECT_DOUBLE_EQ(racer.firstLap->speed, 16.0);
  EXPECT_EQ(racer.lastLapNode->lapTime, 18000u);
  EXPECT_EQ(racer.lastLapNode->prev, racer.firstLap);
  EXPECT_EQ(racer.firstLap->next, racer.lastLapNode);
}

TEST_F(LapStatistics, BestLapTiesZeroLapsAndTruncatedAverage) {
  useTrack(400, 0);
  selectUnit(1);
  lapAt(100);
  lapAt(300);  // 200
  lapAt(601);  // 301
  EXPECT_EQ(racer.totalLapTime, 601u);
  EXPECT_EQ(racer.avgLap, 200u);
  EXPECT_EQ(racer.bestLap, 100u);

  freshRacer();
  lapAt(500);
  SetDlgItemTextW(page, 2000, u"marker");
  lapAt(1000);  // a tie keeps the earlier best and does not rewrite it
  EXPECT_EQ(text(2000), u"marker");
  lapAt(1000);  // two presses within a hundredth: a real lap of 0, the best there can be...
  EXPECT_EQ(racer.bestLap, 0u);
  EXPECT_EQ(text(2000), u"00:00.00");
  lapAt(5000);  // ...which a slower lap does not replace
  EXPECT_EQ(racer.bestLap, 0u);
  EXPECT_EQ(text(2000), u"00:00.00");

  freshRacer();  // and a first lap of 0 is the best from the start
  lapAt(0);
  lapAt(700);
  EXPECT_EQ(racer.bestLap, 0u);
  EXPECT_EQ(text(2000), u"00:00.00");
  freeLapList(racer);
}

TEST_F(LapStatistics, ALapWithoutMemoryForItsNodeIsShownAndLeftOutOfTheList) {
  useTrack(400, 0);
  selectUnit(3);
  lapAt(9000);
  refuseNothrowAllocations = true;
  lapAt(18000);
  refuseNothrowAllocations = false;
  EXPECT_EQ(row(kLastLapList, 0), u"01:30.00");  // the second lap is shown...
  EXPECT_EQ(row(kPrevLapList, 1), u"16");
  EXPECT_EQ(racer.lapCount, 2);
  EXPECT_EQ(racer.firstLap, racer.lastLapNode);  // ...and the list keeps the laps it could hold
  lapAt(27000);
  ASSERT_NE(racer.firstLap->next, nullptr);
  EXPECT_EQ(racer.firstLap->next->lapTime, 9000u);
  EXPECT_EQ(racer.lastLapNode->prev, racer.firstLap);
}

TEST_F(LapStatistics, LapsOfAnHourShowMinutesWithinTheHour) {
  useTrack(400, 0);
  selectUnit(1);
  lapAt(360000 + 6000 * 2 + 345);  // 1:02:03.45
  EXPECT_EQ(row(kLastLapList, 0), u"02:03.45");
}

TEST_F(LapStatistics, AverageSpeedUsesLapCountTimesLapLength) {
  useTrack(400, 0);
  selectUnit(3);
  lapAt(9000);
  EXPECT_NEAR(racer.avgSpeed, 16.0, 1e-9);  // 400 m in 1:30
  racer.lapCount = 4;  // the average covers lapCount laps of the track, whatever was timed
  showSpeeds(racer, false, raceSetupOf(appSettings));
  EXPECT_NEAR(racer.avgSpeed, 64.0, 1e-9);  // 1.6 km in the same 1:30
  EXPECT_EQ(text(2003), u"64");
}

TEST_F(LapStatistics, UnknownDistanceUnitKeepsEverySpeed) {
  useTrack(400, 0);
  selectUnit(3);
  lapAt(9000);
  useTrack(400, -1);
  lapAt(18000);
  EXPECT_EQ(racer.lastLapSpeed, racer.firstLap->speed);  // not recomputed
  EXPECT_EQ(row(kLastLapList, 1), u"16");
  EXPECT_EQ(racer.lastLapNode->speed, racer.firstLap->speed);
}

TEST_F(LapStatistics, RefreshRecomputesEverySpeedButNotTheLapList) {
  useTrack(400, 0);
  selectUnit(3);
  lapAt(9000);
  lapAt(27000);
  selectUnit(1);
  refreshSpeeds(racer, raceSetupOf(appSettings));
  EXPECT_EQ(row(kLastLapList, 1), u"0.75");
  EXPECT_EQ(row(kPrevLapList, 1), u"0.375");
  EXPECT_EQ(text(2001), u"0.375");
  EXPECT_DOUBLE_EQ(racer.firstLap->speed, 16.0);  // stored speeds stay as they were
}

TEST_F(LapStatistics, ChangingTheUnitBeforeAnyLapWritesNoRows) {
  useTrack(400, 0);
  selectUnit(2);
  refreshSpeeds(racer, raceSetupOf(appSettings));
  EXPECT_EQ(rows(kLastLapList), 0);  // a row 1 needs a row 0
  EXPECT_EQ(rows(kPrevLapList), 0);
  EXPECT_EQ(text(2001), u"0");
  EXPECT_EQ(text(2003), u"0");
}

}  // namespace
