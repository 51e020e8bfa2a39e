// The stopwatch in the whole program: WinMain's own window procedure and loop, virtual time and
// the headless screen. Buttons are clicked and keys pressed as a user would; every check reads
// what the page shows or what the racer's record holds.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/racer_page.h"
#include "app/shell.h"
#include "platform/system/journal_testing.h"
#include "res/resource.h"
#include "stopwatch/state_machine.h"
#include "store/settings.h"
#include "tests/app/race_steps.h"

namespace {

using namespace race_steps;

class Race : public program_testing::ProgramTest {
 protected:
  // The program with this many racers (answered in the timer-count dialog at 0.1 s), closed at
  // closeSeconds; the steps run inside its loop.
  void race(int count, double closeSeconds) {
    at(0.1, [count] {
      HWND edit = GetFocus();
      std::u16string text = std::u16string(1, static_cast<char16_t>(u'0' + count));
      SetWindowTextW(edit, text.c_str());
      testing_device::click(GetDlgItem(GetParent(edit), IDOK));
    });
    at(closeSeconds, [] { PostMessageW(shell.mainWindow, WM_CLOSE, 0, 0); });
    runProgram();
  }
  void TestBody() override {}

  static std::u16string shown(int racer) { return text(racer, kRunningTimeControl); }
};

#define RACE_TEST(name) TEST_F(Race, name)

RACE_TEST(LapThenStopRecordsTwoLaps) {
  at(1, [] { startStop(0); });
  at(11, [] { lapReset(0); });
  at(26, [] { startStop(0); });
  check(27, [] {
    EXPECT_EQ(shown(0), u"0:00:25.00");
    EXPECT_EQ(text(0, kLapCounterControl), u"002");
    EXPECT_EQ(text(0, kStartStopButton), u"START");
    EXPECT_EQ(text(0, kLapResetButton), u"RESET");
    EXPECT_EQ(racers[0].state, Stopped);
    EXPECT_EQ(laps(0), (std::vector<Centiseconds>{1000, 1500}));
  });
  race(1, 28);
  expectAllChecksRan();
}

RACE_TEST(StoppedTimeIsNotCounted) {
  at(1, [] { startStop(0); });
  at(6, [] { startStop(0); });
  at(26, [] { startStop(0); });
  check(26.5, [] { EXPECT_EQ(text(0, kStartStopButton), u"STOP"); });
  at(31, [] { startStop(0); });
  check(32, [] {
    EXPECT_EQ(shown(0), u"0:00:10.00");
    EXPECT_EQ(racers[0].pausedTotal, 2000u);
    EXPECT_EQ(laps(0), (std::vector<Centiseconds>{500, 500}));
  });
  race(1, 33);
  expectAllChecksRan();
}

RACE_TEST(LapHoldsTheDisplayForFiveSecondsAndALapInsideRestartsIt) {
  at(1, [] { startStop(0); });
  check(5.005, [] { EXPECT_EQ(shown(0), u"0:00:04.00"); });  // running: refreshed every 10 ms
  at(11, [] { lapReset(0); });
  check(14.995, [] { EXPECT_EQ(shown(0), u"0:00:10.00"); });
  check(16.105, [] { EXPECT_EQ(shown(0), u"0:00:15.10"); });  // the hold ended at 16 s and it runs again
  at(21, [] { lapReset(0); });
  at(23, [] { lapReset(0); });  // a second LAP inside the hold: frozen at this press until 28 s
  check(27.99, [] { EXPECT_EQ(shown(0), u"0:00:22.00"); });
  check(28.505, [] { EXPECT_EQ(shown(0), u"0:00:27.50"); });
  check(29, [] {
    EXPECT_EQ(laps(0), (std::vector<Centiseconds>{1000, 1000, 200}));
    EXPECT_EQ(text(0, kLapCounterControl), u"003");
  });
  race(1, 30);
  expectAllChecksRan();
}

RACE_TEST(StopInsideAHoldKeepsTheHoldTimerUntilTheNextStart) {
  at(1, [] { startStop(0); });
  at(11, [] { lapReset(0); });
  at(13, [] { startStop(0); });  // stop 2 s after the lap
  check(13.505, [] {
    EXPECT_EQ(shown(0), u"0:00:12.00");
    EXPECT_EQ(racers[0].lastTick, 1350u);  // the hold timer ticks on while stopped
  });
  check(17, [] { EXPECT_EQ(shown(0), u"0:00:12.00"); });  // and changes nothing on screen
  at(18, [] { startStop(0); });
  check(18.505, [] {
    EXPECT_EQ(shown(0), u"0:00:12.50");
    // The first hold tick after the start found 5 s passed and killed it.
    EXPECT_FALSE(KillTimer(shell.mainWindow, racers[0].holdTimerId));
    EXPECT_TRUE(KillTimer(shell.mainWindow, racers[0].refreshTimerId));
    SetTimer(shell.mainWindow, racers[0].refreshTimerId, 10, nullptr);
  });
  race(1, 19);
  expectAllChecksRan();
}

RACE_TEST(StartAllGivesEveryReadyRacerTheSameStart) {
  at(1, [] { startStop(1); });
  at(2, [] { startStop(1); });  // racer 1 stopped at 0:00:01.00
  at(3, [] { program_testing::clickBarButton(kCmdStartAll); });
  check(4.005, [] {
    EXPECT_EQ(racers[0].startTime, racers[2].startTime);
    EXPECT_EQ(shown(0), shown(2));
    EXPECT_EQ(shown(0), u"0:00:01.00");
    EXPECT_EQ(shown(1), u"0:00:02.00");  // resumed, not restarted
    EXPECT_EQ(text(1, kStartStopButton), u"STOP");
    EXPECT_EQ(text(1, kLapResetButton), u"LAP");
  });
  race(3, 5);
  expectAllChecksRan();
}

RACE_TEST(StopAllCountsWithTwoDigitsWhereStopUsesThree) {
  at(1, [] { program_testing::clickBarButton(kCmdStartAll); });
  for (int lap = 1; lap <= 4; ++lap) {
    at(1 + lap * 10, [] { lapReset(0); });
    at(1.5 + lap * 10, [] { lapReset(1); });
  }
  at(55, [] { startStop(0); });
  at(56, [] { program_testing::clickBarButton(kCmdStopAll); });
  check(57, [] {
    EXPECT_EQ(text(0, kLapCounterControl), u"005");
    EXPECT_EQ(text(1, kLapCounterControl), u"05");
    EXPECT_EQ(laps(1).back(), 1450u);  // the last lap ends at the Stop All reading
    EXPECT_EQ(racers[1].state, Stopped);
  });
  race(2, 58);
  expectAllChecksRan();
}

RACE_TEST(StopAllLeavesAReadyRacerAlone) {
  at(1, [] { startStop(1); });
  at(4, [] { program_testing::clickBarButton(kCmdStopAll); });
  check(5, [] {
    EXPECT_EQ(racers[0].state, Ready);
    EXPECT_TRUE(laps(0).empty());
    EXPECT_EQ(laps(1), (std::vector<Centiseconds>{300}));
    EXPECT_EQ(text(1, kStartStopButton), u"START");
  });
  race(2, 6);
  expectAllChecksRan();
}

RACE_TEST(ResetAllResetsRunningRacers) {
  at(1, [] { program_testing::clickBarButton(kCmdStartAll); });
  at(5, [] { lapReset(0); });
  at(7, [] { program_testing::clickBarButton(kCmdResetAll); });
  check(8, [] {
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(racers[i].state, Ready) << i;
      EXPECT_EQ(shown(i), u"0:00:00.00") << i;
      EXPECT_EQ(text(i, kStartStopButton), u"START") << i;
      EXPECT_EQ(text(i, kLapResetButton), u"RESET") << i;
      EXPECT_EQ(text(i, kLapCounterControl), u"000") << i;
      EXPECT_EQ(text(i, 2000), u"00:00.00") << i;
      EXPECT_EQ(racers[i].firstLap, nullptr) << i;
      EXPECT_FALSE(KillTimer(shell.mainWindow, racers[i].refreshTimerId)) << i;
      EXPECT_FALSE(KillTimer(shell.mainWindow, racers[i].holdTimerId)) << i;
    }
  });
  race(2, 9);
  expectAllChecksRan();
}

