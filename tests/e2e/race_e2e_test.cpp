// A whole race as a user runs it, with real X input: the number of racers, a driver, a track,
// two racers timed with the mouse and with hot keys, Stop All, the lap list sorted, the laps saved
// from it, and the program closed; then the saved file's rows, and the settings after a restart.
// Coordinates are device pixels of the 640 x 480 landscape layout at zoom 1.
#include <sstream>

#include "tests/e2e/program_test.h"

namespace {

using kalvora_e2e::ProgramTest;

constexpr int kStartX = 148, kLapX = 233, kButtonsY = 223;  // START/STOP and LAP/RESET of a page
constexpr int kStopAllX = 132, kCommandBarY = 12;
constexpr int kDriverX = 228, kDriverY = 265;
constexpr int kLapHeaderX = 265, kLapHeaderY = 192;  // the lap viewer's "Lap" column header
constexpr int kSaveDataX = 380, kSaveDataY = 164;    // its "Save Data..." button

struct SavedRacer {
  std::string driver;
  std::vector<int> laps;  // centiseconds
  int finalTime = -1;     // centiseconds
};

// "mm:ss.hh" or "h:mm:ss.hh" as centiseconds; -1 when it is neither.
int centiseconds(const std::string& text) {
  int h = 0, m = 0, s = 0, c = 0;
  if (sscanf(text.c_str(), "%d:%d:%d.%d", &h, &m, &s, &c) == 4) return ((h * 60 + m) * 60 + s) * 100 + c;
  if (sscanf(text.c_str(), "%d:%d.%d", &m, &s, &c) == 3) return (m * 60 + s) * 100 + c;
  return -1;
}

std::vector<std::string> fieldsOf(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
  return fields;
}

// The racers of an exported file, with the track line's fields.
std::vector<SavedRacer> readExport(const std::string& path, std::vector<std::string>& track) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  std::vector<SavedRacer> racers;
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i].rfind("TrackName,", 0) == 0) track = fieldsOf(lines[i + 1]);
    if (lines[i].rfind("Racer", 0) != 0) continue;
    SavedRacer racer;
    racer.driver = fieldsOf(lines[i + 1]).empty() ? "" : fieldsOf(lines[i + 1])[0];
    size_t j = i + 3;  // after the racer's texts and "Laps,Split,Speed"
    for (; j < lines.size() && lines[j].rfind("FinalTime,", 0) != 0; ++j) {
      std::vector<std::string> lap = fieldsOf(lines[j]);
      if (lap.size() >= 2) racer.laps.push_back(centiseconds(lap[1]));
    }
    if (j < lines.size()) racer.finalTime = centiseconds(lines[j].substr(10));
    racers.push_back(racer);
    i = j;
  }
  return racers;
}

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(ProgramTest, AWholeRaceIsTimedListedSavedAndRemembered) {
  start();
  pointAt(320, 240);
  keys("2 Return");  // two racers
  clickAt(kDriverX, kDriverY);
  type("Ana Ruiz");
  keys("alt+e t");  // Track Info: the name, then the lap length, then OK
  type("Oval");
  keys("Tab");
  type("400");
  expectShown("Track Info filled in");
  keys("Return");

  clickAt(kStartX, kButtonsY);  // racer 1 with the mouse
  keys("alt+e h");              // Hot Keys on
  keys("2");                    // racer 2 with its hot key
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  clickAt(kLapX, kButtonsY);  // racer 1's first lap
  keys("w");                  // racer 2's first lap
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  keys("q w");  // second laps, inside the hold of the first ones
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  clickAt(kLapX, kButtonsY);  // racer 1's third lap
  clickAt(kStopAllX, kCommandBarY);
  expectShown("both racers stopped");

  keys("alt+f v");  // View Laps: sorted by lap, then saved from the viewer
  clickAt(kLapHeaderX, kLapHeaderY);
  expectShown("the lap viewer sorted by lap");
  clickAt(kSaveDataX, kSaveDataY);
  expectShown("the Save dialog");
  keys("Return");  // the Save dialog offers the track's name in the documents folder
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  keys("Escape");  // closes the viewer
  keys("alt+f c");
  ASSERT_EQ(waitForExit(10), 0) << programErrors();

  std::vector<std::string> track;
  std::vector<SavedRacer> racers = readExport(folder_ + "/documents/Oval.csv", track);
  ASSERT_EQ(racers.size(), 2u) << "no export of two racers in " << folder_ << "/documents";
  ASSERT_GE(track.size(), 2u);
  EXPECT_EQ(track[0], "Oval");
  EXPECT_EQ(track[1], "400");
  EXPECT_EQ(racers[0].driver, "Ana Ruiz");
  // Stop All records each running racer's last lap.
  ASSERT_EQ(racers[0].laps.size(), 4u) << fileText(folder_ + "/documents/Oval.csv");
  ASSERT_EQ(racers[1].laps.size(), 3u) << fileText(folder_ + "/documents/Oval.csv");
  for (const SavedRacer& racer : racers) {
    int sum = 0;
    for (int lap : racer.laps) {
      EXPECT_GT(lap, 0);
      sum += lap;
    }
    // Without a pause the laps add up to the final time to the hundredth.
    EXPECT_EQ(racer.finalTime, sum);
  }
  // Racer 1 started first and lapped by the mouse about a second in.
  EXPECT_GE(racers[0].laps[0], 80);

  EXPECT_EQ(registryNumber(u"TotalTimers"), 2u);
  EXPECT_EQ(registryText(u"driver1"), u"Ana Ruiz");
  EXPECT_EQ(registryText(u"TrackName"), u"Oval");

  // A second run starts from what the first one kept, and keeps it.
  start();
  pointAt(320, 240);
  keys("Return");  // the stored count
  keys("alt+f c");
  ASSERT_EQ(waitForExit(10), 0) << programErrors();
  EXPECT_EQ(registryNumber(u"TotalTimers"), 2u);
  EXPECT_EQ(registryText(u"driver1"), u"Ana Ruiz");
  EXPECT_EQ(registryText(u"TrackName"), u"Oval");
}

TEST_F(ProgramTest, ATerminateSignalMidRaceKeepsTheTypedDriver) {
  start();
  pointAt(320, 240);
  keys("3 Return");
  clickAt(kDriverX, kDriverY);
  type("Kim");
  clickAt(kStartX, kButtonsY);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  expectShown("racer 1 running, its driver typed");
  kill(pid_, SIGTERM);
  EXPECT_EQ(waitForExit(10), 0) << programErrors();
  EXPECT_EQ(registryNumber(u"TotalTimers"), 3u);
  EXPECT_EQ(registryText(u"driver1"), u"Kim");
}

}  // namespace
