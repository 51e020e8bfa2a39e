// A race mended as a user mends it, with real X input: a lap press taken back with Shift and the
// racer's lap key, one from the lap viewer with Delete, another given to the racer it was meant
// for from the viewer's context menu, one mend undone and made again; then the race saved, and
// the saved file holds the mended laps. What the X server shows is the device's screen at every
// step. Coordinates are device pixels of the 640 x 480 landscape layout at zoom 1.
#include <sstream>

#include "tests/e2e/program_test.h"

namespace {

using kalvora_e2e::ProgramTest;

constexpr int kStopAllX = 132, kCommandBarY = 12;
constexpr int kLapHeaderX = 265, kLapHeaderY = 192;  // the lap viewer's "Lap" column header
constexpr int kFirstRowX = 300, kFirstRowY = 211;    // its first row

// Each racer's laps in the saved file, in centiseconds, and its final time.
struct Saved {
  std::vector<int> laps;
  int finalTime = -1;
};

int centiseconds(const std::string& text) {
  int h = 0, m = 0, s = 0, c = 0;
  if (sscanf(text.c_str(), "%d:%d:%d.%d", &h, &m, &s, &c) == 4) return ((h * 60 + m) * 60 + s) * 100 + c;
  if (sscanf(text.c_str(), "%d:%d.%d", &m, &s, &c) == 3) return (m * 60 + s) * 100 + c;
  return -1;
}

std::vector<Saved> readSaved(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<Saved> racers;
  bool inLaps = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("Laps,Split", 0) == 0) {
      racers.emplace_back();
      inLaps = true;
    } else if (line.rfind("FinalTime,", 0) == 0 && !racers.empty()) {
      racers.back().finalTime = centiseconds(line.substr(10));
      inLaps = false;
    } else if (inLaps) {
      std::stringstream fields(line);
      std::string lap, split;
      if (std::getline(fields, lap, ',') && std::getline(fields, split, ','))
        racers.back().laps.push_back(centiseconds(split));
    }
  }
  return racers;
}

TEST_F(ProgramTest, ARaceIsMendedFromTheKeysAndTheViewerAndSavedMended) {
  start();
  pointAt(320, 240);
  keys("2 Return");  // two racers
  keys("alt+e t");   // a track, so that the file is named after it
  type("Oval");
  keys("Tab");
  type("400");
  keys("Return");
  keys("alt+e h");  // Hot Keys on
  keys("1 2");      // both racers start
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  keys("q q");  // racer 1's first lap, and a press twice
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  keys("w");  // racer 2's lap: meant for racer 1
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  keys("q");  // a press for nobody
  keys("shift+q");
  expectShown("racer 1's last lap press taken back with Shift+Q");

  keys("alt+f v");
  clickAt(kLapHeaderX, kLapHeaderY);  // sorted by lap: 1 1, 2 1, 1 2
  clickAt(kFirstRowX, kFirstRowY);
  keys("End Delete");  // racer 1's lap 2, the press twice, taken back into its running lap
  expectShown("the second press taken back in the viewer");
  keys("Home Down shift+F10");  // racer 2's lap, and the context menu
  expectShown("the context menu of racer 2's lap");
  keys("1");  // Give to Racer 1
  expectShown("racer 2's press given to racer 1");
  keys("shift+F10 u");  // Undo, and the give made again
  keys("Home Down shift+F10 1");
  expectShown("the give undone and made again");
  keys("Escape");

  clickAt(kStopAllX, kCommandBarY);
  expectShown("both racers stopped");
  keys("alt+f s");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  keys("Return");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  keys("alt+f c");
  ASSERT_EQ(waitForExit(10), 0) << programErrors();

  const std::vector<Saved> racers = readSaved(folder_ + "/documents/Oval.csv");
  ASSERT_EQ(racers.size(), 2u) << "no export of two racers in " << folder_ << "/documents";
  // Racer 1: its first lap, the lap to racer 2's press, the rest to Stop All. Racer 2: one lap.
  ASSERT_EQ(racers[0].laps.size(), 3u);
  ASSERT_EQ(racers[1].laps.size(), 1u);
  EXPECT_GE(racers[0].laps[0], 100);
  EXPECT_GE(racers[0].laps[1], 60) << "from the first lap press to racer 2's";
  for (const Saved& racer : racers) {
    int sum = 0;
    for (int lap : racer.laps) sum += lap;
    EXPECT_EQ(racer.finalTime, sum);
  }
  EXPECT_GE(racers[1].laps[0], racers[0].finalTime - 20) << "racer 2 started with racer 1";
}

}  // namespace