RACE_TEST(ResetOfAReadyRacerWritesTheZeroTexts) {
  at(1, [] { lapReset(0); });
  check(2, [] {
    EXPECT_EQ(text(0, kLapCounterControl), u"000");
    WCHAR row[32] = {};
    SendDlgItemMessageW(racers[0].page, kLastLapList, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(row));
    EXPECT_EQ(std::u16string(row), u"00:00.00");
    SendDlgItemMessageW(racers[0].page, kPrevLapList, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(row));
    EXPECT_EQ(std::u16string(row), u"0");  // both runs of the speeds: the second writes "Prev"
    EXPECT_EQ(text(0, 2003), u"0");
  });
  race(1, 3);
  expectAllChecksRan();
}

RACE_TEST(HotKeysAddressRacersByNumberAndIgnoreMissingOnes) {
  at(1, [] { program_testing::chooseMenu(u'E', u'H'); });
  at(2, [] { testing_device::pressKey('5', false, false, false, u'5'); });  // only two racers
  at(3, [] { testing_device::pressKey('2', false, false, false, u'2'); });  // racer 2's START
  at(5, [] { testing_device::pressKey('W', false, false, false, u'w'); });  // racer 2's LAP
  check(6, [] {
    EXPECT_EQ(racers[0].state, Ready);
    EXPECT_EQ(racers[1].state, Running);
    EXPECT_EQ(laps(1), (std::vector<Centiseconds>{200}));
    EXPECT_EQ(text(1, kLapCounterControl), u"001");
    for (int i = 2; i < kMaxRacers; ++i) EXPECT_EQ(racers[i].state, Blank) << i;
  });
  at(7, [] { testing_device::pressKey('X', false, false, false, u'x'); });  // Stop All
  check(8, [] { EXPECT_EQ(racers[1].state, Stopped); });
  race(2, 9);
  expectAllChecksRan();
}

