// The read-me's pictures, taken from the X server as a user's desktop shows them, each checked
// against the device's own picture on the way (ProgramTest::expectShown). A race of three racers
// on a 400-meter track, timed in real time (about two minutes), then the same race restored after
// a kill, on the narrow screen, and the sheet at zoom 1 to 3. Runs only with KALVORA_PICTURES_DIR
// set (scripts/make-pictures.sh); otherwise it is skipped.
#include "tests/e2e/program_test.h"

namespace {

using kalvora_e2e::ProgramTest;

class ReadmePictures : public ProgramTest {
 protected:
  void SetUp() override {
    const char* pictures = getenv("KALVORA_PICTURES_DIR");
    if (!pictures || !*pictures) GTEST_SKIP() << "only with KALVORA_PICTURES_DIR (scripts/make-pictures.sh)";
    makeFolder();
    useOwnServer(2048, 1600, false);
  }
  void pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
  void restart(int zoom, const std::string& screen) {
    kill(pid_, SIGKILL);
    waitForExit(10);
    window_.clear();
    zoom_ = zoom;
    screen_ = screen;
    start();
  }
};

TEST_F(ReadmePictures, ARaceOfThreeRacers) {
  start();
  pointAt(320, 240);
  keys("3");
  expectShown("the racer count question", "timer-count.png");
  keys("Return");
  keys("Tab Tab");
  type("Ana Ruiz");
  keys("Tab");
  type("Kart 12");
  keys("alt+e t");
  type("Riverside");
  for (const char* field : {"400", "", "10", "12", "18 C", "25 C", "dry, sunny"}) {
    keys("Tab");
    if (*field) type(field);
  }
  expectShown("Track Info filled in", "track-info.png");
  keys("Return");
  keys("alt+e h");  // Hot Keys on
  keys("alt+e");
  expectShown("the Edit menu, Hot Keys on", "edit-menu.png");
  keys("Escape");

  // Racers 1 to 3 set off a little apart; racer 1 laps after 29.45 s and 32.06 s more.
  keys("1");
  pause(400);
  keys("2");
  pause(300);
  keys("3");
  pause(29450 - 700);
  keys("q");
  pause(2000);
  keys("w");
  pause(1500);
  keys("e");
  pause(32060 - 3500);
  keys("q");
  pause(3000);
  keys("w");
  pause(4600);  // the hold over: the running time shows again, at about 1:09
  expectShown("racer 1 after two laps", "race.png");
  keys("alt+f r");
  expectShown("the results over the race", "results.png");
  keys("Escape");

  keys("alt+f v");
  clickAt(265, 192);  // the Lap column's header
  expectShown("the lap viewer sorted by lap", "lap-viewer.png");
  clickAt(300, 245);  // racer 3's first lap, and what can be mended of it
  keys("shift+F10");
  expectShown("the context menu of a lap", "mend-menu.png");
  keys("Escape Escape");
  keys("alt+f s");
  expectShown("the Save dialog", "export-save-dialog.png");
  keys("Escape");
  keys("alt+h a");
  expectShown("About", "about.png");
  keys("Return");

  // Killed mid-race: the next start offers it back, also on the narrow screen.
  restart(1, "640x480");
  pointAt(320, 240);
  expectShown("the restore question", "restore-question.png");
  restart(2, "240x320");
  pointAt(120, 160);
  keys("Return");  // Yes
  pause(300);
  expectShown("the same race on the narrow screen", "race-narrow.png");
  keys("alt+f r");
  expectShown("the results on the narrow screen", "results-narrow.png");
  keys("Escape");

  // A fresh sheet at each zoom: No to the restore question, then the stored count.
  for (int zoom : {1, 2, 3}) {
    restart(zoom, "640x480");
    pointAt(320, 240);
    if (zoom == 1) clickAt(359, 270);  // No: the race is not wanted back
    keys("Return");
    expectShown("a fresh sheet", "zoom-" + std::to_string(zoom) + ".png");
  }
}

}  // namespace
