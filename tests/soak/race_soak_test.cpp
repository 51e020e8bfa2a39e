// A day-long race through the whole program: WinMain's own window procedure and loop, virtual time,
// the headless screen. Eight racers lap at uneven times, 20 to 40 s apart, for 24 virtual hours;
// every lap must come out exact, the heap must grow by the lap nodes alone, and the file Save Data
// writes must hold every lap with its speed, and the race journal must bring the whole race back at
// the next start.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/racer_page.h"
#include "app/shell.h"
#include "platform/core/device_state.h"
#include "platform/system/clock.h"
#include "platform/system/journal_testing.h"
#include "res/resource.h"
#include "stopwatch/racer.h"
#include "store/settings.h"
#include "tests/support/program_test.h"

namespace {

class Soak : public program_testing::ProgramTest {
 protected:
  static int hours() {
    if (const char* text = std::getenv("KALVORA_SOAK_HOURS")) return std::atoi(text);
#if defined(__SANITIZE_ADDRESS__)
    return 1;  // the sanitizers make an hour take over a minute
#else
    return 24;
#endif
  }
  static std::u16string shown(int racer) {
    WCHAR text[kTimeTextUnits] = {};
    GetDlgItemTextW(racers[racer].page, kRunningTimeControl, text, kTimeTextUnits);
    return text;
  }
  static std::string narrow(const WCHAR* text) {
    return std::string(text, text + std::char_traits<char16_t>::length(text));
  }
  static std::string lapTimeText(Centiseconds time) {
    WCHAR text[kTimeTextUnits];
    formatLapTime(text, time);
    return narrow(text);
  }
  static std::vector<std::string> lines(const std::string& file) {
    std::vector<std::string> result;
    for (size_t at = 0; at < file.size();) {
      size_t end = file.find("\r\n", at);
      if (end == std::string::npos) end = file.size();
      result.push_back(file.substr(at, end - at));
      at = end + 2;
    }
    return result;
  }
};

TEST_F(Soak, EightRacersLappingUnevenlyForADayStayExactAndAreSavedAndRestoredWhole) {
  storeEarlierSession();  // the Oval, 400 meters, speeds in kil/hour
  const int64_t endOfLaps = static_cast<int64_t>(hours()) * 3600 * 100;  // hundredths after the start
  constexpr int64_t kStart = 100;                                        // Start All at 1 s

  // Each racer's laps, drawn once: the script follows them, the checks compare with them.
  std::mt19937 draw(20261222);
  std::vector<std::vector<Centiseconds>> planned(kMaxRacers);
  for (auto& laps : planned)
    for (int64_t t = 0;;) {
      const Centiseconds lap = 2000 + static_cast<Centiseconds>(draw() % 2001);
      if (t + lap > endOfLaps) break;
      laps.push_back(lap);
      t += lap;
    }
  const double stopAll = (kStart + endOfLaps + 50) / 100.0;  // each racer's last, partial lap ends here

  at(0.1, [] {
    HWND count = GetFocus();
    SetWindowTextW(count, u"8");
    testing_device::click(GetDlgItem(GetParent(count), IDOK));
  });
  at(kStart / 100.0, [] { program_testing::clickBarButton(kCmdStartAll); });
  // Each lap schedules the next, so the script stays small; the held display is the running time.
  int wrongDisplays = 0;
  std::vector<int64_t> elapsed(kMaxRacers, 0);
  std::function<void(int, size_t)> lapOf = [&](int racer, size_t k) {
    elapsed[racer] += planned[racer][k];
    at((kStart + elapsed[racer]) / 100.0, [&, racer, k] {
      SendMessageW(racers[racer].page, WM_COMMAND, kLapResetButton, 0);
      WCHAR held[kTimeTextUnits];
      formatRunningTime(held, static_cast<Centiseconds>(elapsed[racer]));
      if (shown(racer) != held) ++wrongDisplays;
      if (k + 1 < planned[racer].size()) lapOf(racer, k + 1);
    });
  };
  for (int i = 0; i < kMaxRacers; ++i) lapOf(i, 0);
  // What the screen drew is not the race's memory: its record is emptied twice a second, so that it
  // stays the same size whatever the laps.
  std::function<void(double)> forgetDrawing = [&](double t) {
    at(t, [&, t] {
      screen().clear();
      if (t < stopAll) forgetDrawing(t + 0.5);
    });
  };
  forgetDrawing(0.55);

  // The heap is measured from the third minute on, once the screen's record has reached its size.
  // SQLite's own memory is left out: the page cache of the registry and the journal grows with
  // their files up to its bound, and how far depends on when the writer ran, not on the race.
  // The race journal's buffers are left out too: they fill once, as far as its writer falls behind.
  // Signed: under the address sanitizer mallinfo2 does not see the heap, and the check says nothing.
  auto heapOutsideSqlite = [] {
    DeviceFlushJournal();
    return static_cast<int64_t>(mallinfo2().uordblks) - static_cast<int64_t>(sqlite3_memory_used()) -
           static_cast<int64_t>(device::journalBufferBytes());
  };
  int64_t heapAtStart = 0, heapGrowth = 0;
  size_t lapsAtStart = 0, lapsAdded = 0;
  at(180, [&] {
    heapAtStart = heapOutsideSqlite();
    for (const RacerRecord& r : racers) lapsAtStart += static_cast<size_t>(r.lapCount);
  });
  at(stopAll - 1, [&] {
    heapGrowth = heapOutsideSqlite() - heapAtStart;
    for (const RacerRecord& r : racers) lapsAdded += static_cast<size_t>(r.lapCount);
    lapsAdded -= lapsAtStart;
  });
  at(stopAll, [] { program_testing::clickBarButton(kCmdStopAll); });
  at(stopAll + 1, [] { program_testing::chooseMenu(u'F', u'S'); });
  at(stopAll + 1.1, [] { testing_device::click(GetDlgItem(top(), IDOK)); });
  // What the race holds when it is saved, for the restored race to match.
  struct Kept {
    std::vector<Centiseconds> laps;
    Centiseconds elapsed, bestLap, avgLap;
    double bestLapSpeed;
  };
  auto keep = [](const RacerRecord& r) {
    Kept kept{{}, r.elapsed, r.bestLap, r.avgLap, r.bestLapSpeed};
    for (const LapNode* n = r.firstLap; n; n = n->next) kept.laps.push_back(n->lapTime);
    return kept;
  };
  std::vector<Kept> before;
  at(stopAll + 1.5, [&] {
    for (const RacerRecord& r : racers) before.push_back(keep(r));
  });
  at(stopAll + 2, [] { PostMessageW(shell.mainWindow, WM_CLOSE, 0, 0); });
  screen().setTimeLimit(static_cast<int64_t>((stopAll + 5) * 1e6));
  WinMain(nullptr, nullptr, nullptr, SW_SHOW);

  EXPECT_EQ(wrongDisplays, 0);
  // A 40-byte lap node takes a 48-byte chunk; nothing else may grow. The slack is for what fills
  // once, as the long race's: tables as a burst fills them, and the race journal's batches kept
  // for reuse (16 at most), of which a loaded machine, its writer further behind, keeps more; a
  // leak of 8 bytes a lap would be 180 KB.
  EXPECT_GT(lapsAdded, 0u);
  EXPECT_LE(heapGrowth, static_cast<int64_t>(lapsAdded * 48 + 32 * 1024));

  // Every racer's block in the file: its laps as planned, then Stop All's partial lap, each with
  // the lap's speed over 400 meters in kil/hour; the final time is the sum of the laps.
  const std::vector<std::string> file = lines(document("Oval.csv"));
  size_t line = 0;
  auto findLine = [&](const std::string& text) {
    while (line < file.size() && file[line] != text) ++line;
    return line < file.size();
  };
  for (int i = 0; i < kMaxRacers; ++i) {
    ASSERT_TRUE(findLine("Laps,Split,Speed")) << "racer " << i + 1;
    std::vector<Centiseconds> expected = planned[i];
    expected.push_back(static_cast<Centiseconds>(endOfLaps + 50 - elapsed[i]));
    for (size_t k = 0; k < expected.size(); ++k) {
      const std::string& row = file.at(++line);
      const std::string prefix = std::to_string(k + 1) + "," + lapTimeText(expected[k]) + ",";
      ASSERT_EQ(row.substr(0, prefix.size()), prefix) << "racer " << i + 1 << " lap " << k + 1;
      const double speed = std::stod(row.substr(prefix.size()));
      EXPECT_NEAR(speed, 1440.0 / (expected[k] / 100.0), 1e-5 * speed) << row;
    }
    WCHAR finalTime[kTimeTextUnits];
    formatRunningTime(finalTime, static_cast<Centiseconds>(endOfLaps + 50));
    EXPECT_EQ(file.at(++line), "FinalTime," + narrow(finalTime)) << "racer " << i + 1;
  }

  // The race was stopped, not reset, so the journal keeps it: the next start offers it back, and
  // Yes brings back every racer exactly as the first run left it.
  program_testing::resetProgram();
  device::resetDeviceState();
  useScreen(SIZE{640, 480});
  InitCommonControls();
  const double restart = stopAll + 60;
  device::setVirtualClock(static_cast<int64_t>(restart * 1e6));
  bool asked = false;
  std::vector<Kept> after;
  at(restart + 0.1, [&] {
    asked = GetDlgItem(GetActiveWindow(), IDYES) != nullptr;
    testing_device::pressKey(VK_RETURN);  // Yes is the default
  });
  at(restart + 0.5, [&] {
    for (const RacerRecord& r : racers) after.push_back(keep(r));
    PostMessageW(shell.mainWindow, WM_CLOSE, 0, 0);
  });
  screen().setTimeLimit(static_cast<int64_t>((restart + 5) * 1e6));
  WinMain(nullptr, nullptr, nullptr, SW_SHOW);

  EXPECT_TRUE(asked) << "the restore question is asked";
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(after[i].laps, before[i].laps) << "racer " << i + 1;
    EXPECT_EQ(after[i].elapsed, before[i].elapsed) << "racer " << i + 1;
    EXPECT_EQ(after[i].bestLap, before[i].bestLap) << "racer " << i + 1;
    EXPECT_EQ(after[i].avgLap, before[i].avgLap) << "racer " << i + 1;
    EXPECT_EQ(after[i].bestLapSpeed, before[i].bestLapSpeed) << "racer " << i + 1;
  }
}

}  // namespace