RACE_TEST(QInTheDriverBoxIsALapWithHotKeysOnAndALetterWithThemOff) {
  at(1, [] { startStop(0); });
  at(2, [] {
    testing_device::click(GetDlgItem(racers[0].page, kDriverEdit));
    program_testing::chooseMenu(u'E', u'H');
  });
  at(3, [] { testing_device::pressKey('Q', false, false, false, u'q'); });
  check(4, [] {
    EXPECT_EQ(laps(0), (std::vector<Centiseconds>{200}));
    EXPECT_EQ(text(0, kDriverEdit), u"");
    program_testing::chooseMenu(u'E', u'H');
  });
  at(5, [] { testing_device::pressKey('Q', false, false, false, u'q'); });
  check(6, [] {
    EXPECT_EQ(laps(0).size(), 1u);
    EXPECT_EQ(text(0, kDriverEdit), u"q");
  });
  race(1, 7);
  expectAllChecksRan();
}

RACE_TEST(TimersThatAreNoRacersChangeNothing) {
  at(1, [] { startStop(0); });
  at(2, [] { startStop(0); });
  check(3, [] {
    RacerRecord before = racers[0];
    for (WPARAM id : {2, 25, 0}) SendMessageW(shell.mainWindow, WM_TIMER, id, 0);
    EXPECT_EQ(std::memcmp(&before, &racers[0], sizeof before), 0);
    EXPECT_EQ(shown(0), u"0:00:01.00");
  });
  race(1, 4);
  expectAllChecksRan();
}

RACE_TEST(AUnitPickedOnOnePageRecomputesThatRacerOnly) {
  at(0.5, [] {
    appSettings.track.lapLength = 400;
    appSettings.track.distanceUnit = 0;  // meters
  });
  at(1, [] { program_testing::clickBarButton(kCmdStartAll); });
  at(91, [] { program_testing::clickBarButton(kCmdStopAll); });  // one lap of 1:30.00 each
  at(92, [] {
    SendMessageW(shell.sheetWindow, PSM_SETCURSEL, 1, 0);
    SetFocus(GetDlgItem(racers[1].page, kSpeedUnitCombo));
    testing_device::pressKey(VK_DOWN);
  });
  check(93, [] {
    auto speedRow = [](int racer) {
      WCHAR row[32] = {};
      SendDlgItemMessageW(racers[racer].page, kLastLapList, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(row));
      return std::u16string(row);
    };
    EXPECT_EQ(appSettings.speedUnit, 1);
    EXPECT_EQ(speedRow(1), u"0.375");   // min/100 m
    EXPECT_EQ(speedRow(0), u"0.3429");  // still min/100 yrd
    EXPECT_EQ(text(1, 2003), u"0.375");
    EXPECT_EQ(racers[1].firstLap->speed, racers[0].firstLap->speed);  // the lap list keeps what it stored
  });
  race(2, 94);
  expectAllChecksRan();
}

// Eight racers lapping every 30 s for a long virtual race: every lap and every display exact.
RACE_TEST(LongRaceOfEightRacersStaysExact) {
  const char* hoursText = std::getenv("KALVORA_SOAK_HOURS");
#if defined(__SANITIZE_ADDRESS__)
  const int defaultHours = 1;  // the sanitizers make an hour take over a minute
#else
  const int defaultHours = 24;
#endif
  const int hours = hoursText ? std::atoi(hoursText) : defaultHours;
  const int lapsEach = hours * 120;
  int wrongDisplays = 0;  // laps whose held display was not the lap's running time
  at(1, [] { program_testing::clickBarButton(kCmdStartAll); });
  // Racer i laps at 1 + i/10 + 30k seconds; each lap schedules the next, so the script stays small.
  std::function<void(int, int)> lapOf = [&](int racer, int k) {
    at(1 + racer / 10.0 + 30.0 * k, [&, racer, k] {
      SendMessageW(racers[racer].page, WM_COMMAND, kLapResetButton, 0);
      WCHAR held[kTimeTextUnits];
      formatRunningTime(held, static_cast<Centiseconds>(3000 * k + 10 * racer));
      if (shown(racer) != held) ++wrongDisplays;
      if (racer == 0) screen().clear();  // what the screen drew is not the race's memory
      if (k < lapsEach) lapOf(racer, k + 1);
    });
  };
  for (int i = 0; i < kMaxRacers; ++i) lapOf(i, 1);
  const double end = 1 + 30.0 * lapsEach + 6;
  screen().setTimeLimit(static_cast<int64_t>((end + 2) * 1e6));
  // The heap is measured from the second lap on, once the screen's record has reached its size.
  // SQLite's own memory is left out: the page cache of the registry and the journal grows with
  // their files up to its bound, and that is no growth of the race's.
  // The race journal's buffers are left out too: they fill once, as far as its writer falls behind.
  // Signed: under the address sanitizer mallinfo2 does not see the heap, and the check says nothing.
  auto heapOutsideSqlite = [] {
    DeviceFlushJournal();
    return static_cast<int64_t>(mallinfo2().uordblks) - static_cast<int64_t>(sqlite3_memory_used()) -
           static_cast<int64_t>(device::journalBufferBytes());
  };
  int64_t heapAtStart = 0;
  check(61.5, [&] { heapAtStart = heapOutsideSqlite(); });
  check(end + 0.005, [&] {
    // It grows by the lap nodes and by nothing else: a 40-byte node takes a 48-byte chunk. The
    // slack is for tables that grow once as a burst fills them (hash buckets, the screen's record),
    // seen up to 20 KB in a day's race; a leak of 8 bytes a lap would be 180 KB.
    const size_t nodes = static_cast<size_t>(kMaxRacers) * (lapsEach - 2);
    EXPECT_LE(heapOutsideSqlite() - heapAtStart, static_cast<int64_t>(nodes * 48 + 32 * 1024));
    EXPECT_EQ(wrongDisplays, 0);
    for (int i = 0; i < kMaxRacers; ++i) {
      std::vector<Centiseconds> times = laps(i);
      ASSERT_EQ(times.size(), static_cast<size_t>(lapsEach)) << i;
      EXPECT_EQ(times.front(), 3000u + 10u * i) << i;
      for (size_t k = 1; k < times.size(); ++k) ASSERT_EQ(times[k], 3000u) << i << " lap " << k;
      WCHAR expected[kTimeTextUnits];
      formatRunningTime(expected, static_cast<Centiseconds>((end - 1) * 100 + 0.5));  // at the last tick
      EXPECT_EQ(shown(i), std::u16string(expected)) << i;
    }
  });
  race(8, end + 1);
  expectAllChecksRan();
}

}  // namespace
